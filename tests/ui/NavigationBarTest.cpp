/*
 * Checks a bar of equally wide radio buttons: its layout, its selection, what it paints by state
 * and the commands its clicks invoke. Most tests need no window; they size a bar, then read its
 * buttons or paint one into an image and compare pixels. The click test puts the bar in a window
 * and follows each press to a recording command target. Bars draw their radio group ids from a
 * shared static counter that keeps rising, so ids are compared relative to one another and not
 * with fixed numbers.
 */
#include "UiTestSupport.h"

#include "support/gui/GuiTest.h"

#include "ui/BinaryDataHelper.h"
#include "ui/NavigationBar.h"

using namespace uitest;
using namespace testsupport::gui;

namespace
{

class NavigationBarTest : public UiTest
{
};

// Four times the 48 pixel box in which the bar draws it. A single colour survives the scaling, so
// pixels can be sampled right up to the box's edges.
juce::Image solidImage (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 192, 192, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST_F (NavigationBarTest, FiveButtonsShareTheWidthWithTheThirdSelected)
{
    NavigationBar bar (5);
    bar.setSize (600, 60);

    ASSERT_EQ (bar.buttons.size(), 5);
    // 600 / 5 gives 120 for each button. The outer ends of the row stay unconnected: the first
    // button has no left neighbour and the last no right one.
    for (auto i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        const auto* button = bar.buttons[i];
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (i * 120, 0, 120, 60));
        EXPECT_EQ (button->getToggleState(), i == 2);
        EXPECT_TRUE (button->getClickingTogglesState());
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (button->isConnectedOnLeft(), i > 0);
        EXPECT_EQ (button->isConnectedOnRight(), i < 4);
    }

    // 100 / 3 is rounded down to 33, so the buttons start at 0, 33 and 66 and the last pixel
    // column stays unused.
    NavigationBar uneven (3);
    uneven.setSize (100, 40);
    EXPECT_EQ (uneven.buttons[1]->getBounds(), juce::Rectangle<int> (33, 0, 33, 40));
    EXPECT_EQ (uneven.buttons[2]->getBounds(), juce::Rectangle<int> (66, 0, 33, 40));

    // The initial selection is index 2, which a bar of two does not have, so nothing is selected.
    NavigationBar two (2);
    EXPECT_FALSE (two.buttons[0]->getToggleState());
    EXPECT_FALSE (two.buttons[1]->getToggleState());
}

TEST_F (NavigationBarTest, EachBarHasARadioGroupOfItsOwn)
{
    NavigationBar first (5), second (5);
    // Declarators are initialised from left to right, so `first` takes its id before `second`. The
    // starting value depends on the bars built earlier in the process.
    const auto group = first.buttons[0]->getRadioGroupId();
    EXPECT_EQ (second.buttons[0]->getRadioGroupId(), group + 1);
    // The counter holds the id for the next bar, two past the first one here.
    EXPECT_EQ (NavigationBar::radioGroupId, group + 2);
    for (auto* button : second.buttons)
        EXPECT_EQ (button->getRadioGroupId(), group + 1);

    // Suppressing the notification does not suppress the radio behaviour: the bar's earlier
    // selection is still cleared, while the other bar keeps its own.
    second.buttons[4]->setToggleState (true, juce::dontSendNotification);
    EXPECT_FALSE (second.buttons[2]->getToggleState());
    EXPECT_TRUE (first.buttons[2]->getToggleState());
}

TEST_F (NavigationBarTest, ButtonsDrawTheirImagesAndTextsByState)
{
    NavigationBar bar (5);
    bar.setSize (600, 100);
    // Button 2 is selected and button 3 is not, so the pair covers both states. The upright
    // strokes of H give pixels that are covered well enough to judge their colour.
    bar.buttons[2]->setButtonText ("HHHH");
    bar.buttons[3]->setButtonText ("HHHH");

    // Text on a transparent ground: the colour of its well covered pixels.
    const auto textColour = [] (const juce::Image& image, juce::uint32 wanted, juce::Rectangle<int> area)
    {
        auto opaque = image.createCopy();
        // Coverage is turned into yes or no: a pixel with alpha 200 becomes fully opaque and one
        // with alpha 90 fully transparent, so faint edge pixels cannot distort the comparison.
        for (auto y = 0; y < opaque.getHeight(); ++y)
            for (auto x = 0; x < opaque.getWidth(); ++x)
                opaque.setPixelAt (x, y, image.getPixelAt (x, y).withAlpha (image.getPixelAt (x, y).getAlpha() > 160 ? 1.0f : 0.0f));
        // The filter leaves out the pixels made transparent above, so the ground never counts as
        // text.
        return nearestDistance (opaque, juce::Colour (wanted), area, [&] (int x, int y)
                                { return opaque.getPixelAt (x, y).getAlpha() > 0; });
    };

    // Without images: text alone, black when selected.
    EXPECT_LE (textColour (paintComponent (*bar.buttons[2]), 0xff000000, {}), 8);
    EXPECT_LE (textColour (paintComponent (*bar.buttons[3]), 0xffe2e2e2, {}), 8);

    // Refused: an index outside the bar, a null image.
    bar.setButtonImage (solidImage (juce::Colours::red), solidImage (juce::Colours::green), 5);
    // Index 2 is valid, so the missing second image alone must cause the refusal; a picture for
    // only one state is not accepted.
    bar.setButtonImage (solidImage (juce::Colours::red), {}, 2);
    bar.setButtonImage ({}, solidImage (juce::Colours::green), -1);
    // Every button is checked, so a refused call may not have landed on a neighbour either.
    for (auto* button : bar.buttons)
        EXPECT_FALSE (button->hasImages);

    // Both buttons get the same pair, so any difference in the painting below comes from their
    // toggle state: red when on, green when off.
    for (auto i : { 2, 3 })
        bar.setButtonImage (solidImage (juce::Colours::red), solidImage (juce::Colours::green), i);

    // The image box: 48 x 48 at x 36, y 10; the text in rows 65 to 89.
    const auto selected = paintComponent (*bar.buttons[2]);
    EXPECT_TRUE (colourNear (selected.getPixelAt (60, 30), 0xffff0000));
    // The first and last pixels of the box are 47 apart: 36 + 47 = 83 across and 10 + 47 = 57
    // down.
    EXPECT_TRUE (colourNear (selected.getPixelAt (36, 10), 0xffff0000));
    EXPECT_TRUE (colourNear (selected.getPixelAt (83, 57), 0xffff0000));
    // One pixel beyond each of the four sides must be untouched, which pins the box's size as well
    // as its place.
    for (const auto& outside : { juce::Point<int> (35, 30), juce::Point<int> (84, 30), juce::Point<int> (60, 9), juce::Point<int> (60, 58) })
        EXPECT_EQ (selected.getPixelAt (outside.x, outside.y).getAlpha(), 0) << outside.toString();
    // Pictures change the text colours too: the selected label was black without them and is now
    // the light grey that the unselected one had.
    EXPECT_LE (textColour (selected, 0xffe2e2e2, { 0, 65, 120, 25 }), 8);
    EXPECT_EQ (nearestDistance (selected, juce::Colours::transparentBlack, { 0, 90, 120, 10 }), 0);

    const auto unselected = paintComponent (*bar.buttons[3]);
    // The named green is 0xff008000, not full-strength green.
    EXPECT_TRUE (colourNear (unselected.getPixelAt (60, 30), 0xff008000));
    EXPECT_LE (textColour (unselected, 0xff35454d, { 0, 65, 120, 25 }), 8);
}

TEST_F (NavigationBarTest, TheLibrarysLabelsStayClearOfTheirSymbols)
{
    // The library page's bar: 60 high, its five tabs with their generated pictures, on the page's ground.
    struct Page : juce::Component
    {
        // The bar is declared further down but is already constructed when this body runs, because
        // members are initialised first.
        Page() { addAndMakeVisible (bar); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0e222c)); }
        void resized() override { bar.setBounds (getLocalBounds()); }
        NavigationBar bar { 5 };
    };
    // These are parts of the embedded pictures' names, so "user" leads to "menuuseractive_png".
    // Both arrays follow the order of the buttons and must stay in step.
    const char* const names[] = { "user", "library", "templates", "favorites", "pedal" };
    const char* const texts[] = { "User", "Library", "Templates", "Favorites", "Pedal" };

    Page page;
    page.setSize (600, 60);
    // Stands in for "no picture" when the label is measured. A null image would be refused, and a
    // button without images draws its text differently.
    const auto transparent = juce::Image (juce::Image::ARGB, 192, 192, true);
    // Each button is painted without the page behind it, so any pixel that is not fully
    // transparent belongs to the symbol or the label.
    const auto ink = [] (juce::Colour c)
    { return c.getAlpha() > 0; };

    for (auto i = 0; i < 5; ++i)
    {
        const auto active = BinaryDataHelper::getDisplayDependentFromMemory (("menu" + juce::String (names[i]) + "active_png").toRawUTF8(), 48);
        const auto inactive = BinaryDataHelper::getDisplayDependentFromMemory (("menu" + juce::String (names[i]) + "inactive_png").toRawUTF8(), 48);
        // Stops here because the bar refuses null images and would keep the earlier ones, so the
        // wrong picture would be measured.
        ASSERT_TRUE (active.isValid() && inactive.isValid()) << names[i];
        auto& button = *page.bar.buttons[i];

        for (const auto on : { true, false })
        {
            SCOPED_TRACE (juce::String (texts[i]) + (on ? " on" : " off"));
            button.setToggleState (on, juce::dontSendNotification);

            // The symbol alone, then the label alone (beside transparent pictures).
            button.setButtonText ({});
            page.bar.setButtonImage (active, inactive, i);
            const auto symbolRows = rowsWhere (paintComponent (button), ink);
            button.setButtonText (texts[i]);
            page.bar.setButtonImage (transparent, transparent, i);
            const auto labelRows = rowsWhere (paintComponent (button), ink);

            ASSERT_TRUE (symbolRows.has_value() && labelRows.has_value());
            // The end is exclusive, so the strict comparison demands an empty row between the two:
            // a symbol in rows 5 to 40 ends at 41, and a label starting at 41 fails while one at
            // 42 passes.
            EXPECT_LT (symbolRows->getEnd(), labelRows->getStart()) << "symbol rows " << symbolRows->getStart() << " to " << symbolRows->getEnd() - 1
                                                                    << ", label rows " << labelRows->getStart() << " to " << labelRows->getEnd() - 1;
            // Puts the real pictures back beside the label for the snapshot at the end.
            page.bar.setButtonImage (active, inactive, i);
        }
    }

    // The loop leaves every button off, so one is selected to show both states in the snapshot.
    page.bar.buttons[0]->setToggleState (true, juce::dontSendNotification);
    snapshot (page, "library-tabs");
}

TEST_F (NavigationBarTest, ARealClickSelectsAButtonAndInvokesItsCommandEveryTime)
{
    RecordingCommandTarget recorder ({ 0x300000, 0x300010, 0x300030, 0x300020, 0x300025 });
    // Keeps only the ids, in order; how each command was delivered plays no part in this test.
    const auto performed = [&recorder]
    {
        std::vector<juce::CommandID> ids;
        for (const auto& invocation : recorder.getInvocations())
            ids.push_back (invocation.commandId);
        return ids;
    };

    NavigationBar bar (5);
    const int commands[] = { 0x300000, 0x300010, 0x300030, 0x300020, 0x300025 };
    for (auto i = 0; i < 5; ++i)
    {
        bar.buttons[i]->setButtonText (juce::String (i));
        bar.buttons[i]->commandId = commands[i];
    }
    bar.setSize (600, 60);

    // Declared after the bar, so it is destroyed first and never outlives the component it was
    // given.
    TestWindow window (bar);

    ASSERT_TRUE (click ({ *bar.buttons[0], { 60, 30 } }));
    // The command may arrive after the click has returned, so messages are pumped until it is
    // recorded.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return performed().size() == 1; },
                                         "the first command"));
    EXPECT_TRUE (bar.buttons[0]->getToggleState());
    EXPECT_FALSE (bar.buttons[2]->getToggleState());
    EXPECT_EQ (performed(), (std::vector<juce::CommandID> { 0x300000 }));

    // The button is already on, so its state does not change; the command must come all the same,
    // and the button must not toggle off.
    ASSERT_TRUE (click ({ *bar.buttons[0], { 10, 50 } }));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return performed().size() == 2; },
                                         "the second command"));
    EXPECT_TRUE (bar.buttons[0]->getToggleState());
    EXPECT_EQ (performed(), (std::vector<juce::CommandID> { 0x300000, 0x300000 }));

    ASSERT_TRUE (click ({ *bar.buttons[4], { 60, 30 } }));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return performed().size() == 3; },
                                         "the third command"));
    // The count has reached 3, so the last entry belongs to this click.
    EXPECT_EQ (performed().back(), 0x300025);
    EXPECT_FALSE (bar.buttons[0]->getToggleState());
}
