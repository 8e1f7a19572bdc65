/*
 * Renders a symbol sequence as two sine tones in a single float buffer. The constructor settles
 * the rate and the samples per symbol, allocates the buffer, and only then lets render fill its
 * front part.
 */
#include "app/SonoPlatePcmStream.h"

#include "app/sonoPlateBitStream.h"

#include <cmath>
#include <limits>
#include <new>

SonoPlatePcmStream::SonoPlatePcmStream (std::span<const juce::uint8> symbols, double outputSampleRate)
{
    if (! sonoPlateBitStream::isSupportedSampleRate (outputSampleRate))
        return;

    sampleRate = static_cast<double> (static_cast<int> (outputSampleRate));
    symbolRate = sonoPlateBitStream::symbolRate;
    // Rounds to the nearest whole number of samples, so every symbol has the same length.
    samplesPerSymbol = static_cast<int> (std::floor (sampleRate / symbolRate + 0.5));

    // Computed in 64 bits so that a long input is caught by the check below instead of overflowing
    // int.
    const auto total = static_cast<long long> (symbols.size()) * samplesPerSymbol + numSilentSamples;
    if (total > std::numeric_limits<int>::max())
        return;

    try
    {
        // Value-initialised: the silence after the signal is already there.
        samples = std::make_unique<float[]> (static_cast<size_t> (total));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }

    numSymbols = static_cast<int> (symbols.size());
    numSamples = static_cast<int> (total);
    render (symbols);
}

void SonoPlatePcmStream::render (std::span<const juce::uint8> symbols) noexcept
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;
    const double angularOne = twoPi * getFrequencyOfOne();
    const double angularZero = twoPi * getFrequencyOfZero();

    auto* out = samples.get();
    double phase = 0.0;

    for (const auto symbol : symbols)
    {
        const double w = symbol != 0 ? angularOne : angularZero;
        double x = phase;

        for (int j = 0; j < samplesPerSymbol; ++j)
        {
            // A tone at rate / 7 advances by 2 pi / 7 per sample, so seven samples make one turn.
            // Later samples can be several turns on, hence the loop.
            x = j * w / sampleRate + phase;
            while (x >= twoPi)
                x -= twoPi;

            *out++ = static_cast<float> (std::sin (x)) * amplitude;
        }

        // The next symbol starts where this tone would have gone on, so the waveform never jumps.
        phase = x + w / sampleRate;
        while (phase >= twoPi)
            phase -= twoPi;
    }
}
