// The byte pieces the device's preset, name, board and edit-buffer commands are assembled from.
#pragma once

#include "entities/BusinessEntities.h"

namespace SonoplatePayloadHelpers
{
// The width of the device's fixed text fields (preset and artist ids).
inline constexpr int fixedFieldWidth = 32;

// The text's UTF-8 bytes, then one zero byte.
void addStringPreserveUTF8Encoding (juce::Array<juce::uint8>& bytes, const juce::String& text);

// Exactly width bytes: byte i is the low 8 bits of the text's character i (its code point), a space
// past the text's end; characters past width are dropped; no terminator. Nothing for width 0 or less.
void addStringSpacePadded (juce::Array<juce::uint8>& bytes, const juce::String& text, int width);

// The preset's name (UTF-8 text), its id (32-byte field), its artist's name (UTF-8 text) and id (32-byte
// field) and its content effect id (a signed 32-bit word, most significant byte first). A preset whose
// artist entity is missing gets an empty artist name and its own artistId, so the piece keeps its shape.
// Nothing for null.
void addSonoplateNameAndIds (juce::Array<juce::uint8>& bytes, const BE_Sonoplate::Ptr& preset);

// The preset's stored blob byte for byte. Nothing for null.
void addSonoplateParameters (juce::Array<juce::uint8>& bytes, const BE_Sonoplate::Ptr& preset);
} // namespace SonoplatePayloadHelpers
