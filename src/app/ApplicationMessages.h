// The application's own messages: events the core handles whose producers live in the core or in
// developer tools. Payload blocks are copied, so a posted message owns what it carries.
#pragma once

#include "messages/BaseMessage.h"

// A hardware status package as text.
class HardwareStatusMessage : public BaseMessage
{
public:
    explicit HardwareStatusMessage (const juce::String& text);
    juce::String getInfo() const override;

    const juce::String text;
};

// The device's log block.
class LogReceivedMessage : public BaseMessage
{
public:
    LogReceivedMessage (const void* data, size_t size);
    juce::String getInfo() const override;

    const juce::MemoryBlock block;
};

// The device's usage log block.
class UsageLogReceivedMessage : public BaseMessage
{
public:
    UsageLogReceivedMessage (const void* data, size_t size);
    juce::String getInfo() const override;

    const juce::MemoryBlock block;
};

// A trace line for the developer view.
class TraceMessage : public BaseMessage
{
public:
    explicit TraceMessage (const juce::String& text);
    juce::String getInfo() const override;

    const juce::String text;
};

// Asks for the selected preset to be beamed.
class BeamCurrentlySelectedSonoplateMessage : public BaseMessage
{
public:
    BeamCurrentlySelectedSonoplateMessage();
    juce::String getInfo() const override;
};

// Asks whether the beaming player is busy; the answer goes into the byte, which must outlive the
// message (it is delivered, never posted).
class BeamingPlayerBusyQueryMessage : public BaseMessage
{
public:
    explicit BeamingPlayerBusyQueryMessage (juce::uint8* busyByte);
    juce::String getInfo() const override;

    juce::uint8* const busy;
};

// Asks for the Bluetooth MIDI pairing dialog.
class OpenBluetoothPairingDialogMessage : public BaseMessage
{
public:
    OpenBluetoothPairingDialogMessage();
    juce::String getInfo() const override;
};
