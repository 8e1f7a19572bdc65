// The destination against an HTTP server on the loopback interface: batches, statuses, back-off,
// stopping, analytics switched off, and the file of unsent events across two runs.

#include "AnalyticsTestHelpers.h"
#include "app/GoogleAnalyticsDestination.h"
#include "model/DataModel.h"
#include "support/TempFolder.h"
#include "support/juce/RecordingHttpServer.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <future>

using namespace analyticstest;
using Destination = GoogleAnalyticsDestination;

namespace
{
// Upper limit for waits on background sending. It has to stay far above the periods the tests wait
// through, the longest being a 200 ms period doubled once.
constexpr int waitBoundMs = 10000;

// GoogleTest makes a new fixture for each test, so each starts with its own folder, server and
// request count. Destinations are locals of the test bodies and are therefore gone before the
// server and the folder are.
class AnalyticsDestinationTest : public ::testing::Test
{
protected:
    testsupport::TempFolder folder;
    // Members are initialised in the order of their declaration, so this has to stay below folder,
    // whose path it uses.
    juce::File eventsFile { juce::File (folder.path().string()).getChildFile ("cache").getChildFile (Destination::eventsFileName) };
    testsupport::RecordingHttpServer server;

    // Defaults for quick tests: a first period of 50 ms, a cap too high to interfere with a few
    // doublings, and no grace period, so events still queued at destruction end up in the file.
    // Tests override single fields afterwards.
    Destination::Configuration configurationFor (const juce::String& endpoint) const
    {
        Destination::Configuration configuration;
        configuration.endpoint = endpoint;
        configuration.trackingId = "TEST-ID-000001";
        configuration.applicationVersion = "4.7.0";
        configuration.eventsFile = eventsFile;
        configuration.initialPeriodMs = 50;
        configuration.maximumPeriodMs = 60000;
        configuration.requestTimeLimitMs = 5000;
        configuration.shutdownGracePeriodMs = 0;
        return configuration;
    }

    juce::String batchUrl() const { return server.urlFor ("/batch"); }

    // A loopback port without a listener, so that connecting fails at once and no server has to
    // play a part.
    static juce::String closedPortUrl() { return "http://127.0.0.1:" + juce::String (testsupport::unusedLoopbackPort()) + "/batch"; }

    // The reply stays in force for all later requests until the next call; the tests that fail
    // several batches in a row set it once.
    void reply (int status, std::multimap<std::string, std::string> headers = {})
    {
        server.setReply ({ status, "", std::move (headers) });
    }

    // The count runs from the start of the test, so tests that loop over several cases add the
    // count they found before each case. It compares with "at least" because a further request may
    // arrive while waiting.
    bool waitForRequests (size_t count) const
    {
        return testsupport::pumpUntil ([&] { return server.getRequestCount() >= count; }, waitBoundMs);
    }

    // The user ids of the hit lines, in order, of every request so far.
    juce::StringArray userIdsPosted() const
    {
        juce::StringArray ids;
        // Goes through the requests in order of arrival and through the lines in each body, so the
        // result shows the order across batches as well as within them. Empty bodies add nothing.
        for (const auto& request : server.getRequests())
            for (const auto& line : linesOf (juce::String::fromUTF8 (request.body.c_str())))
                ids.add (valueOf (splitLine (line), "cid"));
        return ids;
    }

    // Reads the file back through AnalyticsEventsFile, so the tests compare events and not XML.
    // Without a file the queue stays empty, which the shutdown test relies on for its rows that
    // save nothing.
    std::deque<Event> savedEvents() const
    {
        std::deque<Event> queue;
        analytics::AnalyticsEventsFile (eventsFile, 1000).restoreInto (queue);
        return queue;
    }
};

juce::Array<Event> batchOf (const Event& event)
{
    return { event };
}
} // namespace

TEST_F (AnalyticsDestinationTest, BatchesHoldAtMostTwentyEventsInQueueOrder)
{
    // The events are written to the file before the destination exists, so all 25 are waiting when
    // it starts. Logged one by one, they could be cut into batches wherever a period happened to
    // end.
    std::deque<Event> earlier;
    for (int i = 0; i < 25; ++i)
        earlier.push_back (makeEvent ("startup", {}, "user " + juce::String (i)));
    ASSERT_TRUE (analytics::AnalyticsEventsFile (eventsFile, 1000).append (earlier));

    Destination destination (configurationFor (batchUrl()));
    EXPECT_EQ (destination.getMaximumBatchSize(), 20);

    ASSERT_TRUE (waitForRequests (2));
    const auto requests = server.getRequests();

    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, "/batch");
    // 25 events with a limit of 20 give batches of 20 and 5.
    EXPECT_EQ (linesOf (juce::String (requests[0].body)).size(), 20);
    EXPECT_EQ (linesOf (juce::String (requests[1].body)).size(), 5);

    const auto ids = userIdsPosted();
    ASSERT_EQ (ids.size(), 25);
    // The ids run from "user 0" to "user 24" without a gap or a repeat across the border between
    // the two batches.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ (ids[i], "user " + juce::String (i));
}

TEST_F (AnalyticsDestinationTest, DeliveredBatchesAreNotSentAgain)
{
    // Both statuses must count as delivered, the one without content too.
    for (const int status : { 200, 204 })
    {
        SCOPED_TRACE (status);
        reply (status);
        // The server outlives both rounds, so requests are counted from here.
        const auto before = server.getRequestCount();

        // A batch of the previous run that was still in flight at its end would be sent first.
        eventsFile.deleteFile();

        Destination destination (configurationFor (batchUrl()));
        // Handed over directly, this batch is posted within the call and is request before + 1.
        // The logged events follow on the background period as before + 2 and before + 3.
        EXPECT_TRUE (destination.logBatchedEvents (batchOf (makeEvent ("startup"))));

        destination.logEvent (makeEvent ("startup", {}, "first"));
        ASSERT_TRUE (waitForRequests (before + 2));
        destination.logEvent (makeEvent ("shutdown", {}, "second"));
        ASSERT_TRUE (waitForRequests (before + 3));

        const auto requests = server.getRequests();
        const auto last = linesOf (juce::String (requests.back().body));
        // Had "first" been kept after its delivery, it would stand ahead of "second" in this body
        // and there would be two lines.
        ASSERT_EQ (last.size(), 1);
        EXPECT_EQ (valueOf (splitLine (last[0]), "cid"), "second");
        EXPECT_EQ (destination.getCurrentBatchPeriod(), 50);
    }
}

TEST_F (AnalyticsDestinationTest, RefusedBatchesAreKeptAndSentAgainAfterTheDoubledPeriod)
{
    struct Row
    {
        int status;
        std::multimap<std::string, std::string> headers;
    };

    // The redirect stands beside the server error because it has to be treated the same way: not
    // followed, and the batch kept.
    for (const auto& row : std::vector<Row> { { 500, {} }, { 301, { { "Location", "/moved" } } } })
    {
        SCOPED_TRACE (row.status);
        reply (row.status, row.headers);
        const auto before = server.getRequestCount();

        auto configuration = configurationFor (batchUrl());
        // The period has to be long enough to tell a doubled wait from a plain one by the arrival
        // times.
        configuration.initialPeriodMs = 200;

        {
            // The inner block ends the destination before the file is read, since unsent events
            // are looked for there only after its shutdown.
            Destination destination (configuration);
            destination.logEvent (makeEvent ("startup", {}, "kept"));
            ASSERT_TRUE (waitForRequests (before + 2));
        }

        const auto requests = server.getRequests();
        const auto& first = requests[before];
        const auto& second = requests[before + 1];
        // The retry repeats the same batch, so the bodies are equal character for character.
        EXPECT_EQ (first.body, second.body);
        EXPECT_EQ (second.path, "/batch");
        // The bound of 300 ms lies between the plain period of 200 and the doubled one of 400: a
        // retry without back-off arrives too early, while a slightly early timer still passes.
        EXPECT_GE (second.arrival - first.arrival, std::chrono::milliseconds (300)) << "the retry must wait for twice the 200 ms period";

        for (const auto& request : requests)
            EXPECT_NE (request.path, "/moved") << "redirects are not followed";

        const auto saved = savedEvents();
        // Only the front is checked. The file is not deleted between the rounds, so the second one
        // starts with the event saved by the first and can leave more than one.
        ASSERT_FALSE (saved.empty());
        EXPECT_EQ (saved.front().userID, "kept");
    }
}

TEST_F (AnalyticsDestinationTest, AClosedPortKeepsTheEventsAndDoublesThePeriod)
{
    const auto configuration = configurationFor (closedPortUrl());

    {
        Destination destination (configuration);
        // A direct call reports the failure and doubles the period from 50 to 100, just as a
        // failure in the background does.
        EXPECT_FALSE (destination.logBatchedEvents (batchOf (makeEvent ("startup"))));
        EXPECT_EQ (destination.getCurrentBatchPeriod(), 100);

        destination.logEvent (makeEvent ("startup", {}, "kept"));
        // The logged event fails on its own period and takes 100 to 200. Further retries may
        // already have doubled it again, hence "at least".
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return destination.getCurrentBatchPeriod() >= 200; }, waitBoundMs));
    }

    const auto saved = savedEvents();
    // Only the logged event is saved. The batch given to logBatchedEvents belongs to the caller
    // and is not added to the queue when it fails.
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved.front().userID, "kept");
}

TEST_F (AnalyticsDestinationTest, FailuresDoubleThePeriodUpToTheCapAndOneSuccessResetsIt)
{
    auto configuration = configurationFor (batchUrl());
    configuration.initialPeriodMs = 1000;
    configuration.maximumPeriodMs = 300000;
    Destination destination (configuration);
    // Nothing is logged in this test, so there is no queued event to send in the background and
    // the period changes only through the direct calls below.
    const auto batch = batchOf (makeEvent ("startup"));

    reply (500);
    for (const int expected : { 2000, 4000, 8000 })
    {
        EXPECT_FALSE (destination.logBatchedEvents (batch));
        EXPECT_EQ (destination.getCurrentBatchPeriod(), expected);
    }

    reply (200);
    EXPECT_TRUE (destination.logBatchedEvents (batch));
    // One success takes the period from 8000 straight back to 1000 and not down by halves.
    EXPECT_EQ (destination.getCurrentBatchPeriod(), 1000);

    reply (503);
    // From 1000, eight failures reach 256000. The ninth would give 512000 and is cut to 300000,
    // and the last three must leave it there.
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE (destination.logBatchedEvents (batch));
    EXPECT_EQ (destination.getCurrentBatchPeriod(), 300000);
}

TEST_F (AnalyticsDestinationTest, StoppingCancelsAStalledRequestAndSendsNothingMore)
{
    // A held request is received and counted but not answered, so the client stays in the middle
    // of it.
    server.holdRequests (true);
    // A time limit far beyond what the shutdown may take, also on a loaded machine.
    auto configuration = configurationFor (batchUrl());
    configuration.requestTimeLimitMs = 60000;
    auto destination = std::make_unique<Destination> (configuration);
    destination->logEvent (makeEvent ("startup", {}, "stalled"));
    // The request has to be under way before the destination is destroyed; otherwise the shutdown
    // would have nothing to cancel.
    ASSERT_TRUE (waitForRequests (1));

    const auto started = std::chrono::steady_clock::now();
    destination.reset();
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_LT (took, std::chrono::milliseconds (20000)) << "shutdown must not wait for the request's time limit";
    EXPECT_EQ (server.getRequestCount(), 1u);

    const auto saved = savedEvents();
    // The event of the cancelled request counts as unsent and goes to the file, and the shutdown
    // makes no second attempt to post it.
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved.front().userID, "stalled");

    server.holdRequests (false);
    // The file still holds "stalled", so this destination has something to send from the start. It
    // is stopped at once, and the request count must stay at 1.
    Destination stopped (configurationFor (batchUrl()));
    stopped.stopLoggingEvents();
    EXPECT_FALSE (stopped.logBatchedEvents (batchOf (makeEvent ("startup"))));
    EXPECT_EQ (server.getRequestCount(), 1u);
    // A batch turned away because of the stop is no failed delivery, so the period is not doubled.
    EXPECT_EQ (stopped.getCurrentBatchPeriod(), 50);
}

TEST_F (AnalyticsDestinationTest, AtShutdownOnlyQueuedHitsAreWaitedForAndNoLongerThanTheGracePeriod)
{
    // Destroyed on a thread of its own, so a destructor that sits out the grace period shows as one that
    // has not finished long after it should have.
    const auto destroyedWithin = [] (std::unique_ptr<Destination> destination, int boundMs)
    {
        // The lambda owns the destination and is mutable because reset changes the captured
        // pointer.
        auto done = std::async (std::launch::async, [d = std::move (destination)]() mutable { d.reset(); });
        // The future of std::async waits for its task when it is destroyed. A late destructor
        // therefore gives false here, but the destination is gone in either case once this
        // returns.
        return done.wait_for (std::chrono::milliseconds (boundMs)) == std::future_status::ready;
    };

    struct Row
    {
        const char* what;
        bool logged;
        bool serverStalls;
        // Values above the 10000 ms allowed below expose a destructor that sits out the whole
        // period; a value below it lets the period run out within the test.
        int graceMs;
        size_t requests; // posted by the end
        juce::StringArray saved; // user ids left in the file
    };

    const std::vector<Row> rows {
        { "nothing queued: no wait at all", false, false, 30000, 0, {} },
        { "a queued hit goes out, then the destination ends", true, false, 30000, 1, {} },
        { "a request that does not end is cancelled when the grace period is over", true, true, 1500, 1, { "last" } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Events left by an earlier row would be restored by the next destination and would count
        // as something to send.
        eventsFile.deleteFile();
        server.holdRequests (row.serverStalls);
        reply (200);
        const auto before = server.getRequestCount();

        auto configuration = configurationFor (batchUrl());
        configuration.initialPeriodMs = 60000; // no batch on its own: only the shutdown sends
        configuration.shutdownGracePeriodMs = row.graceMs;
        auto destination = std::make_unique<Destination> (configuration);
        if (row.logged)
            destination->logEvent (makeEvent ("shutdown", {}, "last"));

        EXPECT_TRUE (destroyedWithin (std::move (destination), 10000)) << "the destructor waited although nothing was left to send";
        // Lets the held request go, so that the next row starts with a server that answers.
        server.holdRequests (false);

        EXPECT_EQ (server.getRequestCount() - before, row.requests);
        juce::StringArray saved;
        for (const auto& event : savedEvents())
            saved.add (event.userID);
        // In the stalled row the request is cancelled after 1500 ms and "last" is found in the
        // file; in the others the file must yield no events.
        EXPECT_EQ (saved, row.saved);

        // The first row posts nothing, so there may be no last request to look at, and the stalled
        // row is covered by its saved event.
        if (row.requests > 0 && ! row.serverStalls)
        {
            const auto lines = linesOf (juce::String (server.getRequests().back().body));
            ASSERT_EQ (lines.size(), 1);
            EXPECT_EQ (valueOf (splitLine (lines[0]), "cid"), "last");
        }
    }
}

TEST_F (AnalyticsDestinationTest, ASilentServerHoldsARequestNoLongerThanTheTimeLimit)
{
    server.holdRequests (true);
    auto configuration = configurationFor (batchUrl());
    configuration.requestTimeLimitMs = 2000;
    Destination destination (configuration);

    const auto started = std::chrono::steady_clock::now();
    // The call blocks until the request has ended, so its duration shows when the time limit took
    // effect.
    EXPECT_FALSE (destination.logBatchedEvents (batchOf (makeEvent ("startup"))));
    const auto took = std::chrono::steady_clock::now() - started;

    // Cancelling takes effect at libcurl's next poll step, within about a second, later on a loaded
    // machine; a request the limit did not end would stay held until the server lets it go.
    EXPECT_GE (took, std::chrono::milliseconds (2000));
    EXPECT_LT (took, std::chrono::milliseconds (12000));
    // Running into the limit does not lead to a second attempt within the same call.
    EXPECT_EQ (server.getRequestCount(), 1u);
}

TEST_F (AnalyticsDestinationTest, UnknownEventsPostAnEmptyBody)
{
    Destination destination (configurationFor (batchUrl()));
    // Names are not checked when an event is logged. buildBatchBody leaves unknown ones out, so
    // the batch is still posted, with nothing in it.
    destination.logEvent (makeEvent ("not an event"));

    ASSERT_TRUE (waitForRequests (1));
    const auto request = server.getRequests().front();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.body, "");
}

TEST_F (AnalyticsDestinationTest, WithoutIdOrUsableEndpointNothingIsSentOrSaved)
{
    struct Row
    {
        const char* what;
        juce::String trackingId, endpoint;
    };

    // The last endpoint uses plain http like the loopback server of the other tests, so it is the
    // other host that makes it unusable.
    const std::vector<Row> rows {
        { "no tracking id", "", batchUrl() },
        { "no endpoint", "TEST-ID-000001", "" },
        { "plain http to another machine", "TEST-ID-000001", "http://192.0.2.1:" + juce::String (server.getPort()) + "/batch" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto configuration = configurationFor (row.endpoint);
        configuration.trackingId = row.trackingId;

        {
            Destination destination (configuration);
            EXPECT_FALSE (destination.isSending());
            // True although nothing is posted: with analytics switched off a batch counts as dealt
            // with, so it is not treated as a failure.
            EXPECT_TRUE (destination.logBatchedEvents (batchOf (makeEvent ("startup"))));
            destination.logEvent (makeEvent ("shutdown"));
        }

        // The count is not reset between rows, so zero covers all rows up to this one.
        EXPECT_EQ (server.getRequestCount(), 0u);
        // Looked at after the destructor has run, which is when other tests find their unsent
        // events in this file.
        EXPECT_FALSE (eventsFile.exists());
    }
}

TEST_F (AnalyticsDestinationTest, EventsLeftAtShutdownAreSentFirstAtTheNextStart)
{
    {
        // With no listener and no grace period, the three events can only go to the file when the
        // block ends.
        Destination offline (configurationFor (closedPortUrl()));
        offline.logEvent (makeEvent ("startup", {}, "A"));
        offline.logEvent (makeEvent ("midi connected", { { "el", "Pedal X" } }, "B"));
        offline.logEvent (makeEvent ("shutdown", { { "number of user sonoplates", "3" } }, "C"));
    }

    const auto root = juce::parseXML (eventsFile);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "events");
    ASSERT_EQ (root->getNumChildElements(), 3);
    for (const auto* element : root->getChildIterator())
    {
        EXPECT_EQ (element->getTagName(), "google_analytics_event");
        EXPECT_NE (element->getChildByName ("parameters"), nullptr);
        EXPECT_NE (element->getChildByName ("user_properties"), nullptr);
    }
    // XML attribute names cannot contain spaces, so each space of the parameter name is stored as
    // _x0020_, its character code in hexadecimal. Child 2 is the third event, "C".
    EXPECT_EQ (root->getChildElement (2)->getChildByName ("parameters")->getStringAttribute ("number_x0020_of_x0020_user_x0020_sonoplates"), "3");

    Destination online (configurationFor (batchUrl()));
    online.logEvent (makeEvent ("midi disconnected", {}, "D"));

    // Counts user ids and not requests, because "D" may travel in the same batch as the restored
    // events or in a later one.
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return userIdsPosted().size() >= 4; }, waitBoundMs));
    EXPECT_EQ (userIdsPosted(), juce::StringArray ("A", "B", "C", "D"));
    // The file is gone while the destination is still running, so the events it held are not
    // restored and sent once more at a later start.
    EXPECT_FALSE (eventsFile.exists());

    const auto lastLine = linesOf (juce::String (server.getRequests().back().body));
    // "D" is the last line of the last request however the events were divided into batches.
    EXPECT_EQ (valueOf (splitLine (lastLine[lastLine.size() - 1]), "ea"), "midi disconnected");
}

TEST_F (AnalyticsDestinationTest, TheApplicationsDestinationCarriesThisBuildsVersionAndKeepsEventsInTheCacheRoot)
{
    // The folder does not exist yet; the constructor has to create it, which is checked before
    // anything is logged.
    const auto cacheRoot = juce::File (folder.path().string()).getChildFile ("not yet made");
    const auto configuration = Destination::applicationConfiguration (batchUrl(), "TEST-ID-000001", cacheRoot);

    {
        Destination destination (configuration);
        EXPECT_TRUE (cacheRoot.isDirectory());
        EXPECT_TRUE (destination.logBatchedEvents (batchOf (makeEvent ("startup"))));

        // Set before the event is logged, so that no attempt to send it, during shutdown or
        // earlier, can succeed and empty the queue.
        reply (500);
        destination.logEvent (makeEvent ("shutdown", {}, "kept"));
    }

    // At least one, because the shutdown may post the refused event too. The request inspected
    // below is the first, from the direct call.
    ASSERT_GE (server.getRequestCount(), 1u);
    const auto version = DataModel::getApplicationVersion();
    // Guards the next comparison, which would also hold if both versions were empty.
    EXPECT_TRUE (version.isNotEmpty());
    EXPECT_EQ (valueOf (splitLine (juce::String (server.getRequests().front().body)), "av"), version);

    std::deque<Event> saved;
    // The file name is written out instead of taken from eventsFileName, so changing the constant
    // fails here. Events saved under the old name would not be found after such a change.
    analytics::AnalyticsEventsFile (cacheRoot.getChildFile ("analytics_events.xml"), 1000).restoreInto (saved);
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved.front().userID, "kept");
}
