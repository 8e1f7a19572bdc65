// The device status messages the core owns: the disabled-effects list and the board payload's two
// notices.
#pragma once

#include "messages/BaseMessage.h"

// The device's disabled effects as JSON text ({"List": [names]}).
class DisabledSonoplateEffectsListMessage : public BaseMessage
{
public:
    explicit DisabledSonoplateEffectsListMessage (const juce::String& listOfDisabledSonoplateEffects);
    juce::String getInfo() const override;

    const juce::String listOfDisabledSonoplateEffects;
};

// The device's boards have all arrived.
class OnBoardReceivedReceivedMessage : public BaseMessage
{
public:
    OnBoardReceivedReceivedMessage();
    juce::String getInfo() const override { return "OnBoardReceivedReceivedMessage"; }
};

// The device's signal chain direction changed.
class OnBoardSignalChainDirectionChangedMessage : public BaseMessage
{
public:
    OnBoardSignalChainDirectionChangedMessage();
    juce::String getInfo() const override { return "OnBoardSignalChainDirectionChangedMessage"; }
};
