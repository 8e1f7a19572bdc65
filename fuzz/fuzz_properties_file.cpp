// links: sonoplate::storage
// max_len: 16777217
// The reader of the program's properties files, the settings and the legacy presets, on any bytes: what
// it accepts must fit the caps, read back the same once written in the form the program writes, and go
// through the legacy presets' reading rules; what it refuses must say why. The largest input is one byte
// beyond the legacy presets' file cap (the settings' cap is lower).
//
// The seeds are files in each form JUCE's properties file writes (as earlier releases wrote the settings
// and the legacy presets): run the target with SONOPLATE_WRITE_SEEDS=<folder> to write them there.
#include "FuzzSupport.h"
#include "storage/BoundedProperties.h"
#include "storage/SonoplateStorageXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();

    fuzzsupport::writeSeedsWhenAsked (writeSeeds);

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

    return 0;
}
