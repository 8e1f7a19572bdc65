/*
 * Builds the application's messages: each constructor stores its payload, if it has one, and sets
 * messageType to its own kind, while getInfo returns the class name as text. The two log messages
 * share one helper to copy their bytes. Payloads are const members, so they are fixed at
 * construction.
 */
#include "app/ApplicationMessages.h"

namespace
{
juce::MemoryBlock copyBlock (const void* data, size_t size)
{
    // Null data with a size of 16 gives an empty block, not 16 bytes of undefined content, so a
    // handler sees size 0.
    return data != nullptr && size > 0 ? juce::MemoryBlock (data, size) : juce::MemoryBlock();
}
} // namespace

HardwareStatusMessage::HardwareStatusMessage (const juce::String& t)
    : text (t)
{
    // Assigned in the body because messageType is inherited, and a constructor's initialiser list
    // cannot name a base class's member.
    messageType = MessageType::HardwareStatusMessage;
}

juce::String HardwareStatusMessage::getInfo() const { return "HardwareStatusMessage"; }

LogReceivedMessage::LogReceivedMessage (const void* data, size_t size)
    : block (copyBlock (data, size))
{
    messageType = MessageType::LogReceivedMessage;
}

juce::String LogReceivedMessage::getInfo() const { return "LogReceivedMessage"; }

UsageLogReceivedMessage::UsageLogReceivedMessage (const void* data, size_t size)
    : block (copyBlock (data, size))
{
    messageType = MessageType::UsageLogReceivedMessage;
}

juce::String UsageLogReceivedMessage::getInfo() const { return "UsageLogReceivedMessage"; }

TraceMessage::TraceMessage (const juce::String& t)
    : text (t)
{
    messageType = MessageType::TraceMessage;
}

juce::String TraceMessage::getInfo() const { return "TraceMessage"; }

BeamCurrentlySelectedSonoplateMessage::BeamCurrentlySelectedSonoplateMessage()
{
    messageType = MessageType::BeamCurrentlySelectedSonoplateMessage;
}

juce::String BeamCurrentlySelectedSonoplateMessage::getInfo() const { return "BeamCurrentlySelectedSonoplateMessage"; }

BeamingPlayerBusyQueryMessage::BeamingPlayerBusyQueryMessage (juce::uint8* busyByte)
    : busy (busyByte)
{
    messageType = MessageType::BeamingPlayerBusyQueryMessage;
}

juce::String BeamingPlayerBusyQueryMessage::getInfo() const { return "BeamingPlayerBusyQueryMessage"; }

OpenBluetoothPairingDialogMessage::OpenBluetoothPairingDialogMessage()
{
    messageType = MessageType::OpenBluetoothPairingDialogMessage;
}

juce::String OpenBluetoothPairingDialogMessage::getInfo() const { return "OpenBluetoothPairingDialogMessage"; }
