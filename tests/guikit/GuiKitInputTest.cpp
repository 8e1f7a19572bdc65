// Real input through the kit: hit testing and stacking, enablement, double clicks, drags, the wheel,
// keys with modifiers and typed text beyond the server's keyboard map.
#include "support/gui/GuiTest.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testsupport::gui;

namespace
{
// Counts what reaches it through the mouse.
class MouseCounter : public juce::Component
{
public:
    explicit MouseCounter (const juce::String& name)
        : juce::Component (name)
    {
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubleClicks; }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override { wheelDelta += wheel.deltaY; }

    int downs = 0;
    int doubleClicks = 0;
    float wheelDelta = 0.0f;
};

// A window's content: a button and whatever else a case puts beside it.
class Panel : public juce::Component
{
public:
    Panel()
    {
        setSize (400, 300);
        button.onClick = [this]
        { ++clicks; };
        button.setBounds (20, 20, 120, 40);
        addAndMakeVisible (button);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::TextButton button { "Press" };
    int clicks = 0;
};
} // namespace

TEST (GuiKitInput, ACoveredPointGoesToTheSiblingAboveTheButton)
{
    Panel panel;
    MouseCounter cover ("cover");
    cover.setBounds (80, 10, 100, 60); // over the button's right half
    panel.addAndMakeVisible (cover);
    TestWindow window (panel);

    const juce::Point<int> coveredPoint (100, 20);
    EXPECT_NONFATAL_FAILURE (click ({ panel.button, coveredPoint }), "\"cover\" would receive it");
    EXPECT_EQ (cover.downs, 0) << "a refused click sends nothing";

    // Aimed there all the same, as a person would: the server and JUCE hand it to the cover.
    ASSERT_TRUE (clickAtScreen (panel.button.localPointToGlobal (coveredPoint)));
    EXPECT_EQ (cover.downs, 1);
    EXPECT_EQ (panel.clicks, 0);

    // The uncovered half still works.
    ASSERT_TRUE (click ({ panel.button, { 20, 20 } }));
    EXPECT_EQ (panel.clicks, 1);
}

TEST (GuiKitInput, ADisabledButtonIgnoresTheClickThatAnEnabledOneTakes)
{
    Panel panel;
    TestWindow window (panel);

    panel.button.setEnabled (false);
    ASSERT_TRUE (click (panel.button));
    EXPECT_EQ (panel.clicks, 0);

    panel.button.setEnabled (true);
    ASSERT_TRUE (click (panel.button));
    EXPECT_EQ (panel.clicks, 1);
}

TEST (GuiKitInput, PressHoldsTheButtonDownUntilRelease)
{
    Panel panel;
    TestWindow window (panel);

    ASSERT_TRUE (press (panel.button));
    EXPECT_TRUE (panel.button.isDown());
    EXPECT_EQ (panel.clicks, 0);

    ASSERT_TRUE (release());
    EXPECT_FALSE (panel.button.isDown());
    EXPECT_EQ (panel.clicks, 1);
}

TEST (GuiKitInput, DoubleClickArrivesOnceAndTheWheelTurns)
{
    Panel panel;
    MouseCounter target ("target");
    target.setBounds (200, 100, 150, 150);
    panel.addAndMakeVisible (target);
    TestWindow window (panel);

    ASSERT_TRUE (doubleClick (target));
    EXPECT_EQ (target.doubleClicks, 1);
    EXPECT_EQ (target.downs, 2);

    ASSERT_TRUE (wheel (target, 2));
    EXPECT_GT (target.wheelDelta, 0.0f);
    const auto up = target.wheelDelta;
    ASSERT_TRUE (wheel (target, -3));
    EXPECT_LT (target.wheelDelta, up);
}

TEST (GuiKitInput, DraggingARotaryKnobUpRaisesItsValue)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 100.0);
    knob.setValue (0.0);
    knob.setSize (80, 80);
    int starts = 0, ends = 0;
    knob.onDragStart = [&]
    { ++starts; };
    knob.onDragEnd = [&]
    { ++ends; };
    TestWindow window (knob, { 300, 500, 80, 80 });

    ASSERT_TRUE (drag (knob, { 0, -100 }, 10));
    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 1);
}

TEST (GuiKitInput, TypedTextArrivesAsTypedAndKeysCarryTheirModifiers)
{
    juce::TextEditor editor;
    editor.setSize (300, 30);
    TestWindow window (editor);
    ASSERT_TRUE (click (editor));
    ASSERT_TRUE (editor.hasKeyboardFocus (true));

    ASSERT_TRUE (typeText (juce::String::fromUTF8 ("Grüße 1,5")));
    EXPECT_EQ (editor.getText(), juce::String::fromUTF8 ("Grüße 1,5"));

    // Ctrl+A selects everything; what is typed then replaces it; Backspace takes one character.
    ASSERT_TRUE (pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (typeText ("xy"));
    ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (editor.getText(), "x");
}

TEST (GuiKitInput, OffScreenAndHiddenTargetsFailWithoutInput)
{
    Panel panel;
    TestWindow window (panel, { 1800, 900, 400, 300 }); // partly beyond the 1920 x 1080 screen

    EXPECT_NONFATAL_FAILURE (click ({ panel, { 350, 250 } }), "off the screen");

    juce::TextButton hidden ("hidden");
    EXPECT_NONFATAL_FAILURE (click (hidden), "not showing");
}
