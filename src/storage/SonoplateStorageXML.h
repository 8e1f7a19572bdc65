// The legacy preset store: the properties file in which earlier versions kept the user's presets, how
// its keys and values are read, and the repair of its older entry forms.
#pragma once

#include "entities/BusinessEntities.h"
#include "storage/BoundedProperties.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

// What the import needs from above the storage; the application passes both, tests pass their own.
struct LegacyImportHooks
{
    // How many 32-bit values a headerless blob of the product holds: the parameters of every effect of
    // its first slot's active template plus the values of that slot's modifiers; -1 when the product list
    // has no product with the MIDI id. Null counts as -1 for every id.
    std::function<int (int midiId)> expectedValueCount;

    // Sees every preset about to be imported (as the validator checks presets); decides nothing.
    std::function<void (const BE_Sonoplate::Ptr&)> validate;
};

// One preset entry of the file.
struct UserSonoplate
{
    juce::String id;
    juce::String name;
    int modelId = 0; // the MIDI product id
    juce::String description; // always empty
    juce::MemoryBlock data;
    juce::String dataBase64;
};

/*  Entries, in file order: "version" with a decimal integer, then preset entries keyed "sonoplate_" +
    the MIDI id in hexadecimal + "_" + the preset id (the oldest files numbered them instead), valued
    name + "~|~" + the Base64 blob (the oldest used ":" and blobs without the 24-byte header).
    Message thread. */
class SonoplateStorageXML
{
public:
    static const juce::String filename; // "SonoPlate"
    static const juce::String filenameSuffix; // "UserSonoPlates"
    static const juce::String settingsKeyVersion; // "version"
    static const juce::String stringDelimiter; // "~|~"
    static const juce::String settingsKeySonoplateXX; // "sonoplate_%02X_%02lld", the oldest keys

    // "SonoPlate.UserSonoPlates" in the cache root; JUCE's own place for it on Linux is elsewhere.
    static juce::File fileIn (const juce::File& cacheRoot);

    // Opens the file in any properties form that passes the checks of boundedproperties (a refused file
    // is moved aside), with an empty fallback set: missing keys read as empty.
    explicit SonoplateStorageXML (const juce::File& file);

    // The same with the entries the caller read from the file through boundedproperties::readFile with
    // the legacy presets' limits: the file is not read again.
    SonoplateStorageXML (const juce::File& file, juce::StringPairArray entries);

    // Writes pending changes.
    ~SonoplateStorageXML();

    boundedproperties::PropertiesFile& getUserSettings() noexcept { return *properties; }

    // Gives numbered entries ids, puts "~|~" into the oldest values and a header in front of their
    // blobs, and rewrites the file's entries when that changed any, unless two keys differ only in case.
    void verifyUserSonoplates (const std::function<int (int midiId)>& expectedValueCount);

    // Every entry but the version entry, read by the rules below, in file order.
    std::vector<UserSonoplate> getUserSonoplates() const;

    // The reading rules. Every offset is bounded by the text.
    // Model id: the hexadecimal digits between the first and the second "_" (without a second one, the
    // two characters after the first), other characters ignored; a key without "_" gives its first two
    // characters. No digits give 0, a number beyond the int range -1.
    static int readModelId (const juce::String& key);

    // Id: what follows the second "_" (without one, the key from the fourth character after the first
    // "_" on; without any "_", from its fourth character on).
    static juce::String readId (const juce::String& key);

    // Name: the value before its last "~|~"; empty without one or when the value starts with it.
    static juce::String readName (const juce::String& value);

    // Data: the Base64 text three characters after the last "~|~" (without one, the value without its
    // first two characters); text whose length is no multiple of four gives nothing.
    static juce::MemoryBlock readData (const juce::String& value);

private:
    juce::PropertySet fallback;
    std::unique_ptr<boundedproperties::PropertiesFile> properties;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateStorageXML)
};
