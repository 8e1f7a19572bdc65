// The model's operations on its storage: the stored-version check, preset names and content products,
// the settings page's JSON, the remembered log-in, the profile picture and the analytics dimensions.
#include "support/juce/DataModelFixture.h"
#include "PictureTestSupport.h"
#include "support/juce/CapturingLogger.h"

#include <sys/stat.h>
#include <thread>

using namespace modeltests;
namespace fx = testsupport::fixture;

namespace
{
using Version = std::array<int, 4>;

// Returns the permission bits of a file or folder. lstat looks at the entry itself and does not
// follow a link, and the mask drops the file type. A missing entry gives -1, which no real mode
// can equal.
int modeOf (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 07777) : -1;
}

// The order, major to build, must match the numbers in Version and the expected texts, because the
// tests pair them by index.
const juce::String* const versionKeys[] = { &SettingsStorage::settingsKeyCurrentAppVersionOnMachineMajor,
                                            &SettingsStorage::settingsKeyCurrentAppVersionOnMachineMinor,
                                            &SettingsStorage::settingsKeyCurrentAppVersionOnMachineRevision,
                                            &SettingsStorage::settingsKeyCurrentAppVersionOnMachineBuild };

// The four stored texts, as the file holds them (not the defaults).
std::vector<juce::String> storedVersionTexts (juce::PropertiesFile& settings)
{
    // containsKey looks only at the file's own entries, while getValue would fall back to a
    // default. The word "missing" keeps an absent key apart from one stored with an empty text.
    std::vector<juce::String> texts;

    for (const auto* key : versionKeys)
        texts.push_back (settings.containsKey (*key) ? settings.getValue (*key) : "missing");

    return texts;
}

// A credential store that, as it takes the password, puts a folder where the settings file is: the file
// can no longer be written, as on a full or read-only disk.
class StoreThatBlocksTheSettingsFile : public InMemoryCredentialStore
{
public:
    explicit StoreThatBlocksTheSettingsFile (const juce::File& settingsFileToBlock)
        : settingsFile (settingsFileToBlock)
    {
    }

    // Runs in the middle of the model's move of an old password: the store has been asked to take
    // it, and the settings have not been saved without it yet.
    bool storePassword (const juce::String& account, const juce::String& password) override
    {
        settingsFile.deleteFile();
        // create() also makes the missing parent folder, and that turns the settings path into a
        // folder. The file inside keeps the folder from being removed as an empty one.
        settingsFile.getChildFile ("in the way").create();
        // The password is still accepted, so that the failure to write the file is the only thing
        // that goes wrong.
        return InMemoryCredentialStore::storePassword (account, password);
    }

private:
    const juce::File settingsFile;
};

// The main image of each artist as the database holds it.
std::map<juce::String, juce::String> artistImages (DataModel& model)
{
    // Filled by the callback, once for each row, before getArtistMap returns. A creator that
    // occurred twice would keep the image of its last row.
    std::map<juce::String, juce::String> images;
    model.storage.database->getArtistMap ([&images] (const appdatabase::ArtistMapRow& row)
                                          { images[row.creatorId] = row.locationImageMain; });
    return images;
}
} // namespace

//==============================================================================
TEST_F (DataModelFixture, FirstStartOfThisReleaseShowsWhatsNewOnce)
{
    // No version is stored yet, which counts as older than the release. Building the model raises
    // the flag and stores the release's own four numbers at once.
    EXPECT_TRUE (model().shouldShowWhatsNew);
    EXPECT_EQ (storedVersionTexts (settings()), (std::vector<juce::String> { "4", "7", "0", "6" }));

    // The next model() call builds a new model on the same folder. It finds the numbers the first
    // one stored, equal to its own, and leaves the flag clear.
    releaseModel();
    EXPECT_FALSE (model().shouldShowWhatsNew);
    EXPECT_EQ (storedVersionTexts (settings()), (std::vector<juce::String> { "4", "7", "0", "6" }));
}

TEST_F (DataModelFixture, StoredVersionDecidesTheWhatsNewFlag)
{
    struct Case
    {
        Version stored;
        bool show;
    };

    const Case cases[] = {
        { { 4, 7, 0, 5 }, true },
        { { 4, 6, 9, 9 }, true },
        { { 4, 7, 0, 6 }, false },
        { { 4, 7, 1, 0 }, false },
        { { 5, 0, 0, 0 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.stored[0]) + "." + juce::String (c.stored[1]) + "." + juce::String (c.stored[2]) + "." + juce::String (c.stored[3]));

        {
            // Plays an earlier run of the application. The scope closes this storage before the
            // model opens the same folder, so two storages never hold the file at once.
            SettingsStorage earlier (environment.cacheRoot);
            for (size_t i = 0; i < 4; ++i)
                earlier.SetSetting (*versionKeys[i], juce::String (c.stored[i]));
        }

        // The first model() call of each round builds the model, and with it runs the version
        // check.
        EXPECT_EQ (model().shouldShowWhatsNew, c.show);

        const std::vector<juce::String> expected = c.show ? std::vector<juce::String> { "4", "7", "0", "6" }
                                                          : std::vector<juce::String> { juce::String (c.stored[0]), juce::String (c.stored[1]), juce::String (c.stored[2]), juce::String (c.stored[3]) };
        EXPECT_EQ (storedVersionTexts (settings()), expected);
        EXPECT_EQ (settings().needsToBeSaved(), c.show); // nothing written when the flag stays clear
        // Without this the next round would go on with the same model, and the version check would
        // not run again.
        releaseModel();
    }
}

TEST_F (DataModelFixture, UnparsableStoredVersionReadsAsZero)
{
    {
        SettingsStorage earlier (environment.cacheRoot);
        earlier.SetSetting (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMajor, "five");
        earlier.SetSetting (SettingsStorage::settingsKeyCurrentAppVersionOnMachineMinor, "9");
    }

    EXPECT_TRUE (model().shouldShowWhatsNew);
    EXPECT_EQ (storedVersionTexts (settings()), (std::vector<juce::String> { "4", "7", "0", "6" }));
}

TEST_F (DataModelFixture, WhatsNewSettingIsStoredAsOneOrZero)
{
    auto& m = model();
    m.setShouldShowWhatsNewInThisVersionPopupKey (false);
    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup), "0");
    m.setShouldShowWhatsNewInThisVersionPopupKey (true);
    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup), "1");
}

// The hook's service factory runs with the storage in place, on the cache the hook's own factory made;
// a cache factory never comes in without the hook.
TEST_F (DataModelFixture, ContentServiceIsMadeWithTheStorageInPlace)
{
    // Plain pointers, compared by address only. The storage owns the cache; these tell whether the
    // service factory saw the very object that the cache factory made.
    const appdatabase::EntityLookup* madeCache = nullptr;
    const appdatabase::EntityLookup* cacheSeen = nullptr;
    bool databaseWasThere = false;

    // The first function makes the cache and the second makes the service. The second receives the
    // whole model, so the storage has to be complete before it is called.
    environment.contentHook = { [&madeCache] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&)
                                {
                                    auto made = std::make_unique<appdatabase::LocalEntityIndex>();
                                    // Taken before the return hands the ownership over. The object
                                    // stays at the same address, so the pointer still identifies
                                    // it afterwards.
                                    madeCache = made.get();
                                    return made;
                                },
                                [&] (DataModel& m) -> std::unique_ptr<ContentService>
                                {
                                    databaseWasThere = m.storage.database != nullptr;
                                    cacheSeen = m.storage.cache.get();
                                    return nullptr; // a factory may make none
                                } };

    // This call builds the model and so runs both factories; the checks of the captured values
    // have to come after it. A factory that returns nothing leaves the model without a service and
    // is no error.
    EXPECT_EQ (model().serviceInterface, nullptr);
    EXPECT_TRUE (databaseWasThere);
    EXPECT_NE (madeCache, nullptr);
    EXPECT_EQ (cacheSeen, madeCache);
    EXPECT_EQ (model().storage.cache.get(), madeCache);
    releaseModel();

    // Works on a copy, so the fixture's environment stays as it was. A cache factory set directly
    // in the storage options is refused, even the one the hook itself would supply.
    auto alone = environment;
    alone.storage.makeCache = environment.contentHook.getCacheFactory();
    EXPECT_FALSE (ModelEnvironment::install (alone));
}

//==============================================================================
TEST_F (DataModelFixture, PresetNamesAndContentProducts)
{
    // Called before model(), which builds the model on first use, so that the model opens the
    // prepared database.
    useFixtureDatabase();
    auto& m = model();

    EXPECT_EQ (m.getSonoplateNameFromID (fx::userLead), "My Lead");
    EXPECT_EQ (m.getSonoplateNameFromID (fx::annaLead), "Lead Anna");
    EXPECT_EQ (m.getSonoplateNameFromID ("no-such-preset"), "");
    EXPECT_EQ (m.getSonoplateNameFromID (""), "");

    // With nothing selected the name is empty rather than an error.
    EXPECT_EQ (m.getSelectedSonoplateName(), "");
    select (fx::userLead);
    EXPECT_EQ (m.getSelectedSonoplateName(), "My Lead");

    // Not initialised (no presets) and unknown ids give no entry; listed but not in the cache a null one.
    auto products = m.getProducts ({ fx::silentBox, fx::ostrelPedal, 99999, fx::bassA });
    // Four ids give two entries: the product that is not initialised and the unknown 99999 are
    // dropped, while the other two stay as null because the cache is still empty. Callers must
    // therefore check each entry before using it.
    ASSERT_EQ (products.size(), 2);
    EXPECT_EQ (products[0], nullptr);
    EXPECT_EQ (products[1], nullptr);

    fillEntityIndex();
    // The entries follow the order of the request, but dropped ids leave no gap: the pedal is
    // third in the request and second in the result. An index into the request cannot be used for
    // the result.
    products = m.getProducts ({ fx::bassA, fx::silentBox, fx::ostrelPedal });
    ASSERT_EQ (products.size(), 2);
    ASSERT_NE (products[0], nullptr);
    ASSERT_NE (products[1], nullptr);
    EXPECT_EQ (products[0]->cmsId, fx::bassA);
    EXPECT_EQ (products[1]->cmsId, fx::ostrelPedal);
}

//==============================================================================
TEST_F (DataModelFixture, SettingsPageChoicesChangeOnlyExistingKeys)
{
    auto& m = model();
    const auto key = SettingsStorage::settingsKeySettingsPageSettings;
    // Nothing has been chosen yet, so this is the default of the settings page.
    EXPECT_EQ (m.getByArtistOrByProductSorting(), "ByProduct");

    m.changeUserSetting ("ByArtistOrProduct", "ByArtist");
    EXPECT_EQ (m.getByArtistOrByProductSorting(), "ByArtist");
    // The whole text is kept for the comparisons below. A refused change must leave it exactly as
    // it is, line breaks included.
    const auto stored = settings().getValue (key);
    EXPECT_TRUE (stored.contains ("\n")) << "stored in multi-line form";
    EXPECT_EQ (juce::JSON::parse (stored).getProperty ("AllGuitarOrBass", {}), "All");

    struct Case
    {
        const char* key;
        const char* value;
    };

    for (const auto& c : { Case { "Colour", "Blue" }, Case { "ByArtistOrProduct", "" }, Case { "", "x" } })
    {
        // An unknown key, an empty value and an empty key are all refused: a change neither adds a
        // key nor empties one.
        m.changeUserSetting (c.key, c.value);
        EXPECT_EQ (settings().getValue (key), stored) << c.key << "=" << c.value;
    }

    m.changeUserSetting ("AllGuitarOrBass", "Bass");
    EXPECT_EQ (juce::JSON::parse (settings().getValue (key)).getProperty ("AllGuitarOrBass", {}), "Bass");

    // Unparsable, non-object or too deeply nested texts stay as they are; the sorting reads empty.
    for (const auto& text : juce::StringArray { "{not json", "[1, 2]", "\"ByArtist\"", "", juce::String::repeatedString ("[", 60000) })
    {
        // Written straight into the storage, since changeUserSetting would not produce such texts.
        // The 60000 opening brackets check that deep nesting is refused instead of exhausting the
        // stack.
        m.storage.settings.SetSetting (key, text);
        m.changeUserSetting ("ByArtistOrProduct", "ByArtist");
        EXPECT_EQ (settings().getValue (key), text);
        EXPECT_EQ (m.getByArtistOrByProductSorting(), "") << text.substring (0, 20);
    }

    // A valid object without the sorting key also reads empty. The default "ByProduct" belongs to
    // the stored default text and is not filled in for a missing key.
    m.storage.settings.SetSetting (key, "{\"AllGuitarOrBass\":\"All\"}");
    EXPECT_EQ (m.getByArtistOrByProductSorting(), "");
}

TEST_F (DataModelFixture, CommittingSavesTheSettingsAtOnce)
{
    auto& m = model();
    // Clears the unsaved state left by the start, so that the one seen after the next change comes
    // from that change.
    m.commitUserSettings(); // the version check stored the release
    const auto file = environment.cacheRoot.getChildFile ("SonoPlate.Properties");
    ASSERT_TRUE (file.existsAsFile());

    m.changeUserSetting ("ByArtistOrProduct", "ByArtist");
    EXPECT_TRUE (settings().needsToBeSaved());
    m.commitUserSettings();
    EXPECT_FALSE (settings().needsToBeSaved());

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    // A second reader of the same path sees only what is on the disk, not the values the model
    // holds in memory.
    juce::PropertiesFile onDisk (file, options);
    EXPECT_EQ (juce::JSON::parse (onDisk.getValue (SettingsStorage::settingsKeySettingsPageSettings)).getProperty ("ByArtistOrProduct", {}), "ByArtist");
}

//==============================================================================
TEST_F (DataModelFixture, RememberedLogInFollowsTheSwitch)
{
    // The switch has to be on before a log-in is saved: saving while it is off keeps nothing, and
    // turning it on later does not bring that log-in back. Turning it off clears the identifier
    // and the stored password in the same call.
    auto& m = model();
    const auto identifierKey = SettingsStorage::settingsKeyAccountIdentifier;

    // Off (the default): nothing kept.
    m.saveLocalUserCredentials ("ann@example.com", "pa55word");
    EXPECT_EQ (settings().getValue (identifierKey), "");
    EXPECT_TRUE (credentials->getItems().empty());
    EXPECT_EQ (m.getSavedAccountPassword(), "");

    // On: the identifier in the settings, the password only in the credential store.
    m.setShouldSaveAccountCredentials (true);
    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials), "1");
    m.saveLocalUserCredentials ("ann@example.com", "pa55word");
    EXPECT_EQ (settings().getValue (identifierKey), "ann@example.com");
    // The whole map is compared, so an extra item, or one under another account, would fail as
    // well.
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { "ann@example.com", "pa55word" } }));
    EXPECT_EQ (m.getSavedAccountPassword(), "pa55word");
    m.commitUserSettings();
    EXPECT_FALSE (environment.cacheRoot.getChildFile ("SonoPlate.Properties").loadFileAsString().contains ("pa55word"));

    // Another account replaces the item.
    m.saveLocalUserCredentials ("bob@example.com", "other");
    // The store holds one item for the application, so the first account's password does not stay
    // behind.
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { "bob@example.com", "other" } }));

    // Off again (or logging out): both gone.
    m.setShouldSaveAccountCredentials (false);
    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials), "0");
    EXPECT_EQ (settings().getValue (identifierKey), "");
    EXPECT_TRUE (credentials->getItems().empty());
    EXPECT_EQ (m.getSavedAccountPassword(), "");
}

TEST_F (DataModelFixture, WithoutASecretServiceNothingIsRemembered)
{
    credentials->setAvailable (false);
    auto& m = model();
    // Switched on, so that the refusing store is the only reason why no password comes back.
    m.setShouldSaveAccountCredentials (true);
    m.saveLocalUserCredentials ("ann@example.com", "pa55word");
    EXPECT_EQ (m.getSavedAccountPassword(), "");

    // No credential store at all.
    releaseModel();
    // The environment is read when a model is built, so the old model has to be released before
    // this takes effect.
    environment.credentialStore = nullptr;
    // The switch was saved as on when the first model was released. Saving and reading a log-in
    // therefore reach the point where the store would be used, and have to cope with there being
    // none.
    model().saveLocalUserCredentials ("ann@example.com", "pa55word");
    EXPECT_EQ (model().getSavedAccountPassword(), "");
    model().setShouldSaveAccountCredentials (false);
    EXPECT_EQ (settings().getValue (SettingsStorage::settingsKeyAccountIdentifier), "");
}

// A password an older release kept in the settings file moves to the credential store when one takes it,
// and leaves the file in every case: without a store, with a refusing one, without an identifier. The
// file that is left is its owner's alone, in a folder that is too.
TEST_F (DataModelFixture, ALegacyPasswordLeavesTheSettingsFileInEveryCase)
{
    const juce::String password ("legacy-pa55");
    const auto file = environment.cacheRoot.getChildFile ("SonoPlate.Properties");

    // Each row starts from a file with the same old password. The last field tells whether the
    // password ends up in the store; it has to leave the file in every row.
    struct Row
    {
        const char* what;
        bool withStore, storeAvailable;
        juce::String identifier;
        bool stored;
    };

    const Row rows[] = {
        { "store", true, true, "ann", true },
        { "no store", false, false, "ann", false },
        { "refusing store", true, false, "ann", false },
        { "no identifier", true, true, "", false },
    };

    // Installed before the first model is built and kept over all rows, so that the check at the
    // end covers everything logged during the moves.
    testsupport::CapturingLogger log;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);

        {
            ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
            // Folder and file start out readable for others, 0755 here and 0644 below. The 0700
            // and 0600 found later can then only have been set by the model.
            ASSERT_EQ (0, ::chmod (environment.cacheRoot.getFullPathName().toRawUTF8(), 0755));
            juce::PropertiesFile::Options options;
            // XML keeps the values as readable text, so the password really stands in the file
            // before the model starts.
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            juce::PropertiesFile older (file, options);
            older.setValue (SettingsStorage::settingsKeyAccountIdentifier, row.identifier);
            older.setValue (SettingsStorage::settingsKeyAccountPassword, password);
            ASSERT_TRUE (older.save());
            // Set after saving, because saving writes the file anew and could change its mode.
            ASSERT_EQ (0, ::chmod (file.getFullPathName().toRawUTF8(), 0644));
        }

        // Made in every row, even when the model does not get it: the comparison of its items then
        // also shows that nothing arrived in the "no store" row.
        auto store = std::make_shared<InMemoryCredentialStore>();
        store->setAvailable (row.storeAvailable);
        environment.credentialStore = row.withStore ? store : nullptr;
        // Building the model is the whole action under test. The move happens during the start,
        // with no call to save or commit from here.
        model();

        // Gone from the file at start, before anything else is saved.
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_FALSE (file.loadFileAsString().contains (password));
        EXPECT_EQ (modeOf (file), 0600);
        EXPECT_EQ (modeOf (environment.cacheRoot), 0700);

        releaseModel(); // saves the settings

        // A password is stored under its account, so the row without an identifier leaves the
        // store empty although the store would take it.
        const auto expectedItems = row.stored ? std::map<juce::String, juce::String> { { "ann", password } } : std::map<juce::String, juce::String> {};
        EXPECT_EQ (store->getItems(), expectedItems);

        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        // Opened as a settings file, so that the key is looked up whatever form the file is stored
        // in. The identifier has to survive in every row; only the password goes.
        juce::PropertiesFile onDisk (file, options);
        EXPECT_FALSE (onDisk.containsKey (SettingsStorage::settingsKeyAccountPassword));
        EXPECT_EQ (onDisk.getValue (SettingsStorage::settingsKeyAccountIdentifier), row.identifier);
        EXPECT_EQ (modeOf (file), 0600);
        // The next row begins without this file and its restricted mode.
        ASSERT_TRUE (file.deleteFile());
    }

    EXPECT_FALSE (log.getLines().joinIntoString ("\n").contains (password));
}

// A password that cannot leave the file, because the file cannot be written, is not left unsaid.
TEST_F (DataModelFixture, ALegacyPasswordTheFileKeepsIsLogged)
{
    const juce::String password ("legacy-pa55");
    const auto file = environment.cacheRoot.getChildFile ("SonoPlate.Properties");
    // The folder is normally made by the model; here the old file has to exist before the first
    // model does.
    ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());

    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        juce::PropertiesFile older (file, options);
        older.setValue (SettingsStorage::settingsKeyAccountIdentifier, "ann");
        older.setValue (SettingsStorage::settingsKeyAccountPassword, password);
        ASSERT_TRUE (older.save());
    }

    // The store is told which path to block, and does so while the model hands it the password.
    // The password is then in the store, but the save that should drop it from the file fails.
    const auto store = std::make_shared<StoreThatBlocksTheSettingsFile> (file);
    environment.credentialStore = store;
    // Has to be in place before model(), since the message is written while the model is being
    // built.
    testsupport::CapturingLogger log;
    model();

    const auto lines = log.getLines().joinIntoString ("\n");
    // The message tells the user's log that the password is still on the disk, without repeating
    // the password itself.
    EXPECT_TRUE (lines.contains ("Account: the settings file could not be written; the password an older release kept there is still in it")) << lines;
    EXPECT_FALSE (lines.contains (password));
    EXPECT_EQ (store->getItems(), (std::map<juce::String, juce::String> { { "ann", password } }));

    // Releasing saves once more. The folder has to be still there afterwards: a failing save must
    // not clear away what is in its place.
    releaseModel();
    EXPECT_TRUE (file.isDirectory());
    ASSERT_TRUE (file.deleteRecursively());
}

//==============================================================================
TEST_F (DataModelFixture, ProfilePictureIsStoredForTheUserAndRecordedAsTheArtistsImage)
{
    useFixtureDatabase();
    auto& m = model();
    const auto images = environment.cacheRoot.getChildFile ("img");
    const auto chosen = home.folder().getChildFile ("photo.jpg");
    // Larger than the stored size, so that the scaling shows in the result.
    writePicture (chosen, 800, 600, true);

    select (fx::userLead);
    // Holding on to the old object keeps its memory in use, so a newly read selection cannot come
    // to lie at the same address. The comparison of the two pointers below depends on that.
    const auto selectedBefore = m.storage.getSelectedSonoplate();

    EXPECT_EQ (m.getUserProfileImageLocation(), "");
    m.updateUserProfileImage (chosen.getFullPathName());

    // The name is made from the user's id and the type of the picture; "local" is the id while
    // nobody is logged in.
    const auto stored = images.getChildFile ("UserProfileImage_local.jpg");
    EXPECT_EQ (m.getUserProfileImageLocation(), stored.getFullPathName());
    // The shorter side becomes 400 and the other follows: 800 * 400 / 600 is 533.3, stored as 533.
    EXPECT_EQ (decodedSize (stored), juce::Rectangle<int> (533, 400));

    // The database keeps the bare file name, while getUserProfileImageLocation gives the full
    // path. Only the row of the current user changes; the other artist keeps her image.
    const auto recorded = artistImages (m);
    ASSERT_EQ (recorded.count (fx::local), 1u);
    EXPECT_EQ (recorded.at (fx::local), "UserProfileImage_local.jpg");
    EXPECT_NE (recorded.at (fx::anna), "UserProfileImage_local.jpg");

    // The selection was read again.
    const auto selectedAfter = m.storage.getSelectedSonoplate();
    ASSERT_NE (selectedAfter, nullptr);
    EXPECT_NE (selectedAfter.get(), selectedBefore.get());
    EXPECT_EQ (selectedAfter->id, fx::userLead);

    // A PNG of the same user takes the JPEG's place: it is the one found, and the only file left.
    writePicture (home.folder().getChildFile ("portrait.png"), 600, 800, false);
    m.updateUserProfileImage (home.folder().getChildFile ("portrait.png").getFullPathName());
    const auto png = images.getChildFile ("UserProfileImage_local.png");
    // The same rule for an upright picture: the width is now the shorter side, so 600 by 800
    // becomes 400 by 533.
    EXPECT_EQ (decodedSize (png), juce::Rectangle<int> (400, 533));
    EXPECT_EQ (m.getUserProfileImageLocation(), png.getFullPathName());
    // A user has one picture at a time. If the JPEG stayed beside the PNG, the lookup could find
    // the older of the two.
    EXPECT_EQ (images.findChildFiles (juce::File::findFiles, false, "*").size(), 1);
    EXPECT_EQ (artistImages (m).at (fx::local), "UserProfileImage_local.png");

    // And a JPEG after it takes the PNG's.
    m.updateUserProfileImage (chosen.getFullPathName());
    EXPECT_EQ (m.getUserProfileImageLocation(), stored.getFullPathName());
    EXPECT_FALSE (png.exists());

    // A logged-in user has a picture of their own.
    account->logIn ("u8Xk2");
    // The picture saved under "local" is not passed on to the account that logs in.
    EXPECT_EQ (m.getUserProfileImageLocation(), "");
    m.updateUserProfileImage (home.folder().getChildFile ("portrait.png").getFullPathName());
    EXPECT_EQ (m.getUserProfileImageLocation(), images.getChildFile ("UserProfileImage_u8Xk2.png").getFullPathName());
}

TEST_F (DataModelFixture, PicturesThatCannotBeStoredLeaveFilesAndDatabaseAlone)
{
    useFixtureDatabase();
    auto& m = model();
    const auto images = environment.cacheRoot.getChildFile ("img");
    // Its shorter side is 399, one below the 400 that stored pictures have. It is refused, not
    // enlarged, and the long side of 1000 does not help.
    const auto small = writePicture (home.folder().getChildFile ("small.png"), 399, 1000, false);
    // Large enough to be stored, so that further down only the user id can be the reason for the
    // refusal.
    const auto good = writePicture (home.folder().getChildFile ("good.png"), 500, 500, false);
    ASSERT_TRUE (home.folder().getChildFile ("notes.txt").replaceWithText ("not a picture"));

    const auto before = artistImages (m);

    for (const auto& path : { small.getFullPathName(), home.folder().getChildFile ("notes.txt").getFullPathName(), home.folder().getChildFile ("none.jpg").getFullPathName(), juce::String ("good.png"), juce::String() })
        m.updateUserProfileImage (path);

    // A user id that would leave the image folder.
    account->logIn ("../x");
    // The user id becomes part of the file name, so an id with a path in it has to be refused
    // before anything is written.
    m.updateUserProfileImage (good.getFullPathName());
    EXPECT_EQ (m.getUserProfileImageLocation(), "");

    // Searches folders as well and at every depth, so a half-written file or a stray subfolder
    // would be noticed too.
    EXPECT_TRUE (images.findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
    EXPECT_FALSE (environment.cacheRoot.getChildFile ("x.png").exists());
    EXPECT_EQ (artistImages (m), before);
}

//==============================================================================
TEST_F (DataModelFixture, CustomDimensionsDescribeDeviceAndSelection)
{
    useFixtureDatabase();
    auto& m = model();

    juce::StringPairArray dimensions;
    dimensions.set ("other", "kept");
    // Left over from an earlier call, as when a caller uses the same array again. Each call has to
    // overwrite all eleven of its own keys, also those it has no value for, and must leave foreign
    // keys alone.
    dimensions.set ("cd4", "stale");
    m.getCustomDimensions (dimensions);

    const juce::StringArray notAvailable { "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A" };
    // Collects a run of dimensions in order of their number. A key that is absent reads as an
    // empty text, which differs from "N/A", so a dimension that was not set does not pass
    // unnoticed.
    const auto valuesOf = [&dimensions] (int first, int last)
    {
        juce::StringArray values;
        for (int i = first; i <= last; ++i)
            values.add (dimensions["cd" + juce::String (i)]);
        return values;
    };

    EXPECT_EQ (valuesOf (1, 7), notAvailable);
    EXPECT_EQ (valuesOf (8, 11), (juce::StringArray { m.osVersionText, m.hardwareModel, m.applicationVersionText, m.applicationBuildNumber }));
    EXPECT_EQ (dimensions["other"], "kept");
    // Eleven dimensions and the caller's own key: the old "cd4" was replaced, not added a second
    // time.
    EXPECT_EQ (dimensions.size(), 12);

    // Connected, with a preset whose artist and product the cache does not know.
    m.setConnected (true, 52);
    select (fx::annaLead);
    m.getCustomDimensions (dimensions);
    // With a device the third value is an empty text and no longer "N/A". The preset's id and name
    // come from the database, while artist and product need the entity index, which is still
    // empty, so the last two stay "N/A".
    EXPECT_EQ (valuesOf (1, 7), (juce::StringArray { "52", m.products.getCurrentProduct()->displayName, "", fx::annaLead, "Lead Anna", "N/A", "N/A" }));

    fillEntityIndex();
    select (fx::annaLead);
    m.getCustomDimensions (dimensions);
    // The same preset now gives all four values, with artist and product as names and not as ids.
    EXPECT_EQ (valuesOf (4, 7), (juce::StringArray { fx::annaLead, "Lead Anna", "Anna Arc", "Ostrel Pedal" }));
}

TEST_F (DataModelFixture, CustomDimensionsAreSafeFromAnotherThread)
{
    useFixtureDatabase();
    auto& m = model();
    // The two atomics are all that the threads share besides the model, so a data race found here
    // lies in the model.
    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 };

    // A content thread reads while the message thread switches the connection and the selection.
    std::thread reader ([&]
                        {
                            // The array belongs to the reader alone; getCustomDimensions fills the
                            // caller's array, which is not guarded.
                            juce::StringPairArray dimensions;
                            while (! done)
                            {
                                m.getCustomDimensions (dimensions);
                                ++reads;
                            } });

    // Runs for at least 300 rounds and goes on until the reader has made 100 reads. A reader that
    // starts late still overlaps with the changes.
    for (int i = 0; i < 300 || reads < 100; ++i)
    {
        // The connection changes every round and the selection is empty in every third, so the
        // reader meets a device with and without a preset, and the other way round.
        m.setConnected (i % 2 == 0, 52);
        // Read from the database before the lock is taken, so the reader has to wait only for the
        // exchange of the pointer.
        auto next = (i % 3 == 0) ? nullptr : m.storage.database->getSonoplateById (fx::annaLead);
        // Writers of selectedSonoplate hold this lock. Without it the reader could follow the
        // pointer while the old preset is being freed.
        const juce::ScopedLock hold (m.storage.selectedSonoplateLock);
        m.storage.selectedSonoplate = std::move (next);
    }

    // The reader uses local variables by reference, so it has to be stopped and joined before they
    // go. A std::thread destroyed without a join would also end the whole test program.
    done = true;
    reader.join();
    EXPECT_GE (reads.load(), 100);
}
