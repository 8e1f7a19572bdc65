#include "storage/SonoplateStorageXML.h"

#include "entities/Base64MemBlock.h"
#include "storage/SonoplateNameField.h"
#include "storage/SettingsStorage.h"
#include "storage/SonoplateStorage.h"

#include <climits>
#include <unordered_map>

const juce::String SonoplateStorageXML::filename { "SonoPlate" };
const juce::String SonoplateStorageXML::filenameSuffix { "UserSonoPlates" };
const juce::String SonoplateStorageXML::settingsKeyVersion { "version" };
const juce::String SonoplateStorageXML::stringDelimiter { "~|~" };
const juce::String SonoplateStorageXML::settingsKeySonoplateXX { "sonoplate_%02X_%02lld" };

namespace
{
constexpr int idLength = 32; // the ids of presets made on this machine
constexpr int maxNameLength = 256;
constexpr int bytesPerValue = 4;
constexpr char headerlessVersionMark = 'x'; // "xxxx" where a blob keeps the firmware version
constexpr int versionWordSize = 4;
constexpr const char* nameAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int unnamedSuffixLength = 4;
constexpr int millisecondsBeforeSaving = 3000;

// The hexadecimal digits of text as a number, other characters ignored; -1 beyond the int range.
int hexadecimalValue (const juce::String& text)
{
    int value = 0;

    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (*c);

        if (digit < 0)
            continue;

        if (value > (INT_MAX >> 4))
            return -1;

        value = (value << 4) | digit;
    }

    return value;
}

juce::String unnamedName()
{
    juce::String name ("My SonoPlate ");
    auto& random = juce::Random::getSystemRandom();
    const int alphabetSize = (int) std::char_traits<char>::length (nameAlphabet);

    for (int i = 0; i < unnamedSuffixLength; ++i)
        name += juce::String::charToString ((juce::juce_wchar) nameAlphabet[random.nextInt (alphabetSize)]);

    return name;
}

// Numbered keys ("sonoplate_1A_03") get a new id in place of the number; keys ending in an id stay.
juce::String repairedKey (const juce::String& key)
{
    const int lastSeparator = key.lastIndexOfChar ('_');

    if (key.substring (lastSeparator + 1).length() == idLength)
        return key;

    return (lastSeparator > 0 ? key.substring (0, lastSeparator) : juce::String()) + "_" + SonoplateStorage::createSonoplateId();
}

// The oldest values separate name and blob by ":" and carry blobs without the header.
juce::String repairedValue (const juce::String& key, const juce::String& storedValue, const std::function<int (int)>& expectedValueCount)
{
    auto value = storedValue;

    // Only the old form: a current value's name may hold a colon of its own.
    if (! value.contains (SonoplateStorageXML::stringDelimiter) && value.containsChar (':'))
    {
        const int colon = value.lastIndexOfChar (':');
        value = value.substring (0, colon) + SonoplateStorageXML::stringDelimiter + value.substring (colon + 1);
    }

    const auto data = SonoplateStorageXML::readData (value);
    const int modelId = key.containsChar ('_') ? SonoplateStorageXML::readModelId (key) : 0;
    const int expected = expectedValueCount != nullptr ? expectedValueCount (modelId) : -1;

    if (expected < 0 || (juce::int64) data.getSize() != (juce::int64) expected * bytesPerValue)
        return value;

    auto name = SonoplateStorageXML::readName (value).replace (SonoplateStorageXML::stringDelimiter, {}).substring (0, maxNameLength);

    juce::MemoryBlock withHeader;

    for (int i = 0; i < versionWordSize; ++i)
        withHeader.append (&headerlessVersionMark, 1);

    const auto nameField = storage::makeSonoplateNameField (name);
    withHeader.append (nameField.data(), nameField.size());
    withHeader.append (data.getData(), data.getSize());

    // The header keeps the empty name field; only the entry gets a name to show.
    if (name.isEmpty())
        name = unnamedName();

    return name + SonoplateStorageXML::stringDelimiter + juce::Base64::toBase64 (withHeader.getData(), withHeader.getSize());
}
} // namespace

juce::File SonoplateStorageXML::fileIn (const juce::File& cacheRoot)
{
    return cacheRoot.getChildFile (filename + "." + filenameSuffix);
}

SonoplateStorageXML::SonoplateStorageXML (const juce::File& file)
    : properties (std::make_unique<boundedproperties::PropertiesFile> (file, SettingsStorage::propertiesFileOptions (filename, filenameSuffix, millisecondsBeforeSaving), boundedproperties::legacyPresetLimits, "Legacy presets"))
{
    properties->setFallbackPropertySet (&fallback);
}

SonoplateStorageXML::SonoplateStorageXML (const juce::File& file, juce::StringPairArray entries)
    : properties (std::make_unique<boundedproperties::PropertiesFile> (file, SettingsStorage::propertiesFileOptions (filename, filenameSuffix, millisecondsBeforeSaving), std::move (entries), "Legacy presets"))
{
    properties->setFallbackPropertySet (&fallback);
}

SonoplateStorageXML::~SonoplateStorageXML()
{
    properties->saveNow();
}

int SonoplateStorageXML::readModelId (const juce::String& key)
{
    const int first = key.indexOfChar ('_');

    if (first < 0)
        return hexadecimalValue (key.substring (0, 2));

    const int second = key.indexOfChar (first + 1, '_');
    return hexadecimalValue (second >= 0 ? key.substring (first + 1, second) : key.substring (first + 1, first + 3));
}

juce::String SonoplateStorageXML::readId (const juce::String& key)
{
    const int first = key.indexOfChar ('_');

    if (first < 0)
        return key.substring (3);

    const int second = key.indexOfChar (first + 1, '_');
    return second >= 0 ? key.substring (second + 1) : key.substring (first + 4);
}

juce::String SonoplateStorageXML::readName (const juce::String& value)
{
    const int last = value.lastIndexOf (stringDelimiter);
    return last > 0 ? value.substring (0, last) : juce::String();
}

juce::MemoryBlock SonoplateStorageXML::readData (const juce::String& value)
{
    // Without a delimiter this starts at 2, as the oldest reader did.
    return Base64MemBlock::decode (value.substring (value.lastIndexOf (stringDelimiter) + stringDelimiter.length()));
}

void SonoplateStorageXML::verifyUserSonoplates (const std::function<int (int)>& expectedValueCount)
{
    const auto stored = properties->getAllProperties(); // a copy: the rewrite below changes the set
    const auto& keys = stored.getAllKeys();
    const auto& values = stored.getAllValues();

    // Keys compared ignoring case (as JUCE compares them, by their upper case): two such keys become one
    // entry, in the first one's place with the later value. Found through a hash, as every lookup below:
    // a property set searches all its keys for each.
    juce::StringArray repairedKeys, repairedValues;
    std::unordered_map<juce::String, int> placeOfUpperCase;

    for (int i = 0; i < keys.size(); ++i)
    {
        const bool version = keys[i] == settingsKeyVersion;
        const auto key = version ? keys[i] : repairedKey (keys[i]);
        const auto value = version ? values[i] : repairedValue (keys[i], values[i], expectedValueCount);
        const auto [found, added] = placeOfUpperCase.try_emplace (key.toUpperCase(), repairedKeys.size());

        if (added)
        {
            repairedKeys.add (key);
            repairedValues.add (value);
        }
        else
        {
            repairedValues.set (found->second, value);
        }
    }

    if (repairedKeys.size() != stored.size())
        return;

    std::unordered_map<juce::String, int> placeOfStored;

    for (int i = 0; i < keys.size(); ++i)
        placeOfStored.emplace (keys[i], i);

    bool same = true;

    for (int i = 0; i < repairedKeys.size() && same; ++i)
    {
        const auto found = placeOfStored.find (repairedKeys[i]);
        same = found != placeOfStored.end() && values[found->second] == repairedValues[i];
    }

    if (same)
        return;

    properties->replaceAllWith (repairedKeys, repairedValues);
}

std::vector<UserSonoplate> SonoplateStorageXML::getUserSonoplates() const
{
    const auto& all = properties->getAllProperties();
    std::vector<UserSonoplate> entries;

    for (int i = 0; i < all.size(); ++i)
    {
        const auto& key = all.getAllKeys()[i];

        if (key == settingsKeyVersion)
            continue;

        const auto& value = all.getAllValues()[i];
        UserSonoplate entry;
        entry.id = readId (key);
        entry.name = readName (value);
        entry.modelId = readModelId (key);
        entry.data = readData (value);
        entry.dataBase64 = value.substring (value.lastIndexOf (stringDelimiter) + stringDelimiter.length());
        entries.push_back (std::move (entry));
    }

    return entries;
}
