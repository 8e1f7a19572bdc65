// The storage's selected preset: the counted copy other threads read, reading it again after a change
// of its row, and the user's artist image.
#include "StorageTestSupport.h"

#include "storage/SonoplateStorage.h"

namespace
{
namespace fx = testsupport::fixture;

// Runs a SonoplateStorage on a fixture database and sets its selection directly through its
// fields.
class SelectedSonoplate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory());
        ASSERT_TRUE (testsupport::createNamedFixtureDatabase (root.getChildFile ("databaseV1.sqlite3")));
        // Built last, as it is given only the folder: the database has to be in place by then.
        storage = std::make_unique<SonoplateStorage> (root);
    }

    void select (const juce::String& id)
    {
        auto preset = storage->database->getSonoplateById (id);
        // Taken after the database read, so other threads wait only while the pointer is replaced.
        const juce::ScopedLock hold (storage->selectedSonoplateLock);
        storage->selectedSonoplate = std::move (preset);
    }

    testsupport::TempFolder home { "sonoplate-selection" };
    // Initialized from home, so it has to be declared after it.
    juce::File root = storagetest::asFile (home.path() / "SonoPlate");
    std::unique_ptr<SonoplateStorage> storage;
};
} // namespace

TEST_F (SelectedSonoplate, RefreshReadsTheRowAgainOrDropsAVanishedOne)
{
    storage->refreshSelectedSonoplate();
    EXPECT_EQ (storage->getSelectedSonoplate(), nullptr);

    select (fx::userLead);
    // Keeps the old preset alive across the refresh, which must put a new object in place and not
    // change this one.
    const auto before = storage->getSelectedSonoplate();
    ASSERT_NE (before, nullptr);
    ASSERT_TRUE (storage->database->updateSonoplateName (fx::userLead, "Renamed"));

    storage->refreshSelectedSonoplate();
    const auto after = storage->getSelectedSonoplate();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->name, "Renamed");
    EXPECT_EQ (before->name, "My Lead"); // a copy taken earlier stays as it was

    ASSERT_TRUE (storage->database->deleteSonoplate (fx::userLead));
    storage->refreshSelectedSonoplate();
    EXPECT_EQ (storage->getSelectedSonoplate(), nullptr);
}

TEST_F (SelectedSonoplate, ArtistImageChangesOnlyThatArtist)
{
    storage->updateArtistImage (fx::local, "UserProfileImage_local.png");
    // An unknown creator has no row to change, and the count below shows that none is added.
    storage->updateArtistImage ("nobody", "x.png");

    std::map<juce::String, juce::String> images;
    storage->database->getArtistMap ([&images] (const appdatabase::ArtistMapRow& row)
                                     { images[row.creatorId] = row.locationImageMain; });

    EXPECT_EQ (images[fx::local], "UserProfileImage_local.png");
    EXPECT_EQ (images.count ("nobody"), 0u);

    // Leaves only the other artists for the loop, none of which may have received the image.
    images.erase (fx::local);

    for (const auto& [creator, image] : images)
        EXPECT_NE (image, "UserProfileImage_local.png") << creator;
}
