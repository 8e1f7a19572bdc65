// The whole program started on a content database damaged between two starts: the file is kept aside,
// the shipped content comes back with the user's presets that can still be read, and the window tells
// the user once.
#include "support/gui/GuiTest.h"
#include "support/shell/ApplicationUnderTest.h"

#include "storage/CacheStorage.h"
#include "storage/DBalQueries.h"
#include "storage/PageCodec.h"
#include "storage/PageKey.h"

namespace gui = testsupport::gui;
using testsupport::ApplicationUnderTest;

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// The first number of the first row of sql on a keyed connection of the layer, or -1.
int numberOn (const juce::File& database, const char* sql)
{
    appdatabase::DBal layer (database.getFullPathName().toRawUTF8());
    return layer.withConnection ([sql] (sqlite3* db)
                                 {
                                     sqlite3_stmt* statement = nullptr;
                                     int value = -1;
                                     if (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step (statement) == SQLITE_ROW)
                                         value = sqlite3_column_int (statement, 0);
                                     sqlite3_finalize (statement);
                                     return value; });
}
} // namespace

class DamagedDatabaseAtStart : public ::testing::Test
{
protected:
    std::unique_ptr<ApplicationUnderTest> start()
    {
        auto app = std::make_unique<ApplicationUnderTest> (ApplicationUnderTest::Options { true, {}, std::nullopt, true });
        app->start();
        return app;
    }

    // Content ready: the main content is enabled and the start's notices are asked for.
    static bool waitForContent (ApplicationUnderTest& app)
    {
        auto* content = app.mainContent();
        return content != nullptr && testsupport::pumpUntil ([content]
                                                             { return content->isEnabled(); },
                                                             "content ready",
                                                             30000);
    }

    static bool noticeShown (MainContentComponent& content)
    {
        return content.popupWindow.isVisible() && content.popupWindow.popupComponent == &content.dialogs.get<DamagedDatabaseNoticeDialog>()
               && content.dialogs.get<DamagedDatabaseNoticeDialog>().isShowing();
    }

    juce::File databaseFile() const { return CacheStorage::getCacheStorageRoot().getChildFile ("databaseV1.sqlite3"); }

    juce::Array<juce::File> keptFiles() const
    {
        return CacheStorage::getCacheStorageRoot().findChildFiles (juce::File::findFiles, false, "databaseV1.sqlite3.damaged-*");
    }

    modeltests::ScopedHome home;
};

// Each way a database is found damaged at a real start: the window's notice says how many of the user's
// presets were carried over and where the damaged file was kept, which holds its bytes unchanged; the
// library has its content and the carried presets; the next start says nothing more.
TEST_F (DamagedDatabaseAtStart, TheNoticeTellsWhatHappenedAndTheContentComesBack)
{
    juce::StringArray userPresets;

    {
        auto first = start();
        ASSERT_TRUE (waitForContent (*first));

        for (int i = 0; i < 3; ++i)
        {
            juce::String id;
            ASSERT_TRUE (first->core().model().storage.storeSonoplate ("Mine " + juce::String (i), id, juce::MemoryBlock ("abcd", 4), 26, 0, "", "mine"));
            userPresets.add (id);
        }

        first->shutdown();
    }

    const auto good = bytesOf (databaseFile());
    const auto shippedPresets = numberOn (databaseFile(), "SELECT count(*) FROM sonoplate WHERE isUser=0");
    ASSERT_GT (shippedPresets, 0);

    // The first leaf of the preset table holds shipped presets only: the user's came last.
    const auto pageSize = numberOn (databaseFile(), "PRAGMA page_size");
    const auto firstLeaf = numberOn (databaseFile(), "SELECT pageno FROM dbstat WHERE name='sonoplate' AND pagetype='leaf' ORDER BY path LIMIT 1");
    ASSERT_GT (firstLeaf, 1);

    const auto flipped = [&good] (size_t offset)
    {
        auto bytes = good;
        static_cast<char*> (bytes.getData())[offset] ^= 0x01;
        return bytes;
    };

    juce::MemoryBlock noise (good.getSize());
    juce::Random random (93);
    for (size_t i = 0; i < noise.getSize(); ++i)
        static_cast<char*> (noise.getData())[i] = (char) random.nextInt (256);

    juce::MemoryBlock otherProgram;
    {
        const auto file = home.folder().getChildFile ("other.sqlite3");
        sqlite3* db = nullptr;
        ASSERT_EQ (SQLITE_OK, sqlite3_open (file.getFullPathName().toRawUTF8(), &db));
        ASSERT_EQ (SQLITE_OK, sqlite3_exec (db, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('theirs');", nullptr, nullptr, nullptr));
        sqlite3_close (db);
        otherProgram = bytesOf (file);
    }

    juce::MemoryBlock otherKey;
    {
        // The same database re-keyed with another key.
        const auto file = home.folder().getChildFile ("other-key.sqlite3");
        ASSERT_TRUE (file.replaceWithData (good.getData(), good.getSize()));
        const auto key = storage::configuredPageKey();
        const std::string another = "another-key-of-32-characters-000";
        sqlite3* db = nullptr;
        ASSERT_EQ (SQLITE_OK, sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE, storage::pagecodec::vfsName()));
        ASSERT_EQ (SQLITE_OK, storage::pagecodec::key (db, "main", key.data(), (int) key.size()));
        ASSERT_EQ (SQLITE_OK, storage::pagecodec::rekey (db, "main", another.data(), (int) another.size()));
        sqlite3_close (db);
        otherKey = bytesOf (file);
    }

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::String says;
    } cases[] = {
        { "zeros", juce::MemoryBlock (good.getSize(), true), "None of your own sonoplates" },
        { "random bytes", noise, "None of your own sonoplates" },
        { "cut short", juce::MemoryBlock (good.getData(), (size_t) firstLeaf * (size_t) pageSize - 100), "None of your own sonoplates" },
        { "one byte of the header page flipped", flipped (100), "None of your own sonoplates" },
        { "encrypted with another key", otherKey, "None of your own sonoplates" },
        { "another program's database", otherProgram, "None of your own sonoplates" },
        { "one damaged page of the shipped presets", flipped ((size_t) (firstLeaf - 1) * (size_t) pageSize + 200), "3 of your own sonoplates were carried over" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& kept : keptFiles())
            ASSERT_TRUE (kept.deleteFile());
        ASSERT_TRUE (databaseFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        auto app = start();
        auto* content = app->mainContent();
        ASSERT_NE (content, nullptr);
        ASSERT_TRUE (testsupport::pumpUntil ([content]
                                             { return noticeShown (*content); },
                                             "the notice of the damaged database",
                                             30000));
        ASSERT_TRUE (gui::settle());

        // What the window says.
        auto& notice = content->dialogs.get<DamagedDatabaseNoticeDialog>();
        EXPECT_EQ (notice.titleLabel->getText(), "Library database damaged");
        const auto text = notice.detailsTextEditor.getText();
        EXPECT_TRUE (text.contains ("could not read its library database")) << text;
        EXPECT_TRUE (text.contains (c.says)) << text;
        ASSERT_EQ (keptFiles().size(), 1);
        EXPECT_TRUE (text.contains (keptFiles()[0].getFullPathName())) << text;
        EXPECT_TRUE (bytesOf (keptFiles()[0]) == c.bytes);

        if (juce::String (c.what) == "one damaged page of the shipped presets")
            gui::snapshot (*content, "damaged-database-notice");

        // The shipped content and the carried presets are in the library's database.
        auto& storage = app->core().model().storage;
        EXPECT_NE (storage.getAllSonoplates().size(), 0);
        int carried = 0;
        for (const auto& id : userPresets)
            carried += storage.database->getSonoplateById (id) != nullptr ? 1 : 0;
        EXPECT_EQ (carried, c.says.startsWith ("3") ? 3 : 0);

        // OK closes it; what else the start had to show follows.
        ASSERT_TRUE (gui::click (*notice.buttons.getLast()));
        EXPECT_TRUE (testsupport::pumpUntil ([content]
                                             { return ! noticeShown (*content); },
                                             "the notice closed"));
        app->shutdown();
    }

    // Told once: the next start finds a whole database and shows no notice.
    auto later = start();
    ASSERT_TRUE (waitForContent (*later));
    ASSERT_TRUE (gui::settle());
    EXPECT_FALSE (noticeShown (*later->mainContent()));
    EXPECT_FALSE (later->mainContent()->dialogs.getQueue().contains (0x201168));
    EXPECT_EQ (keptFiles().size(), 1);
}
