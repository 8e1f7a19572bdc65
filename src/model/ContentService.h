// The content-service object the model owns: it holds the content threads and is made by the model
// environment's content hook (the content library implements it). Everything the application, its
// dialogs, the settings page and the developer tools ask of the content service goes through here.
#pragma once

#include <juce_events/juce_events.h>

class DataModel;

/*  Made while the model is constructed, after its storage, on the message thread; nothing is started then.
    Destroyed before the storage: the destructor stops the service (see stop), so no thread outlives the
    storage it reads. Every call below is made on the message thread unless it says otherwise. */
class ContentService
{
public:
    virtual ~ContentService() = default;

    /*  Stops the timer, asks every thread still running to exit and waits for each to end (never killing
        one); nothing starts afterwards. Safe to call again.

        The application calls it before it releases the model: a content thread may take the shared model
        (a validator holds it), and during the model's destruction that would wait on the shared pointer's
        lock while the destruction waits for the thread. */
    virtual void stop() = 0;

    // Receives every message the content threads post (progress, completion, content ready, offline);
    // null: the messages are dropped. A listener that goes away unset is never posted to. Any thread.
    virtual void setListener (juce::MessageListener* listener) = 0;

    //==============================================================================
    // The starters. Each starts its operation on its own thread at the lowest priority and returns at
    // once; false, changing nothing, while that operation still runs or once the service is stopped.
    // The operations run one at a time, in the order they obtain the service's lock.

    // The start-up sequence: local content made usable (content-ready message), then brought up to date;
    // it starts the periodic updates. Once per run of the application.
    virtual bool startInitThread() = 0;

    // One periodic update now (the timer's own start).
    virtual bool startPeriodicUpdate() = 0;

    // Removes the server presets of each beta-content key and downloads that key's content in full.
    virtual bool startActivatedBetaContentDownload (const juce::StringArray& betaContentKeys) = 0;

    // Refreshes every given beta-content key and the public content in full (developer mode).
    virtual bool startAllBetaContentDownload (const juce::StringArray& betaContentKeys) = 0;

    // Removes the public server presets and downloads the public content in full.
    virtual bool startCleanDBAndDownloadPublicContent() = 0;

    // Downloads the public content in full.
    virtual bool startDownloadAndUpdatePublicContent() = 0;

    //==============================================================================
    // For the settings page, without asking the server: 0 before the content is ready; then 2 when an
    // update is required, 1 when a newer application version is offered, 3 when the last version check
    // did not reach the server, else 0. Any thread.
    virtual int CheckForUpdatesOnServer() const = 0;

    //==============================================================================
    /*  Keeps every content operation from running while it lives: an operation that would start waits
        until it goes, and it waits for a running one to end. The developer export holds it around the
        steps below. The lock is recursive: the steps take it again themselves. */
    class ScopedLock
    {
    public:
        explicit ScopedLock (ContentService& serviceToHold)
            : service (serviceToHold)
        {
            service.enterContentLock();
        }

        ~ScopedLock() { service.exitContentLock(); }

    private:
        ContentService& service;

        JUCE_DECLARE_NON_COPYABLE (ScopedLock)
    };

    // The developer export's steps, each under the service's lock, on the calling thread.

    // The server version check; true when the server was reached.
    virtual bool checkServer() = 0;

    // A full transfer of one content key (empty: the public content) when the last version check reached
    // the server: the packages refreshed, and when they changed, written into the database and their
    // pictures fetched. True when nothing failed (also when the server was not reached or nothing
    // changed). The content key is the public one again afterwards.
    virtual bool forceTransfer (const juce::String& key) = 0;

    // Rebuilds the content entity index from the database (after the export emptied it).
    virtual void reloadIndex() = 0;

private:
    // What ScopedLock holds: the lock every content operation holds for its whole run.
    virtual void enterContentLock() = 0;
    virtual void exitContentLock() = 0;
};
