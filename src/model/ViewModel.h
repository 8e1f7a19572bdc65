// The main window's shared layout record, held by the model, the application and the main content
// through juce::SharedResourcePointer<ViewModel>. A plain record: the model may not link the editor.
#pragma once

#include <juce_core/juce_core.h>

struct ViewModel
{
    int searchResultListWidth = 380;
    int detailViewMaximumWidth = 640;
    juce::String layoutJson; // written and parsed back by the main content's layout
    bool editorIsShown = false; // set with the selected slot's show-editor flag

    JUCE_LEAK_DETECTOR (ViewModel)
};
