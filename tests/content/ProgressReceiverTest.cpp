/*
 * Checks how progress is shared out over a budget of steps. Each update adds the remaining
 * progress divided by the steps still left, so the budget may change between updates without the
 * value jumping back. A recording subclass keeps every value and text it is sent, and the tests
 * compare these with numbers worked out by hand.
 */
#include "content/ProgressReceiver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RecordingReceiver : public ProgressReceiver
{
public:
    using ProgressReceiver::ProgressReceiver;

    void onProgressUpdate (float value, juce::String text) override
    {
        values.push_back (value);
        texts.add (text);
    }

    std::vector<float> values;
    juce::StringArray texts;
};

TEST (ProgressReceiver, StepsShareTheBudgetEqually)
{
    RecordingReceiver receiver (4);

    for (const auto* text : { "one", "", "three", "four" })
        receiver.sendProgressUpdate (text);

    // Each step adds a quarter, for example 0.25 + 0.75 / 3 = 0.5. Quarters are exact in a float,
    // so plain equality is enough. The empty text uses up a step like the others.
    EXPECT_EQ ((std::vector<float> { 0.25f, 0.5f, 0.75f, 1.0f }), receiver.values);
    EXPECT_EQ (juce::StringArray ({ "one", "", "three", "four" }), receiver.texts);
    EXPECT_EQ (4, receiver.stepsDone);
}

TEST (ProgressReceiver, AChangedBudgetTakesEffectAtOnce)
{
    RecordingReceiver receiver (13);
    // The budget is read at each step, so the first one is worth 1/39 and not 1/13.
    receiver.totalSteps = 39;
    receiver.sendProgressUpdate ("first");
    EXPECT_FLOAT_EQ (1.0f / 39.0f, receiver.values.front());

    // Raised half way: the rest is shared over the new remainder.
    RecordingReceiver raised (4);
    raised.sendProgressUpdate ({});
    raised.sendProgressUpdate ({});
    raised.totalSteps = 6;
    raised.sendProgressUpdate ({});
    // Two of four steps reached 0.5. With a budget of 6, four steps are left for the other half,
    // which gives 0.625.
    EXPECT_FLOAT_EQ (0.5f + 0.5f / 4.0f, raised.values.back());
}

// Past the budget each step halves what remains: never back, never past 1, no division by zero.
TEST (ProgressReceiver, StepsPastTheBudgetApproachOne)
{
    RecordingReceiver receiver (2);

    for (int i = 0; i < 40; ++i)
        receiver.sendProgressUpdate ({});

    // The second step uses up the budget, and the 38 after it have nothing left to halve, so they
    // stay at 1.
    EXPECT_EQ (1.0f, receiver.values[1]);

    RecordingReceiver lowered (8);

    for (int i = 0; i < 4; ++i)
        lowered.sendProgressUpdate ({});

    lowered.totalSteps = 2; // below the steps done
    lowered.sendProgressUpdate ({});
    lowered.sendProgressUpdate ({});
    // Four of eight steps gave 0.5. With the budget now below the steps done, each step adds half
    // of the rest: 0.75, then 0.875.
    EXPECT_FLOAT_EQ (0.75f, lowered.values[4]);
    EXPECT_FLOAT_EQ (0.875f, lowered.values[5]);

    for (const auto* r : { &receiver, &lowered })
        for (size_t i = 1; i < r->values.size(); ++i)
        {
            EXPECT_GE (r->values[i], r->values[i - 1]);
            EXPECT_LE (r->values[i], 1.0f);
        }
}

TEST (ProgressReceiver, AResetRestoresTheBudget)
{
    RecordingReceiver receiver (3);
    // The reset must return to the 3 given at construction, not to this later value.
    receiver.totalSteps = 10;
    receiver.sendProgressUpdate ({});
    receiver.resultInfo = "done";
    receiver.resetProgress();

    EXPECT_EQ (0.0f, receiver.progress);
    EXPECT_EQ (0, receiver.stepsDone);
    EXPECT_EQ (3, receiver.totalSteps);
    EXPECT_EQ ("", receiver.resultInfo);
}
} // namespace
