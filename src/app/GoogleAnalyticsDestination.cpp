#include "app/GoogleAnalyticsDestination.h"

#include "app/AnalyticsEndpoint.h"
#include "app/AnalyticsHits.h"
#include "content/BoundedFetch.h"
#include "model/DataModel.h"

namespace
{
constexpr int maximumBatchSize = 20;

// The service's reply is not read; this only bounds what a misbehaving server can make us hold.
constexpr juce::int64 maximumReplyBytes = 64 * 1024;

// A cancelled request returns within about a second (libcurl's poll step), so this bound leaves the
// thread time to end on its own; JUCE kills a thread that outlives it.
constexpr int threadStopMarginMs = 2000;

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
    , eventsFile (configuration.eventsFile, configuration.maximumSavedEvents)
    , currentPeriodMs (configuration.initialPeriodMs)
{
    configuration.eventsFile.getParentDirectory().createDirectory();

    startAnalyticsThread (configuration.initialPeriodMs);
}

GoogleAnalyticsDestination::~GoogleAnalyticsDestination()
{
    juce::Thread::sleep (configuration.shutdownGracePeriodMs);
    stopAnalyticsThread (configuration.requestTimeLimitMs + threadStopMarginMs);
}

int GoogleAnalyticsDestination::getMaximumBatchSize()
{
    return maximumBatchSize;
}

bool GoogleAnalyticsDestination::logBatchedEvents (const juce::Array<AnalyticsEvent>& events)
{
    if (! sending)
        return true;

    // One batch at a time, even when a caller other than the analytics thread sends one.
    const juce::ScopedLock oneBatch (batchLock);
    const auto delivered = post (analytics::buildBatchBody (events, configuration.trackingId, configuration.applicationVersion));

    // Once stopped, batches stay queued for the file without touching the period.
    if (! delivered.has_value())
        return false;

    currentPeriodMs = nextPeriod (currentPeriodMs, *delivered, configuration);
    setBatchPeriod (currentPeriodMs);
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
    request.shouldExit = [this] { return stopped.load(); };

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
    if (sending)
        eventsFile.append (eventsToSave);
}

void GoogleAnalyticsDestination::restoreUnloggedEvents (std::deque<AnalyticsEvent>& restoredEventQueue)
{
    if (sending)
        eventsFile.restoreInto (restoredEventQueue);
}
