// links: sonoplate::storage
// max_len: 16777217
// The reader of the program's properties files, the settings and the legacy presets, on any bytes: what
// it accepts must fit the caps, read back the same once written in the form the program writes, and go
// through the legacy presets' reading rules; what it refuses must say why. Then the bytes as the files
// themselves, opened as the program opens them: an accepted settings file stays, its owner's alone, with
// the entries read; a refused one is gone from its place; an accepted legacy preset file is repaired,
// read out and saved, and what was saved is accepted again. The largest input is one byte beyond the
// legacy presets' file cap (the settings' cap is lower).
//
// The seeds are files in each form JUCE's properties file writes (as earlier releases wrote the settings
// and the legacy presets), and files of more distinct keys than the caps allow (JUCE's reader searched
// every key so far for each): run the target with SONOPLATE_WRITE_SEEDS=<folder> to write them there.
#include "FuzzSupport.h"
#include "storage/BoundedProperties.h"
#include "storage/SettingsStorage.h"
#include "storage/SonoplateStorageXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    const std::pair<const char*, const char*> settings[] = {
        { "major", "4" }, { "minor", "7" }, { "revision", "0" }, { "build", "12" }, { "clientId", "2f1c7a0e-93b4-4b8e-9d4c-0c4f1d2a9e11" },
        { "accountIdentifier", "ann@example.com" }, { "shouldSaveAccountCredentials", "1" }, { "appScreenSizeWidth", "1280" },
        { "SettingsPageSettings", "{\n  \"AllGuitarOrBass\": \"All\",\n  \"ByArtistOrProduct\": \"ByProduct\"\n}" },
    };

    const std::pair<const char*, const char*> presets[] = {
        { "version", "1" },
        { "sonoplate_1A_0123456789abcdef0123456789abcdef", "Warm Lead~|~eHh4eE15IExlYWQAAAAAAAAAAAAAAAAAAAAAAAAA" },
        { "sonoplate_0E_03", "Oldest:AAAAAQAAAAIAAAAD" },
        { "sonoplate_101_fedcba9876543210fedcba9876543210", "Board~|~" },
    };

    const auto write = [&folder] (const char* name, juce::PropertiesFile::StorageFormat format, const auto& entries)
    {
        const auto file = folder.getChildFile (name);
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile properties (file, options);

        for (const auto& [key, value] : entries)
            properties.setValue (key, value);

        if (! properties.save())
            std::abort();
    };

    write ("settings", juce::PropertiesFile::storeAsCompressedBinary, settings);
    write ("settings.xml", juce::PropertiesFile::storeAsXML, settings);
    write ("legacy-presets", juce::PropertiesFile::storeAsCompressedBinary, presets);
    write ("legacy-presets.binary", juce::PropertiesFile::storeAsBinary, presets);
    write ("legacy-presets.xml", juce::PropertiesFile::storeAsXML, presets);

    const auto distinctKeys = [&folder] (const char* name, int count)
    {
        juce::StringArray keys, values;

        for (int i = 0; i < count; ++i)
        {
            keys.add ("k" + juce::String (i));
            values.add ({});
        }

        const auto bytes = boundedproperties::encode (keys, values);
        folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
    };

    distinctKeys ("distinct-keys-beyond-the-settings-cap", boundedproperties::settingsLimits.maximumEntries + 1);
    distinctKeys ("distinct-keys-beyond-the-legacy-cap", boundedproperties::legacyPresetLimits.maximumEntries + 1);
    distinctKeys ("distinct-keys-100000", 100000);
}

juce::File* root = nullptr;

int modeOf (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 07777) : -1;
}

bool sameEntries (const juce::StringPairArray& a, const juce::StringPairArray& b)
{
    return a.getAllKeys() == b.getAllKeys() && a.getAllValues() == b.getAllValues();
}

// The bytes as the settings file, opened as the program opens it (saving at once), then gone.
void openAsSettings (const juce::MemoryBlock& bytes, const std::optional<juce::StringPairArray>& accepted)
{
    const auto file = root->getChildFile ("SonoPlate.Properties");

    if (! file.replaceWithData (bytes.getData(), bytes.getSize()) && ! bytes.isEmpty())
        std::abort();

    {
        SettingsStorage settings (*root, 0);
        const auto& held = settings.getUserSettings()->getAllProperties();

        if (accepted.has_value() != file.exists() && ! bytes.isEmpty())
            std::abort(); // a refused file stayed, or an accepted one went

        if (accepted.has_value() && (! sameEntries (held, *accepted) || (file.exists() && modeOf (file) != 0600)))
            std::abort();

        if (! accepted.has_value() && held.size() != 0)
            std::abort();

        // A legacy password leaves the file, which is then written by the program's own writer.
        if (! settings.removeLegacyAccountPassword() || settings.getLegacyAccountPassword().isNotEmpty())
            std::abort();
    }

    if (file.exists())
    {
        juce::String error;

        if (! boundedproperties::readFile (file, boundedproperties::settingsLimits, error).has_value())
            std::abort(); // the program wrote what it cannot read
    }

    for (const auto& entry : juce::RangedDirectoryIterator (*root, false, "SonoPlate.Properties*"))
        entry.getFile().deleteFile();
}

// The bytes as the legacy preset file, opened, repaired and read out as the import does, then saved.
void openAsLegacyPresets (const juce::MemoryBlock& bytes, const juce::StringPairArray& accepted)
{
    const auto file = SonoplateStorageXML::fileIn (*root);

    // No bytes leave no file, which the import does not open.
    if (bytes.isEmpty())
        return;

    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        std::abort();

    // One read, and the entries handed on, as the import does.
    juce::String refusal;
    auto entries = boundedproperties::readFile (file, boundedproperties::legacyPresetLimits, refusal);

    if (! entries.has_value())
        std::abort();

    juce::StringPairArray kept;

    {
        SonoplateStorageXML legacy (file, std::move (*entries));

        if (! sameEntries (legacy.getUserSettings().getAllProperties(), accepted))
            std::abort();

        // Headerless blobs of four values get their header, as for a product of that size.
        legacy.verifyUserSonoplates ([] (int) { return 4; });
        const auto presets = legacy.getUserSonoplates();
        const auto& repaired = legacy.getUserSettings().getAllProperties();

        if ((int) presets.size() != repaired.size() - (repaired.containsKey (SonoplateStorageXML::settingsKeyVersion) ? 1 : 0))
            std::abort();

        legacy.getUserSettings().setNeedsToBeSaved (true);
        kept = repaired;
    }

    juce::String error;
    const auto reread = boundedproperties::readFile (file, boundedproperties::legacyPresetLimits, error);

    if (! reread.has_value() || ! sameEntries (*reread, kept))
        std::abort();

    file.deleteFile();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();

    fuzzsupport::writeSeedsWhenAsked (writeSeeds);

    // The save delay's timer wants a message manager, though nothing here waits for it.
    juce::MessageManager::getInstance();
    root = new juce::File (fuzzsupport::useTemporaryHome().getChildFile ("cache"));

    if (! root->createDirectory())
        std::abort();

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes: the sanitizer sees any read past them.
    const juce::MemoryBlock bytes (data, size);

    juce::String settingsError;
    const auto settings = boundedproperties::parse (bytes.getData(), bytes.getSize(), boundedproperties::settingsLimits, settingsError);

    if (settings.has_value() == settingsError.isNotEmpty() || (settings.has_value() && (juce::int64) size > boundedproperties::settingsLimits.maximumFileBytes))
        std::abort();

    openAsSettings (bytes, settings);

    juce::String error;
    const auto pairs = boundedproperties::parse (bytes.getData(), bytes.getSize(), boundedproperties::legacyPresetLimits, error);

    if (! pairs.has_value())
    {
        if (error.isEmpty() || settings.has_value())
            std::abort();
        return 0;
    }

    // Written in the program's form, the pairs read back unchanged.
    const auto written = boundedproperties::encode (*pairs);
    juce::String rereadError;
    const auto reread = boundedproperties::parse (written.getData(), written.getSize(), boundedproperties::legacyPresetLimits, rereadError);

    if (! reread.has_value() || reread->getAllKeys() != pairs->getAllKeys() || reread->getAllValues() != pairs->getAllValues())
        std::abort();

    // The legacy presets' reading rules on every entry.
    for (int i = 0; i < pairs->size(); ++i)
    {
        const auto& key = pairs->getAllKeys()[i];
        const auto& value = pairs->getAllValues()[i];
        SonoplateStorageXML::readModelId (key);
        SonoplateStorageXML::readId (key);
        SonoplateStorageXML::readName (value);
        SonoplateStorageXML::readData (value);
    }

    openAsLegacyPresets (bytes, *pairs);
    return 0;
}
