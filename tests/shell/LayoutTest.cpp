// Where the main content puts its children: the layout text and its widths, the pure layout over them, and
// the same rules on the component with its holders, pages and overlays.
#include "ShellTestSupport.h"

#include "shell/MainContentLayout.h"

using Rect = juce::Rectangle<int>;
using shelllayout::Holder;

TEST (ShellLayout, LayoutTextRoundTripsAndFallsBackPerKey)
{
    // writeJson takes the library and detail widths only, so the editor maximum of 1280 read back
    // below does not come from this call's arguments.
    const auto text = shelllayout::writeJson (400, 700);
    EXPECT_TRUE (text.containsChar ('\n')); // the multi-line form
    const auto widths = shelllayout::readJson (text);
    EXPECT_EQ (widths.library, 400);
    EXPECT_EQ (widths.editorMaximum, 1280);
    EXPECT_EQ (widths.detailMaximum, 700);

    // An empty text, an array, a text that is no JSON, and an object with only another key: in
    // each case the library and detail widths come back as their defaults, 380 and 640.
    for (const auto* broken : { "", "[1, 2]", "not json", "{\"editorMaximumWidth\": 900}" })
    {
        const auto fallback = shelllayout::readJson (broken);
        EXPECT_EQ (fallback.library, 380) << broken;
        EXPECT_EQ (fallback.detailMaximum, 640) << broken;
    }
    // The one key that is present still counts while its missing neighbours fall back, so a
    // partial text is not thrown away whole.
    EXPECT_EQ (shelllayout::readJson ("{\"editorMaximumWidth\": 900}").editorMaximum, 900);
}

TEST (ShellLayout, ComputesRectanglesByPriority)
{
    // One case of the pure layout, at a fixed height of 800. The contentArea is in window
    // coordinates and the page is relative to the contentArea, which is why each page starts at 0,
    // 0.
    struct Row
    {
        const char* name;
        int width;
        shelllayout::Visibility visible;
        Holder shown;
        Rect contentArea, page;
    };

    // The flags stand for developer, editor and detail in that order, and the first one set wins;
    // with none set the empty holder shows. The content starts at 383, the library's 380 and a gap
    // of 3, so a width of 2000 leaves 1617: the editor takes 1280 of it, detail or developer 640.
    // A width of 800 leaves 417, below the 640 maximum, so the developer page fills it.
    const Row rows[] = {
        { "1000, nothing visible", 1000, {}, Holder::empty, { 383, 0, 617, 800 }, { 0, 0, 617, 800 } },
        { "1000, detail", 1000, { false, false, true }, Holder::detail, { 383, 0, 617, 800 }, { 0, 0, 617, 800 } },
        { "2000, editor", 2000, { false, true, false }, Holder::editor, { 383, 0, 1617, 800 }, { 0, 0, 1280, 800 } },
        { "2000, detail", 2000, { false, false, true }, Holder::detail, { 383, 0, 1617, 800 }, { 0, 0, 640, 800 } },
        { "2000, editor and detail", 2000, { false, true, true }, Holder::editor, { 383, 0, 1617, 800 }, { 0, 0, 1280, 800 } },
        { "2000, developer over editor", 2000, { true, true, true }, Holder::developer, { 383, 0, 1617, 800 }, { 0, 0, 640, 800 } },
        { "800, developer", 800, { true, false, false }, Holder::developer, { 383, 0, 417, 800 }, { 0, 0, 417, 800 } },
    };

    for (const auto& row : rows)
    {
        const auto layout = shelllayout::compute (row.width, 800, {}, row.visible);
        ASSERT_TRUE (layout.laidOut) << row.name;
        EXPECT_EQ (layout.shown, row.shown) << row.name;
        EXPECT_EQ (layout.librarian, Rect (0, 0, 380, 800)) << row.name;
        EXPECT_EQ (layout.contentArea, row.contentArea) << row.name;
        EXPECT_EQ (layout.page, row.page) << row.name;
        // The column overlays cover the gap as well as the library: 380 + 3.
        EXPECT_EQ (layout.columnOverlays, Rect (0, 0, 383, 800)) << row.name;
        EXPECT_EQ (layout.window, Rect (0, 0, row.width, 800)) << row.name;
    }

    // Without a positive width there is nothing to divide, and the result says so through laidOut.
    EXPECT_FALSE (shelllayout::compute (0, 800, {}, {}).laidOut);
    EXPECT_FALSE (shelllayout::compute (-5, 800, {}, {}).laidOut);
}

//==============================================================================
class ShellLayoutOnComponent : public shelltest::ShellTest
{
};

TEST_F (ShellLayoutOnComponent, PagesHoldersAndOverlaysAt1000)
{
    auto& main = shell (1000, 800);
    library->setDetailViewVisible (true);
    // The size has not changed since the shell was made, so the layout is run by hand to take up
    // the visibility just set.
    main.resized();

    EXPECT_EQ (library->librarian.getBounds(), Rect (0, 0, 380, 800));
    EXPECT_EQ (main.contentArea.getBounds(), Rect (383, 0, 617, 800));
    EXPECT_TRUE (main.detailViewHolder.isVisible());
    // Holders are placed within the contentArea and pages within their holder, so both start at 0,
    // 0 although the area itself starts at 383.
    EXPECT_EQ (main.detailViewHolder.getBounds(), Rect (0, 0, 617, 800));
    EXPECT_EQ (library->detail.getBounds(), Rect (0, 0, 617, 800));
    EXPECT_FALSE (main.emptyContentHolder.isVisible());
    EXPECT_EQ (main.settingsPageScrollable.getBounds(), Rect (0, 0, 383, 800));
    EXPECT_EQ (account->profile.getBounds(), Rect (0, 0, 383, 800));
    EXPECT_EQ (account->login.getBounds(), Rect (0, 0, 1000, 800));
    EXPECT_EQ (main.popupWindow.getBounds().getWidth(), 1000);
    EXPECT_EQ (main.popupWindow.getBounds().getHeight(), 800);

    // z-order, bottom to top, and what shows at first.
    const juce::Array<juce::Component*> order { &main.contentArea, &library->librarian, &main.settingsPageScrollable, &account->profile, &account->login, &main.popupWindow };
    // JUCE keeps children back to front, so index 0 is the bottom one. A child added or moved
    // among these six shifts the indices and fails here.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (main.getChildComponent (i), order[i]) << i;
    EXPECT_TRUE (library->librarian.isVisible());
    EXPECT_FALSE (main.settingsPageScrollable.isVisible() || account->profile.isVisible() || account->login.isVisible() || main.popupWindow.isVisible());
}

TEST_F (ShellLayoutOnComponent, EditorAt2000LaysTheParameterViewsOutAtTheirMaximum)
{
    auto& main = shell (2000, 900);
    // Detail page and empty message are both asked for before the editor, so the expectations
    // below show the editor winning over them.
    library->setDetailViewVisible (true);
    library->showEmptyContentMessage();
    main.editor.setVisible (true);
    main.resized();

    EXPECT_EQ (main.contentArea.getWidth(), 1617);
    EXPECT_TRUE (main.editorHolder.isVisible());
    EXPECT_EQ (main.editorHolder.getBounds(), Rect (0, 0, 1280, 900));
    EXPECT_EQ (main.editor.getBounds(), Rect (0, 0, 1280, 900));
    EXPECT_EQ (main.editorViewModel->availableWidth, 1280);
    EXPECT_EQ (main.editorViewModel->availableHeight, 900);
    // Two views of 635 take 1270 of the 1280 available.
    EXPECT_EQ (main.editorViewModel->getParameterViewWidth(), 635);
    EXPECT_FALSE (main.detailViewHolder.isVisible());
    EXPECT_FALSE (main.emptyContentHolder.isVisible());
    EXPECT_FALSE (library->emptyMessageShown);
    // The page's own visibility is the application's: the layout leaves it.
    EXPECT_TRUE (library->detail.isVisible());
    // The layout leaves its widths in the view model as text: the configured 380 and 640, not the
    // 1280 the editor was given here.
    EXPECT_EQ (main.viewModel->layoutJson, shelllayout::writeJson (380, 640));
}

TEST_F (ShellLayoutOnComponent, NothingVisibleShowsTheEmptyHolderButNotTheView)
{
    auto& main = shell (1000, 800);
    main.resized();

    EXPECT_TRUE (main.emptyContentHolder.isVisible());
    // The view inside is given its size even while it stays hidden; only its holder is shown by
    // the layout.
    EXPECT_EQ (library->empty.getBounds(), Rect (0, 0, 617, 800));
    EXPECT_FALSE (library->empty.isVisible());
    EXPECT_FALSE (main.detailViewHolder.isVisible() || main.editorHolder.isVisible() || main.developerViewHolder.isVisible());
}

TEST_F (ShellLayoutOnComponent, DeveloperViewShowsAtItsWidthAndLeavesTheOtherHolders)
{
    auto& main = shell (2000, 800);
    library->setDetailViewVisible (true);
    main.resized();
    // The detail holder has to be on screen first, or the check that it stays visible would prove
    // nothing.
    ASSERT_TRUE (main.detailViewHolder.isVisible());

    // No resized() follows: the call has to bring the new layout about itself.
    main.showDeveloperView();
    EXPECT_TRUE (main.developerViewHolder.isVisible());
    EXPECT_EQ (developer->view.getBounds(), Rect (0, 0, 640, 800));
    EXPECT_TRUE (main.detailViewHolder.isVisible());
    EXPECT_FALSE (main.emptyContentHolder.isVisible());
}

TEST_F (ShellLayoutOnComponent, ZeroWidthLaysNothingOut)
{
    auto& main = shell (1000, 800);
    const auto before = main.contentArea.getBounds();
    // A marker that is no layout text: if the layout wrote its widths at zero width, the marker
    // would be gone.
    main.viewModel->layoutJson = "kept";
    main.setSize (0, 800);
    EXPECT_EQ (main.contentArea.getBounds(), before);
    EXPECT_EQ (main.viewModel->layoutJson, "kept");
}

TEST_F (ShellLayoutOnComponent, WithoutALibraryPageItsAreaStaysEmptyAtTheSameRectangles)
{
    // Set before shell() builds the content, which then has no library page to take in.
    options.pages = {};
    auto& main = shell (1000, 800);
    main.resized();

    EXPECT_EQ (main.getLibrarian(), nullptr);
    EXPECT_EQ (main.contentArea.getBounds(), Rect (383, 0, 617, 800));
    EXPECT_TRUE (main.emptyContentHolder.isVisible());
    EXPECT_EQ (main.emptyContentHolder.getBounds(), Rect (0, 0, 617, 800));
    // The holder is shown and sized as usual, but there is no empty view to put into it.
    EXPECT_EQ (main.emptyContentHolder.getNumChildComponents(), 0);
    EXPECT_EQ (main.settingsPageScrollable.getBounds(), Rect (0, 0, 383, 800));

    // Their commands and calls do nothing.
    EXPECT_TRUE (main.perform (juce::ApplicationCommandTarget::InvocationInfo (0x300000)));
    // The view interface stays callable without a page: the refresh passes without effect, and the
    // queries answer with false and tab 0.
    views->library().refreshLibrarySearch (true);
    EXPECT_FALSE (views->library().isLibrarianVisible());
    EXPECT_EQ (views->library().getLibrarianTab(), 0);
}
