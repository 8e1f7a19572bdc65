// The library page's row of tab-like buttons: one selected at a time, each invoking its command.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class NavigationBarButton : public juce::TextButton
{
public:
    ~NavigationBarButton() override;

    void paint (juce::Graphics& g) override;
    void clicked() override;

    int commandId = 0;
    juce::Image activeImage, inactiveImage;
    bool hasImages = false;

private:
    friend class NavigationBar;
    NavigationBarButton() = default;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NavigationBarButton)
};

class NavigationBar : public juce::Component
{
public:
    explicit NavigationBar (int numberOfButtons);
    ~NavigationBar() override;

    // Gives the button at index both images; an index outside the bar or a null image changes nothing.
    void setButtonImage (const juce::Image& activeImage, const juce::Image& inactiveImage, int index);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::OwnedArray<NavigationBarButton> buttons;

    // The radio group the next bar gives its buttons; every bar gets a group of its own.
    static int radioGroupId;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NavigationBar)
};
