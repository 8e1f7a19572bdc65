// What a parameter control may ask of its view: a help text beside it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MouseOverHandler
{
public:
    virtual ~MouseOverHandler() = default;

    virtual void triggerMouseOverEvent (juce::Component* control, juce::String text) = 0;
    virtual void terminateMouseOverEvent() = 0;
};
