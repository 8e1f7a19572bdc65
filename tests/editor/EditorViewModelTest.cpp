// The editor view model over the shared model with the shipped products: the tabs of a preset, the
// parameter views with their layout and driving modifiers, and the edge cases, some made by reshaping
// the selected slot's records. Product 41 runs Pellora 2 J7 Reverb (router, reverb, modulation,
// octaver), 258 is a command-protocol board, 39, 115 and 23 have a waveform, a pedal and a gain tab.
#include "editor/EditorJson.h"
#include "editor/EditorViewModel.h"

#include "support/juce/DataModelFixture.h"

#include <vector>

using namespace modeltests;
namespace keys = editorjson;

namespace
{
// One tab reduced to what a strip of tabs shows, so that a whole build can be compared with a list
// in a single expectation. The defaulted comparison covers all three fields.
struct TabRow
{
    juce::String name;
    juce::String type;
    int index;

    bool operator== (const TabRow&) const = default;
};

// Lets GoogleTest print a row readably when a comparison fails. It has to stand in the namespace
// of TabRow to be found.
std::ostream& operator<< (std::ostream& out, const TabRow& row)
{
    return out << "{" << row.name << ", " << row.type << ", " << row.index << "}";
}

// The keys in the order the object holds them, which is the order they had in the parsed text. A
// value that is not an object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray names;

    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            names.add (property.name.toString());

    return names;
}

// A test connects a product, may reshape the records of the selected slot, and then calls build,
// which runs the view model and parses the JSON it wrote. Changes to the slot or the width show
// only after another build or a call of the matching update method.
class EditorViewModelFixture : public DataModelFixture
{
protected:
    // The view model shares the model, so it is released first, before the base fixture takes the
    // model down.
    void TearDown() override
    {
        editorHolder.reset();
        DataModelFixture::TearDown();
    }

    EditorViewModel& editor()
    {
        if (editorHolder == nullptr)
        {
            model(); // the installed environment's model, which the view model then shares
            editorHolder = std::make_unique<juce::SharedResourcePointer<EditorViewModel>>();
        }

        return editorHolder->get();
    }

    // Hides the base method to add a check, because slot() follows the selected slot without
    // testing it for null. A failed ASSERT leaves only this helper, so the calling test still runs
    // on.
    void connect (int midiId)
    {
        DataModelFixture::connect (midiId);
        ASSERT_NE (model().products.getSelectedSlot(), nullptr) << midiId;
    }

    // Both helpers dereference directly. They need a connected product, and effect() also needs an
    // active template that has an effect e.
    SonoplateEffectSlot& slot() { return *model().products.getSelectedSlot(); }
    Effect& effect (int e) { return *slot().getActiveEffect (e); }

    // An unknown name leaves the active index as it was, and the assertion after the loop then
    // reports it.
    void selectTemplate (const juce::String& name)
    {
        for (int i = 0; i < slot().sonoplateEffects.size(); ++i)
            if (slot().sonoplateEffects.getReference (i).name == name)
                slot().activeSonoplateEffectIndex = i;

        ASSERT_EQ (model().products.getNameOfCurrentlyActiveSonoplateEffect(), name);
    }

    // Curve `curve` of the modifier drives parameter p of effect e.
    void drive (const juce::String& id, int curve, int e, int p)
    {
        // A modifier keeps its curves one after another in a flat list, groupLength values for
        // each. The first value of a curve is the effect and the second the parameter. If
        // groupLength were 5, curve 1 would have its effect at 5 and its parameter at 6.
        auto* m = slot().getModifier (id);
        ASSERT_NE (m, nullptr) << id;
        m->parameters.getReference (curve * m->groupLength).value = e;
        m->parameters.getReference (curve * m->groupLength + 1).value = p;
    }

    // Width and slot must be set up before this call, since the views are made and laid out during
    // the build. A failed parse is reported with the text and still returned, because a function
    // with a result cannot use ASSERT.
    juce::var build()
    {
        editor().buildModel();
        auto root = juce::JSON::parse (editor().tabsJson);
        EXPECT_TRUE (root.isObject()) << editor().tabsJson;
        return root;
    }

    // A missing tab list becomes an empty array, so callers can loop over it without a null check.
    static juce::Array<juce::var> tabsOf (const juce::var& root)
    {
        const auto* tabs = root[keys::tabs].getArray();
        return tabs != nullptr ? *tabs : juce::Array<juce::var>();
    }

    static std::vector<TabRow> rowsOf (const juce::var& root)
    {
        std::vector<TabRow> rows;

        for (const auto& tab : tabsOf (root))
            rows.push_back ({ tab[keys::tabName].toString(), tab[keys::tabType].toString(), static_cast<int> (tab[keys::tabTypeIndex]) });

        return rows;
    }

    // The first tab with the name, or a void value if there is none. Reading a key of a void value
    // gives void again, so callers can index the result and test the outcome with isVoid.
    static juce::var findTab (const juce::var& root, const juce::String& name)
    {
        for (const auto& tab : tabsOf (root))
            if (tab[keys::tabName].toString() == name)
                return tab;

        return {};
    }

    // Looks a control up by its parameter's index in the effect, which need not be its place in
    // the view, since hidden parameters are left out and subsections have an order of their own.
    const parameterViewControl* findControl (const ViewModelParameterView& view, int parameter)
    {
        for (const auto* c : view.controls)
            if (c->parameterIndex == parameter)
                return c;

        return nullptr;
    }

    // The shared pointer creates the view model as soon as it is constructed. Holding it behind a
    // unique_ptr delays that until the model exists and lets TearDown choose when to let it go.
    std::unique_ptr<juce::SharedResourcePointer<EditorViewModel>> editorHolder;
};

const juce::String P = keys::tabTypeParameters;
const juce::String S = keys::tabTypeSubsection;
const juce::String M = keys::tabTypeModifier;
} // namespace

//==============================================================================
TEST_F (EditorViewModelFixture, ShippedReverbViewAt635)
{
    connect (41);
    // The width has to be known before the build, or the controls stay without a layout.
    editor().availableWidth = 635;
    build();

    // Subsection -1 stands for the view of a whole effect.
    const auto* view = editor().findParameterView (1, -1);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->name, "Reverb");
    EXPECT_EQ (view->tabIndex, 1);
    ASSERT_EQ (view->controls.size(), 16);

    for (const auto* c : view->controls)
        EXPECT_LT (c->parameterIndex, effect (1).numberOfParameters) << "status parameters are never shown";

    struct Expected
    {
        const char* name;
        int type, x, y, w, h;
    };

    // One control of each type, 0, 1 and 2, found by name so that the test does not depend on the
    // order of the controls.
    for (const auto& e : { Expected { "Mod On/off", 1, 32, 360, 268, 68 }, Expected { "Dynamix Mode", 2, 32, 632, 268, 68 }, Expected { "Decay", 0, 32, 32, 124, 124 } })
    {
        const parameterViewControl* found = nullptr;

        for (const auto* c : view->controls)
            if (c->name == e.name)
                found = c;

        ASSERT_NE (found, nullptr) << e.name;
        EXPECT_EQ (found->controlType, e.type) << e.name;
        // Comparing the bounds as one vector prints all four numbers if any of them is off.
        EXPECT_EQ (std::vector<int> ({ found->x, found->y, found->w, found->h }), std::vector<int> ({ e.x, e.y, e.w, e.h })) << e.name;
    }

    EXPECT_EQ (view->contentWidth, 635);
    EXPECT_EQ (view->contentHeight, 904);
    // The height goes out in the layout JSON too and must agree with the field.
    EXPECT_EQ (static_cast<int> (juce::JSON::parse (view->layoutJson)[keys::contentViewHeight]), 904);
}

TEST_F (EditorViewModelFixture, TabsOfShippedProducts)
{
    connect (41);
    const auto root = build();
    // The index counts within a kind of tab: the parameter tabs run from 0 to 3, the modifier tabs
    // start again at 0, and so does the settings tab.
    EXPECT_EQ (rowsOf (root),
               (std::vector<TabRow> { { "Router", P, 0 },
                                      { "Reverb", P, 1 },
                                      { "Modulation", P, 2 },
                                      { "Octaver", P, 3 },
                                      { "MAPPING", M, 0 },
                                      { "WEMP", M, 1 },
                                      { "EXPRESSION PEDAL", M, 2 },
                                      { "PRODUCT SETTINGS", keys::tabTypeProductSettings, 0 } }));

    const auto tabs = tabsOf (root);
    std::vector<int> modifierCounts;

    for (const auto& tab : tabs)
        if (tab[keys::tabType].toString() == M)
            modifierCounts.push_back (tab[keys::modifiers].getArray()->size());

    EXPECT_EQ (modifierCounts, (std::vector<int> { 4, 1, 1 }));
    // With no tab left out, the effect id equals the tab's place. Later tests hide and split
    // effects, and there the two differ.
    EXPECT_EQ (static_cast<int> (tabs[1][keys::tabEffectId]), 1);
    // Product 41 has the settings tab but no list of settings in it. The list comes only with a
    // command-protocol product such as 258 below.
    EXPECT_FALSE (findTab (root, "PRODUCT SETTINGS").hasProperty (keys::commandProtocolSettingsToShow));
    EXPECT_EQ (editor().parameterViews.size(), 4);

    connect (258);
    const auto settings = findTab (build(), "PRODUCT SETTINGS")[keys::commandProtocolSettingsToShow];
    EXPECT_EQ (juce::JSON::toString (settings, true),
               R"([{"groupName": "ProductSettings", "key": "bypassMode"}, {"groupName": "ProductSettings", "key": "killDry"}, {"groupName": "ProductSettings", "key": "grabbingPots"}])");

    connect (10);
    // Some products have no settings tab at all, which is a different case from a tab without the
    // list.
    EXPECT_TRUE (findTab (build(), "PRODUCT SETTINGS").isVoid());

    const std::pair<int, TabRow> specials[] = {
        { 39, { keys::tabNameWaveform, keys::tabTypeWaveform, 0 } },
        { 115, { keys::tabNameExpressionPedal, keys::tabTypeExpressionPedal, 0 } },
        { 23, { keys::tabNameGainResponse, keys::tabTypeGainResponse, 0 } },
    };

    // Only the presence of the special tab is checked, by name, type and index together, since the
    // other tabs of these products do not matter here.
    for (const auto& [id, row] : specials)
    {
        connect (id);
        const auto rows = rowsOf (build());
        EXPECT_NE (std::find (rows.begin(), rows.end(), row), rows.end()) << id;
    }
}

TEST_F (EditorViewModelFixture, AnEffectWithEveryParameterHiddenHasNoTab)
{
    connect (41);
    // The effect keeps a pointer to this vector and not a copy, so it must stay alive through the
    // build.
    const std::vector<bool> allHidden (64, false);
    effect (1).parameterVisibility = &allHidden;

    const auto root = build();
    // The tabs after the missing one close up: Modulation moves from 2 to 1 and Octaver from 3 to
    // 2.
    EXPECT_EQ (rowsOf (root), (std::vector<TabRow> { { "Router", P, 0 }, { "Modulation", P, 1 }, { "Octaver", P, 2 }, { "MAPPING", M, 0 }, { "WEMP", M, 1 }, { "EXPRESSION PEDAL", M, 2 }, { "PRODUCT SETTINGS", keys::tabTypeProductSettings, 0 } }));
    EXPECT_EQ (editor().findParameterView (1, -1), nullptr);
    // Views are still found by the effect's index, 2, while the view's tabIndex follows the
    // shifted strip, 1.
    EXPECT_EQ (editor().findParameterView (2, -1)->tabIndex, 1);

    // A hidden parameter cannot be a modifier's target either, so the effect's names leave the
    // list on the modifier tabs as well.
    const auto names = juce::JSON::toString (findTab (root, "MAPPING")[keys::modifierParameterNames], true);
    EXPECT_FALSE (names.contains ("Reverb - ")) << names;
}

TEST_F (EditorViewModelFixture, AControllingParameterShowsItsEffectOnlyWhileNotZero)
{
    connect (41);
    // The octaver follows the router's "Kill Dry Always" switch.
    effect (3).controllingEffect = 0;
    // Effect 3 now hangs on parameter 13 of effect 0. The assertion below makes sure that the
    // switch is off, because the first build depends on it.
    effect (3).controllingParameter = 13;
    ASSERT_EQ (model().connectedProduct.activeSlot.getParameterValue (0, 13), 0);

    auto root = build();
    EXPECT_TRUE (findTab (root, "Octaver").isVoid());
    EXPECT_EQ (editor().findParameterView (3, -1), nullptr);
    EXPECT_FALSE (juce::JSON::toString (findTab (root, "MAPPING")[keys::modifierParameterNames], true).contains ("Octaver - "));

    // The value changes in the model only, and it takes another build for the tab to return.
    ASSERT_TRUE (model().products.setParameterValueForEffect (0, 13, 1));
    root = build();
    EXPECT_EQ (static_cast<int> (findTab (root, "Octaver")[keys::tabTypeIndex]), 3);
    EXPECT_NE (editor().findParameterView (3, -1), nullptr);
    EXPECT_TRUE (juce::JSON::toString (findTab (root, "MAPPING")[keys::modifierParameterNames], true).contains ("Octaver - "));
}

TEST_F (EditorViewModelFixture, SubsectionsGetConsecutiveTabsAndViewsOfTheirEntries)
{
    connect (41);
    int hidden = -1;

    // Any parameter the slot hides will do. The loop ends at the first one, because its condition
    // also asks that none has been found yet.
    for (int p = 0; p < effect (2).numberOfParameters && hidden < 0; ++p)
        if (! slot().getParameterVisible (2, p))
            hidden = p;

    ASSERT_GE (hidden, 0);
    ASSERT_TRUE (slot().getParameterVisible (2, 4));
    // Builds a subsection from parameter indexes. The entries share one dummy name, since the test
    // goes by the indexes alone.
    auto subsection = [] (const char* name, std::initializer_list<int> indexes)
    {
        effectSubSection s;
        s.name = name;

        for (const auto index : indexes)
            s.parameters.add ({ "entry", index });

        return s;
    };

    effect (2).subSections.clearQuick();
    effect (2).subSections.add (subsection ("First", { 1, 0 }));
    // One index is hidden and the other is beyond the effect's parameters, so this subsection has
    // nothing to show.
    effect (2).subSections.add (subsection ("Nothing shown", { hidden, 500 }));
    effect (2).subSections.add (subsection ("Third", { 4 }));
    editor().availableWidth = 635;

    const auto root = build();
    // Modulation is replaced by its three subsections at 2, 3 and 4, which moves Octaver to 5. The
    // subsection without a visible parameter keeps its tab, unlike an effect with everything
    // hidden.
    EXPECT_EQ (rowsOf (root), (std::vector<TabRow> { { "Router", P, 0 }, { "Reverb", P, 1 }, { "First", S, 2 }, { "Nothing shown", S, 3 }, { "Third", S, 4 }, { "Octaver", P, 5 }, { "MAPPING", M, 0 }, { "WEMP", M, 1 }, { "EXPRESSION PEDAL", M, 2 }, { "PRODUCT SETTINGS", keys::tabTypeProductSettings, 0 } }));

    const auto tabs = tabsOf (root);
    for (int s = 0; s < 3; ++s)
    {
        // All three tabs point to effect 2 and differ only in the subsection id, which counts from
        // 0.
        EXPECT_EQ (static_cast<int> (tabs[2 + s][keys::tabEffectId]), 2);
        EXPECT_EQ (static_cast<int> (tabs[2 + s][keys::tabSubsectionId]), s);
    }

    const auto* first = editor().findParameterView (2, 0);
    ASSERT_NE (first, nullptr);
    ASSERT_EQ (first->controls.size(), 2);
    EXPECT_EQ (first->controls[0]->parameterIndex, 1); // the subsection's order, not the effect's
    EXPECT_EQ (first->controls[1]->parameterIndex, 0);

    const auto* empty = editor().findParameterView (2, 1);
    ASSERT_NE (empty, nullptr);
    EXPECT_TRUE (empty->controls.isEmpty());
    // An empty view still gets the full width, and its height is 0 because no control takes up
    // space.
    EXPECT_EQ (empty->contentWidth, 635);
    EXPECT_EQ (empty->contentHeight, 0);

    ASSERT_NE (editor().findParameterView (2, 2), nullptr);
    EXPECT_EQ (editor().findParameterView (2, 2)->controls.size(), 1);
    // An effect split into subsections has no view of its own as a whole.
    EXPECT_EQ (editor().findParameterView (2, -1), nullptr);

    // Bad indexes give no view.
    const auto views = editor().parameterViews.size();
    // The effect has subsections 0 to 2, so 3 is one past the end. -2 lies below -1, the value for
    // the whole effect, and 99 is not an effect of the slot.
    editor().addParameterView (2, 3, 9, "out of range");
    editor().addParameterView (2, -2, 9, "negative");
    editor().addParameterView (99, -1, 9, "no such effect");
    EXPECT_EQ (editor().parameterViews.size(), views);
}

TEST_F (EditorViewModelFixture, SpecialTabsKeepTheirPlaceWhateverTheirType)
{
    connect (39);
    // The product brings one special tab of its own, the waveform, so these two come second and
    // third.
    slot().specialTabs.add ({ 1, "" });
    slot().specialTabs.add ({ 2, "" });

    const auto tabs = tabsOf (build());
    std::vector<juce::var> special;

    // A special tab whose type the view model has no name for is written without a type, so it can
    // only be found by the missing key.
    for (const auto& tab : tabs)
        if (tab[keys::tabType].toString().startsWith ("Special") || ! tab.hasProperty (keys::tabType))
            special.push_back (tab);

    ASSERT_EQ (special.size(), 3u);
    EXPECT_EQ (special[0][keys::tabName].toString(), "WAVEFORM");
    // Type 1 gives an object with nothing but its index. It is still written, so that the pedal
    // tab after it keeps index 2, its place in the slot's list.
    EXPECT_EQ (keysOf (special[1]), juce::StringArray (keys::tabTypeIndex));
    EXPECT_EQ (static_cast<int> (special[1][keys::tabTypeIndex]), 1);
    EXPECT_EQ (special[2][keys::tabName].toString(), "EXPRESSION PEDAL");
    EXPECT_EQ (static_cast<int> (special[2][keys::tabTypeIndex]), 2);
}

TEST_F (EditorViewModelFixture, ModifierParameterNamesAreKeyedByTheirIndex)
{
    connect (41);
    const auto root = build();
    const auto* names = findTab (root, "MAPPING")[keys::modifierParameterNames].getArray();
    ASSERT_NE (names, nullptr);
    ASSERT_GT (names->size(), 4);
    // Each entry is an object with one key, its own position written as text. Entry 3 therefore
    // has the key "3" and nothing else.
    EXPECT_EQ (keysOf (names->getReference (3)), juce::StringArray ("3"));
    EXPECT_EQ (names->getReference (0)["0"].toString(), "Router - In Level");
    // The count runs on from one effect to the next: the reverb's first name stands at 4, after
    // the router's visible parameters.
    EXPECT_EQ (names->getReference (4)["4"].toString(), "Reverb - Decay");

    // The same list on every modifier tab of the build.
    EXPECT_EQ (juce::JSON::toString (findTab (root, "WEMP")[keys::modifierParameterNames]), juce::JSON::toString (*names));
}

TEST_F (EditorViewModelFixture, NameListPositionsAreThoseTheModifiersCount)
{
    connect (41);
    const auto ids = slot().getModifierIDs();
    ASSERT_FALSE (ids.isEmpty());

    // Spread the curves over the visible parameters, a few positions apart.
    int position = 1;
    // The position runs on over all curves of all modifiers in steps of 3, so the curves get 1, 4,
    // 7 and so on. Once it is past the last visible parameter nothing is found, and the curve
    // stays as it was.
    for (const auto& id : ids)
    {
        const auto curves = slot().getModifier (id)->maxControlledParameters;

        for (int a = 0; a < curves; ++a, position += 3)
        {
            int e = 0, p = 0;

            if (model().products.findParameterAtVisiblePosition (position, e, p))
                drive (id, a, e, p);
        }
    }

    const auto root = build();
    const auto* names = findTab (root, "MAPPING")[keys::modifierParameterNames].getArray();
    ASSERT_NE (names, nullptr);
    const auto driven = model().connectedProduct.activeSlot.getParametersControlledByModifiers();
    // Makes sure that enough curves were set for the loop below to mean something.
    ASSERT_GT (driven.size(), 4);
    int checked = 0;

    for (const auto& id : ids)
    {
        // The two lists run in parallel: entry a of both describes curve a of the modifier.
        const auto fx = model().products.getModifierFXIds (id);
        const auto par = model().products.getModifierParIds (id);

        for (int a = 0; a < fx.size(); ++a)
        {
            // The position counts from 1, and 0 means that the curve drives no visible parameter.
            // The name list counts from 0, so position 5 belongs to entry 4, whose key is "4".
            const auto k = model().products.getIndexOfModifierControlledParameter (id, a);

            if (k == 0)
                continue;

            ASSERT_TRUE (juce::isPositiveAndNotGreaterThan (k, names->size())) << id << " " << a;
            // The expected text is put together from the slot's own records and so does not depend
            // on how the view model builds its list.
            const auto expected = effect (fx[a]).name + " - " + juce::String (effect (fx[a]).getParameter (par[a])->meta->name);
            EXPECT_EQ (names->getReference (k - 1)[juce::Identifier (juce::String (k - 1))].toString(), expected) << id << " " << a;
            ++checked;
        }
    }

    // Equal counts show that no driven parameter was passed over by the skip for position 0.
    EXPECT_EQ (checked, driven.size());
}

TEST_F (EditorViewModelFixture, DrivenParametersAreSortedByWhetherATabShowsTheModifier)
{
    connect (258);
    selectTemplate ("Vorrin Tavril Chorus");
    ASSERT_GE (slot().getNumberOfEffects(), 2);
    // The ids that the definition shows for this template. The view model sorts a driving modifier
    // into the visible or the hidden list by whether it is among them.
    const auto shown = model().products.getDefinitions().getModifierIDs (258, "Vorrin Tavril Chorus");
    ASSERT_FALSE (shown.empty());
    const juce::String visibleId = shown.front();
    const juce::String hiddenId = "VM1";
    // VM1 must be absent from the shown ids and yet exist in the slot, or it could not stand for a
    // hidden modifier.
    ASSERT_EQ (std::find (shown.begin(), shown.end(), "VM1"), shown.end());
    ASSERT_NE (slot().getModifier (hiddenId), nullptr);

    // First visible parameters of effects 0 and 1.
    auto firstVisible = [this] (int e, int skip)
    {
        for (int p = 0; p < effect (e).numberOfParameters; ++p)
            if (slot().getParameterVisible (e, p) && skip-- == 0)
                return p;

        return -1;
    };

    const auto a = firstVisible (1, 0);
    const auto b = firstVisible (1, 1);
    const auto router = firstVisible (0, 0);
    // If there is a second visible parameter there is also a first, so checking b covers a as
    // well.
    ASSERT_GE (b, 0);
    ASSERT_GE (router, 0);

    drive (visibleId, 0, 1, a);
    drive (visibleId, 1, 1, a); // one parameter through two curves: listed twice
    // The hidden modifier drives b in effect 1 and, through its second curve, a parameter of
    // effect 0, so one modifier reaches two views.
    drive (hiddenId, 0, 1, b);
    drive (hiddenId, 1, 0, router);
    build();

    const auto* view = editor().findParameterView (1, -1);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (findControl (*view, a)->visibleModifierIds, juce::Array<juce::String> ({ visibleId, visibleId }));
    EXPECT_TRUE (findControl (*view, a)->hiddenModifierIds.isEmpty());
    EXPECT_EQ (findControl (*view, b)->hiddenModifierIds, juce::Array<juce::String> (hiddenId));
    EXPECT_TRUE (findControl (*view, b)->visibleModifierIds.isEmpty());

    // The router's parameter is driven too, but only the router's view marks it.
    for (const auto* c : view->controls)
    {
        if (c->parameterIndex != a && c->parameterIndex != b)
        {
            EXPECT_TRUE (c->visibleModifierIds.isEmpty()) << c->parameterIndex;
            EXPECT_TRUE (c->hiddenModifierIds.isEmpty()) << c->parameterIndex;
        }
    }

    const auto* routerView = editor().findParameterView (0, -1);
    ASSERT_NE (routerView, nullptr);
    // The same modifier id turns up in the router's view, at the one parameter its second curve
    // drives.
    EXPECT_EQ (findControl (*routerView, router)->hiddenModifierIds, juce::Array<juce::String> (hiddenId));

    // A later change reaches the views only through the update, which rewrites their JSON.
    drive (visibleId, 1, 1, b);
    // The finder returns a pointer to const, while the update has to write. Looking up its index
    // gives the same view without the const.
    auto* mutableView = editor().parameterViews[editor().parameterViews.indexOf (view)];
    editor().updateModifierControlledParameters (mutableView);
    // Curve 0 still drives a and curve 1 now drives b, so the double entry at a shrinks to one and
    // b gains one. The old entries must be cleared for this and not just added to.
    EXPECT_EQ (findControl (*view, a)->visibleModifierIds, juce::Array<juce::String> (visibleId));
    EXPECT_EQ (findControl (*view, b)->visibleModifierIds, juce::Array<juce::String> (visibleId));

    const auto controls = juce::JSON::parse (view->layoutJson)[keys::parameterViewControls];
    // Without this flag the test would pass even if b were missing from the JSON, because the loop
    // would check nothing.
    bool seen = false;

    for (const auto& c : *controls.getArray())
        if (static_cast<int> (c[keys::controlParameterId]) == b)
        {
            // b is now driven from both sides: the visible modifier came with the change, and the
            // hidden one is still there from before.
            EXPECT_EQ (juce::JSON::toString (c[keys::controlledByVisibleModifierIds], true), "[\"" + visibleId + "\"]");
            EXPECT_EQ (juce::JSON::toString (c[keys::controlledByHiddenModifierIds], true), "[\"" + hiddenId + "\"]");
            seen = true;
        }

    EXPECT_TRUE (seen);
    // A null view must be accepted and do nothing, so it is enough that the call returns.
    editor().updateModifierControlledParameters (nullptr);
}

TEST_F (EditorViewModelFixture, ViewsAreLaidOutOnlyOnceAWidthIsKnown)
{
    connect (41);

    // Width 0 means not known yet: the views exist but have no layout. A width of 900 is capped at
    // 635, and 400 is below the cap and is used as it is.
    for (const auto& [width, laidOut] : { std::pair { 0, 0 }, std::pair { 900, 635 }, std::pair { 400, 400 } })
    {
        editor().availableWidth = width;
        build();
        ASSERT_EQ (editor().parameterViews.size(), 4) << width;

        for (const auto* view : editor().parameterViews)
        {
            EXPECT_EQ (view->contentWidth, laidOut) << width;
            // 32 is the left edge of the first control once laid out. Without a layout it stays at
            // 0.
            EXPECT_EQ (view->controls.getFirst()->x, laidOut > 0 ? 32 : 0) << width;
        }
    }

    // The main content's pass lays the same views out again.
    editor().availableWidth = 635;
    // The last build used 400. This call needs no new build, and it must give the height of 904
    // that a build at 635 gives.
    editor().layOutParameterViews();
    EXPECT_EQ (editor().findParameterView (1, -1)->contentHeight, 904);
}

TEST_F (EditorViewModelFixture, MissingDataGivesFewerTabs)
{
    // Nothing connected: no slot, no tabs.
    auto root = build();
    // The root is still a complete object with an empty name and an empty tab list, so a reader
    // needs no special case.
    EXPECT_EQ (root[keys::selectedSonoPlateName].toString(), "");
    EXPECT_TRUE (tabsOf (root).isEmpty());
    EXPECT_TRUE (editor().parameterViews.isEmpty());

    // No active template: nothing to edit.
    connect (41);
    // 99 is beyond the product's templates, so a slot is selected but no template is active in it.
    slot().activeSonoplateEffectIndex = 99;
    root = build();
    EXPECT_TRUE (tabsOf (root).isEmpty());
    EXPECT_TRUE (editor().parameterViews.isEmpty());

    // A rebuild replaces everything of the previous build.
    slot().activeSonoplateEffectIndex = 0;
    build();
    EXPECT_EQ (editor().parameterViews.size(), 4);
    connect (258);
    build();
    // Four views before and one now: had the rebuild only added views, there would be five.
    EXPECT_EQ (editor().parameterViews.size(), 1);

    // The device goes: its definition is no longer asked, so no modifier tab and no device settings.
    model().setConnected (false, 0);
    root = build();
    // 0xFFFF is the id without a device. It matches no definition, and the modifier tabs and the
    // settings list come from there.
    ASSERT_EQ (model().products.getConnectedMidiId(), 0xFFFF);
    ASSERT_FALSE (tabsOf (root).isEmpty()) << "the slot stays selected, so its parameter tabs stay";

    for (const auto& tab : tabsOf (root))
    {
        EXPECT_NE (tab[keys::tabType].toString(), M);
        EXPECT_FALSE (tab.hasProperty (keys::commandProtocolSettingsToShow));
    }
}

TEST_F (EditorViewModelFixture, TheJsonKeepsTheKeyOrderOfEveryObject)
{
    connect (39);
    editor().availableWidth = 635;
    const auto root = build();
    // The keys are written out here and not taken from the constants, so that a changed constant
    // fails the test too. The comparison also covers their order.
    EXPECT_EQ (keysOf (root), juce::StringArray ({ "SelectedSonoPlateName", "Tabs" }));

    const auto tabs = tabsOf (root);
    ASSERT_GE (tabs.size(), 3);
    // The first tab of product 39 belongs to a subsection, hence the fifth key. The first tab of
    // product 41 below covers a whole effect and ends with the effect id.
    EXPECT_EQ (keysOf (tabs[0]), juce::StringArray ({ "Tab name", "Tab type", "Tab type index", "Tab effect id", "Tab subsection id" }));
    EXPECT_EQ (keysOf (findTab (root, "WAVEFORM")), juce::StringArray ({ "Tab name", "Tab type", "Tab type index" }));
    EXPECT_EQ (keysOf (findTab (root, "MAPPING")), juce::StringArray ({ "Tab name", "Tab type", "Tab type index", "Modifier parameter names", "Modifiers" }));
    EXPECT_EQ (keysOf (findTab (root, "MAPPING")[keys::modifiers][0]), juce::StringArray ({ "Modifier id", "Modifier type" }));
    EXPECT_EQ (keysOf (findTab (root, "PRODUCT SETTINGS")), juce::StringArray ({ "Tab name", "Tab type", "Tab type index" }));

    connect (41);
    EXPECT_EQ (keysOf (tabsOf (build())[0]), juce::StringArray ({ "Tab name", "Tab type", "Tab type index", "Tab effect id" }));
    connect (258);
    // The list of settings comes last and only for a command-protocol product. The settings tab of
    // product 39 above has the three common keys alone.
    EXPECT_EQ (keysOf (findTab (build(), "PRODUCT SETTINGS")), juce::StringArray ({ "Tab name", "Tab type", "Tab type index", "CommandProtocolSettingsToShow" }));
    EXPECT_EQ (keysOf (findTab (build(), "PRODUCT SETTINGS")[keys::commandProtocolSettingsToShow][0]), juce::StringArray ({ "groupName", "key" }));

    for (const auto* view : editor().parameterViews)
        EXPECT_TRUE (juce::JSON::parse (view->layoutJson).hasProperty (keys::parameterViewControls)) << view->layoutJson;
}

TEST_F (EditorViewModelFixture, TheRootNamesTheSelectedPreset)
{
    // The database is switched before the product is connected, so that the preset selected below
    // can be found in it.
    useFixtureDatabase();
    connect (41);
    // Connecting alone selects no preset, and the name is then empty and not left out.
    EXPECT_EQ (build()[keys::selectedSonoPlateName].toString(), "");

    select (testsupport::fixture::userLead);
    EXPECT_EQ (build()[keys::selectedSonoPlateName].toString(), "My Lead");
}
