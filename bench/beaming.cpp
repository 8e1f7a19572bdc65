// links: sonoplate::app
// The audio preset signal from preset bytes to the player's samples, as one beam does it on the message
// thread: framing, symbols and synthesis, for a typical preset, a large one and the largest the signal carries.
#include "app/Beaming.h"
#include "app/SonoPlateByteStream.h"
#include "app/SonoPlatePcmStream.h"
#include "app/sonoPlateBitStream.h"
#include "templates/Crc16.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Each byte depends only on its index, so runs of one size measure the same preset, and a longer
// preset begins with the bytes of a shorter one. The cast keeps the low eight bits after the
// shift: index 0 gives 0, index 1 gives 2654435761 >> 13 = 324027, kept as 187.
std::vector<juce::uint8> presetBytes (size_t size)
{
    std::vector<juce::uint8> bytes (size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<juce::uint8> ((i * 2654435761u) >> 13);
    return bytes;
}

void encodeSignal (benchmark::State& state)
{
    const auto data = presetBytes (static_cast<size_t> (state.range (0)));
    const double sampleRate = static_cast<double> (state.range (1));
    int samples = 0;

    for (auto _ : state)
    {
        // Each stage is built from the output of the one before, and all three anew in each
        // iteration, so their construction and destruction count in the time.
        const SonoPlateByteStream bytes (100, data);
        const auto symbols = sonoPlateBitStream::makeSymbols (bytes.getOutput(), sampleRate);
        const SonoPlatePcmStream pcm (symbols, sampleRate);
        samples = pcm.getNumSamples();
        benchmark::DoNotOptimize (pcm.getSamples());
    }

    state.counters["samples"] = samples;
    // The input does not change between iterations, so the last sample count holds for each of
    // them.
    state.SetItemsProcessed (state.iterations() * samples);
}

void framePreset (benchmark::State& state)
{
    const auto data = presetBytes (static_cast<size_t> (state.range (0)));
    for (auto _ : state)
    {
        const SonoPlateByteStream bytes (100, data);
        benchmark::DoNotOptimize (bytes.getOutput().data());
    }
    // The rate counts the payload bytes going in, not the framed bytes coming out.
    state.SetBytesProcessed (state.iterations() * state.range (0));
}

void crc16OfLargestPayload (benchmark::State& state)
{
    const auto data = presetBytes (SonoPlateByteStream::maxPayloadSize);
    for (auto _ : state)
        benchmark::DoNotOptimize (crc16Modbus (data));
    state.SetBytesProcessed (state.iterations() * static_cast<long long> (data.size()));
}

void beamSelectedPreset (benchmark::State& state)
{
    BeamingPreset preset;
    preset.name = "Shimmer Hall";
    preset.modelId = 100;
    const auto data = presetBytes (static_cast<size_t> (state.range (0)));
    preset.data.replaceAll (data.data(), data.size());
    const juce::StringPairArray dimensions;

    for (auto _ : state)
    {
        // A new player for each beam, so making and destroying it is part of the time; the preset
        // is filled once, before the loop.
        BeamingPlayer player (48000.0);
        benchmark::DoNotOptimize (Beaming::beamSelectedPreset (&player, &preset, dimensions));
    }
}
} // namespace

// The arguments are payload bytes, then sample rate. The pairs that share a size, such as 16314 at
// 48000 and 192000, show what the rate alone costs.
BENCHMARK (encodeSignal)->Args ({ 100, 44100 })->Args ({ 1000, 44100 })->Args ({ 1000, 48000 })->Args ({ 16314, 48000 })->Args ({ 16314, 192000 })->Unit (benchmark::kMillisecond);
BENCHMARK (framePreset)->Arg (100)->Arg (16314);
BENCHMARK (crc16OfLargestPayload);
BENCHMARK (beamSelectedPreset)->Arg (1000)->Unit (benchmark::kMillisecond);
