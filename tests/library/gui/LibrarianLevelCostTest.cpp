// What a level of the library costs the database, driven by real clicks on the page: the levels that
// show a few rows (the User tab, a product's effects, back from a list, the roots of Library and
// Templates) cost as much after the library has grown six times over as before, whatever number of
// presets lies behind their rows. The cost is SQLite's own count of the steps its statements ran.
#include "LibrarianFixture.h"
#include "support/QueryWork.h"

#include "storage/WriteTransaction.h"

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
} // namespace
} // namespace librariantests
