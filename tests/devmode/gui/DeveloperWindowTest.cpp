// The developer window on the named fixture model, in a window of the private display: its frame and
// tabs, the command-interpreter tab's buttons through real clicks, and the log queue's drain.
#include "devmode/DazevorAvovuTestView.h"
#include "messages/MessageTypes.h"
#include "ui/LookAndFeel.h"

#include "app/ServiceMessages.h"

#include "support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using testsupport::pumpUntil;
using testsupport::gui::click;
using testsupport::gui::expectBounds;
using testsupport::gui::TestWindow;

// Zero-based place of the third tab in the list the first test checks. Queued lines reach the
// output only while this tab is current, so makeWindow selects it and the tests that hold lines
// back move away from it.
constexpr int commandInterpreterTab = 2;

// The tests push lines in with addLogLine, let the view's own timer drain its queue on the message
// loop, and then compare the queue with the text of the output editor. The gateway is held here so
// that a test can hang a listener on the same shared object the buttons send through.
class DeveloperWindow : public modeltests::DataModelFixture
{
protected:
    // The base fixture comes first because the fixture database and the entity index build on it.
    // The look and feel is made default before a test creates components, so the colours and sizes
    // they check come from it.
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();
        lookAndFeel.makeDefault();
        fillEntityIndex();
    }

    // Undoes the set-up in reverse. Tests point the gateway at a listener on their own stack,
    // which is gone by now, so that pointer is cleared before the gateway is released. The default
    // look and feel is reset while the member it may refer to still exists.
    void TearDown() override
    {
        // Tests that build their view without makeWindow leave the gateway null.
        if (gateway != nullptr)
            gateway->get().listener = nullptr;
        gateway.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        DataModelFixture::TearDown();
    }

    // The window on screen at 800 x 600 with the command-interpreter tab current.
    std::unique_ptr<DazevorAvovuTestView> makeWindow (int drainPeriodMs = 10)
    {
        model();
        gateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        // The period is the time between a line's arrival and the tick that handles it. 10 ms
        // keeps the tests quick, and a very long one holds the lines back for as long as a test
        // needs.
        auto view = std::make_unique<DazevorAvovuTestView> (drainPeriodMs);
        view->setSize (800, 600);
        view->getTabs().setCurrentTabIndex (commandInterpreterTab);
        return view;
    }

    // Adds the lines and runs the message loop until the drain they started has ticked.
    static void addAndDrain (DazevorAvovuTestView& view, const juce::StringArray& lines)
    {
        // The first line starts the drain, and those added before its tick wait in the same queue,
        // so one tick can take the whole list.
        for (const auto& line : lines)
            view.addLogLine (line);

        // A tick that has run does not mean that the lines were written: with another tab current
        // or the window hidden they stay queued. Callers therefore check the queue or the output
        // afterwards.
        pumpUntil ([&view]
                   { return ! view.isDrainPending(); },
                   "the drain's tick");
    }

    static juce::String output (DazevorAvovuTestView& view) { return view.getCommandInterpreterView().outputEditor.getText(); }

    qv_LookAndFeel lookAndFeel;
    // Taken after the model: the gateway's own reference would build it before its environment.
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> gateway;
};

//==============================================================================
TEST_F (DeveloperWindow, BuiltWithSevenTabsAndTheHeader)
{
    // Built directly and not through makeWindow, because the test needs the tab that is current
    // after construction, index 0, and no window on screen.
    model();
    DazevorAvovuTestView view;
    view.setSize (800, 600);

    auto& tabs = view.getTabs();
    const juce::StringArray expected { "Sonpolate Validation", "Sonoplate Converters", "Command interpreter", "XML integrity test", "Developer Settings", "Create DB for Release", "Database Tools" };
    EXPECT_EQ (expected, tabs.getTabNames());
    for (int i = 0; i < tabs.getNumTabs(); ++i)
    {
        EXPECT_EQ (juce::Colour (0xff16323f), tabs.getTabBackgroundColour (i)) << i;
        EXPECT_NE (tabs.getTabContentComponent (i), nullptr) << i;
    }

    EXPECT_EQ (&view.getCommandInterpreterView(), tabs.getTabContentComponent (commandInterpreterTab));
    EXPECT_EQ (0, tabs.getCurrentTabIndex());
    EXPECT_EQ (36, tabs.getTabBarDepth());
    // At 800 x 600 the children stop 5 pixels short of the right and bottom edges: the width is
    // 795, the header ends at 49, the tabs start after a gap of 5 at 54, and 54 + 541 = 595.
    EXPECT_EQ (juce::Rectangle<int> (0, 54, 795, 541), tabs.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 795, 49), view.getHeader().getBounds());
    EXPECT_EQ ("Developer Tools", view.getHeader().getText());
    EXPECT_EQ (juce::Justification (juce::Justification::centredBottom), view.getHeader().getJustificationType());
    // JUCE orders children from back to front, so the tabs at index 0 lie behind the header at
    // index 1.
    EXPECT_EQ (view.getChildComponent (0), &tabs);
    EXPECT_EQ (view.getChildComponent (1), &view.getHeader());

    EXPECT_TRUE (output (view).isEmpty());
    EXPECT_TRUE (view.getQueuedLines().isEmpty());
    EXPECT_FALSE (view.isDrainPending());
    // x = 797 is in the 5 pixel strip to the right of both children, which end at 795, so the
    // pixel shows the window's own background.
    EXPECT_EQ (juce::Colour (DazevorAvovuTestView::backgroundColour), testsupport::gui::colourAt (view, { 797, 300 }));
}

TEST_F (DeveloperWindow, CommandInterpreterLaysOutItsOutputAndFiveButtons)
{
    model();
    DazevorAvovuCommandInterpretersOutputView tab;
    tab.setSize (600, 400);

    // The editor fills what the button column leaves: the buttons cover x 10 to 160, a gap of 10
    // follows, and 170 + 420 = 590 keeps the same margin of 10 on the right of the 600 pixel tab.
    expectBounds (tab.outputEditor, { 170, 10, 420, 380 });
    EXPECT_TRUE (tab.outputEditor.isReadOnly());
    EXPECT_TRUE (tab.outputEditor.isMultiLine());
    EXPECT_FALSE (tab.outputEditor.isCaretVisible());

    // clang-format off
    const struct { juce::TextButton* button; const char* text; bool toggles; int y; } rows[] = {
        { &tab.stressTestButton,          "Test:Start/Stop",               true,  10 },
        { &tab.ignoreOutputButton,        "Ignore output",                 true,  60 },
        { &tab.clearOutputButton,         "Clear output",                  false, 110 },
        { &tab.excludeSerialNumberButton, "Exclude serial number message", true,  160 },
        { &tab.excludeRawMidiButton,      "Exclude raw midi messages",     true,  210 },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.text, row.button->getButtonText());
        // Clear is an action and holds no state, so it alone does not toggle. The other four keep
        // their state between clicks, and the drain goes by it for the ignore and exclude buttons.
        EXPECT_EQ (row.toggles, row.button->getClickingTogglesState()) << row.text;
        EXPECT_FALSE (row.button->getToggleState()) << row.text;
        // The buttons are 40 high with gaps of 10, which puts their tops 50 apart.
        expectBounds (*row.button, { 10, row.y, 150, 40 });
    }
}

TEST_F (DeveloperWindow, StressTestClicksDeliverOnThenOffDuringTheClick)
{
    auto view = makeWindow();
    // Real clicks need the view on screen. Declared after the view, the window is destroyed before
    // it.
    TestWindow window (*view);
    auto& button = view->getCommandInterpreterView().stressTestButton;

    testsupport::RecordingMessageListener listener;
    std::vector<bool> states, onTheStack;
    listener.onMessage = [&] (const juce::Message& message)
    {
        // Other message types fall through here, but the recorder still lists their type, so the
        // check of getTypes below would catch an extra message.
        if (auto* request = dynamic_cast<const StressTestStartStopMessage*> (&message))
        {
            // The state is copied out during the call because the message lives only as long as
            // the click's handler.
            states.push_back (request->shouldBeOn);
            // A message built on the stack and handed over, not posted: nobody holds a reference.
            onTheStack.push_back (message.getReferenceCount() == 0);
        }
    };
    gateway->get().listener = &listener;

    ASSERT_TRUE (click (button));
    ASSERT_TRUE (click (button));

    // The two clicks give exactly two messages. The first carries true and the second false, so a
    // message holds the state after the click and not the one before it.
    EXPECT_EQ ((std::vector<int> { MessageType::StressTestStartStopMessage, MessageType::StressTestStartStopMessage }), listener.getTypes());
    EXPECT_EQ ((std::vector<bool> { true, false }), states);
    EXPECT_EQ ((std::vector<bool> { true, true }), onTheStack);
    EXPECT_FALSE (button.getToggleState());

    // With no application the click still flips the button and sends nothing.
    gateway->get().listener = nullptr;
    // This third click turns the button on again. The recorder is detached by now, so its count
    // stays at the two messages from before.
    ASSERT_TRUE (click (button));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (2u, listener.getTypes().size());
}

TEST_F (DeveloperWindow, LinesWaitWhileAnotherTabShowsThenComeOldestFirst)
{
    auto view = makeWindow();
    TestWindow window (*view);
    // Any tab but the command interpreter will do. The drain still ticks, finds the output not
    // showing and leaves the queue as it was.
    view->getTabs().setCurrentTabIndex (1);

    // A long line with line breaks and control characters goes through whole.
    juce::String longLine;
    for (int i = 0; i < 1000; ++i)
        longLine << "line\n\t\x01 " << i;

    // Both lines must still be queued after the tick, unaltered and in the order they were added.
    addAndDrain (*view, { "first", longLine });
    EXPECT_EQ ((juce::StringArray { "first", longLine }), view->getQueuedLines());
    EXPECT_TRUE (output (*view).isEmpty());

    view->getTabs().setCurrentTabIndex (commandInterpreterTab);
    // The new line starts another drain, which takes the two held lines first. Each line is
    // written with two line breaks in front of it, so the text starts with a blank gap as well.
    addAndDrain (*view, { "third" });
    EXPECT_TRUE (view->getQueuedLines().isEmpty());
    EXPECT_EQ ("\n\nfirst\n\n" + longLine + "\n\nthird", output (*view));

    // A hidden window keeps its lines too.
    view->setVisible (false);
    // The command-interpreter tab is still current here, so it is the hidden window alone that
    // holds the line back.
    addAndDrain (*view, { "hidden" });
    EXPECT_EQ (juce::StringArray ("hidden"), view->getQueuedLines());
}

TEST_F (DeveloperWindow, ExcludeAndIgnoreButtonsDropWholeLinesForGood)
{
    auto view = makeWindow();
    TestWindow window (*view);
    auto& tab = view->getCommandInterpreterView();

    ASSERT_TRUE (click (tab.excludeSerialNumberButton));
    ASSERT_TRUE (click (tab.excludeRawMidiButton));
    // The match is exact and case-sensitive. Only "SerialNumberMessage" and "RawMidiMessages" are
    // dropped, while the lines that differ by case, a trailing space or an added "!" are written.
    addAndDrain (*view, { "SerialNumberMessage", "serialnumbermessage", "RawMidiMessages", "RawMidiMessages ", "SerialNumberMessage!" });
    EXPECT_EQ ("\n\nserialnumbermessage\n\nRawMidiMessages \n\nSerialNumberMessage!", output (*view));

    ASSERT_TRUE (click (tab.excludeSerialNumberButton));
    addAndDrain (*view, { "SerialNumberMessage", "RawMidiMessages" });
    // Only the serial number button went off, so the raw midi line is still dropped. The "!" in
    // front of the new line is the end of the earlier text, which shows that the line dropped
    // before did not come back.
    EXPECT_TRUE (output (*view).endsWith ("!\n\nSerialNumberMessage"));

    const auto before = output (*view);
    ASSERT_TRUE (click (tab.ignoreOutputButton));
    addAndDrain (*view, { "SerialNumberMessage", "serialnumbermessage", "other" });
    // Ignored lines are taken from the queue and discarded. If they were kept instead, they would
    // appear once the button is released.
    EXPECT_TRUE (view->getQueuedLines().isEmpty());
    EXPECT_EQ (before, output (*view));

    ASSERT_TRUE (click (tab.ignoreOutputButton));
    addAndDrain (*view, { "after" });
    // Only the line added after the release follows the old text.
    EXPECT_EQ (before + "\n\nafter", output (*view));
}

TEST_F (DeveloperWindow, ClearOutputLeavesTheQueue)
{
    // A drain period longer than the test: the queued lines wait through the click.
    auto view = makeWindow (600000);
    TestWindow window (*view);
    auto& tab = view->getCommandInterpreterView();
    // Puts text straight into the editor, so there is something to clear without a drain.
    tab.outputEditor.setText ("\n\nwritten before");

    view->addLogLine ("waiting");
    ASSERT_TRUE (click (tab.clearOutputButton));
    EXPECT_TRUE (output (*view).isEmpty());
    EXPECT_EQ (juce::StringArray ("waiting"), view->getQueuedLines());

    // Runs the tick by hand in place of the timer. It writes the line that outlived the clear, and
    // with the queue empty it also stops the timer.
    view->timerCallback();
    EXPECT_EQ ("\n\nwaiting", output (*view));
    EXPECT_FALSE (view->isTimerRunning());
}

TEST_F (DeveloperWindow, LinesFromFourThreadsAreEachWrittenOnceInTheirOrder)
{
    auto view = makeWindow (5);
    TestWindow window (*view);

    constexpr int threads = 4;
    constexpr int linesEach = 1000;
    // Written by the producers and read by the message loop's wait, so it has to be atomic.
    std::atomic<int> finished { 0 };
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t)
        producers.emplace_back ([&view, &finished, t]
                                {
                                    // A line such as "t2:17" names its producer and its place in
                                    // that producer's sequence, which is all the check at the end
                                    // needs.
                                    for (int i = 0; i < linesEach; ++i)
                                        view->addLogLine ("t" + juce::String (t) + ":" + juce::String (i));
                                    ++finished; });

    // The message loop drains while they run.
    const auto allAdded = pumpUntil ([&finished]
                                     { return finished == threads; },
                                     "the producers' end",
                                     60000);
    // The join comes before the assertion. A failing ASSERT returns from the test, and destroying
    // a thread that is still joinable ends the whole process. The producers also hold references
    // to the view and the counter.
    for (auto& producer : producers)
        producer.join();
    ASSERT_TRUE (allAdded);

    // Both conditions are needed: a drain can be over with lines still queued, so the end of the
    // drain alone would not prove that all was written.
    ASSERT_TRUE (pumpUntil ([&view]
                            { return view->getQueuedLines().isEmpty() && ! view->isDrainPending(); },
                            "an empty queue",
                            20000));

    const auto text = output (*view);
    ASSERT_TRUE (text.startsWith ("\n\n"));
    juce::StringArray written;
    // Past the two leading breaks the text reads "t0:0", break, break, "t1:0" and so on. Splitting
    // at single breaks leaves an empty token between lines, and these are removed before counting
    // to 4000.
    written.addTokens (text.substring (2), "\n", {});
    written.removeEmptyStrings();
    ASSERT_EQ (threads * linesEach, written.size());

    // next[t] is the number expected next from producer t. The threads may interleave freely, but
    // a lost, doubled or swapped line breaks its producer's count.
    std::vector<int> next (threads, 0);
    for (const auto& line : written)
    {
        // For "t2:17" the text between the first character and the colon gives 2, and the text
        // after the colon gives 17. The range check comes before t is used as an index.
        const auto t = line.substring (1, line.indexOfChar (':')).getIntValue();
        ASSERT_TRUE (t >= 0 && t < threads) << line;
        ASSERT_EQ (next[(size_t) t], line.fromFirstOccurrenceOf (":", false, false).getIntValue()) << line;
        ++next[(size_t) t];
    }
}
} // namespace
