/*
 * Shows one preset in a detail pane and lets the user store, export, describe or favourite it.
 * DetailView passes a list item to SonoPlateView::setSonoplate, which reads it once into members
 * and child components, then lays out and repaints. Later clicks work from the kept sonoplateId
 * and go back to storage, not to the item. Storing, editing and reporting an export or a dropped
 * picture go out as application commands; where one may destroy the view, a SafePointer is checked
 * before members are touched again. The editor's text and savedDescription must agree whenever
 * editing ends, because losing focus restores savedDescription.
 */
#include "library/DetailView.h"

#include "app/ApplicationCommandIds.h"
#include "library/ChooserFolders.h"
#include "library/LibraryItems.h"
#include "library/VideoLink.h"
#include "ui/BinaryDataHelper.h"
#include "ui/Dialogs.h"
#include "ui/FileChoosers.h"
#include "ui/KeyboardFocus.h"
#include "ui/LookAndFeel.h"

namespace
{
namespace ids = ApplicationCommandIds;

constexpr int pageColourId = qv_ColourIds::darkestColourId;
constexpr int panelColourId = qv_ColourIds::panelColourId;
const juce::Colour textColour (qv_colours::brightText);
constexpr int pageTextColourId = qv_ColourIds::brightTextColourId;
const juce::Colour pencilOverlay (qv_colours::brightText);
const juce::Colour disabledPencilOverlay (qv_colours::disabled);
constexpr int artistBackdropId = qv_ColourIds::disabledColourId;
const juce::Colour transparentOverlay (juce::Colours::transparentWhite);

// The panel starts at y 54 and is painted getHeight() - 59 high, so it ends 5 above the bottom
// edge: in a pane 600 high it runs from 54 to 595.
constexpr int headerHeight = 54;
constexpr int panelCornerRadius = 7;
constexpr int titleX = 19;
constexpr int titleY = 83;
constexpr int artistLineY = 111; // (int) (83 + 1.8 * 16)
constexpr int headerButtonY = 69;
constexpr int headerButtonSize = 40;
constexpr int descriptionX = 20;
constexpr int descriptionY = 154;
constexpr int descriptionWidth = 360;
constexpr int sideButtonSize = 40;
constexpr int panelRightMargin = 5; // the panel stops 5 short of the pane's right edge
constexpr int pictureGapAboveStore = 10;

const juce::String notEnoughResourcesText { "Not enough resources to run this SonoPlate" };

juce::Image embedded (const char* name, int size)
{
    return BinaryDataHelper::getDisplayDependentFromMemory (name, size);
}

// The product picture of a lower-cased form type; any other text takes the default one.
juce::Image productPicture (const juce::String& formType)
{
    // The comparison is exact, so callers must lower-case the form type first, as setSonoplate
    // does. A new row's text has to be lower case too, or it can never match.
    struct Row
    {
        const char* formType;
        const char* resource;
    };
    // clang-format off
    static const Row rows[] = {
        { "sonoplate amp",                 "productamp_png" },
        { "sonoplate mini pedal",          "productminipedal_png" },
        { "sonoplate j7 type pedal",       "productj7pedal_png" },
        { "sonoplate j4 type pedal",       "productj4pedal_png" },
        { "sonoplate j9 type pedal board", "productj9board_png" },
        { "sonoplate j6 type pedal board", "productj6board_png" },
    };
    // clang-format on
    for (const auto& row : rows)
        if (formType == row.formType)
            return embedded (row.resource, 150);
    // Reached for an empty form type as well as an unlisted one, so the store button is never left
    // with the previous preset's product.
    return embedded ("productdefault_png", 150);
}

// Normal, hover and pressed states get the same image and overlay, so the icon does not react to
// the mouse. An opaque overlay recolours the image's shape, which is how one pencil picture serves
// as enabled and disabled; a fully transparent overlay leaves the picture's own colours.
void setIcon (juce::ImageButton& button, const juce::Image& image, juce::Colour overlay)
{
    button.setImages (false, true, true, image, 1.0f, overlay, image, 1.0f, overlay, image, 1.0f, overlay);
}

// Shown and enabled together, or hidden and disabled together.
void offer (juce::Component& component, bool shown)
{
    // Visibility alone would leave a hidden component enabled, so both flags move together and
    // neither can be left over from an earlier state.
    component.setVisible (shown);
    component.setEnabled (shown);
}
} // namespace

//==============================================================================
SonoPlateViewTextEditor::SonoPlateViewTextEditor() = default;
SonoPlateViewTextEditor::~SonoPlateViewTextEditor() = default;

//==============================================================================
ArtistImageComponent::ArtistImageComponent() = default;
ArtistImageComponent::~ArtistImageComponent() = default;

void ArtistImageComponent::paint (juce::Graphics& g)
{
    // The circle's diameter is the height alone, so the component is expected to be square;
    // SonoPlateView::resized gives it equal sides.
    const auto h = (float) getHeight();
    // Only pictures that are not the user's get the coloured disc, which shows through wherever
    // the picture is transparent or missing.
    if (! isUserPicture)
    {
        g.setColour (findColour (artistBackdropId));
        g.fillEllipse (0.0f, 0.0f, h, h);
    }

    juce::Path circle;
    circle.addEllipse (0.0f, 0.0f, h, h);
    // Both clips intersect, so the square picture drawn below is cut to the circle and cannot
    // spill out of a component narrower than it is high.
    g.reduceClipRegion (getLocalBounds());
    g.reduceClipRegion (circle);

    const auto iw = sourceImage.isValid() ? sourceImage.getWidth() : 0;
    const auto ih = sourceImage.isValid() ? sourceImage.getHeight() : 0;
    const auto d = std::abs (iw - ih) / 2.0;
    const auto s = juce::jmin (iw, ih);
    // Takes the centred square of the picture. For 300 x 200, d is 50 and s is 200, giving the
    // area (50, 0, 200, 200); for 200 x 300 the offset of 50 goes to y instead.
    cropArea = iw > ih ? juce::Rectangle<int> ((int) d, 0, s, s) : juce::Rectangle<int> (0, (int) d, s, s);
    // With no picture s is 0 and the crop stays invalid, which also keeps the scale h / s below
    // from dividing by zero.
    croppedImage = s > 0 ? sourceImage.getClippedImage (cropArea) : juce::Image();

    if (croppedImage.isValid() && getHeight() > 0)
        g.drawImageTransformed (croppedImage, juce::AffineTransform::scale (h / (float) s));
}

//==============================================================================
UserProfileImageDragAndDropComponent::UserProfileImageDragAndDropComponent()
    : icon (embedded ("detailcamera_png", 156))
{
}

UserProfileImageDragAndDropComponent::~UserProfileImageDragAndDropComponent() = default;

void UserProfileImageDragAndDropComponent::paint (juce::Graphics& g)
{
    const auto H = (float) getHeight();
    const auto W = getWidth();
    g.setColour (findColour (pageColourId));
    g.fillEllipse (0.0f, 0.0f, H, H);
    // While files hover over the target only the plain disc is left; the missing dashes, hint and
    // icon are the drop feedback.
    if (dragHovering)
        return;

    juce::Path circle;
    circle.addEllipse (0.0f, 0.0f, H, H);
    // Starting at the circle's right-hand point.
    circle.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, H / 2.0f, H / 2.0f));
    juce::Path dashed;
    // All sizes follow the height. At a height of 100 the dashes and gaps are 4.4 long and the
    // line is 1.8 thick.
    const float dashes[] = { 0.044f * H, 0.044f * H };
    juce::PathStrokeType (0.018f * H).createDashedStroke (dashed, circle, dashes, 2);
    g.setColour (findColour (panelColourId));
    g.fillPath (dashed);

    g.setColour (findColour (qv_ColourIds::textColourId));
    g.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    float iw, y;
    // The hint text is drawn only from a width of 201 up. There the icon moves up to a fixed share
    // of the height; a smaller target shows the icon alone, centred.
    if (W >= 201)
    {
        g.drawFittedText (hintText, (int) (0.2f * H), (int) (0.05f * H), (int) (0.6f * H), (int) H, juce::Justification::centredTop, 4);
        iw = 0.15f * (float) W;
        y = H / 3.3f;
    }
    else
    {
        iw = 0.2f * (float) W;
        // Half the icon's height is taken off the middle, using its 39 : 34 proportions. For a 150
        // x 150 target iw is 30, the height about 26.2 and y about 61.9.
        y = H / 2.0f - iw / 39.0f * 34.0f / 2.0f;
    }
    const auto ih = iw / 39.0f * 34.0f;
    const auto x = (float) (getHeight() / 2) - iw / 2.0f;
    if (icon.isValid())
        g.drawImageWithin (icon, (int) x, (int) y, (int) iw, (int) ih, juce::RectanglePlacement::centred, true);
}

bool UserProfileImageDragAndDropComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    // Every drag is accepted, whatever the file type. On a drop only the first path is used, and
    // nothing here checks that it is a picture.
    return true;
}

void UserProfileImageDragAndDropComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHovering = true;
    repaint();
}

void UserProfileImageDragAndDropComponent::fileDragMove (const juce::StringArray&, int, int)
{
}

void UserProfileImageDragAndDropComponent::fileDragExit (const juce::StringArray&)
{
    dragHovering = false;
    repaint();
}

void UserProfileImageDragAndDropComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Taken before the command is invoked, since afterwards this component may no longer exist.
    const juce::Component::SafePointer<UserProfileImageDragAndDropComponent> self (this);
    if (! files.isEmpty())
    {
        // The path must be stored before the command is invoked, because the command itself
        // carries only an id. An empty drop invokes nothing but still ends the hover state below.
        droppedFilePath = files[0];
        if (droppedFilePath.isNotEmpty())
            dialogs::invokeCommand (ids::userProfileImageAdded);
    }
    // The command refreshes the pane; it may have gone with it.
    if (self == nullptr)
        return;
    dragHovering = false;
    repaint();
}

//==============================================================================
BoardView::BoardView() = default;
BoardView::~BoardView() = default;

void BoardView::paint (juce::Graphics& g)
{
    g.fillAll (findColour (pageColourId));
    g.setColour (findColour (panelColourId));
    g.fillRoundedRectangle (0.0f, (float) headerHeight, (float) (getWidth() - 5), (float) (getHeight() - 59), (float) panelCornerRadius);
    g.setColour (findColour (pageTextColourId));
    qv_lookAndFeelHelpers::setDefaultLargeFont (g, true);
    // The box is 1 high and the text is centred on it vertically, so titleY is the middle of the
    // text line, not its top.
    g.drawText (boardName, titleX, titleY, getWidth(), 1, juce::Justification::centredLeft, true);
}

void BoardView::resized()
{
    const auto n = slotViews.size();
    // Besides skipping a view without a board, this guards the division by n below.
    if (boardId.isEmpty() || n < 1)
        return;
    // Each slot has a gap of 5 before it and the last one has another after it. With a width of
    // 620 and 3 slots, w is 200 and the slots start at 5, 210 and 415, ending at 615.
    const auto w = (getWidth() - 5 * n - 5) / n;
    for (int i = 0; i < n; ++i)
        slotViews[i]->setBounds (5 + i * (w + 5), 100, juce::jmax (0, w), getHeight() / 2);
}

//==============================================================================
EmptyContentView::EmptyContentView()
    : messageLabel (std::make_unique<juce::Label>())
{
    messageLabel->setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setEditable (false);
    // The label is added hidden, and showMessage reads the model's text again, so a message
    // changed after construction is still the one shown.
    messageLabel->setText (dataModel->emptyContentMessage, juce::dontSendNotification);
    addChildComponent (*messageLabel);
}

EmptyContentView::~EmptyContentView() = default;

void EmptyContentView::showMessage()
{
    messageLabel->setText (dataModel->emptyContentMessage, juce::dontSendNotification);
    messageLabel->setVisible (true);
}

void EmptyContentView::hideMessage()
{
    messageLabel->setVisible (false);
}

void EmptyContentView::resized()
{
    // The middle third.
    auto area = getLocalBounds();
    // At a height of 300 the first 100 are dropped and the label takes 100 to 200.
    area.removeFromTop (getHeight() / 3);
    messageLabel->setBounds (area.removeFromTop (getHeight() / 3));
}

//==============================================================================
SonoPlateView::SonoPlateView (DetailViewOptions optionsToUse)
    : options (std::move (optionsToUse))
    , pencil (embedded ("detailpencil_png", 80))
    , storeButton (std::make_unique<ImageAndTextButtonWithBorder> (juce::String()))
    , exportButton (std::make_unique<TextButtonWithBorder> ("export sonoplate"))
    , editButton (std::make_unique<ImageButtonWithBorder>())
    , favouriteButton (std::make_unique<ImageButtonWithBorder>())
    , descriptionEditor (std::make_unique<SonoPlateViewTextEditor>())
    , profileImageDropTarget (std::make_unique<UserProfileImageDragAndDropComponent>())
    , editDescriptionButton (std::make_unique<ImageButtonNoBorder>())
    , cancelDescriptionButton (std::make_unique<ImageButtonNoBorder>())
    , saveDescriptionButton (std::make_unique<ImageButtonNoBorder>())
    , editProfileImageButton (std::make_unique<ImageButtonNoBorder>())
    , cancelProfileImageButton (std::make_unique<ImageButtonNoBorder>())
    , artistImage (std::make_unique<ArtistImageComponent>())
    , effectIcon (std::make_unique<juce::ImageComponent>())
    , storeFeedback (*storeButton, options.clock, options.feedbackPeriodMs, {})
{
    const auto cross = embedded ("detailcross_png", 80);
    const auto tick = embedded ("detailtick_png", 80);
    const auto outlinedStar = embedded ("detailstaroutline_png", 80);
    const auto filledStar = embedded ("detailstarfilled_png", 80);

    setIcon (*editButton, pencil, pencilOverlay);
    // The button flips its state before onClick runs, so favouriteClicked reads the new state and
    // has to flip it back itself when storage refuses.
    favouriteButton->setClickingTogglesState (true);
    // JUCE uses the pressed image for a button that is toggled on too, so the filled star in that
    // position is what marks a favourite.
    favouriteButton->setImages (false, true, true, outlinedStar, 1.0f, pencilOverlay, outlinedStar, 1.0f, juce::Colours::white, filledStar, 1.0f, pencilOverlay);
    setIcon (*editDescriptionButton, pencil, pencilOverlay);
    setIcon (*cancelDescriptionButton, cross, transparentOverlay);
    setIcon (*saveDescriptionButton, tick, transparentOverlay);
    setIcon (*editProfileImageButton, pencil, pencilOverlay);
    setIcon (*cancelProfileImageButton, cross, transparentOverlay);

    descriptionEditor->setReadOnly (true);
    // Outside an edit the editor stays disabled, even for the user's own presets;
    // startEditingDescription enables it and endEditingDescription disables it again.
    descriptionEditor->setEnabled (false);
    descriptionEditor->setMultiLine (true, true);
    descriptionEditor->setReturnKeyStartsNewLine (true);
    descriptionEditor->setColour (juce::TextEditor::textColourId, textColour);
    descriptionEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    descriptionEditor->setIndents (0, 0);
    descriptionEditor->setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    descriptionEditor->setLineSpacing (1.15f);
    // Leaving the editor discards unsaved typing. Whatever should survive a loss of focus must
    // therefore already be in savedDescription.
    descriptionEditor->onFocusLost = [this]
    { descriptionEditor->setText (savedDescription, false); };

    // A click on these must not take the focus from the editor: its focus-lost revert would run before
    // the save reads the typed text.
    for (auto* button : { editDescriptionButton.get(), cancelDescriptionButton.get(), saveDescriptionButton.get() })
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    const std::pair<juce::Component*, const char*> named[] = {
        { storeButton.get(), "storeButton" },
        { exportButton.get(), "exportButton" },
        { editButton.get(), "editButton" },
        { favouriteButton.get(), "favouriteButton" },
        { descriptionEditor.get(), "descriptionEditor" },
        { profileImageDropTarget.get(), "profileImageDropTarget" },
        { editDescriptionButton.get(), "editDescriptionButton" },
        { cancelDescriptionButton.get(), "cancelDescriptionButton" },
        { saveDescriptionButton.get(), "saveDescriptionButton" },
        { editProfileImageButton.get(), "editProfileImageButton" },
        { cancelProfileImageButton.get(), "cancelProfileImageButton" },
        { artistImage.get(), "artistImage" },
        { effectIcon.get(), "effectIcon" },
    };
    for (const auto& [component, name] : named)
    {
        // The name identifies the component inside the program, while the title is what JUCE
        // passes to accessibility clients; both get the same text.
        component->setName (name);
        component->setTitle (name);
    }

    addAndMakeVisible (*storeButton);
    addAndMakeVisible (*exportButton);
    addAndMakeVisible (*editButton);
    addAndMakeVisible (*favouriteButton);
    // The editor, the drop target and their buttons start hidden; setSonoplate decides which of
    // them the preset allows.
    addChildComponent (*descriptionEditor);
    addChildComponent (*profileImageDropTarget);
    addChildComponent (*editDescriptionButton);
    addChildComponent (*cancelDescriptionButton);
    addChildComponent (*saveDescriptionButton);
    addChildComponent (*editProfileImageButton);
    addChildComponent (*cancelProfileImageButton);
    addAndMakeVisible (*artistImage);
    addAndMakeVisible (*effectIcon);
    // Creates a hidden button at once, because paint and resized use videoButton without a null
    // check.
    rebuildVideoButton (std::nullopt);

    storeButton->onClick = [this]
    { storeClicked(); };
    exportButton->onClick = [this]
    { exportClicked(); };
    editButton->onClick = []
    { dialogs::invokeCommand (ids::editSonoplate); };
    favouriteButton->onClick = [this]
    { favouriteClicked(); };
    editDescriptionButton->onClick = [this]
    { startEditingDescription(); };
    cancelDescriptionButton->onClick = [this]
    { cancelEditingDescription(); };
    saveDescriptionButton->onClick = [this]
    { saveDescription(); };
    editProfileImageButton->onClick = [this]
    { showProfileDropTarget(); };
    cancelProfileImageButton->onClick = [this]
    { hideProfileDropTarget(); };
}

SonoPlateView::~SonoPlateView() = default;

void SonoPlateView::rebuildVideoButton (const std::optional<juce::URL>& url)
{
    // The link's address is given at construction only (Buttons.h), so a new address is a new button.
    if (videoButton != nullptr)
        removeChildComponent (videoButton.get());
    // With no address the button is built on an empty URL and kept hidden, so the pointer stays
    // valid. A new button has no bounds yet, so the caller must run resized() afterwards, as
    // setSonoplate does.
    videoButton = std::make_unique<HyperLinkButtonWithImageAndBorder> (embedded ("detailvideo_png", 80), url.value_or (juce::URL()));
    videoButton->setName ("videoButton");
    videoButton->setTitle ("videoButton");
    addChildComponent (*videoButton);
    videoButton->setVisible (url.has_value());
}

void SonoPlateView::setStoreButtonText (const juce::String& text)
{
    if (storeButton->getButtonText() != text)
        storeButton->setButtonText (text);
}

void SonoPlateView::setPencilOverlay (juce::Colour overlay)
{
    setIcon (*editButton, pencil, overlay);
}

void SonoPlateView::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    repaint();
}

// Both the flag and the button are cleared, since storeClicked checks both. Within this class only
// the next setSonoplate can make the preset storable again.
void SonoPlateView::disableStore()
{
    storable = false;
    storeButton->setEnabled (false);
}

// Replaces everything the view shows. The flags isUser and canEdit and the child components'
// visibility must be settled before the final resized() and repaint(), which read them.
void SonoPlateView::setSonoplate (const juce::var& item)
{
    const auto detail = Library::PresetDetail::read (item);
    const auto connected = detail.isForConnectedProduct;
    canEdit = detail.canBeEdited;
    const auto user = detail.isUser;
    effectDisabled = detail.effectDisabled;
    const auto formType = detail.productFormType.toLowerCase();
    const auto& productType = detail.productType;

    // Ends feedback left from the previous preset before the new resting text is set, so that the
    // old preset's message does not stay on the button.
    storeFeedback.end();

    // An editable preset keeps its edit button without a connected product, but disabled, so the
    // button stays in sight while it cannot be used.
    editButton->setEnabled (canEdit && connected);
    editButton->setVisible (canEdit);
    exportButton->setVisible (user);

    storeButton->setImage (productPicture (formType), 0.8f);
    // JUCE calls resized() by itself only when a component's size changes, and a new picture need
    // not change it.
    storeButton->resized();
    storeFeedback.setRestingText (effectDisabled ? notEnoughResourcesText : "Store in " + productType);
    setStoreButtonText (storeFeedback.getRestingText());
    // Storing needs both a connected product and an effect that can run. storeClicked tests this
    // flag again, so the button's enabled state is not the only guard.
    storable = connected && ! effectDisabled;
    storeButton->setEnabled (storable);
    setPencilOverlay (storable ? pencilOverlay : disabledPencilOverlay);

    sonoplateId = detail.sonoplateId;
    title = (effectDisabled ? "(Not audible) " : "") + detail.primaryText;
    subtitle = detail.secondaryText;

    isUser = user;
    offer (*favouriteButton, ! isUser);

    // A path ending in "/" names no picture: the previous preset's must not stay.
    const auto& artistPath = detail.artistImage;
    artistPicture = artistPath.endsWithChar ('/') ? juce::Image() : pictures->load (artistPath);
    artistImage->isUserPicture = isUser;
    offer (*cancelProfileImageButton, false);
    // Closes a picture change begun on the previous preset. The artist picture is shown here
    // provisionally; resized() hides it again when the pane is too narrow.
    profileImageDropTarget->setVisible (false);
    artistImage->setVisible (true);

    effectIconPicture = pictures->load (detail.effectIcon);
    effectIcon->setImage (effectIconPicture);
    artistImage->sourceImage = artistPicture;
    artistImage->repaint();

    auto text = detail.description;
    const auto& biography = detail.artistBiography;
    // The biography is added for library presets only. In a user preset it would become part of
    // the editable text, and saveDescription would store it with the description.
    if (! isUser && biography.isNotEmpty())
        text << "\n\nBiography:\n"
             << biography;
    descriptionEditor->setText (text, false);
    savedDescription = text;

    // Has to follow the assignments of isUser, canEdit and savedDescription: it uses the first two
    // for the edit button, and disabling the editor may trigger the focus-lost restore of the
    // third.
    endEditingDescription();
    const auto editable = isUser && canEdit;
    if (editable && text.isEmpty())
    {
        descriptionEditor->setText (descriptionPlaceholder, false);
        // The placeholder also goes into savedDescription, so cancelling or losing focus brings it
        // back instead of an empty box.
        savedDescription = descriptionPlaceholder;
    }
    descriptionEditor->setReadOnly (! editable);
    descriptionEditor->setSelectAllWhenFocused (editable);
    offer (*editDescriptionButton, editable);
    descriptionEditor->setVisible (true);

    rebuildVideoButton (videolink::watchPageUrl (detail.youTubeId,
                                                 options.videoHost.isNotEmpty() ? options.videoHost : videolink::defaultHost()));

    // The caret goes to the start so that a long text is shown from its first line.
    descriptionEditor->setCaretPosition (0);
    // Without a notification, showing a favourite does not count as a click and writes nothing to
    // storage.
    favouriteButton->setToggleState (detail.isFavorite, juce::dontSendNotification);

    // Run by hand because the pane's size has not changed: the new video button has no bounds, and
    // the header and icon places depend on the preset just read.
    resized();
    repaint();
}

//==============================================================================
void SonoPlateView::paint (juce::Graphics& g)
{
    const auto W = getWidth();
    const auto H = getHeight();
    g.fillAll (findColour (pageColourId));
    g.setColour (findColour (panelColourId));
    g.fillRoundedRectangle (0.0f, (float) headerHeight, (float) (W - 5), (float) (H - 59), (float) panelCornerRadius);

    g.setColour (findColour (pageTextColourId));
    qv_lookAndFeelHelpers::setDefaultLargeFont (g, true);
    // Keeps the title clear of the header buttons. With edit and video buttons 40 wide in a pane
    // of 700, the width is 700 - 40 - 82 - 45 = 533; starting at 19 the title ends at 552, just
    // before the edit button at 553.
    const auto titleWidth = W - favouriteButton->getWidth()
                            - (editButton->isVisible() ? editButton->getWidth() + 42 : 37)
                            - (videoButton->isVisible() ? videoButton->getWidth() + 5 : 0);
    g.drawText (title, titleX, titleY, juce::jmax (0, titleWidth), 1, juce::Justification::centredLeft, true);

    qv_lookAndFeelHelpers::setDefaultMediumFont (g, false);
    g.drawFittedText ("by " + subtitle, titleX, artistLineY, W, 1, juce::Justification::centredLeft, 1);

    if (isUser)
    {
        const auto editor = descriptionEditor->getBounds().toFloat();
        g.setColour (findColour (pageColourId));
        // The view paints this box beneath the editor, whose own background is transparent. It
        // reaches 7 beyond the text on the left, top and bottom and stops level with the editor on
        // the right.
        g.fillRoundedRectangle (editor.getX() - 7.0f, editor.getY() - 7.0f, editor.getWidth() + 7.0f, editor.getHeight() + 14.0f, (float) panelCornerRadius);
    }
}

// Places the children by what is visible now, so it must run again after the preset, the video
// button or the effect icon changes, not only when the pane is resized.
void SonoPlateView::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto size = [] (int value)
    { return juce::jmax (0, value); };

    // The description's buttons stand 5 to the right of it, as far right as the pane lets them; a
    // narrow pane narrows the description rather than push them past its edge.
    const auto sideButtonX = juce::jmin (descriptionX + descriptionWidth + 5, W - panelRightMargin - sideButtonSize);
    // In a pane 400 wide the side buttons stand at 355 rather than 385, and the description
    // shrinks from 360 to 330. Its bottom is at H - 125, which leaves 40 above the store button.
    descriptionEditor->setBounds (descriptionX, descriptionY, size (juce::jmin (descriptionWidth, sideButtonX - 5 - descriptionX)), size (H - 279));
    storeButton->setBounds (10, H - 85, size (W - 25), 70);

    const auto headerButton = [&] (juce::Component& button, int x)
    { button.setBounds (x, headerButtonY, headerButtonSize, headerButtonSize); };
    if (videoButton->isVisible())
    {
        headerButton (*videoButton, W - 100);
        headerButton (*editButton, W - 147);
    }
    else if (isUser)
    {
        // The edit button takes the favourite button's place, which is free because user presets
        // do not offer favourites. The export button ends 10 to the left of it.
        headerButton (*editButton, W - 52);
        exportButton->setBounds (editButton->getX() - 130, headerButtonY, 120, headerButtonSize);
    }
    else
    {
        headerButton (*editButton, W - 100);
    }
    headerButton (*favouriteButton, W - 52);

    // For a pane of 900 x 700, P is 891 - 360 = 531, X is 900 - 424 = 476, and D is the smallest
    // of 531, 419 and 451, so 419. In a very narrow pane P is zero or negative and D becomes 0.
    const auto P = (int) (0.99 * W) - descriptionWidth;
    const auto X = W - (int) (0.8 * P);
    // The picture is a circle as tall as its place: P high would reach past the pane's right edge (its
    // place is only 0.8 P - 5 wide) and, in a low window, down over the store button. It keeps its
    // place and takes the largest circle that fits there.
    const auto D = size (juce::jmin (P, W - X - panelRightMargin, H - 85 - pictureGapAboveStore - descriptionY));

    // Edit and save share one place, since startEditingDescription and endEditingDescription never
    // offer both together; cancel stands 45 higher.
    editDescriptionButton->setBounds (sideButtonX, H - 158, sideButtonSize, sideButtonSize);
    saveDescriptionButton->setBounds (sideButtonX, H - 158, sideButtonSize, sideButtonSize);
    cancelDescriptionButton->setBounds (sideButtonX, H - 203, sideButtonSize, sideButtonSize);
    // Centred under the circle and 5 below it: the circle ends at 154 + D.
    editProfileImageButton->setBounds (X + D / 2 - 20, D + 159, 40, 40);
    cancelProfileImageButton->setBounds (X + D / 2 - 20, D + 159, 40, 40);

    // The icon keeps its size to the picture it sits on.
    const auto s = (float) D / 3.5f;
    // A picture 200 wide is drawn D / 3.5 wide and others in proportion: with D at 419, about 120.
    // Without a picture both sides are 0, so the icon takes no room.
    const auto iconW = effectIconPicture.isValid() ? s * (float) effectIconPicture.getWidth() / 200.0f : 0.0f;
    const auto iconH = effectIconPicture.isValid() ? s * (float) effectIconPicture.getHeight() / 200.0f : 0.0f;

    const juce::Rectangle<int> artistArea (X, descriptionY, D, D);
    artistImage->setBounds (artistArea);
    // The icon sits at the circle's lower left, with a fifth of its width outside the picture's
    // area and its bottom edge level with the circle's.
    effectIcon->setBounds (X - (int) (iconW / 5.0f), D + descriptionY - (int) iconH, size ((int) iconW), size ((int) iconH));
    profileImageDropTarget->setBounds (X, descriptionY, D, juce::jmax (1, D));

    // The width needed grows with the height: a pane 600 high shows the pictures only when wider
    // than 460.
    const auto roomForPictures = (float) W > 360.0f + (float) H / 6.0f;
    effectIcon->setVisible (roomForPictures);
    artistImage->setVisible (roomForPictures);

    // Any layout pass ends a picture change in progress, so resizing the pane returns it to the
    // artist picture.
    profileImageDropTarget->setVisible (false);
    offer (*editProfileImageButton, false);
    offer (*cancelProfileImageButton, false);
}

//==============================================================================
void SonoPlateView::storeClicked()
{
    // What enabled the button decides, whatever the product type calls it; a click during the feedback
    // stores again and starts the feedback again.
    if (! storable || ! storeButton->isEnabled())
        return;

    // The command may take the view away, so the feedback is started only if the view is still
    // there.
    const juce::Component::SafePointer<SonoPlateView> self (this);
    dialogs::invokeCommand (ids::sendDetailSonoplateToDevice);
    if (self == nullptr)
        return;

    storeFeedback.start();
}

//==============================================================================
void SonoPlateView::favouriteClicked()
{
    // This is already the state after the click, the one to be stored.
    const auto on = favouriteButton->getToggleState();
    auto& storage = dataModel->storage;

    // The shown preset's own id: the view model's detail may describe another one by now.
    if (! storage.updateSonoplateFavorite (sonoplateId, on))
    {
        juce::Logger::writeToLog ("Favourite not changed: no stored preset \"" + sonoplateId + "\"");
        // Puts the star back to what storage still holds, silently, so that the correction does
        // not call this method again.
        favouriteButton->setToggleState (! on, juce::dontSendNotification);
        return;
    }

    // Selecting again comes after the update, so the selection is set once storage holds the new
    // flag. Another selected preset is left alone.
    if (const auto selected = storage.getSelectedSonoplate(); selected != nullptr && selected->id == sonoplateId)
        storage.setSelectedSonoplate (sonoplateId);

    // The message is delivered later on the message thread, and postMessage takes ownership of the
    // object.
    if (gateway->listener != nullptr)
        gateway->listener->postMessage (new FavoriteListChangedMessages());
    else
        juce::Logger::writeToLog ("Favourite list changed with no application to tell");
}

//==============================================================================
void SonoPlateView::startEditingDescription()
{
    // The editor must be enabled first, because a disabled child component cannot take the
    // keyboard focus.
    descriptionEditor->setEnabled (true);
    descriptionEditor->grabKeyboardFocus();
    descriptionEditor->setSelectAllWhenFocused (true);
    offer (*saveDescriptionButton, true);
    offer (*cancelDescriptionButton, true);
    offer (*editDescriptionButton, false);
}

void SonoPlateView::endEditingDescription()
{
    offer (*saveDescriptionButton, false);
    offer (*cancelDescriptionButton, false);
    offer (*editDescriptionButton, isUser && canEdit);
    // Disabling a focused editor makes it lose the focus, and the handler then writes
    // savedDescription into it. Callers must have the text they want to keep in savedDescription
    // before they get here.
    descriptionEditor->setEnabled (false);
}

void SonoPlateView::cancelEditingDescription()
{
    // Throws the typed text away and goes back to savedDescription, which typing never changes, so
    // no storage access is needed.
    descriptionEditor->clear();
    descriptionEditor->setText (savedDescription, false);
    endEditingDescription();
}

void SonoPlateView::saveDescription()
{
    const auto text = descriptionEditor->getText();
    // Starts from the last saved text, so a refused or failed save puts that back in the editor
    // and the typed text is dropped.
    auto newText = savedDescription;
    auto& storage = dataModel->storage;

    // Only the shown preset, and only when it is the user's own and editable.
    if (isUser && canEdit && storage.updateSonoplateDescription (sonoplateId, text))
    {
        // Shows the description as read back from the database, so the editor matches the stored
        // text even if that differs from what was typed.
        if (const auto stored = storage.database->getSonoplateById (sonoplateId); stored != nullptr)
            newText = stored->description;

        if (const auto selected = storage.getSelectedSonoplate(); selected != nullptr && selected->id == sonoplateId)
            storage.setSelectedSonoplate (sonoplateId);
    }
    else
    {
        juce::Logger::writeToLog ("Description of \"" + sonoplateId + "\" not saved");
    }

    descriptionEditor->clear();
    descriptionEditor->setText (newText, true);
    // Has to be set before endEditingDescription, or the focus-lost handler could bring back the
    // text from before the save.
    savedDescription = newText;
    endEditingDescription();
}

//==============================================================================
void SonoPlateView::showProfileDropTarget()
{
    artistImage->setVisible (false);
    profileImageDropTarget->setVisible (true);
    offer (*editProfileImageButton, false);
    // Cancel is offered only when there is a picture to return to; without one the drop target
    // stays open.
    offer (*cancelProfileImageButton, artistPicture.isValid());
}

void SonoPlateView::hideProfileDropTarget()
{
    artistImage->setVisible (true);
    profileImageDropTarget->setVisible (false);
    offer (*editProfileImageButton, false);
    offer (*cancelProfileImageButton, false);
}

//==============================================================================
void SonoPlateView::exportClicked()
{
    // The preset is read from the database at the click, so a deleted or unnamed one ends here
    // without opening a chooser.
    const auto preset = dataModel->storage.database->getSonoplateById (sonoplateId);
    // The stored flag decides: an account's presets carry its creator id, not "local".
    if (preset == nullptr || preset->name.isEmpty() || ! preset->isUser)
        return;

    ui::FileChoice choice;
    choice.title = "Choose a directory...";
    choice.initialLocation = chooserfolders::startingFolder (dataModel->storage.settings, SettingsStorage::settingsKeyLastExportFolder);
    choice.patterns = "*";
    choice.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;

    // The chosen folder arrives in a callback, so the view is held by a SafePointer and the
    // clicked id by value.
    const juce::Component::SafePointer<SonoPlateView> self (this);
    ui::getFileChoosers().choose (choice,
                                  [self, id = sonoplateId] (const juce::Array<juce::File>& chosen)
                                  {
                                      // The pane may show another preset by now: the clicked one is exported.
                                      if (self == nullptr || chosen.size() != 1 || ! chosen[0].isDirectory())
                                          return;
                                      // The folder is remembered even when the shown preset has
                                      // changed meanwhile and nothing gets exported. A cancelled
                                      // choice has already returned above.
                                      chooserfolders::remember (self->dataModel->storage.settings, SettingsStorage::settingsKeyLastExportFolder, chosen[0]);
                                      if (self->sonoplateId != id)
                                          return;
                                      self->exportTo (chosen[0]);
                                  });
}

void SonoPlateView::exportTo (const juce::File& folder)
{
    // Read and checked again rather than handed over from exportClicked, since the preset may have
    // been deleted or changed while the chooser was open.
    const auto preset = dataModel->storage.database->getSonoplateById (sonoplateId);
    if (preset == nullptr || preset->name.isEmpty() || ! preset->isUser)
        return;

    // The span only borrows the model's bytes. A negative length is raised to 0 first, because
    // converted to size_t it would become a huge size.
    const std::span<const std::uint8_t> key (dataModel->exportKey.get(), (size_t) juce::jmax (0, dataModel->exportKeyLength));
    const auto outcome = sonoplateexport::exportToFolder (folder,
                                                          preset->name,
                                                          preset->toImportExportJson(),
                                                          key,
                                                          options.openExportStream ? options.openExportStream : sonoplateexport::fileStreamOpener());
    // Any outcome other than written ends without the command, so the application is told only of
    // an export that completed.
    if (outcome == sonoplateexport::Outcome::written)
        dialogs::invokeCommand (ids::sonoplateExported);
}

//==============================================================================
DetailView::DetailView (DetailViewOptions options)
    : sonoplateView (std::move (options))
{
    // Added hidden, so the pane shows no empty preset before the first setSonoplate.
    addChildComponent (sonoplateView);
    keyboardfocus::makeHolder (*this);
}

DetailView::~DetailView() = default;

void DetailView::setSonoplate (const juce::var& item)
{
    // The view is filled before it is made visible, so the previous preset does not flash up.
    sonoplateView.setSonoplate (item);
    sonoplateView.setVisible (true);
    boardView.setVisible (false);
}

void DetailView::updateTitle()
{
    // Follows a rename of the shown preset. An empty name leaves the old title standing rather
    // than blanking it.
    if (const auto presetName = dataModel->getSonoplateNameFromID (sonoplateView.getSonoplateId()); presetName.isNotEmpty())
        sonoplateView.setTitle (presetName);

    if (! dataModel->connected)
        return;

    {
        auto& connectedProduct = dataModel->connectedProduct;
        // The boards are read under their lock and the name is copied out as a string, so nothing
        // points into the board list once the lock is released; the repaint is requested after
        // that.
        const juce::ScopedLock hold (connectedProduct.boardLock);
        juce::String name;
        if (const auto* product = dataModel->products.getCurrentProduct(); product != nullptr)
        {
            const auto selectedId = connectedProduct.getSelectedBoardID();
            for (const auto* board : product->boards)
                if (board->id == selectedId)
                {
                    name = board->name;
                    break;
                }
        }
        // With no current product or no board of the selected id the name is empty, which clears
        // the board title.
        boardView.boardName = name;
    }
    boardView.repaint();
}

void DetailView::resetAfterDisconnection()
{
    // The preset stays readable after a disconnection and only storing is switched off, while the
    // board view is hidden.
    sonoplateView.disableStore();
    boardView.setVisible (false);
}

void DetailView::resized()
{
    // Both views get the full area whichever is visible, so switching between them needs no new
    // layout.
    sonoplateView.setBounds (getLocalBounds());
    boardView.setBounds (getLocalBounds());
}

//==============================================================================
DetailPane::DetailPane (DetailViewOptions options)
    : detailView (std::move (options))
{
}

DetailPane::~DetailPane() = default;
