// The feedback a store or save button gives after its store: "Saving SonoPlate", then "SonoPlate saved
// successfully", then the button's resting text again.
#pragma once

#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  Each stage ends at the first tick at least stageMinimumMs after it began, by the clock it is given;
    the button stays toggled on and shows its text alone while the feedback runs. A start during the
    feedback starts again at "Saving". The stage is the button's text: once someone else puts another
    text there, the ticks change nothing until the next start. Message thread only. */
class StoreFeedback : public juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>;

    static constexpr const char* savingText = "Saving SonoPlate";
    static constexpr const char* savedText = "SonoPlate saved successfully";
    static constexpr juce::uint32 stageMinimumMs = 501;

    // clock: milliseconds (juce::Time::getMillisecondCounter when empty); tickMs: the timer's period.
    StoreFeedback (ImageAndTextButtonWithBorder& button, Clock clock, int tickMs, juce::String restingText);
    ~StoreFeedback() override;

    // The text the button shows when no feedback runs; what the last stage goes back to.
    void setRestingText (const juce::String& text) { restingText = text; }
    const juce::String& getRestingText() const noexcept { return restingText; }

    void start();
    // Back to the resting text now, the timer stopped.
    void end();

    // The tick: moves on from a stage that has lasted long enough.
    void timerCallback() override;

private:
    juce::uint32 now() const;
    void showTextOnly (bool textOnly);

    ImageAndTextButtonWithBorder& button;
    const Clock clock;
    const int tickMs;
    juce::String restingText;
    juce::uint32 stageStartedMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StoreFeedback)
};
