/*
 * Runs each content operation on a low-priority thread of its own and reports to the application
 * through posted messages. A starter hands over any keys and starts its thread; the run takes the
 * service's lock, selects a key in the cache, asks the server or relies on its last answer,
 * fetches the XML, transfers it into the database and completes the pictures. The current key is
 * state of the shared cache, so runs set it under the lock, and those that work through other keys
 * put the default back. The start-up run also builds the index, marks the cache ready and starts
 * the timer behind the periodic update.
 */
#include "content/ServiceInterface.h"

#include "content/ContentMessages.h"
#include "content/PictureArchives.h"
#include "model/ApplicationVersion.h"
#include "model/DataModel.h"
#include "templates/SharedConstants.h"

#include <juce_analytics/juce_analytics.h>

namespace
{
// The framework's lowest priority, background, is an idle-only scheduler on Linux: on a busy machine the
// thread would starve while holding the index lock that the message thread waits for.
constexpr auto contentThreadPriority = juce::Thread::Priority::low;
} // namespace

//==============================================================================
ServiceInterfaceThread::ServiceInterfaceThread (const juce::String& name, ServiceInterface& ownerToUse)
    : juce::Thread (name)
    , owner (ownerToUse)
    , cache (ownerToUse.cache)
{
}

// Only the pointer id is kept, so the text must outlive the thread object, as a string constant
// does.
ServiceInterfaceProgressThread::ServiceInterfaceProgressThread (const juce::String& name, ServiceInterface& ownerToUse, int budget, const char* id)
    : ServiceInterfaceThread (name, ownerToUse)
    , ProgressReceiver (budget)
    , progressId (id)
{
}

void ServiceInterfaceProgressThread::onProgressUpdate (float newProgress, juce::String text)
{
    owner.postProgressUpdate (newProgress, text, progressId);
}

ServiceInterfaceInitThread::ServiceInterfaceInitThread (ServiceInterface& ownerToUse)
    : ServiceInterfaceThread ("ServiceInterfaceInitThread", ownerToUse)
{
}

ServiceInterfaceUpdateThread::ServiceInterfaceUpdateThread (ServiceInterface& ownerToUse)
    : ServiceInterfaceThread ("ServiceInterfaceUpdateThread", ownerToUse)
{
}

// The 13 steps cover one key. They are one more than the 12 of the plain public download, because
// this run sends a removal step of its own before the same forced update. run raises the budget
// for further keys.
ServiceInterfaceActivatedBetaContentDownloadThread::ServiceInterfaceActivatedBetaContentDownloadThread (ServiceInterface& ownerToUse)
    : ServiceInterfaceProgressThread ("ServiceInterfaceActivatedBetaContentDownloadThread", ownerToUse, 13, ProgressIDs::activatedBetaContentDownload)
{
}

ServiceInterfaceAllBetaContentDownloadThread::ServiceInterfaceAllBetaContentDownloadThread (ServiceInterface& ownerToUse)
    : ServiceInterfaceThread ("ServiceInterfaceAllBetaContentDownloadThread", ownerToUse)
{
}

ServiceInterfaceCleanDBAndDownloadPublicContentThread::ServiceInterfaceCleanDBAndDownloadPublicContentThread (ServiceInterface& ownerToUse)
    : ServiceInterfaceProgressThread ("ServiceInterfaceCleanDBAndDownloadPublicContentThread", ownerToUse, 13, ProgressIDs::cleanDBAndDownloadPublicContent)
{
}

ServiceInterfaceDownloadAndUpdatePublicContentThread::ServiceInterfaceDownloadAndUpdatePublicContentThread (ServiceInterface& ownerToUse)
    : ServiceInterfaceProgressThread ("ServiceInterfaceDownloadAndUpdatePublicContentThread", ownerToUse, 12, ProgressIDs::downloadAndUpdateAllOnlineContent)
{
}

//==============================================================================
ServiceInterface::ServiceInterface (Cache& cacheToUse, DataModel& modelToUse, Options optionsToUse)
    : cache (cacheToUse)
    , model (modelToUse)
    , options (std::move (optionsToUse))
{
}

ServiceInterface::~ServiceInterface()
{
    // After an earlier explicit stop this finds no thread running and returns without a wait.
    stop();
}

void ServiceInterface::stop()
{
    // Set before the waiting begins, so that no starter can bring back a thread that has already
    // been waited for.
    stopped = true;
    stopTimer();

    juce::Thread* const threads[] = { &initThread, &updateThread, &betaContentThread, &allBetaContentThread, &cleanDBThread, &publicContentThread };

    // All threads are signalled before the first wait, so they wind down together. One that is
    // still queued for the lock leaves at its first exit check as soon as it gets it.
    for (auto* thread : threads)
        thread->signalThreadShouldExit();

    // Never killed: see the class comment.
    for (auto* thread : threads)
        thread->waitForThreadToExit (-1);

    // A thread may have started the timer between the first stop and its exit check.
    stopTimer();
}

void ServiceInterface::setListener (juce::MessageListener* newListener)
{
    // A lock of its own: the listener can be changed, and messages posted, while a run holds the
    // content lock for minutes.
    const juce::ScopedLock holding (listenerLock);
    listener = newListener;
}

void ServiceInterface::post (std::unique_ptr<BaseMessage> message)
{
    const juce::ScopedLock holding (listenerLock);

    // Without a listener, or when it has been deleted, the message dies with its unique_ptr.
    // release gives it up only when postMessage takes it over.
    if (auto* target = listener.get())
        target->postMessage (message.release());
}

void ServiceInterface::postProgressUpdate (float progress, const juce::String& message, const juce::String& progressId)
{
    post (std::make_unique<ProgressUpdateMessage> (progress, message, progressId));
}

//==============================================================================
bool ServiceInterface::mayStart (const juce::Thread& thread) const
{
    return ! stopped && ! thread.isThreadRunning();
}

bool ServiceInterface::startIfIdle (juce::Thread& thread)
{
    // False when the service is stopped, when the thread still runs, or when the system could not
    // start it.
    return mayStart (thread) && thread.startThread (contentThreadPriority);
}

bool ServiceInterface::startInitThread()
{
    return startIfIdle (initThread);
}

bool ServiceInterface::startActivatedBetaContentDownload (const juce::StringArray& betaContentKeys)
{
    // Checked before the keys are written: a running thread iterates over this very array, so a
    // refused start must leave it untouched.
    if (! mayStart (betaContentThread))
        return false;

    betaContentThread.keys = betaContentKeys;
    return startIfIdle (betaContentThread);
}

bool ServiceInterface::startAllBetaContentDownload (const juce::StringArray& betaContentKeys)
{
    if (! mayStart (allBetaContentThread))
        return false;

    // Replaces the whole list, including the default key that the previous run added to it.
    allBetaContentThread.keys = betaContentKeys;
    return startIfIdle (allBetaContentThread);
}

bool ServiceInterface::startCleanDBAndDownloadPublicContent()
{
    return startIfIdle (cleanDBThread);
}

bool ServiceInterface::startDownloadAndUpdatePublicContent()
{
    return startIfIdle (publicContentThread);
}

bool ServiceInterface::startPeriodicUpdate()
{
    return startIfIdle (updateThread);
}

void ServiceInterface::timerCallback()
{
    // The timer repeats by itself; a tick that comes while an update still runs starts nothing.
    startPeriodicUpdate();
}

//==============================================================================
void ServiceInterface::enterContentLock()
{
    // A CriticalSection is re-entrant, so the thread holding it may still call checkServer,
    // forceTransfer or reloadIndex.
    lock.enter();
}

void ServiceInterface::exitContentLock()
{
    lock.exit();
}

bool ServiceInterface::checkServer()
{
    // The check runs on the calling thread, which first waits for any content run to end.
    const juce::ScopedLock holding (lock);
    cache.VersionsAndInfoCheck (false);
    // The check's own return value tells whether there is newer content; whether the server
    // answered is read from the stored versions.
    return cache.getVersions().serverReached;
}

bool ServiceInterface::forceTransfer (const juce::String& key)
{
    const juce::ScopedLock holding (lock);
    cache.setCurrentKey (key.isEmpty() ? cache.defaultKey : key);
    // Stays true when the last check did not reach the server or the download brought nothing: no
    // step was tried that could fail.
    bool success = true;

    // Like the all-beta download: the last version check decides whether the server is asked.
    if (cache.getVersions().serverReached)
    {
        bool downloaded = false;
        success = cache.RefreshXmlOnline (downloaded, true, nullptr, nullptr);

        if (success && downloaded)
        {
            // Two variables instead of one && between the calls: the pictures are completed even
            // when the transfer failed, and either failure shows in the result.
            const auto transferred = cache.UpdateDBAndInitBEs (true, nullptr, nullptr);
            const auto pictures = cache.AddCachedContentRefreshIfNecessary (false, nullptr, nullptr);
            success = transferred && pictures;
        }
    }

    cache.setCurrentKey (cache.defaultKey);
    return success;
}

void ServiceInterface::reloadIndex()
{
    const juce::ScopedLock holding (lock);
    cache.InitBusinessEntitiesFromDatabase (nullptr);
}

//==============================================================================
int ServiceInterface::CheckForUpdatesOnServer() const
{
    // Answers 2 for a required update, 1 for a newer version, 3 for a server not reached, and 0
    // for none of these or a cache not ready yet. The order ranks them: 2 wins when both version
    // flags are set, and 3 appears only when neither is. The content lock is not taken, so a
    // caller does not wait for a running download.
    if (! cache.cacheReady)
        return 0;

    const auto versions = cache.getVersions();

    if (versions.updateRequired)
        return 2;

    if (versions.newerVersionAvailable)
        return 1;

    if (! versions.serverReached)
        return 3;

    return 0;
}

int ServiceInterface::getUpdatePeriodMs() const
{
    auto minutes = defaultUpdateRateMinutes;

    if (const auto* settings = cache.settings.getUserSettings())
        minutes = settings->getIntValue (SettingsStorage::settingsKeyUpdateRate, defaultUpdateRateMinutes);

    if (minutes <= 0 || minutes > longestUpdateRateMinutes)
        minutes = defaultUpdateRateMinutes;

    // The default of 360 minutes gives 21,600,000 ms and the longest rate, 10,080 minutes, gives
    // 604,800,000, both well inside an int. The 64-bit product and the cap matter only when
    // millisecondsPerMinute is set larger.
    return (int) juce::jmin<juce::int64> ((juce::int64) minutes * options.millisecondsPerMinute, std::numeric_limits<int>::max());
}

void ServiceInterface::sendTimingEvents (const Cache::Timing& timing, const juce::StringPairArray& dimensions)
{
    auto* analytics = juce::Analytics::getInstance();

    for (const auto& entry : timing.entries)
    {
        auto parameters = dimensions;
        // Adding 500 before the integer division rounds to the nearest second: 1499 ms gives 1,
        // 1500 ms gives 2.
        parameters.set ("seconds", juce::String ((entry.sincePrevious + 500) / 1000));
        analytics->logEvent (entry.label, parameters);
    }
}

//==============================================================================
void ServiceInterfaceInitThread::run()
{
    const juce::ScopedLock holding (owner.getLock());

    // The wait for the lock can be long, so an exit request may already be there before any work
    // has begun.
    if (threadShouldExit())
        return;

    cache.setCurrentKey (cache.defaultKey);

    const auto& build = applicationVersion::thisBuild();
    cache.versionMajor = build.major;
    cache.versionMinor = build.minor;
    cache.versionPatch = build.revision;
    cache.versionTag = juce::String (build.major) + "." + juce::String (build.minor) + "." + juce::String (build.revision);
    cache.startTiming (juce::Time::getMillisecondCounter());

    // The archives are unpacked when shouldShowWhatsNew is set, when the storage is disabled or
    // when the image folder holds no file. The flag counts again below: after an unpacking the XML
    // is requested even without newer content, and the picture step receives the flag.
    bool unpack = true;

    if (owner.model.shouldShowWhatsNew)
    {
        // Two effect names that older content stored wrongly for these products.
        cache.database.execute ("UPDATE sonoplate SET sonoplateEffectName = 'Dorvane 2 J7 Delay' WHERE effectId = '41402' AND productId = '43267'");
        // Both statements pick their rows by the two ids, so running them again changes nothing
        // more.
        cache.database.execute ("UPDATE sonoplate SET sonoplateEffectName = 'Pellora 2 Mini Reverb' WHERE effectId = '41241' AND productId = '47191'");
    }
    else if (cache.storage.isEnabled() && cache.storage.getImgFolder().getNumberOfChildFiles (juce::File::findFiles) > 0)
    {
        unpack = false;
    }

    if (unpack)
        content::unpackPictureArchives (owner.options.resources, cache.storage.getImgFolder());

    if (threadShouldExit())
        return;

    cache.logTiming ("unpack content");
    // The index is built from the local database before the server is asked, so content is ready
    // without waiting for the network.
    cache.InitBusinessEntitiesFromDatabase (this);
    cache.logTiming ("create business entities 1");
    // Set before the message is posted, so its receiver finds the cache ready. From here on
    // CheckForUpdatesOnServer can answer something other than 0.
    cache.cacheReady = true;

    if (threadShouldExit())
        return;

    owner.post (std::make_unique<ContentReadyMessage>());

    // Besides its return value, this check leaves the serverReached that the online part below
    // tests first.
    const auto newerContent = cache.VersionsAndInfoCheck (false, this);
    cache.logTiming ("update check");

    const auto forceOnlineFlag = cache.storage.FlagIsSet (CacheStorage::forceOnline);
    const auto forceFromXmlFlag = cache.storage.FlagIsSet (CacheStorage::forceInitFromXml);
    // The two flags cancel each other: with both set, neither forces anything.
    const auto forceOnline = forceOnlineFlag && ! forceFromXmlFlag;
    const auto forceFromXml = forceFromXmlFlag && ! forceOnlineFlag;
    // Starting from the stored XML skips the download that would otherwise set xmlChanged, so the
    // XML counts as changed from the start.
    auto xmlChanged = forceFromXml;
    auto newer = newerContent || forceFromXml;

    // Called on the spot, so that each return leaves only the online part. Whether the server is
    // silent, the download fails or nothing is new, the run goes on to the timing events and the
    // timer.
    [&]
    {
        if (! cache.getVersions().serverReached)
            return;

        if (! (unpack || forceOnline || newer))
            return;

        if (! forceFromXml && ! cache.RefreshXmlOnline (xmlChanged, forceOnline, this, nullptr))
            return;

        cache.logTiming ("get xml");

        // An unpacking or forceOnline is enough to request the XML, but not to transfer it: if it
        // came back unchanged and the check found nothing newer, the work ends here.
        if (! (newer || xmlChanged))
            return;

        cache.UpdateDBAndInitBEs (forceOnline, this, nullptr);

        if (threadShouldExit())
            return;

        cache.AddCachedContentRefreshIfNecessary (unpack, this, nullptr);
        cache.logTiming ("get missing images");
    }();

    if (threadShouldExit())
        return;

    juce::StringPairArray dimensions;
    owner.model.getCustomDimensions (dimensions);
    ServiceInterface::sendTimingEvents (cache.getTiming(), dimensions);

    // Also reached when the server did not answer, so the periodic update tries again later.
    owner.startTimer (owner.getUpdatePeriodMs());
}

void ServiceInterfaceUpdateThread::run()
{
    const juce::ScopedLock holding (owner.getLock());

    if (threadShouldExit())
        return;

    cache.setCurrentKey (cache.defaultKey);
    const auto newer = cache.VersionsAndInfoCheck (false, this);

    if (newer && cache.getVersions().serverReached)
    {
        bool downloaded = false;

        // Unlike the forced downloads this passes false, and an XML that did not change leaves
        // database and pictures as they are.
        if (cache.RefreshXmlOnline (downloaded, false, this, nullptr) && downloaded)
        {
            cache.UpdateDBAndInitBEs (false, this, nullptr);
            cache.AddCachedContentRefreshIfNecessary (false, this, nullptr);
        }
    }

    // Restarting the timer counts the next period from the end of this run and picks up a changed
    // "updateRate". An exiting run leaves the timer alone.
    if (! threadShouldExit())
        owner.startTimer (owner.getUpdatePeriodMs());
}

namespace
{
// The removal, then the download of the same key. The removal only finds what the key's presets cover;
// the download's transfer deletes those server presets in the transaction that writes the new ones, so a
// download that fails or is stopped (the application quitting) leaves every server preset in place.
bool removeAndDownload (Cache& cache, juce::Thread& thread, ProgressReceiver& receiver)
{
    // Links the two calls: the removal notes its findings here and the download gets a pointer to
    // them, so the object must live until the download returns.
    ServerPresetRemoval removal;
    cache.RemoveDataMatchingBetaKey (&thread, removal);
    return cache.ForceUpdateDataOnline (&thread, &receiver, nullptr, &removal);
}
} // namespace

void ServiceInterfaceProgressThread::askServerThenDownload (const std::function<bool()>& download, const MakeDoneMessage& makeDoneMessage)
{
    const auto reached = cache.GetVersionsAndInfoFromServer (this);
    cache.setServerReached (reached);

    if (reached)
    {
        const auto success = download();
        // resultInfo is what the download left in this thread's receiver; it has to be read before
        // resetProgress clears it.
        owner.post (makeDoneMessage (success, resultInfo));
    }
    else
    {
        owner.post (std::make_unique<DeviceAppearOfflineMessage>());
    }

    // The thread object serves later runs too. Without the reset the next one would begin at the
    // old progress, and the beta download would add to a budget already raised.
    resetProgress();
}

void ServiceInterfaceActivatedBetaContentDownloadThread::run()
{
    const juce::ScopedLock holding (owner.getLock());

    if (threadShouldExit())
        return;

    askServerThenDownload (
        [this]
        {
            // The initial budget covers the first key; three keys give 13 + 26 = 39 steps.
            if (keys.size() > 1)
                totalSteps += 13 * (keys.size() - 1);

            // An empty key list keeps this true and is reported as a success.
            bool success = true;

            for (const auto& key : keys)
            {
                // A stopped run counts as failed, even if the keys before this one succeeded.
                if (threadShouldExit())
                    return false;

                cache.setCurrentKey (key);
                sendProgressUpdate ("Removing factory beta sonoplates.");
                // The call stands in front of the &&, so a key that failed does not keep the next
                // ones from being downloaded, while the failure stays in the result.
                success = removeAndDownload (cache, *this, *this) && success;
            }

            return success;
        },
        [] (bool success, const juce::String& result)
        { return std::make_unique<DownloadAndUpdateActiveBetaContentIsDoneMessage> (success, result); });

    // Outside the download, so the default key also returns after a stopped run or an offline
    // server.
    cache.setCurrentKey (cache.defaultKey);
}

void ServiceInterfaceCleanDBAndDownloadPublicContentThread::run()
{
    const juce::ScopedLock holding (owner.getLock());

    if (threadShouldExit())
        return;

    askServerThenDownload (
        [this]
        {
            // Set inside the download, so it happens only once the server has answered.
            cache.setCurrentKey (cache.defaultKey);
            sendProgressUpdate ("Removing factory sonoplates.");
            return removeAndDownload (cache, *this, *this);
        },
        [] (bool success, const juce::String& result)
        { return std::make_unique<CleanDBAndDownloadPublicContentIsDoneMessage> (success, result); });
}

void ServiceInterfaceDownloadAndUpdatePublicContentThread::run()
{
    const juce::ScopedLock holding (owner.getLock());

    if (threadShouldExit())
        return;

    cache.setCurrentKey (cache.defaultKey);
    // The same forced update as in removeAndDownload, but without a removal to carry out, hence no
    // removal step either.
    askServerThenDownload ([this]
                           { return cache.ForceUpdateDataOnline (this, this); },
                           [] (bool success, const juce::String& result)
                           { return std::make_unique<DownloadAndUpdatePublicContentIsDoneMessage> (success, result); });
}

void ServiceInterfaceAllBetaContentDownloadThread::run()
{
    const juce::ScopedLock holding (owner.getLock());

    if (threadShouldExit())
        return;

    // The default key goes last unless the list already holds it: keys A and B are worked through
    // as A, B, default.
    keys.addIfNotAlreadyThere (cache.defaultKey);

    for (const auto& key : keys)
    {
        // Leaves the loop, not the method: the closing message and the return to the default key
        // still follow.
        if (threadShouldExit())
            break;

        cache.setCurrentKey (key);

        // This thread does not ask the server again: the last check decides.
        if (! cache.getVersions().serverReached)
            continue;

        bool downloaded = false;

        if (cache.RefreshXmlOnline (downloaded, true, this, nullptr) && downloaded)
        {
            cache.UpdateDBAndInitBEs (true, this, nullptr);
            cache.AddCachedContentRefreshIfNecessary (false, this, nullptr);
        }
    }

    // Carries no success flag: it says that the run is over, whether keys were downloaded, skipped
    // or failed.
    owner.post (std::make_unique<DownloadAndUpdateAllOnlineContentIsDoneMessage>());
    cache.setCurrentKey (cache.defaultKey);
}

//==============================================================================
ModelEnvironment::ContentServiceFactory makeContentServiceFactory (appdatabase::NamedResourceLookup resources)
{
    // The lookup is captured by value, so the factory can be called long after this function has
    // returned.
    return [resources] (DataModel& model) -> std::unique_ptr<ContentService>
    {
        // The cast gives null both for a storage without a cache and for one whose cache is of
        // another type.
        auto* cache = dynamic_cast<Cache*> (model.storage.cache.get());

        if (cache == nullptr)
            return nullptr;

        ServiceInterfaceOptions options;
        options.resources = resources;
        return std::make_unique<ServiceInterface> (*cache, model, options);
    };
}

ModelEnvironment::ContentHook makeContentHook (appdatabase::NamedResourceLookup resources)
{
    // The two belong together: the service factory yields a service only on a storage whose cache
    // is a Cache.
    return { &makeContentCache, makeContentServiceFactory (std::move (resources)) };
}
