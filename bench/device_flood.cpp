// links: sonoplate::app sonoplate::device_emulator sonoplate::test_support_juce
// Device input under load. The time to read a device text of 1 KB, 64 KB and 1 MB: the core handling
// one frame as the dispatcher hands it on, and the text reader alone. Then floods through the emulator's
// port on a connected J9: a mix of every kind of frame (texts as long as a frame may carry, one longer
// than any product sends, JSON payloads for the worker, short frames), and short frames alone. Each
// reports the frames handled per second and the longest the message thread was held by one batch.
#include "support/app/ConnectedDeviceFixture.h"

#include "BenchFailure.h"

#include "device/SysexHelpers.h"
#include "device/SysexInDispatcher.h"
#include "device/SysexText.h"
#include "device/USBMidiConnection.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <iostream>

namespace
{
using testsupport::FrameBytes;

constexpr int boardProduct = 52;

FrameBytes textOf (size_t length, const std::string& tail)
{
    FrameBytes bytes (length, 'x');
    std::copy (tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t> (tail.size()));
    return bytes;
}

FrameBytes frameOf (std::uint8_t command, const FrameBytes& payload)
{
    juce::Array<juce::uint8> bytes (payload.data(), static_cast<int> (payload.size()));
    SysexHelpers::addSysexHeaderAndPackData (static_cast<juce::uint16> (boardProduct), command, bytes);
    return FrameBytes (bytes.begin(), bytes.end());
}

// Hands each batch to the core and times its handling on the message thread.
struct TimedDispatch : juce::MessageListener
{
    void handleMessage (const juce::Message& message) override
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        core->handleMessage (message);
        longestMs = std::max (longestMs, juce::Time::getMillisecondCounterHiRes() - started);

        if (const auto* batch = dynamic_cast<const RawMidiMessages*> (&message))
            handled += static_cast<long long> (batch->messages.size());
    }

    BriskoApplication* core = nullptr;
    double longestMs = 0;
    std::atomic<long long> handled { 0 };
};

class Harness : public testsupport::ConnectedDeviceFixture
{
public:
    Harness()
    {
        SetUp();
    }

    ~Harness() override
    {
        if (application != nullptr)
            application->getMidiConnection()->getDispatcher().setListener (application.get());
        TearDown();
    }

    void TestBody() override {}

    BriskoApplication& app()
    {
        if (! isConnected)
        {
            connected (boardProduct);
            ports.whilePaused ([this]
                               {
                                   device->setPollAnswers (testsupport::DeviceEmulator::statusPoll, {});
                                   device->setPollAnswers (testsupport::DeviceEmulator::serialNumberPoll, {}); });
            timed.core = application.get();
            application->getMidiConnection()->getDispatcher().setListener (&timed);
            isConnected = true;

            if (! application->model().connected.load())
                benchsupport::fail ("the J9 did not connect");
        }

        return *application;
    }

    // Sends the frames through the port and runs the message loop until each was handled or dropped.
    void flood (const std::vector<FrameBytes>& frames, int repeat)
    {
        auto& core = app();
        auto& connection = *core.getMidiConnection();
        const auto accounted = [&]
        { return timed.handled.load() + connection.getDispatcher().getNumDroppedFrames() + connection.getNumOversizedFrames(); };
        const auto target = accounted() + static_cast<long long> (frames.size()) * repeat;

        for (int r = 0; r < repeat; ++r)
            ports.injectInputs (portName, frames);

        const auto deadline = juce::Time::getMillisecondCounter() + 600000;
        while (accounted() < target)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            if (juce::Time::getMillisecondCounter() > deadline)
                benchsupport::fail ("the flood was not handled within ten minutes");
        }
    }

    TimedDispatch timed;

private:
    bool isConnected = false;
};

std::unique_ptr<Harness> made;

//==============================================================================
void coreReadsDeviceText (benchmark::State& state)
{
    auto& app = made->app();
    const auto size = static_cast<size_t> (state.range (0));
    const auto frame = frameOf (0x0F, textOf (size, "Preset: 07"));

    RawMidiMessages batch;
    batch.messages.emplace_back (frame.data(), static_cast<int> (frame.size()));

    for (auto _ : state)
        app.handleMessage (batch);

    if (app.getSysexParser()->pendingPresetNumber != 7)
        benchsupport::fail ("the text was not read");

    state.SetBytesProcessed (state.iterations() * static_cast<std::int64_t> (size));
}

void readerReadsDeviceText (benchmark::State& state)
{
    const auto bytes = textOf (static_cast<size_t> (state.range (0)), "Preset: 07");
    const juce::Array<juce::uint8> payload (bytes.data(), static_cast<int> (bytes.size()));

    for (auto _ : state)
    {
        auto text = sysextext::asciiText (payload, 0);
        benchmark::DoNotOptimize (text);
    }

    state.SetBytesProcessed (state.iterations() * state.range (0));
}

// Frames sent and handled per second (the rest dropped at the port or while the message thread was
// busy), and the longest handling of one batch.
void report (benchmark::State& state, long long handledBefore, size_t framesPerIteration)
{
    const auto handled = made->timed.handled.load() - handledBefore;
    const auto sent = static_cast<double> (framesPerIteration) * static_cast<double> (state.iterations());
    state.counters["frames_sent"] = benchmark::Counter (sent, benchmark::Counter::kIsRate);
    state.counters["frames_handled"] = benchmark::Counter (static_cast<double> (handled), benchmark::Counter::kIsRate);
    state.counters["longest_hold_ms"] = made->timed.longestMs;
}

// Texts as long as a frame may carry, one longer than any product sends, JSON payloads and short frames.
void mixedFlood (benchmark::State& state)
{
    made->app();
    std::vector<FrameBytes> round;
    for (int i = 0; i < 4; ++i)
        round.push_back (frameOf (0x0F, textOf (static_cast<size_t> (SysexHelpers::maximumPayloadBytes), "Preset: 0" + std::to_string (i))));
    round.push_back (frameOf (0x0F, textOf (1024 * 1024, "Preset: 09")));

    const std::string direction = R"({"Command":"ChainDirection"})";
    FrameBytes json (direction.begin(), direction.end());
    json.push_back (0);
    for (int i = 0; i < 10; ++i)
        round.push_back (frameOf (0x48, json));
    for (int i = 0; i < 2000; ++i)
        round.push_back (frameOf (0x7E, { 1, 2, 3 }));

    const auto handledBefore = made->timed.handled.load();
    made->timed.longestMs = 0;

    for (auto _ : state)
        made->flood (round, 1);

    report (state, handledBefore, round.size());
}

// Short frames alone, as fast as the port takes them.
void shortFlood (benchmark::State& state)
{
    made->app();
    const std::vector<FrameBytes> frames (100000, frameOf (0x7E, { 1, 2, 3 }));
    const auto handledBefore = made->timed.handled.load();
    made->timed.longestMs = 0;

    for (auto _ : state)
        made->flood (frames, 1);

    report (state, handledBefore, frames.size());
}
} // namespace

// The core and the model go before the program's statics do.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    made = std::make_unique<Harness>();

    for (const auto size : { 1024, 64 * 1024, 1024 * 1024 })
    {
        benchmark::RegisterBenchmark ("core reads a device text", coreReadsDeviceText)->Arg (size)->Unit (benchmark::kMicrosecond);
        benchmark::RegisterBenchmark ("reader reads a device text", readerReadsDeviceText)->Arg (size)->Unit (benchmark::kMicrosecond);
    }

    benchmark::RegisterBenchmark ("flood of every kind of frame", mixedFlood)->Unit (benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark ("flood of short frames", shortFlood)->Unit (benchmark::kMillisecond)->UseRealTime();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.reset();
    return 0;
}
