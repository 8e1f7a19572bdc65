// links: sonoplate::library sonoplate::test_support_juce sonoplate::test_display
// Library navigation over the synthetic content database of 10,000 presets (entity index filled, the
// effects of each product indexed): for each step of a navigation mix the view model's call, the one
// serialisation (storeAnswer) and one parse as the views do it. The goal is 40 ms per step. A list of
// all 10,000 presets is measured the same way. Argument 1 runs each step on through the result list as
// the page shows it: setListItems with the text, the list box's content update and the first refresh
// of the visible rows (goal: 50 ms per navigation, end to end). No window is needed for that.
// BM_TabSwitch runs a tab handler of the library page, whole: the view model, the text, its one parse,
// the list and the caption row (goal: 50 ms per tab switch).
#include "SyntheticContentModel.h"

#include "library/Librarian.h"
#include "library/LibraryViewModel.h"
#include "library/CustomListItemContentComponent.h"
#include "library/SearchResultsList.h"
#include "storage/DBalQueries.h"
#include "support/TempFolder.h"
#include "support/gui/PrivateDisplay.h"
#include "support/juce/ContentFixture.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
constexpr int presetCount = 10000;
constexpr int productCount = 40;
constexpr int effectsPerProduct = 3;
constexpr int firstProductId = 30000;
constexpr int firstEffectId = 20000;

class Bench;
Bench& fixture();

class Bench
{
public:
    Bench()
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
    }

    ~Bench()
    {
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

    // What the page does with a document: the text made once, parsed once; with argument 1 the text
    // goes to the result list, which parses it, updates its list box and refreshes the visible rows.
    static void show (benchmark::State& state, Library::LibraryViewModel& viewModel, const juce::var& document)
    {
        const auto& text = viewModel.storeAnswer (document);

        if (state.range (0) == 1)
        {
            auto& list = fixture().resultList();
            list.setListItems (text.toRawUTF8());

            if (list.getNumRows() != document[Library::jsonKeyItems].size())
                state.SkipWithError ("the list did not take the rows");
            else if (list.getNumRows() > 0 && list.getContentForRowIfOnscreen (0) == nullptr)
                state.SkipWithError ("the visible rows were not refreshed");

            return;
        }

        juce::var parsed;

        if (juce::JSON::parse (text, parsed).failed())
            state.SkipWithError ("the document did not parse");

        benchmark::DoNotOptimize (parsed);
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

    Library::LibraryViewModel& viewModel() { return library->get(); }

    // The page's widgets reach the desktop: a display of its own, before JUCE's GUI opens one.
    testsupport::gui::PrivateDisplay display;
    const juce::ScopedJuceInitialiser_GUI juce;
    benchsupport::SyntheticContentModel content { "sonoplate-bench-library-navigation", presetCount };
    std::unique_ptr<juce::SharedResourcePointer<Library::LibraryViewModel>> library;
    Owner owner;
    std::unique_ptr<SearchResultsList> list;
    std::unique_ptr<Librarian> page;
};

Bench& fixture()
{
    static Bench made;
    return made;
}

using VM = Library::LibraryViewModel;

int itemCount (const juce::var& document)
{
    return document[Library::jsonKeyItems].size();
}

void BM_TemplatesRoot (benchmark::State& state)
{
    auto& f = fixture();
    f.setBrowse ("ByProduct");

    for (auto _ : state)
        Bench::show (state, f.viewModel(), f.viewModel().changeUserView (VM::templates, 0.0, true));

    state.counters["rows"] = itemCount (f.viewModel().listDocument);
}

void BM_ByArtistRoot (benchmark::State& state)
{
    auto& f = fixture();
    f.setBrowse ("ByArtist");

    for (auto _ : state)
        Bench::show (state, f.viewModel(), f.viewModel().changeUserView (VM::library, 0.0, true));

    state.counters["rows"] = itemCount (f.viewModel().listDocument);
}

// The largest level of the by-product drill-down: a product's presets grouped by artist.
void BM_LargestPresetsLevel (benchmark::State& state)
{
    auto& f = fixture();
    f.setBrowse ("ByProduct");
    auto& vm = f.viewModel();

    for (auto _ : state)
    {
        state.PauseTiming();
        vm.changeUserView (VM::library, 0.0, true);
        vm.navigate (VM::selectRow, 0.0, 0); // the first product: its effects
        state.ResumeTiming();
        Bench::show (state, vm, vm.navigate (VM::selectRow, 0.0, 0));
    }

    state.counters["rows"] = itemCount (vm.listDocument);
}

void BM_Favourites (benchmark::State& state)
{
    auto& f = fixture();
    f.setBrowse ("ByProduct");

    for (auto _ : state)
        Bench::show (state, f.viewModel(), f.viewModel().changeUserView (VM::favorites, 0.0, true));

    state.counters["rows"] = itemCount (f.viewModel().listDocument);
}

void BM_UserPresets (benchmark::State& state)
{
    auto& f = fixture();
    f.setBrowse ("ByProduct");
    auto& vm = f.viewModel();

    for (auto _ : state)
    {
        state.PauseTiming();
        vm.changeUserView (VM::user, 0.0, true);
        vm.navigate (VM::selectRow, 0.0, 0); // the one product: its one effect with user presets
        state.ResumeTiming();
        Bench::show (state, vm, vm.navigate (VM::selectRow, 0.0, 0));
    }

    state.counters["rows"] = itemCount (vm.listDocument);
}

void BM_TenThousandRowList (benchmark::State& state)
{
    auto& f = fixture();
    auto& vm = f.viewModel();
    auto presets = f.content.get().storage.getAllSonoplates();
    presets.removeRange (presetCount, presets.size()); // the 10,000 first of the 11,000 stored

    for (auto _ : state)
        Bench::show (state, vm, vm.listSonoplates (presets));

    state.counters["rows"] = itemCount (vm.listDocument);
}

// Argument: the tab switched to (0 User, 1 Library, 2 Templates, 3 Favorites), each time from another.
void BM_TabSwitch (benchmark::State& state)
{
    auto& f = fixture();
    f.setBrowse ("ByProduct");
    auto& page = f.librarian();
    const auto tab = (int) state.range (0);
    const auto switchTo = [&page] (int index)
    {
        switch (index)
        {
            case 0:
                page.userButtonPressed();
                break;
            case 1:
                page.libraryButtonPressed();
                break;
            case 2:
                page.templatesButtonPressed();
                break;
            default:
                page.favoritesButtonPressed();
                break;
        }
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        switchTo (tab == 2 ? 1 : 2);
        state.ResumeTiming();
        switchTo (tab);
    }

    if (page.currentTab != tab || page.topLabel.getText().isEmpty())
        state.SkipWithError ("the tab was not shown");

    state.counters["rows"] = page.searchResultsList.getNumRows();
}

BENCHMARK (BM_TemplatesRoot)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);
BENCHMARK (BM_ByArtistRoot)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);
BENCHMARK (BM_LargestPresetsLevel)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);
BENCHMARK (BM_Favourites)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);
BENCHMARK (BM_UserPresets)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);
BENCHMARK (BM_TenThousandRowList)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1);
BENCHMARK (BM_TabSwitch)->Unit (benchmark::kMillisecond)->Arg (0)->Arg (1)->Arg (2)->Arg (3);
} // namespace
