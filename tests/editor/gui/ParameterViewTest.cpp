// Parameter views on product 41's Reverb (effect 1) and product 10: controls built from the view JSON,
// the shared knob popup, scrolling, link masters across views, and the modifier markers.
#include "EditorGuiFixture.h"

using namespace editorgui;
using namespace testsupport::gui;
using testsupport::pumpUntil;

namespace
{
constexpr int reverb = 1;
// Pressing a knob that has a popup invokes this command. The tests register a recording target for
// it alone and compare what arrived.
constexpr juce::CommandID updateSpecialTabs = 0x400080;

// Builds one element of the controls array. A void type or parameter leaves its key out
// altogether, which is a different case from a key holding a value of the wrong type. The returned
// var shares its object with every copy, so a test can still change a property through
// getDynamicObject() before, or between, calls to viewJson.
juce::var control (juce::var type, juce::var parameter, const juce::String& name, int x, int y, int w, int h)
{
    // The object is reference counted: the var made at the return takes it over, so nothing here
    // deletes it.
    auto* o = new juce::DynamicObject();

    if (! type.isVoid())
        o->setProperty (keys::controlType, type);

    if (! parameter.isVoid())
        o->setProperty (keys::controlParameterId, parameter);

    o->setProperty (keys::controlName, name);
    o->setProperty (keys::x, x);
    o->setProperty (keys::y, y);
    o->setProperty (keys::w, w);
    o->setProperty (keys::h, h);
    return juce::var (o);
}

// Serialises the elements as they are at the time of the call. Later edits to an element reach a
// view only after viewJson is called again and the new text is stored in the layout.
juce::String viewJson (const juce::Array<juce::var>& controls, bool popup, int popupType, int contentWidth, int contentHeight)
{
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::parameterViewControls, controls);
    o->setProperty (keys::shouldShowSliderPopUp, popup);
    o->setProperty (keys::sliderPopupType, popupType);
    o->setProperty (keys::contentViewWidth, contentWidth);
    o->setProperty (keys::contentViewHeight, contentHeight);
    return juce::JSON::toString (juce::var (o), true);
}

// Counts its refreshes; the stand-in for the modifier displays the editor page installs.
struct RecordingPreview : public SliderPopupPreview
{
    // A plain count is enough for the popup test, which expects one refresh per knob press.
    void updateFromData() override { ++updates; }
    int updates = 0;
};

// Pixels of the control's marker area painted in the colour.
// (The picture is a thin outline scaled down: its edges are partly transparent, so alpha is not compared.)
int markerPixels (ParameterControlComponentBase& c, juce::Colour colour)
{
    // The marker area is used directly as image coordinates. That works because the snapshot
    // covers the control's local bounds at scale 1, so pixel (x, y) of the image is point (x, y)
    // of the control.
    const auto area = c.getMarkerBounds();
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Pixels with an alpha of 64 or less are skipped, since their colour says little. The
            // rest are compared as opaque colours. The && binds tighter than the ?:, so each pixel
            // adds 1 or 0.
            count += pixel.getAlpha() > 64 && coloursMatch (pixel.withAlpha (1.0f), colour.withAlpha (1.0f), 24) ? 1 : 0;
        }

    return count;
}

// Connects product 41 before each test and looks up the three Reverb parameters by name, so the
// tests don't depend on fixed parameter indices. A fatal failure in SetUp keeps the test body from
// running, so a body can rely on the indices being 0 or more.
class ParameterViewTest : public EditorGuiFixture
{
protected:
    void SetUp() override
    {
        EditorGuiFixture::SetUp();
        connect (41);
        // Checked before the name lookups, which are meaningless without a selected slot.
        ASSERT_NE (model().products.getSelectedSlot(), nullptr);
        rate = parameterNamed (reverb, "Modulation Rate");
        depth = parameterNamed (reverb, "Modulation Depth");
        modOnOff = parameterNamed (reverb, "Mod On/off");
        ASSERT_GE (rate, 0);
        ASSERT_GE (depth, 0);
        ASSERT_GE (modOnOff, 0);
    }

    // Also true for classes derived from Kind, and false for a null pointer.
    template <typename Kind>
    static bool isKind (const ParameterControlComponentBase* c)
    {
        return dynamic_cast<const Kind*> (c) != nullptr;
    }

    // Returns the first control whose name matches exactly, or null. A dynamic_cast of that null
    // is null again, so callers can cast first and check once afterwards.
    static ParameterControlComponentBase* controlNamed (ParameterView& view, const juce::String& name)
    {
        for (auto* c : view.getControls())
            if (c->getInfo().name == name)
                return c;

        return nullptr;
    }

    // These stay at -1 until SetUp fills them, so an index that was never looked up fails the
    // ASSERT_GE checks.
    int rate = -1, depth = -1, modOnOff = -1;
};
} // namespace

//==============================================================================
TEST_F (ParameterViewTest, ControlKindsComeFromTheJsonAndElementsWithoutAParameterBuildNothing)
{
    // Keys of the wrong type read as missing: the type given as text, an "x" as text, the popup flag as text.
    auto typeAsText = control ("4", rate, "type as text", 150, 300, 124, 124);
    // Replaces the number 150 set by control(). The view has to fall back to 0 for x, as the
    // expected bounds { 0, 300, 124, 124 } show, and not parse the text.
    typeAsText.getDynamicObject()->setProperty (keys::x, "150");
    // The elements take positions 0 to 8. Those at 4, 5 and 6 have a missing, too large or
    // negative parameter and build nothing, which leaves six controls from nine elements.
    const auto json = viewJson ({ control (3, rate, "knob", 10, 10, 124, 124),
                                  control (4, modOnOff, "switch", 150, 10, 268, 68),
                                  control (5, modOnOff, "drop-down", 150, 100, 268, 68),
                                  control ({}, rate, "no type", 10, 150, 124, 124),
                                  control (0, {}, "no parameter", 10, 300, 124, 124),
                                  control (0, 9999, "past the effect", 10, 300, 124, 124),
                                  control (0, -1, "minus one", 10, 300, 124, 124),
                                  typeAsText,
                                  control (-1, rate, "minus one type", 300, 300, 124, 124) },
                                false,
                                1,
                                635,
                                500);
    // The helper can only write a real boolean, so the flag is turned into text afterwards. The
    // search string depends on the serialiser putting one space after the colon.
    useViewJson (reverb, json.replace (R"("ShouldShowSliderPopUp": false)", R"("ShouldShowSliderPopUp": "true")"));
    // String::replace returns the text unchanged when nothing matches. Without this check the flag
    // could still be a plain false, and the popup check at the end would pass without testing the
    // text value.
    ASSERT_TRUE (editor().parameterViews[0]->layoutJson.contains (R"("ShouldShowSliderPopUp": "true")"));

    ParameterView view (reverb, -1);
    view.setSize (635, 500);
    const auto& controls = view.getControls();
    // Fatal on purpose: the loop below indexes the expected table by control, so a larger count
    // would read past its end.
    ASSERT_EQ (controls.size(), 6);

    struct Expected
    {
        const char* name;
        bool knob, onOff, dropDown;
        int element;
        juce::Rectangle<int> bounds;
    };

    // Types 3, 4 and 5 give a knob, a switch and a drop-down. A missing type, a type given as text
    // and -1 all end up as knobs. The fifth column is the position in the JSON, which jumps from 3
    // to 7 because skipped elements still count.
    const Expected expected[] = {
        { "knob", true, false, false, 0, { 10, 10, 124, 124 } },
        { "switch", false, true, false, 1, { 150, 10, 268, 68 } },
        { "drop-down", false, false, true, 2, { 150, 100, 268, 68 } },
        { "no type", true, false, false, 3, { 10, 150, 124, 124 } },
        { "type as text", true, false, false, 7, { 0, 300, 124, 124 } },
        { "minus one type", true, false, false, 8, { 300, 300, 124, 124 } },
    };

    for (int i = 0; i < controls.size(); ++i)
    {
        const auto* c = controls[i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (c->getInfo().name, e.name);
        EXPECT_EQ (isKind<ParameterControlComponentSlider> (c), e.knob);
        EXPECT_EQ (isKind<ParameterControlComponentOnOff> (c), e.onOff);
        EXPECT_EQ (isKind<ParameterControlComponentComboBox> (c), e.dropDown);
        EXPECT_EQ (c->elementIndex, e.element);
        EXPECT_EQ (c->getBounds(), e.bounds);
        // The parent is the scrolled content and not the view itself, so the bounds above are in
        // content coordinates.
        EXPECT_EQ (c->getParentComponent(), &view.getContent());
    }

    // The popup type is a valid 1 here, so it is the text flag alone that prevents the popup.
    EXPECT_EQ (view.getSliderPopup(), nullptr);
}

TEST_F (ParameterViewTest, AMissingOrMalformedViewJsonGivesAViewWithoutControls)
{
    // In order: empty text, text that doesn't parse, an array as the root, a number in place of
    // the controls array, and an object in its place. The last two ask for a popup, which must not
    // appear without controls.
    const juce::String cases[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"ParameterView controls": 5, "ShouldShowSliderPopUp": true, "SliderPopupType": 1})",
        R"({"ParameterView controls": {"x": 1}, "ShouldShowSliderPopUp": true})",
    };

    for (const auto& json : cases)
    {
        SCOPED_TRACE (json);
        useViewJson (reverb, json);
        ParameterView view (reverb, -1);
        view.setSize (635, 300);
        EXPECT_TRUE (view.getControls().isEmpty());
        EXPECT_EQ (view.getSliderPopup(), nullptr);
        // The viewport object exists but has not been added to any component, while the help box
        // is still created.
        EXPECT_EQ (view.getViewport().getParentComponent(), nullptr);
        EXPECT_NE (view.getHelpBox(), nullptr);
    }

    // A different case from bad JSON: now there is no layout entry at all for the view to find.
    editor().parameterViews.clear (true);
    ParameterView none (reverb, -1);
    none.setSize (635, 300);
    EXPECT_TRUE (none.getControls().isEmpty());
}

TEST_F (ParameterViewTest, ALaterJsonMovesControlsButACountChangeLeavesThemWhereTheyAre)
{
    useViewJson (reverb, viewJson ({ control (0, rate, "a", 10, 10, 124, 124), control (0, depth, "b", 200, 10, 124, 124) }, false, -1, 635, 300));
    ParameterView view (reverb, -1);
    view.setSize (635, 300);

    // The text is swapped without telling the view, so nothing moves until the next layout pass.
    editor().parameterViews[0]->layoutJson = viewJson ({ control (0, rate, "a", 20, 40, 124, 124), control (0, depth, "b", 300, 40, 124, 124) }, false, -1, 635, 300);
    // The width has to differ from the current 635, because JUCE calls resized() only on a real
    // size change. That call is what makes the view read the new positions.
    view.setSize (600, 300);
    EXPECT_EQ (view.getControls()[1]->getBounds(), juce::Rectangle<int> (300, 40, 124, 124));

    // One element against two existing controls. The positions can't be matched up, so the whole
    // JSON is ignored for layout.
    editor().parameterViews[0]->layoutJson = viewJson ({ control (0, rate, "a", 1, 1, 124, 124) }, false, -1, 635, 300);
    view.setSize (635, 300);
    // The position is that of the second JSON, (20, 40), neither the original (10, 10) nor the
    // rejected (1, 1).
    EXPECT_EQ (view.getControls()[0]->getBounds(), juce::Rectangle<int> (20, 40, 124, 124));
}

TEST_F (ParameterViewTest, ATallContentScrollsVertically)
{
    // The content is 500 high in a view of 300, so 200 pixels have to be scrolled.
    useViewJson (reverb, viewJson ({ control (0, rate, "a", 10, 10, 124, 124), control (0, depth, "b", 10, 360, 124, 124) }, false, -1, 635, 500));
    ParameterView view (reverb, -1);
    view.setSize (635, 300);
    TestWindow window (view);

    auto& viewport = view.getViewport();
    EXPECT_TRUE (viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isVisible());
    // The content gives up the width of the vertical bar. At the full 635 it would be wider than
    // the visible area and would call for a horizontal bar too.
    EXPECT_EQ (view.getContent().getBounds(), juce::Rectangle<int> (0, 0, 635 - viewport.getScrollBarThickness(), 500));

    // The point at x 300 is clear of both knobs, which span x 10 to 133, so no slider is under the
    // wheel.
    ASSERT_TRUE (wheel ({ view, { 300, 290 } }, -5));
    EXPECT_TRUE (pumpUntil ([&]
                            { return viewport.getViewPositionY() > 0; },
                            "the view to scroll"));
    EXPECT_EQ (viewport.getViewPositionX(), 0);
}

//==============================================================================
TEST_F (ParameterViewTest, TheKnobsShareOnePopupOnTheHalfAwayFromThePressedKnob)
{
    // These pointers only observe. Each preview is handed over as a unique_ptr, so they may be
    // used only while its new owner is alive.
    std::vector<RecordingPreview*> made;
    SliderPopup::setPreviewFactory ([&] (int type) -> std::unique_ptr<SliderPopupPreview>
                                    {
                                        EXPECT_EQ (type, SliderPopup::waveformType);
                                        auto preview = std::make_unique<RecordingPreview>();
                                        made.push_back (preview.get());
                                        return preview; });

    // With a height of 600 the halves meet at y 300. The upper knob spans 20 to 143 and the lower
    // one 420 to 543, so each lies wholly in one half.
    useViewJson (reverb, viewJson ({ control (0, rate, "upper", 10, 20, 124, 124), control (0, depth, "lower", 10, 420, 124, 124) }, true, 1, 635, 600));
    ParameterView view (reverb, -1);
    view.setSize (635, 600);
    TestWindow window (view);
    RecordingCommandTarget commands ({ updateSpecialTabs });

    auto* popup = view.getSliderPopup();
    ASSERT_NE (popup, nullptr);
    EXPECT_FALSE (popup->isVisible());

    // Casting to a reference throws std::bad_cast if the control is not a knob, so no null check
    // is needed.
    auto& upper = dynamic_cast<ParameterControlComponentSlider&> (*view.getControls()[0]);
    auto& lower = dynamic_cast<ParameterControlComponentSlider&> (*view.getControls()[1]);
    EXPECT_EQ (upper.sliderPopup, popup);
    EXPECT_EQ (lower.sliderPopup, popup);

    const juce::Colour ground (0xff16323f);

    // The lower knob: the popup over the upper half, fading out at its bottom edge.
    ASSERT_TRUE (press (lower.slider));
    // The press is still held here. The popup is visible only between press and release, so its
    // look and bounds have to be checked before release().
    EXPECT_TRUE (popup->isVisible());
    EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (0, 0, 635, 300));
    EXPECT_TRUE (coloursMatch (colourAt (*popup, { 300, 10 }), ground));
    // Row 299 is the last of the 300 rows, where the fade is nearly complete.
    EXPECT_LT (colourAt (*popup, { 300, 299 }).getAlpha(), 40);
    // Comparing the whole list proves that the press sent the command exactly once and
    // synchronously.
    EXPECT_EQ (commands.getInvocations(), (std::vector<RecordingCommandTarget::Invocation> { { updateSpecialTabs, RecordingCommandTarget::Delivery::synchronous } }));
    // Fatal because made[0] is read next.
    ASSERT_EQ (made.size(), 1u);
    EXPECT_EQ (made[0]->updates, 1);
    EXPECT_EQ (made[0]->getBounds(), juce::Rectangle<int> (0, 0, 635, 300));
    ASSERT_TRUE (release());
    EXPECT_FALSE (popup->isVisible());

    // The upper knob: the same popup over the lower half, fading in at its top edge.
    ASSERT_TRUE (press (upper.slider));
    EXPECT_TRUE (popup->isVisible());
    EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (0, 300, 635, 300));
    EXPECT_LT (colourAt (*popup, { 300, 0 }).getAlpha(), 40);
    EXPECT_TRUE (coloursMatch (colourAt (*popup, { 300, 290 }), ground));
    EXPECT_EQ (made.size(), 1u) << "the preview is made once";
    EXPECT_EQ (made[0]->updates, 2);
    // The size is unchanged, but the preview starts 30 pixels lower than in the other position,
    // down from the edge where the popup now fades in.
    EXPECT_EQ (made[0]->getBounds(), juce::Rectangle<int> (0, 30, 635, 300));
    ASSERT_TRUE (release());
    EXPECT_FALSE (popup->isVisible());
    // Two presses and two releases gave two invocations, so a release sends nothing.
    EXPECT_EQ (commands.getInvocations().size(), 2u);
}

TEST_F (ParameterViewTest, APopupOfAnotherTypeNeverMovesButStillUpdatesTheSpecialTabs)
{
    // The knob is in the upper half, where a popup of type 1 would move to the lower one. With
    // type 0 the bounds below must stay at y 0, over the pressed knob.
    useViewJson (reverb, viewJson ({ control (0, rate, "upper", 10, 20, 124, 124) }, true, 0, 635, 600));
    ParameterView view (reverb, -1);
    view.setSize (635, 600);
    TestWindow window (view);
    RecordingCommandTarget commands ({ updateSpecialTabs });

    auto& knob = dynamic_cast<ParameterControlComponentSlider&> (*view.getControls()[0]);
    ASSERT_TRUE (press (knob.slider));
    EXPECT_TRUE (view.getSliderPopup()->isVisible());
    EXPECT_EQ (view.getSliderPopup()->getBounds(), juce::Rectangle<int> (0, 0, 635, 300));
    ASSERT_TRUE (release());
    EXPECT_EQ (commands.getInvocations(), (std::vector<RecordingCommandTarget::Invocation> { { updateSpecialTabs, RecordingCommandTarget::Delivery::synchronous } }));
}

TEST_F (ParameterViewTest, WithoutThePopupFlagPressingAKnobShowsNothing)
{
    // A type of 1 is given on purpose, to show that the type alone does not create a popup.
    useViewJson (reverb, viewJson ({ control (0, rate, "a", 10, 420, 124, 124) }, false, 1, 635, 600));
    ParameterView view (reverb, -1);
    view.setSize (635, 600);
    TestWindow window (view);
    RecordingCommandTarget commands ({ updateSpecialTabs });

    EXPECT_EQ (view.getSliderPopup(), nullptr);
    // Searches the component tree as well, since a null getter would not rule out a popup that was
    // added as a child.
    EXPECT_TRUE (findAllOfType<SliderPopup> (view).empty());
    auto& knob = dynamic_cast<ParameterControlComponentSlider&> (*view.getControls()[0]);
    // A full drag covers press, movement and release in one go, and none of them may send the
    // command.
    ASSERT_TRUE (drag (knob.slider, { 0, -20 }));
    EXPECT_TRUE (commands.getInvocations().empty());
}

//==============================================================================
TEST_F (ParameterViewTest, ReverbModulationSwitchDisablesRateAndDepthInEveryView)
{
    const auto templateName = model().products.getNameOfCurrentlyActiveSonoplateEffect();
    ASSERT_FALSE (selectFixturePreset (41, templateName).isEmpty());
    // The switch starts on, so the rate knob begins enabled and the first click below turns the
    // modulation off.
    write (reverb, modOnOff, 1);
    editor().availableWidth = 635;
    editor().buildModel();

    ParameterViews views;
    auto* reverbView = dynamic_cast<ParameterView*> (views.addView (reverb, -1));
    // This view is for another effect and is never shown in a window. It is there to prove that a
    // change in one view reaches the others in the same container.
    auto* other = dynamic_cast<ParameterView*> (views.addView (2, -1));
    ASSERT_NE (reverbView, nullptr);
    ASSERT_NE (other, nullptr);
    reverbView->setSize (635, 800);
    // Declared after the container, so the window is destroyed first, while the view it shows
    // still exists.
    TestWindow window (*reverbView);

    auto* rateControl = controlNamed (*reverbView, "Modulation Rate");
    auto* depthControl = controlNamed (*reverbView, "Modulation Depth");
    auto* onOff = dynamic_cast<ParameterControlComponentOnOff*> (controlNamed (*reverbView, "Mod On/off"));
    ASSERT_NE (rateControl, nullptr);
    ASSERT_NE (depthControl, nullptr);
    ASSERT_NE (onOff, nullptr);
    ASSERT_TRUE (rateControl->isEnabled());

    // The order matters: each click toggles the switch, and starting from on the values are off
    // and then on.
    for (const auto on : { false, true })
    {
        SCOPED_TRACE (on);
        ASSERT_TRUE (click (onOff->onOff.thumb));
        EXPECT_TRUE (pumpUntil ([&]
                                { return value (reverb, modOnOff) == (on ? 1 : 0); },
                                "the switch to write"));
        // A separate wait, because the controls may follow the model only some time after the
        // value has been written.
        EXPECT_TRUE (pumpUntil ([&]
                                { return rateControl->isEnabled() == on && depthControl->isEnabled() == on; },
                                "the link master's controls to follow"));
        EXPECT_EQ (rateControl->getInfo().disabledByLinkMaster, ! on);
        // The master must not disable itself, or it could not be switched on again.
        EXPECT_TRUE (onOff->isEnabled());
    }

    // The other view's controls were re-evaluated too: each follows the model.
    for (auto* c : other->getControls())
        EXPECT_EQ (c->isEnabled(), ! activeSlot().parameterIsDisabledByLinkMaster (2, c->getInfo().parameterIndex));
}

TEST_F (ParameterViewTest, ChorusModulationActiveOffDisablesEveryOtherControl)
{
    // Replaces the connection made in SetUp. The indices rate, depth and modOnOff belong to
    // product 41 and must not be used in this test.
    connect (10);
    editor().availableWidth = 635;
    editor().buildModel();

    ParameterViews views;
    ParameterView* view = nullptr;
    ParameterControlComponentOnOff* master = nullptr;

    // The master is searched for by name across all the layouts. The loop doesn't stop at the
    // first match, so every view gets built, but only the first master found is kept.
    for (const auto* layout : editor().parameterViews)
    {
        auto* candidate = dynamic_cast<ParameterView*> (views.addView (layout->effectIndex, layout->subsectionIndex));

        if (auto* found = dynamic_cast<ParameterControlComponentOnOff*> (controlNamed (*candidate, "Modulation Active")); found != nullptr && master == nullptr)
        {
            view = candidate;
            master = found;
        }
    }

    ASSERT_NE (master, nullptr);
    // With the master as the only control, the final check on the others would pass without
    // testing anything.
    ASSERT_GT (view->getControls().size(), 1);
    const auto e = master->getInfo().effectIndex, p = master->getInfo().parameterIndex;
    // Forces a known starting state: if the value were 0, the click below would switch the
    // modulation on instead of off. The control is then notified by hand, so that the dependent
    // controls are evaluated again.
    write (e, p, 1);
    master->dataValueChanged();
    auto* speed = controlNamed (*view, "Speed");
    ASSERT_NE (speed, nullptr);
    ASSERT_TRUE (pumpUntil ([&]
                            { return speed->isEnabled(); },
                            "Speed enabled while the modulation is active"));

    view->setSize (635, 900);
    TestWindow window (*view);
    ASSERT_TRUE (click (master->onOff.thumb));
    ASSERT_TRUE (pumpUntil ([&]
                            { return value (e, p) == 0; },
                            "Modulation Active off"));

    EXPECT_TRUE (pumpUntil ([&]
                            {
                                // Polled until no control but the master is enabled, since they
                                // need not all change by the first look.
                                for (auto* c : view->getControls())
                                    if (c != master && c->isEnabled())
                                        return false;
                                return true; },
                            "every other control to be disabled"));
    EXPECT_TRUE (master->isEnabled());
}

//==============================================================================
TEST_F (ParameterViewTest, OnlyAShownModifierPutsAMarkerOnTheControl)
{
    // Both elements are kept in variables because the switch is given another modifier later and
    // the JSON is built again from them.
    auto knob = control (0, rate, "knob", 10, 10, 124, 124);
    auto onOff = control (1, modOnOff, "switch", 150, 10, 268, 68);
    knob.getDynamicObject()->setProperty (keys::controlledByVisibleModifierIds, juce::Array<juce::var> { "KNOB1" });
    onOff.getDynamicObject()->setProperty (keys::controlledByHiddenModifierIds, juce::Array<juce::var> { "WEMP" });
    useViewJson (reverb, viewJson ({ knob, onOff }, false, -1, 635, 300));
    // The modulation switch is the link master of the rate. If it were off, the knob would be
    // disabled and its marker would have the other colour.
    write (reverb, modOnOff, 1); // the rate knob enabled

    ParameterView view (reverb, -1);
    view.setSize (635, 300);
    auto& knobControl = *view.getControls()[0];
    auto& switchControl = *view.getControls()[1];
    const juce::Colour shown (ParameterControlComponentBase::markerColour);

    ASSERT_TRUE (knobControl.isEnabled());
    EXPECT_GT (markerPixels (knobControl, shown), 10);
    EXPECT_EQ (markerPixels (switchControl, shown), 0) << "a hidden modifier shows no marker";
    // The hidden modifier is still in the list, marked as not visible. Only its marker is missing.
    ASSERT_EQ (switchControl.getInfo().modifiers.size(), 1);
    EXPECT_FALSE (switchControl.getInfo().modifiers[0]->visible);

    // Disabling doesn't remove the marker, it changes its colour: the first count drops to 0 while
    // the second rises.
    knobControl.setEnabled (false);
    EXPECT_EQ (markerPixels (knobControl, shown), 0);
    EXPECT_GT (markerPixels (knobControl, juce::Colour (ParameterControlComponentBase::markerDisabledColour)), 10);

    // The assignment changes: the switch is driven by a shown modifier too.
    onOff.getDynamicObject()->setProperty (keys::controlledByVisibleModifierIds, juce::Array<juce::var> { "KNOB2" });
    editor().parameterViews[0]->layoutJson = viewJson ({ knob, onOff }, false, -1, 635, 300);
    // Makes the view read the modifiers from the new JSON. The existing controls have to be
    // updated in place, because the references taken above are used again afterwards.
    view.modifierControlledParameterHasChanged();
    EXPECT_GT (markerPixels (switchControl, shown), 10);
    // The hidden WEMP from before plus the shown KNOB2. One shown modifier is enough for a marker.
    EXPECT_EQ (switchControl.getInfo().modifiers.size(), 2);
}

TEST_F (ParameterViewTest, TheWidestModifierComesFirst)
{
    // Two of the slot's modifiers drive the rate through their first curve, spanning 0.3 and 0.8 of its range.
    const auto ids = slot().getModifierIDs();
    ASSERT_GE (ids.size(), 2);
    // The modifiers store raw parameter values, so the fractions used below have to be scaled to
    // the parameter's own range.
    const auto minimum = model().products.getParameterRangeMin (reverb, (unsigned) rate);
    const auto span = model().products.getParameterRangeMax (reverb, (unsigned) rate) - minimum;

    // Points a modifier at the rate and sets its first curve. Entries 0 and 1 hold the effect and
    // the parameter, and the curve points start at entry 2. An ASSERT in here leaves only the
    // lambda, not the test.
    const auto driveRate = [&] (const juce::String& id, float low, float high)
    {
        auto* m = slot().getModifier (id);
        ASSERT_NE (m, nullptr);
        ASSERT_GE (m->numberOfCurvePoints, 2);
        m->parameters.getReference (0).value = reverb;
        m->parameters.getReference (1).value = rate;

        // The first point gets the low value and all later points the high one. For a range of 0
        // to 100, low 0.1 and high 0.4 store 10 and 40, a width of 0.3.
        for (int j = 0; j < m->numberOfCurvePoints; ++j)
            m->parameters.getReference (2 + j).value = minimum + juce::roundToInt ((j == 0 ? low : high) * (float) span);
    };

    driveRate (ids[0], 0.1f, 0.4f);
    driveRate (ids[1], 0.1f, 0.9f);

    auto knob = control (0, rate, "knob", 10, 10, 124, 124);
    // The narrower modifier is listed first, so the order expected below can't simply come from
    // the JSON.
    knob.getDynamicObject()->setProperty (keys::controlledByVisibleModifierIds, juce::Array<juce::var> { ids[0], ids[1] });
    useViewJson (reverb, viewJson ({ knob }, false, -1, 635, 300));

    ParameterView view (reverb, -1);
    // A reference to the control's own list, so the later check sees the new order without
    // fetching it again.
    const auto& modifiers = view.getControls()[0]->getInfo().modifiers;
    ASSERT_EQ (modifiers.size(), 2);
    EXPECT_EQ (modifiers[0]->modifierId, ids[1]);
    // The stored points are rounded to whole numbers, so the width can be slightly off 0.8.
    EXPECT_NEAR (modifiers[0]->maximum - modifiers[0]->minimum, 0.8f, 0.01f);
    EXPECT_EQ (modifiers[1]->modifierId, ids[0]);
    EXPECT_NEAR (modifiers[1]->maximum - modifiers[1]->minimum, 0.3f, 0.01f);

    // A curve dragged wider: the list is sorted again.
    driveRate (ids[0], 0.0f, 1.0f);
    // driveRate writes straight into the modifier's parameters, so the view has to be told. The
    // width of 1.0 now beats 0.8 and the first modifier moves to the front.
    view.modifierCurveRangesHaveChanged();
    EXPECT_EQ (modifiers[0]->modifierId, ids[0]);
}

TEST_F (ParameterViewTest, TheHelpBoxSitsAboveTheControlOrBelowWhenThereIsNoRoom)
{
    useViewJson (reverb, viewJson ({ control (0, rate, "top", 10, 20, 124, 124), control (0, depth, "low", 200, 200, 124, 124) }, false, -1, 635, 400));
    ParameterView view (reverb, -1);
    view.setSize (635, 400);
    auto* box = view.getHelpBox();

    // Called directly, so the test needs neither a window nor a mouse position.
    view.triggerMouseOverEvent (view.getControls()[1], "help");
    EXPECT_TRUE (box->isVisible());
    EXPECT_EQ (box->getText(), "help");
    // The box is 150 by 80 and centred on the control: 200 + 62 is the middle, less 75 gives x
    // 187. Its bottom touches the control's top, so y is 200 - 80 = 120.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (200 + 62 - 75, 120, 150, 80));

    view.triggerMouseOverEvent (view.getControls()[0], "more");
    // Above the control y would be 20 - 80 = -60, so the box goes below it, at 20 + 124 = 144.
    // Only the vertical position adapts: x is 10 + 62 - 75 = -3 and is not moved back inside the
    // view.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (10 + 62 - 75, 144, 150, 80));

    view.terminateMouseOverEvent();
    EXPECT_FALSE (box->isVisible());
    EXPECT_TRUE (box->getText().isEmpty());
}
