// Reading exported preset files (.spr) back into the database as user presets of the current account.
// No window: the main content's import command hands its files here and shows the notice.
#pragma once

#include "entities/BoundedJson.h"
#include "entities/ImportedPreset.h"
#include "products/ApplicationSpecificProductTable.h"
#include "storage/SonoplateStorage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>

namespace presetimport
{
// A bigger file holds more text than the JSON reader takes: skipped unread.
inline constexpr juce::int64 maximumFileSize = 2 + boundedjson::maximumBytes;
// The highest number a name gets to make it unique for its product; beyond it the file is not imported.
inline constexpr int maximumNameSuffix = 1000;

// The name under which a preset for the product would be stored: name, else name + " (k)" with the
// lowest free k from 1; empty when none up to maximumNameSuffix is free. A name equal to alsoTaken
// counts as taken too.
juce::String uniqueName (SonoplateStorage& storage, const juce::String& name, int midiId, const juce::String& alsoTaken = {});

/*  Imports every file in order; the number of presets stored or updated. A file is skipped (with a log
    line) unless it is an existing ".spr" file (case-sensitive) of more than 200 bytes and at most
    maximumFileSize, whose checksum matches, whose text is a JSON object naming a preset of a product of
    this application (applicationProducts) with a template that product supports and data that passes
    its validation. The name is the file name without ".spr". A file whose id is stored already updates
    that preset when it is a user preset of the current account with the same template, and is stored
    as a new preset otherwise. Message thread; the storage takes its own locks. */
int importFiles (const juce::Array<juce::File>& files,
                 SonoplateStorage& storage,
                 std::span<const std::uint8_t> key,
                 const productDefinitions::ApplicationSpecificProductTable& applicationProducts);
} // namespace presetimport
