/*
 * Draws and runs a row of radio buttons that share the bar's width equally. The constructor
 * creates the buttons in one radio group, so switching one on switches the others off, and the one
 * switched on invokes its commandId. Images are optional: a button given a pair draws the one for
 * its state above its text, a button without draws text only.
 */
#include "ui/NavigationBar.h"

#include "app/MainWindow.h"
#include "ui/LookAndFeel.h"

// Starts at 1 because JUCE treats group 0 as no group.
int NavigationBar::radioGroupId = 1;

NavigationBarButton::~NavigationBarButton() = default;

void NavigationBarButton::paint (juce::Graphics& g)
{
    g.setFont (qv_lookAndFeelHelpers::getDefaultSmallFont());

    const auto width = getWidth(), height = getHeight();
    auto imageW = 0.0f;
    auto imageH = 0;
    if (activeImage.isValid())
    {
        imageW = (float) activeImage.getWidth() * 0.25f;
        imageH = (int) ((float) activeImage.getHeight() * 0.25f);
    }
    // The box is a quarter of the active image's size, centred, a tenth down from the top. On a
    // 120 by 100 button a 200 by 160 image gets x 35, y 10, 50 by 40. The inactive image uses the
    // same box, so nothing jumps on a change of state.
    const juce::Rectangle<int> imageBox ((int) ((float) (width / 2) - imageW / 2.0f), (int) (0.1f * (float) height), (int) imageW, imageH);

    const auto on = getToggleState();
    juce::Rectangle<int> textArea (2, 0, width - 2, height);

    if (hasImages)
    {
        const auto& image = on ? activeImage : inactiveImage;
        if (image.isValid() && ! imageBox.isEmpty())
            g.drawImage (image, imageBox.toFloat(), juce::RectanglePlacement::centred);

        g.setColour (findColour (on ? qv_ColourIds::brightTextColourId : qv_ColourIds::dimmedColourId));
        textArea = { 2, (int) (0.65f * (float) height), width - 4, (int) (0.25f * (float) height) };
    }
    else
    {
        g.setColour (on ? juce::Colours::black : findColour (qv_ColourIds::brightTextColourId));
    }

    g.drawFittedText (getButtonText(), textArea, juce::Justification::centredBottom, 0);
}

void NavigationBarButton::clicked()
{
    // JUCE also reports a click on the button that the radio group switches off; without this test
    // its command would run too.
    if (getToggleState())
        MainWindow::getApplicationCommandManager()->invokeDirectly (commandId, false);
}

NavigationBar::NavigationBar (int numberOfButtons)
{
    for (auto i = 0; i < numberOfButtons; ++i)
    {
        auto* button = new NavigationBarButton();
        button->setRadioGroupId (radioGroupId);
        button->setClickingTogglesState (true);

        auto edges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
        if (i == 0)
            edges = juce::Button::ConnectedOnRight;
        else if (i == numberOfButtons - 1)
            edges = juce::Button::ConnectedOnLeft;
        button->setConnectedEdges (edges);

        addAndMakeVisible (button);
        buttons.add (button);
    }

    // A bar with fewer than three buttons gives null here and starts without a selection. Sending
    // no notification keeps the command from running during construction.
    if (auto* third = buttons[2])
        third->setToggleState (true, juce::dontSendNotification);

    ++radioGroupId;
}

NavigationBar::~NavigationBar() = default;

void NavigationBar::setButtonImage (const juce::Image& activeImage, const juce::Image& inactiveImage, int index)
{
    auto* button = buttons[index];
    if (button == nullptr || ! activeImage.isValid() || ! inactiveImage.isValid())
        return;

    button->activeImage = activeImage;
    button->inactiveImage = inactiveImage;
    button->hasImages = true;
    button->repaint();
}

void NavigationBar::paint (juce::Graphics&)
{
}

void NavigationBar::resized()
{
    if (buttons.isEmpty())
        return;

    // The width stays fractional until each position is cut to whole pixels, so rounding does not
    // add up: 100 pixels for three buttons give x 0, 33 and 66.
    const auto w = (float) getWidth() / (float) buttons.size();
    for (auto i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds ((int) ((float) i * w), 0, (int) w, getHeight());
}
