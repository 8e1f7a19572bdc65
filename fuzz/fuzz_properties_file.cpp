// links: sonoplate::storage
// max_len: 16777217
// The reader of the program's properties files, the settings and the legacy presets, on any bytes: what
// it accepts must fit the caps, read back the same once written in the form the program writes, and go
// through the legacy presets' reading rules; what it refuses must say why. The largest input is one byte
// beyond the legacy presets' file cap (the settings' cap is lower).
#include "FuzzSupport.h"
#include "storage/BoundedProperties.h"
#include "storage/SonoplateStorageXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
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
