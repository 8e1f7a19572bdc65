// What a level of the library costs the database, driven by real clicks on the page: the levels that
// show a few rows (the User tab, a product's effects, back from a list, the roots of Library and
// Templates) cost as much after the library has grown six times over as before, whatever number of
// presets lies behind their rows. The cost is SQLite's own count of the steps its statements ran.
#include "LibrarianFixture.h"
#include "support/QueryWork.h"

#include "storage/SonoplateReaders.h"
#include "storage/WriteTransaction.h"
#include "support/AllocationCount.h"

#include <map>

namespace librariantests
{
namespace
{
using namespace Library;

constexpr int basePresets = 200;
constexpr int baseUserPresets = 300;
constexpr int growth = 5; // the library grows by five times what it had

class LibrarianLevelCost : public LibrarianTest
{
protected:
    void useDatabase() override
    {
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_TRUE (testsupport::createSyntheticDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3"), basePresets, { baseUserPresets, true }));
    }

    std::vector<std::pair<int, std::vector<int>>> offeredEffects() const override
    {
        return testsupport::syntheticOfferedEffects();
    }

    // What the statements did for what happens in step.
    template <typename Step>
    long long workOf (Step&& step)
    {
        QueryWork work (model().storage.database->getHandle());
        step();
        return work.stop();
    }

    // Each step of the walk, from a fresh start on another tab, and its work.
    std::map<std::string, long long> walk()
    {
        std::map<std::string, long long> work;
        const auto startOn = [this] (int tab, const char* browse)
        {
            setLibrarySettings (browse, "All");
            vm().resetAllViewsToRoot();
            clickTab (tab == Librarian::templatesTab ? Librarian::favoritesTab : Librarian::templatesTab);
        };

        startOn (Librarian::userTab, "ByProduct");
        work["User tab"] = workOf ([this]
                                   { clickTab (Librarian::userTab); });
        EXPECT_EQ (list().getNumRows(), 1) << "the product of the user presets";
        work["User tab: the product's effects"] = workOf ([this]
                                                          { EXPECT_TRUE (clickRow (0)); });
        EXPECT_EQ (list().contentType, jsonKeyEffectListItems.toString());
        EXPECT_TRUE (clickRow (0)); // the list of every user preset
        EXPECT_GE (list().getNumRows(), baseUserPresets);
        work["User tab: back from the presets"] = workOf ([this]
                                                          { EXPECT_TRUE (gui::click (librarian().backButton)); });
        EXPECT_EQ (list().contentType, jsonKeyEffectListItems.toString());

        startOn (Librarian::libraryTab, "ByProduct");
        work["Library tab"] = workOf ([this]
                                      { clickTab (Librarian::libraryTab); });
        EXPECT_EQ (list().contentType, jsonKeyProductListItems.toString());
        work["Library tab: a product's effects"] = workOf ([this]
                                                           { EXPECT_TRUE (clickRow (1)); });
        EXPECT_EQ (list().contentType, jsonKeyEffectListItems.toString());
        work["Library tab: back to the products"] = workOf ([this]
                                                            { EXPECT_TRUE (gui::click (librarian().backButton)); });
        EXPECT_EQ (list().contentType, jsonKeyProductListItems.toString());

        startOn (Librarian::templatesTab, "ByProduct");
        work["Templates tab"] = workOf ([this]
                                        { clickTab (Librarian::templatesTab); });
        EXPECT_EQ (list().contentType, jsonKeyProductListItems.toString());
        return work;
    }

    // Five times as many content presets (over the same artists, products and effects) and user presets.
    void growTheLibrary()
    {
        auto& db = *model().storage.database;
        appdatabase::ScopedWriteTransaction transaction (db);
        const auto all = model().storage.getAllSonoplates();
        int made = 0;

        for (int round = 0; round < growth; ++round)
        {
            for (const auto& preset : all)
            {
                const auto id = preset->id + "-" + juce::String (round);

                if (preset->isUser)
                {
                    ASSERT_TRUE (db.createUserSonoplate ({ id, preset->artistId, preset->effectId, preset->productId, preset->modelId, preset->sonoplateEffectName, preset->name + " " + juce::String (round), "", preset->data, 1, false, "", "" }));
                }
                else
                {
                    appdatabase::SonoplateRecord copy;
                    copy.id = id;
                    copy.creatorId = preset->artistId;
                    copy.productId = preset->productId;
                    copy.effectId = preset->effectId;
                    copy.modelId = preset->modelId;
                    copy.sonoplateEffectName = preset->sonoplateEffectName;
                    copy.name = preset->name + " " + juce::String (round);
                    copy.segment = preset->segment;
                    copy.data = preset->data;
                    ASSERT_TRUE (db.createOrUpdateSonoplate (copy));
                }

                ++made;
            }
        }

        ASSERT_TRUE (transaction.commit());
        ASSERT_GE (made, growth * (basePresets + baseUserPresets));
    }
};

TEST_F (LibrarianLevelCost, LevelsOfFewRowsReadNoMoreWhenTheLibraryGrows)
{
    showPage();
    const auto before = walk();
    growTheLibrary();
    const auto after = walk();

    ASSERT_EQ (before.size(), after.size());

    for (const auto& [step, work] : before)
    {
        // A level of its few rows does what its rows need; one that reads the presets behind its rows
        // does about six times as much. A tenth more leaves room for a search that meets a few more
        // rows before its answer.
        EXPECT_LE (after.at (step), work + work / 10) << step << ": " << work << " steps before, " << after.at (step) << " after";
        EXPECT_GT (work, 0) << step << " ran nothing: the counter does not count";
    }
}
// The favourites of a library of 1,400 presets (200 of them) and more added: the Favorites tab builds
// the rows it shows, and the others as they come into view.
class LibrarianFavouriteRows : public LibrarianTest
{
protected:
    void useDatabase() override
    {
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_TRUE (testsupport::createSyntheticDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3"), 1400, { 20, true }));
    }

    std::vector<std::pair<int, std::vector<int>>> offeredEffects() const override
    {
        return testsupport::syntheticOfferedEffects();
    }

    // How often a preset has been read whole by its id.
    long long presetsReadById()
    {
        const auto byId = appdatabase::request::SonoplateQueryBase::defaultSelectClause + "WHERE id=?1";
        auto* handle = model().storage.database->getHandle();

        for (auto* statement = sqlite3_next_stmt (handle, nullptr); statement != nullptr; statement = sqlite3_next_stmt (handle, statement))
            if (byId == sqlite3_sql (statement))
                return sqlite3_stmt_status (statement, SQLITE_STMTSTATUS_RUN, 0);

        ADD_FAILURE() << "no statement reads a preset by its id";
        return 0;
    }

    // The rows the list box shows (with the few it keeps ready past the edge), each as its content shows
    // it against its preset as stored; how many.
    int expectRowsShownShowTheirPresets()
    {
        int shown = 0;

        for (int row = 0; row < list().getNumRows(); ++row)
        {
            const auto* content = list().getContentForRowIfOnscreen (row);

            if (content == nullptr)
                continue;

            const auto preset = model().storage.database->getSonoplateById (list().getItem (row)[jsonKeySonoplateId].toString());
            EXPECT_NE (preset, nullptr) << "row " << row;

            if (preset != nullptr)
            {
                EXPECT_EQ (content->primaryText, preset->name) << "row " << row;
                EXPECT_EQ (content->secondaryText, "by " + (preset->artist != nullptr ? preset->artist->name : juce::String())) << "row " << row;
            }

            ++shown;
        }

        return shown;
    }

    // More favourites by the same artists, products and effects.
    void addFavourites (int count)
    {
        auto& db = *model().storage.database;
        appdatabase::ScopedWriteTransaction transaction (db);
        const auto all = model().storage.getAllSonoplates();
        int made = 0;

        for (int i = 0; made < count && i < all.size() * 4; ++i)
        {
            const auto& preset = all.getReference (i % all.size());

            if (preset->isUser || preset->artistId.isEmpty())
                continue;

            appdatabase::SonoplateRecord copy;
            copy.id = preset->id + "-fav-" + juce::String (i);
            copy.creatorId = preset->artistId;
            copy.productId = preset->productId;
            copy.effectId = preset->effectId;
            copy.modelId = preset->modelId;
            copy.sonoplateEffectName = preset->sonoplateEffectName;
            copy.name = preset->name + " again";
            copy.segment = preset->segment;
            copy.data = preset->data;
            ASSERT_TRUE (db.createOrUpdateSonoplate (copy));
            ASSERT_TRUE (db.updateSonoplateFavorite (copy.id, true));
            ++made;
        }

        ASSERT_TRUE (transaction.commit());
        ASSERT_EQ (made, count);
    }

    long long allocationsOfTheTab()
    {
        clickTab (Librarian::templatesTab);
        testsupport::AllocationCount count;
        clickTab (Librarian::favoritesTab);
        return count.count();
    }
};

TEST_F (LibrarianFavouriteRows, AreBuiltAsTheyComeIntoViewAndShowWhatTheWholeListWould)
{
    showPage();
    clickTab (Librarian::templatesTab);
    const auto readBefore = presetsReadById();
    clickTab (Librarian::favoritesTab);
    ASSERT_GE (list().getNumRows(), 190);
    const auto readShown = presetsReadById() - readBefore;
    const int shown = expectRowsShownShowTheirPresets();
    ASSERT_GE (shown, 5);

    // The rows shown were read; the others not yet.
    EXPECT_GE (readShown, shown - 2);
    EXPECT_LE (readShown, shown);

    // The scroll bar's thumb dragged to the bottom at once: the last rows are read as they come into
    // view, and show their presets; the rows passed over never showed.
    auto& bar = viewport().getVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible());
    const auto readBeforeTheDrag = presetsReadById();
    ASSERT_TRUE (gui::drag ({ bar, { bar.getWidth() / 2, 6 } }, { 0, bar.getHeight() + 40 }, 1));
    ASSERT_NE (list().getContentForRowIfOnscreen (list().getNumRows() - 1), nullptr) << "the drag did not reach the last row";
    const auto readAtTheBottom = presetsReadById() - readBeforeTheDrag;
    const int shownAtTheBottom = expectRowsShownShowTheirPresets();
    EXPECT_GE (shownAtTheBottom, 5);
    EXPECT_GE (readAtTheBottom, shownAtTheBottom - 2);
    EXPECT_LE (readAtTheBottom, shownAtTheBottom) << "rows that never came into view were read";

    // Every row, read through, is what the list of the favourites read whole shows, in the same order.
    appdatabase::request::SonoplateList whole;
    model().storage.getSelectedSonoplates (whole);
    const auto listedText = juce::JSON::toString (juce::var (list().items), true);
    EXPECT_EQ (listedText, juce::JSON::toString (vm().listSonoplates (whole)[jsonKeyItems], true));

    // A row not read yet, asked for any one of its properties, gives what the row built whole has.
    const auto wholeRow = vm().listSonoplates (whole)[jsonKeyItems][0];
    ASSERT_NE (wholeRow.getDynamicObject(), nullptr);

    for (const auto& property : wholeRow.getDynamicObject()->getProperties())
    {
        const auto unread = vm().listSonoplates (model().storage.getSelectedSonoplatesListed())[jsonKeyItems][0];
        EXPECT_EQ (unread[property.name], property.value) << property.name.toString();
    }

    // The id a reader holds from a row not built yet still reads so once the row has built itself.
    const auto unread = vm().listSonoplates (model().storage.getSelectedSonoplatesListed())[jsonKeyItems][0];
    const auto& heldId = unread[jsonKeySonoplateId];
    EXPECT_EQ (unread[jsonKeyPrimaryText], wholeRow[jsonKeyPrimaryText]);
    EXPECT_EQ (heldId, wholeRow[jsonKeySonoplateId]);
}

// A pick far down the list is found again when the list is shown anew, by the rows' ids alone.
TEST_F (LibrarianFavouriteRows, AListShownAgainFindsItsPickWithoutBuildingTheRowsBeforeIt)
{
    showPage();
    clickTab (Librarian::favoritesTab);
    const int last = list().getNumRows() - 1;
    ASSERT_GE (last, 190);
    auto& bar = viewport().getVerticalScrollBar();
    ASSERT_TRUE (gui::drag ({ bar, { bar.getWidth() / 2, 6 } }, { 0, bar.getHeight() + 40 }, 1));
    ASSERT_TRUE (clickRow (last));
    const auto picked = list().getItem (last)[jsonKeySonoplateId].toString();
    ASSERT_EQ (list().pickedSonoplateId, picked);

    // The favourites listed again and shown in the list, which keeps its view at the bottom.
    const auto again = vm().changeUserView (VM::favorites, 0.0, true);
    const auto readBefore = presetsReadById();
    list().setListItems (again);
    const auto read = presetsReadById() - readBefore;

    EXPECT_EQ (list().pickedSonoplateId, picked);
    EXPECT_TRUE (list().listBox->isRowSelected (last));
    EXPECT_LE (read, expectRowsShownShowTheirPresets() + 2) << "rows that were never shown were read to find the pick";
}

TEST_F (LibrarianFavouriteRows, CostAFewAllocationsForEachRowOffScreen)
{
    if (! testsupport::AllocationCount::isAvailable())
        GTEST_SKIP() << "allocations are counted by a sanitizer's allocator";

    showPage();
    const auto rowsBefore = [this]
    { return list().getNumRows(); };
    allocationsOfTheTab(); // the first showing makes what every later one reuses
    const auto before = allocationsOfTheTab();
    const int listedBefore = rowsBefore();
    addFavourites (600);
    const auto after = allocationsOfTheTab();
    const int added = list().getNumRows() - listedBefore;
    ASSERT_EQ (added, 600);

    // A row built whole costs about eleven allocations (its preset, its texts, the set of its twenty
    // properties); a listed row about four (its id, its name, itself and its one property).
    EXPECT_LE (after - before, 6LL * added) << before << " allocations before, " << after << " after";
}
} // namespace
} // namespace librariantests
