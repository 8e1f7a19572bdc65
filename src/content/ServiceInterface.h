// The content service: the threads that run every online content operation (the start-up sequence, the
// periodic update and four downloads), serialised by one lock, reporting to the application only by
// posted messages.
#pragma once

#include "content/Cache.h"
#include "content/ProgressReceiver.h"
#include "messages/BaseMessage.h"
#include "model/ContentService.h"
#include "model/ModelEnvironment.h"
#include "storage/ShippedDatabase.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

class DataModel;
class ServiceInterface;

// What every content thread knows: its service and the service's cache.
class ServiceInterfaceThread : public juce::Thread
{
protected:
    ServiceInterfaceThread (const juce::String& name, ServiceInterface& owner);

    ServiceInterface& owner;
    Cache& cache;
};

// A content thread that shows its progress: each step becomes a progress message with its process id.
class ServiceInterfaceProgressThread : public ServiceInterfaceThread
    , public ProgressReceiver
{
public:
    void onProgressUpdate (float progress, juce::String text) override;

protected:
    ServiceInterfaceProgressThread (const juce::String& name, ServiceInterface& owner, int budget, const char* progressId);

    using MakeDoneMessage = std::function<std::unique_ptr<BaseMessage> (bool success, const juce::String& resultInfo)>;

    // Asks the server for its versions (and stores whether it answered). When it answered, runs the
    // download and posts its end; otherwise posts DeviceAppearOfflineMessage. Then resets the progress.
    void askServerThenDownload (const std::function<bool()>& download, const MakeDoneMessage& makeDoneMessage);

private:
    const char* const progressId;
};

class ServiceInterfaceInitThread : public ServiceInterfaceThread
{
public:
    explicit ServiceInterfaceInitThread (ServiceInterface& owner);
    void run() override;
};

class ServiceInterfaceUpdateThread : public ServiceInterfaceThread
{
public:
    explicit ServiceInterfaceUpdateThread (ServiceInterface& owner);
    void run() override;
};

class ServiceInterfaceActivatedBetaContentDownloadThread : public ServiceInterfaceProgressThread
{
public:
    explicit ServiceInterfaceActivatedBetaContentDownloadThread (ServiceInterface& owner);
    void run() override;

    juce::StringArray keys; // written by the starter while the thread is not running
};

class ServiceInterfaceAllBetaContentDownloadThread : public ServiceInterfaceThread
{
public:
    explicit ServiceInterfaceAllBetaContentDownloadThread (ServiceInterface& owner);
    void run() override;

    juce::StringArray keys; // written by the starter while the thread is not running
};

class ServiceInterfaceCleanDBAndDownloadPublicContentThread : public ServiceInterfaceProgressThread
{
public:
    explicit ServiceInterfaceCleanDBAndDownloadPublicContentThread (ServiceInterface& owner);
    void run() override;
};

class ServiceInterfaceDownloadAndUpdatePublicContentThread : public ServiceInterfaceProgressThread
{
public:
    explicit ServiceInterfaceDownloadAndUpdatePublicContentThread (ServiceInterface& owner);
    void run() override;
};

struct ServiceInterfaceOptions
{
    // The embedded picture archives, "zip_img" N "_zip" from N = 1 on: the application's binary-data
    // lookup. Null: there are none.
    appdatabase::NamedResourceLookup resources;

    // What a minute of "updateRate" lasts; tests shorten it.
    int millisecondsPerMinute = 60000;
};

/*  Made by the model (through the factory below) on the message thread; nothing runs until the
    application sets its listener and starts the start-up thread. Each thread holds the service's lock for
    the whole of its run, so content operations never overlap. The starters, the timer and the
    destructor run on the message thread.

    stop (and destruction, when stop has not run) stops the timer, asks every thread to exit and then
    waits for each to end without ever killing one (a killed thread could hold this lock, the index lock
    or the database's write lock): the operations' exit checks and the bounded fetches keep that wait
    short. After stop no starter and no timer tick starts a thread. stop is never called while the same
    thread holds a ContentService::ScopedLock: a thread waiting for the lock could not end. */
class ServiceInterface : public ContentService
    , public juce::Timer
{
public:
    using Options = ServiceInterfaceOptions;

    static constexpr int defaultUpdateRateMinutes = 360;
    static constexpr int longestUpdateRateMinutes = 7 * 24 * 60;

    ServiceInterface (Cache& cache, DataModel& model, Options options = {});
    ~ServiceInterface() override;

    //==============================================================================
    // The seam (ContentService): see there.
    void stop() override;
    void setListener (juce::MessageListener* listener) override;

    bool startInitThread() override;
    bool startPeriodicUpdate() override;
    bool startActivatedBetaContentDownload (const juce::StringArray& betaContentKeys) override;
    bool startAllBetaContentDownload (const juce::StringArray& betaContentKeys) override;
    bool startCleanDBAndDownloadPublicContent() override;
    bool startDownloadAndUpdatePublicContent() override;

    int CheckForUpdatesOnServer() const override;

    bool checkServer() override;
    bool forceTransfer (const juce::String& key) override;
    void reloadIndex() override;

    // Starts the periodic update.
    void timerCallback() override;

    // Posts a ProgressUpdateMessage. Any thread.
    void postProgressUpdate (float progress, const juce::String& message, const juce::String& progressId);

    // Posts a message the service owns from now on. Any thread.
    void post (std::unique_ptr<BaseMessage> message);

    // Held by every content thread for its whole run (and by ContentService::ScopedLock).
    juce::CriticalSection& getLock() noexcept { return lock; }

    // "updateRate" minutes in milliseconds; a rate that is not positive or longer than a week counts as
    // the default (0 would stop the updates for good).
    int getUpdatePeriodMs() const;

    // One analytics event per timing entry, named by its label, with the dimensions and "seconds": the
    // milliseconds since the previous entry, rounded to whole seconds.
    static void sendTimingEvents (const Cache::Timing& timing, const juce::StringPairArray& dimensions);

    Cache& cache;
    DataModel& model;
    const Options options;

private:
    void enterContentLock() override;
    void exitContentLock() override;

    // Whether the thread may start now: not running, service not stopped.
    bool mayStart (const juce::Thread& thread) const;
    bool startIfIdle (juce::Thread& thread);

    std::atomic<bool> stopped { false };
    juce::CriticalSection lock;

    juce::CriticalSection listenerLock;
    juce::WeakReference<juce::MessageListener> listener;

public:
    // After the lock and the listener, so the threads stop before those go.
    ServiceInterfaceInitThread initThread { *this };
    ServiceInterfaceUpdateThread updateThread { *this };
    ServiceInterfaceActivatedBetaContentDownloadThread betaContentThread { *this };
    ServiceInterfaceAllBetaContentDownloadThread allBetaContentThread { *this };
    ServiceInterfaceCleanDBAndDownloadPublicContentThread cleanDBThread { *this };
    ServiceInterfaceDownloadAndUpdatePublicContentThread publicContentThread { *this };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ServiceInterface)
};

// The model environment's content-service factory of the program: a ServiceInterface on the storage's
// content cache (none when the storage holds no Cache), with the embedded resources.
ModelEnvironment::ContentServiceFactory makeContentServiceFactory (appdatabase::NamedResourceLookup resources);

// The program's content hook: the content cache with the production options (makeContentCache) and the
// service above on it.
ModelEnvironment::ContentHook makeContentHook (appdatabase::NamedResourceLookup resources);
