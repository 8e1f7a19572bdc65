// The byte form of one preset's values, as stored, exported and sent to devices: the firmware word, the
// 20-byte name field, then every preset-parameter value of the active template and every modifier
// value of the slot, each a signed 32-bit word, most significant byte first. Nothing else: no padding,
// length or checksum.
#pragma once

#include "model/SonoplateEffectSlot.h"

namespace sonoplateBlob
{
inline constexpr int firmwareWordOffset = 0;
inline constexpr int nameFieldOffset = 4;
inline constexpr int headerSize = 24; // the firmware word and the name field

// 24 + 4 x the active template's preset parameters + 4 x the slot's modifier values; without an
// active template the effect part counts 0.
juce::int64 getSizeFor (SonoplateEffectSlot& slot);

// Empties out (releasing its storage) and writes the slot's blob. Without a slot, or without an active
// template, the effect part is missing; without a slot the blob is the 24-byte header alone.
void write (SonoplateEffectSlot* slot, juce::int32 firmwareVersion, const juce::String& name, juce::Array<juce::uint8>& out);

// Puts the blob's values into the slot's active template and modifiers as they are: no clamping and no
// change flag; a modifier group whose effect index is set but whose parameter index is negative loads
// unassigned. The firmware word and the name are not read, bytes past getSizeFor are ignored. False,
// with the slot unchanged, without an active template or for a blob shorter than getSizeFor.
bool load (SonoplateEffectSlot& slot, const juce::MemoryBlock& blob);

// Appends the word, most significant byte first.
void appendWord (juce::Array<juce::uint8>& bytes, juce::int32 word);
} // namespace sonoplateBlob
