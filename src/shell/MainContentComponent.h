// The main window's one content component: the library column, the content area with its four pages,
// the overlays and the popup host; the application's command target.
#pragma once

#include "ui/PageFactories.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  Built once with the window; pages and dialogs are only shown, hidden and laid out afterwards.
    Message thread only. */
class MainContentComponent : public juce::Component
    , public juce::ApplicationCommandTarget
    , public juce::MultiTimer
    , public PageHost
{
public:
    explicit MainContentComponent (const PageFactories& factories);
    ~MainContentComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerId) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    // PageHost.
    bool isDialogShowing() const override { return dialogShowing; }
    void showDialog (juce::Component& dialog) override;
    void relayout() override { resized(); }

    static constexpr juce::uint32 backgroundColour = 0xff0e222c;

    // The hosted pages; null when their maker was not filled.
    std::unique_ptr<LibraryPage> libraryPage;
    std::unique_ptr<AccountPages> accountPages;
    std::unique_ptr<DeveloperPage> developerPage;

    juce::Component contentArea;
    juce::Component emptyContentHolder;
    juce::Component detailViewHolder;
    juce::Component editorHolder;
    juce::Component developerViewHolder;

private:
    bool dialogShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
