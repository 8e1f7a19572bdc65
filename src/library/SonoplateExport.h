// Writing a user preset to an exported preset file (.spr): the file's name in the chosen folder and
// the checked write of the encoded bytes. The detail pane's export button drives it.
#pragma once

#include "storage/CheckedWrite.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <span>

namespace sonoplateexport
{
// Used for a name that leaves nothing usable (empty, or only dots) once made legal.
inline constexpr const char* fallbackName = "SonoPlate";

// Longest file name, in UTF-8 bytes, that every file system the program runs on accepts.
inline constexpr int maximumFileNameBytes = 255;

// The preset name as a file's base name: characters a file name may not hold removed, "SonoPlate" for
// nothing left or only dots, cut at a character boundary so that with "(n).spr" it stays within
// maximumFileNameBytes.
juce::String baseFileName (const juce::String& presetName);

// The attempt-th name tried for the preset in folder (attempt from 1): baseFileName + ".spr", then
// "(2)", "(3)" … directly after the name; a name already ending in "(k)" goes on from k + 1.
juce::File candidateFile (const juce::File& folder, const juce::String& presetName, int attempt);

// Whether anything stands at the file's path: a file, a folder, or a link, a dangling one included.
bool nameTaken (const juce::File& file);

// What the file's bytes are written through: the checked writer's opener, which creates its temporary
// beside the file and never opens one that is there, nor anything through a link.
using StreamOpener = checkedwrite::StreamOpener;
StreamOpener fileStreamOpener();

enum class Outcome
{
    written,
    textTooLarge, // the reader would refuse it: nothing written
    textTooShort, // ditto
    noKey,
    nameTaken, // something stands at the name, or appeared there before the open: nothing touched
    cannotOpen,
    writeFailed // nothing was left at the name
};

// Encodes the preset's JSON text with the key and writes it to file through the checked writer, which
// puts it in place only when nothing stands at the name (no link is followed, nothing is replaced);
// anything but a complete write leaves no file there and logs a line.
Outcome writeFile (const juce::File& file, const juce::String& jsonText, std::span<const std::uint8_t> key, const StreamOpener& open);

// Writes the preset to the first candidate name in folder that can be created: a name taken before or
// during the open moves on to the next one. written receives the file when one was written.
Outcome exportToFolder (const juce::File& folder,
                        const juce::String& presetName,
                        const juce::String& jsonText,
                        std::span<const std::uint8_t> key,
                        const StreamOpener& open,
                        juce::File* written = nullptr);
} // namespace sonoplateexport
