// Renders the selected preset as an audio signal for a beaming player and logs the beam event.
#pragma once

#include "app/BeamingPlayer.h"

#include <juce_core/juce_core.h>

// What the encoder reads of the selected preset; the application fills it from the stored preset.
struct BeamingPreset
{
    juce::String id;
    juce::String name;
    int modelId = 0; // MIDI id of the product the preset was made for
    juce::MemoryBlock data; // the preset bytes as stored
    bool isUser = false; // the user's own preset
};

namespace Beaming
{
inline constexpr char userPresetEvent[] = "beam user sonoplate";
inline constexpr char contentPresetEvent[] = "beam artist sonoplate";

enum class Outcome
{
    noPlayer, // nothing happens
    noPreset, // nothing encoded, nothing logged
    emptyData, // the rest: no signal, the event is logged
    playerBusy,
    payloadTooLong,
    unsupportedSampleRate,
    outOfMemory,
    playing, // the signal is handed to the player; the event is logged
};

// The product id the signal announces for a preset made for modelId.
juce::uint16 getSignalProductId (int modelId) noexcept;

// Encodes preset (the selected one; null when none) and hands the signal to player (null when there is
// none), then logs the beam event with customDimensions and the preset's "el" text. Message thread.
Outcome beamSelectedPreset (BeamingPlayer* player, const BeamingPreset* preset, const juce::StringPairArray& customDimensions);
} // namespace Beaming
