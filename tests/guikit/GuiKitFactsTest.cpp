// Pumping with a description, snapshots, colours, finders, bounds and the recording command target.
#include "support/gui/GuiTest.h"

#include "app/MainWindow.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testsupport::gui;

// The condition stays false, so pumpUntil has to give up by itself at its limit of 200 and raise a
// non-fatal failure whose text carries the description.
TEST (GuiKitPumping, APredicateThatNeverHoldsFailsNamingWhatWasAwaited)
{
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_NONFATAL_FAILURE (testsupport::pumpUntil ([]
                                                     { return false; },
                                                     "the answer that never comes",
                                                     200),
                             "the answer that never comes");
    // The counter is unsigned 32-bit, so the difference stays right even if it wraps between the
    // two readings. Five seconds leaves a slow machine plenty of room above the limit of 200.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 5000u) << "the bound holds";
}

TEST (GuiKitFacts, SnapshotIsWrittenAndColoursAreReadBack)
{
    const juce::Colour fill (0xff16323f);
    // Paints its whole area in one opaque colour, so a pixel sampled anywhere in it has a known
    // value.
    struct Filled : juce::Component
    {
        explicit Filled (juce::Colour c)
            : colour (c)
        {
        }
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour;
    } filled (fill);
    filled.setSize (100, 50);

    const auto file = snapshot (filled, "fill");
    ASSERT_TRUE (file.existsAsFile());
    // The file is named after the running test plus the label given to snapshot, and its folder
    // after the suite. Renaming either means changing these strings.
    EXPECT_EQ (file.getFileName(), "SnapshotIsWrittenAndColoursAreReadBack-fill.png");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "GuiKitFacts");
    // Decoding the file again shows that it holds a real picture at one pixel per unit, not merely
    // that something was written.
    const auto image = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 100);
    EXPECT_EQ (image.getHeight(), 50);

    EXPECT_EQ (colourAt (filled, { 50, 25 }).getARGB(), fill.getARGB());
    // Red is one higher and green one lower than the fill, so this passes.
    expectColourAt (filled, { 50, 25 }, juce::Colour (0xff17313f)); // within 2 a channel
    // Blue is 0x3a where 0x3f was painted, a difference of 5, so this fails, and the message must
    // name the colour found.
    EXPECT_NONFATAL_FAILURE (expectColourAt (filled, { 50, 25 }, juce::Colour (0xff16323a)), "0xff16323f");
}

TEST (GuiKitFacts, FindersAndBoundsNameWhatDiffers)
{
    juce::Component root;
    juce::Component group ("group");
    juce::Label label ("caption", "Delay time");
    juce::TextButton button ("Save");
    juce::TextButton hiddenButton ("Gone");
    // The title differs from the button text "Save", so a match on "Save preset" can only come
    // from the title.
    button.setTitle ("Save preset");
    root.setBounds (0, 0, 300, 200);
    group.setBounds (10, 20, 200, 100);
    label.setBounds (5, 5, 100, 20);
    button.setBounds (5, 40, 80, 30);
    hiddenButton.setBounds (5, 70, 80, 30);
    root.addAndMakeVisible (group);
    group.addAndMakeVisible (label);
    group.addAndMakeVisible (button);
    // addChildComponent leaves the button invisible, unlike the calls above. The search by text
    // skips it, while the search by type still counts it.
    group.addChildComponent (hiddenButton);

    EXPECT_EQ (findByName (root, "caption"), &label);
    EXPECT_EQ (findByTitle (root, "Save preset"), &button);
    EXPECT_EQ (findByText (root, "Delay time"), &label);
    EXPECT_EQ (findByText (root, "Gone"), nullptr) << "hidden text is not visible text";
    EXPECT_EQ (findAllOfType<juce::TextButton> (root).size(), 2u);
    EXPECT_EQ (findOfType<juce::Label> (root), &label);

    // The parents' offsets add up: 10 + 5 gives x 15 and 20 + 40 gives y 60.
    EXPECT_EQ (boundsRelativeTo (button, root), juce::Rectangle<int> (15, 60, 80, 30));
    expectBounds (button, { 15, 60, 80, 30 }, &root);
    // Differences are actual minus expected: y 60 - 58 is +2 and height 30 - 33 is -3. The
    // matching width is left out between them.
    EXPECT_NONFATAL_FAILURE (expectBounds (button, { 15, 58, 80, 33 }, &root), "y +2, height -3");
}

TEST (GuiKitCommands, RecordsInvocationsInOrderWithTheirDeliveryAndForwards)
{
    struct RealTarget : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override { c.add (0x200260); }
        void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
        bool perform (const InvocationInfo& info) override
        {
            performed.push_back (info.commandID);
            return true;
        }
        std::vector<juce::CommandID> performed;
    } real;

    using Delivery = RecordingCommandTarget::Delivery;
    // The recorder handles 0x300000 itself and passes other commands to real, which is declared
    // first and so outlives it.
    RecordingCommandTarget recorder ({ 0x300000 }, &real);
    auto* manager = MainWindow::getApplicationCommandManager();
    ASSERT_EQ (manager, applicationCommandManager.get());

    ASSERT_TRUE (manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (0x300000), false));
    ASSERT_EQ (recorder.getInvocations().size(), 1u) << "performed inside the invoke call";

    // With true, invoke only posts the command and returns, so the count must still be 1 on the
    // next line.
    ASSERT_TRUE (manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (0x200260), true));
    EXPECT_EQ (recorder.getInvocations().size(), 1u) << "not before the message loop runs";
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return recorder.getInvocations().size() == 2; },
                                         "the asynchronous command"));

    const std::vector<RecordingCommandTarget::Invocation> expected { { 0x300000, Delivery::synchronous }, { 0x200260, Delivery::asynchronous } };
    EXPECT_EQ (recorder.getInvocations(), expected);
    // 0x300000 must not show up here, since the recorder keeps its own commands from the real
    // target.
    EXPECT_EQ (real.performed, std::vector<juce::CommandID> { 0x200260 });

    // A main window's destructor empties the manager; the recorder, going after it, must not touch it.
    applicationCommandManager.reset();
}
