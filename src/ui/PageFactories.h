// The pages the main content hosts but whose libraries come later in the build order: the library page,
// the account pages and the developer page. Those libraries implement the interfaces below; the
// executable fills PageFactories with their makers at start-up, and the shell builds each page once.
#pragma once

#include "app/ApplicationViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/*  What a hosted page may ask of the main content that hosts it. Message thread only. */
class PageHost
{
public:
    virtual ~PageHost();

    // True from a dialog's show step until the host's hide command (0x201010) clears it.
    virtual bool isDialogShowing() const = 0;

    // The show step: the popup host adopts the dialog, centres and shows it over the dimmed window,
    // and marks a dialog as showing. The page keeps owning the dialog; the host lets go of it before any
    // page is destroyed.
    virtual void showDialog (juce::Component& dialog) = 0;

    // Lays the main content out again after the page changed what is visible.
    virtual void relayout() = 0;
};

//==============================================================================
/*  The library column, the detail pane and the empty-content view, with the library's view model: the
    core's library area itself, and what the shell asks of it below. One instance for the program's
    life. Message thread only. */
class LibraryPage : public LibraryView
{
public:
    ~LibraryPage() override;

    // The column on the left; the shell adds it as a child and gives it its bounds.
    virtual juce::Component& getLibrarianComponent() = 0;
    // The two pages of the content area; the shell puts each into its holder. The page (and the core
    // through LibraryView) set their visibility; the shell's layout reads it.
    virtual juce::Component& getDetailViewComponent() = 0;
    virtual juce::Component& getEmptyContentViewComponent() = 0;
    // The layout hides the empty view's message whenever the editor or the detail pane covers it.
    virtual void hideEmptyContentMessage() = 0;

    /*  The page's share of a command, run after the shell's own steps of the same command. Returns
        false for an id the page has nothing to do for.
        - 0x300000 … 0x300070: the tab handlers, refresh, row deselection and delete animation.
        - 0x200260: deletes, through the gateway, the preset whose deletion the list confirmed.
        - 0x200270, 0x200350: refresh the search keeping the scroll position (the shell has copied or
          renamed through the gateway and updated the detail title).
        - 0x200290: refresh the search from the top; the shell calls it only after a successful save.
        - 0x200310: stores the picture the detail pane's drop target received and refreshes the pane.
        - 0x500010: the reset after the browse settings changed; the shell calls it only then. */
    virtual bool perform (juce::CommandID commandId) = 0;

    // What the result list keeps for its row actions; the shell sets its dialogs up with it.
    struct RowFields
    {
        juce::String sonoplateId; // the user preset of the open row
        juce::String sonoplateName; // the name handed to the rename and copy dialogs
        int productMidiId = 0; // that preset's product
        juce::String boardId; // the board handed to the board-rename dialog
        juce::String boardName;
    };
    virtual RowFields getRowFields() = 0;

    // The chosen files of the last confirmed import dialog (the import reads them, never changes them).
    virtual juce::Array<juce::File> getFilesToImport() = 0;

    // A board's signal-chain direction changed: the boards view, when current, refreshes its list.
    virtual void onBoardSignalChainDirectionChanged() = 0;

    // The view model's three listeners; null before the core goes.
    virtual void setMessageListener (juce::MessageListener* listener) = 0;
};

//==============================================================================
/*  The log-in page (over the whole window) and the profile page (over the library column).
    Message thread only. */
class AccountPages : public AccountView
{
public:
    ~AccountPages() override;

    // The shell adds both as hidden children, the profile page first, and gives them their bounds.
    virtual juce::Component& getProfilePage() = 0;
    virtual juce::Component& getLoginPage() = 0;

    /*  The pages' share of a command, after the shell's own steps. Returns false for other ids.
        - 0x100055: hides the log-in page (the shell then enables and shows the library).
        - 0x500100: the profile page refreshed and shown when the account has a logged-in user, else
          the log-in page (the shell has disabled the other pages and hidden the settings).
        - 0x500110: hides the profile page (the shell then enables the other pages). */
    virtual bool perform (juce::CommandID commandId) = 0;

    // Sign-up or log-in done: the pages' share, before the shell enables the other pages again.
    virtual void showAccountSignedIn() = 0;
};

//==============================================================================
/*  The developer window, hosted hidden in the content area, and its dialogs. Message thread only. */
class DeveloperPage
{
public:
    virtual ~DeveloperPage();

    // The shell puts it into the developer holder, hidden; only the shell's showDeveloperView shows it.
    virtual juce::Component& getDeveloperView() = 0;

    /*  0x202010 … 0x202050: while no dialog shows, set the dialog up (0x202030 only) and show it
        through the host; otherwise drop the request (developer dialogs are never queued).
        Returns false for other ids. */
    virtual bool perform (juce::CommandID commandId) = 0;
};

//==============================================================================
/*  Filled by the executable before the main content is built. An empty maker (or one that gives
    null) means no page of that kind: its area stays empty and its commands and calls do nothing.
    The host outlives every page made with it. */
struct PageFactories
{
    std::function<std::unique_ptr<LibraryPage> (PageHost&)> makeLibraryPage;
    std::function<std::unique_ptr<AccountPages> (PageHost&)> makeAccountPages;
    std::function<std::unique_ptr<DeveloperPage> (PageHost&)> makeDeveloperPage;
};
