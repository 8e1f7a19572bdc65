#include "shell/PresetFileImport.h"

#include "entities/SprFile.h"
#include "framework/datamodel/BigEndianWord.h"
#include "products/ProductDefinitions.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace presetimport
{
namespace
{
void skip (const juce::File& file, const juce::String& why)
{
    juce::Logger::writeToLog ("Preset import: \"" + file.getFileName() + "\" not imported: " + why);
}

// An integer key: a number, or a text read by its leading decimal digits with an optional sign. Anything
// outside the int range, and anything else, reads as 0 (which no check accepts).
int readInteger (const juce::var& value)
{
    const auto inRange = [] (auto n)
    {
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? (int) n : 0;
    };

    if (value.isInt() || value.isInt64())
        return inRange ((juce::int64) value);

    if (value.isDouble())
    {
        const auto d = (double) value;
        return std::isfinite (d) && d == std::trunc (d) ? inRange ((juce::int64) juce::jlimit (-1.0e18, 1.0e18, d)) : 0;
    }

    if (! value.isString())
        return 0;

    auto text = value.toString().getCharPointer();
    while (text.isWhitespace())
        ++text;

    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;

    juce::int64 n = 0;
    for (; text.isDigit(); ++text)
    {
        n = n * 10 + (*text - '0');
        if (n > (juce::int64) std::numeric_limits<int>::max() + 1)
            return 0;
    }

    return inRange (negative ? -n : n);
}

std::optional<std::vector<int>> wordsOf (const juce::MemoryBlock& bytes)
{
    namespace dm = framework::datamodel;
    if (bytes.getSize() % dm::bytesPerWord != 0)
        return std::nullopt;

    std::vector<int> words;
    words.reserve (bytes.getSize() / dm::bytesPerWord);
    const auto* b = static_cast<const unsigned char*> (bytes.getData());

    for (size_t i = 0; i < bytes.getSize(); i += dm::bytesPerWord)
        words.push_back (dm::readBigEndianWord (b + i));

    return words;
}

struct Preset
{
    juce::String name, id, templateName, description;
    int midiId = 0, effectId = 0;
    juce::MemoryBlock data;
};

// The checked preset of a file, or nothing (with the log line saying why).
std::optional<Preset> readPreset (const juce::File& file,
                                  std::span<const std::uint8_t> key,
                                  const productDefinitions::ApplicationSpecificProductTable& applicationProducts)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return skip (file, "no such file"), std::nullopt;

    if (file.getFileExtension() != ".spr")
        return skip (file, "not a .spr file"), std::nullopt;

    const auto size = file.getSize();
    if (size < (juce::int64) sprfile::minimumFileSize || size > maximumFileSize)
        return skip (file, "size " + juce::String (size) + " bytes"), std::nullopt;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() != size)
        return skip (file, "not read whole"), std::nullopt;

    const auto decoded = sprfile::decode (bytes, key);
    if (decoded.result.failed())
        return skip (file, decoded.result.getErrorMessage()), std::nullopt;

    juce::var json;
    if (const auto parsed = boundedjson::parse (decoded.text, json); parsed.failed() || ! json.isObject())
        return skip (file, "no JSON object"), std::nullopt;

    Preset preset;
    preset.name = json["sonoplateName"].toString();
    preset.id = json["sonoplateId"].toString();
    preset.midiId = readInteger (json["midiId"]);
    preset.effectId = readInteger (json["effectId"]);
    preset.templateName = json["sonoplateEffectTemplate"].toString();
    preset.description = json["description"].toString();
    const auto dataText = json["sonoplateData"].toString();

    // The user's own name for the file wins ("Mr. Fuzz.spr" is "Mr. Fuzz").
    const auto baseName = file.getFileName().dropLastCharacters (4);
    if (baseName != preset.name)
        preset.name = baseName;

    if (preset.name.isEmpty() || dataText.isEmpty() || preset.midiId == 0 || preset.effectId == 0 || preset.templateName.isEmpty())
        return skip (file, "name, data, product, effect or template missing"), std::nullopt;

    if (applicationProducts.findFirst (preset.midiId) == nullptr)
        return skip (file, "product " + juce::String (preset.midiId) + " is not served"), std::nullopt;

    if (! ProductDefinitions::productSupportsSonoplateEffectTemplate (preset.midiId, preset.templateName.toStdString()))
        return skip (file, "template not supported by the product"), std::nullopt;

    preset.data = decodeHex (dataText);
    const auto words = wordsOf (preset.data);
    if (! words.has_value() || ! ProductDefinitions::validateSonoplateData (preset.midiId, preset.templateName.toStdString(), *words))
        return skip (file, "the preset data does not fit its template"), std::nullopt;

    return preset;
}

// Stores the preset new, or updates the stored one of its id when that is the user's own; true when a
// row was written.
bool store (SonoplateStorage& storage, Preset preset, const juce::File& file)
{
    const auto candidate = uniqueName (storage, preset.name, preset.midiId);
    if (candidate.isEmpty())
        return skip (file, "no free name"), false;

    auto id = preset.id;
    if (storage.storeSonoplate (candidate, id, preset.data, preset.midiId, preset.effectId, preset.templateName, preset.description))
        return true;

    const auto stored = preset.id.isNotEmpty() ? storage.database->getSonoplateById (preset.id) : nullptr;
    if (stored == nullptr)
        return skip (file, "not stored"), false;

    // Someone else's preset, a content preset or one of another template keeps its row; the file becomes
    // a new preset of its own, under a name the list can tell from that preset's.
    if (! stored->isUser || ! storage.isUsersOwnCreatorId (stored->artistId) || stored->sonoplateEffectName != preset.templateName)
    {
        const auto freshName = uniqueName (storage, preset.name, preset.midiId, stored->name);
        juce::String freshId;
        if (freshName.isNotEmpty() && storage.storeSonoplate (freshName, freshId, preset.data, preset.midiId, preset.effectId, preset.templateName, preset.description))
            return true;

        return skip (file, "not stored"), false;
    }

    // The update takes the file's name only when no other preset of the product has it.
    const auto name = preset.name == stored->name || storage.sonoplateNameForMidiIdIsUnique (preset.name, preset.midiId) ? preset.name : stored->name;
    if (storage.updateSonoplate (preset.id, name, preset.data, preset.description))
        return true;

    return skip (file, "not updated"), false;
}
} // namespace

juce::String uniqueName (SonoplateStorage& storage, const juce::String& name, int midiId, const juce::String& alsoTaken)
{
    const auto isFree = [&] (const juce::String& candidate)
    {
        return candidate != alsoTaken && storage.sonoplateNameForMidiIdIsUnique (candidate, midiId);
    };

    if (isFree (name))
        return name;

    for (int k = 1; k <= maximumNameSuffix; ++k)
        if (const auto candidate = name + " (" + juce::String (k) + ")"; isFree (candidate))
            return candidate;

    return {};
}

juce::MemoryBlock decodeHex (const juce::String& text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve ((size_t) text.length() / 2);
    int high = -1;

    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto ch = *c;
        int value;
        if (ch >= '0' && ch <= '9')
            value = (int) (ch - '0');
        else if (ch >= 'a' && ch <= 'z')
            value = 10 + (int) (ch - 'a');
        else if (ch >= 'A' && ch <= 'Z')
            value = 10 + (int) (ch - 'A');
        else
            continue;

        if (high < 0)
        {
            high = value;
            continue;
        }

        bytes.push_back ((std::uint8_t) (((high * 16) | value) & 0xff));
        high = -1;
    }

    return juce::MemoryBlock (bytes.data(), bytes.size());
}

int importFiles (const juce::Array<juce::File>& files,
                 SonoplateStorage& storage,
                 std::span<const std::uint8_t> key,
                 const productDefinitions::ApplicationSpecificProductTable& applicationProducts)
{
    int imported = 0;

    for (const auto& file : files)
        if (auto preset = readPreset (file, key, applicationProducts))
            imported += store (storage, std::move (*preset), file) ? 1 : 0;

    return imported;
}
} // namespace presetimport
