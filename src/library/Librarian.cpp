/*
 * Drives the library page: tab bar, preset list, caption row, guides and the detail pane. Choosing
 * a tab or a row, or going back, asks the view model for a document. List items go to the list, a
 * single preset goes to the pane, and the uiState part sets the caption and the back button. Once
 * the list is filled, the guides are chosen from currentTab, the row count and the connection, so
 * that order matters. Board mode, settings and import go out as application commands. The pane
 * pointer may be null, and the pane's steps are then skipped.
 */
#include "library/Librarian.h"

#include "app/ApplicationCommandIds.h"
#include "app/UItoGenericJuceGateway.h"
#include "library/ChooserFolders.h"
#include "library/CustomListItemContentComponent.h"
#include "ui/BinaryDataHelper.h"
#include "ui/Dialogs.h"
#include "ui/FileChoosers.h"
#include "ui/KeyboardFocus.h"
#include "ui/LookAndFeel.h"

#include <cmath>

using namespace Library;
namespace ids = ApplicationCommandIds;

namespace
{
constexpr int captionHeight = 54;
constexpr int barHeight = 60;
constexpr int barBottomGap = 5;
constexpr int listBottomOverlap = 16; // the list reaches under the bar, whose top row it leaves free
constexpr int guideBottomGap = 70;
constexpr int settingsButtonX = 332;
constexpr int settingsButtonY = 8;
constexpr int importButtonY = 13;
constexpr int backButtonPlace = 12;
constexpr int backButtonSize = 36;
constexpr float guideFontHeight = 20.0f;

const char* const userGuideText = "Connect your SonoPlate product to your Mac or PC using Bluetooth (if available) or USB.\n\n"
                                  "Then select a template to start making your own sonoplates.";
// With a device connected there is nothing to connect: only the second step is left.
const char* const connectedUserGuideText = "Select a template to start making your own sonoplates.";
const char* const favoriteGuideText = "You have no favorites";
const char* const firmwareGuideText = "Your Orbalt J9 needs a firmware update in order to use this feature.";
const char* const noTemplatesText = "There are no templates here yet.";
const char* const noSonoplatesText = "There are no SonoPlates here yet.";

// One tab of the bar. A row's index in tabRows is also the index of its button in navigationBar,
// so the order of the rows decides which button gets which command.
struct TabRow
{
    const char* text;
    const char* activeImage;
    const char* inactiveImage;
    juce::CommandID commandId;
};

// The five tabs in the order of the bar's buttons.
const TabRow tabRows[] = {
    { "User", "menuuseractive_png", "menuuserinactive_png", ids::userButtonPressed },
    { "Library", "menulibraryactive_png", "menulibraryinactive_png", ids::libraryButtonPressed },
    { "Templates", "menutemplatesactive_png", "menutemplatesinactive_png", ids::templatesButtonPressed },
    { "Favorites", "menufavoritesactive_png", "menufavoritesinactive_png", ids::favoritesButtonPressed },
    { "Pedal", "menupedalactive_png", "menupedalinactive_png", ids::boardsButtonPressed },
};

juce::Image picture (const char* name)
{
    return BinaryDataHelper::getDisplayDependentFromMemory (name, 0);
}

juce::Font guideFont()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), guideFontHeight, juce::Font::plain);
}

// Compares with the six types whose items fill the list. Any other type, the empty text included,
// is not a list, and applyDocument then leaves the rows alone.
bool isListContentType (const juce::String& type)
{
    for (const auto* key : { &jsonKeySonoplateListItems, &jsonKeyProductListItems, &jsonKeyEffectListItems, &jsonKeyArtistListItems, &jsonKeyUserSonoplateListItems, &jsonKeyBoardsListItems })
        if (type == key->toString())
            return true;

    return false;
}

// The text of a string value; empty for any other type.
juce::String textOf (const juce::var& value)
{
    return value.isString() ? value.toString() : juce::String();
}

// The "uiState" object of a document; void when it has none (or one of another type).
juce::var uiStateOf (const juce::var& document)
{
    const auto uiState = document.getDynamicObject() != nullptr ? document[jsonKeyUiState] : juce::var();
    return uiState.getDynamicObject() != nullptr ? uiState : juce::var();
}

// A null pointer or malformed text gives a void value, which applyDocument and applyUiState both
// ignore, so a bad answer leaves the page as it was.
juce::var parse (const char* json)
{
    return json != nullptr ? juce::JSON::parse (juce::String::fromUTF8 (json)) : juce::var();
}

void invoke (juce::CommandID commandId)
{
    dialogs::invokeCommand (commandId);
}
} // namespace

//==============================================================================
GetStartedGuideBaseComponent::GetStartedGuideBaseComponent (const juce::String& text, const juce::Image& picture)
{
    // image is still null here, so the resized() inside setupLabel places only the label. The
    // picture gets its bounds with the next resized().
    setupLabel (text);
    image = std::make_unique<juce::ImageComponent>();
    addAndMakeVisible (*image);
    image->setImage (picture, juce::RectanglePlacement::centred);
    image->setVisible (true);
}

GetStartedGuideBaseComponent::GetStartedGuideBaseComponent (const juce::String& text)
{
    setupLabel (text);
}

GetStartedGuideBaseComponent::~GetStartedGuideBaseComponent() = default;

// Also replaces the text of an existing guide: each call builds a new label, so callers that run
// often compare the text first.
void GetStartedGuideBaseComponent::setupLabel (const juce::String& text)
{
    auto made = std::make_unique<juce::Label>();
    // The assignment deletes the previous label, and a JUCE component leaves its parent when it is
    // destroyed, so repeated calls do not pile up labels.
    label = std::move (made);
    addAndMakeVisible (*label);
    label->setText (text, juce::dontSendNotification);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (guideFont());
    // A new label has empty bounds, and a guide that keeps its size gets no resized() from its
    // parent, so the text would stay invisible without this call.
    resized();
}

// Stacks the label above the picture in shares of the height. In a guide of 400 x 600 the label
// takes y 60 to 180, and the picture starts 40 below it at y 220 and is 300 high.
void GetStartedGuideBaseComponent::resized()
{
    const auto w = getWidth();
    const auto h = (float) getHeight();

    if (label != nullptr)
        label->setBounds (10, (int) (0.1f * h), w - 20, (int) (0.2f * h));

    if (image != nullptr && label != nullptr)
        image->setBounds (10, label->getBottom() + 40, w - 20, (int) (0.5f * h));
}

//==============================================================================
navigateBackButton::navigateBackButton() = default;
navigateBackButton::~navigateBackButton() = default;

// Strokes an open chevron that points left, scaled from the button's size. At 36 x 36 the stroke
// is 2.16 thick and x is 0 + 7 + 2 = 9, so the line runs from (9, 7.3) to (1.8, 14.5) and back to
// (9, 21.7). The hover and pressed flags are ignored, so the picture is the same in every state.
void navigateBackButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto thickness = 0.06f * h;
    const auto x = (float) ((int) (0.02f * w) + (int) (0.2f * h) + (int) thickness);

    juce::Path chevron;
    chevron.startNewSubPath (x, 0.3f * h - 3.5f);
    chevron.lineTo (x - 0.2f * h, 0.5f * h - 3.5f);
    chevron.lineTo (x, 0.7f * h - 3.5f);

    g.setColour (findColour (Librarian::captionColourId));
    g.strokePath (chevron, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
Librarian::Librarian()
    : userGuide (userGuideText, picture ("connectguide_png"))
    , favoriteGuide (favoriteGuideText)
    , boardsGuide (juce::String(), picture ("boardsconnectguide_png"))
    , boardsFWUpdateGuide (firmwareGuideText)
{
    // 1., 2. The label lies above the list until the content is ready.
    gettingReadyLabel.setText ("Getting ready ...", juce::dontSendNotification);
    addAndMakeVisible (searchResultsList);
    addAndMakeVisible (gettingReadyLabel);

    // 3., 4.
    addAndMakeVisible (navigationBar);
    for (int tab = 0; tab < (int) std::size (tabRows); ++tab)
    {
        auto* button = navigationBar.buttons[tab];
        // A place in the bar without a button is skipped, and the remaining tabs are still set up.
        if (button == nullptr)
            continue;

        const auto& row = tabRows[tab];
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::grey);
        navigationBar.setButtonImage (picture (row.activeImage), picture (row.inactiveImage), tab);
        button->setButtonText (row.text);
        button->commandId = row.commandId;
    }
    // The tabs do not react straight after construction, while the page still says that it is
    // getting ready.
    navigationBar.setEnabled (false);

    // 5.
    topLabel.setName ("topLabel");
    topLabel.setEditable (false, false, false);
    topLabel.setWantsKeyboardFocus (false);
    topLabel.setColour (juce::Label::textColourId, juce::Colour (captionColour));
    topLabel.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    topLabel.setJustificationType (juce::Justification::left);
    addAndMakeVisible (topLabel);

    // 6.
    backButton.setColour (juce::TextButton::buttonColourId, juce::Colours::grey);
    backButton.onClick = [this]
    { navigateBack(); };
    // Added hidden: the button appears only when a document's uiState asks for it, see
    // updateUiElementsVisibility.
    addChildComponent (backButton);

    // 7.
    const auto gears = picture ("settingsgears_png");
    // The height follows the picture's proportions at the fixed width, rounded down: a picture
    // twice as wide as it is high gives half the width. Without a valid picture the division is
    // skipped and the height keeps its initial value.
    if (gears.isValid() && gears.getWidth() > 0)
        settingsButtonHeight = (int) std::floor ((double) settingsButtonWidth * gears.getHeight() / gears.getWidth());
    // One picture serves the normal, hover and pressed states; only the overlay colour tells them
    // apart.
    settingsButton.setImages (false, true, true, gears, 1.0f, juce::Colour (captionColour), gears, 1.0f, juce::Colours::white, gears, 1.0f, juce::Colour (qv_colours::disabled), 0.0f);
    settingsButton.onClick = []
    { invoke (ids::showSettings); };
    addAndMakeVisible (settingsButton);

    // 8.
    importButton.onClick = [this]
    { chooseFilesToImport(); };
    // Starts hidden; switchTab shows it on the User tab alone.
    addChildComponent (importButton);

    // 9.
    boardsLoadingLabel.setJustificationType (juce::Justification::centred);
    boardsLoadingLabel.setFont (guideFont());
    addChildComponent (boardsLoadingLabel);

    // 10.
    boardsGuide.setupLabel (boardsGuideText (namesOfBoardProducts()));
    for (auto* guide : std::initializer_list<juce::Component*> { &userGuide, &favoriteGuide, &boardsGuide, &boardsFWUpdateGuide, &emptyListGuide, &noBoardsGuide })
        addChildComponent (guide);

    // Tab in reading order: the caption row left to right (its buttons are not on one height), the list,
    // the tabs.
    keyboardfocus::makeHolder (*this);
    // Counting starts at 1 because JUCE reads an explicit focus order of 0 as none set.
    int order = 0;
    for (auto* c : std::initializer_list<juce::Component*> { &backButton, &importButton, &settingsButton, &searchResultsList, &navigationBar })
        c->setExplicitFocusOrder (++order);
}

Librarian::~Librarian() = default;

void Librarian::paint (juce::Graphics& g)
{
    g.fillAll (findColour (pageColourId));
}

void Librarian::resized()
{
    const auto w = getWidth(), h = getHeight();

    // Example for a height of 700: the bar takes y 635 to 695 and the list y 54 to 684, so the
    // list's last 49 pixels lie behind the bar. The bar was added later and is therefore drawn on
    // top.
    navigationBar.setBounds (0, h - barHeight - barBottomGap, w, barHeight);
    topLabel.setBounds (40, 0, w, captionHeight);
    searchResultsList.setBounds (0, captionHeight, w, h - captionHeight - listBottomOverlap);
    gettingReadyLabel.setBounds (juce::roundToInt (0.1 * w), juce::roundToInt (0.5 * h), juce::roundToInt (0.8 * w), juce::roundToInt (0.05 * h));
    backButton.setBounds (backButtonPlace, backButtonPlace, backButtonSize, backButtonSize);
    boardsLoadingLabel.setBounds (10, h / 3, w - 20, 40);
    settingsButton.setBounds (settingsButtonX, settingsButtonY, settingsButtonWidth, settingsButtonHeight);
    // Measured from the gears button, so that one must be placed first. If the gears were 20 wide,
    // this button would start at 332 - 60 - 18 = 254, be 68 wide and end at 322, 10 pixels before
    // the gears.
    importButton.setBounds (settingsButton.getX() - 3 * settingsButtonWidth - 18, importButtonY, (int) (settingsButtonWidth * 3.4), settingsButtonHeight);

    // The guides share one place, under the caption and clear of the bar: at a height of 700 they
    // end at y 630, 5 pixels above it. A new guide has to be added to this list and to the one in
    // the constructor.
    for (auto* guide : std::initializer_list<juce::Component*> { &userGuide, &favoriteGuide, &boardsGuide, &boardsFWUpdateGuide, &emptyListGuide, &noBoardsGuide })
        guide->setBounds (0, captionHeight, w, h - captionHeight - guideBottomGap);
}

//==============================================================================
juce::StringArray Librarian::namesOfBoardProducts() const
{
    const auto& products = dataModel->products;
    const auto& definitions = products.getDefinitions();

    // The names of the hidden products, through their main product for a variant.
    juce::StringArray hiddenNames;
    for (const auto cmsId : products.getApplicationTable().getHiddenProductIdList())
    {
        int midiId = -1;
        for (const auto& record : definitions.getRecords())
            if (record.cmsProductId == cmsId)
            {
                // A variant counts as its main product: hiding a variant whose parentMidiId is 5
                // hides the name of the product with midiId 5, and with it every product of that
                // name.
                midiId = record.isVariant ? record.parentMidiId : record.midiId;
                break;
            }

        juce::String name;
        for (const auto* product : products.products)
            if (product != nullptr && product->midiId == midiId)
            {
                name = product->productName;
                break;
            }

        // An id that leads to no product adds an empty name, which excludes only a product whose
        // own name is empty.
        hiddenNames.add (name);
    }

    juce::StringArray names;
    for (const auto* product : products.products)
        if (product != nullptr && product->hasBoards && ! hiddenNames.contains (product->productName))
            names.add (product->productName);

    return names;
}

juce::String Librarian::boardsGuideText (const juce::StringArray& names)
{
    juce::String joined;
    for (int i = 0; i < names.size(); ++i)
    {
        // The last name is joined with "or" and the earlier ones with commas: three names read "A,
        // B or C", two read "A or B", and one stands alone.
        if (i > 0)
            joined << (i == names.size() - 1 ? " or " : ", ");
        joined << names[i];
    }

    return "To load your boards please connect " + joined + " to your PC or Mac using Bluetooth (if available) or a USB cable.";
}

//==============================================================================
double Librarian::getListScrollFraction() const
{
    const auto* box = searchResultsList.listBox.get();
    if (box == nullptr)
        return 0.0;

    const auto* viewport = box->getViewport();
    const auto* content = viewport != nullptr ? viewport->getViewedComponent() : nullptr;
    if (content == nullptr)
        return 0.0;

    const auto scrollable = content->getHeight() - viewport->getViewHeight();
    // Rows that all fit leave nothing to scroll; the test gives 0 for them and avoids dividing by
    // zero.
    return scrollable > 0 ? (double) viewport->getViewPositionY() / (double) scrollable : 0.0;
}

// The inverse of getListScrollFraction, measured against the rows present now: 0.5 of 600
// scrollable pixels is 300. Fill the list first, or the fraction is applied to the old height.
void Librarian::setListScrollFraction (double fraction)
{
    auto* box = searchResultsList.listBox.get();
    auto* viewport = box != nullptr ? box->getViewport() : nullptr;
    const auto* content = viewport != nullptr ? viewport->getViewedComponent() : nullptr;
    if (content == nullptr)
        return;

    const auto scrollable = content->getHeight() - viewport->getViewHeight();
    // The product is negative when the rows are shorter than the view: 200 pixels in a view of 400
    // with fraction 1 gives -200, which becomes 0. A fraction that is not finite also goes to the
    // top, as it cannot be rounded to a pixel.
    auto y = std::isfinite (fraction) ? juce::roundToInt (fraction * (double) scrollable) : 0;
    if (y <= 0)
        y = 0;

    viewport->setViewPosition (viewport->getViewPositionX(), y);
}

void Librarian::setListClicksEnabled (bool enabled)
{
    // Both flags are needed: the first covers the list box itself, the second its child
    // components, which include the rows.
    if (auto* box = searchResultsList.listBox.get())
        box->setInterceptsMouseClicks (enabled, enabled);
}

//==============================================================================
juce::var Librarian::refreshDocument()
{
    if (! viewModel->viewChosen)
        return {};

    return viewModel->keepAnswer (viewModel->navigate (LibraryViewModel::refresh, -1.0, -1));
}

void Librarian::applyListDocument (const juce::var& document)
{
    searchResultsList.setListItems (document);
}

// Applies the whole uiState, the scroll position included. Call it after the list has its new
// items, because the fraction is converted with the current content height.
void Librarian::applyUiState (const juce::var& document)
{
    const auto uiState = uiStateOf (document);
    if (uiState.isVoid())
        return;

    const auto position = uiState["listYPos"];
    // JSON numbers arrive as a double or as an integer, depending on how they are written (0.5 or
    // 1), so each numeric type is accepted. A missing or non-numeric value scrolls to the top.
    setListScrollFraction (position.isDouble() || position.isInt() || position.isInt64() ? (double) position : 0.0);
    updateUiElementsVisibility (uiState);
    updateUiElementsTexts (uiState);
}

void Librarian::updateUiElementsFromJson (const char* json)
{
    applyUiState (parse (json));
}

void Librarian::updateUiElementsVisibility (const juce::var& uiState)
{
    if (uiState.isVoid())
        return;

    const auto visible = uiState["visibleBackButton"];
    // A missing key or one that is not a boolean hides the button, so each uiState has to ask for
    // it anew.
    backButton.setVisible (visible.isBool() && (bool) visible);
}

void Librarian::updateUiElementsTexts (const juce::var& uiState)
{
    if (uiState.isVoid())
        return;

    // Without a text in the uiState the caption is cleared, not kept.
    topLabel.setText (textOf (uiState["textContentFrame"]), juce::dontSendNotification);
}

// Keeps the pane and the empty-content view exclusive: exactly one of them has its visible flag
// set afterwards. The callback comes last, so that its receiver finds both flags already changed.
void Librarian::showDetailPane (bool show)
{
    if (detailView == nullptr)
        return;

    detailView->getDetailViewComponent().setVisible (show);
    detailView->getEmptyContentViewComponent().setVisible (! show);

    if (onDetailPaneShownOrHidden != nullptr)
        onDetailPaneShownOrHidden();
}

// Sends a document to the list or the pane by its content type and reports what it held. Unlike
// applyUiState it ignores listYPos, so callers that want the stored scroll position must set it
// themselves. It fills the pane but never shows it; that is left to the caller. A void document
// changes nothing.
Librarian::Applied Librarian::applyDocument (const juce::var& document)
{
    Applied applied;
    if (document.isVoid())
        return applied;

    applied.contentType = document.getDynamicObject() != nullptr ? textOf (document[jsonKeyContentType]) : juce::String();

    if (isListContentType (applied.contentType))
    {
        applyListDocument (document);
    }
    else if (applied.contentType == jsonKeySonoplateItem.toString())
    {
        const auto* items = document[jsonKeyItems].getArray();
        applied.hasDetailItem = items != nullptr && ! items->isEmpty();

        if (applied.hasDetailItem && detailView != nullptr)
        {
            detailView->setSonoplate (items->getFirst());
            // Remembered so that hidePaneUnlessListed can look for this preset in later lists.
            paneSonoplateId = textOf (items->getFirst()[jsonKeySonoplateId]);
        }
        else if (! applied.hasDetailItem)
            showDetailPane (false); // nothing chosen: the previous preset must not stay on show
    }

    const auto uiState = uiStateOf (document);
    updateUiElementsVisibility (uiState);
    updateUiElementsTexts (uiState);
    return applied;
}

juce::String Librarian::updateFromJsonString (const char* json)
{
    return applyDocument (parse (json)).contentType;
}

//==============================================================================
void Librarian::searchResultsListRowSelected (int row)
{
    // Read before applyDocument, which may replace the rows that this position refers to.
    const auto fraction = getListScrollFraction();
    const auto applied = applyDocument (viewModel->keepAnswer (viewModel->navigate (LibraryViewModel::selectRow, fraction, row)));
    updateEmptyListGuide();

    if (applied.contentType == jsonKeySonoplateItem.toString())
    {
        // The pane is shown only now, after applyDocument has filled it, so the previous preset
        // does not flash up. An answer without an item has already switched to the empty-content
        // view.
        if (applied.hasDetailItem)
            showDetailPane (true);

        // Sent for an empty answer too, since the empty-content view also needs the editor out of
        // the way.
        invoke (ids::hideEditor);
    }
    else if (applied.contentType == jsonKeyBoardItem.toString())
    {
        setListScrollFraction (0.0);
    }
}

void Librarian::navigateBack()
{
    const auto document = viewModel->keepAnswer (viewModel->navigate (LibraryViewModel::back, 0.0, -1));
    // Unlike a row selection, going back also applies listYPos through applyUiState, so the list
    // returns to the position that the document carries.
    applyListDocument (document);
    applyUiState (document);

    if (currentTab == userTab)
        updateGetStartedGuides();
    else
        updateEmptyListGuide();

    resized();
}

// The common path of the five tab handlers. The steps depend on each other: currentTab is set
// before the guides read it, and the list is filled before the guides and the pane check look at
// its rows.
void Librarian::switchTab (int tab, LibraryViewModel::UserView view)
{
    // 1. Importing belongs to the User tab; Templates hides the button too.
    importButton.setVisible (tab == userTab);

    // 2.
    currentTab = tab;

    // 3.
    if (tab == boardsTab)
    {
        // Records that the Pedal tab is open, not that a device was asked: leaving the tab sends
        // leaveBoardMode even if no enterBoardMode went out. Pressing the tab again while it is
        // open repeats the request.
        boardMode = true;

        if (dataModel->connected.load())
        {
            const auto* definition = dataModel->products.getDefinitions().findFirst (dataModel->products.getConnectedMidiId());

            // A device without a known definition is treated like one that does not use the
            // command protocol: it is asked to enter board mode.
            if (definition == nullptr || ! definition->usesCommandProtocol)
            {
                invoke (ids::enterBoardMode);
                waitingForBoardModeAck = true;
                // The rows stay deaf to clicks until something enables them again; choosing
                // another tab does so in step 7.
                setListClicksEnabled (false);
            }
        }
    }
    else if (boardMode)
    {
        invoke (ids::leaveBoardMode);
        boardMode = false;
    }

    // 4.-6.
    const auto fraction = getListScrollFraction();
    const auto document = viewModel->keepAnswer (viewModel->changeUserView (view, fraction, false));
    applyListDocument (document);
    applyUiState (document);

    // 7. The list may have stopped taking clicks for board mode; the ack may never have come.
    if (tab != boardsTab)
        setListClicksEnabled (true);

    // 8.
    updateGetStartedGuides();
    hidePaneUnlessListed();
    resized();
}

// The handlers differ only in the pair they pass: the tab selects buttons and guides on this page,
// the view selects what the view model answers with. The two must stay matched.
void Librarian::userButtonPressed()
{
    switchTab (userTab, LibraryViewModel::user);
}

void Librarian::libraryButtonPressed()
{
    switchTab (libraryTab, LibraryViewModel::library);
}

void Librarian::templatesButtonPressed()
{
    switchTab (templatesTab, LibraryViewModel::templates);
}

void Librarian::favoritesButtonPressed()
{
    switchTab (favoritesTab, LibraryViewModel::favorites);
}

void Librarian::boardsButtonPressed()
{
    switchTab (boardsTab, LibraryViewModel::boards);
}

//==============================================================================
void Librarian::refreshSearch (bool keepScrollPosition)
{
    const auto document = refreshDocument();

    searchResultsList.setListItems (document);
    // Taken after the new rows are in and before applyUiState moves the list to listYPos. If the
    // list stands at 300 of 600 scrollable pixels, 0.5 is kept and restored at the end, even if
    // the document asked for the top.
    const auto fraction = getListScrollFraction();

    applyUiState (document);
    resized();

    // Comes after resized(), which may change the view's height and with it the pixel position
    // that the fraction stands for.
    if (keepScrollPosition)
        setListScrollFraction (fraction);

    updateGetStartedGuides();
}

// Like refreshSearch without keeping the position: the list goes where the document's listYPos
// puts it.
void Librarian::showRefreshedList()
{
    const auto document = refreshDocument();
    searchResultsList.setListItems (document);
    applyUiState (document);
    updateGetStartedGuides();
}

void Librarian::updateEmptyListGuide()
{
    // Library and Templates have no guide of their own: an empty list there, at any level, says that it
    // is empty once the content is ready.
    const auto empty = searchResultsList.getNumRows() == 0 && (currentTab == libraryTab || currentTab == templatesTab)
                       && ! gettingReadyLabel.isVisible();
    const juce::String text (currentTab == templatesTab ? noTemplatesText : noSonoplatesText);

    // The label is rebuilt only for a different text, since this runs on every guide update.
    if (empty && (emptyListGuide.label == nullptr || emptyListGuide.label->getText() != text))
        emptyListGuide.setupLabel (text);

    emptyListGuide.setVisible (empty);
}

void Librarian::updateUserGuideForConnection()
{
    const auto connected = dataModel->connected.load();
    const juce::String text (connected ? connectedUserGuideText : userGuideText);

    if (userGuide.label == nullptr || userGuide.label->getText() != text)
        userGuide.setupLabel (text);

    // The picture shows how to connect.
    if (userGuide.image != nullptr)
        userGuide.image->setVisible (! connected);
}

// An empty result means that no message is due: no device is connected, there is no current
// product, or the product has boards.
juce::String Librarian::noBoardsText() const
{
    // A device without boards: its tab would otherwise stay blank.
    const auto* product = dataModel->connected.load() ? dataModel->products.getCurrentProduct() : nullptr;

    if (product == nullptr || product->hasBoards)
        return {};

    return "Your " + product->productName + " keeps no preset boards.";
}

// Shows at most one of the five guides, and none while the list has rows. Call it after any change
// of the rows, the tab or the connection.
void Librarian::updateGetStartedGuides()
{
    const auto setShown = [this] (bool user, bool favorite, bool boards, bool firmware, bool noBoards)
    {
        userGuide.setVisible (user);
        favoriteGuide.setVisible (favorite);
        boardsGuide.setVisible (boards);
        boardsFWUpdateGuide.setVisible (firmware);
        noBoardsGuide.setVisible (noBoards);
    };

    // These two run before the early return below, because the empty-list guide must also be
    // hidden again once rows have arrived.
    updateEmptyListGuide();
    updateUserGuideForConnection();

    if (searchResultsList.getNumRows() != 0)
    {
        setShown (false, false, false, false, false);
        boardsLoadingLabel.setVisible (false);
        return;
    }

    switch (currentTab)
    {
        case userTab:
            setShown (true, false, false, false, false);
            boardsLoadingLabel.setVisible (false);
            break;

        case favoritesTab:
            setShown (false, true, false, false, false);
            boardsLoadingLabel.setVisible (false);
            break;

        case boardsTab:
        {
            // The loading label stays as the boards' transfer left it.
            const auto noBoards = noBoardsText();

            if (! dataModel->connected.load())
            {
                setShown (false, false, true, false, false);
            }
            else if (dataModel->connectedProduct.needsFirmwareUpdate())
            {
                setShown (false, false, false, true, false);
            }
            else if (noBoards.isNotEmpty())
            {
                if (noBoardsGuide.label == nullptr || noBoardsGuide.label->getText() != noBoards)
                    noBoardsGuide.setupLabel (noBoards);

                setShown (false, false, false, false, true);
            }
            else
            {
                // Connected, up to date and with boards, but no rows yet: the guides stay away and
                // leave the place to the loading label, if it is on.
                setShown (false, false, false, false, false);
            }
            break;
        }

        default:
            setShown (false, false, false, false, false);
            boardsLoadingLabel.setVisible (false);
            break;
    }
}

void Librarian::refreshDetailView (bool send)
{
    if (detailView == nullptr || ! detailView->getDetailViewComponent().isVisible())
        return;

    // The raw pointer belongs to the temporary string, which lives until the end of this statement
    // and therefore outlasts the call. Splitting the line without keeping the string would leave
    // the pointer dangling.
    updateFromJsonString (viewModel->refreshDetailView (send).toRawUTF8());
}

// Returns every view to its root and then asks for the current one again, from the top. The tab
// itself does not change, so board mode is left as it is.
void Librarian::resetSearchAfterReconfig()
{
    viewModel->resetAllViewsToRoot();
    const auto document = viewModel->keepAnswer (viewModel->changeUserView ((LibraryViewModel::UserView) viewModel->currentView, 0.0, true));
    applyListDocument (document);
    applyUiState (document);
    // The root under new settings may hold nothing where the level before held rows, or the reverse.
    updateGetStartedGuides();
    hidePaneUnlessListed();
    resized();
}

void Librarian::hidePaneUnlessListed()
{
    if (detailView == nullptr || ! detailView->getDetailViewComponent().isVisible())
        return;

    // Searches the items, not the row components, so rows scrolled out of sight count as well. An
    // empty id ends the loop at once and the pane is hidden; rows without an id can never match.
    for (int row = 0; row < searchResultsList.getNumRows() && paneSonoplateId.isNotEmpty(); ++row)
        if (textOf (searchResultsList.getItem (row)[jsonKeySonoplateId]) == paneSonoplateId)
            return;

    // The list on show no longer holds the preset: the pane would stand for a pick that is not there.
    showDetailPane (false);
}

void Librarian::updateOnMidiChange()
{
    if (searchResultsList.isVisible())
    {
        // applyDocument is used here because it leaves listYPos alone, so the document does not
        // move the list, and because it drops the void answer given before a view is chosen.
        applyDocument (refreshDocument());
        updateGetStartedGuides();
    }

    // Checked after the list was refreshed, since a preset answer without items has hidden the
    // pane by then.
    if (detailView != nullptr && detailView->getDetailViewComponent().isVisible())
        updateFromJsonString (viewModel->refreshDetailView (true).toRawUTF8());
}

void Librarian::deselectListButtonsForAllRows()
{
    for (int row = 0; row < searchResultsList.getNumRows(); ++row)
    {
        // Rows out of sight may have no component, in which case null comes back and there are no
        // buttons to reset.
        if (auto* content = searchResultsList.getContentForRowIfOnscreen (row))
            content->deselectSettingsListButtons();

        searchResultsList.openButtonsRow = -1;
    }
}

void Librarian::animateDeleteUserSonoplateForAllRows()
{
    for (int row = 0; row < searchResultsList.getNumRows(); ++row)
        if (auto* content = searchResultsList.getContentForRowIfOnscreen (row))
            content->animateDeleteUserSonoplate();
}

//==============================================================================
void Librarian::chooseFilesToImport()
{
    ui::FileChoice choice;
    choice.title = "Choose sonoplates";
    choice.initialLocation = chooserfolders::startingFolder (dataModel->storage.settings, SettingsStorage::settingsKeyLastImportFolder);
    choice.patterns = "*.spr";
    choice.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::canSelectMultipleItems;

    // The answer may come after the page is gone; the SafePointer is then null and the choice is
    // dropped. An empty array means that nothing was picked, and the remembered folder stays
    // unchanged.
    ui::getFileChoosers().choose (choice, [safe = juce::Component::SafePointer<Librarian> (this)] (const juce::Array<juce::File>& files)
                                  {
                                      if (safe == nullptr || files.isEmpty())
                                          return;

                                      chooserfolders::remember (safe->dataModel->storage.settings, SettingsStorage::settingsKeyLastImportFolder, files.getFirst().getParentDirectory());
                                      // Stored before the command is sent, so that the files are
                                      // in place when it is handled.
                                      safe->filesToImport = files;
                                      invoke (ids::importUserSonoplates); });
}
