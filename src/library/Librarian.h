// The library page: the caption row (back, caption, import, settings), the result list, the tab bar of
// the five library views and the get-started guides shown for an empty list.
#pragma once

#include "library/LibraryDetailPane.h"
#include "library/LibraryViewModel.h"
#include "library/SearchResultsList.h"
#include "ui/Buttons.h"
#include "ui/LookAndFeel.h"
#include "ui/NavigationBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

class UItoGenericJuceGateway;

// A panel with a centred text and, for some guides, a picture below it.
class GetStartedGuideBaseComponent : public juce::Component
{
public:
    GetStartedGuideBaseComponent (const juce::String& text, const juce::Image& picture);
    explicit GetStartedGuideBaseComponent (const juce::String& text);
    ~GetStartedGuideBaseComponent() override;

    void resized() override;

    // Replaces the label by a new one with the text.
    void setupLabel (const juce::String& text);

    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::ImageComponent> image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GetStartedGuideBaseComponent)
};

struct UserGetStartedGuide : GetStartedGuideBaseComponent
{
    using GetStartedGuideBaseComponent::GetStartedGuideBaseComponent;
};

struct FavoriteGetStartedGuide : GetStartedGuideBaseComponent
{
    using GetStartedGuideBaseComponent::GetStartedGuideBaseComponent;
};

struct BoardsGetStartedGuide : GetStartedGuideBaseComponent
{
    using GetStartedGuideBaseComponent::GetStartedGuideBaseComponent;
};

struct BoardsFWUpdateGetStartedGuide : GetStartedGuideBaseComponent
{
    using GetStartedGuideBaseComponent::GetStartedGuideBaseComponent;
};

// The caption row's back step: a left-pointing chevron, nothing else.
class navigateBackButton : public juce::TextButton
{
public:
    navigateBackButton();
    ~navigateBackButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (navigateBackButton)
};

/*  Message thread only. Holds no library state beyond the current tab and the two board-mode flags:
    every step asks the library view model, keeps its answer as the model's last answer (keepAnswer)
    and applies that document as it is to the list, the caption row and the detail pane: no text is
    made or parsed on the way. Texts from the application core still come in by updateFromJsonString. */
class Librarian : public juce::Component
    , public SearchResultsListOwner
{
public:
    // The tab indexes, in the order of the bar's buttons.
    enum Tab
    {
        userTab = 0,
        libraryTab = 1,
        templatesTab = 2,
        favoritesTab = 3,
        boardsTab = 4
    };

    Librarian();
    ~Librarian() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void userButtonPressed();
    void libraryButtonPressed();
    void templatesButtonPressed();
    void favoritesButtonPressed();
    void boardsButtonPressed();

    // Re-runs the current level; with keepScrollPosition the list stays where it stood.
    void refreshSearch (bool keepScrollPosition);

    // SearchResultsListOwner.
    void searchResultsListRowSelected (int row) override;
    juce::String updateFromJsonString (const char* json) override;

    // Applies the "uiState" of a list text: scroll position, back button, caption.
    void updateUiElementsFromJson (const char* json);
    void updateUiElementsVisibility (const juce::var& uiState);
    void updateUiElementsTexts (const juce::var& uiState);

    void updateGetStartedGuides();
    // The user guide asks to connect a device only while none is connected.
    void updateUserGuideForConnection();
    // The text of the boards tab's guide for a connected device without boards; empty otherwise.
    juce::String noBoardsText() const;
    // Shows or hides only the guide of an empty Library or Templates list.
    void updateEmptyListGuide();
    void refreshDetailView (bool send);
    void resetSearchAfterReconfig();
    void updateOnMidiChange();
    void deselectListButtonsForAllRows();
    void animateDeleteUserSonoplateForAllRows();

    // The list's vertical position as a fraction of its scrollable height, and setting it.
    double getListScrollFraction() const;
    void setListScrollFraction (double fraction);

    // Whether the result list's list box (and its rows) take mouse clicks.
    void setListClicksEnabled (bool enabled);

    // The current level again, as the boards' transfer and signal-chain changes show it: list, caption
    // row and guides.
    void showRefreshedList();

    // The board guide's text for the runtime product list (names of the products with boards, hidden
    // products left out).
    static juce::String boardsGuideText (const juce::StringArray& boardProductNames);
    juce::StringArray namesOfBoardProducts() const;

    static constexpr int pageColourId = qv_ColourIds::darkestColourId;
    static constexpr int captionColourId = qv_ColourIds::brightTextColourId;
    static constexpr juce::uint32 captionColour = qv_colours::brightText;

    // The pane the main content hosts beside the page; set right after construction, not owned.
    LibraryDetailPane* detailView = nullptr;
    juce::SharedResourcePointer<DataModel> dataModel;
    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway;
    juce::SharedResourcePointer<Library::LibraryViewModel> viewModel;

    SearchResultsList searchResultsList { *this };
    juce::Label gettingReadyLabel;
    NavigationBar navigationBar { 5 };
    navigateBackButton backButton;
    juce::Label topLabel;
    TextButtonWithBorder importButton { "import sonoplates" };
    juce::ImageButton settingsButton;
    UserGetStartedGuide userGuide;
    FavoriteGetStartedGuide favoriteGuide;
    BoardsGetStartedGuide boardsGuide;
    BoardsFWUpdateGetStartedGuide boardsFWUpdateGuide;
    // Says that an empty Library or Templates list has nothing, rather than leaving it blank.
    GetStartedGuideBaseComponent emptyListGuide { juce::String() };
    // Says that the connected device keeps no boards, on its empty boards tab.
    GetStartedGuideBaseComponent noBoardsGuide { juce::String() };
    juce::Label boardsLoadingLabel;
    int settingsButtonWidth = 36;
    int settingsButtonHeight = 28;
    bool waitingForBoardModeAck = false;
    bool boardMode = false;
    int currentTab = templatesTab;
    juce::Array<juce::File> filesToImport;

    // Called after the page showed or hid the detail pane, so the host can lay the content out again.
    std::function<void()> onDetailPaneShownOrHidden;

private:
    // What one parsed text gave: its content type, and for a preset detail whether it had an item.
    struct Applied
    {
        juce::String contentType;
        bool hasDetailItem = false;
    };

    Applied applyDocument (const juce::var& document);
    void applyListDocument (const juce::var& document);
    void applyUiState (const juce::var& document);
    juce::var refreshDocument();
    void switchTab (int tab, Library::LibraryViewModel::UserView view);
    void navigateBack();
    void chooseFilesToImport();
    void showDetailPane (bool show);
    // After a tab switch or a settings change: the pane goes when the list on show lacks its preset.
    void hidePaneUnlessListed();

    juce::String paneSonoplateId; // the preset the pane was last given

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Librarian)
};
