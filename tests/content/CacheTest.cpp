/*
 * Checks a content cache that talks to no server: its first state, the entity lookups a rebuild
 * fills from the database, the cache the storage facade makes, the timing log and the rule that
 * turns picture addresses into file names. The fixture tests call makeCache first, and lookups
 * stay null until InitBusinessEntitiesFromDatabase has run. Preset readers reach the cache through
 * the static QueryBase::_cache, so whoever sets that pointer has to leave it null again.
 */
#include "ContentTestSupport.h"

#include "content/ContentServiceConfig.h"
#include "content/PictureNames.h"
#include "storage/SonoplateStorage.h"

namespace
{
namespace fx = contenttest::fx;

using CacheState = contenttest::ContentDatabase;

TEST_F (CacheState, StartsWithTheDefaultKeyAndNoVersions)
{
    auto& cache = makeCache();

    EXPECT_EQ (content::accessCode() + "_nothing", cache.defaultKey);
    EXPECT_EQ (cache.defaultKey, cache.getCurrentKey());
    EXPECT_FALSE (cache.getVersions().serverReached);
    EXPECT_TRUE (cache.getVersions().messages1.isEmpty());
    EXPECT_TRUE (cache.getTiming().entries.empty());
    EXPECT_FALSE (cache.cacheReady);
    EXPECT_TRUE (cache.storage.isEnabled());
    EXPECT_TRUE (root.getChildFile ("img").isDirectory());

    cache.setCurrentKey ("BETA");
    EXPECT_EQ ("BETA", cache.getCurrentKey());
}

// The settings page's check while offline: no request, every flag clear, nothing newer.
TEST_F (CacheState, AnOfflineCheckAsksNoServer)
{
    auto& cache = makeCache();
    // Set first, so that the false read after the check shows the flag being cleared and not just
    // its starting value.
    cache.setServerReached (true);

    EXPECT_FALSE (cache.VersionsAndInfoCheck (true));
    EXPECT_FALSE (cache.getVersions().serverReached);
    EXPECT_FALSE (cache.getVersions().newerVersionAvailable);
}

TEST_F (CacheState, TheRebuildFillsTheLookupOfThePresetReaders)
{
    auto& cache = makeCache();
    EXPECT_EQ (nullptr, cache.getArtistById (fx::anna));

    cache.InitBusinessEntitiesFromDatabase (nullptr);

    const auto anna = cache.getArtistById (fx::anna);
    ASSERT_NE (nullptr, anna);
    EXPECT_EQ ("Anna Arc", anna->name);
    // Ids match exactly: another case or a trailing space is a miss.
    EXPECT_EQ (nullptr, cache.getArtistById ("A-ANNA"));
    EXPECT_EQ (nullptr, cache.getArtistById ("a-anna "));
    EXPECT_EQ (1u, cache.index.getArtists().count (fx::anna)); // a miss adds nothing
    // A lookup that inserted on a miss, as a map's operator[] does, would leave a null entry here
    // and count 1.
    EXPECT_EQ (0u, cache.index.getArtists().count ("A-ANNA"));

    EXPECT_EQ ("Ostrel Pedal", cache.getProductByCmsId (fx::ostrelPedal)->name);
    EXPECT_EQ ("Harmony", cache.getEffectByCmsId (fx::harmony)->name);
    EXPECT_EQ (nullptr, cache.getProductByCmsId (12345));

    // The storage's preset reader finds its entities through the cache.
    appdatabase::request::QueryBase::_cache = &cache;
    const auto preset = db->getSonoplateById (fx::annaLead);
    // Cleared before the assertions: a failing ASSERT_NE leaves the test at once, and the static
    // pointer could then outlive the cache.
    appdatabase::request::QueryBase::_cache = nullptr;
    ASSERT_NE (nullptr, preset);
    // Compares addresses, not names: the preset has to share the cache's own objects instead of
    // holding copies.
    EXPECT_EQ (anna.get(), preset->artist.get());
    EXPECT_EQ (cache.getProductByCmsId (fx::ostrelPedal).get(), preset->product.get());
}

// In the program the storage facade makes the cache on its own settings, folders and database, and
// its preset readers look entities up in it.
TEST_F (CacheState, TheStorageFacadeMakesTheCache)
{
    SonoplateStorage::Options options;
    options.makeCache = makeContentCache;
    options.settingsSaveDelayMs = 60000;
    const auto storageRoot = root.getChildFile ("storage");
    ASSERT_TRUE (storageRoot.createDirectory());

    {
        // The inner scope destroys the storage before the last check, which expects the static
        // pointer to be null again.
        SonoplateStorage storage (storageRoot, std::move (options));
        auto* made = dynamic_cast<Cache*> (storage.cache.get());

        ASSERT_NE (nullptr, made);
        EXPECT_EQ (made, appdatabase::request::QueryBase::_cache.load());
        // Equal addresses show that the cache works on the facade's own database and settings, not
        // on copies.
        EXPECT_EQ (storage.database.get(), &made->database);
        EXPECT_EQ (&storage.settings, &made->settings);
        EXPECT_EQ (storageRoot.getChildFile ("img"), made->storage.getImgFolder());
        EXPECT_EQ (SettingsStorage::defaultWebserver(), made->soapClient.webserver);
        EXPECT_TRUE (made->soapClient.getServiceAddress().startsWith ("https://" + SettingsStorage::defaultWebserver() + "/"));
        EXPECT_FALSE (made->soapClient.options.allowLoopbackHttp);
    }

    EXPECT_EQ (nullptr, appdatabase::request::QueryBase::_cache.load());
}

TEST (CacheTiming, EntriesMeasureFromThePreviousOne)
{
    Cache::Timing timing;
    // The start is the base of the first entry: 1250 - 1000 = 250, then 2800 - 1250 = 1550.
    timing.start = 1000;
    timing.log ("first", 1250);
    timing.log ("second", 2800);

    ASSERT_EQ (2u, timing.entries.size());
    EXPECT_EQ (250, timing.entries[0].sincePrevious);
    EXPECT_EQ (1550, timing.entries[1].sincePrevious);
    EXPECT_EQ ("second", timing.entries[1].label);
    EXPECT_EQ (2800u, timing.entries[1].time);

    // Across a wrap of the 32-bit counter the distance is still the distance.
    Cache::Timing wrapped;
    // Modulo 2^32, 0x00000100 - 0xFFFFFF00 is 0x200, which is 512; a subtraction in a wider type
    // would come out negative.
    wrapped.start = 0xFFFFFF00u;
    wrapped.log ("after the wrap", 0x00000100u);
    EXPECT_EQ (512, wrapped.entries[0].sincePrevious);
}

TEST_F (CacheState, TimingIsKeptBehindTheCachesLock)
{
    auto& cache = makeCache();
    cache.startTiming (100);
    cache.logTiming ("create business entities", 400);
    // Without a time argument the entry's distance can't be predicted, so only its label is
    // checked below.
    cache.logTiming ("update DB");

    const auto copy = cache.getTiming();
    ASSERT_EQ (2u, copy.entries.size());
    EXPECT_EQ (300, copy.entries[0].sincePrevious);
    EXPECT_EQ ("update DB", copy.entries[1].label);
}

// The name is what follows the last slash. Text after the first "&" loses its "&" and "=" and goes
// in front of the first dot: "photo.png&w=300&h=200" gives "photo" + "_w300h200" + ".png". Without
// a dot that text is dropped, and a "?" part stays as it is.
TEST (PictureNames, FollowTheAddressRule)
{
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        { "https://img.example.com/pictures/photo.png",             "photo.png" },
        { "https://img.example.com/photo.png&size=large",           "photo_sizelarge.png" },
        { "https://img.example.com/photo.png&w=300&h=200",          "photo_w300h200.png" },
        { "https://img.example.com/logo.dark.png&size=large",       "logo_sizelarge.dark.png" },
        { "https://img.example.com/photo.png?size=large",           "photo.png?size=large" },
        { "https://img.example.com/photo&size=large",               "photo" },
        { "photo.png",                                               "photo.png" },
        { "https://img.example.com/pictures/",                      "" },
    };
    // clang-format on

    for (const auto& [address, name] : cases)
        EXPECT_EQ (juce::String (name), content::pictureFileName (address)) << address;
}

// A derived name becomes a file only when that file lies directly in the image folder.
TEST_F (CacheState, OnlyNamesInsideTheImageFolderArePictureFiles)
{
    auto& cache = makeCache();
    const auto folder = root.getChildFile ("img");

    EXPECT_EQ (folder.getChildFile ("photo.png"), cache.pictureFile ("photo.png"));
    // Two dots inside a name are fine; only names that start with a dot are refused below.
    EXPECT_EQ (folder.getChildFile ("a..b.png"), cache.pictureFile ("a..b.png"));

    const juce::String refused[] = { "", ".", "..", ".hidden.png", "a\\b.png", "~", "~user.png", juce::String::repeatedString ("x", 256), "line\nbreak.png", juce::String ("tab\t.png") };

    // A refused name gives the default juce::File, so callers can tell it from a real path.
    for (const auto& name : refused)
        EXPECT_EQ (juce::File(), cache.pictureFile (name)) << name;

    EXPECT_TRUE (content::isUsablePictureFileName (juce::String::repeatedString ("x", 255)));
    // The limit of 255 counts UTF-8 bytes, not characters: 128 letters of two bytes each make 256.
    EXPECT_FALSE (content::isUsablePictureFileName (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 128)));
}
} // namespace
