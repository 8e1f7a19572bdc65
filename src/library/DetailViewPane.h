// The detail pane and the empty-content view as the library page drives them.
#pragma once

#include "library/DetailView.h"
#include "library/LibraryDetailPane.h"

/*  Owns both views for the program's life; the main content hosts them. Message thread only. */
class DetailViewPane : public LibraryDetailPane
{
public:
    explicit DetailViewPane (DetailViewOptions options = {});
    ~DetailViewPane() override;

    juce::Component& getDetailViewComponent() override { return detailView; }
    juce::Component& getEmptyContentViewComponent() override { return emptyContentView; }
    void setSonoplate (const juce::var& item) override { detailView.setSonoplate (item); }
    void updateTitle() override { detailView.updateTitle(); }
    void resetAfterDisconnection() override;
    void showEmptyContentMessage() override { emptyContentView.showMessage(); }
    void hideEmptyContentMessage() override { emptyContentView.hideMessage(); }
    juce::String getDroppedProfilePicturePath() override { return detailView.getSonoplateView().getDroppedProfilePicturePath(); }

    DetailView detailView;
    EmptyContentView emptyContentView;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailViewPane)
};
