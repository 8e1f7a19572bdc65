#include "library/SonoplateExport.h"

#include "entities/BoundedJson.h"
#include "entities/SprFile.h"

namespace sonoplateexport
{
namespace
{
constexpr const char* extension = ".spr";
// Room left for "(n)" with a number of up to ten digits and the extension.
constexpr int reservedBytes = 12 + 4;

juce::String cutToBytes (const juce::String& text, int maximumBytes)
{
    auto cut = text;
    while (cut.isNotEmpty() && (int) cut.getNumBytesAsUTF8() > maximumBytes)
        cut = cut.dropLastCharacters (1);
    return cut;
}
} // namespace

juce::String baseFileName (const juce::String& presetName)
{
    auto name = cutToBytes (juce::File::createLegalFileName (presetName), maximumFileNameBytes - reservedBytes);
    if (name.trim().isEmpty() || name.containsOnly ("."))
        name = fallbackName;
    return name;
}

juce::File targetFile (const juce::File& folder, const juce::String& presetName)
{
    return folder.getNonexistentChildFile (baseFileName (presetName), extension, true);
}

StreamOpener fileStreamOpener()
{
    return [] (const juce::File& file) -> std::unique_ptr<juce::OutputStream>
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);
        if (! stream->openedOk())
            return nullptr;
        return stream;
    };
}

Outcome writeFile (const juce::File& file, const juce::String& jsonText, std::span<const std::uint8_t> key, const StreamOpener& open)
{
    const auto textBytes = (int) jsonText.getNumBytesAsUTF8();
    if (textBytes > boundedjson::maximumBytes)
    {
        juce::Logger::writeToLog ("Preset not exported: its text of " + juce::String (textBytes) + " bytes is more than a preset file may hold");
        return Outcome::textTooLarge;
    }

    const auto bytes = sprfile::encode (jsonText, key);
    if (bytes.isEmpty())
    {
        juce::Logger::writeToLog ("Preset not exported: no file key");
        return Outcome::noKey;
    }

    if (bytes.getSize() < sprfile::minimumFileSize)
    {
        juce::Logger::writeToLog ("Preset not exported: its file would be too short to be read back");
        return Outcome::textTooShort;
    }

    // A file stream appends to what is there: only a fresh name is written, and nothing else is touched.
    if (file.exists())
    {
        juce::Logger::writeToLog ("Preset not exported: the file exists already");
        return Outcome::cannotOpen;
    }

    auto stream = open (file);
    if (stream == nullptr)
    {
        juce::Logger::writeToLog ("Preset not exported: the file cannot be opened for writing");
        return Outcome::cannotOpen;
    }

    auto complete = stream->write (bytes.getData(), bytes.getSize());
    stream->flush();
    if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
        complete = complete && fileStream->getStatus().wasOk();
    complete = complete && stream->getPosition() == (juce::int64) bytes.getSize();
    stream.reset();

    if (! complete)
    {
        file.deleteFile();
        juce::Logger::writeToLog ("Preset not exported: the file could not be written completely");
        return Outcome::writeFailed;
    }
    return Outcome::written;
}
} // namespace sonoplateexport
