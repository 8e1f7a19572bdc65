// The embedded user-interface pictures by resource name ("menuuseractive_png"), decoded once and then
// shared through juce::ImageCache.
#pragma once

#include <juce_graphics/juce_graphics.h>

class BinaryDataHelper
{
public:
    // A null image for a name that is not embedded. The size is kept for the callers; every picture
    // is embedded once, at the largest size it is drawn.
    static juce::Image getDisplayDependentFromMemory (const char* resourceName, const int& size);
};
