// The analytics destination the application registers: sends queued usage events in batches to the
// analytics service and keeps those it could not send in a file until the next start.
#pragma once

#include "app/AnalyticsEventsFile.h"

#include <juce_analytics/juce_analytics.h>

#include <atomic>
#include <optional>

class GoogleAnalyticsDestination : public juce::ThreadedAnalyticsDestination
{
public:
    static constexpr const char* threadName = "GoogleAnalyticsThread";
    static constexpr const char* eventsFileName = "analytics_events.xml"; // inside the cache root folder

    // Everything the destination works with; the application fills it from its settings at start-up.
    struct Configuration
    {
        juce::String endpoint; // the batch collection URL; empty turns analytics off
        juce::String trackingId; // the analytics property id; empty turns analytics off
        juce::String applicationVersion; // the version text every hit carries
        juce::File eventsFile; // where unsent events wait for the next start: the cache root's eventsFileName
        int initialPeriodMs = 1000; // between batches while requests succeed
        int maximumPeriodMs = 300000; // the back-off after failed requests stops here
        int maximumSavedEvents = 1000; // the file keeps the newest this many
        int requestTimeLimitMs = 5000; // a request still open after this is cancelled
        int shutdownGracePeriodMs = 1000; // the longest the destructor waits for queued hits to go out
        checkedwrite::StreamOpener openEventsFile; // what the events file is written through; null: the checked writer's own
    };

    // What the application starts the destination with: the endpoint and id from its settings, this
    // build's version text and the events file in the cache root folder, the other values as above.
    static Configuration applicationConfiguration (const juce::String& endpoint,
                                                   const juce::String& trackingId,
                                                   const juce::File& cacheRoot);

    // Creates the events file's folder when it is missing and starts the thread, which first queues the
    // events left in the file.
    explicit GoogleAnalyticsDestination (Configuration configuration);

    // Waits while hits are queued or in flight, at most the grace period, then stops the thread (cancelling
    // a request still in flight) and saves what is still queued. Nothing pending: no wait.
    ~GoogleAnalyticsDestination() override;

    int getMaximumBatchSize() override;

    // Analytics thread. Posts the batch's hits; true when the service accepted them (a 2xx status), or
    // when analytics is off and the batch is discarded. After a failure the next batch waits twice as long.
    bool logBatchedEvents (const juce::Array<AnalyticsEvent>& events) override;

    // Any thread. Cancels the request in flight; no request is made afterwards.
    void stopLoggingEvents() override;

    // False when the id or the endpoint is missing or the endpoint may not be used.
    bool isSending() const noexcept { return sending; }

    int getCurrentBatchPeriod() const noexcept { return currentPeriodMs.load(); }

private:
    // Thread that deletes the destination, after the analytics thread stopped.
    void saveUnloggedEvents (const std::deque<AnalyticsEvent>& eventsToSave) override;

    // Analytics thread, before the first batch.
    void restoreUnloggedEvents (std::deque<AnalyticsEvent>& restoredEventQueue) override;

    // Destructor: lets what is queued go out, bounded by the grace period.
    void waitForQueuedHits();

    // Whether the service accepted the body; nothing once stopped.
    std::optional<bool> post (const juce::String& body);

    const Configuration configuration;
    const bool sending;
    const analytics::AnalyticsEventsFile eventsFile;
    std::atomic<int> currentPeriodMs;

    juce::CriticalSection batchLock;
    std::atomic<bool> stopped { false }; // the request's exit request, polled from its threads
    std::atomic<bool> draining { false }; // the destructor waits for the queue to empty
    juce::WaitableEvent queueDrained;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GoogleAnalyticsDestination)
};
