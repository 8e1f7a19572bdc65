#include "shell/PresetFileImport.h"

#include "entities/SprFile.h"
#include "products/ProductDefinitions.h"

#include <optional>

namespace presetimport
{
namespace
{
void skip (const juce::File& file, const juce::String& why)
{
    juce::Logger::writeToLog ("Preset import: \"" + file.getFileName() + "\" not imported: " + why);
}

// The checked preset of a file, or nothing (with the log line saying why).
std::optional<ImportedPreset> readPreset (const juce::File& file,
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

    juce::String why;
    auto preset = readPresetText (decoded.text, file.getFileName().dropLastCharacters (4), applicationProducts, why);

    if (! preset.has_value())
        skip (file, why);

    return preset;
}

// Stores the preset new, or updates the stored one of its id when that is the user's own; true when a
// row was written.
bool store (SonoplateStorage& storage, ImportedPreset preset, const juce::File& file)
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
