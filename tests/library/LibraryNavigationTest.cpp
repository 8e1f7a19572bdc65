/*
 * Walks the library view model through its levels and checks the document each step returns. A
 * test writes the settings first, opens a view with changeUserView, then moves with navigate by
 * selecting a row, going back or refreshing. Levels that hold a single row can be passed without
 * being shown, so one call may cross several; depth() and the skipOnBack flag show what is left on
 * the stack. Selected presets travel as messages to the fixture's application listener, which sets
 * them in the model. Each view keeps its own stack, and the last tests cover refused calls, the
 * detail text and the reset.
 */
#include "LibraryFixture.h"

namespace librarytests
{
namespace
{
using VM = Library::LibraryViewModel;
using Library::jsonKeyArtistId;
using Library::jsonKeyProductCmsID;
using Library::jsonKeySonoplateId;

class LibraryNavigation : public LibraryFixture
{
};

TEST_F (LibraryNavigation, AChainOfSingleRowsEndsAtTheDetailAfterOneSelection)
{
    // The templates view by product holds one editable product, one effect, one artist, one preset.
    setLibrarySettings ("ByProduct", "All");
    const auto document = parsed (vm().changeUserView (VM::templates, 0.0, true));

    EXPECT_EQ (contentType (document), "Sonoplate item");
    ASSERT_EQ (items (document).size(), 1);
    EXPECT_EQ (items (document)[0][jsonKeySonoplateId].toString(), fx::templateLead);
    // Although several levels are crossed in one call, the selection is delivered once, at the end
    // of the chain.
    EXPECT_EQ (selectedIds(), std::vector<juce::String> { fx::templateLead });
    // Only the root remains.
    EXPECT_EQ (depth(), 1);
    // The detail popped the passed levels: back would show the same chain again, so it is not offered.
    EXPECT_FALSE ((bool) uiState (document, "visibleBackButton"));
    EXPECT_EQ (posted.countOf (30), 0); // nothing connected, nothing sent
}

TEST_F (LibraryNavigation, BackFromALevelReachedThroughAPassedOneSkipsIt)
{
    setLibrarySettings ("ByProduct", "All");
    const auto products = parsed (vm().changeUserView (VM::library, 0.0, true));
    ASSERT_EQ (contentType (products), "Product list items");
    EXPECT_EQ (items (products).size(), 3);

    // Ostrel Pedal offers one effect: its effect level is passed, its artists are listed.
    const auto groups = parsed (vm().navigate (VM::selectRow, 0.5, rowWith (products, jsonKeyProductCmsID, fx::ostrelPedal)));
    EXPECT_EQ (contentType (groups), "Sonoplate list items");
    // Products, the passed effect level and the artist groups make three.
    EXPECT_EQ (depth(), 3);
    // Entry 1 is the effect level between the products at 0 and the groups at 2. The flag makes a
    // single back go from depth 3 to depth 1.
    EXPECT_TRUE (vm().navStacks[0][1].skipOnBack);
    // A passed level still makes its selection, just as if the user had picked its only row.
    EXPECT_EQ (vm().storage->selectedEffect->cmsId, fx::harmony);

    const auto again = parsed (vm().navigate (VM::back, 0.0, -1));
    EXPECT_EQ (contentType (again), "Product list items");
    EXPECT_EQ (depth(), 1);
    // This is the position given with selectRow when the product list was left, not the 0.0 sent
    // along with back.
    EXPECT_EQ ((double) uiState (again, "listYPos"), 0.5);
    EXPECT_FALSE ((bool) uiState (again, "visibleBackButton"));
}

TEST_F (LibraryNavigation, APassedRootPassesAgainOnTheWayBack)
{
    // Guitar presets exist for Ostrel Pedal only.
    setLibrarySettings ("ByProduct", "Guitar");
    const auto first = parsed (vm().changeUserView (VM::library, 0.0, true));
    EXPECT_EQ (contentType (first), "Sonoplate list items");
    EXPECT_EQ (depth(), 3);
    // Every level below the one shown was passed: back would lead to the same list, so none is offered.
    EXPECT_FALSE ((bool) uiState (first, "visibleBackButton"));

    // Back skips the passed effect level and reaches the root, which again has one row, so the
    // chain runs down to depth 3 once more.
    const auto back = parsed (vm().navigate (VM::back, 0.0, -1));
    EXPECT_EQ (contentType (back), "Sonoplate list items");
    EXPECT_EQ (depth(), 3);
    EXPECT_EQ (items (back).size(), items (first).size());
    EXPECT_FALSE ((bool) uiState (back, "visibleBackButton"));
}

TEST_F (LibraryNavigation, PickingAnArtistGroupThenItsOnlyPresetShowsTheDetail)
{
    setLibrarySettings ("ByProduct", "All");
    const auto products = parsed (vm().changeUserView (VM::library, 0.0, true));
    const auto groups = parsed (vm().navigate (VM::selectRow, 0.0, rowWith (products, jsonKeyProductCmsID, fx::ostrelPedal)));
    // Unlike the passed rows above it, the group row is picked by the test, so it makes a delivery
    // of its own before the presets level makes another.
    const auto detail = parsed (vm().navigate (VM::selectRow, 0.0, rowWith (groups, jsonKeyArtistId, fx::anna)));

    EXPECT_EQ (contentType (detail), "Sonoplate item");
    EXPECT_EQ (items (detail)[0][jsonKeySonoplateId].toString(), fx::annaLead);
    // The group row names Anna's lead, the presets level finds it alone: two deliveries, in order.
    EXPECT_EQ (selectedIds(), (std::vector<juce::String> { fx::annaLead, fx::annaLead }));
    EXPECT_EQ (depth(), 3); // the detail and the passed presets level are gone
}

TEST_F (LibraryNavigation, LeavingAndReturningShowsTheSameLevelAtItsPosition)
{
    setLibrarySettings ("ByProduct", "All");
    const auto products = parsed (vm().changeUserView (VM::library, 0.0, true));
    vm().navigate (VM::selectRow, 0.0, rowWith (products, jsonKeyProductCmsID, fx::ostrelPedal));

    // The position belongs to the view being left: 0.75 is stored for the library list, not for
    // the favourites.
    vm().changeUserView (VM::favorites, 0.75, false);
    // With false as the last argument the library keeps its stack, so the call returns to depth 3
    // rather than to the products.
    const auto back = parsed (vm().changeUserView (VM::library, 0.0, false));

    EXPECT_EQ (contentType (back), "Sonoplate list items");
    EXPECT_EQ (depth(), 3);
    EXPECT_EQ ((double) uiState (back, "listYPos"), 0.75);
    EXPECT_EQ (vm().storage->selectedProduct->cmsId, fx::ostrelPedal);
}

// No product gets selected, so the effect level has no rows. An empty level is shown as it is;
// only a single row lets a level be passed.
TEST_F (LibraryNavigation, ARowPastTheEndSelectsNothingButStillPushesALevel)
{
    setLibrarySettings ("ByProduct", "All");
    vm().changeUserView (VM::library, 0.0, true);
    const auto effects = parsed (vm().navigate (VM::selectRow, 0.0, 99));

    EXPECT_EQ (depth(), 2);
    EXPECT_EQ (contentType (effects), "Effect list items");
    EXPECT_TRUE (items (effects).isEmpty());
    EXPECT_TRUE (application.getMessages().empty());
}

TEST_F (LibraryNavigation, FavouritesStartFromAnEmptySelectionAndNeverShowBack)
{
    setLibrarySettings ("ByProduct", "All");
    // A selection left by another view does not narrow the favourites.
    vm().storage->setSelectedProduct (fx::bassA);
    const auto favourites = parsed (vm().changeUserView (VM::favorites, 0.0, true));

    EXPECT_EQ (vm().storage->requestFilters.listFilter, 1);
    EXPECT_EQ (uiState (favourites, "textContentFrame").toString(), "Favorites");
    ASSERT_EQ (items (favourites).size(), 2);
    const auto detail = parsed (vm().navigate (VM::selectRow, 0.0, rowWith (favourites, jsonKeySonoplateId, fx::bertDeep)));

    EXPECT_EQ (contentType (detail), "Sonoplate item");
    EXPECT_EQ (items (detail)[0][jsonKeySonoplateId].toString(), fx::bertDeep);
    EXPECT_FALSE ((bool) uiState (detail, "visibleBackButton"));
    // The detail does not stay on the stack, so the favourites list is still the only level.
    EXPECT_EQ (depth(), 1);
}

TEST_F (LibraryNavigation, UserPresetsListTheirOnlyProductWithoutPassingIt)
{
    setLibrarySettings ("ByProduct", "Guitar");
    const auto products = parsed (vm().changeUserView (VM::user, 0.0, true));

    // The library view with the same settings passes its only product; here the product is shown
    // and waits to be picked.
    EXPECT_EQ (contentType (products), "Product list items");
    ASSERT_EQ (items (products).size(), 1);
    EXPECT_EQ (uiState (products, "textContentFrame").toString(), "User SonoPlates");

    // One effect: its level is passed, the user's presets are listed.
    const auto presets = parsed (vm().navigate (VM::selectRow, 0.0, 0));
    EXPECT_EQ (contentType (presets), "User Sonoplate list items");
    ASSERT_EQ (items (presets).size(), 1);
    EXPECT_EQ (items (presets)[0][jsonKeySonoplateId].toString(), fx::userLead);
    // Pins the number of fields in a user preset's row, so adding or dropping one means changing
    // this count.
    EXPECT_EQ (keysOf (items (presets)[0]).size(), 14u);
    // The product list was really shown, so back leads to a different document and is offered,
    // even though the effect level between was passed.
    EXPECT_TRUE ((bool) uiState (presets, "visibleBackButton"));
}

TEST_F (LibraryNavigation, ByArtistListsTheArtistsWithPresets)
{
    setLibrarySettings ("ByArtist", "All");
    const auto artists = parsed (vm().changeUserView (VM::library, 0.0, true));

    EXPECT_EQ (vm().browseMode, VM::BrowseMode::byArtist);
    EXPECT_EQ (contentType (artists), "Artist list items");
    juce::StringArray ids;
    for (const auto& row : items (artists))
        ids.add (row[jsonKeyArtistId].toString());
    EXPECT_TRUE (ids.contains (fx::anna));
    EXPECT_FALSE (ids.contains (fx::quiet));
    EXPECT_FALSE (ids.contains (fx::local));

    // One row per artist name, in name order: the two artists named "Same Name" are one row.
    juce::StringArray names;
    for (const auto& row : items (artists))
        names.add (row[Library::jsonKeyPrimaryText].toString());
    // Compares the whole list, so order and the merging of equal names are both checked.
    EXPECT_EQ (names, (juce::StringArray { "Anna Arc", "Bert Bolt", "Same Name", "Templates" }));

    // Hidden while nothing is connected: every artist in the list is an artist of a hidden product.
    vm().hiddenArtistIds.add (fx::anna);
    // The refresh builds the same level again and picks up the hidden id: four rows become three.
    const auto hidden = parsed (vm().navigate (VM::refresh, -1.0, -1));
    EXPECT_EQ (items (hidden).size(), items (artists).size() - 1);

    const auto groups = parsed (vm().navigate (VM::selectRow, 0.0, rowWith (hidden, jsonKeyArtistId, fx::bert)));
    EXPECT_EQ (contentType (groups), "Sonoplate list items");
    // When browsing by artist, the groups below an artist are products.
    EXPECT_EQ (items (groups).size(), 2); // Ostrel Pedal and bass a
}

TEST_F (LibraryNavigation, HiddenProductsAreLeftOutWhileTheyAreNotConnected)
{
    setLibrarySettings ("ByProduct", "All");
    // Added before the view is opened, so the first list built already leaves the product out:
    // three products become two.
    vm().hiddenProductIds.add (fx::bassA);
    const auto products = parsed (vm().changeUserView (VM::library, 0.0, true));

    EXPECT_EQ (items (products).size(), 2);
    for (const auto& row : items (products))
        EXPECT_NE ((int) row[jsonKeyProductCmsID], fx::bassA);
}

// One row of the filter table: the setting and view going in, and the storage filters expected to
// come out.
struct FilterCase
{
    // Matched with case: "Guitar" gives filter 3 in the library, while "guitar" gives 0, the same
    // as "All".
    const char* guitarOrBass;
    VM::UserView view;
    // The favourites take 1 even when the setting is "Guitar"; in the other cases the setting
    // decides.
    int listFilter;
    // Set for the templates view alone.
    bool editableOnly;
    // Set for the user view alone, where the "Bass" setting still gives filter 4.
    bool ignoreSegment;
};

class LibraryFilters : public LibraryFixture
    , public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P (LibraryFilters, ChoosingAViewSetsTheStorageFilters)
{
    const auto& c = GetParam();
    setLibrarySettings ("ByProduct", c.guitarOrBass);
    vm().changeUserView (c.view, 0.0, true);

    const auto& filters = vm().storage->requestFilters;
    EXPECT_EQ (filters.listFilter, c.listFilter);
    EXPECT_EQ (filters.editableOnly, c.editableOnly);
    EXPECT_EQ (filters.ignoreSegment, c.ignoreSegment);
    EXPECT_TRUE (vm().viewChosen);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Views, LibraryFilters, ::testing::Values (
    FilterCase { "Guitar", VM::library,   3, false, false },
    FilterCase { "Bass",   VM::library,   4, false, false },
    FilterCase { "All",    VM::library,   0, false, false },
    FilterCase { "guitar", VM::library,   0, false, false },
    FilterCase { "All",    VM::templates, 0, true,  false },
    FilterCase { "Bass",   VM::user,      4, false, true  },
    FilterCase { "Guitar", VM::favorites, 1, false, false }));
// clang-format on

TEST_F (LibraryNavigation, ANavigationFromInsideASelectionHandlerIsRefused)
{
    setLibrarySettings ("ByProduct", "All");
    const auto products = parsed (vm().changeUserView (VM::library, 0.0, true));
    const auto row = rowWith (products, jsonKeyProductCmsID, fx::ostrelPedal);
    vm().navigate (VM::selectRow, 0.0, row);

    int depthInside = -1;
    bool sameDocument = false;
    // The fixture's handler is kept and called first in the replacement, so the selection still
    // reaches the model and the detail can be built.
    const auto select = application.onMessage;
    application.onMessage = [&] (const juce::Message& message)
    {
        select (message);
        const auto before = vm().listDocument;
        // A refused call hands back the current document itself, hence the address check beside
        // the comparison of values.
        sameDocument = &vm().navigate (VM::back, 0.0, -1) == &vm().listDocument && vm().listDocument == before;
        vm().changeUserView (VM::favorites, 0.0, true);
        // Read after both refused calls. Had the change of view gone through, depth() would count
        // the favourites' stack instead.
        depthInside = depth();
    };

    const auto groups = vm().listDocument;
    const auto detail = parsed (vm().navigate (VM::selectRow, 0.0, rowWith (parsed (groups), jsonKeyArtistId, fx::bert)));

    EXPECT_TRUE (sameDocument);
    // Three levels down to the groups, plus the one pushed by picking the artist.
    EXPECT_EQ (depthInside, 4);
    EXPECT_EQ (vm().currentView, VM::library);
    EXPECT_EQ (contentType (detail), "Sonoplate item");
    EXPECT_EQ (items (detail)[0][jsonKeySonoplateId].toString(), fx::bertClean);
}

TEST_F (LibraryNavigation, AViewOutsideTheFiveIsIgnored)
{
    setLibrarySettings ("ByProduct", "All");
    vm().changeUserView (VM::library, 0.0, true);
    const auto before = vm().listDocument;

    // The current document comes back untouched. currentView also serves as an index into
    // navStacks, so a value outside the views must not be stored in it.
    EXPECT_EQ (vm().changeUserView (static_cast<VM::UserView> (7), 0.0, true), before);
    EXPECT_EQ (vm().currentView, VM::library);
}

TEST_F (LibraryNavigation, DetailRefreshWithoutASelectedPresetLeavesTheTextAlone)
{
    vm().setJsonText ("kept");
    // With no preset selected the answer is empty, and that empty text is not stored over the old
    // one.
    EXPECT_TRUE (vm().refreshDetailView (true).isEmpty());
    EXPECT_EQ (vm().jsonText(), "kept");

    select (fx::annaLow);
    const auto text = vm().refreshDetailView (true);
    // With a preset selected, the returned text is also the stored one.
    EXPECT_EQ (text, vm().jsonText());
    EXPECT_TRUE (text.contains (fx::annaLow));
}

TEST_F (LibraryNavigation, ResetTakesEveryViewBackToItsRoot)
{
    setLibrarySettings ("ByProduct", "All");
    const auto products = parsed (vm().changeUserView (VM::library, 0.0, true));
    vm().navigate (VM::selectRow, 0.0, rowWith (products, jsonKeyProductCmsID, fx::ostrelPedal));
    // Changed while the library stands at depth 3, to show that the reset reads the settings
    // again.
    setLibrarySettings ("ByArtist", "All");

    vm().resetAllViewsToRoot();
    // Covers the views this test did not open as well: each has its root level and nothing above
    // it.
    for (const auto& stack : vm().navStacks)
        EXPECT_EQ (stack.size(), 1);
    EXPECT_EQ (vm().browseConfiguration, "ByArtist");
}
} // namespace
} // namespace librarytests
