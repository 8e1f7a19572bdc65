// The messages the content-service threads post to the application: content ready, the ends of the four
// downloads, progress steps and an unreachable server.
#pragma once

#include "messages/BaseMessage.h"

class ContentReadyMessage : public BaseMessage
{
public:
    ContentReadyMessage();
    juce::String getInfo() const override;
};

class DownloadAndUpdateAllOnlineContentIsDoneMessage : public BaseMessage
{
public:
    DownloadAndUpdateAllOnlineContentIsDoneMessage();
    juce::String getInfo() const override;
};

// The end of a download that reports a result: its success and the transfer's summary text.
class ContentDownloadIsDoneMessage : public BaseMessage
{
public:
    bool wasSuccessful = false;
    juce::String progressEndResultInfo;

protected:
    ContentDownloadIsDoneMessage (int type, bool success, const juce::String& resultInfo);

    // name, then the success as 1 or 0 and the summary on lines of their own.
    juce::String describe (const char* name) const;
};

class DownloadAndUpdateActiveBetaContentIsDoneMessage : public ContentDownloadIsDoneMessage
{
public:
    DownloadAndUpdateActiveBetaContentIsDoneMessage (bool success, const juce::String& resultInfo);
    juce::String getInfo() const override;
};

class CleanDBAndDownloadPublicContentIsDoneMessage : public ContentDownloadIsDoneMessage
{
public:
    CleanDBAndDownloadPublicContentIsDoneMessage (bool success, const juce::String& resultInfo);
    juce::String getInfo() const override;
};

class DownloadAndUpdatePublicContentIsDoneMessage : public ContentDownloadIsDoneMessage
{
public:
    DownloadAndUpdatePublicContentIsDoneMessage (bool success, const juce::String& resultInfo);
    juce::String getInfo() const override;
};

// One progress step of the download whose progress dialog carries progressID.
class ProgressUpdateMessage : public BaseMessage
{
public:
    ProgressUpdateMessage (float progress, const juce::String& message, const juce::String& progressID);
    juce::String getInfo() const override;

    float progress = 0.0f;
    juce::String message;
    juce::String progressID;
};

// A download found the content service unreachable.
class DeviceAppearOfflineMessage : public BaseMessage
{
public:
    DeviceAppearOfflineMessage();
    juce::String getInfo() const override;
};
