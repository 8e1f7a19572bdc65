// links: sonoplate::storage sonoplate::test_support_juce
// The properties reader at its caps: a settings file and a legacy preset file of as many entries as they
// may hold, with long keys that differ only at their end (a search of the keys so far, as JUCE's reader
// made for each entry, would compare each to its end), and a legacy preset file of that many user presets
// as the program wrote them, read and repaired as the import does, and read by JUCE's own reader.
#include "BenchFailure.h"

#include "storage/BoundedProperties.h"
#include "storage/SonoplateStorageXML.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

namespace
{
using benchsupport::fail;

// count keys of keyBytes bytes that share all but their last eight characters.
juce::MemoryBlock fileOfLongKeys (int count, int keyBytes)
{
    juce::StringArray keys, values;
    const auto shared = juce::String::repeatedString ("k", keyBytes - 8);

    for (int i = 0; i < count; ++i)
    {
        keys.add (shared + juce::String::toHexString (i).paddedLeft ('0', 8));
        values.add ("1");
    }

    return boundedproperties::encode (keys, values);
}

// count user presets of one product: a 32-character id each and a blob of 24 + 4 × 20 bytes.
juce::MemoryBlock fileOfUserPresets (int count)
{
    juce::StringArray keys { "version" }, values { "1" };
    juce::Random random (86);
    juce::MemoryBlock blob (104);

    for (int i = 0; i < count - 1; ++i)
    {
        juce::String id;

        for (int d = 0; d < 4; ++d)
            id << juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8);

        random.fillBitsRandomly (blob.getData(), blob.getSize());
        keys.add ("sonoplate_1A_" + id);
        values.add ("Preset " + juce::String (i) + "~|~" + juce::Base64::toBase64 (blob.getData(), blob.getSize()));
    }

    return boundedproperties::encode (keys, values);
}

// A legacy preset file of as many user presets as it may hold, in folder.
juce::File legacyFileIn (const testsupport::TempFolder& folder)
{
    const auto file = juce::File (juce::String (folder.path().string())).getChildFile ("SonoPlate.UserSonoPlates");
    const auto bytes = fileOfUserPresets (boundedproperties::legacyPresetLimits.maximumEntries);

    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        fail ("the legacy preset file could not be written");

    return file;
}

void parseAll (benchmark::State& state, const juce::MemoryBlock& file, const boundedproperties::Limits& limits)
{
    int entries = 0;

    for (auto _ : state)
    {
        juce::String error;
        const auto pairs = boundedproperties::parse (file.getData(), file.getSize(), limits, error);

        if (! pairs.has_value())
            fail ("a file within the caps was refused");

        entries = pairs->size();
    }

    state.counters["entries"] = entries;
    state.counters["file KiB"] = (double) file.getSize() / 1024.0;
}

void SettingsFileAtTheCaps (benchmark::State& state)
{
    const auto& limits = boundedproperties::settingsLimits;
    parseAll (state, fileOfLongKeys (limits.maximumEntries, 8192), limits);
}

void LegacyPresetFileAtTheCaps (benchmark::State& state)
{
    const auto& limits = boundedproperties::legacyPresetLimits;
    parseAll (state, fileOfLongKeys (limits.maximumEntries, 4096), limits);
}

// What the import does with the file before it stores the presets: one read, the property set handed
// the entries, the repair (nothing to repair here, so nothing is written) and the entries read out.
void LegacyPresetFileOfUserPresetsReadAndRepaired (benchmark::State& state)
{
    const auto& limits = boundedproperties::legacyPresetLimits;
    const testsupport::TempFolder folder { "sonoplate-bench-properties" };
    const auto file = legacyFileIn (folder);
    size_t presets = 0;

    for (auto _ : state)
    {
        juce::String error;
        auto entries = boundedproperties::readFile (file, limits, error);

        if (! entries.has_value())
            fail ("the legacy preset file was refused");

        SonoplateStorageXML legacy (file, std::move (*entries));
        legacy.verifyUserSonoplates (nullptr);
        presets = legacy.getUserSonoplates().size();

        if (legacy.getUserSettings().needsToBeSaved())
            fail ("the repair changed presets that needed none");
    }

    state.counters["presets"] = (double) presets;
    state.counters["file KiB"] = (double) file.getSize() / 1024.0;
}

// The same file through JUCE's properties file, as the program read it before: the figure to hold the
// one above against.
void LegacyPresetFileOfUserPresetsReadByJuce (benchmark::State& state)
{
    const testsupport::TempFolder folder { "sonoplate-bench-properties" };
    const auto file = legacyFileIn (folder);
    int entries = 0;

    for (auto _ : state)
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile properties (file, options);
        entries = properties.getAllProperties().size();
    }

    if (entries != boundedproperties::legacyPresetLimits.maximumEntries)
        fail ("JUCE's reader read another number of entries");

    state.counters["entries"] = entries;
}

BENCHMARK (SettingsFileAtTheCaps)->Unit (benchmark::kMillisecond);
BENCHMARK (LegacyPresetFileAtTheCaps)->Unit (benchmark::kMillisecond);
BENCHMARK (LegacyPresetFileOfUserPresetsReadAndRepaired)->Unit (benchmark::kMillisecond);
BENCHMARK (LegacyPresetFileOfUserPresetsReadByJuce)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
