// The library's choices handed to the application: the chosen preset, the chosen board, and the
// request to send the chosen preset to the device.
#pragma once

#include "messages/BaseMessage.h"

// Posted: the application loads the selected preset into the active slot and sends it to the device.
class SendSonoPlateToPedalMessage : public BaseMessage
{
public:
    SendSonoPlateToPedalMessage();

    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendSonoPlateToPedalMessage)
};

// Delivered synchronously: the application selects the preset before navigation goes on.
class SelectedSonoplateChangedMessage : public BaseMessage
{
public:
    explicit SelectedSonoplateChangedMessage (const juce::String& id);

    juce::String getInfo() const override;

    const juce::String sonoplateId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectedSonoplateChangedMessage)
};

// Delivered synchronously: the application selects the board on the connected product.
class SelectedBoardChangedMessage : public BaseMessage
{
public:
    explicit SelectedBoardChangedMessage (const juce::String& id);

    juce::String getInfo() const override;

    const juce::String boardId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectedBoardChangedMessage)
};
