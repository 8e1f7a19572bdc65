/*
 * Turns the selected preset into an audio signal for the player and logs an analytics event
 * whether or not the signal was made. A missing player or preset returns before anything is
 * logged. Otherwise the data, the player and the sample rate are checked, then bytes, symbols and
 * PCM samples are built, each from the stage before. The player receives only a finished stream.
 */
#include "app/Beaming.h"

#include "app/SonoPlateByteStream.h"
#include "app/SonoPlatePcmStream.h"
#include "app/sonoPlateBitStream.h"

#include <juce_analytics/juce_analytics.h>

#include <algorithm>
#include <array>

namespace Beaming
{
namespace
{
// Products that receive the signal under one shared product id.
constexpr std::array<int, 7> productsSharingSignalId { 1, 14, 15, 116, 124, 125, 126 };
constexpr juce::uint16 sharedSignalProductId = 108;

// Used for sample rate, length and memory refusals; empty data and a busy player return their
// outcome without a log line.
void logRefusal (const juce::String& reason)
{
    juce::Logger::writeToLog ("Beaming: no signal made: " + reason);
}

Outcome encodeAndHandOver (BeamingPlayer& player, const BeamingPreset& preset)
{
    if (preset.data.isEmpty())
        return Outcome::emptyData;

    // Asked before any encoding, so a busy player costs no work; empty data is reported first even
    // then.
    if (player.isBusy())
        return Outcome::playerBusy;

    const auto sampleRate = player.getSampleRate();
    if (! sonoPlateBitStream::isSupportedSampleRate (sampleRate))
    {
        logRefusal ("the player's sample rate " + juce::String (sampleRate) + " Hz is outside "
                    + juce::String (sonoPlateBitStream::minSampleRate) + " to " + juce::String (sonoPlateBitStream::maxSampleRate) + " Hz");
        return Outcome::unsupportedSampleRate;
    }

    const std::span<const juce::uint8> data (static_cast<const juce::uint8*> (preset.data.getData()), preset.data.getSize());
    if (data.size() > static_cast<size_t> (SonoPlateByteStream::maxDataSize))
    {
        logRefusal ("the preset's " + juce::String (static_cast<juce::int64> (data.size())) + " bytes exceed the "
                    + juce::String (SonoPlateByteStream::maxDataSize) + " a signal can carry");
        return Outcome::payloadTooLong;
    }

    // Memory can run out in two ways: building a stage may throw bad_alloc, or the finished stream
    // may report itself invalid. Both end as outOfMemory.
    try
    {
        const SonoPlateByteStream bytes (getSignalProductId (preset.modelId), data);
        const auto symbols = sonoPlateBitStream::makeSymbols (bytes.getOutput(), sampleRate);
        auto pcm = std::make_unique<SonoPlatePcmStream> (symbols, sampleRate);

        // The player keeps its previous signal unless a complete one replaces it.
        if (! pcm->isValid())
        {
            logRefusal ("no memory for the samples");
            return Outcome::outOfMemory;
        }

        player.startPlaying (std::move (pcm));
        return Outcome::playing;
    }
    catch (const std::bad_alloc&)
    {
        logRefusal ("no memory for the signal");
        return Outcome::outOfMemory;
    }
}
} // namespace

// Model 14 is in the shared list and gives 108, model 200 gives 200, and 65537 keeps only its low
// 16 bits and gives 1.
juce::uint16 getSignalProductId (int modelId) noexcept
{
    if (std::find (productsSharingSignalId.begin(), productsSharingSignalId.end(), modelId) != productsSharingSignalId.end())
        return sharedSignalProductId;

    // The signal carries the id in two bytes.
    return static_cast<juce::uint16> (modelId & 0xFFFF);
}

Outcome beamSelectedPreset (BeamingPlayer* player, const BeamingPreset* preset, const juce::StringPairArray& customDimensions)
{
    if (player == nullptr)
        return Outcome::noPlayer;

    if (preset == nullptr)
        return Outcome::noPreset;

    const auto outcome = encodeAndHandOver (*player, *preset);

    // Names of the user's own presets stay on this machine.
    auto parameters = customDimensions;
    // Set on a copy, so the caller's dimensions stay unchanged; an "el" already among them is
    // replaced.
    parameters.set ("el", preset->isUser ? preset->id : preset->name);
    juce::Analytics::getInstance()->logEvent (preset->isUser ? userPresetEvent : contentPresetEvent, parameters);

    return outcome;
}
} // namespace Beaming
