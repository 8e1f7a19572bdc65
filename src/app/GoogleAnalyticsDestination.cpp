#include "app/GoogleAnalyticsDestination.h"

#include "app/AnalyticsEndpoint.h"
#include "app/AnalyticsHits.h"
#include "model/DataModel.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
constexpr int maximumBatchSize = 20;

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
    // Parsing would move a query in the endpoint into the body. Asking for the parameters in the body makes
    // the request a POST even when the body is empty (JUCE cannot copy empty POST data).
    auto url = juce::URL::createWithoutParsing (configuration.endpoint);

    if (body.isNotEmpty())
        url = url.withPOSTData (body);

    juce::WebInputStream* stream = nullptr;

    {
        const juce::ScopedLock lock (webStreamLock);

        if (stopped)
            return std::nullopt;

        request = std::make_unique<juce::WebInputStream> (url, true);
        request->withConnectionTimeout (configuration.requestTimeLimitMs);
        request->withNumRedirectsToFollow (0);
        stream = request.get();
    }

    // Connecting happens outside the lock so that stopLoggingEvents can cancel it. The stream stays alive
    // until it is taken out under the lock below, so a cancel never reaches a deleted stream.
    const bool connected = connectWithinTimeLimit (*stream);
    const auto status = stream->getStatusCode();

    std::unique_ptr<juce::WebInputStream> finished;

    {
        const juce::ScopedLock lock (webStreamLock);
        finished = std::move (request);
    }

    return connected && status >= 200 && status <= 299;
}

// JUCE gives libcurl only a connect timeout and a low-speed limit: a silent server would hold the request
// for about twice the limit and a trickling one for ever. A second thread cancels it when the limit is up.
bool GoogleAnalyticsDestination::connectWithinTimeLimit (juce::WebInputStream& stream)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    const auto cancelWhenLate = [&]
    {
        std::unique_lock<std::mutex> guard (mutex);
        const auto isDone = [&] { return done; };

        if (! finished.wait_for (guard, std::chrono::milliseconds (configuration.requestTimeLimitMs), isDone))
            cancelRequest();
    };

    std::thread deadline (cancelWhenLate);

    const bool connected = stream.connect (nullptr);

    {
        const std::lock_guard<std::mutex> guard (mutex);
        done = true;
    }

    finished.notify_one();
    deadline.join();
    return connected;
}

void GoogleAnalyticsDestination::cancelRequest()
{
    const juce::ScopedLock lock (webStreamLock);

    if (request != nullptr)
        request->cancel();
}

void GoogleAnalyticsDestination::stopLoggingEvents()
{
    const juce::ScopedLock lock (webStreamLock);
    stopped = true;
    cancelRequest(); // the lock is recursive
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
