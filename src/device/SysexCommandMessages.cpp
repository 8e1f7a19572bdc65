/*
 * Builds the messages that carry decoded device data to a listener. Each constructor stores its
 * arguments and sets messageType, which tells the receiver the kind of message. The longer getInfo
 * texts begin with the counter from SysexMessageClock, read when the text is made and not when the
 * message was created. Two kinds of argument are kept without a copy, the effect values and the
 * raw curve bytes, so their owner has to outlive the message.
 */
#include "device/SysexCommandMessages.h"

#include <atomic>

namespace SysexMessageClock
{
namespace
{
std::atomic<Function> current { nullptr };
}

void set (Function clock) noexcept
{
    current = clock;
}

juce::uint32 now()
{
    // Loaded once into a local: a set (nullptr) on another thread between the test and the call
    // cannot turn it into a null call.
    if (auto* clock = current.load())
        return clock();

    return juce::Time::getMillisecondCounter();
}
} // namespace SysexMessageClock

namespace
{
juce::String counterPrefix()
{
    return juce::String (SysexMessageClock::now()) + ":";
}
} // namespace

SerialNumberMessage::SerialNumberMessage (const juce::String& serialNumberIn)
    : serialNumber (serialNumberIn)
{
    messageType = MessageType::SerialNumberMessage;
}

PresetChangedMessage::PresetChangedMessage (int presetNumberIn)
    : presetNumber (presetNumberIn)
{
    messageType = MessageType::PresetChangedMessage;
}

// values binds to the caller's vector, so a temporary passed here would dangle once the
// constructing expression ends.
EffectReceivedMessage::EffectReceivedMessage (const juce::String& sonoplateIdIn, juce::uint8 groupIDIn, juce::uint8 algoIDIn, const std::vector<std::int32_t>& valuesIn)
    : sonoplateId (sonoplateIdIn)
    , groupID (groupIDIn)
    , algoID (algoIDIn)
    , values (valuesIn)
{
    messageType = MessageType::EffectReceivedMessage;
}

juce::String EffectReceivedMessage::getInfo() const
{
    return counterPrefix() + " EffectReceivedMessage:"
           + "\ngroupID = " + juce::String (static_cast<int> (groupID))
           + "\nalgoID = " + juce::String (static_cast<int> (algoID))
           + "\nsonoplateId = " + sonoplateId;
}

// The vector is taken by value and moved, so a caller that hands over a temporary pays for no
// copy.
SetSonoplateFromIdMessage::SetSonoplateFromIdMessage (const juce::String& sonoplateIdIn, std::vector<juce::uint16> potentiometerValuesIn, const juce::String& boardIdIn, juce::uint8 slotIndexIn)
    : sonoplateId (sonoplateIdIn)
    , potentiometerValues (std::move (potentiometerValuesIn))
    , slotIndex (slotIndexIn)
    , boardId (boardIdIn)
{
    messageType = MessageType::SetSonoplateFromIdMessage;
}

juce::String SetSonoplateFromIdMessage::getInfo() const
{
    auto info = counterPrefix() + " SetSonoplateFromIdMessage: sonoplate id = " + sonoplateId;

    // Knob values 0 and 512 add the line "Potentiometervalues = 0,512"; without values the line is
    // left out. The slot line is written even for noSlot, as 255.
    if (! potentiometerValues.empty())
    {
        juce::StringArray values;
        for (auto value : potentiometerValues)
            values.add (juce::String (static_cast<int> (value)));

        info << "\nPotentiometervalues = " << values.joinIntoString (",");
    }

    return info + "\nslotIndex = " + juce::String (static_cast<int> (slotIndex)) + "\nboardId = " + boardId;
}

ProductSettingsPageUpdateMessage::ProductSettingsPageUpdateMessage (const juce::String& jsonIn)
    : json (jsonIn)
{
    messageType = MessageType::ProductSettingsPageUpdateMessage;
}

SonoplateChangedAckMessage::SonoplateChangedAckMessage (std::int8_t ackTypeIn, const juce::String& jsonIn)
    : ackType (ackTypeIn)
    , json (jsonIn)
{
    messageType = MessageType::SonoplateChangedAckMessage;
}

juce::String SonoplateChangedAckMessage::getInfo() const
{
    // The cast has the signed byte written as a number, so -1 reads "ackType = -1".
    return counterPrefix() + " SonoplateChangedAckMessage:"
           + "\nackType = " + juce::String (static_cast<int> (ackType))
           + "\njson = " + json;
}

AsyncDataReceivedMessage::AsyncDataReceivedMessage (const juce::String& jsonIn, int connectionIn)
    : json (jsonIn)
    , connection (connectionIn)
{
    messageType = MessageType::AsyncDataReceivedMessage;
}

// Writes the whole payload into the text, however long, but not the connection number.
juce::String AsyncDataReceivedMessage::getInfo() const
{
    return counterPrefix() + " AsyncDataReceivedMessage:" + "\njson = " + json;
}

// A null pointer gives size 0 whatever size was passed, and a negative size becomes 0, so a loop
// up to dataSize does not run in either case.
GainCurvesReceivedMessage::GainCurvesReceivedMessage (const juce::uint8* dataIn, int dataSizeIn, int curveIndexIn)
    : data (dataIn)
    , dataSize (dataIn != nullptr ? juce::jmax (0, dataSizeIn) : 0)
    , curveIndex (curveIndexIn)
{
    messageType = MessageType::GainCurvesReceivedMessage;
}

// The size follows the same rule as for the gain curves: null data or a negative size gives 0.
ExpressionPedalMappingCurvesReceivedMessage::ExpressionPedalMappingCurvesReceivedMessage (const juce::uint8* dataIn, int dataSizeIn)
    : data (dataIn)
    , dataSize (dataIn != nullptr ? juce::jmax (0, dataSizeIn) : 0)
{
    messageType = MessageType::ExpressionPedalMappingCurvesReceivedMessage;
}

EnterBoardModeAckReceivedMessage::EnterBoardModeAckReceivedMessage()
{
    messageType = MessageType::EnterBoardModeAckReceivedMessage;
}

DeviceDisconnectedRecievedMessage::DeviceDisconnectedRecievedMessage()
{
    messageType = MessageType::DeviceDisconnectedRecievedMessage;
}
