#include "shell/PresetFileImport.h"

#include "entities/SprFile.h"
#include "products/ProductDefinitions.h"

#include <juce_events/juce_events.h>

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

    // The size first: a FIFO or a device (size 0) is never opened.
    const auto size = file.getSize();
    if (size < (juce::int64) sprfile::minimumFileSize || size > maximumFileSize)
        return skip (file, "size " + juce::String (size) + " bytes"), std::nullopt;

    // One read, never past the largest file taken: a file that grows or shrinks meanwhile is refused.
    juce::MemoryBlock bytes;
    juce::FileInputStream in (file);
    if (! in.openedOk() || (juce::int64) in.readIntoMemoryBlock (bytes, maximumFileSize + 1) != size)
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
    const auto prefix = name + " (";

    // The numbers taken, read from the one query's names; only the form "name (k)" with k in decimal
    // without leading zeros counts, as only that form is ever made.
    bool nameTaken = false;
    std::vector<bool> numberTaken ((size_t) maximumNameSuffix + 1, false);

    const auto note = [&] (const juce::String& taken)
    {
        if (taken == name)
        {
            nameTaken = true;
            return;
        }

        if (! taken.startsWith (prefix) || ! taken.endsWithChar (')'))
            return;

        const auto digits = taken.substring (prefix.length(), taken.length() - 1);
        if (digits.isEmpty() || digits.length() > 4 || ! digits.containsOnly ("0123456789"))
            return;

        const auto number = digits.getIntValue();
        if (number >= 1 && number <= maximumNameSuffix && juce::String (number) == digits)
            numberTaken[(size_t) number] = true;
    };

    for (const auto& taken : storage.getNumberedSonoplateNamesForMidiId (name, midiId))
        note (taken);

    if (alsoTaken.isNotEmpty())
        note (alsoTaken);

    if (! nameTaken)
        return name;

    for (int k = 1; k <= maximumNameSuffix; ++k)
        if (! numberTaken[(size_t) k])
            return prefix + juce::String (k) + ")";

    return {};
}

namespace
{
// Reads the files from first on, up to maximumFilesPerTransaction of them and while shouldStop says
// no (the first is always read), and stores what they hold in one transaction: the files first, with no
// lock held, then their names found and their rows written together, so each preset is stored whole or
// not at all and no other writer takes a name in between. The files read and the presets stored.
std::pair<int, int> importBatch (const juce::Array<juce::File>& files,
                                 int first,
                                 SonoplateStorage& storage,
                                 std::span<const std::uint8_t> key,
                                 const productDefinitions::ApplicationSpecificProductTable& applicationProducts,
                                 const std::function<bool()>& shouldStop)
{
    std::vector<std::pair<juce::File, ImportedPreset>> presets;
    int next = first;

    for (; next < files.size() && next - first < maximumFilesPerTransaction; ++next)
    {
        if (next > first && shouldStop != nullptr && shouldStop())
            break;

        if (auto preset = readPreset (files.getReference (next), key, applicationProducts))
            presets.emplace_back (files.getReference (next), std::move (*preset));
    }

    const auto read = next - first;
    if (presets.empty())
        return { read, 0 };

    SonoplateStorage::WriteTransaction transaction (*storage.database);
    if (! transaction.isOpen())
    {
        for (const auto& [file, preset] : presets)
            skip (file, "the database is busy");
        return { read, 0 };
    }

    int stored = 0;
    for (auto& [file, preset] : presets)
        stored += store (storage, std::move (preset), file) ? 1 : 0;

    if (! transaction.commit())
    {
        for (const auto& [file, preset] : presets)
            skip (file, "not committed");
        return { read, 0 };
    }

    return { read, stored };
}

int importAll (const juce::Array<juce::File>& files,
               SonoplateStorage& storage,
               std::span<const std::uint8_t> key,
               const productDefinitions::ApplicationSpecificProductTable& applicationProducts,
               const std::function<bool()>& shouldStop,
               const std::function<void (int filesDone)>& progress)
{
    int done = 0, imported = 0;

    while (done < files.size() && ! (shouldStop != nullptr && shouldStop()))
    {
        const auto [read, stored] = importBatch (files, done, storage, key, applicationProducts, shouldStop);
        done += read;
        imported += stored;

        if (progress != nullptr)
            progress (done);
    }

    return imported;
}
} // namespace

int importFiles (const juce::Array<juce::File>& files,
                 SonoplateStorage& storage,
                 std::span<const std::uint8_t> key,
                 const productDefinitions::ApplicationSpecificProductTable& applicationProducts)
{
    return importAll (files, storage, key, applicationProducts, nullptr, nullptr);
}

//==============================================================================
ImportThread::ImportThread (juce::Array<juce::File> filesToImport,
                            SonoplateStorage& storageToUse,
                            std::vector<std::uint8_t> keyToUse,
                            productDefinitions::ApplicationSpecificProductTable products,
                            std::function<void (int)> onFinished)
    : juce::Thread ("Preset file import")
    , files (std::move (filesToImport))
    , storage (storageToUse)
    , key (std::move (keyToUse))
    , applicationProducts (std::move (products))
    , finished (std::move (onFinished))
{
    startThread();
}

ImportThread::~ImportThread()
{
    // Between two files: what was read is stored first, a few files of bounded size in one transaction,
    // so this is a short wait.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

// The import's own thread.
void ImportThread::run()
{
    const auto stop = [this]
    { return threadShouldExit(); };
    const auto progress = [this] (int done)
    { filesDone.store (done); };

    const auto imported = importAll (files, storage, key, applicationProducts, stop, progress);

    if (threadShouldExit() || finished == nullptr)
        return;

    juce::MessageManager::callAsync ([callback = finished, imported]
                                     { callback (imported); });
}
} // namespace presetimport
