// The sample stage of the audio preset signal: symbols rendered as continuous-phase two-tone FSK into one
// float buffer, followed by silence.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <span>

class SonoPlatePcmStream
{
public:
    static constexpr int divisor = 7; // symbol 1 sounds at rate / 7, symbol 0 at 1.5 x rate / 7
    static constexpr float amplitude = 0.5f;
    static constexpr int numSilentSamples = 20000;

    // Renders one entry of symbols (0, or anything else for 1) after another at the given output rate,
    // used truncated to whole hertz. An unsupported rate or a buffer that cannot be had leaves the stream
    // invalid, without samples.
    SonoPlatePcmStream (std::span<const juce::uint8> symbols, double sampleRate);
    virtual ~SonoPlatePcmStream() = default;

    bool isValid() const noexcept { return samples != nullptr; }

    double getSampleRate() const noexcept { return sampleRate; }
    double getSymbolRate() const noexcept { return symbolRate; }
    int getNumSymbols() const noexcept { return numSymbols; }
    int getSamplesPerSymbol() const noexcept { return samplesPerSymbol; }
    int getNumSamples() const noexcept { return numSamples; }
    const float* getSamples() const noexcept { return samples.get(); }

    double getFrequencyOfOne() const noexcept { return sampleRate / divisor; }
    double getFrequencyOfZero() const noexcept { return 1.5 * sampleRate / divisor; }

private:
    void render (std::span<const juce::uint8> symbols) noexcept;

    double sampleRate = 0.0;
    double symbolRate = 0.0;
    int numSymbols = 0;
    int samplesPerSymbol = 0;
    int numSamples = 0;
    std::unique_ptr<float[]> samples;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoPlatePcmStream)
};
