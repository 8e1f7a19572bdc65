// The library as the main content hosts it: the librarian page, the detail pane and the empty-content
// view, with the library view model: the core's library area and the shell's LibraryPage.
#pragma once

#include "library/Librarian.h"
#include "ui/PageFactories.h"

/*  One for the program's life, message thread only. Without a detail pane, plain components stand in
    its place (their visibility still set) and the pane's calls do nothing. */
class LibrarianPage : public LibraryPage
{
public:
    LibrarianPage (PageHost& host, std::unique_ptr<LibraryDetailPane> pane);
    ~LibrarianPage() override;

    juce::Component& getLibrarianComponent() override { return librarian; }
    juce::Component& getDetailViewComponent() override;
    juce::Component& getEmptyContentViewComponent() override;
    void hideEmptyContentMessage() override;

    bool perform (juce::CommandID commandId) override;
    RowFields getRowFields() override;
    juce::Array<juce::File> getFilesToImport() override { return librarian.filesToImport; }
    void onBoardSignalChainDirectionChanged() override;
    void setMessageListener (juce::MessageListener* listener) override;

    void refreshLibrarySearch (bool keepScrollPosition) override;
    void refreshLibraryDetail (bool send) override;
    void updateLibraryOnMidiChange() override;
    void updateDetailViewTitle() override;
    void setDetailViewVisible (bool visible) override;
    void setEmptyContentViewVisible (bool visible) override;
    void showEmptyContentMessage() override;
    void resetLibraryDetailPane() override;
    void resetLibraryToRoot() override;
    void setLibraryHiddenItems (const juce::Array<int>& productIds, const juce::StringArray& artistIds) override;
    bool isLibrarianGettingReady() override;
    void finishLibrarianGettingReady() override;
    int getLibrarianTab() override { return librarian.currentTab; }
    bool isLibrarianVisible() override { return librarian.isVisible(); }
    bool isLibrarianInBoardMode() override { return librarian.boardMode; }
    void enterLibrarianDeviceBoardMode() override;
    void clearLibrarianBoardMode() override;
    void onBoardModeAcknowledged() override;
    bool libraryShowsBoards() override { return librarian.currentTab == Librarian::boardsTab; }
    void showBoardTransferProgress (const juce::String& text) override;
    void rebuildBoardsList() override;

    PageHost& host;
    const std::unique_ptr<LibraryDetailPane> detailPane; // never null
    Librarian librarian;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibrarianPage)
};

// The library page with the given pane; pane may be null.
std::unique_ptr<LibraryPage> makeLibrarianPage (PageHost& host, std::unique_ptr<LibraryDetailPane> pane);

// The program's library page, the maker the executable puts into PageFactories::makeLibraryPage.
std::unique_ptr<LibraryPage> makeProgramLibraryPage (PageHost& host);
