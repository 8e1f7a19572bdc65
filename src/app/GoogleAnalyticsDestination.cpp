#include "app/GoogleAnalyticsDestination.h"

#include "app/AnalyticsEndpoint.h"
#include "app/AnalyticsHits.h"
#include "content/BoundedFetch.h"
#include "model/DataModel.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int maximumBatchSize = 20;

// The service's reply is not read; this only bounds what a misbehaving server can make us hold.
constexpr juce::int64 maximumReplyBytes = 64 * 1024;

// A cancelled request returns within about a second (libcurl's poll step), so this bound leaves the
// thread time to end on its own; JUCE kills a thread that outlives it.
constexpr int threadStopMarginMs = 2000;

// Logged by the destructor behind everything queued: once its batch is through, nothing is left to send.
// No event of the program carries this name, it never reaches the service or the file.
const juce::String drainMarkName { "\x01 end of queue" };

// While draining, the thread's next pass comes at its next 100 ms step instead of a whole period later.
constexpr int drainPeriodMs = 1;

bool isDrainMark (const juce::AnalyticsDestination::AnalyticsEvent& event)
{
    return event.name == drainMarkName;
}

bool decideSending (const GoogleAnalyticsDestination::Configuration& configuration)
{
    const auto use = analytics::checkEndpoint (configuration.endpoint);

    if (use == analytics::EndpointUse::refused)
        juce::Logger::writeToLog ("Analytics: off, the endpoint must be https (plain http only to this machine)");

    return use == analytics::EndpointUse::usable && configuration.trackingId.isNotEmpty();
}

int nextPeriod (int current, bool delivered, const GoogleAnalyticsDestination::Configuration& configuration)
{
    if (delivered)
        return configuration.initialPeriodMs;

    const auto doubled = static_cast<juce::int64> (current) * 2;
    return static_cast<int> (juce::jmin (doubled, static_cast<juce::int64> (juce::jmax (configuration.maximumPeriodMs, configuration.initialPeriodMs))));
}
} // namespace

GoogleAnalyticsDestination::Configuration GoogleAnalyticsDestination::applicationConfiguration (const juce::String& endpoint,
                                                                                                const juce::String& trackingId,
                                                                                                const juce::File& cacheRoot)
{
    Configuration configuration;
    configuration.endpoint = endpoint;
    configuration.trackingId = trackingId;
    configuration.applicationVersion = DataModel::getApplicationVersion();
    configuration.eventsFile = cacheRoot.getChildFile (eventsFileName);
    return configuration;
}

GoogleAnalyticsDestination::GoogleAnalyticsDestination (Configuration configurationToUse)
    : juce::ThreadedAnalyticsDestination (threadName)
    , configuration (std::move (configurationToUse))
    , sending (decideSending (configuration))
    , eventsFile (configuration.eventsFile, configuration.maximumSavedEvents, configuration.openEventsFile)
    , currentPeriodMs (configuration.initialPeriodMs)
{
    configuration.eventsFile.getParentDirectory().createDirectory();

    startAnalyticsThread (configuration.initialPeriodMs);
}

GoogleAnalyticsDestination::~GoogleAnalyticsDestination()
{
    waitForQueuedHits();
    stopAnalyticsThread (configuration.requestTimeLimitMs + threadStopMarginMs);
}

void GoogleAnalyticsDestination::waitForQueuedHits()
{
    // Nothing leaves when analytics is off, and after a failed request the service is not there: what is
    // queued goes to the file at once instead of holding the quit.
    if (! sending || configuration.shutdownGracePeriodMs <= 0 || currentPeriodMs.load() != configuration.initialPeriodMs)
        return;

    AnalyticsEvent mark {};
    mark.name = drainMarkName;
    mark.timestamp = juce::Time::getMillisecondCounter();
    draining = true;
    logEvent (mark);
    setBatchPeriod (drainPeriodMs);

    queueDrained.wait (configuration.shutdownGracePeriodMs);
}

int GoogleAnalyticsDestination::getMaximumBatchSize()
{
    return maximumBatchSize;
}

bool GoogleAnalyticsDestination::logBatchedEvents (const juce::Array<AnalyticsEvent>& events)
{
    juce::Array<AnalyticsEvent> hits;
    bool holdsDrainMark = false;

    for (const auto& event : events)
    {
        if (isDrainMark (event))
            holdsDrainMark = true;
        else
            hits.add (event);
    }

    if (! sending)
        return true;

    if (hits.isEmpty() && holdsDrainMark)
    {
        queueDrained.signal();
        return true;
    }

    // One batch at a time, even when a caller other than the analytics thread sends one.
    const juce::ScopedLock oneBatch (batchLock);
    const auto delivered = post (analytics::buildBatchBody (hits, configuration.trackingId, configuration.applicationVersion));

    // Once stopped, batches stay queued for the file without touching the period.
    if (! delivered.has_value())
        return false;

    currentPeriodMs = nextPeriod (currentPeriodMs, *delivered, configuration);

    // While draining, the mark's batch through or a failed request ends the wait: the rest goes to the file.
    if (draining.load())
    {
        if (holdsDrainMark || ! *delivered)
            queueDrained.signal();
    }
    else
    {
        setBatchPeriod (currentPeriodMs);
    }

    return *delivered;
}

std::optional<bool> GoogleAnalyticsDestination::post (const juce::String& body)
{
    content::FetchRequest request;
    request.address = configuration.endpoint;
    request.method = "POST";
    request.body = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    request.connectionTimeoutMs = configuration.requestTimeLimitMs;
    request.overallTimeoutMs = configuration.requestTimeLimitMs;
    request.maximumBytes = maximumReplyBytes;
    request.redirects = content::RedirectPolicy::none;
    request.allowLoopbackHttp = true; // the endpoint check lets plain http through only to a loopback host
    request.shouldExit = [this]
    { return stopped.load(); };

    juce::MemoryBlock reply;
    const auto result = content::fetchToMemory (request, reply);

    // A 2xx status means the service took the hits, whatever became of its reply's body.
    if (result.isSuccessStatus())
        return true;

    if (result.outcome == content::FetchOutcome::exitRequested)
        return std::nullopt;

    return false;
}

void GoogleAnalyticsDestination::stopLoggingEvents()
{
    stopped = true;
}

void GoogleAnalyticsDestination::saveUnloggedEvents (const std::deque<AnalyticsEvent>& eventsToSave)
{
    if (! sending)
        return;

    std::deque<AnalyticsEvent> events;
    std::copy_if (eventsToSave.begin(), eventsToSave.end(), std::back_inserter (events), [] (const auto& event)
                  { return ! isDrainMark (event); });

    if (! events.empty())
        eventsFile.append (events);
}

void GoogleAnalyticsDestination::restoreUnloggedEvents (std::deque<AnalyticsEvent>& restoredEventQueue)
{
    if (sending)
        eventsFile.restoreInto (restoredEventQueue);
}
