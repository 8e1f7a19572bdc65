// Beaming the selected preset: what reaches the player and the analytics event, for every outcome.
#include "BeamingDemodulator.h"

#include "app/Beaming.h"
#include "app/SonoPlateByteStream.h"
#include "support/juce/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using beamingtest::Bytes;
using Outcome = Beaming::Outcome;

// Keeps each line written through juce::Logger, so a test can tell a refusal that is logged from
// one that passes silently.
class RecordingLogger : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;
};

// A previous signal whose end the test can see.
class WatchedStream : public SonoPlatePcmStream
{
public:
    // The flag is held by reference, so the caller's bool must outlive the stream. The table test
    // declares it before the player that takes the stream, and locals are destroyed in reverse
    // order.
    explicit WatchedStream (bool& destroyedFlag)
        : SonoPlatePcmStream (Bytes (10, 1), 44100.0)
        , destroyed (destroyedFlag)
    {
    }

    ~WatchedStream() override { destroyed = true; }

private:
    bool& destroyed;
};

class BeamingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::Logger::setCurrentLogger (&logger);

        dimensions.set ("cd1", "Dorvane Delay");
        dimensions.set ("cd11", "Linux");
    }

    void TearDown() override
    {
        // JUCE keeps only a raw pointer to the current logger, so it is cleared here, before the
        // fixture's logger member is destroyed.
        juce::Logger::setCurrentLogger (nullptr);
    }

    // Builds the same bytes on every run: each is cut from the middle of its index times a
    // constant, so index 0 gives 0 and index 1 gives 187. Varying bytes let the payload comparison
    // notice a shifted or reordered dump.
    static BeamingPreset makePreset (size_t dataSize, bool isUser)
    {
        BeamingPreset preset;
        preset.id = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
        preset.name = "Shimmer Hall";
        preset.modelId = 125;
        preset.isUser = isUser;
        Bytes data (dataSize);
        for (size_t i = 0; i < dataSize; ++i)
            data[i] = static_cast<std::uint8_t> ((i * 2654435761u) >> 13);
        preset.data.replaceAll (data.data(), data.size());
        return preset;
    }

    testsupport::ScopedAnalyticsRecording analytics;
    RecordingLogger logger;
    juce::StringPairArray dimensions;
};

TEST_F (BeamingTest, OutcomesSignalsAndEvents)
{
    // With none, the beam gets a null pointer while a player still exists beside it, so the
    // untouched checks run for that case too. An idle player has been pulled to its end; a busy
    // one has not been pulled at all.
    enum class Player
    {
        none,
        idle,
        busy
    };

    struct Case
    {
        const char* what;
        Player player;
        double sampleRate;
        std::optional<size_t> dataSize; // none: no preset selected
        bool isUser;
        Outcome expected;
        const char* event; // null: nothing logged
        bool logsRefusal;
    };

    // The sizes 16314 and 16315 sit on either side of the payload limit. An event is expected as
    // soon as there is a player and a preset, even when the beam is then refused; only the size
    // and rate refusals also write a log line.
    const Case cases[] = {
        { "no player", Player::none, 44100.0, 10, false, Outcome::noPlayer, nullptr, false },
        { "no preset", Player::idle, 44100.0, std::nullopt, false, Outcome::noPreset, nullptr, false },
        { "empty data", Player::idle, 44100.0, 0, false, Outcome::emptyData, "beam artist sonoplate", false },
        { "busy player", Player::busy, 44100.0, 10, true, Outcome::playerBusy, "beam user sonoplate", false },
        { "oversize payload", Player::idle, 44100.0, 16315, false, Outcome::payloadTooLong, "beam artist sonoplate", true },
        { "rate too low", Player::idle, 4000.0, 10, true, Outcome::unsupportedSampleRate, "beam user sonoplate", true },
        { "rate too high", Player::idle, 384000.0, 10, false, Outcome::unsupportedSampleRate, "beam artist sonoplate", true },
        { "largest content preset", Player::idle, 48000.0, 16314, false, Outcome::playing, "beam artist sonoplate", false },
        { "user preset", Player::idle, 44100.0, 100, true, Outcome::playing, "beam user sonoplate", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The recorders live for the whole test, so they are emptied here to make the counts below
        // belong to one case.
        analytics.events().clear();
        logger.lines.clear();

        // Every player already holds a signal, played to its end unless it is still busy.
        bool previousDestroyed = false;
        BeamingPlayer player (c.sampleRate);
        player.startPlaying (std::make_unique<WatchedStream> (previousDestroyed));
        std::vector<float> sink (static_cast<size_t> (player.getTotalSamples()));
        if (c.player != Player::busy)
            player.pullSamples (sink.data(), static_cast<int> (sink.size()));
        // Compared only when the beam is refused: a successful one destroys this stream and leaves
        // the pointer dangling.
        const auto* previous = player.getStream();
        const int previousPosition = player.getPlayPosition();

        std::optional<BeamingPreset> preset;
        if (c.dataSize)
            preset = makePreset (*c.dataSize, c.isUser);

        const auto outcome = Beaming::beamSelectedPreset (c.player == Player::none ? nullptr : &player, preset ? &*preset : nullptr, dimensions);
        EXPECT_EQ (outcome, c.expected);

        if (c.expected == Outcome::playing)
        {
            // Held for the whole block so that stream, buffer and position are read as one state.
            const juce::ScopedLock sl (player.getLock());
            EXPECT_TRUE (previousDestroyed);
            ASSERT_NE (player.getStream(), nullptr);
            // The new signal, not the watched one (whose address a new allocation may reuse).
            EXPECT_EQ (dynamic_cast<const WatchedStream*> (player.getStream()), nullptr);
            // Pointer equality: the player reads straight from the stream's own samples, so the
            // stream has to live as long as it plays.
            EXPECT_EQ (player.getBuffer(), player.getStream()->getSamples());
            EXPECT_EQ (player.getTotalSamples(), player.getStream()->getNumSamples());
            EXPECT_EQ (player.getPlayPosition(), 0);
            EXPECT_TRUE (player.isBusy());

            // What the player holds carries the preset's dump for the shared product id.
            const std::span<const float> samples (player.getBuffer(), static_cast<size_t> (player.getTotalSamples()));
            // The samples are demodulated back to bytes. The expected payload uses 108 although
            // the preset's modelId is 125, so a beam that sent the model id would fail here.
            const auto received = beamingtest::receive (samples, player.getStream()->getNumSymbols(), player.getStream()->getSamplesPerSymbol());
            const auto* data = static_cast<const juce::uint8*> (preset->data.getData());
            EXPECT_EQ (received, SonoPlateByteStream::makePayload (108, { data, preset->data.getSize() }));
        }
        else
        {
            // The player keeps its previous signal untouched.
            EXPECT_FALSE (previousDestroyed);
            EXPECT_EQ (player.getStream(), previous);
            EXPECT_EQ (player.getPlayPosition(), previousPosition);
            EXPECT_EQ (player.isBusy(), c.player == Player::busy);
        }

        EXPECT_EQ (logger.lines.size(), c.logsRefusal ? 1 : 0) << logger.lines.joinIntoString ("\n");

        if (c.event == nullptr)
        {
            EXPECT_TRUE (analytics.events().empty());
            continue;
        }

        // Asserted rather than expected, since front() on an empty list is undefined.
        ASSERT_EQ (analytics.events().size(), 1u);
        const auto& event = analytics.events().front();
        EXPECT_EQ (event.name, c.event);
        EXPECT_EQ (event.eventType, 0);
        // The two dimensions plus el; an extra parameter would fail here.
        EXPECT_EQ (event.parameters.size(), 3);
        EXPECT_EQ (event.parameters["cd1"], "Dorvane Delay");
        EXPECT_EQ (event.parameters["cd11"], "Linux");
        // The user's own presets are named by id only.
        EXPECT_EQ (event.parameters["el"], c.isUser ? preset->id : preset->name);
    }
}

TEST_F (BeamingTest, PlayerPlaysTheSignalOnceThenIsFree)
{
    BeamingPlayer player (44100.0);
    const auto preset = makePreset (30, false);
    ASSERT_EQ (Beaming::beamSelectedPreset (&player, &preset, dimensions), Outcome::playing);

    const auto total = player.getTotalSamples();
    std::vector<float> played;
    // Starts non-zero so that the silence expected after the last copied sample has to be written
    // by pullSamples.
    std::vector<float> block (4096, 1.0f);
    // The size bound ends the loop if the player keeps handing out samples beyond its total.
    while (player.isBusy() && played.size() <= static_cast<size_t> (total))
    {
        const int copied = player.pullSamples (block.data(), static_cast<int> (block.size()));
        played.insert (played.end(), block.begin(), block.begin() + copied);
        for (auto i = static_cast<size_t> (copied); i < block.size(); ++i)
            ASSERT_EQ (block[i], 0.0f);
    }

    // Checked first because std::equal reads as many samples from the player's buffer as were
    // played.
    ASSERT_EQ (played.size(), static_cast<size_t> (total));
    EXPECT_TRUE (std::equal (played.begin(), played.end(), player.getBuffer()));
    EXPECT_FALSE (player.isBusy());
    EXPECT_EQ (player.pullSamples (block.data(), 16), 0);

    // A second beam finds the player free again.
    EXPECT_EQ (Beaming::beamSelectedPreset (&player, &preset, dimensions), Outcome::playing);
    EXPECT_TRUE (player.isBusy());
}
} // namespace
