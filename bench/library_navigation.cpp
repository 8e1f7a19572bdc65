// links: sonoplate::library sonoplate::test_support_juce sonoplate::test_display
// Library navigation over a synthetic content database of the size's artist presets (a seventh of them
// favourites), as many user presets and template presets; entity index filled, the effects of each
// product indexed. Every measurement starts from the same state, whatever ran before it in this process:
// every view at its root, browsing by product, the page (when one is measured) on another tab, the rows
// of the lists replaced before let go (as the message loop lets them go between two clicks).
// The view model's steps: its call and what the page then does with the document (argument 0: the
// document only; argument 1: on through the result list as the page shows it, the list's content update
// and the first refresh of the visible rows; no text is made on the way). The list of every preset of
// the size (BM_PresetRowList) is measured the same way.
// The page's steps, whole (view model, list, caption row; goal: 50 ms each): BM_TabSwitch switches to a
// tab from another (the Pedal tab with a board connected, its boards listed); BM_PageClick and
// BM_PageBack take one step of a walk down a tab (every tab, by product and by artist), each from the
// state the walk's clicks before it reach from the tab's root. The application's answer to a picked
// preset (its selection) is there; the detail pane is not.
// BM_ScrollUserPresets scrolls the user presets a page at a time; no statement may run meanwhile.
// BM_ArrowThroughUserPresets moves the keyboard frame one row down them, as each repeat of a held arrow
// does (goal: far below the 33 ms between repeats); nothing is picked and no statement runs.
#include "BenchSizes.h"
#include "SyntheticContentModel.h"

#include "app/LibraryMessages.h"
#include "library/Librarian.h"
#include "library/LibraryViewModel.h"
#include "library/CustomListItemContentComponent.h"
#include "library/SearchResultsList.h"
#include "storage/DBalQueries.h"
#include "support/TempFolder.h"
#include "support/gui/PrivateDisplay.h"
#include "support/juce/ContentFixture.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int productCount = 40;
constexpr int effectsPerProduct = 3;
constexpr int firstProductId = 30000;
constexpr int firstEffectId = 20000;

// The page's widgets reach the desktop: a display of its own, before JUCE's GUI opens one. Made first in
// main, it outlives every size's fixture and ends JUCE before what JUCE made goes with the process.
struct Desktop
{
    testsupport::gui::PrivateDisplay display;
    const juce::ScopedJuceInitialiser_GUI juce;
};

// About fifty presets for each artist. An artist count that is a multiple of the products times their
// effects (30,000 presets: 600 artists) puts each artist's presets of a product into one effect, so that
// the by-artist walk would find no effect level to click: forty more artists keep one there.
int artistCount (int size)
{
    const int artists = std::max (1, size / 50);
    return artists % (productCount * effectsPerProduct) == 0 ? artists + productCount : artists;
}

class Bench
{
public:
    explicit Bench (int size)
        : presetCount (size)
        , userPresetCount (size)
        , content ("sonoplate-bench-library-navigation", size, { size, true, artistCount (size) })
    {
        auto& storage = content.get().storage;
        std::map<int, juce::Array<BE_Effect::Ptr>> effects;
        std::map<int, juce::Array<int>> effectIds;

        for (int p = 0; p < productCount; ++p)
            for (int e = 0; e < effectsPerProduct; ++e)
            {
                const int effectId = firstEffectId + p * effectsPerProduct + e;
                effects[firstProductId + p].add (storage.cache->getEffectByCmsId (effectId));
                effectIds[firstProductId + p].add (effectId);
            }

        BE_Product::setProductMaps (effects, effectIds);
        library = std::make_unique<juce::SharedResourcePointer<Library::LibraryViewModel>>();
        viewModel().sonoplateSelectionListener = &selection;
    }

    ~Bench()
    {
        viewModel().sonoplateSelectionListener = nullptr;
        page.reset();
        list.reset();
        library.reset();
        BE_Product::clearProductMaps();
    }

    void setBrowse (const juce::String& browse)
    {
        content.get().storage.settings.getUserSettings()->setValue (SettingsStorage::settingsKeySettingsPageSettings,
                                                                    "{\"ByArtistOrProduct\": \"" + browse + "\", \"AllGuitarOrBass\": \"All\"}");
    }

    // What the page does with a document: argument 0 keeps it as the last answer only; argument 1 hands
    // it on to the result list, which updates its list box and refreshes the visible rows.
    void show (benchmark::State& state, const juce::var& answer)
    {
        const auto document = viewModel().keepAnswer (answer);

        if (state.range (0) == 1)
        {
            auto& list = resultList();
            list.setListItems (document);

            if (list.getNumRows() != document[Library::jsonKeyItems].size())
                state.SkipWithError ("the list did not take the rows");
            else if (list.getNumRows() > 0 && list.getContentForRowIfOnscreen (0) == nullptr)
                state.SkipWithError ("the visible rows were not refreshed");
        }

        benchmark::DoNotOptimize (document);
    }

    // The rows of the lists replaced so far let go, as the message loop lets them go a slice at a time
    // between two clicks: a step pays for its own rows only.
    void letReplacedRowsGo()
    {
        const auto waiting = [this]
        { return (list != nullptr && list->rowsWaitingRelease() > 0) || (page != nullptr && page->searchResultsList.rowsWaitingRelease() > 0); };

        for (int turns = 0; waiting() && turns < 10000; ++turns)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // letReplacedRowsGo outside the time measured.
    void letReplacedRowsGo (benchmark::State& state)
    {
        state.PauseTiming();
        letReplacedRowsGo();
        state.ResumeTiming();
    }

    // The list as the library page holds it: 380 wide, eight rows visible.
    SearchResultsList& resultList()
    {
        if (list == nullptr)
        {
            list = std::make_unique<SearchResultsList> (owner);
            list->setSize (380, 8 * SearchResultsList::rowHeight + SearchResultsList::bottomMargin);
        }

        return *list;
    }

    // The library page as the main content holds it, 380 x 800.
    Librarian& librarian()
    {
        if (page == nullptr)
        {
            page = std::make_unique<Librarian>();
            page->setSize (380, 800);
        }

        return *page;
    }

    struct Owner : SearchResultsListOwner
    {
        void searchResultsListRowSelected (int) override {}
        juce::String updateFromJsonString (const char*) override { return {}; }
    };

    // Selects the preset the library picks, as the application does before navigation goes on, so a
    // click on a preset opens it.
    struct Selection : juce::MessageListener
    {
        explicit Selection (DataModel& m)
            : model (m)
        {
        }

        void handleMessage (const juce::Message& message) override
        {
            if (const auto* picked = dynamic_cast<const SelectedSonoplateChangedMessage*> (&message))
                model.setSelectedSonoplate (picked->sonoplateId);
        }

        DataModel& model;
    };

    Library::LibraryViewModel& viewModel() { return library->get(); }

    // The page's tab button (0 User, 1 Library, 2 Templates, 3 Favorites, 4 the boards).
    void switchTo (int tab)
    {
        auto& shown = librarian();

        switch (tab)
        {
            case Librarian::userTab:
                shown.userButtonPressed();
                break;
            case Librarian::libraryTab:
                shown.libraryButtonPressed();
                break;
            case Librarian::templatesTab:
                shown.templatesButtonPressed();
                break;
            case Librarian::favoritesTab:
                shown.favoritesButtonPressed();
                break;
            default:
                shown.boardsButtonPressed();
                break;
        }
    }

    // The state a view model measurement starts from: the browse setting, every view at its root.
    void startFromRoots (const juce::String& browse)
    {
        forgetEarlierLists();
        setBrowse (browse);
        viewModel().resetAllViewsToRoot();
    }

    // The state a page measurement starts from: the browse setting, every view at its root, the page on
    // tab.
    void startPageFromRoots (int tab, const juce::String& browse = "ByProduct")
    {
        forgetEarlierLists();
        setBrowse (browse);
        viewModel().resetAllViewsToRoot();
        switchTo (tab);
    }

    // No list measured before (the 100,000 rows of the largest, say) is still held by the result list or
    // the view model's last answer, whatever ran before in this process.
    void forgetEarlierLists()
    {
        if (list != nullptr)
        {
            auto* none = new juce::DynamicObject();
            none->setProperty (Library::jsonKeyItems, juce::Array<juce::var>());
            list->setListItems (juce::var (none));
        }

        viewModel().keepAnswer (juce::var());
        letReplacedRowsGo();
    }

    // A board connected while it lives, every board of it held, each slot with a stored preset.
    struct ConnectedBoard
    {
        static constexpr int boardMidiId = 52;

        explicit ConnectedBoard (Bench& f)
            : model (f.content.get())
        {
            model.setConnected (true, boardMidiId);
            const auto presets = model.storage.getAllSonoplates();
            const juce::ScopedLock hold (model.connectedProduct.boardLock);
            auto* product = model.products.getCurrentProduct();

            if (product == nullptr || ! product->hasBoards || presets.isEmpty())
                benchsupport::fail ("the board has no boards to fill");

            for (int b = 0; b < product->numberOfBoards; ++b)
            {
                juce::Array<juce::String> ids;
                juce::Array<BE_Sonoplate::Ptr> slots;

                for (int s = 0; s < product->slotsPerBoard; ++s)
                {
                    const auto& preset = presets.getReference ((b * product->slotsPerBoard + s) % presets.size());
                    ids.add (preset->id);
                    slots.add (preset);
                }

                model.products.setBoard ("board-" + juce::String (b), "Board " + juce::String (b), ids, slots, b, b);
            }

            model.connectedProduct.allBoardsReceived = true;
        }

        ~ConnectedBoard() { model.setConnected (false, boardMidiId); }

        DataModel& model;
    };

    const int presetCount;
    const int userPresetCount;
    benchsupport::SyntheticContentModel content;
    std::unique_ptr<juce::SharedResourcePointer<Library::LibraryViewModel>> library;
    Owner owner;
    Selection selection { content.get() };
    std::unique_ptr<SearchResultsList> list;
    std::unique_ptr<Librarian> page;
};

benchsupport::FixtureOfSize<Bench> benches;

using VM = Library::LibraryViewModel;

int itemCount (const juce::var& document)
{
    return document[Library::jsonKeyItems].size();
}

void BM_TemplatesRoot (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    f.startFromRoots ("ByProduct");

    for (auto _ : state)
    {
        f.letReplacedRowsGo (state);
        f.show (state, f.viewModel().changeUserView (VM::templates, 0.0, true));
    }

    state.counters["rows"] = itemCount (f.viewModel().listDocument);
}

void BM_ByArtistRoot (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    f.startFromRoots ("ByArtist");

    for (auto _ : state)
    {
        f.letReplacedRowsGo (state);
        f.show (state, f.viewModel().changeUserView (VM::library, 0.0, true));
    }

    state.counters["rows"] = itemCount (f.viewModel().listDocument);
}

// The largest level of the by-product drill-down: a product's presets grouped by artist.
void BM_LargestPresetsLevel (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    f.startFromRoots ("ByProduct");
    auto& vm = f.viewModel();

    for (auto _ : state)
    {
        state.PauseTiming();
        vm.changeUserView (VM::library, 0.0, true);
        vm.navigate (VM::selectRow, 0.0, 0); // the first product: its effects
        f.letReplacedRowsGo();
        state.ResumeTiming();
        f.show (state, vm.navigate (VM::selectRow, 0.0, 0));
    }

    state.counters["rows"] = itemCount (vm.listDocument);
}

void BM_Favourites (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    f.startFromRoots ("ByProduct");

    for (auto _ : state)
    {
        f.letReplacedRowsGo (state);
        f.show (state, f.viewModel().changeUserView (VM::favorites, 0.0, true));
    }

    state.counters["rows"] = itemCount (f.viewModel().listDocument);
}

void BM_UserPresets (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    f.startFromRoots ("ByProduct");
    auto& vm = f.viewModel();

    for (auto _ : state)
    {
        state.PauseTiming();
        vm.changeUserView (VM::user, 0.0, true);
        vm.navigate (VM::selectRow, 0.0, 0); // the one product: its one effect with user presets
        f.letReplacedRowsGo();
        state.ResumeTiming();
        f.show (state, vm.navigate (VM::selectRow, 0.0, 0));
    }

    state.counters["rows"] = itemCount (vm.listDocument);
}

// The list of as many presets as the size: the first of those stored.
void BM_PresetRowList (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    auto& vm = f.viewModel();
    auto presets = f.content.get().storage.getAllSonoplates();
    presets.removeRange (size, presets.size());

    for (auto _ : state)
    {
        f.letReplacedRowsGo (state);
        f.show (state, vm.listSonoplates (presets));
    }

    state.counters["rows"] = itemCount (vm.listDocument);
}

// Argument: the tab switched to (0 User, 1 Library, 2 Templates, 3 Favorites, 4 the boards), from
// Templates (Library for Templates itself), every view at its root. The Pedal tab lists the boards of a
// connected board, each of its slots holding a preset.
void BM_TabSwitch (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    auto& page = f.librarian();
    const auto tab = (int) state.range (0);
    const std::unique_ptr<Bench::ConnectedBoard> board (tab == Librarian::boardsTab ? new Bench::ConnectedBoard (f) : nullptr);

    for (auto _ : state)
    {
        state.PauseTiming();
        f.startPageFromRoots (tab == Librarian::templatesTab ? Librarian::libraryTab : Librarian::templatesTab);
        f.letReplacedRowsGo();
        state.ResumeTiming();
        f.switchTo (tab);
    }

    if (page.currentTab != tab || page.topLabel.getText().isEmpty())
        state.SkipWithError ("the tab was not shown");
    else if (page.searchResultsList.getNumRows() == 0)
        state.SkipWithError ("the tab showed no rows");
    else if (tab == Librarian::boardsTab && page.searchResultsList.getItem (0)[Library::jsonKeyBoardId].toString().isEmpty())
        state.SkipWithError ("the boards were not listed");

    state.counters["rows"] = page.searchResultsList.getNumRows();
}

// A way down a tab from its root as a user takes it: the browse setting and the row clicked at each level
// (a fraction of the user presets or favourites where the level lists those); the last click opens a
// preset.
struct Walk
{
    const char* name;
    int tab;
    const char* browse;
    std::vector<double> rows;
};

// User: the product, its effect, a preset in the middle of the user presets. Library by product: a
// product, an effect, an artist's group, a preset. By artist: an artist, a product group, an effect, a
// preset. Templates by product: a product, an effect (its one template opens at once). Templates by
// artist: the templates' artist, a product group, an effect. Favorites: a favourite in the middle.
constexpr double middle = -0.5;

const Walk walks[] = {
    { "User", Librarian::userTab, "ByProduct", { 0, 0, middle } },
    { "Library", Librarian::libraryTab, "ByProduct", { 0, 0, 0, 0 } },
    { "LibraryByArtist", Librarian::libraryTab, "ByArtist", { 0, 0, 0, 0 } },
    { "Templates", Librarian::templatesTab, "ByProduct", { 0, 0 } },
    { "TemplatesByArtist", Librarian::templatesTab, "ByArtist", { 0, 0, 0 } },
    { "Favorites", Librarian::favoritesTab, "ByProduct", { middle } },
};

// The row a walk's click takes on the list shown.
int rowToClick (Bench& f, const Walk& walk, int click)
{
    const auto row = walk.rows[(size_t) click];
    return row == middle ? f.librarian().searchResultsList.getNumRows() / 2 : (int) row;
}

// The page on the walk's tab at its root, from another tab, every view at its root; then the first
// clicks of the walk.
void takeFirstSteps (Bench& f, const Walk& walk, int clicks)
{
    auto& page = f.librarian();
    f.startPageFromRoots (walk.tab == Librarian::templatesTab ? Librarian::libraryTab : Librarian::templatesTab, walk.browse);
    f.switchTo (walk.tab);

    for (int taken = 0; taken < clicks; ++taken)
        page.searchResultsListRowSelected (rowToClick (f, walk, taken));
}

// One click of the walk, the click-th (from 0), from the level the clicks before it reach. The last click
// must open its preset; every other one a level below.
void BM_PageClick (benchmark::State& state, int size, const Walk& walk, int click)
{
    auto& f = benches.get (size);
    auto& page = f.librarian();
    auto& vm = f.viewModel();
    const auto last = click + 1 == (int) walk.rows.size();
    juce::var before;
    int row = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        takeFirstSteps (f, walk, click);
        row = rowToClick (f, walk, click);
        before = page.searchResultsList.getItem (row);
        vm.detailDocument = juce::var(); // so that a preset shown is the one this click opened
        f.letReplacedRowsGo();
        state.ResumeTiming();
        page.searchResultsListRowSelected (row);
    }

    const auto* shown = vm.detailDocument[Library::jsonKeyItems].getArray();
    const auto opened = shown != nullptr && ! shown->isEmpty() ? shown->getFirst()[Library::jsonKeySonoplateId].toString() : juce::String();
    const auto stayed = page.searchResultsList.getItem (row).getDynamicObject() == before.getDynamicObject();

    if (before.isVoid())
        state.SkipWithError ("the level has no such row");
    else if (last && (! stayed || opened.isEmpty()))
        state.SkipWithError ("the last click did not open a preset");
    else if (! last && (stayed || page.searchResultsList.getNumRows() == 0))
        state.SkipWithError ("the click did not lead to a level with rows");

    state.counters["rows"] = page.searchResultsList.getNumRows();
}

// The back button on the level that the walk's first clicks reach.
void BM_PageBack (benchmark::State& state, int size, const Walk& walk, int clicks)
{
    auto& f = benches.get (size);
    auto& page = f.librarian();
    int rowsBefore = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        takeFirstSteps (f, walk, clicks - 1);
        rowsBefore = page.searchResultsList.getNumRows();
        page.searchResultsListRowSelected (rowToClick (f, walk, clicks - 1));
        f.letReplacedRowsGo();
        state.ResumeTiming();
        page.backButton.onClick();
    }

    if (page.searchResultsList.getNumRows() != rowsBefore || rowsBefore == 0)
        state.SkipWithError ("back did not return to the level above");

    state.counters["rows"] = page.searchResultsList.getNumRows();
}

// Counts the statements run on the database while it lives.
class StatementCounter
{
public:
    explicit StatementCounter (sqlite3* database)
        : handle (database)
    {
        sqlite3_trace_v2 (
            handle,
            SQLITE_TRACE_STMT,
            [] (unsigned, void* counter, void*, void*) -> int
            {
                ++*static_cast<int*> (counter);
                return 0;
            },
            &statements);
    }

    ~StatementCounter() { sqlite3_trace_v2 (handle, 0, nullptr, nullptr); }

    int statements = 0;

private:
    sqlite3* handle;
};

// The page on the User tab down to all its user presets; null when they are not listed.
SearchResultsList* userPresetsShown (Bench& f)
{
    auto& page = f.librarian();
    f.startPageFromRoots (Librarian::templatesTab);
    f.switchTo (Librarian::userTab);
    page.searchResultsListRowSelected (0);
    page.searchResultsListRowSelected (0);

    auto& list = page.searchResultsList;
    return list.listBox != nullptr && list.getNumRows() == f.userPresetCount ? &list : nullptr;
}

// One page of the user presets further down (back to the top after the last), as a wheel turn moves the
// list; every statement run on the database meanwhile is counted.
void BM_ScrollUserPresets (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    auto* list = userPresetsShown (f);

    if (list == nullptr)
    {
        state.SkipWithError ("the user presets were not listed");
        return;
    }

    auto& viewport = *list->listBox->getViewport();
    const int pageHeight = viewport.getViewHeight();
    const int bottom = viewport.getViewedComponent()->getHeight() - pageHeight;
    viewport.setViewPosition (0, 0);

    int statements = 0;
    {
        const StatementCounter counter (f.content.get().storage.database->getHandle());

        for (auto _ : state)
        {
            const int y = viewport.getViewPositionY();
            viewport.setViewPosition (0, y >= bottom ? 0 : juce::jmin (bottom, y + pageHeight));
        }

        statements = counter.statements;
    }

    if (statements != 0)
        state.SkipWithError ("statements ran while scrolling");

    state.counters["statements"] = statements;
}

// One arrow press on the user presets: the frame a row on and the list scrolled to it (Home after the
// last row); every statement run on the database meanwhile is counted.
void BM_ArrowThroughUserPresets (benchmark::State& state, int size)
{
    auto& f = benches.get (size);
    auto* shown = userPresetsShown (f);

    if (shown == nullptr)
    {
        state.SkipWithError ("the user presets were not listed");
        return;
    }

    auto& list = *shown;

    const juce::KeyPress down (juce::KeyPress::downKey), home (juce::KeyPress::homeKey);
    list.keyPressedInList (home);
    const auto picked = list.pickedSonoplateId;

    int statements = 0;
    {
        const StatementCounter counter (f.content.get().storage.database->getHandle());

        for (auto _ : state)
            list.keyPressedInList (list.framedRow >= f.userPresetCount - 1 ? home : down);

        statements = counter.statements;
    }

    if (statements != 0)
        state.SkipWithError ("statements ran while the frame moved");
    else if (list.pickedSonoplateId != picked)
        state.SkipWithError ("an arrow picked a preset");

    state.counters["statements"] = statements;
}

// The page's steps set up their state between iterations, at a cost beyond the step's: a fixed count
// keeps a run short whatever the step takes.
constexpr int pageStepIterations = 20;

void registerAt (int size)
{
    using benchsupport::registerAtSize;
    const std::vector<std::vector<int64_t>> documentOrList { { 0 }, { 1 } };

    registerAtSize ("BM_TemplatesRoot", size, BM_TemplatesRoot, documentOrList)->Unit (benchmark::kMillisecond);
    registerAtSize ("BM_ByArtistRoot", size, BM_ByArtistRoot, documentOrList)->Unit (benchmark::kMillisecond);
    registerAtSize ("BM_LargestPresetsLevel", size, BM_LargestPresetsLevel, documentOrList)->Unit (benchmark::kMillisecond);
    registerAtSize ("BM_Favourites", size, BM_Favourites, documentOrList)->Unit (benchmark::kMillisecond);
    registerAtSize ("BM_UserPresets", size, BM_UserPresets, documentOrList)->Unit (benchmark::kMillisecond);
    registerAtSize ("BM_PresetRowList", size, BM_PresetRowList, documentOrList)->Unit (benchmark::kMillisecond);
    registerAtSize ("BM_TabSwitch", size, BM_TabSwitch, { { 0 }, { 1 }, { 2 }, { 3 }, { 4 } })->Unit (benchmark::kMillisecond)->Iterations (pageStepIterations);

    // BM_PageClick/<walk>/<n>: the walk's n-th click (from 1); BM_PageBack/<walk>/<n>: back from the
    // level its first n clicks reach, for every level below the root that shows a list.
    for (const auto& walk : walks)
    {
        const auto clicks = (int) walk.rows.size();

        for (int click = 0; click < clicks; ++click)
            registerAtSize ("BM_PageClick/" + std::string (walk.name) + "/" + std::to_string (click + 1),
                            size,
                            [&walk, click] (benchmark::State& state, int atSize)
                            { BM_PageClick (state, atSize, walk, click); })
                ->Unit (benchmark::kMillisecond)
                ->Iterations (pageStepIterations);

        for (int reached = 1; reached < clicks; ++reached)
            registerAtSize ("BM_PageBack/" + std::string (walk.name) + "/" + std::to_string (reached),
                            size,
                            [&walk, reached] (benchmark::State& state, int atSize)
                            { BM_PageBack (state, atSize, walk, reached); })
                ->Unit (benchmark::kMillisecond)
                ->Iterations (pageStepIterations);
    }

    registerAtSize ("BM_ScrollUserPresets", size, BM_ScrollUserPresets)->Unit (benchmark::kMillisecond);
    registerAtSize ("BM_ArrowThroughUserPresets", size, BM_ArrowThroughUserPresets)->Unit (benchmark::kMicrosecond);
}
} // namespace

int main (int argc, char** argv)
{
    const Desktop desktop;
    const int result = benchsupport::runAtSizes (argc, argv, registerAt);
    benches.reset(); // before the desktop goes
    return result;
}
