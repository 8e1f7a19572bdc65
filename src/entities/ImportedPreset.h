// The preset an exported preset file holds, read from the file's text once its checksum and key have
// been undone (entities/SprFile.h): the JSON object, the hexadecimal preset data and its validation
// against the product's template.
#pragma once

#include "products/ApplicationSpecificProductTable.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace presetimport
{
struct ImportedPreset
{
    juce::String name, id, templateName, description;
    int midiId = 0, effectId = 0;
    juce::MemoryBlock data;
};

// The preset bytes of the hexadecimal text: characters other than digits and Latin letters skipped, a
// letter counting 10 for a or A onwards, each two values one byte (the low 8 bits), an odd value left over
// dropped.
juce::MemoryBlock decodeHex (const juce::String& text);

// The checked preset of a file's decoded text, named after the file (baseName: its name without
// ".spr"), or nothing with why saying what failed: the text must be a JSON object (read by the bounded
// reader) naming a preset of a product of this application with a template that product supports and
// data that passes its validation.
std::optional<ImportedPreset> readPresetText (const juce::String& text,
                                              const juce::String& baseName,
                                              const productDefinitions::ApplicationSpecificProductTable& applicationProducts,
                                              juce::String& why);
} // namespace presetimport
