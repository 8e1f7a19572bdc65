// Writing a user preset to an exported preset file (.spr): the file's name in the chosen folder and
// the checked write of the encoded bytes. The detail pane's export button drives it.
#pragma once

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

// The file to write in folder: baseFileName + ".spr", or the first free "(n)" variant, directly in folder.
juce::File targetFile (const juce::File& folder, const juce::String& presetName);

// Opens a file for writing; null when it cannot be opened. The program's opens a juce::FileOutputStream.
using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;
StreamOpener fileStreamOpener();

enum class Outcome
{
    written,
    textTooLarge, // the reader would refuse it: nothing written
    textTooShort, // ditto
    noKey,
    cannotOpen,
    writeFailed // the partial file was removed
};

// Encodes the preset's JSON text with the key and writes it to file; anything but a complete write
// leaves no file there and logs a line.
Outcome writeFile (const juce::File& file, const juce::String& jsonText, std::span<const std::uint8_t> key, const StreamOpener& open);
} // namespace sonoplateexport
