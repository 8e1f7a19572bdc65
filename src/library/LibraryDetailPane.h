// The content area's two library pages as the library page drives them: the detail pane that shows the
// chosen preset and the empty-content view shown when there is none. The detail library fills it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Message thread only. The library page holds one for the program's life and sets the visibility of
    both components; the main content's layout reads it. */
class LibraryDetailPane
{
public:
    virtual ~LibraryDetailPane() = default;

    virtual juce::Component& getDetailViewComponent() = 0;
    virtual juce::Component& getEmptyContentViewComponent() = 0;

    // Shows one preset item of a "Sonoplate item" document in the pane's preset view.
    virtual void setSonoplate (const juce::var& item) = 0;
    // The title follows the selected preset's or board's current name.
    virtual void updateTitle() = 0;
    // A device went: the preset view's store button is disabled and the board view hidden.
    virtual void resetAfterDisconnection() = 0;
    // The empty-content view's message: the model's status text, or none.
    virtual void showEmptyContentMessage() = 0;
    virtual void hideEmptyContentMessage() = 0;
    // The picture file the pane's drop target last received; empty without one.
    virtual juce::String getDroppedProfilePicturePath() = 0;
};
