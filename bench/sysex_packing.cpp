// links: sonoplate::device
// 8-to-7 packing and unpacking through the juce::Array interface: a status-sized payload and a large
// preset dump. Throughput counts the plain (unpacked) payload bytes in both directions.
#include "device/SysexHelpers.h"

#include <benchmark/benchmark.h>

namespace
{
// The generator starts from the same seed on every call, so both benchmarks and every run work on
// identical bytes for a given size. nextInt (256) yields 0 to 255, so the top bit that packing has
// to carry separately is set in some bytes and clear in others.
juce::Array<juce::uint8> makePayload (int size)
{
    juce::Random random (42);
    juce::Array<juce::uint8> payload;
    payload.resize (size);

    for (auto& byte : payload)
        byte = static_cast<juce::uint8> (random.nextInt (256));

    return payload;
}

void packPayload (benchmark::State& state)
{
    const auto payload = makePayload (static_cast<int> (state.range (0)));
    juce::Array<juce::uint8> packed;

    for (auto _ : state)
    {
        SysexHelpers::Drv8x7Pack (packed, payload);
        benchmark::DoNotOptimize (packed.getRawDataPointer());
        benchmark::ClobberMemory();
    }

    // The cast keeps the product in 64 bits: 65,536 bytes times 40,000 iterations is already past
    // the range of an int.
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * payload.size());
}

void unpackPayload (benchmark::State& state)
{
    const auto payload = makePayload (static_cast<int> (state.range (0)));
    juce::Array<juce::uint8> packed, unpacked;
    // Packed once before the loop, so only the way back is timed.
    SysexHelpers::Drv8x7Pack (packed, payload);

    for (auto _ : state)
    {
        // clearQuick drops the elements but keeps the allocation, so emptying the array costs next
        // to nothing inside the timed region.
        unpacked.clearQuick();
        SysexHelpers::Drv8x7Unpack (unpacked, packed);
        benchmark::DoNotOptimize (unpacked.getRawDataPointer());
        benchmark::ClobberMemory();
    }

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * payload.size());
}

BENCHMARK (packPayload)->Arg (256)->Arg (64 * 1024);
BENCHMARK (unpackPayload)->Arg (256)->Arg (64 * 1024);
} // namespace
