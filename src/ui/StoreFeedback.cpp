/*
 * Leads a button through its saving and saved texts on a timer. start shows the first text; each
 * tick tells the stage from the button's current text and, once it has lasted long enough, shows
 * the next text or calls end.
 */
#include "ui/StoreFeedback.h"

StoreFeedback::StoreFeedback (ImageAndTextButtonWithBorder& b, Clock c, int tick, juce::String resting)
    : button (b)
    , clock (std::move (c))
    , tickMs (tick)
    , restingText (std::move (resting))
{
}

StoreFeedback::~StoreFeedback()
{
    stopTimer();
}

juce::uint32 StoreFeedback::now() const
{
    return clock != nullptr ? clock() : juce::Time::getMillisecondCounter();
}

void StoreFeedback::showTextOnly (bool textOnly)
{
    button.centreTextOnly = textOnly;
    button.resized();
    button.repaint();
}

void StoreFeedback::start()
{
    stageStartedMs = now();

    if (button.getButtonText() != savingText)
        button.setButtonText (savingText);

    showTextOnly (true);
    button.setToggleState (true, juce::dontSendNotification);
    startTimer (tickMs);
}

void StoreFeedback::end()
{
    stopTimer();

    if (button.getButtonText() != restingText)
        button.setButtonText (restingText);

    button.setToggleState (false, juce::dontSendNotification);
    showTextOnly (false);
}

void StoreFeedback::timerCallback()
{
    const auto text = button.getButtonText();
    const bool saving = text == savingText;

    // The unsigned difference stays right when the millisecond counter wraps: a stage begun at
    // 4294967200 and a tick at 500 give 596, which passes the minimum of 501.
    if ((! saving && text != savedText) || now() - stageStartedMs < stageMinimumMs)
        return;

    stageStartedMs = now();

    if (saving)
        button.setButtonText (savedText);
    else
        end();
}
