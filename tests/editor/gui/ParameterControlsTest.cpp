// The knob, the on/off switch and the drop-down on product 41's Reverb (effect 1), and the editor's
// switches: their layout, the knob's glide, typed and dragged values, the drop-down's item ids, and
// presses reaching the parent and the model.
#include "EditorGuiFixture.h"

#include "templates/vzq/VZQ.h"
#include "ui/KeyboardFocus.h"

using namespace editorgui;
using namespace testsupport::gui;

namespace
{
// Effect index handed to the fixture's helpers along with a parameter index; together they name
// one value in the model.
constexpr int reverb = 1;
// Long enough that only the test's own calls tick the glide.
constexpr int manualGlide = 60 * 60 * 1000;

// Connects the product and finds the two parameters under test by name, so the tests depend on no
// fixed parameter index. A test may also swap in a property record with another range; that swap
// touches the shared model, so it has to be undone before the fixture goes away.
class ParameterControls : public EditorGuiFixture
{
protected:
    // A click gave the component the focus (JUCE focuses what is clicked).
    static bool pumpUntilFocused (juce::Component& c)
    {
        // Passing true also accepts focus held by a child, so a control whose inner component took
        // the keys counts as focused.
        return testsupport::pumpUntil ([&]
                                       { return c.hasKeyboardFocus (true); },
                                       "the keyboard focus");
    }

    // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, which
    // therefore must cope with a product that was not selected.
    void SetUp() override
    {
        EditorGuiFixture::SetUp();
        connect (41);
        ASSERT_NE (model().products.getSelectedSlot(), nullptr);
        rate = parameterNamed (reverb, "Modulation Rate");
        modOnOff = parameterNamed (reverb, "Mod On/off");
        // Both indices start at -1, so a lookup that finds nothing stops the test here instead of
        // passing a negative index to the helpers.
        ASSERT_GE (rate, 0);
        ASSERT_GE (modOnOff, 0);
    }

    // The parameter's property record replaced by a copy with another range, for this test only.
    void reshapeRange (int p, int minimum, int maximum)
    {
        auto* parameter = slot().getActiveEffect (reverb)->getParameter (p);
        ASSERT_NE (parameter, nullptr);
        original = parameter->meta;
        // The whole record is copied first, so everything except the two limits stays as the
        // product defines it.
        reshaped = *parameter->meta;
        reshaped.min = minimum;
        reshaped.max = maximum;
        parameter->meta = &reshaped;
        reshapedParameter = p;
    }

    void TearDown() override
    {
        // The index doubles as a flag: -1 means nothing is swapped. The pointer must go back
        // before this object is destroyed, because the record it points to is a member of the
        // fixture. The slot is checked since the test may have ended without a selected product.
        if (reshapedParameter >= 0 && model().products.getSelectedSlot() != nullptr)
            slot().getActiveEffect (reverb)->getParameter (reshapedParameter)->meta = original;

        EditorGuiFixture::TearDown();
    }

    // Counts by walking the root menu, because getNumItems() and getItemId() of a JUCE combo box
    // pass over separators.
    static int separatorsOf (juce::ComboBox& box)
    {
        int separators = 0;

        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
            separators += it.getItem().isSeparator ? 1 : 0;

        return separators;
    }

    // Reads the ids in display order, so a comparison with the result checks their order as well
    // as their values.
    static std::vector<int> itemIdsOf (const juce::ComboBox& box)
    {
        std::vector<int> ids;

        for (int i = 0; i < box.getNumItems(); ++i)
            ids.push_back (box.getItemId (i));

        return ids;
    }

    int rate = -1;
    int modOnOff = -1;
    // The record to put back, valid while reshapedParameter is 0 or more.
    const tVZQSpecProp* original = nullptr;
    // Held by the fixture and not by reshapeRange, because the parameter keeps pointing at it
    // until the original is restored.
    tVZQSpecProp reshaped {};
    int reshapedParameter = -1;
};
} // namespace

//==============================================================================
TEST_F (ParameterControls, LayoutOfEachKind)
{
    // The rectangles below are in the control's own coordinates and hold for this size. They are
    // exact, so a change in rounding inside resized() shows up here.
    ParameterControlComponentSlider knob (reverb, rate, "Modulation Rate", nullptr);
    knob.setSize (124, 124);
    expectBounds (knob.slider, { 0, 0, 124, 124 });
    expectBounds (knob.valueLabel, { 27, 43, 69, 31 });
    expectBounds (knob.unitLabel, { 0, 74, 124, 62 });
    expectBounds (knob.nameLabel, { 0, 106, 124, 17 });
    EXPECT_EQ (knob.getMarkerBounds(), juce::Rectangle<int> (53, 27, 18, 11));

    ParameterControlComponentOnOff onOff (reverb, modOnOff, "Mod On/off");
    onOff.setSize (268, 68);
    expectBounds (onOff.onOff, { 0, 0, 268, 68 });
    EXPECT_EQ (onOff.getMarkerBounds(), juce::Rectangle<int> (73, 45, 18, 11));

    // Built on the same on/off parameter as the switch, since this part checks geometry alone. The
    // height of 68 is split in two: the name takes the upper 34 pixels and the box the lower 34.
    ParameterControlComponentComboBox dropDown (reverb, modOnOff, "Mod On/off");
    dropDown.setSize (268, 68);
    expectBounds (dropDown.comboBox, { 0, 34, 268, 34 });
    expectBounds (dropDown.nameLabel, { 0, 0, 268, 34 });
    EXPECT_EQ (dropDown.getMarkerBounds(), juce::Rectangle<int> (233, 46, 18, 11));
}

TEST_F (ParameterControls, GenericSwitchLayouts)
{
    GenericOnOff onOff ("Bypass");
    onOff.setSize (268, 68);
    expectBounds (onOff.titleLabel, { 0, 0, 268, 34 });
    EXPECT_EQ (onOff.trackBounds(), juce::Rectangle<int> (0, 34, 68, 33));
    // Off, the thumb starts 3 pixels from the left edge of the 68 wide track. On, it spans 36 to
    // 65, which leaves the same 3 pixels on the right.
    expectBounds (onOff.thumb, { 3, 35, 29, 31 });
    onOff.onState = true;
    // Setting the field moves nothing by itself; the thumb is placed in resized(), so that is
    // called by hand.
    onOff.resized();
    expectBounds (onOff.thumb, { 36, 35, 29, 31 });
    EXPECT_EQ (colourAt (onOff, { 150, 50 }).getAlpha(), 0) << "nothing is drawn beside the track";

    DipSwitch dip;
    dip.setSize (300, 100);
    // This switch runs vertically: off puts the thumb at y 63, level with the lower label, and on
    // lifts it to y 31, beside the upper one.
    expectBounds (dip.thumb, { 3, 63, 27, 29 });
    expectBounds (dip.upperLabel, { 49, 28, 79, 33 });
    expectBounds (dip.lowerLabel, { 49, 63, 79, 33 });
    dip.onState = true;
    dip.resized();
    expectBounds (dip.thumb, { 3, 31, 27, 29 });
    expectColourAt (dip, { 1, 60 }, juce::Colour (0xff445b65));
    // x 40 lies between the thumb's right edge at 30 and the labels' left edge at 49, where the
    // parent must show through.
    EXPECT_EQ (colourAt (dip, { 40, 10 }).getAlpha(), 0);

    VirtualDipSwitch virtualDip ("On", "Off");
    virtualDip.setSize (300, 100);
    expectBounds (virtualDip.thumb, { 3, 63, 27, 29 });
    // The first point is left of the thumb, which starts at x 3, and so hits the track. The
    // second, at y 64, is just inside the thumb's top edge at 63.
    expectColourAt (virtualDip, { 1, 60 }, juce::Colour (0xff0e222c));
    expectColourAt (virtualDip, { 16, 64 }, juce::Colour (0xffe2e2e2));
}

//==============================================================================
TEST_F (ParameterControls, KnobGlidesToAModelChangeWithoutWritingIt)
{
    ASSERT_TRUE (write (reverb, rate, 100));
    // With an interval of an hour the real timer cannot fire during the test, so the values seen
    // come from the direct timerCallback calls below.
    ParameterControlComponentSlider knob (reverb, rate, "Modulation Rate", nullptr, manualGlide);
    knob.setSize (124, 124);
    ASSERT_EQ (knob.slider.getValue(), 100.0);
    EXPECT_EQ (knob.valueLabel.getText(), display (reverb, rate, 100));

    struct Glide
    {
        int target;
        std::vector<int> ticks;
    };

    // The ticks match a step of a fifth of the distance in whole numbers, but at least 1. From 100
    // to 112 that is 12 / 5 = 2, six ticks; from 112 to 115 it is 3 / 5 = 0, raised to 1, three
    // ticks. The second glide starts where the first ended, so the order of the cases matters.
    for (const auto& glide : { Glide { 112, { 102, 104, 106, 108, 110, 112 } }, Glide { 115, { 113, 114, 115 } } })
    {
        SCOPED_TRACE (glide.target);
        ASSERT_TRUE (write (reverb, rate, glide.target));
        // Tells the knob by hand that the model changed; this starts the glide and does not jump
        // to the target.
        knob.dataValueChanged();

        for (const auto shown : glide.ticks)
        {
            knob.timerCallback (ParameterControlComponentSlider::glideTimerId);
            EXPECT_EQ ((int) knob.slider.getValue(), shown);
            EXPECT_EQ (knob.valueLabel.getText(), display (reverb, rate, shown));
            // Still running even on the tick that reaches the target. The stop comes one tick
            // later, when there is nothing left to move.
            EXPECT_TRUE (knob.isTimerRunning (ParameterControlComponentSlider::glideTimerId));
            // A step that wrote back would leave 102 here instead of 112, and the device's new
            // value would be lost to the animation.
            EXPECT_EQ (value (reverb, rate), glide.target) << "a glide step wrote the model";
        }

        knob.timerCallback (ParameterControlComponentSlider::glideTimerId);
        EXPECT_FALSE (knob.isTimerRunning (ParameterControlComponentSlider::glideTimerId));
    }
}

TEST_F (ParameterControls, DraggingDuringAGlideWritesAndTheNextTickPullsBack)
{
    ASSERT_TRUE (write (reverb, rate, 100));
    ParameterControlComponentSlider knob (reverb, rate, "Modulation Rate", nullptr, manualGlide);
    knob.setSize (124, 124);
    TestWindow window (knob);

    ASSERT_TRUE (write (reverb, rate, 600));
    knob.dataValueChanged();
    // 600 - 100 = 500, and a fifth of that is 100. The step is fixed when the glide starts, and
    // the expectation after the drag relies on it.
    ASSERT_EQ (knob.glideStep, 100);

    // Upward is negative y, and dragging up raises the value.
    ASSERT_TRUE (drag (knob.slider, { 0, -30 }));
    const auto dragged = (int) knob.slider.getValue();
    EXPECT_GT (dragged, 100);
    // Below 500, a full step of 100 still ends short of the target 600, so the next tick can be
    // expected to add exactly 100.
    EXPECT_LT (dragged, 500);
    EXPECT_EQ (value (reverb, rate), dragged) << "the drag writes the model";

    knob.timerCallback (ParameterControlComponentSlider::glideTimerId);
    // The drag does not cancel the glide: the tick goes on from the dragged position towards the
    // old target, while the model keeps what the user set.
    EXPECT_EQ ((int) knob.slider.getValue(), dragged + 100);
    EXPECT_EQ (value (reverb, rate), dragged) << "the tick does not write";
}

TEST_F (ParameterControls, DraggingTheKnobUpRaisesTheModelAndTheLabels)
{
    ASSERT_TRUE (write (reverb, rate, 100));
    ParameterControlComponentSlider knob (reverb, rate, "Modulation Rate", nullptr);
    knob.setSize (124, 124);
    TestWindow window (knob);

    ASSERT_TRUE (drag (knob.slider, { 0, -60 }));
    // How far 60 pixels turn the knob is left open. The test requires a rise, and that model,
    // slider and label agree on the result.
    const auto written = value (reverb, rate);
    EXPECT_GT (written, 100);
    EXPECT_EQ ((int) knob.slider.getValue(), written);
    EXPECT_EQ (knob.valueLabel.getText(), display (reverb, rate, written));
}

TEST_F (ParameterControls, AFocusedKnobTurnsWithTheArrowKeysAStepAPress)
{
    ASSERT_TRUE (write (reverb, rate, 100));
    // Not named again, but it must stay in scope: declared before the knob and the window, it is
    // destroyed after both.
    const keyboardfocus::Rules focusFrames;
    ParameterControlComponentSlider knob (reverb, rate, "Modulation Rate", nullptr);
    knob.setSize (124, 124);
    TestWindow window (knob);

    // The window's focus goes on to its one control that takes keys.
    ASSERT_TRUE (pumpUntilFocused (knob.slider));
    // Three presses up take 100 to 103, and one press left takes it back to 102, so both arrow
    // axes work in steps of one.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (value (reverb, rate), 103);
    ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (value (reverb, rate), 102);
    EXPECT_EQ (knob.valueLabel.getText(), display (reverb, rate, 102));

    // The focus frame round the knob, in the look and feel's colour.
    ASSERT_TRUE (settle());
    expectColourAt (knob, { knob.getWidth() / 2, 1 }, juce::Colour (qv_colours::focusFrame));
    snapshot (knob, "focused");
}

TEST_F (ParameterControls, TypedValuesAreReadOrRefusedByTheModel)
{
    ASSERT_TRUE (write (reverb, rate, 250));
    ParameterControlComponentSlider knob (reverb, rate, "Modulation Rate", nullptr);
    knob.setSize (124, 124);
    TestWindow window (knob);

    // Opens the value editor by a double click, replaces its text, commits with Return and waits
    // for the editor to close. It returns false at the first stage that fails, so the caller can
    // assert on the whole sequence.
    const auto typeIntoKnob = [&] (const juce::String& text, bool byKeys)
    {
        if (! doubleClick (knob.slider))
            return false;

        if (! testsupport::pumpUntil ([&]
                                      { return knob.valueLabel.getCurrentTextEditor() != nullptr; },
                                      "the value editor to open"))
            return false;

        // Good only while the editor is open; the label deletes it on closing, so it is not used
        // after the commit.
        auto* editor = knob.valueLabel.getCurrentTextEditor();
        // Without the selection, typed keys would be added to the shown value instead of replacing
        // it.
        editor->selectAll();

        // The text of 10000 characters is set directly rather than sent key by key; Return still
        // commits it in the usual way.
        if (! byKeys)
            editor->setText (text, false);

        if (byKeys ? ! typeText (text + "\n") : ! pressKey (juce::KeyPress (juce::KeyPress::returnKey)))
            return false;

        // The closed editor is not the end: messages posted by the commit must also run before the
        // caller compares model, label and slider.
        return testsupport::pumpUntil ([&]
                                       { return knob.valueLabel.getCurrentTextEditor() == nullptr; },
                                       "the value editor to close")
               && drainMessages();
    };

    const auto maximum = model().products.getParameterRangeMax (reverb, (unsigned) rate);

    struct Case
    {
        juce::String text;
        bool byKeys;
    };

    // The cases build on each other, since the value left by one is the starting value of the
    // next. The texts past the range come last, because the check after the loop expects the
    // maximum to remain.
    for (const auto& c : { Case { "abc", true }, Case { "", true }, Case { "-", true }, Case { "nan", true }, Case { "1e999", true }, Case { "1,5,5", true }, Case { "2", true }, Case { "99999", true }, Case { juce::String::repeatedString ("7", 10000), false } })
    {
        SCOPED_TRACE (c.text.substring (0, 20));
        const auto before = value (reverb, rate);
        auto expected = before;
        int step = 0;

        // The model's own parser supplies the expectation, so the test does not decide which texts
        // count as numbers. If it refuses the text, expected stays at the value from before and
        // the knob has to fall back to it.
        if (activeSlot().getStepValueDoLimit (reverb, rate, c.text, step))
            expected = step;

        ASSERT_TRUE (typeIntoKnob (c.text, c.byKeys));
        EXPECT_EQ (value (reverb, rate), expected);
        EXPECT_LE (value (reverb, rate), maximum);
        EXPECT_EQ (knob.valueLabel.getText(), display (reverb, rate, expected)) << "the knob shows the model's value again";
        EXPECT_EQ ((int) knob.slider.getValue(), expected);
    }

    EXPECT_EQ (value (reverb, rate), maximum) << "the value past the range was limited";

    // The shown text typed again changes nothing, so a value the model got meanwhile stays.
    const auto shown = knob.valueLabel.getText();
    // The knob is not told of this write. Were the unchanged text taken as a new entry, the model
    // would go back to the maximum instead of keeping 321.
    ASSERT_TRUE (write (reverb, rate, 321));
    ASSERT_TRUE (typeIntoKnob (shown, true));
    EXPECT_EQ (value (reverb, rate), 321);
}

//==============================================================================
TEST_F (ParameterControls, DropDownItemIdsFollowTheRange)
{
    struct Case
    {
        int minimum, maximum;
        std::vector<int> ids;
        int separators;
    };

    // Ids count from 1 whatever the range, as JUCE keeps 0 for no selection: id = value - minimum
    // + 1. For -3 to 2 the value -3 gets id 1 and 2 gets id 6. Separators stand between items, so
    // there is one fewer than there are items, and none for a single value.
    for (const auto& c : { Case { 0, 3, { 1, 2, 3, 4 }, 3 }, Case { 1, 1, { 1 }, 0 }, Case { -3, 2, { 1, 2, 3, 4, 5, 6 }, 5 } })
    {
        SCOPED_TRACE (c.minimum);
        reshapeRange (rate, c.minimum, c.maximum);
        // Puts the model on the lowest value of the new range before the control is built, so that
        // the first item, id 1, is the selected one.
        write (reverb, rate, c.minimum);
        ParameterControlComponentComboBox dropDown (reverb, rate, "Modulation Rate");
        EXPECT_EQ (itemIdsOf (dropDown.comboBox), c.ids);
        EXPECT_EQ (separatorsOf (dropDown.comboBox), c.separators);
        EXPECT_EQ (dropDown.comboBox.getSelectedId(), 1);
        EXPECT_EQ (dropDown.comboBox.getItemText (0), display (reverb, rate, c.minimum) + " ");
        // Undone in every round and not left to TearDown, because the next reshapeRange call must
        // find the original record to save and copy.
        slot().getActiveEffect (reverb)->getParameter (rate)->meta = original;
        reshapedParameter = -1;
    }
}

TEST_F (ParameterControls, ChoosingTheLastItemOfANegativeRangeWritesItsStep)
{
    reshapeRange (rate, -3, 2);
    write (reverb, rate, -3);
    ASSERT_EQ (value (reverb, rate), -3);

    ParameterControlComponentComboBox dropDown (reverb, rate, "Modulation Rate");
    dropDown.setSize (268, 68);
    TestWindow window (dropDown);
    ASSERT_EQ (dropDown.comboBox.getSelectedId(), 1);

    dropDown.comboBox.grabKeyboardFocus();
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return dropDown.comboBox.hasKeyboardFocus (false); },
                                         "the drop-down to take the focus"));

    // A closed JUCE combo box moves its selection by one item for each arrow key. Five presses go
    // from id 1 to id 6, which is the value -3 + 5 = 2.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::downKey)));

    // The combo box reports its change asynchronously, so the write reaches the model only once
    // the message loop has run.
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return value (reverb, rate) == 2; },
                                         "the model to hold 2"));
    EXPECT_EQ (dropDown.comboBox.getSelectedId(), 6);

    write (reverb, rate, -1);
    dropDown.dataValueChanged();
    // Back from value to id: -1 - (-3) + 1 = 3.
    EXPECT_EQ (dropDown.comboBox.getSelectedId(), 3);
}

TEST_F (ParameterControls, TheSwitchShowsACheckLeftACrossRightAndASquareThumbWithGrips)
{
    // Off, on and disabled switches on the editor's ground.
    struct Panel : juce::Component
    {
        Panel()
        {
            // Set before setSize, whose call to resized() lays out the switches and so places this
            // thumb on the right.
            on.onState = true;
            disabled.setEnabled (false);
            for (auto* s : { &off, &on, &disabled })
                addAndMakeVisible (s);
            // Three rows of 68 with a gap of 10 above each and below the last: 3 * 78 + 10 = 244.
            setSize (288, 3 * 78 + 10);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff16323f)); }
        void resized() override
        {
            auto y = 10;
            for (auto* s : { &off, &on, &disabled })
            {
                s->setBounds (10, y, 268, 68);
                y += 78;
            }
        }
        GenericOnOff off { "Off" }, on { "On" }, disabled { "Disabled" };
    } panel;
    panel.resized();

    // Scale 1 keeps one image pixel per component pixel, so bounds taken from the switch can index
    // the picture directly.
    const auto picture = [&] (GenericOnOff& s)
    { return s.createComponentSnapshot (s.getLocalBounds(), true, 1.0f); };
    const auto red = [] (juce::Colour c)
    { return c.getRed() > 170 && c.getGreen() < 110 && c.getBlue() < 110; };
    const auto green = [] (juce::Colour c)
    { return c.getGreen() > 150 && c.getRed() < 120 && c.getBlue() < 140; };
    // True as soon as one pixel in the area is accepted. The colour tests are loose ranges, so
    // blended edge pixels do not decide the outcome.
    const auto any = [] (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& accept)
    {
        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (accept (image.getPixelAt (x, y)))
                    return true;
        return false;
    };

    // The thumb covers the mark of the state the switch is not in: off leaves the red cross, on the green check.
    const auto track = panel.off.trackBounds();
    // The track of the off switch serves for the three pictures, because the switches have the
    // same size.
    const auto offPicture = picture (panel.off), onPicture = picture (panel.on);
    EXPECT_TRUE (any (offPicture, track, red));
    EXPECT_FALSE (any (offPicture, track, green));
    EXPECT_TRUE (any (onPicture, track, green));
    EXPECT_FALSE (any (onPicture, track, red));
    const auto disabledPicture = picture (panel.disabled);
    EXPECT_FALSE (any (disabledPicture, track, red) || any (disabledPicture, track, green)) << "disabled, the marks are dark";

    // The thumb: a light square, its corners filled, with three dark vertical grip bars across its middle.
    for (auto* s : { &panel.off, &panel.on })
    {
        SCOPED_TRACE (s->getName());
        const auto image = picture (*s);
        const auto thumb = s->thumb.getBounds();
        const auto light = [] (juce::Colour c)
        { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };

        // Grows to the box around the light pixels found inside the thumb's bounds. A disc would
        // give the same box, which is why two opposite corners are checked separately afterwards.
        juce::Rectangle<int> body;
        for (auto y = thumb.getY(); y < thumb.getBottom(); ++y)
            for (auto x = thumb.getX(); x < thumb.getRight(); ++x)
                if (light (image.getPixelAt (x, y)))
                    body = body.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : body.getUnion ({ x, y, 1, 1 });
        ASSERT_GE (body.getWidth(), 20);
        ASSERT_GE (body.getHeight(), 20);
        EXPECT_TRUE (light (image.getPixelAt (body.getX() + 2, body.getY() + 2)));
        // getRight() and getBottom() lie one past the last pixel, so -3 is two pixels in, matching
        // the +2 at the other corner.
        EXPECT_TRUE (light (image.getPixelAt (body.getRight() - 3, body.getBottom() - 3)));

        auto bars = 0;
        auto inBar = false;
        for (auto x = body.getX(); x < body.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, body.getCentreY());
            const auto dark = c.getBrightness() < 0.4f;
            // Counts the changes from light to dark along the middle row, so a bar several pixels
            // wide counts once: light, dark, dark, light, dark gives 2.
            bars += (dark && ! inBar) ? 1 : 0;
            inBar = dark;
        }
        EXPECT_EQ (bars, 3);
    }

    snapshot (panel, "off-on-disabled");
}

//==============================================================================
TEST_F (ParameterControls, APressOnTheThumbOrBesideItPostsTheSameId)
{
    CommandRecorder parent;
    parent.setSize (268, 68);
    GenericOnOff onOff ("Bypass");
    onOff.setBounds (0, 0, 268, 68);
    parent.addAndMakeVisible (onOff);
    TestWindow window (parent);

    ASSERT_NE (onOff.commandId, -1);
    ASSERT_TRUE (click (onOff.thumb));
    // The point is well right of the 68 pixel track but inside the component, so the whole area of
    // the switch takes presses.
    ASSERT_TRUE (click ({ onOff, { 150, 50 } }));
    // Commands are posted, not called directly, so they arrive only while messages are pumped.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return parent.ids.size() == 2; },
                                         "two commands"));
    EXPECT_EQ (parent.ids, (std::vector<int> { onOff.commandId, onOff.commandId }));

    // The keyboard and accessibility clients press it too.
    ASSERT_TRUE (pumpUntilFocused (onOff));
    ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return parent.ids.size() == 3; },
                                         "the key's command"));
    auto* handler = onOff.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (handler->getTitle(), "Bypass");
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return parent.ids.size() == 4; },
                                         "the accessible press's command"));
    // Four presses have not changed onState: this switch only reports a press and leaves the new
    // state to its owner. The handler reads the field when asked, so setting it directly is enough
    // to change the answer.
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    onOff.onState = true;
    EXPECT_TRUE (handler->getCurrentState().isChecked());

    GenericOnOff other ("Other");
    // Ids differ between instances, so a parent holding several switches can tell them apart.
    EXPECT_NE (other.commandId, onOff.commandId);
    EXPECT_NE (other.commandId, -1);

    onOff.commandId = -1;
    ASSERT_TRUE (click (onOff.thumb));
    // Runs the queue first; otherwise the count could still be 4 merely because a command had not
    // arrived.
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (parent.ids.size(), 4u) << "a switch without an id posts nothing";
}

TEST_F (ParameterControls, ParameterSwitchFlipsTheModel)
{
    // The model may hold 1 already, so a write that returns false is accepted as long as the value
    // is 1.
    ASSERT_TRUE (write (reverb, modOnOff, 1) || value (reverb, modOnOff) == 1);
    ParameterControlComponentOnOff control (reverb, modOnOff, "Mod On/off");
    control.setSize (268, 68);
    TestWindow window (control);
    ASSERT_TRUE (control.onOff.onState);

    // An odd number of presses leaves the model at 0, which the check of the disabled switch below
    // starts from.
    for (const auto expected : { 0, 1, 0 })
    {
        ASSERT_TRUE (click (control.onOff.thumb));
        EXPECT_TRUE (testsupport::pumpUntil ([&]
                                             { return value (reverb, modOnOff) == expected; },
                                             "the model to flip"));
        EXPECT_TRUE (testsupport::pumpUntil ([&]
                                             { return control.onOff.thumb.getBounds() == control.onOff.thumbBoundsFor (expected == 1); },
                                             "the thumb to follow"));
    }

    // Disabling the outer control is enough, since a JUCE component counts as disabled when its
    // parent is.
    control.setEnabled (false);
    ASSERT_TRUE (click (control.onOff.thumb));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (value (reverb, modOnOff), 0) << "a disabled switch changes nothing";
    EXPECT_FALSE (control.onOff.onState);
}

TEST_F (ParameterControls, ASwitchWithModelValueMinusOneIsBuiltOffAndShownOnAfterARead)
{
    // Stored straight into the parameter, bypassing write(), so the controls meet exactly -1.
    slot().getActiveEffect (reverb)->getParameter (modOnOff)->value = -1;
    ASSERT_EQ (value (reverb, modOnOff), -1);

    ParameterControlComponentOnOff control (reverb, modOnOff, "Mod On/off");
    control.setSize (268, 68);
    EXPECT_FALSE (control.onOff.onState);
    // The constructor and this update treat -1 differently: the first leaves the switch off, the
    // second shows it on. Merging the two paths would change one of these results.
    control.dataValueChanged();
    EXPECT_TRUE (control.onOff.onState);
}

TEST_F (ParameterControls, SettingsSwitchWritesTheDeviceSettingBeforeTellingItsParent)
{
    using framework::datamodel::Setting;
    using framework::datamodel::SettingsGroup;

    // Replaces the connected product's whole list of groups with one group holding one setting.
    // The control does not follow by itself; loadValueFromDevice() has to be called to show the
    // new value.
    const auto setDevice = [&] (const char* value)
    {
        SettingsGroup group;
        group.name = "ProductSettings";
        Setting setting;
        setting.key = "bypassMode";
        setting.value = value;
        group.settings.push_back (setting);
        model().connectedProduct.settingsGroups = { group };
    };
    const auto deviceValue = [&]
    {
        // Starts at a number that no check here expects, so a read that leaves it alone cannot
        // pass for a real setting.
        int v = -99;
        model().connectedProduct.getSettingsValue ("ProductSettings", "bypassMode", v);
        return v;
    };

    CommandRecorder parent;
    parent.setSize (300, 100);
    CommandProtocolSettingsControl control ("ProductSettings", "bypassMode", "Buffered", "True bypass");
    control.setBounds (0, 0, 300, 100);
    parent.addAndMakeVisible (control);
    TestWindow window (parent);

    // A value the switch cannot show: off and inert.
    setDevice ("2");
    EXPECT_FALSE (control.loadValueFromDevice());
    EXPECT_FALSE (control.dipSwitch.onState);
    ASSERT_TRUE (click (control.dipSwitch));
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (parent.ids.empty());
    EXPECT_EQ (deviceValue(), 2);

    setDevice ("1");
    ASSERT_TRUE (control.loadValueFromDevice());
    EXPECT_TRUE (control.dipSwitch.onState);

    std::vector<int> valuesWhenTold;
    // Samples the device setting at the moment the command arrives. Starting from 1, the presses
    // must give 0 and then 1; a parent told before the write would see 1 and then 0.
    parent.onCommand = [&]
    { valuesWhenTold.push_back (deviceValue()); };

    ASSERT_TRUE (click (control.dipSwitch));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return parent.ids.size() == 1; },
                                         "the parent to be told"));
    ASSERT_TRUE (click ({ control.dipSwitch, control.dipSwitch.thumb.getBounds().getCentre() })); // the thumb passes presses on
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return parent.ids.size() == 2; },
                                         "the parent to be told again"));
    EXPECT_EQ (valuesWhenTold, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (parent.ids, (std::vector<int> { control.dipSwitch.commandId, control.dipSwitch.commandId }));
    EXPECT_TRUE (control.dipSwitch.onState);

    // The device no longer has the setting: the write fails and nothing changes.
    model().connectedProduct.settingsGroups.clear();
    ASSERT_TRUE (click (control.dipSwitch));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (parent.ids.size(), 2u);
    // The switch flips only after a successful write, so it still shows the last value that was
    // stored.
    EXPECT_TRUE (control.dipSwitch.onState);

    // The setting is put back so that the next press could succeed; what holds it off is then the
    // disabled state and not a missing setting.
    setDevice ("1");
    control.setEnabled (false);
    ASSERT_TRUE (click (control.dipSwitch));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (parent.ids.size(), 2u) << "a disabled settings switch ignores presses";
    EXPECT_EQ (deviceValue(), 1);
}

TEST_F (ParameterControls, ANewKnobNeverWritesItsInitialValueBackOverALaterModelValue)
{
    ASSERT_TRUE (write (reverb, rate, 100));
    ParameterControlComponentSlider knob (reverb, rate, "Modulation Rate", nullptr);
    knob.setSize (124, 124);
    EXPECT_EQ (knob.slider.getValue(), 100.0);

    // The device reports a value before the message loop has run.
    ASSERT_TRUE (write (reverb, rate, 200));
    // Runs whatever construction may have queued. A change message sent for the initial 100 would
    // be handled now and overwrite the 200.
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (value (reverb, rate), 200);
}
