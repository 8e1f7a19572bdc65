/*
 * Drives a StoreFeedback through its saving, saved and resting texts on a real button, with time
 * held in a plain variable. The fixture hands the feedback a clock that reads this variable, and
 * the tests set it and call the timer callback themselves, so stage limits are checked to the
 * millisecond. One test instead lets the real timer run while the clock stays under its control.
 */
#include "UiTestSupport.h"

#include "support/juce/RecordingMessageListener.h"
#include "ui/StoreFeedback.h"

using namespace uitest;

namespace
{
constexpr const char* resting = "Store in Pedal";
constexpr const char* saving = "Saving SonoPlate";
constexpr const char* saved = "SonoPlate saved successfully";

class StoreFeedbackTest : public UiTest
{
protected:
    StoreFeedbackTest()
    {
        button.setSize (300, 40);
    }

    // One tick of the timer with the clock at the given time; the button's text after it.
    juce::String tickAt (juce::uint32 at)
    {
        clockMs = at;
        feedback.timerCallback();
        return button.getButtonText();
    }

    juce::uint32 clockMs = 1000;
    // Captures this, so each call reads the current clockMs and a test moves time by assigning to
    // it.
    const StoreFeedback::Clock clock = [this]
    { return clockMs; };
    // Must stay above the feedback, which is built on it and is destroyed before it.
    ImageAndTextButtonWithBorder button { resting };
    StoreFeedback feedback { button, clock, 500, resting };
};
} // namespace

TEST_F (StoreFeedbackTest, EachStageEndsAtTheFirstTickAtLeast501MsAfterItBegan)
{
    feedback.start();
    EXPECT_EQ (button.getButtonText(), saving);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.centreTextOnly);
    EXPECT_TRUE (feedback.isTimerRunning());
    EXPECT_EQ (feedback.getTimerInterval(), 500);

    EXPECT_EQ (tickAt (1500), saving);
    EXPECT_EQ (tickAt (1501), saved);
    EXPECT_TRUE (button.getToggleState());
    // The second stage counts from the tick that began it, 1501, so 2001 is only 500 ms in and
    // 2002 is the first to end it.
    EXPECT_EQ (tickAt (2001), saved);
    EXPECT_EQ (tickAt (2002), resting);

    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (button.centreTextOnly);
    EXPECT_FALSE (feedback.isTimerRunning());
}

TEST_F (StoreFeedbackTest, ItsOwnTimerMovesThroughTheStagesAsTheClockAllows)
{
    StoreFeedback quick (button, clock, 1, resting);
    quick.start();

    clockMs += StoreFeedback::stageMinimumMs;
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return button.getButtonText() == saved; }));
    // Advanced only once the saved text is seen, because that stage takes its start from the
    // clock.
    clockMs += StoreFeedback::stageMinimumMs;
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! quick.isTimerRunning(); }));
    EXPECT_EQ (button.getButtonText(), resting);
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (StoreFeedbackTest, AStartDuringEitherStageBeginsAgainAtSaving)
{
    struct Case
    {
        const char* name;
        juce::uint32 restartAt; // after the first start at 1000
    };
    const Case cases[] = { { "while saving", 1300 }, { "while saved", 1700 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clockMs = 1000;
        feedback.start();
        // For the 1700 case this tick reaches the saved stage first; for 1300 it ticks at 1000 and
        // stays in saving.
        tickAt (c.restartAt >= 1501 ? 1501 : 1000);
        clockMs = c.restartAt;
        feedback.start();
        EXPECT_EQ (button.getButtonText(), saving);
        EXPECT_TRUE (button.getToggleState());

        // The wait counts from the restart: 1300 gives saving at 1800 and saved at 1801, though
        // the first start alone would have ended at 1501.
        EXPECT_EQ (tickAt (c.restartAt + 500), saving);
        EXPECT_EQ (tickAt (c.restartAt + 501), saved);
        feedback.end();
    }
}

TEST_F (StoreFeedbackTest, ATextSetBySomeoneElseStaysUntilTheNextStart)
{
    feedback.start();
    button.setButtonText ("Not enough resources to run this SonoPlate");

    EXPECT_EQ (tickAt (1501), "Not enough resources to run this SonoPlate");
    EXPECT_EQ (tickAt (5000), "Not enough resources to run this SonoPlate");

    feedback.start();
    EXPECT_EQ (button.getButtonText(), saving);
    // The clock still stood at 5000 at the second start, so 5501 is 501 ms later.
    EXPECT_EQ (tickAt (5501), saved);
}

TEST_F (StoreFeedbackTest, EndGoesBackToTheRestingTextNowAndANewRestingTextIsTheLastStagesTarget)
{
    feedback.start();
    feedback.end();
    EXPECT_EQ (button.getButtonText(), resting);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (button.centreTextOnly);
    EXPECT_FALSE (feedback.isTimerRunning());

    feedback.setRestingText ("Store in Amp");
    feedback.start();
    tickAt (1501);
    EXPECT_EQ (tickAt (2002), "Store in Amp");
}
