// The page over a synthetic database with hundreds of user presets, template presets and favourites,
// driven by real clicks and wheel turns: what the list and the caption row show at every level is the
// view model's own document, the same as its text gives, and scrolling never reaches the database.
#include "StatementCounter.h"
#include "LibrarianFixture.h"

#include "library/CustomListItemContentComponent.h"

#include <sqlite3.h>

namespace librariantests
{
namespace
{
using namespace Library;

constexpr int presetCount = 200;
constexpr int userPresetCount = 300;

// Whether two values hold the same content: numbers by value (the text may write a whole double as an
// int), everything else by type and value, objects key by key in order. Where names the first difference.
bool sameContent (const juce::var& a, const juce::var& b, juce::String& where, const juce::String& path)
{
    const auto isNumber = [] (const juce::var& v)
    { return v.isInt() || v.isInt64() || v.isDouble(); };

    if (isNumber (a) && isNumber (b))
    {
        if (std::abs ((double) a - (double) b) <= 1e-12)
            return true;
    }
    else if (a.isString() && b.isString())
    {
        if (a.toString() == b.toString())
            return true;
    }
    else if (a.isBool() && b.isBool())
    {
        if ((bool) a == (bool) b)
            return true;
    }
    else if (a.isVoid() && b.isVoid())
    {
        return true;
    }
    else if (const auto* left = a.getArray(), *right = b.getArray(); left != nullptr && right != nullptr)
    {
        if (left->size() == right->size())
        {
            for (int i = 0; i < left->size(); ++i)
                if (! sameContent (left->getReference (i), right->getReference (i), where, path + "[" + juce::String (i) + "]"))
                    return false;

            return true;
        }
    }
    else if (auto* leftObject = a.getDynamicObject(), *rightObject = b.getDynamicObject(); leftObject != nullptr && rightObject != nullptr)
    {
        const auto& left = jsontext::propertiesOf (*leftObject);
        const auto& right = jsontext::propertiesOf (*rightObject);

        if (left.size() == right.size())
        {
            for (int i = 0; i < left.size(); ++i)
            {
                if (left.getName (i) != right.getName (i))
                {
                    where = path + ": key " + left.getName (i).toString() + " against " + right.getName (i).toString();
                    return false;
                }

                if (! sameContent (*left.getVarPointerAt (i), *right.getVarPointerAt (i), where, path + "." + left.getName (i).toString()))
                    return false;
            }

            return true;
        }
    }

    if (where.isEmpty())
        where = path + ": " + juce::JSON::toString (a, true) + " against " + juce::JSON::toString (b, true);

    return false;
}

class LibrarianDocuments : public LibrarianTest
{
protected:
    void useDatabase() override
    {
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_TRUE (testsupport::createSyntheticDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3"), presetCount, { userPresetCount, true }));
    }

    std::vector<std::pair<int, std::vector<int>>> offeredEffects() const override
    {
        return testsupport::syntheticOfferedEffects();
    }

    // The list, the caption and the back button against the text of the view model's last answer, and
    // the list's rows the very rows of its list document (no copy made through a text on the way).
    void expectShownAsTheTextGivesIt (const std::string& step)
    {
        SCOPED_TRACE (step);
        ++levelsChecked;
        const auto fromText = juce::JSON::parse (vm().jsonText());
        ASSERT_TRUE (fromText.getDynamicObject() != nullptr);

        const auto uiState = fromText["uiState"];
        EXPECT_EQ (librarian().topLabel.getText(), uiState["textContentFrame"].toString());
        EXPECT_EQ (librarian().backButton.isVisible(), (bool) uiState["visibleBackButton"]);

        if (fromText[jsonKeyContentType].toString() == jsonKeySonoplateItem.toString())
            return; // a detail: the list stays as it was

        EXPECT_EQ (list().contentType, fromText[jsonKeyContentType].toString());
        const auto* rows = fromText[jsonKeyItems].getArray();
        ASSERT_NE (rows, nullptr);
        ASSERT_EQ (list().getNumRows(), rows->size());
        ASSERT_GT (rows->size(), 0);

        for (int i = 0; i < rows->size(); ++i)
        {
            juce::String where;
            ASSERT_TRUE (sameContent (list().getItem (i), rows->getReference (i), where, "row " + juce::String (i))) << where;
        }

        const auto* own = vm().listDocument[jsonKeyItems].getArray();
        ASSERT_NE (own, nullptr);
        ASSERT_EQ (own->size(), rows->size());

        for (int i = 0; i < own->size(); ++i)
            ASSERT_EQ (list().getItem (i).getDynamicObject(), own->getReference (i).getDynamicObject()) << "row " << i;
    }

    int levelsChecked = 0;

    // Clicks the first row until a preset's detail shows (at most five levels), checking every level,
    // then goes back with the back button to the root, checking every level again.
    void walkDownAndBack (const std::string& tab)
    {
        int depth = 0;

        for (; depth < 5 && list().getNumRows() > 0 && list().contentType != jsonKeySonoplateItem.toString(); ++depth)
        {
            ASSERT_TRUE (clickRow (0)) << tab << " level " << depth;
            expectShownAsTheTextGivesIt (tab + " down to level " + std::to_string (depth + 1));

            if (juce::JSON::parse (vm().jsonText())[jsonKeyContentType].toString() == jsonKeySonoplateItem.toString())
                break;
        }

        for (int back = 0; back < 5 && librarian().backButton.isVisible(); ++back)
        {
            ASSERT_TRUE (gui::click (librarian().backButton)) << tab;
            expectShownAsTheTextGivesIt (tab + " back " + std::to_string (back + 1));
        }
    }
};

TEST_F (LibrarianDocuments, EveryTabAndLevelShowsTheViewModelsDocumentAsItsTextGivesIt)
{
    showPage();

    // clang-format off
    const struct { int tab; const char* browse; const char* name; } tabs[] = {
        { Librarian::templatesTab, "ByProduct", "Templates" },
        { Librarian::userTab,      "ByProduct", "User" },
        { Librarian::libraryTab,   "ByProduct", "Library by product" },
        { Librarian::favoritesTab, "ByProduct", "Favorites" },
        { Librarian::libraryTab,   "ByArtist",  "Library by artist" },
    };
    // clang-format on

    for (const auto& t : tabs)
    {
        setLibrarySettings (t.browse, "All");
        vm().resetAllViewsToRoot();
        clickTab (t.tab == Librarian::userTab ? Librarian::favoritesTab : Librarian::userTab);
        clickTab (t.tab);
        ASSERT_EQ (librarian().currentTab, t.tab) << t.name;
        expectShownAsTheTextGivesIt (std::string (t.name) + " root");
        walkDownAndBack (t.name);

        // The page's refresh of the level shown.
        librarian().refreshSearch (true);
        expectShownAsTheTextGivesIt (std::string (t.name) + " refreshed");
    }

    // Each tab's root, the levels down and back, the refresh: 33 on this content.
    EXPECT_GE (levelsChecked, 30);
}

TEST_F (LibrarianDocuments, ScrollingThroughTheUserPresetsRunsNoStatement)
{
    showPage();
    clickTab (Librarian::userTab);
    ASSERT_TRUE (clickRow (0)); // the product: its effects
    ASSERT_TRUE (clickRow (0)); // the effect: its user presets
    ASSERT_EQ (list().getNumRows(), userPresetCount);

    StatementCounter statements (model().storage.database->getHandle());
    ASSERT_TRUE (statements.isCounting());

    const int bottom = viewport().getViewedComponent()->getHeight() - viewport().getViewHeight();

    for (int turn = 0; turn < 400 && viewport().getViewPositionY() < bottom; ++turn)
        ASSERT_TRUE (gui::wheel (*list().listBox, -10));

    for (int turn = 0; turn < 400 && viewport().getViewPositionY() > 0; ++turn)
        ASSERT_TRUE (gui::wheel (*list().listBox, 10));

    const int statementsRun = statements.stop();
    EXPECT_EQ (statementsRun, 0);
    EXPECT_EQ (viewport().getViewPositionY(), 0);

    // The rows passed on the way down were shown with their own presets.
    ASSERT_NE (list().getContentForRowIfOnscreen (0), nullptr);
    EXPECT_EQ (list().getContentForRowIfOnscreen (0)->primaryText, list().getItem (0)[jsonKeyPrimaryText].toString());
}
} // namespace
} // namespace librariantests
