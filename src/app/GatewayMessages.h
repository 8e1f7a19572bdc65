// The messages the user interface hands to the application through the UI gateway, and the board-mode
// pair the shell's commands deliver. The library's choices (30, 58, 59) and the device-settings tab's
// messages (35) are in LibraryMessages.h and EditorMessages.h; UItoGenericJuceGateway.h includes all.
#pragma once

#include "messages/BaseMessage.h"

// A message with no payload whose log text is its class name.
template <int type>
class PlainGatewayMessage : public BaseMessage
{
public:
    PlainGatewayMessage() { messageType = type; }
};

// Delivered: the application stores the selected preset into its slot on the device.
class StoreSonoplateToTargetMessage : public PlainGatewayMessage<MessageType::StoreSonoplateToTargetMessage>
{
public:
    juce::String getInfo() const override { return "StoreSonoplateToTargetMessage"; }
};

// Delivered: the developer export dialogs' three texts; no handler acts on it.
class ExportSonoplateMessage : public BaseMessage
{
public:
    ExportSonoplateMessage (const juce::String& first, const juce::String& second, const juce::String& third);

    juce::String getInfo() const override { return "ExportSonoplateMessage"; }

    const juce::String text1;
    const juce::String text2;
    const juce::String text3;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportSonoplateMessage)
};

// Posted by the preset view's favourite switch: the library's search is refreshed.
class FavoriteListChangedMessages : public PlainGatewayMessage<MessageType::FavoriteListChangedMessages>
{
public:
    juce::String getInfo() const override { return "FavoriteListChangedMessages"; }
};

// Delivered once a new user preset was stored from the active slot.
class SavingUserSonoplateSucceededMessage : public BaseMessage
{
public:
    explicit SavingUserSonoplateSucceededMessage (const juce::String& id);

    // The millisecond counter when the text is made, then the class name and the id.
    juce::String getInfo() const override;

    const juce::String sonoplateId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavingUserSonoplateSucceededMessage)
};

// Posted after a delete of a user preset; deleted is true only when a row went.
class UserSonoplateDeletedMessage : public BaseMessage
{
public:
    UserSonoplateDeletedMessage (bool wasDeleted, const juce::String& id);

    juce::String getInfo() const override { return "UserSonoplateDeletedMessage"; }

    const bool deleted;
    const juce::String sonoplateId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserSonoplateDeletedMessage)
};

// Posted after a user preset was renamed.
class SonoplateRenamedMessage : public BaseMessage
{
public:
    SonoplateRenamedMessage (const juce::String& id, const juce::String& newName);

    juce::String getInfo() const override { return "SonoplateRenamedMessage"; }

    const juce::String sonoplateId;
    const juce::String name;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateRenamedMessage)
};

// Posted after a preset was copied into a new user preset.
class SonoplateCopiedMessage : public BaseMessage
{
public:
    explicit SonoplateCopiedMessage (const juce::String& id);

    juce::String getInfo() const override { return "SonoplateCopiedMessage"; }

    const juce::String sonoplateId; // the copy's

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateCopiedMessage)
};

// Posted after the boards with the id were renamed in the model (also when none had it).
class BoardRenamedMessage : public BaseMessage
{
public:
    BoardRenamedMessage (const juce::String& id, const juce::String& newName);

    juce::String getInfo() const override { return "BoardRenamedMessage"; }

    const juce::String boardId;
    const juce::String name;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardRenamedMessage)
};

// The library's board drag and drop: a board moved to, or swapped with, another position.
template <int type>
class BoardPositionsMessage : public BaseMessage
{
public:
    BoardPositionsMessage (const juce::String& id, juce::uint8 first, juce::uint8 second)
        : boardId (id)
        , firstPosition (first)
        , secondPosition (second)
    {
        messageType = type;
    }

    const juce::String boardId;
    const juce::uint8 firstPosition;
    const juce::uint8 secondPosition;
};

class BoardMovedMessage : public BoardPositionsMessage<MessageType::BoardMovedMessage>
{
public:
    using BoardPositionsMessage::BoardPositionsMessage;
    juce::String getInfo() const override { return "BoardMovedMessage"; }
};

class BoardSwappedMessage : public BoardPositionsMessage<MessageType::BoardSwappedMessage>
{
public:
    using BoardPositionsMessage::BoardPositionsMessage;
    juce::String getInfo() const override { return "BoardSwappedMessage"; }
};

// Produced but handled by nobody: what a cloud upload or download does is not settled.
class UploadSonoplateToCloudMessage : public PlainGatewayMessage<MessageType::UploadSonoplateToCloudMessage>
{
public:
    juce::String getInfo() const override { return "UploadSonoplateToCloudMessage"; }
};

class DownloadSonoplatesFromCloudMessage : public PlainGatewayMessage<MessageType::DownloadSonoplatesFromCloudMessage>
{
public:
    juce::String getInfo() const override { return "DownloadSonoplatesFromCloudMessage"; }
};

// Posted: the application marks its account record as logged in.
class UserLoggedInToPersonalCloudSolutionMessage : public PlainGatewayMessage<MessageType::UserLoggedInToPersonalCloudSolutionMessage>
{
public:
    juce::String getInfo() const override { return "UserLoggedInToPersonalCloudSolutionMessage"; }
};

// Delivered by the board-mode commands: the device is asked to enter or to leave its board mode.
class SendEnterBoardModeMessage : public PlainGatewayMessage<MessageType::SendEnterBoardModeMessage>
{
public:
    juce::String getInfo() const override { return "SendEnterBoardModeMessage"; }
};

class SendLeavingBoardModeMessage : public PlainGatewayMessage<MessageType::SendLeavingBoardModeMessage>
{
public:
    juce::String getInfo() const override { return "SendLeavingBoardModeMessage"; }
};
