// The legacy preset file: its reading rules, its repair, the import into the database with its backup,
// and the index maintenance that runs at every start.
#include "StorageTestSupport.h"

#include "products/ProductDefinitions.h"
#include "storage/ContentSchema.h"
#include "storage/SonoplateNameField.h"
#include "support/ChangingFile.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/CraftedProperties.h"
#include "support/juce/FaultyFiles.h"

#include <map>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace
{
namespace fx = testsupport::fixture;

using Entries = std::vector<std::pair<juce::String, juce::String>>;

// The tests reach this product by the hexadecimal form of its id: 26 is 1A, so its keys begin with
// sonoplate_1A_.
constexpr int ostrelMidiId = 26; // one template, "Ostrel Harmony", content product 41337, effect 41348
constexpr int boardMidiId = 257; // a board of several templates
constexpr int bassMidiId = 14; // a product without a template
// With four bytes to a value, a headerless blob of this product has 4 * 4 = 16 bytes, and 16 + 24
// = 40 once the repair has put the header in front.
constexpr int ostrelValueCount = 4; // P of the hooks below

// Standard Base64, in which "ABC" is "QUJD". MemoryBlock's own toBase64Encoding writes a format
// peculiar to JUCE, which the reading rules tested here would not decode.
juce::String base64 (const juce::MemoryBlock& data)
{
    return juce::Base64::toBase64 (data.getData(), data.getSize());
}

// The seed in hexadecimal, filled with zeros to 32 characters: anId (7) is 31 zeros and a 7. The
// length matters, because the repair leaves entries with an id of this form under their key, while
// short numbers such as 03 are replaced.
juce::String anId (int seed)
{
    return juce::String::toHexString (seed).paddedLeft ('0', 32);
}

// Builds a key as the current format has it: 26 gives "sonoplate_1A_" and 257 gives
// "sonoplate_101_". The padding is only a minimum, so ids above 255 keep their third digit.
juce::String key (int midiId, const juce::String& tail)
{
    return "sonoplate_" + juce::String::toHexString (midiId).toUpperCase().paddedLeft ('0', 2) + "_" + tail;
}

// As text, so that empty blocks compare too (juce::MemoryBlock's comparison hands memcmp a null).
std::string asText (const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// The same size and seed are expected to give the same content, so a test may call this again to
// get the value it compares with. The arguments go to presetData in the opposite order.
juce::MemoryBlock bytes (int size, int seed = 5)
{
    return testsupport::presetData (seed, size);
}

// Each test gets its own root folder, database and hooks. A test writes a legacy file, lets either
// the repair or the whole transfer run on it, and then compares the file, its backups and the rows
// in the database. The hooks record what the import asked for and what it handed to the validator.
class LegacyImport : public storagetest::FacadeOnNamedDatabase
{
protected:
    juce::File legacyFile() const { return SonoplateStorageXML::fileIn (root); }

    // Opening a PropertiesFile loads what is already at that path, so a second call adds to the
    // entries of the first unless the file was removed in between. Entries with the same key are
    // replaced.
    void writeLegacy (const Entries& entries, juce::PropertiesFile::StorageFormat format = juce::PropertiesFile::storeAsCompressedBinary) const
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = format;
        // With -1 no timer saves the file, so it is written by the explicit save below and a
        // failure to write shows up in the assertion.
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile file (legacyFile(), options);

        for (const auto& [k, v] : entries)
            file.setValue (k, v);

        ASSERT_TRUE (file.save());
    }

    // The entries of a properties file, in order.
    static Entries entriesOf (const juce::File& file)
    {
        // The storage format is left at its default because JUCE tries the binary forms and then
        // XML when it loads, whatever the option says.
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile properties (file, options);
        const auto& all = properties.getAllProperties();
        Entries entries;

        for (int i = 0; i < all.size(); ++i)
            entries.emplace_back (all.getAllKeys()[i], all.getAllValues()[i]);

        return entries;
    }

    // Opens the file, repairs it and closes it: the repaired entries.
    Entries repair (const Entries& entries)
    {
        writeLegacy (entries);

        {
            // The inner scope ends this object before the file is read back, so that anything it
            // still has to save on destruction is on disk by then.
            SonoplateStorageXML file (legacyFile());
            file.verifyUserSonoplates (hooks.expectedValueCount);
        }

        return entriesOf (legacyFile());
    }

    // A file that cannot be opened gives an empty block and no failure here, so the callers'
    // comparisons have to notice it.
    juce::MemoryBlock fileBytes (const juce::File& file) const
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        return content;
    }

    // Looks only at the root folder itself, and by suffix, so a backup under any free name is
    // counted, as is one that a test has put there beforehand.
    juce::Array<juce::File> backups() const { return root.findChildFiles (juce::File::findFiles, false, "*.bak"); }

    // User presets other than the fixture's two.
    std::vector<BE_Sonoplate::Ptr> imported()
    {
        std::vector<BE_Sonoplate::Ptr> presets;

        // The ids travel as one text separated by spaces, so they must not contain a space. The
        // empty check covers a query that finds no row. A preset that cannot be loaded stays in
        // the result as a null pointer, which keeps the size equal to the number of rows.
        for (const auto& id : juce::StringArray::fromTokens (juce::String (text ("SELECT group_concat(id, ' ') FROM sonoplate WHERE isUser=1 AND id NOT IN ('u-lead', 'u-orphan')")), " ", ""))
            if (id.isNotEmpty())
                presets.push_back (storage->database->getSonoplateById (id));

        return presets;
    }

    // The inner query sorts the names because group_concat has no order of its own. The sort is by
    // bytes, so capitals come before small letters and IDXcoverArtistMap ends the list, after
    // every IDXSp name.
    std::string indices() const
    {
        return text ("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'IDX%' ORDER BY name)");
    }

    // PropertiesFile is a timer and a change broadcaster, both of which rely on JUCE's message
    // manager, so this keeps JUCE initialised for as long as the test runs.
    const juce::ScopedJuceInitialiser_GUI juceInitialised;
    // The value counts the first hook answers with. Ten values for the board make a headerless
    // blob of 40 bytes; a product that is not listed gets -1, which matches no blob, so its data
    // stays unchanged.
    std::map<int, int> counts { { ostrelMidiId, ostrelValueCount }, { boardMidiId, 10 } };
    // One element for each question, in the order asked and with repeats. It is not cleared
    // between two transfers in the same test.
    std::vector<int> countsAskedFor;
    // Holds the objects the validator was given, not copies of them, in the order of the calls.
    std::vector<BE_Sonoplate::Ptr> validated;
    LegacyImportHooks hooks {
        [this] (int midiId)
        {
            countsAskedFor.push_back (midiId);
            const auto found = counts.find (midiId);
            return found != counts.end() ? found->second : -1;
        },
        [this] (const BE_Sonoplate::Ptr& preset)
        { validated.push_back (preset); }
    };
};

// ---- the reading rules ----

TEST (LegacyReadingRules, KeysAndValues)
{
    // The model id is the hexadecimal text between the first two underscores, and the id is what
    // follows the second. Text without hexadecimal digits gives 0; twelve F digits fill all 32
    // bits and give -1. Without an underscore the first two characters are the model and the id
    // starts at the fourth, so "1A-abcdef" gives 26 and "abcdef".
    const struct
    {
        juce::String key;
        int modelId;
        juce::String id;
    } keys[] = {
        { "sonoplate_1A_03", 26, "03" },
        { "sonoplate_1A_" + anId (1), 26, anId (1) },
        { "sonoplate_101_" + anId (2), 257, anId (2) }, // "%02X" gives three digits above 255
        { "sonoplate_1A", 26, "" },
        { "sonoplate_", 0, "" },
        { "sonoplate_zz_x", 0, "x" },
        { "sonoplate__x", 0, "x" },
        { "sonoplate_FFFFFFFFFFFF_x", -1, "x" },
        { "1A-abcdef", 26, "abcdef" },
        { "1", 1, "" },
        { "", 0, "" },
        { "_", 0, "" },
    };

    for (const auto& k : keys)
    {
        EXPECT_EQ (SonoplateStorageXML::readModelId (k.key), k.modelId) << k.key;
        EXPECT_EQ (SonoplateStorageXML::readId (k.key), k.id) << k.key;
    }

    // The last delimiter separates name and data, so a name may contain the delimiter itself.
    // Without one the name is empty and the data starts at the third character, which is why
    // "L:QUJD" decodes and "Lead:QUJD" does not. Base64 of a wrong length or with a line break
    // gives no data, but the name is still read.
    const struct
    {
        juce::String value;
        juce::String name;
        juce::MemoryBlock data;
    } values[] = {
        { "Lead~|~QUJD", "Lead", { "ABC", 3 } },
        { "a~|~b~|~QUJD", "a~|~b", { "ABC", 3 } },
        { "~|~QUJD", "", { "ABC", 3 } },
        { "Lead:QUJD", "", {} }, // two characters dropped: "ead:QUJD" is no multiple of four
        { "L:QUJD", "", { "ABC", 3 } }, // the oldest form read without the repair
        { "Lead~|~QUJ", "Lead", {} },
        { "Lead~|~QU\nJD", "Lead", {} },
        { "", "", {} },
        { "~|~", "", {} },
    };

    for (const auto& v : values)
    {
        EXPECT_EQ (SonoplateStorageXML::readName (v.value), v.name) << v.value;
        EXPECT_EQ (asText (SonoplateStorageXML::readData (v.value)), asText (v.data)) << v.value;
    }
}

// ---- the repair ----

TEST_F (LegacyImport, NumberedKeysGetIdsAndOldValuesTheDelimiterInPlaceOfTheirLastColon)
{
    // An entry already in the current form, with a colon in its name. It shows that the colon rule
    // applies only to values without the delimiter.
    const auto current = key (ostrelMidiId, anId (7));
    const auto entries = repair ({ { "version", "1" },
                                   { "sonoplate_1A_03", "My Lead:QUJD" },
                                   { "sonoplate_1A_04", "a:b:QUJD" },
                                   { current, "Intro: clean~|~QUJD" } });

    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0], (std::pair<juce::String, juce::String> ("version", "1")));

    // "sonoplate_1A_" has 13 characters and the id 32. The new ids are not known in advance, so
    // only their form can be checked.
    for (const auto& [k, v] : entries)
        EXPECT_TRUE (k == "version" || (k.startsWith ("sonoplate_1A_") && k.length() == 13 + 32)) << k;

    // Looked up by value, because the numbered entries come back under keys the test cannot
    // predict.
    std::map<juce::String, juce::String> values;

    for (const auto& [k, v] : entries)
        values[v] = k;

    EXPECT_EQ (values.count ("My Lead~|~QUJD"), 1u);
    // Only the last colon is replaced, so "a:b:QUJD" keeps the first one in its name.
    EXPECT_EQ (values.count ("a:b~|~QUJD"), 1u);
    EXPECT_EQ (values["Intro: clean~|~QUJD"], current); // a current key and value stay as they are
    // The repair asks once for each of the three presets, also for the one it does not change, and
    // not for the version entry.
    EXPECT_EQ (countsAskedFor, (std::vector<int> { 26, 26, 26 }));
}

// A blob counts as headerless only when its size is exactly four times the value count of its
// product. Here 16 bytes match, while 40 and 17 do not.
TEST_F (LegacyImport, AHeaderlessBlobGetsTheHeaderAndOthersStayAsTheyAre)
{
    const auto headerless = bytes (4 * ostrelValueCount);
    const auto withHeader = bytes (4 * ostrelValueCount + 24, 6);
    const auto otherSize = bytes (17, 7);
    const auto longName = juce::String::repeatedString ("n", 300);
    // This name has 18 characters but 20 bytes in UTF-8, so code that confuses the two counts
    // would damage it.
    const auto multiByte = juce::String::fromUTF8 ("Gl\xc3\xa4nzende Obert\xc3\xb6ne");

    // The checks below go by position, so they also rely on the repair keeping the order of the
    // entries. The name "a~|~b" contains the delimiter and loses it, and 0x1B has no value count
    // in the hook.
    const auto entries = repair ({ { key (ostrelMidiId, anId (1)), multiByte + "~|~" + base64 (headerless) },
                                   { key (ostrelMidiId, anId (2)), "Kept~|~" + base64 (withHeader) },
                                   { key (ostrelMidiId, anId (3)), "Odd~|~" + base64 (otherSize) },
                                   { key (ostrelMidiId, anId (4)), ":" + base64 (headerless) },
                                   { key (ostrelMidiId, anId (5)), longName + "~|~" + base64 (headerless) },
                                   { key (ostrelMidiId, anId (6)), "a~|~b~|~" + base64 (headerless) },
                                   { key (0x1B, anId (8)), "Other product~|~" + base64 (headerless) } });
    ASSERT_EQ (entries.size(), 7u);

    // Checks the layout of a repaired blob: 4 bytes of "xxxx", 20 bytes of name field, then the 16
    // original bytes, 40 in all. The assertion on the size leaves this lambda before the reads
    // that need those bytes.
    auto expectHeader = [&] (const juce::String& value, const juce::String& fieldName)
    {
        const auto data = SonoplateStorageXML::readData (value);
        ASSERT_EQ (data.getSize(), headerless.getSize() + 24) << value;
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (data.getData()), 4), "xxxx");
        const auto field = storage::makeSonoplateNameField (fieldName);
        EXPECT_EQ (juce::MemoryBlock (data.begin() + 4, 20), juce::MemoryBlock (field.data(), field.size())) << value;
        EXPECT_EQ (juce::MemoryBlock (data.begin() + 24, headerless.getSize()), headerless);
    };

    expectHeader (entries[0].second, multiByte);
    EXPECT_EQ (SonoplateStorageXML::readName (entries[0].second), multiByte);

    EXPECT_EQ (entries[1].second, "Kept~|~" + base64 (withHeader));
    EXPECT_EQ (entries[2].second, "Odd~|~" + base64 (otherSize));

    // No name: the entry gets one to show, the header keeps an empty name field.
    const auto unnamed = SonoplateStorageXML::readName (entries[3].second);
    expectHeader (entries[3].second, {});
    EXPECT_TRUE (unnamed.startsWith ("My SonoPlate ")) << unnamed;
    // "My SonoPlate " has 13 characters, so four generated ones follow, and the next check starts
    // at position 13 for that reason.
    EXPECT_EQ (unnamed.length(), 17);
    EXPECT_TRUE (unnamed.substring (13).containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) << unnamed;

    // The name of 300 characters is cut to 256 in the entry, and the header's name field is built
    // from the shortened name.
    EXPECT_EQ (SonoplateStorageXML::readName (entries[4].second), longName.substring (0, 256));
    expectHeader (entries[4].second, longName.substring (0, 256));
    EXPECT_EQ (SonoplateStorageXML::readName (entries[5].second), "ab");

    // A product of another value count: unchanged.
    EXPECT_EQ (entries[6].second, "Other product~|~" + base64 (headerless));
}

// The repair is all or nothing here: two keys that are equal apart from case stop it for the whole
// file, so even the numbered entry, which it would otherwise rewrite, stays as it is.
TEST_F (LegacyImport, KeysDifferingOnlyInCaseLeaveTheFileUnchanged)
{
    writeLegacy ({ { "version", "1" },
                   { key (ostrelMidiId, anId (1)), "One~|~QUJD" },
                   { key (ostrelMidiId, anId (1)).toUpperCase(), "Two~|~QUJD" },
                   { "sonoplate_1A_03", "Numbered:QUJD" } });
    const auto before = fileBytes (legacyFile());

    {
        SonoplateStorageXML file (legacyFile());
        file.verifyUserSonoplates (hooks.expectedValueCount);
        // A PropertiesFile with unsaved changes writes them when it is destroyed, so there must be
        // no pending change left at the end of this scope.
        EXPECT_FALSE (file.getUserSettings().needsToBeSaved());
    }

    // Compared after the object is gone, so a save on destruction would be caught as well.
    EXPECT_EQ (fileBytes (legacyFile()), before);
}

// ---- the transfer ----

TEST_F (LegacyImport, ANumberedEntryIsImportedUnderItsNewIdForItsProduct)
{
    writeLegacy ({ { "version", "1" }, { "sonoplate_1A_03", "My Lead:QUJD" } });
    // Taken before the transfer because the backup must hold the file as the user had it, not the
    // repaired entries: the numbered key is still in these bytes.
    const auto original = fileBytes (legacyFile());

    storage->transferXMLsonoplatesToDb (hooks);

    const auto presets = imported();
    ASSERT_EQ (presets.size(), 1u);
    const auto& preset = presets.front();
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->id.length(), 32);
    EXPECT_EQ (preset->name, "My Lead");
    EXPECT_EQ (preset->modelId, ostrelMidiId);
    // The key names only model 26; product, effect and effect name come from the product table,
    // where this model has a single template.
    EXPECT_EQ (preset->productId, 41337);
    EXPECT_EQ (preset->effectId, 41348);
    EXPECT_EQ (preset->sonoplateEffectName, "Ostrel Harmony");
    // The creator is the current account, which is "local" until a login names another one.
    EXPECT_EQ (preset->artistId, "local");
    EXPECT_TRUE (preset->isUser);
    EXPECT_EQ (preset->data, juce::MemoryBlock ("ABC", 3));

    EXPECT_FALSE (legacyFile().exists());
    ASSERT_EQ (backups().size(), 1);
    EXPECT_EQ (backups()[0].getFileName(), "SonoPlate.UserSonoPlates.bak");
    EXPECT_EQ (fileBytes (backups()[0]), original);
}

TEST_F (LegacyImport, AFileOfOnlyTheVersionImportsNothingAndTheIndicesAreMaintained)
{
    // The assertion also proves that each of these indices existed before, so their return further
    // down is the work of the transfer.
    for (const auto& index : appdatabase::contentIndices)
        ASSERT_EQ (SQLITE_OK, storage->database->execute ((juce::String ("DROP INDEX ") + index.name).toRawUTF8()));

    // All of them are put on the same column, so the maintenance has to recognise them by name and
    // not by what they cover.
    for (const auto* name : appdatabase::obsoleteContentIndices)
        ASSERT_EQ (SQLITE_OK, storage->database->execute ((juce::String ("CREATE INDEX ") + name + " ON sonoplate(name)").toRawUTF8()));

    writeLegacy ({ { "version", "3" } });
    storage->transferXMLsonoplatesToDb (hooks);

    EXPECT_TRUE (imported().empty());
    EXPECT_FALSE (legacyFile().exists());
    EXPECT_EQ (backups().size(), 1);
    // The full list is compared, so a missing index fails the test just as an obsolete one that
    // was left behind does.
    EXPECT_EQ (indices(),
               "IDXArtistName,IDXJoinPEEffectId,IDXJoinPEProductId,IDXSpCreatorId,IDXSpEffectId,IDXSpFavorite,IDXSpLibraryByCreator,IDXSpLibraryByEffect,IDXSpLibraryByProduct,IDXSpLibraryFavorites,IDXSpModelId,"
               "IDXSpProductId,IDXcoverArtistMap");

    // Without a file, at every start: nothing changes.
    const auto schema = text ("SELECT group_concat(sql, ';') FROM sqlite_master");
    storage->transferXMLsonoplatesToDb (hooks);
    EXPECT_EQ (text ("SELECT group_concat(sql, ';') FROM sqlite_master"), schema);
    EXPECT_EQ (backups().size(), 1);
}

TEST_F (LegacyImport, EntriesTheImportCannotPlaceAreKeptInTheBackup)
{
    // Passed empty and filled by storeSonoplate with the id it chose, which the legacy file then
    // uses a second time to provoke the collision.
    juce::String taken;
    ASSERT_TRUE (storage->storeSonoplate ("Already here", taken, bytes (8), ostrelMidiId, 41348, "Ostrel Harmony", ""));

    // These checks guard the test's own assumptions. A board with several templates leaves the
    // effect open and the bass has none to choose, so if the product table changed in this
    // respect, the test should fail here and not further down.
    const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
    ASSERT_NE (table.findFirst (boardMidiId), nullptr);
    ASSERT_GT (table.findFirst (boardMidiId)->effectTemplates.size(), 1u);
    ASSERT_TRUE (table.findFirst (bassMidiId)->effectTemplates.empty());

    const auto boardKey = "sonoplate_101_" + anId (2);
    // Of the five presets only "New one" can be stored. The others have an ambiguous effect, an id
    // already in use, a model without a product and a product without a template. None of them
    // keeps the rest from being imported.
    writeLegacy ({ { "version", "1" },
                   { boardKey, "Board~|~" + base64 (bytes (40)) },
                   { key (ostrelMidiId, taken), "Same id~|~QUJD" },
                   { key (ostrelMidiId, anId (3)), "New one~|~QUJD" },
                   { key (0x7F, anId (4)), "No product~|~QUJD" },
                   { key (bassMidiId, anId (5)), "No template~|~QUJD" } });

    storage->transferXMLsonoplatesToDb (hooks);

    // The board's key is read as MIDI id 257, never as 16.
    EXPECT_NE (std::find (countsAskedFor.begin(), countsAskedFor.end(), boardMidiId), countsAskedFor.end());
    EXPECT_EQ (std::find (countsAskedFor.begin(), countsAskedFor.end(), 16), countsAskedFor.end());

    const auto presets = imported();
    // The preset stored at the start and "New one". The entry with the taken id must not overwrite
    // the existing row, so that row keeps its name.
    ASSERT_EQ (presets.size(), 2u);
    EXPECT_EQ (storage->database->getSonoplateById (taken)->name, "Already here");
    ASSERT_NE (storage->database->getSonoplateById (anId (3)), nullptr);
    EXPECT_EQ (storage->database->getSonoplateById (anId (3))->name, "New one");
    EXPECT_EQ (storage->database->getSonoplateById (anId (2)), nullptr);
    EXPECT_EQ (storage->database->getSonoplateById (anId (5)), nullptr);

    ASSERT_EQ (backups().size(), 1);
    // The file itself is gone after the import, so the backup is the only place where the board's
    // preset survives, still under its original key.
    const auto kept = entriesOf (backups()[0]);
    EXPECT_NE (std::find_if (kept.begin(), kept.end(), [&] (const auto& e)
                             { return e.first == boardKey; }),
               kept.end());
}

TEST_F (LegacyImport, TheValidatorSeesEveryImportedPresetAsTheCurrentCreatorsOwn)
{
    writeLegacy ({ { "version", "1" },
                   { key (ostrelMidiId, anId (1)), "First~|~QUJD" },
                   { "sonoplate_101_" + anId (2), "Board~|~QUJD" },
                   { key (ostrelMidiId, anId (3)), "Second~|~" + base64 (bytes (20)) } });

    storage->transferXMLsonoplatesToDb (hooks);

    // The board's entry is not stored, so the validator does not see it either. The others arrive
    // in the order of the file.
    ASSERT_EQ (validated.size(), 2u);

    for (const auto& preset : validated)
    {
        EXPECT_EQ (preset->artistId, "local");
        EXPECT_EQ (preset->effectId, 41348); // the effect it is stored with
        EXPECT_EQ (preset->productId, 41337);
        EXPECT_EQ (preset->modelId, ostrelMidiId);
        EXPECT_EQ (preset->sonoplateEffectName, "Ostrel Harmony");
        EXPECT_TRUE (preset->isUser);
        EXPECT_TRUE (preset->readPermission);
        ASSERT_NE (preset->artist, nullptr);
        EXPECT_EQ (preset->artist->name, "Local User");
    }

    EXPECT_EQ (validated[0]->id, anId (1));
    EXPECT_EQ (validated[0]->data, juce::MemoryBlock ("ABC", 3));
    EXPECT_EQ (validated[1]->data, bytes (20));

    // A creator without an artist row: no artist.
    validated.clear();
    // From here the imported presets belong to this account. Its lack of an artist row must not
    // prevent the import; only the artist pointer stays null.
    account->logIn ("user-without-artist");
    writeLegacy ({ { "version", "1" }, { key (ostrelMidiId, anId (9)), "Third~|~QUJD" } });
    storage->transferXMLsonoplatesToDb (hooks);
    ASSERT_EQ (validated.size(), 1u);
    EXPECT_EQ (validated[0]->artist, nullptr);
    EXPECT_EQ (storage->database->getSonoplateById (anId (9))->artistId, "user-without-artist");
    EXPECT_EQ (backups().size(), 2); // the second backup took a free name
}

TEST_F (LegacyImport, AKeyWithoutSeparatorReadsItsModelFromTheFirstTwoCharacters)
{
    // These are 29 characters, which with "1A-" in front make a key of 32.
    const juce::String id = "abcdefabcdefabcdefabcdefabcde"; // the key's 32 characters keep it through the repair
    // Written as XML, so this test also shows that a file which is not compressed is imported.
    writeLegacy ({ { "version", "1" }, { "1A-" + id, "Plain~|~QUJD" } }, juce::PropertiesFile::storeAsXML);

    storage->transferXMLsonoplatesToDb (hooks);

    const auto preset = storage->database->getSonoplateById (id);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->modelId, ostrelMidiId);
    EXPECT_EQ (preset->name, "Plain");
}

TEST_F (LegacyImport, ATakenBackupNameIsKeptAndAFreeOneUsed)
{
    const auto earlier = legacyFile().getSiblingFile ("SonoPlate.UserSonoPlates.bak");
    // Stands for the backup of an earlier import, which must not be overwritten because it may be
    // the only copy of those presets.
    ASSERT_TRUE (earlier.replaceWithText ("an earlier backup"));
    writeLegacy ({ { "version", "1" }, { key (ostrelMidiId, anId (1)), "One~|~QUJD" } });
    const auto original = fileBytes (legacyFile());

    storage->transferXMLsonoplatesToDb (hooks);

    EXPECT_EQ (earlier.loadFileAsString(), "an earlier backup");
    ASSERT_EQ (backups().size(), 2);

    // The new name is not fixed here: whichever backup is not the earlier one must hold the bytes
    // of the file.
    for (const auto& backup : backups())
    {
        if (backup != earlier)
        {
            EXPECT_EQ (fileBytes (backup), original) << backup.getFileName();
        }
    }
}

TEST_F (LegacyImport, HostileEntriesAndFilesNeverStopTheStart)
{
    // Keys and values are paired by position in the loop below, so both arrays need the same
    // number of elements. A new case goes into both.
    const juce::String keys[] = { "", "_", "sonoplate_", "sonoplate_1A", "sonoplate_ZZ_" + anId (1), "sonoplate_FFFFFFFFFFFFFFFF_" + anId (2), "s", "sonoplate_1A__", juce::String::fromUTF8 ("sonoplate_1A_\xc3\xa9\xc3\xa9"), juce::String::repeatedString ("k", 10000) };
    const juce::String values[] = { "", "~|~", ":", "QUJD", "x:QUJ", "x~|~Q\nUJD", juce::String::fromUTF8 ("\xe2\x82\xac~|~\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"), juce::String::repeatedString ("n", 10000) + ":" + base64 (bytes (16)), "~|~~|~~|~", "a:b:c:d" };

    Entries entries { { "version", "x" } };

    for (int i = 0; i < (int) std::size (keys); ++i)
        entries.emplace_back (keys[i], values[i]);

    writeLegacy (entries);
    storage->transferXMLsonoplatesToDb (hooks);
    // Entries that cannot be used do not count as a failure. The file could be read and is backed
    // up, so it is removed like any other.
    EXPECT_FALSE (legacyFile().exists());
    EXPECT_EQ (backups().size(), 1);

    // A file of random bytes reads as no entries at all: it stays, untouched, and no backup is added.
    const auto noise = bytes (4096, 99);
    ASSERT_TRUE (legacyFile().replaceWithData (noise.getData(), noise.getSize()));
    // Some of the odd entries above may have been imported, so the count is compared with this one
    // and not with zero.
    const auto before = imported().size();
    storage->transferXMLsonoplatesToDb (hooks);
    EXPECT_EQ (imported().size(), before);
    EXPECT_EQ (fileBytes (legacyFile()), noise);
    EXPECT_EQ (backups().size(), 1);

    // An empty file holds nothing to lose.
    ASSERT_TRUE (legacyFile().replaceWithText ({}));
    storage->transferXMLsonoplatesToDb (hooks);
    EXPECT_FALSE (legacyFile().exists());
}

// Files that overflowed the stack, hung or inflated to gigabytes in JUCE's reader are refused before it
// sees them: each stays for the user, nothing is imported and a log line says why.
TEST_F (LegacyImport, CraftedFilesAreRefusedBeforeTheyAreRead)
{
    // Gives the bytes of the text as they are, without going through PropertiesFile, which would
    // not write documents like these.
    const auto xml = [] (const juce::String& text)
    { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    // A valid entry for a product that can be imported. If a refused file were read even in part,
    // a preset would appear and the check for none would fail.
    const auto entry = "<VALUE name=\"" + key (ostrelMidiId, anId (1)) + "\" val=\"One~|~QUJD\"/>";

    // The shift is done in 64 bits because 2 << 30 is 2147483648, one more than an int can hold.
    // The last case and the file after the loop lie on either side of the entry limit: one above
    // it is refused, exactly the limit is read.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "a million levels deep", xml ("<PROPERTIES>" + entry + juce::String::repeatedString ("<a>", 1000000) + "</PROPERTIES>") },
        { "an instruction before text", xml ("<?xml version=\"1.0\"?><PROPERTIES>" + entry + "<?x y?>text</PROPERTIES>") },
        { "one key of 2 GiB, compressed", testsupport::compressedPropertiesWithLongKey (juce::int64 (2) << 30) },
        // JUCE's reader searched every key so far for each entry: this file held the start for minutes.
        { "300,000 distinct keys in 650 kB", testsupport::compressedPropertiesWithDistinctKeys (300000) },
        { "one entry more than the file may hold", testsupport::compressedPropertiesWithDistinctKeys (boundedproperties::legacyPresetLimits.maximumEntries + 1) },
    };

    for (const auto& [what, crafted] : cases)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (legacyFile().replaceWithData (crafted.getData(), crafted.getSize()));
        // Created anew for each case, so that a line logged for an earlier file cannot satisfy the
        // check below.
        testsupport::CapturingLogger log;

        storage->transferXMLsonoplatesToDb (hooks);

        EXPECT_EQ (imported().size(), 0u);
        EXPECT_EQ ((size_t) legacyFile().getSize(), crafted.getSize());
        EXPECT_TRUE (backups().isEmpty());
        EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("holds no entry that can be read ("));
    }

    // As many entries as the file may hold are read.
    const auto fullest = testsupport::compressedPropertiesWithDistinctKeys (boundedproperties::legacyPresetLimits.maximumEntries);
    ASSERT_TRUE (legacyFile().replaceWithData (fullest.getData(), fullest.getSize()));
    SonoplateStorageXML file (legacyFile());
    // The keys are all different, so the number of properties equals the number of entries read
    // and a shortened reading would show.
    EXPECT_EQ (file.getUserSettings().getAllProperties().size(), boundedproperties::legacyPresetLimits.maximumEntries);
}

// The file is read once, and what was checked is what is backed up and imported: a file that is another
// at each open (as one changed between two reads) gives the presets and the backup of its first reading.
TEST_F (LegacyImport, TheFileIsReadOnceAndWhatWasCheckedIsBackedUpAndImported)
{
    writeLegacy ({ { "version", "1" }, { key (ostrelMidiId, anId (1)), "Checked~|~QUJD" } });
    const auto checked = fileBytes (legacyFile());
    // The first file is still there and is loaded before this entry is added, so the later content
    // holds both presets. A second reading would therefore show up as two presets or as a
    // different backup.
    writeLegacy ({ { "version", "1" }, { key (ostrelMidiId, anId (2)), "Later~|~QUJD" } });
    const auto later = asText (fileBytes (legacyFile()));
    ASSERT_TRUE (legacyFile().deleteFile());

    {
        // Offers the checked content at the first open and the later one at the three that follow,
        // so extra reads would get different data instead of an error.
        testsupport::ChangingFile file (legacyFile().getFullPathName().toStdString(), { asText (checked), later, later, later });
        storage->transferXMLsonoplatesToDb (hooks);
        EXPECT_EQ (1, file.getNumOpens());
    }

    const auto presets = imported();
    ASSERT_EQ (presets.size(), 1u);
    EXPECT_EQ (presets[0]->name, "Checked");
    ASSERT_EQ (backups().size(), 1);
    EXPECT_EQ (asText (fileBytes (backups()[0])), asText (checked));
}

// ---- the file stays unless its presets are stored ----

TEST_F (LegacyImport, TheFileStaysWhenItsPresetsCannotBeStored)
{
    const Entries entries { { "version", "1" },
                            { key (ostrelMidiId, anId (1)), "First~|~QUJD" },
                            { key (ostrelMidiId, anId (2)), "Second~|~QUJD" } };

    // Declared outside the cases because its lock must last beyond the arranging step, through
    // both transfers. The loop releases it before the recovery.
    std::unique_ptr<appdatabase::DBal> other; // another process's connection
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        bool recovers; // a new connection on the same files then imports them
    } cases[] = {
        { "a damaged database",
          [&]
          {
              // The connection is closed before the file under it is replaced, and a new one is
              // opened on the damaged content.
              storage.reset();
              const auto noise = bytes (8192, 3);
              ASSERT_TRUE (databaseFile().replaceWithData (noise.getData(), noise.getSize()));
              openStorage();
          },
          false },
        { "a database another connection writes",
          [&]
          {
              other = std::make_unique<appdatabase::DBal> (databaseFile().getFullPathName().toRawUTF8());
              // Takes the write lock at once. Reading still works for others, so the count of
              // presets can be queried, but every write is refused until the rollback.
              ASSERT_EQ (other->execute ("BEGIN IMMEDIATE"), SQLITE_OK);
          },
          true },
        { "a read-only database",
          [&] // what a file opened read-only answers: SQLITE_READONLY on every write
          { ASSERT_EQ (storage->database->execute ("PRAGMA query_only = ON"), SQLITE_OK); },
          true },
        { "a database that refuses the second preset",
          [&]
          {
              // The first preset is accepted and the second refused, so this case shows that the
              // import is undone as a whole. A temporary trigger belongs to its connection and is
              // gone when the storage is opened again.
              ASSERT_EQ (storage->database->execute ("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.sonoplate WHEN NEW.name = 'Second' "
                                                     "BEGIN SELECT RAISE (ABORT, 'refused'); END"),
                         SQLITE_OK);
          },
          true },
        { "a file that reads as no entry", [&]
          {
              const auto noise = bytes (2048, 4);
              ASSERT_TRUE (legacyFile().replaceWithData (noise.getData(), noise.getSize()));
          },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The storage is closed before its folder is deleted. Each case then starts from a new
        // database and a new legacy file, without traces of the one before.
        storage.reset();
        ASSERT_TRUE (root.deleteRecursively() && root.createDirectory());
        ASSERT_TRUE (testsupport::createNamedFixtureDatabase (databaseFile()));
        openStorage();
        writeLegacy (entries);
        c.arrange();
        // A failed assertion inside the arranging lambda leaves only the lambda, so it has to be
        // picked up here.
        ASSERT_FALSE (HasFatalFailure());
        // Read after the arranging step, since the last case replaces the file itself.
        const auto legacyBefore = fileBytes (legacyFile());
        const auto userPresets = text ("SELECT count(*) FROM sonoplate WHERE isUser=1");

        storage->transferXMLsonoplatesToDb (hooks);

        EXPECT_EQ (fileBytes (legacyFile()), legacyBefore);
        EXPECT_EQ (text ("SELECT count(*) FROM sonoplate WHERE isUser=1"), userPresets);
        // Whether a backup exists at this point depends on how far the case gets, so none and one
        // are both accepted. What counts is that the second attempt leaves the number unchanged.
        const auto backupsAfterFailure = backups().size();
        EXPECT_LE (backupsAfterFailure, 1);

        // Another start that fails the same way adds no second backup.
        storage->transferXMLsonoplatesToDb (hooks);
        EXPECT_EQ (fileBytes (legacyFile()), legacyBefore);
        EXPECT_EQ (backups().size(), backupsAfterFailure);

        if (other != nullptr)
        {
            // Ends the other connection's transaction, so that the new storage can write in the
            // recovery below.
            ASSERT_EQ (other->execute ("ROLLBACK"), SQLITE_OK);
        }

        other.reset();

        if (c.recovers)
        {
            // Nothing was half-stored: the next start imports the file whole, and only then removes it.
            openStorage();
            EXPECT_TRUE (imported().empty());
            storage->transferXMLsonoplatesToDb (hooks);
            EXPECT_FALSE (legacyFile().exists());
            EXPECT_EQ (imported().size(), 2u);
        }
    }
}

// ---- without a backup, nothing ----

// A backup the disk refuses, takes only in part or cannot sync: nothing is imported and the file stays;
// the next start with room backs it up and imports it.
TEST_F (LegacyImport, ABackupTheDiskCannotTakeWholeImportsNothingUntilTheNextStart)
{
    for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync, testsupport::FileFault::cannotCreate, testsupport::FileFault::vanishBeforeRename })
    {
        SCOPED_TRACE ((int) fault);
        // The fault applies to the file with the backup's name, so the database and the legacy
        // file behave normally.
        testsupport::FaultyFiles files (fault, 10, testsupport::FaultyFiles::named (legacyFile().getFileName() + ".bak"));
        // The opener has to be in place before openStorage, so that the new storage uses it.
        openFile = files.opener();
        openStorage();
        // The previous round ended with a successful import. Its presets and its backup are
        // removed so that the checks for none start from nothing.
        ASSERT_EQ (SQLITE_OK, storage->database->execute ("DELETE FROM sonoplate WHERE isUser=1 AND id NOT IN ('u-lead', 'u-orphan')"));
        for (const auto& backup : backups())
            ASSERT_TRUE (backup.deleteFile());

        writeLegacy ({ { "version", "1" }, { "sonoplate_1A_03", "My Lead:QUJD" } });
        const auto original = fileBytes (legacyFile());

        storage->transferXMLsonoplatesToDb (hooks);
        // Proves that the fault really struck. Without it, the absence of presets could have
        // another cause.
        EXPECT_GE (files.getStrikes(), 1);
        EXPECT_TRUE (imported().empty());
        EXPECT_EQ (fileBytes (legacyFile()), original);
        EXPECT_TRUE (backups().isEmpty());

        // The same storage is used again with the fault removed, so the failed attempt must not
        // have left any state behind that blocks a later one.
        files.set (testsupport::FileFault::none);
        storage->transferXMLsonoplatesToDb (hooks);
        EXPECT_EQ (imported().size(), 1u);
        EXPECT_FALSE (legacyFile().exists());
        ASSERT_EQ (backups().size(), 1);
        EXPECT_EQ (fileBytes (backups()[0]), original);
    }
}

TEST_F (LegacyImport, WithoutABackupNothingIsImportedAndTheFileStays)
{
    // A socket in the file's place: it exists, but it cannot be read, so no backup can be made.
    const auto path = legacyFile().getFullPathName().toStdString();
    sockaddr_un address {};
    // The path must be shorter than the field, not just as long, because the copy below leaves out
    // the terminating zero and relies on the zeros already in the structure.
    ASSERT_LT (path.size(), sizeof (address.sun_path));
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, path.c_str(), path.size());
    const int socketHandle = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE (socketHandle, 0);
    // Binding creates the entry in the file system. Closing the socket later does not remove it,
    // so the check that the file still exists remains meaningful.
    ASSERT_EQ (0, ::bind (socketHandle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)));
    // Dropped so that its return at the end shows the index maintenance running even when the
    // import gives up.
    ASSERT_EQ (SQLITE_OK, storage->database->execute ("DROP INDEX IDXSpModelId"));

    storage->transferXMLsonoplatesToDb (hooks);
    ::close (socketHandle);

    EXPECT_TRUE (legacyFile().exists());
    EXPECT_TRUE (imported().empty());
    EXPECT_TRUE (countsAskedFor.empty()); // never opened, never repaired
    EXPECT_EQ (text ("SELECT COUNT(*) FROM sqlite_master WHERE name='IDXSpModelId'"), "1");
}
} // namespace
