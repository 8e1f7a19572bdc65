#include "library/SonoplateExport.h"

#include "entities/BoundedJson.h"
#include "entities/SprFile.h"

#include <sys/stat.h>

namespace sonoplateexport
{
namespace
{
constexpr const char* extension = ".spr";
// Room left for "(n)" with a number of up to ten digits and the extension.
constexpr int reservedBytes = 12 + 4;
// Names tried before the export gives up: a folder where this many are taken is not one to write to.
constexpr int maximumAttempts = 10000;

// Decimal digits plus step, as digits: a bracketed number in a name may have any number of them.
juce::String plus (const juce::String& digits, int step)
{
    auto text = digits.trimCharactersAtStart ("0").toStdString();
    auto carry = step;

    for (auto i = text.size(); i-- > 0 && carry > 0;)
    {
        const auto sum = (text[i] - '0') + carry;
        text[i] = static_cast<char> ('0' + sum % 10);
        carry = sum / 10;
    }

    return (carry > 0 ? juce::String (carry) : juce::String()) + juce::String (text);
}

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

juce::File candidateFile (const juce::File& folder, const juce::String& presetName, int attempt)
{
    const auto base = baseFileName (presetName);
    if (attempt <= 1)
        return folder.getChildFile (base + extension);

    // A name that ends in a bracketed number counts on from it, in digits: the number may be longer
    // than any integer, and the few digits the attempts may add fit the room the base's cut leaves.
    auto prefix = base;
    juce::String number ("1");
    if (base.trim().endsWithChar (')'))
    {
        const auto open = base.lastIndexOfChar ('(');
        const auto close = base.lastIndexOfChar (')');
        if (open > 0 && close > open && base.substring (open + 1, close).containsOnly ("0123456789"))
        {
            number = base.substring (open + 1, close);
            prefix = base.substring (0, open);
        }
    }
    return folder.getChildFile (prefix + "(" + plus (number, attempt - 1) + ")" + extension);
}

bool nameTaken (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

StreamOpener fileStreamOpener()
{
    // As readable as any file the user makes in that folder.
    return checkedwrite::fileStreamOpener (0666);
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

    // Only a fresh name is written, and nothing else is touched.
    checkedwrite::Options writing;
    writing.open = open;
    writing.placement = checkedwrite::Placement::createOnly;
    const auto written = checkedwrite::write (file, bytes, writing);

    switch (written.outcome)
    {
        case checkedwrite::Outcome::written:
            return Outcome::written;
        case checkedwrite::Outcome::targetTaken:
            return Outcome::nameTaken;
        case checkedwrite::Outcome::cannotOpen:
            juce::Logger::writeToLog ("Preset not exported: the file cannot be opened for writing: " + written.message);
            return Outcome::cannotOpen;
        default:
            juce::Logger::writeToLog ("Preset not exported: the file could not be written completely: " + written.message);
            return Outcome::writeFailed;
    }
}

Outcome exportToFolder (const juce::File& folder,
                        const juce::String& presetName,
                        const juce::String& jsonText,
                        std::span<const std::uint8_t> key,
                        const StreamOpener& open,
                        juce::File* written)
{
    for (int attempt = 1; attempt <= maximumAttempts; ++attempt)
    {
        const auto file = candidateFile (folder, presetName, attempt);
        const auto outcome = writeFile (file, jsonText, key, open);
        if (outcome == Outcome::nameTaken)
            continue;
        if (outcome == Outcome::written && written != nullptr)
            *written = file;
        return outcome;
    }

    juce::Logger::writeToLog ("Preset not exported: no free file name in the folder");
    return Outcome::nameTaken;
}
} // namespace sonoplateexport
