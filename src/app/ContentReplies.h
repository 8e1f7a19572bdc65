// The content service's reports: the content ready at start-up, the three downloads done and their
// progress, shown in the library and the progress dialogs.
#pragma once

#include "app/ApplicationViews.h"

#include "device/ApplicationSpecificCommandProtocolHandler.h"
#include "device/USBMidiConnection.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "model/DataModel.h"

#include <functional>
#include <memory>

// Message thread. Holds no state of its own: what it shows comes from the model and the settings.
class ContentReplies
{
public:
    struct Uses
    {
        DataModel& model;
        std::function<ApplicationViews&()> views;
        const std::unique_ptr<USBMidiConnection>& connection;
        const std::unique_ptr<ApplicationSpecificCommandProtocolHandler>& commandProtocol;
        const framework::commandProtocol::command::VersionRequest& versionRequest;
    };

    explicit ContentReplies (Uses uses);

    void handleContentReadyMessage (const juce::Message&);
    void handleDownloadAndUpdateActiveBetaContentIsDoneMessage (const juce::Message&);
    void handleCleanDatabaseAndDownloadPublicContentIsDoneMessage (const juce::Message&);
    void handleProgressUpdateMessage (const juce::Message&);
    void handleDownloadAndUpdatePublicContentIsDoneMessage (const juce::Message&);

private:
    void updateLibraryHiddenItems();
    void showWhatsNewIfDue();

    Uses uses;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentReplies)
};
