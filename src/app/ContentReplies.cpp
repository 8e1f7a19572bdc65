// The content service's reports: content ready, the three downloads and their progress.
#include "app/ContentReplies.h"

#include "app/ApplicationCommandIds.h"
#include "app/MessagePayload.h"

#include "content/ContentMessages.h"
#include "templates/SharedConstants.h"

namespace
{
// The release whose what's-new text this build shows.
constexpr int whatsNewMajor = 4, whatsNewMinor = 7, whatsNewRevision = 0;
} // namespace

ContentReplies::ContentReplies (Uses usesToTake)
    : uses (std::move (usesToTake))
{
}

//==============================================================================
void ContentReplies::handleContentReadyMessage (const juce::Message&)
{
    // The session keeps the request that opens the next command-protocol session.
    if (uses.commandProtocol != nullptr)
        uses.commandProtocol->onMessageSend (uses.versionRequest.getSerialized());

    // Devices can be looked for only now.
    if (uses.connection != nullptr)
        uses.connection->startScanningIfIdle();

    // The library hides what the application table hides, and comes back.
    updateLibraryHiddenItems();
    uses.views().mainContent().setMainContentEnabled (true);

    if (uses.views().library().isLibrarianGettingReady())
        uses.views().library().finishLibrarianGettingReady();

    // Until a device comes, the page beside the library asks for one.
    if (! uses.model.connected.load() && uses.model.emptyContentMessage.isEmpty())
    {
        uses.model.emptyContentMessage = EmptyContentViewMessages::connectDeviceMessage;
        uses.views().library().showEmptyContentMessage();
    }

    // A damaged database found at this start is told once, before what is new.
    if (const auto report = uses.model.storage.takeDamagedDatabaseReport())
    {
        uses.views().mainContent().setDamagedDatabaseReport (*report);
        uses.views().mainContent().invokeCommand (ApplicationCommandIds::showDamagedDatabaseNotice);
    }

    showWhatsNewIfDue();
}

void ContentReplies::updateLibraryHiddenItems()
{
    auto& m = uses.model;
    juce::Array<int> productIds;
    juce::StringArray artistIds;

    for (const auto id : m.products.getApplicationTable().getHiddenProductIdList())
    {
        productIds.add (id);
        // A failed query gives no rows: that product hides no artist.
        artistIds.addArray (m.storage.database->getArtistsWhoOnlyCreatedSonoplatesForProductsWithID (id));
    }

    uses.views().library().setLibraryHiddenItems (productIds, artistIds);
}

void ContentReplies::showWhatsNewIfDue()
{
    auto& m = uses.model;

    if (m.shouldShowWhatsNew)
        m.setShouldShowWhatsNewInThisVersionPopupKey (true);

    if (! m.storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup))
        return;

    const auto& info = DataModel::applicationVersionInfo;
    const bool described = info.major == whatsNewMajor && info.minor == whatsNewMinor && info.revision == whatsNewRevision;
    const auto text = described ? info.text : juce::String();

    if (text.isEmpty())
        return;

    uses.views().mainContent().setWhatsNewText (text);
    uses.views().mainContent().invokeCommand (ApplicationCommandIds::applicationHasBeenUpdated);
}

void ContentReplies::handleDownloadAndUpdateActiveBetaContentIsDoneMessage (const juce::Message& message)
{
    const auto* done = messagePayload::of<ContentDownloadIsDoneMessage> (message);

    if (done == nullptr)
        return;

    uses.views().mainContent().onProgressEnabledProcessDone (ApplicationCommandIds::betaContentDownload, done->wasSuccessful, done->progressEndResultInfo);

    // New content may serve a device that was not found before.
    if (! uses.model.connected.load() && uses.connection != nullptr)
        uses.connection->startScanningIfIdle();
}

void ContentReplies::handleCleanDatabaseAndDownloadPublicContentIsDoneMessage (const juce::Message& message)
{
    if (const auto* done = messagePayload::of<ContentDownloadIsDoneMessage> (message))
        uses.views().mainContent().onProgressEnabledProcessDone (ApplicationCommandIds::cleanDatabase, done->wasSuccessful, done->progressEndResultInfo);
}

void ContentReplies::handleDownloadAndUpdatePublicContentIsDoneMessage (const juce::Message& message)
{
    if (const auto* done = messagePayload::of<ContentDownloadIsDoneMessage> (message))
        uses.views().mainContent().onProgressEnabledProcessDone (ApplicationCommandIds::contentUpdate, done->wasSuccessful, done->progressEndResultInfo);
}

void ContentReplies::handleProgressUpdateMessage (const juce::Message& message)
{
    const auto* progress = messagePayload::of<ProgressUpdateMessage> (message);

    if (progress == nullptr)
        return;

    static const std::pair<const char*, juce::CommandID> dialogs[] {
        { ProgressIDs::downloadAndUpdateAllOnlineContent, ApplicationCommandIds::contentUpdate },
        { ProgressIDs::activatedBetaContentDownload, ApplicationCommandIds::betaContentDownload },
        { ProgressIDs::cleanDBAndDownloadPublicContent, ApplicationCommandIds::cleanDatabase },
    };

    for (const auto& [id, dialog] : dialogs)
    {
        if (progress->progressID != id)
            continue;

        // Progress of a process whose dialog is not on screen has nowhere to go.
        if (uses.views().mainContent().shownProgressDialog() == dialog)
            uses.views().mainContent().setProgress (dialog, (double) progress->progress, progress->message);

        return;
    }
}
