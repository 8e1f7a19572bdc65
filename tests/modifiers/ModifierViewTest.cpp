// The modifier tab on shipped products: built as the editor page builds it, its controls and layout, the
// modifier and curve selection through real clicks, driven parameters and typed point values written
// into the model with the commands they invoke, and the wire and position pictures as painted.
#include "ModifiersTestSupport.h"

#include "app/ApplicationCommandIds.h"
#include "modifiers/ModifierView.h"
#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectTemplateNames.h"
#include "ui/BinaryDataHelper.h"

using namespace modifierstest;
namespace gui = testsupport::gui;
using Invocation = gui::RecordingCommandTarget::Invocation;
using Delivery = gui::RecordingCommandTarget::Delivery;

namespace
{
namespace Names = SonoplateEffectTemplateNames;

// Every recorder in these tests is asked for just these two commands, so a comparison with its
// whole list checks the order and number of the sends as well as their kind.
constexpr juce::CommandID valuesChanged = ApplicationCommandIds::modifierValuesHasChanged;
constexpr juce::CommandID parameterChanged = ApplicationCommandIds::modifierControlledParameterHasChanged;
// Opaque colours, compared both with label colours and with painted pixels. In the pictures slate
// marks the wire, the rings of unselected knobs and the position pictures, while light marks the
// selected ring and the footswitch outline.
constexpr juce::uint32 slate = 0xff445b65;
constexpr juce::uint32 light = 0xffcfcfcf;

// An expected entry holds the command and the way it was delivered, so a command sent
// asynchronously would fail the comparison even with the right ID.
const Invocation valuesInvocation { valuesChanged, Delivery::synchronous };
const Invocation parameterInvocation { parameterChanged, Delivery::synchronous };

// The MIDI number and the template name go together to selectFixturePreset, which puts the product
// into the model before a tab is built for it.
struct ProductCase
{
    int midiId;
    const char* templateName;
};

const ProductCase reverb41 { 41, Names::Pellora2J7Reverb };
const ProductCase pitch42 { 42, Names::CadrelPitchShifter };
const ProductCase lummet109 { 109, Names::TheLummet };

// The view's own drawing (no children) at its size.
juce::Image paintOwn (ModifierView& view)
{
    // The image starts cleared, so a pixel with alpha 0 is one that paint left untouched. Calling
    // paint directly leaves out the child buttons, boxes and labels, which would otherwise cover
    // the wire and rings being checked.
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    view.paint (g);
    return image;
}

bool isPicture (const juce::ImageButton& button, const char* name)
{
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // their pixels look alike. The check therefore relies on the helper giving out the same shared
    // image each time a name is asked for.
    return button.getNormalImage() == BinaryDataHelper::getDisplayDependentFromMemory (name, 0);
}

class ModifierTab : public ShippedModifierViewTest
{
protected:
    // The window was built on a reference to the view, so it has to go first. The base class tears
    // down last, when no view is left that could still read the model.
    void TearDown() override
    {
        window.reset();
        view.reset();
        ShippedModifierViewTest::TearDown();
    }

    SonoplateEffectSlot& select (const ProductCase& product)
    {
        // The preset must be selected before a tab is built, since tabIndexOf reads the selected
        // slot and build reads the active slot and the parameter walk of whatever the model holds
        // at that moment.
        selectFixturePreset (product.midiId, product.templateName);
        auto* slot = model().products.getSelectedSlot();
        EXPECT_NE (slot, nullptr);
        return *slot;
    }

    int tabIndexOf (const juce::String& name)
    {
        // The comparison is case-sensitive and the first match wins. With no slot selected, or no
        // tab of that name, the result is -1.
        if (auto* slot = model().products.getSelectedSlot())
            for (int t = 0; t < slot->modifierTabs.size(); ++t)
                if (slot->modifierTabs.getReference (t).name == name)
                    return t;
        return -1;
    }

    // As the editor page's tab builder: the records of the tab's modifiers, the parameter names of the
    // model's walk, the controls, then a layout at the size.
    ModifierView& build (const juce::String& name, int tabIndex, int width = 700, int height = 700)
    {
        auto& slot = model().connectedProduct.activeSlot;
        // This destroys the view of an earlier build, so a reference returned by that build must
        // not be used afterwards. A window still showing the old view has to be reset before this
        // point.
        view = std::make_unique<ModifierView> (name, tabIndex);
        view->setSize (width, height);

        // The tab's modifiers are asked for by position until the first empty ID, so the records
        // stand in the slot's order and record k belongs to position k.
        for (int k = 0;; ++k)
        {
            const auto id = slot.getModifierIdForTab (tabIndex, k);
            if (id.isEmpty())
                break;
            view->appendModifierRecord (id, slot.getModifierType (id));
        }

        juce::StringArray names;
        int e = 0, p = 0;
        // Visible positions count from 1 and the walk ends at the first position the model can't
        // find. The name at position 3 is "parameter 3", which has index 2 in the list and becomes
        // box item ID 4, because ID 1 is taken by "No selection".
        for (int position = 1; model().products.findParameterAtVisiblePosition (position, e, p); ++position)
            names.add ("parameter " + juce::String (position));
        view->setParameterNames (names);
        // Records and names are handed over before the controls are made. The setSize above ran
        // while those controls did not exist yet, so the layout is run once more after this call.
        view->populateModifierSelectionUi();
        view->resized();
        return *view;
    }

    // The name serves twice: it finds the tab in the selected slot and tells the view which
    // controls to make. Tests that need the two to disagree call build directly.
    ModifierView& buildTab (const juce::String& name, int width = 700, int height = 700)
    {
        return build (name, tabIndexOf (name), width, height);
    }

    // Clicks, double clicks and key presses from the gui helpers need the view in a mapped window.
    // Tests that only paint, or that set a box with a synchronous notification, run without one.
    void show()
    {
        window = std::make_unique<gui::TestWindow> (*view);
        ASSERT_TRUE (window->isMapped());
    }

    // Looks the modifier up afresh on every call, so a result is not held across a change of
    // preset. It gives null when no slot is selected, which both readers below check for.
    Modifier* modifier (const juce::String& id)
    {
        auto* slot = model().products.getSelectedSlot();
        return slot != nullptr ? slot->getModifier (id) : nullptr;
    }

    // Returns one raw value from the modifier's flat list. For a five-point curve the list runs in
    // blocks of seven: two values for the driven parameter, then the points. Curve 1 starts at 7
    // and curve 2 at 14, so point 3 of curve 2 is at 14 + 2 + 3 = 19. The odd result -12345 stands
    // for a missing modifier or index and can't be confused with -1, which means unassigned.
    int modelValue (const juce::String& id, int index)
    {
        auto* m = modifier (id);
        return m != nullptr && juce::isPositiveAndBelow (index, m->parameters.size()) ? m->parameters.getReference (index).value : -12345;
    }

    // A copy of the whole value list, taken before an action and compared after it to show that no
    // value of the modifier was written.
    juce::Array<int> modelValues (const juce::String& id)
    {
        juce::Array<int> values;
        if (auto* m = modifier (id))
            for (const auto& parameter : m->parameters)
                values.add (parameter.value);
        return values;
    }

    // Declared before the window, because members are destroyed in reverse order and the window
    // must not outlive the view it shows.
    std::unique_ptr<ModifierView> view;
    std::unique_ptr<gui::TestWindow> window;
};

juce::Array<float> curveOf (const ModifierView& view, int record, int curve)
{
    // Returned by value, so a caller can keep the points as they were at one moment while the
    // record goes on changing.
    return view.modifierRecords[record].curveValues[(size_t) curve];
}
} // namespace

//==============================================================================
TEST_F (ModifierTab, MappingButtonsFollowThePanelKnobs)
{
    select (reverb41);
    auto& reverb = buildTab (productDefinitions::ModifierGroupType::mapping);
    ASSERT_EQ (reverb.modifierButtons.size(), 4);
    EXPECT_TRUE (reverb.inactiveKnobButtons.isEmpty());
    // The places run left to right and then down: columns at x 20 and 109, rows at y 85 and 171.
    // Index 2 is therefore the lower left knob, which the next product and the wire test depend
    // on.
    const juce::Rectangle<int> expected[] = { { 20, 85, 54, 54 }, { 109, 85, 54, 54 }, { 20, 171, 54, 54 }, { 109, 171, 54, 54 } };
    for (int k = 0; k < 4; ++k)
    {
        gui::expectBounds (*reverb.modifierButtons[k], expected[k]);
        EXPECT_EQ (reverb.modifierButtons[k]->getToggleState(), k == 0) << k;
        EXPECT_TRUE (isPicture (*reverb.modifierButtons[k], "knobactive_png")) << k;
    }
    EXPECT_EQ (reverb.mappingHeading->getText(), "KNOB MAPPING");
    EXPECT_EQ (reverb.rangeHeading->getText(), "KNOB RANGE");
    EXPECT_EQ (reverb.knobNameLabels[0]->getText(), "DECAY");
    EXPECT_EQ (reverb.knobNameLabels[0]->findColour (juce::Label::textColourId), juce::Colours::white);

    // Kinds 1, 1, 0, 1: three greyed knobs with slate names, the one modifier on the lower left.
    select (pitch42);
    auto& pitch = buildTab (productDefinitions::ModifierGroupType::mapping);
    ASSERT_EQ (pitch.modifierButtons.size(), 1);
    ASSERT_EQ (pitch.inactiveKnobButtons.size(), 3);
    // Index 0 counts modifiers, not places on the panel. The only kind 0 stands third, so this
    // button takes the bounds that button 2 had on the reverb.
    gui::expectBounds (*pitch.modifierButtons[0], { 20, 171, 54, 54 });
    EXPECT_TRUE (pitch.modifierButtons[0]->getToggleState());
    for (auto* knob : pitch.inactiveKnobButtons)
    {
        EXPECT_EQ (knob->getBounds().getWidth(), 54);
        // A greyed knob has no modifier behind it, so a click must not switch it on and take the
        // selection away from the real one.
        EXPECT_FALSE (knob->getClickingTogglesState());
    }
    // Names are made for greyed knobs too, so there are four labels although only one modifier
    // button exists.
    ASSERT_EQ (pitch.knobNameLabels.size(), 4);
    int slateNames = 0;
    for (auto* label : pitch.knobNameLabels)
        slateNames += label->findColour (juce::Label::textColourId) == juce::Colour (slate) ? 1 : 0;
    EXPECT_EQ (slateNames, 3);

    // The toggle switch between the knobs: its small button and name.
    select (lummet109);
    auto& lummet = buildTab (productDefinitions::ModifierGroupType::mapping);
    ASSERT_EQ (lummet.modifierButtons.size(), 3);
    // The switch is centred in the gap between the knob columns: the gap runs from 20 + 54 = 74 to
    // 109, with its middle at 91.5, and 83 + 17 / 2 gives the same. Its name is centred there as
    // well (58 + 67 / 2) and ends at 85 + 30 = 115, where the button begins.
    gui::expectBounds (*lummet.modifierButtons[2], { 83, 115, 17, 17 });
    EXPECT_TRUE (isPicture (*lummet.modifierButtons[2], "toggleswitch_png"));
    ASSERT_EQ (lummet.knobNameLabels.size(), 5);
    // The switch's name has to fit between the columns and gets a smaller font than the knob
    // names, which stay at 14.
    EXPECT_FLOAT_EQ (lummet.knobNameLabels[2]->getFont().getHeight(), 11.0f);
    EXPECT_EQ (lummet.knobNameLabels[2]->getBounds(), juce::Rectangle<int> (58, 85, 67, 30));
    EXPECT_FLOAT_EQ (lummet.knobNameLabels[0]->getFont().getHeight(), 14.0f);
}

TEST_F (ModifierTab, LargeControlsAndOtherTabs)
{
    select (reverb41);
    namespace G = productDefinitions::ModifierGroupType;

    const struct
    {
        // Each of these tabs has a single large control, so beside its name the table gives the
        // button's first bounds and the two headings, which carry the control's name in place of
        // KNOB.
        const char* name;
        juce::Rectangle<int> bounds;
        const char *mapping, *range;
    } tabs[] = {
        { G::wemp, { 0, 100, 180, 59 }, "WEMP MAPPING", "WEMP RANGE" },
        { G::expressionPedal, { 0, 100, 152, 50 }, "EXPRESSION PEDAL MAPPING", "EXPRESSION PEDAL RANGE" },
    };

    for (const auto& tab : tabs)
    {
        auto& large = buildTab (tab.name);
        ASSERT_EQ (large.modifierButtons.size(), 1) << tab.name;
        EXPECT_EQ (large.modifierButtons[0]->getBounds(), tab.bounds) << tab.name;
        EXPECT_TRUE (large.modifierButtons[0]->getToggleState()) << tab.name;
        // The only control is on from the start and can't be toggled by a click, so the tab can't
        // end up with nothing selected.
        EXPECT_FALSE (large.modifierButtons[0]->getClickingTogglesState()) << tab.name;
        EXPECT_EQ (large.mappingHeading->getText(), tab.mapping);
        EXPECT_EQ (large.rangeHeading->getText(), tab.range);
        EXPECT_NE (large.curveEditor, nullptr) << tab.name;
    }

    // Another name (the case counts): no control, knob headings, nothing drawn.
    auto& other = build ("Mapping", 0);
    EXPECT_TRUE (other.modifierButtons.isEmpty());
    EXPECT_EQ (other.mappingHeading->getText(), "KNOB MAPPING");
    EXPECT_NE (dynamic_cast<PotentiometerMappingWindow*> (other.curveEditor.get()), nullptr);
    EXPECT_EQ (countColour (paintOwn (other), slate), 0);
    // Tab 0 was used to build this view, but the selection is read through the buttons. Without a
    // button there is no selected modifier, whatever records were appended.
    EXPECT_TRUE (other.getSelectedModifierID().isEmpty());

    // A product whose template has no footswitch modifier: the footswitch tab has no curve editor.
    select (lummet109);
    ASSERT_FALSE (model().connectedProduct.supportsWempModifier());
    auto& noWemp = build (G::wemp, 0);
    EXPECT_EQ (noWemp.curveEditor, nullptr);
    // The new size runs the layout and the next line runs the painting, both with a null curve
    // editor. The test passes by getting through them, so neither may assume that an editor
    // exists.
    noWemp.setSize (500, 500);
    paintOwn (noWemp);
}

TEST_F (ModifierTab, LayoutFollowsTheButtonsAndTheWidth)
{
    select (reverb41);
    auto& tab = buildTab (productDefinitions::ModifierGroupType::mapping);
    // Moved here, the first knob is the rightmost control, with its right edge at 142 + 54 = 196.
    // The boxes are expected 60 further on, at 256, which shows that their left edge follows the
    // buttons.
    tab.modifierButtons[0]->setTopLeftPosition (142, 80);

    const struct
    {
        // The box and editor widths fit a view width held between 410 and 720, while the curve
        // buttons follow the real width. At 300 the box is 410 - 256 - 60 = 94 and the editor 410
        // - 30 = 380, yet the button is at 300 - 45 = 255. At 900 the box is 720 - 256 - 60 = 404,
        // the editor 690 and the button is at 855.
        int width, height;
        int boxWidth, curveX, editorWidth;
    } sizes[] = {
        { 700, 700, 384, 655, 670 },
        { 300, 500, 94, 255, 380 },
        { 900, 380, 404, 855, 690 },
    };

    for (const auto& size : sizes)
    {
        tab.setSize (size.width, size.height);
        // JUCE calls resized from setSize only when the size really changes. The first case has
        // the size the tab was built with, so without this call the moved knob would not reach the
        // layout.
        tab.resized();
        const auto boxes = { tab.parameterBox1.get(), tab.parameterBox2.get(), tab.parameterBox3.get() };
        const auto buttons = { tab.curveButton1.get(), tab.curveButton2.get(), tab.curveButton3.get() };
        // Rows are 44 apart. A curve button is 30 high and its box 34, so starting 2 lower centres
        // the button on the box.
        const int y[] = { 83, 127, 171 };
        int k = 0;
        for (auto* box : boxes)
            gui::expectBounds (*box, { 256, y[k++], size.boxWidth, 34 });
        k = 0;
        for (auto* button : buttons)
            gui::expectBounds (*button, { size.curveX, y[k++] + 2, 30, 30 });
        // The editor's height has a lower bound taken from a view height of 410. A view 700 high
        // gives 700 - 347 = 353, while one 380 high gives 410 - 347 = 63 rather than 33.
        gui::expectBounds (*tab.curveEditor, { 15, 277, size.editorWidth, juce::jmax (size.height, 410) - 347 });
        EXPECT_EQ (tab.rangeHeading->getBottom(), 277);
        // The label's right edge stays 5 inside the editor's right edge at any width: it starts 85
        // before that edge and is 80 wide.
        EXPECT_EQ (tab.maximumLabel->getBounds(), juce::Rectangle<int> (15 + size.editorWidth - 85, 278, 80, 20));
    }

    // Five points at 720: the value labels under the editor, the units a font height lower.
    tab.setSize (720, 700);
    ASSERT_EQ (tab.pointValueLabels.size(), 5);
    // At this width the editor runs from 15 to 705, so the points are 172.5 apart. The inner
    // labels are centred on them: 15 + 172.5 - 30 = 157.5, cut to 157. The outer two would stick
    // out of the view if centred, so they are held near its edges at 7 and 652.
    const int x[] = { 7, 157, 330, 502, 652 };
    for (int i = 0; i < 5; ++i)
    {
        gui::expectBounds (*tab.pointValueLabels[i], { x[i], 277 + 353 + 39, 60, 20 });
        gui::expectBounds (*tab.pointUnitLabels[i], { x[i], 277 + 353 + 39 + 12, 60, 20 });
    }
    // The outer labels are not centred on their points, so their text is pushed towards the ends
    // of the curve instead.
    EXPECT_EQ (tab.pointValueLabels[0]->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (tab.pointValueLabels[2]->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (tab.pointValueLabels[4]->getJustificationType(), juce::Justification::centredRight);
}

TEST_F (ModifierTab, PointTextsSplitIntoValueAndUnit)
{
    // The value is kept as written, so "2.00" does not turn into "2". A percent sign appears in
    // neither part, and a text without a number stays whole as the value with an empty unit.
    const struct
    {
        const char *text, *value, *unit;
    } texts[] = {
        { "12.5 ms", "12.5", "ms" },
        { "100%", "100", "" },
        { "Off", "Off", "" },
        { "-3 dB", "-3", "dB" },
        { "2.00 kHz", "2.00", "kHz" },
        { "5 \xc2\xb5s", "5", "\xc2\xb5s" },
        { "", "", "" },
    };
    for (const auto& t : texts)
    {
        // The table holds UTF-8 bytes, and the micro sign takes two of them. A juce::String made
        // from a plain char pointer would not decode them, so the pointer type is given
        // explicitly.
        const auto [value, unit] = ModifierView::splitPointText (juce::CharPointer_UTF8 (t.text));
        EXPECT_EQ (value, juce::String (juce::CharPointer_UTF8 (t.value))) << t.text;
        EXPECT_EQ (unit, juce::String (juce::CharPointer_UTF8 (t.unit))) << t.text;
    }

    select (reverb41);
    auto& tab = buildTab (productDefinitions::ModifierGroupType::mapping);
    ASSERT_EQ (tab.pointValueLabels.size(), 5);
    // Five texts for five points, so each one is split and goes to the label with the same index.
    // The last two arguments are the range texts and are set separately.
    tab.updateMappingWindowValueLabels ({ "12.5 ms", "100%", "Off", "1 s", "2 s" }, "low", "high");
    EXPECT_EQ (tab.pointValueLabels[0]->getText(), "12.5");
    EXPECT_EQ (tab.pointUnitLabels[0]->getText(), "ms");
    EXPECT_EQ (tab.pointValueLabels[2]->getText(), "Off");
    EXPECT_EQ (tab.pointUnitLabels[1]->getText(), "");
    EXPECT_EQ (tab.pointValueLabels[1]->findColour (juce::Label::textColourId), juce::Colour (light));

    // Texts of another count than the curve's points empty every label; the range still changes.
    tab.updateMappingWindowValueLabels ({ "1 ms", "2 ms", "3 ms" }, "min", "max");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (tab.pointValueLabels[i]->getText().isEmpty() && tab.pointUnitLabels[i]->getText().isEmpty()) << i;
    EXPECT_EQ (tab.minimumLabel->getText(), "min");
    EXPECT_EQ (tab.maximumLabel->getText(), "max");

    // No active record: no point label changes, the range texts do.
    for (auto& record : tab.modifierRecords)
        record.curveActive = {};
    // A text the view would not write itself, so finding it afterwards proves that the label was
    // not touched. With a record active, the empty list passed below would have counted as a
    // mismatch and cleared it.
    tab.pointValueLabels[0]->setText ("kept", juce::dontSendNotification);
    tab.updateMappingWindowValueLabels ({}, "a", "b");
    EXPECT_EQ (tab.pointValueLabels[0]->getText(), "kept");
    EXPECT_EQ (tab.minimumLabel->getText(), "a");
}

TEST_F (ModifierTab, ClickingAKnobSelectsItsModifierAndOpensCurveZero)
{
    select (reverb41);
    auto& tab = buildTab (productDefinitions::ModifierGroupType::mapping);
    show();
    gui::RecordingCommandTarget commands ({ valuesChanged, parameterChanged });

    // Curve 2 of the first modifier selected first: the new modifier's labels still open on curve 0.
    ASSERT_TRUE (gui::click (*tab.curveButton3));
    EXPECT_EQ (tab.modifierRecords[0].curveActive, (std::array<bool, 3> { false, false, true }));
    EXPECT_EQ (tab.getSelectedParameter(), 2);
    // The list compared further down must hold the knob click alone, so whatever the curve click
    // may have recorded is dropped first.
    commands.clear();

    ASSERT_TRUE (gui::click (*tab.modifierButtons[1]));
    // The effects of a click are waited for by pumping messages. Curve button 1 was off after the
    // click on curve 3, so its turning on shows that the new selection has been handled.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return tab.curveButton1->getToggleState(); },
                                         "curve button 1 on"));

    // Selecting another modifier sends the values command but not the parameter command, as no
    // driven parameter has changed.
    EXPECT_EQ (commands.getInvocations(), std::vector<Invocation> { valuesInvocation });
    EXPECT_EQ (tab.getSelectedModifierID(), tab.modifierRecords[1].modifierId);
    EXPECT_EQ (tab.getActiveModifierId(), tab.modifierRecords[1].modifierId);
    // Just one curve of one record may be active across the whole tab, so the flag of record 0,
    // set by the earlier curve click, has to be gone too.
    for (int r = 0; r < tab.modifierRecords.size(); ++r)
        EXPECT_EQ (tab.modifierRecords[r].curveActive, (std::array<bool, 3> { r == 1, false, false })) << r;

    const auto id = tab.modifierRecords[1].modifierId;
    const auto texts = model().connectedProduct.activeSlot.getModifierCurvePointValueAndUnitTexts (id, 0);
    ASSERT_EQ (texts.size(), tab.pointValueLabels.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ (tab.pointValueLabels[i]->getText(), ModifierView::splitPointText (texts[i]).first) << i;
    const juce::ComboBox* boxes[] = { tab.parameterBox1.get(), tab.parameterBox2.get(), tab.parameterBox3.get() };
    // A box's ID is the parameter's visible position plus 1. An unassigned curve has index 0 and
    // so shows ID 1, "No selection".
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (boxes[k]->getSelectedId(), model().products.getIndexOfModifierControlledParameter (id, k) + 1) << k;

    // Curve button 3: curve 2 of the selected modifier, the live position read from the model.
    tab.curveEditor->liveValue = 0.5f;
    commands.clear();
    ASSERT_TRUE (gui::click (*tab.curveButton3));
    EXPECT_EQ (tab.modifierRecords[1].curveActive, (std::array<bool, 3> { false, false, true }));
    EXPECT_EQ (tab.curveEditor->liveValue, model().connectedProduct.getPotentiometerNormalizedMidiValue (id));
    // Changing the curve only changes what is shown, so neither command goes out.
    EXPECT_TRUE (commands.getInvocations().empty());
}

TEST_F (ModifierTab, ChoosingADrivenParameterWritesTheModifier)
{
    select (reverb41);
    auto& tab = buildTab (productDefinitions::ModifierGroupType::mapping);
    show();
    // The curve the record hands to the model with the values command, as the command sees it.
    struct CurveAtTheCommand : public juce::ApplicationCommandTarget
    {
        // The target takes the values command alone and copies curve 0 of record 0 at the moment
        // it is performed. It writes nothing to the model, so the points handed over and the
        // points stored afterwards can be told apart.
        explicit CurveAtTheCommand (ModifierView& v) : view (v) {}
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.add (valuesChanged); }
        void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
        bool perform (const InvocationInfo&) override
        {
            handed.add (curveOf (view, 0, 0));
            return true;
        }
        ModifierView& view;
        juce::Array<juce::Array<float>> handed;
    } curveAtTheCommand (tab);
    gui::RecordingCommandTarget commands ({ valuesChanged, parameterChanged }, &curveAtTheCommand);
    const auto id = tab.modifierRecords[0].modifierId;
    ASSERT_EQ (model().connectedProduct.activeSlot.getNumberOfCurvePointsForModifier (id), 5);

    // Filled with the pair the model gives for position 3. The same pair is expected in the first
    // two values of the modifier once box item 4 is chosen.
    int e = -1, p = -1;
    ASSERT_TRUE (model().products.findParameterAtVisiblePosition (3, e, p));

    // The names as the tab builder gives them: "No selection" first, name k with id k + 2.
    ASSERT_EQ (tab.parameterBox1->getItemId (0), 1);
    EXPECT_EQ (tab.parameterBox2->getItemText (0), "No selection");
    EXPECT_EQ (tab.parameterBox3->getItemId (2), 3);
    EXPECT_EQ (tab.parameterBox3->getItemText (2), "parameter 2");

    // Item 4 of the first box by the keyboard: one step down from item 3.
    tab.parameterBox1->setSelectedId (3, juce::dontSendNotification);
    tab.parameterBox1->grabKeyboardFocus();
    // Key presses go to the component with the focus, and gaining the focus takes messages to
    // arrive. A key sent too early would miss the box.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return tab.parameterBox1->hasKeyboardFocus (false); },
                                         "the box has the focus"));
    ASSERT_TRUE (gui::pressKey (juce::KeyPress (juce::KeyPress::downKey)));
    // Waits for at least two commands, and the exact comparison below then rejects a third.
    // Reading the model before both have come could catch the change half done.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return commands.getInvocations().size() >= 2; },
                                         "the box's change handled"));
    EXPECT_EQ (modelValue (id, 0), e);
    EXPECT_EQ (modelValue (id, 1), p);
    // The ramp goes to the model through the command; what is drawn is what the model then holds (here
    // nothing stores it, so the points the preset had).
    ASSERT_EQ (curveAtTheCommand.handed.size(), 1);
    // For n points, point i of the ramp is i / (n - 1), so five points give steps of 0.25.
    EXPECT_EQ (curveAtTheCommand.handed[0], juce::Array<float> ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }));
    juce::Array<float> stored;
    for (int i = 0; i < 5; ++i)
        stored.add (model().connectedProduct.activeSlot.getNormalizedModifierValue (id, 0, i));
    EXPECT_EQ (curveOf (tab, 0, 0), stored);
    // The order matters: the curve's values are handed over before listeners are told that the
    // driven parameter has changed.
    EXPECT_EQ (commands.getInvocations(), (std::vector<Invocation> { valuesInvocation, parameterInvocation }));
    EXPECT_TRUE (tab.curveButton1->getToggleState());
    EXPECT_EQ (tab.parameterBox1->getSelectedId(), 4);

    // "No selection" in the second box: the pair of curve 1 and its points unassigned, curve 1 selected.
    tab.parameterBox2->setSelectedId (5, juce::sendNotificationSync);
    ASSERT_EQ (model().products.getIndexOfModifierControlledParameter (id, 1), 4);
    commands.clear();
    tab.parameterBox2->setSelectedId (1, juce::sendNotificationSync);
    // Curve 1's block starts at 7, and both halves of its parameter pair must become -1. The
    // record marks its points the same way, with -1 outside the normal range of 0 to 1.
    EXPECT_EQ (modelValue (id, 7), -1);
    EXPECT_EQ (modelValue (id, 8), -1);
    EXPECT_EQ (curveOf (tab, 0, 1), juce::Array<float> ({ -1.0f, -1.0f, -1.0f, -1.0f, -1.0f }));
    EXPECT_EQ (commands.getInvocations(), (std::vector<Invocation> { valuesInvocation, parameterInvocation }));
    EXPECT_TRUE (tab.curveButton2->getToggleState());
    EXPECT_EQ (tab.modifierRecords[0].curveActive, (std::array<bool, 3> { false, true, false }));

    // Every item names the parameter at its place in the model's own walk.
    const auto items = tab.parameterBox1->getNumItems();
    ASSERT_GT (items, 2);
    // Starts at 1 to pass over "No selection". Item q has ID q + 1 and must lead back to index q,
    // so a box list that had slipped against the model's walk would fail at the first item.
    for (int q = 1; q < items; ++q)
    {
        tab.parameterBox1->setSelectedId (q + 1, juce::sendNotificationSync);
        EXPECT_EQ (model().products.getIndexOfModifierControlledParameter (id, 0), q) << q;
    }

    // An item past the parameters the template shows changes nothing in the model.
    const auto before = modelValues (id);
    // The list holds "No selection" and items - 1 parameters, so this ID stands for position items
    // + 4, beyond the last one the walk finds.
    tab.parameterBox3->addItem ("stale", items + 5);
    tab.parameterBox3->setSelectedId (items + 5, juce::sendNotificationSync);
    EXPECT_EQ (modelValues (id), before);
}

TEST_F (ModifierTab, TypedPointValuesAreWrittenThroughTheModel)
{
    select (reverb41);
    auto& tab = buildTab (productDefinitions::ModifierGroupType::mapping);
    show();
    const auto id = tab.modifierRecords[0].modifierId;
    auto& slot = model().connectedProduct.activeSlot;

    // Curve 2 gets a parameter first, so its points have texts to type.
    tab.parameterBox3->setSelectedId (3, juce::sendNotificationSync);
    ASSERT_TRUE (tab.curveButton3->getToggleState());
    // Its points span the parameter's range, so points 1 and 4 read differently.
    auto& products = model().products;
    const auto e = (unsigned int) modelValue (id, 14), p = (unsigned int) modelValue (id, 15);
    const auto low = products.getParameterRangeMin (e, p), high = products.getParameterRangeMax (e, p);
    ASSERT_LT (low, high);
    // Spreads the points evenly over the range in whole numbers: a range of 0 to 100 would give 0,
    // 25, 50, 75 and 100. Index 16 is the first point of curve 2, after the pair at 14 and 15.
    for (unsigned int i = 0; i < 5; ++i)
        ASSERT_TRUE (products.setParameterValueForModifier (id, 16 + i, low + (int) ((high - low) * (int) i / 4)));
    const auto texts = slot.getModifierCurvePointValueAndUnitTexts (id, 2);
    ASSERT_EQ (texts.size(), 5);
    ASSERT_NE (texts[1], texts[4]);
    // The points were written straight into the model, so the view is given the new texts by hand.
    // They come from the model's own formatting, which makes each of them a text it should be able
    // to read back.
    tab.updateMappingWindowValueLabels (texts, "min", "max");

    // Created after the setup, so the commands sent by choosing the parameter are not in its list.
    gui::RecordingCommandTarget commands ({ valuesChanged, parameterChanged });
    auto& label = *tab.pointValueLabels[1];
    ASSERT_TRUE (gui::click (label));
    EXPECT_FALSE (label.isBeingEdited());

    ASSERT_TRUE (gui::doubleClick (label));
    ASSERT_TRUE (label.isBeingEdited());
    // Selects the text already in the editor, so the typed text replaces it instead of being added
    // to it. The line break typed at the end closes the editor.
    ASSERT_TRUE (gui::pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (gui::typeText (texts[4] + "\n"));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! label.isBeingEdited(); },
                                         "the editor closed"));

    // Point 1 was typed with the text of point 4, so both must hold the same raw value, the top of
    // the range. The record is then compared with the normalised value read back from the model.
    EXPECT_EQ (modelValue (id, 14 + 2 + 1), modelValue (id, 14 + 2 + 4));
    EXPECT_EQ (curveOf (tab, 0, 2)[1], slot.getNormalizedModifierValue (id, 2, 4));
    EXPECT_EQ (commands.getInvocations(), std::vector<Invocation> { valuesInvocation });

    // Typed text is kept when the focus goes elsewhere (here the selected curve's button).
    commands.clear();
    auto& third = *tab.pointValueLabels[2];
    ASSERT_TRUE (gui::doubleClick (third));
    ASSERT_TRUE (third.isBeingEdited());
    ASSERT_TRUE (gui::typeText (texts[0]));
    // This button's curve is already the selected one, so the click takes the focus away from the
    // editor without changing which curve the typed value belongs to.
    ASSERT_TRUE (gui::click (*tab.curveButton3));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! third.isBeingEdited(); },
                                         "the editor closed"));
    EXPECT_EQ (modelValue (id, 14 + 2 + 2), modelValue (id, 14 + 2 + 0));
    EXPECT_EQ (curveOf (tab, 0, 2)[2], slot.getNormalizedModifierValue (id, 2, 0));
    EXPECT_EQ (commands.getInvocations(), std::vector<Invocation> { valuesInvocation });
    EXPECT_TRUE (tab.curveButton3->getToggleState());

    // Refused texts leave the model alone; the record takes the model's value back.
    const auto before = modelValues (id);
    // Puts the record out of step with the model, so the first refused text shows that the point
    // is really read back and not merely left as it was.
    tab.modifierRecords.getReference (0).curveValues[2].set (3, 0.123f);
    // No text, letters, a sign without digits, a number too large for a double, the word nan and a
    // run of 10000 digits. The failure messages cut the text to 20 characters because of the last
    // one.
    for (const auto& text : { juce::String(), juce::String ("abc"), juce::String ("-"), juce::String ("1e999"), juce::String ("nan"), juce::String::repeatedString ("9", 10000) })
    {
        commands.clear();
        tab.pointValueLabels[3]->setText (text, juce::sendNotificationSync);
        EXPECT_EQ (modelValues (id), before) << text.substring (0, 20);
        EXPECT_EQ (curveOf (tab, 0, 2)[3], slot.getNormalizedModifierValue (id, 2, 3)) << text.substring (0, 20);
        // The values command goes out for a refused text as well, so one command does not mean
        // that the model has changed.
        EXPECT_EQ (commands.getInvocations(), std::vector<Invocation> { valuesInvocation }) << text.substring (0, 20);
    }
}

TEST_F (ModifierTab, PedalAndFootswitchPicturesFollowTheDevice)
{
    select (reverb41);
    ASSERT_TRUE (model().products.getCurrentProduct()->hasExpressionPedal);
    auto& pedal = buildTab (productDefinitions::ModifierGroupType::expressionPedal);
    ASSERT_TRUE (pedal.modifierRecords[0].isExpressionPedal);
    auto& button = *pedal.modifierButtons[0];

    for (const auto& [sense, picture] : std::initializer_list<std::pair<int, const char*>> { { 0, "pedalunplugged_png" }, { 1, "pedallightgrey_png" }, { -1, "pedalunplugged_png" } })
    {
        model().connectedProduct.expressionPedalSense = sense;
        // The sense value is set directly in the model, so the view has to be told by hand. Only 1
        // shows the plugged-in picture; 0 and -1 both show the unplugged one.
        pedal.onExpressionPedalSenseChanged();
        EXPECT_TRUE (isPicture (button, picture)) << sense;
        // The button starts at 152 by 50 and takes this size with the first notification,
        // whichever picture it shows.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 100, 180, 59)) << sense;
    }

    // A product with a pedal modifier but without the pedal capability: the button keeps its first
    // picture and place.
    select ({ 257, Names::VorrinDorvane2Delay });
    ASSERT_FALSE (model().products.getCurrentProduct()->hasExpressionPedal);
    ASSERT_NE (modifier ("VM0"), nullptr);
    // Built by hand from the modifier's ID instead of through buildTab, which takes its records
    // from the slot's tab list.
    view = std::make_unique<ModifierView> (productDefinitions::ModifierGroupType::expressionPedal, 0);
    view->setSize (700, 700);
    view->appendModifierRecord ("VM0", productDefinitions::ModifierType::expressionPedal);
    view->populateModifierSelectionUi();
    ASSERT_TRUE (view->modifierRecords[0].isExpressionPedal);
    view->onExpressionPedalSenseChanged();
    EXPECT_TRUE (isPicture (*view->modifierButtons[0], "pedallightgrey_png"));
    // Both the picture and the 152 by 50 bounds are those from before the notification, so the
    // handler must leave without touching the button when the product lacks the capability.
    EXPECT_EQ (view->modifierButtons[0]->getBounds(), juce::Rectangle<int> (0, 100, 152, 50));
    select (reverb41);

    // The footswitch follows the slot's footswitch switch.
    auto& wemp = buildTab (productDefinitions::ModifierGroupType::wemp);
    ASSERT_TRUE (wemp.modifierRecords[0].isWempSwitch);
    auto& statuses = model().products.getSelectedSlot()->statusParametersToControl;
    int wempStatus = -1;
    // Finds the footswitch among the slot's status parameters by name. The index stays -1 if there
    // is none, and the check below stops the test before it is used.
    for (int i = 0; i < statuses.size(); ++i)
        if (statuses.getReference (i).name == productDefinitions::StatusParameterToControl::wemp)
            wempStatus = i;
    ASSERT_GE (wempStatus, 0);

    for (const auto& [state, picture] : std::initializer_list<std::pair<int, const char*>> { { 1, "footswitchlightgrey_png" }, { 0, "footswitchdarkslate_png" } })
    {
        statuses.getReference (wempStatus).state = state;
        // Bounds that no layout would give, so the check after the notification proves that the
        // handler places the button again as well as changing its picture.
        wemp.modifierButtons[0]->setBounds (1, 2, 3, 4);
        wemp.onWempSwitchStateChanged();
        EXPECT_TRUE (isPicture (*wemp.modifierButtons[0], picture)) << state;
        EXPECT_EQ (wemp.modifierButtons[0]->getBounds(), juce::Rectangle<int> (0, 100, 180, 59)) << state;
    }

    // A tab of knobs is not the footswitch's.
    auto& knobs = buildTab (productDefinitions::ModifierGroupType::mapping);
    knobs.onWempSwitchStateChanged();
    EXPECT_TRUE (isPicture (*knobs.modifierButtons[0], "knobactive_png"));
}

TEST_F (ModifierTab, TheWireRunsFromTheSelectedControlToTheBoxes)
{
    select (reverb41);
    auto& tab = buildTab (productDefinitions::ModifierGroupType::mapping);
    tab.modifierButtons[0]->setTopLeftPosition (142, 80);
    tab.resized();
    ASSERT_EQ (tab.parameterBox1->getX(), 256);

    const auto up = paintOwn (tab);
    // The first point lies above the middle of the knob, at 142 + 54 / 2 = 169. The other three
    // lie between the knob's right edge at 196 and the boxes at 256, where the wire runs down past
    // the rows.
    for (const auto point : { juce::Point<int> (169, 50), { 232, 120 }, { 244, 100 }, { 246, 188 } })
        EXPECT_TRUE (near (up.getPixelAt (point.x, point.y), juce::Colour (slate), 40)) << point.toString();
    // Still transparent, so the wire leaves a gap here for the chain link picture, which is looked
    // for just to the right.
    EXPECT_EQ (up.getPixelAt (196, 42).getAlpha(), 0);
    EXPECT_GT (countColour (up, 0xff000000, { 199, 36, 18, 11 }, 120) + countColour (up, 0xffe2e2e2, { 199, 36, 18, 11 }, 60), 0);
    EXPECT_EQ (countColour (up, 0xff000000, { 196, 30, 3, 20 }, 120), 0);
    // The selected knob's ring is light: the point lies 4 left of the button's edge at 142, level
    // with its middle at 80 + 27 = 107.
    EXPECT_TRUE (colourNear (up, { 138, 107 }, light));
    EXPECT_TRUE (colourNear (up, { 106, 112 }, slate)); // the second knob's ring

    // The lower-left knob of the unmoved panel wires downwards.
    auto& lower = buildTab (productDefinitions::ModifierGroupType::mapping);
    // The picture follows the toggle state alone, so the button is switched on without a click or
    // notification.
    lower.modifierButtons[2]->setToggleState (true, juce::dontSendNotification);
    const auto down = paintOwn (lower);
    // Button 2 is centred on x 47 and ends at 171 + 54 = 225, so this point is 13 below it. The
    // next check looks above the upper knob in the same column, where an upward wire would show.
    EXPECT_TRUE (near (down.getPixelAt (47, 238), juce::Colour (slate), 40));
    EXPECT_FALSE (colourNear (down, { 47, 70 }, slate, 2));

    // The footswitch: no ring, its outline behind the button, the wire above it.
    auto& wemp = buildTab (productDefinitions::ModifierGroupType::wemp);
    const auto footswitch = paintOwn (wemp);
    // The button is 180 wide and starts at y 100, so the wire rises from its middle at x 90 and is
    // met 30 above it.
    EXPECT_TRUE (near (footswitch.getPixelAt (90, 70), juce::Colour (slate), 40));
    EXPECT_GT (countColour (footswitch, light, { 0, 100, 180, 59 }, 30), 0);
    // The outline must keep to the button's area, so no light pixel may appear in the strip above
    // it.
    EXPECT_EQ (countColour (footswitch, light, { 0, 0, 700, 100 }, 30), 0);
}

TEST_F (ModifierTab, PositionPicturesStandUnderTheEditor)
{
    select (reverb41);
    auto& tab = buildTab (productDefinitions::ModifierGroupType::mapping, 720, 700);
    const auto top = tab.curveEditor->getBottom() + 3;

    const auto row = paintOwn (tab);
    // Left edges of pictures 50 wide. The inner ones are centred on the editor's points, for
    // example 162 + 25 = 187 for the point at 187.5. The outer ones are drawn in from the ends,
    // and the first still begins 3 outside the view, which is why its area is cut to the image
    // below.
    const int x[] = { -3, 162, 334, 507, 672 };
    for (int i = 0; i < 5; ++i)
        EXPECT_GT (countColour (row, slate, juce::Rectangle<int> (x[i], top, 50, 50).getIntersection (row.getBounds())), 0) << i;
    // The space between neighbours must be empty: the first gap begins at -3 + 50 = 47 and is 162
    // + 3 - 50 = 115 wide. A picture drawn too large or out of place would show up here.
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_EQ (countColour (row, slate, { x[i] + 50, top, x[i + 1] - x[i] - 50, 50 }), 0) << i;
    EXPECT_EQ (countColour (row, slate, { 0, top + 50, 720, row.getHeight() - top - 50 }), 0);

    // A one-point curve: one picture in the middle.
    tab.modifierRecords.getReference (0).curveValues[0] = { 0.5f };
    const auto single = paintOwn (tab);
    // The single picture takes the place of the third of five, and the strips on both sides, 0 to
    // 334 and 384 to 720, must stay empty.
    EXPECT_GT (countColour (single, slate, { 334, top, 50, 50 }), 0);
    EXPECT_EQ (countColour (single, slate, { 0, top, 334, 50 }), 0);
    EXPECT_EQ (countColour (single, slate, { 384, top, 336, 50 }), 0);

    // No record active: nothing at all.
    tab.modifierRecords.getReference (0).curveActive = {};
    const auto none = paintOwn (tab);
    // An empty area stands for the whole image, so every pixel has to be transparent.
    EXPECT_EQ (countColour (none, 0x00000000, {}, 0), none.getWidth() * none.getHeight());
}

TEST_F (ModifierTab, MissingIdsRecordsAndLabelsChangeNothing)
{
    select (reverb41);
    const auto tabIndex = tabIndexOf (productDefinitions::ModifierGroupType::mapping);
    const auto firstId = model().connectedProduct.activeSlot.getModifierIdForTab (tabIndex, 0);
    const auto before = modelValues (firstId);
    gui::RecordingCommandTarget commands ({ valuesChanged, parameterChanged });

    // Four knob buttons but only one record: the last knob selects no record.
    view = std::make_unique<ModifierView> (productDefinitions::ModifierGroupType::mapping, tabIndex);
    view->setSize (700, 700);
    view->appendModifierRecord (firstId, "Potentiometer");
    view->setParameterNames ({ "a", "b", "c" });
    view->populateModifierSelectionUi();
    view->resized();
    ASSERT_EQ (view->modifierButtons.size(), 4);
    show();
    ASSERT_TRUE (gui::click (*view->modifierButtons[3]));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return view->curveButton1->getToggleState(); },
                                         "curve button 1 on"));
    EXPECT_TRUE (view->getSelectedModifierID().isEmpty());
    EXPECT_TRUE (view->getActiveModifierId().isEmpty());
    EXPECT_TRUE (view->pointValueLabels.isEmpty());
    int m = -1, c = -1;
    view->getIndexesForActiveTabParameter (m, c);
    // Without a selected record both indexes come back as -1, which callers have to check before
    // using them on the records.
    EXPECT_EQ (m, -1);
    EXPECT_EQ (c, -1);
    EXPECT_EQ (countColour (paintOwn (*view), slate), 0);
    // Both ways of changing a box are tried, a parameter and "No selection". With no modifier
    // selected neither may write to the modifier whose values were copied above.
    view->parameterBox1->setSelectedId (3, juce::sendNotificationSync);
    view->parameterBox2->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (modelValues (firstId), before);
    // The window refers to the view replaced on the next lines, so it has to be closed first.
    window.reset();

    // A record of an id the slot lacks: no curves, no labels, no model write.
    view = std::make_unique<ModifierView> (productDefinitions::ModifierGroupType::mapping, tabIndex);
    view->setSize (700, 700);
    view->appendModifierRecord ("nope", "Potentiometer");
    view->setParameterNames ({ "a", "b", "c" });
    view->populateModifierSelectionUi();
    // The record is kept although the slot doesn't know the ID, but its curves are empty, so there
    // are no points to make labels for.
    EXPECT_TRUE (view->modifierRecords[0].curveValues[0].isEmpty());
    EXPECT_TRUE (view->pointValueLabels.isEmpty());
    view->parameterBox1->setSelectedId (3, juce::sendNotificationSync);
    view->parameterBox1->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (modelValues (firstId), before);
    juce::Label stranger;
    // A label that is not one of the view's point labels has no point index, so the call must pass
    // without a write.
    view->labelTextChanged (&stranger);
    // Two texts meet no labels at all, yet the range text must still be set, as with any other
    // wrong count.
    view->updateMappingWindowValueLabels ({ "1 s", "2 s" }, "x", "y");
    EXPECT_EQ (view->maximumLabel->getText(), "y");
    paintOwn (*view);

    // A tab without records or buttons.
    view = std::make_unique<ModifierView> ("other", 7);
    view->setSize (300, 300);
    view->populateModifierSelectionUi();
    view->onExpressionPedalSenseChanged();
    view->onWempSwitchStateChanged();
    view->addLabels();
    view->setActiveParameter (2);
    view->resized();
    EXPECT_TRUE (view->getActiveModifierId().isEmpty());
    EXPECT_TRUE (view->getSelectedModifierID().isEmpty());
    EXPECT_EQ (countColour (paintOwn (*view), 0x00000000, {}, 0), 300 * 300);
}

TEST_F (ModifierTab, PicturesComeAtTheirSizesAndEachPositionDiffers)
{
    // No preset is selected and no control is made here, because constructing the view is enough
    // to load the picture sets.
    ModifierView tab ("MAPPING", 0);

    const struct
    {
        // A reference into the view's own arrays, so the table is valid only while the view above
        // exists.
        const juce::OwnedArray<juce::Image>& set;
        int count, size;
    } sets[] = {
        { tab.knobPictures, 5, 144 },
        { tab.togglePictures, 3, 98 },
        { tab.footswitchPictures, 5, 98 },
        { tab.pedalPictures, 5, 98 },
    };

    for (const auto& s : sets)
    {
        ASSERT_EQ (s.set.size(), s.count);
        for (int i = 0; i < s.count; ++i)
        {
            const auto& picture = *s.set[i];
            ASSERT_TRUE (picture.isValid()) << s.size << " " << i;
            EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (s.size, s.size)) << i;
            EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 0) << "a mask on a transparent ground";
            EXPECT_GT (picture.getWidth() * picture.getHeight(), countColour (picture, 0x00000000, {}, 0)) << "something drawn";

            // Each picture is compared with all earlier ones of its set, which covers every pair
            // once: ten pairs for a set of five.
            for (int j = 0; j < i; ++j)
            {
                int differing = 0;
                for (int y = 0; y < s.size; ++y)
                    for (int x = 0; x < s.size; ++x)
                        differing += s.set[j]->getPixelAt (x, y).getAlpha() != picture.getPixelAt (x, y).getAlpha() ? 1 : 0;
                EXPECT_GT (differing, 20) << s.size << ": positions " << j << " and " << i << " have the same outline";
            }
        }
    }

    const struct
    {
        const char* name;
        int width, height;
    } singles[] = {
        { "chainlink_png", 54, 33 },
        { "knobactive_png", 208, 208 },
        { "knobinactive_png", 208, 208 },
        { "toggleswitch_png", 75, 75 },
        { "footswitchlightgrey_png", 576, 190 },
        { "footswitchoutline_png", 576, 190 },
        { "pedallightgrey_png", 576, 190 },
        { "pedalunplugged_png", 576, 190 },
        { "pedaloutline_png", 576, 190 },
    };

    // Two null images compare as equal, so a picture name that failed to load could go unnoticed
    // in isPicture. Here the names are checked to give valid images of the expected size.
    for (const auto& single : singles)
    {
        const auto picture = BinaryDataHelper::getDisplayDependentFromMemory (single.name, 0);
        ASSERT_TRUE (picture.isValid()) << single.name;
        EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (single.width, single.height)) << single.name;
    }
}
