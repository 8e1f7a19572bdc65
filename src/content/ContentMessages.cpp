/*
 * Fills in the messages that report content readiness, progress and the end of downloads. Each
 * constructor stamps the inherited messageType with its own MessageType value, and getInfo returns
 * the class name, with the carried values where a message has them. The three download-end
 * messages that carry a result differ only in type and name; their shared base stores the result
 * and formats it through describe.
 */
#include "content/ContentMessages.h"

ContentReadyMessage::ContentReadyMessage()
{
    messageType = MessageType::ContentReadyMessage;
}

juce::String ContentReadyMessage::getInfo() const
{
    return "ContentReadyMessage";
}

DownloadAndUpdateAllOnlineContentIsDoneMessage::DownloadAndUpdateAllOnlineContentIsDoneMessage()
{
    messageType = MessageType::DownloadAndUpdateAllOnlineContentIsDoneMessage;
}

juce::String DownloadAndUpdateAllOnlineContentIsDoneMessage::getInfo() const
{
    return "DownloadAndUpdateAllOnlineContentIsDoneMessage";
}

//==============================================================================
ContentDownloadIsDoneMessage::ContentDownloadIsDoneMessage (int type, bool success, const juce::String& resultInfo)
    : wasSuccessful (success)
    , progressEndResultInfo (resultInfo)
{
    // Assigned in the body because an inherited member cannot stand in this constructor's
    // initializer list.
    messageType = type;
}

juce::String ContentDownloadIsDoneMessage::describe (const char* name) const
{
    // name is wrapped in a juce::String first, since two plain character pointers cannot be joined
    // with +. The summary comes last, so one of several lines stays in one piece. With success and
    // the summary "3 added" the text ends "wasSuccessful = 1", "progressEndResultInfo =", "3
    // added", each on its own line.
    return juce::String (name) + "\nwasSuccessful = " + (wasSuccessful ? "1" : "0") + "\nprogressEndResultInfo =\n" + progressEndResultInfo;
}

DownloadAndUpdateActiveBetaContentIsDoneMessage::DownloadAndUpdateActiveBetaContentIsDoneMessage (bool success, const juce::String& resultInfo)
    : ContentDownloadIsDoneMessage (MessageType::DownloadAndUpdateActiveBetaContentIsDoneMessage, success, resultInfo)
{
}

juce::String DownloadAndUpdateActiveBetaContentIsDoneMessage::getInfo() const
{
    return describe ("DownloadAndUpdateActiveBetaContentIsDoneMessage");
}

CleanDBAndDownloadPublicContentIsDoneMessage::CleanDBAndDownloadPublicContentIsDoneMessage (bool success, const juce::String& resultInfo)
    : ContentDownloadIsDoneMessage (MessageType::CleanDBAndDownloadPublicContentIsDoneMessage, success, resultInfo)
{
}

juce::String CleanDBAndDownloadPublicContentIsDoneMessage::getInfo() const
{
    return describe ("CleanDBAndDownloadPublicContentIsDoneMessage");
}

DownloadAndUpdatePublicContentIsDoneMessage::DownloadAndUpdatePublicContentIsDoneMessage (bool success, const juce::String& resultInfo)
    : ContentDownloadIsDoneMessage (MessageType::DownloadAndUpdatePublicContentIsDoneMessage, success, resultInfo)
{
}

juce::String DownloadAndUpdatePublicContentIsDoneMessage::getInfo() const
{
    return describe ("DownloadAndUpdatePublicContentIsDoneMessage");
}

//==============================================================================
ProgressUpdateMessage::ProgressUpdateMessage (float newProgress, const juce::String& text, const juce::String& id)
    : progress (newProgress)
    , message (text)
    , progressID (id)
{
    messageType = MessageType::ProgressUpdateMessage;
}

juce::String ProgressUpdateMessage::getInfo() const
{
    // Four lines: for progressID "beta", progress 0.5 and message "Loading" the lines after the
    // name are "progressID = beta", "progress = 0.5" and "message = Loading".
    return "ProgressUpdateMessage, \nprogressID = " + progressID + "\nprogress = " + juce::String (progress) + "\nmessage = " + message;
}

DeviceAppearOfflineMessage::DeviceAppearOfflineMessage()
{
    messageType = MessageType::DeviceAppearOfflineMessage;
}

juce::String DeviceAppearOfflineMessage::getInfo() const
{
    return "DeviceAppearOfflineMessage";
}
