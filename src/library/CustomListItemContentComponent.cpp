#include "library/CustomListItemContentComponent.h"

#include "app/ApplicationCommandIds.h"
#include "library/LibraryJsonKeys.h"
#include "library/SearchResultsList.h"
#include "ui/Dialogs.h"
#include "ui/LookAndFeel.h"

#include <cmath>

using namespace Library;

namespace
{
constexpr int rowBackgroundId = qv_ColourIds::panelColourId;
constexpr int connectedFrameId = qv_ColourIds::accentColourId;
constexpr int selectedFrameId = qv_ColourIds::brightTextColourId;
constexpr int artistCircleId = qv_ColourIds::disabledColourId;
const juce::Colour textColour (qv_colours::brightText);
constexpr int rowTextColourId = qv_ColourIds::brightTextColourId;
constexpr int disabledTextId = qv_ColourIds::dimmedColourId;
const juce::Colour markColour (qv_colours::darkest);
constexpr int markColourId = qv_ColourIds::darkestColourId;

// The image scaled to fit into the rectangle, keeping its aspect ratio, centred; nothing when there is
// no picture worth drawing.
void drawFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (! image.isValid() || image.getWidth() < 1 || image.getHeight() < 1 || area.isEmpty())
        return;

    g.drawImageWithin (image, juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()), juce::RectanglePlacement::centred);
}

void drawFitted (juce::Graphics& g, const juce::Image& image, int x, int y, int w, int h)
{
    drawFitted (g, image, juce::Rectangle<int> (x, y, w, h).toFloat());
}

void frameConnected (juce::Graphics& g, const juce::Component& row, int W, int H)
{
    g.setColour (row.findColour (connectedFrameId));
    g.drawRoundedRectangle (3.0f, 1.0f, (float) (W - 4), (float) (H - 3), 4.0f, 2.0f);
}

// Inside the connected-product frame, so that a picked row for the connected product shows both.
void frameSelected (juce::Graphics& g, const juce::Component& row, int W, int H)
{
    g.setColour (row.findColour (selectedFrameId));
    g.drawRoundedRectangle (6.0f, 4.0f, (float) (W - 10), (float) (H - 9), 3.0f, 2.0f);
}

void fillRow (juce::Graphics& g, int W, int H, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (3.0f, 0.0f, (float) (W - 3), (float) (H - 3), 4.0f);
}

void drawTexts (juce::Graphics& g, const juce::String& primary, const juce::String& secondary, int x, int w, int H, int y1Offset)
{
    const auto Hf = (float) H;
    const int height = H / 2 - (int) (0.075 * Hf);
    qv_lookAndFeelHelpers::setDefaultListPrimaryFont (g, true);
    g.drawText (primary, x, (int) (Hf / 5.5) - y1Offset, w, height, juce::Justification::centredLeft, true);
    qv_lookAndFeelHelpers::setDefaultSmallFont (g, false);
    g.drawText (secondary, x, (int) (Hf / 2.1) - y1Offset, w, height, juce::Justification::centredLeft, true);
}

// The centred square of a picture (halves truncated).
juce::Image squareOf (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const int w = image.getWidth(), h = image.getHeight();
    const int side = juce::jmin (w, h), offset = std::abs (w - h) / 2;
    return image.getClippedImage (w > h ? juce::Rectangle<int> (offset, 0, side, side) : juce::Rectangle<int> (0, offset, side, side));
}
} // namespace

//==============================================================================
BoardItemCustomComponent::BoardItemCustomComponent (const juce::String& slotId, const juce::String& name, const juce::String& name1, const juce::String& name2, juce::Colour colour1, juce::Colour colour2, bool single)
    : slotSonoplateId (slotId)
    , sonoplateName (name)
    , effectDisplayName1 (name1)
    , effectDisplayName2 (name2)
    , effectColour1 (colour1)
    , effectColour2 (colour2)
    , singleSlot (single)
{
    // Presses belong to the row (its drag handle and its item's mouse listener).
    setInterceptsMouseClicks (false, false);
}

BoardItemCustomComponent::~BoardItemCustomComponent() = default;

void BoardItemCustomComponent::resized() {}

void BoardItemCustomComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);

    if (slotSonoplateId == "-1")
        return;

    const int w = getWidth(), h = getHeight();

    if (singleSlot)
    {
        g.setFont (qv_lookAndFeelHelpers::orbaltFont2().withHeight (14.0f));
        g.drawText (effectDisplayName1.toUpperCase() + " " + effectDisplayName2.toUpperCase() + ": " + sonoplateName, 3, (int) (0.16 * h), w - 6, (int) (0.4 * h), juce::Justification::centred, true);
    }
    else
    {
        g.setFont (qv_lookAndFeelHelpers::orbaltFont1().withHeight (6.5f));
        g.drawText (effectDisplayName1.toUpperCase(), 3, (int) (0.13 * h), w - 6, (int) (0.4 * h), juce::Justification::centred, true);
        g.setFont (qv_lookAndFeelHelpers::orbaltFont2().withHeight (9.5f));
        g.drawText (effectDisplayName2.toUpperCase(), 3, (int) (0.35 * h), w - 6, (int) (0.4 * h), juce::Justification::centred, true);
    }

    const int y0 = (int) (0.7 * h);
    const int bh = (int) (h * 0.25 * 0.5);
    const int hw = (w - 2) / 2;

    g.setColour (effectColour1);
    g.fillRect (1, y0, hw, bh);
    g.fillRect (hw + 1, y0 + bh, hw, bh);
    g.setColour (effectColour2);
    g.fillRect (1, y0 + bh, hw, bh);
    g.fillRect (hw + 1, y0, hw, bh);

    // Black outside the rounded corners: the rounded outline clockwise, the outer rectangle the other
    // way round, filled with the non-zero rule.
    const float left = 1.0f, top = (float) y0, right = (float) (2 * hw + 1), bottom = (float) (y0 + 2 * bh), radius = 2.0f;
    const auto pi = juce::MathConstants<float>::pi;
    juce::Path corners;
    const struct
    {
        float cx, cy, from;
    } arcs[] = {
        { left + radius, top + radius, pi },
        { right - radius, top + radius, 1.5f * pi },
        { right - radius, bottom - radius, 0.0f },
        { left + radius, bottom - radius, 0.5f * pi },
    };
    bool first = true;

    for (const auto& arc : arcs)
        for (float a = 0.0f; a <= 0.5f * pi + 0.001f; a += 0.05f)
        {
            const auto angle = arc.from + a;
            const juce::Point<float> p (arc.cx + radius * std::cos (angle), arc.cy + radius * std::sin (angle));

            if (first)
                corners.startNewSubPath (p);
            else
                corners.lineTo (p);

            first = false;
        }

    corners.closeSubPath();
    corners.startNewSubPath (left, top);
    corners.lineTo (left, bottom);
    corners.lineTo (right, bottom);
    corners.lineTo (right, top);
    corners.closeSubPath();
    corners.setUsingNonZeroWinding (true);
    g.setColour (juce::Colours::black);
    g.fillPath (corners);
}

//==============================================================================
CustomListItemContentComponent::CustomListItemContentComponent (SearchResultsList* listOwner)
    : owner (listOwner)
{
    animator.addChangeListener (this);
}

CustomListItemContentComponent::~CustomListItemContentComponent()
{
    animator.removeChangeListener (this);
    finishDeletion();
}

juce::Image CustomListItemContentComponent::loadPicture (const juce::String& path)
{
    return pictures->load (path);
}

void CustomListItemContentComponent::update (juce::String newContentType, juce::var newItem)
{
    if (newContentType.isEmpty() || newItem == item)
        return;

    // A row reused while its delete animation runs: the confirmed deletion is handed on now.
    finishDeletion();

    contentType = newContentType;
    item = newItem;
    row = Library::ListRow::read (item);
    boardId = {};
    boardSlots.clear();

    // A reused row never keeps its previous row's pictures.
    productImage = artistImage = artistImageSquare = iconImage = secondIconImage = {};

    primaryText = row.primaryText;
    secondaryText = row.secondaryText;
    effectDisabled = row.effectDisabled;

    if (contentType == jsonKeySonoplateListItems.toString())
        readLibraryPreset();
    else if (contentType == jsonKeyUserSonoplateListItems.toString())
        readUserPreset();
    else if (contentType == jsonKeyProductListItems.toString())
    {
        isForConnectedProduct = row.isForConnectedProduct;
        productImage = loadPicture (row.productImage);
    }
    else if (contentType == jsonKeyArtistListItems.toString())
    {
        artistImage = loadPicture (row.artistImage);
        artistImageSquare = squareOf (artistImage);
    }
    else if (contentType == jsonKeyEffectListItems.toString())
    {
        isForConnectedProduct = row.isForConnectedProduct;
        iconImage = loadPicture (row.effectIcon);
    }
    else if (contentType == jsonKeyBoardsListItems.toString())
        readBoard();

    if (contentType == jsonKeyUserSonoplateListItems.toString())
    {
        if (settingsButton == nullptr || copyButton == nullptr)
            makeUserPresetButtons();

        placeByOpenRow();
    }
    else if (contentType == jsonKeyBoardsListItems.toString())
    {
        if (boardId.isEmpty() || secondaryText.isEmpty())
            removeButtons();
        else if (settingsButton == nullptr || copyButton != nullptr)
            makeBoardButtons();

        placeByOpenRow();
    }
    else
    {
        setTopLeftPosition (0, getY());
        removeButtons();
    }

    resized();
    repaint();
}

void CustomListItemContentComponent::readLibraryPreset()
{
    isForConnectedProduct = row.isForConnectedProduct;
    browseConfiguration = row.browseConfiguration;
    isMultiple = row.isMultiple;
    isMultieffectVersion = row.isMultiEffectVersion;
    isMultieffect = row.isMultiEffect;
    showSecondIcon = false;

    artistImage = loadPicture (row.artistImage);

    const auto& productPicture = isMultiple ? row.productPancakeImage : row.productImage;
    const auto& effectPicture = isMultiple ? row.pancakeEffectIcon : row.effectIcon;
    const auto* firstPicture = &productPicture;

    if (! isMultieffectVersion && isMultieffect)
    {
        if (browseConfiguration == "ByProduct")
            firstPicture = &effectPicture;
        else if (browseConfiguration == "ByArtist" && ! isMultiple)
            showSecondIcon = true;
    }

    iconImage = loadPicture (*firstPicture);

    if (showSecondIcon)
        secondIconImage = loadPicture (effectPicture);

    artistImageSquare = squareOf (artistImage);

    const bool small = isMultieffect && browseConfiguration != "ByArtist";
    iconScale = small ? 0.8f : 1.0f;
    pictureScale = small ? 0.8f : 1.09f;
}

void CustomListItemContentComponent::readUserPreset()
{
    if (settingsButton != nullptr)
        settingsButton->setEnabled (row.settingsButtonIsEnabled);

    isForConnectedProduct = row.isForConnectedProduct;
    isMultiple = row.isMultiple;
    isMultieffectVersion = row.isMultiEffectVersion;
    isMultieffect = row.isMultiEffect;
    showSecondIcon = false;

    const auto& productPicture = isMultiple ? row.productPancakeImage : row.productImage;
    const auto& effectPicture = isMultiple ? row.pancakeEffectIcon : row.effectIcon;
    iconImage = loadPicture (! isMultieffectVersion && isMultieffect ? effectPicture : productPicture);

    iconScale = pictureScale = (isMultieffect != isMultieffectVersion) ? 0.8f : 1.0f;
}

void CustomListItemContentComponent::readBoard()
{
    boardId = row.boardId;
    twoSlotABMode = row.twoSlotABMode;
    isActiveBoard = row.isActiveBoard;
    canBeDragged = row.canBeDragged;
    activeABSlot = isActiveBoard && twoSlotABMode ? row.activeABSlotText : juce::String();

    if (! row.boardSlots.has_value() || boardId.isEmpty())
        return;

    const auto& slots = *row.boardSlots;

    for (const auto& slot : slots)
    {
        auto* component = boardSlots.add (new BoardItemCustomComponent (slot.sonoplateId,
                                                                        slot.sonoplateName,
                                                                        slot.effectDisplayName1,
                                                                        slot.effectDisplayName2,
                                                                        juce::Colour (slot.effectColour1),
                                                                        juce::Colour (slot.effectColour2),
                                                                        slots.size() == 1));
        addAndMakeVisible (component);
    }
}

//==============================================================================
void CustomListItemContentComponent::removeButtons()
{
    settingsButton.reset();
    renameButton.reset();
    copyButton.reset();
    deleteButton.reset();
}

void CustomListItemContentComponent::makeUserPresetButtons()
{
    removeButtons();

    settingsButton = std::make_unique<ListSettingsButton> ("3 dots");
    settingsButton->setClickingTogglesState (true);
    settingsButton->dotColour = textColour;
    settingsButton->onClick = [this]
    { listSettingsButtonClicked(); };
    settingsButton->setEnabled (row.settingsButtonIsEnabled);
    addAndMakeVisible (*settingsButton);

    renameButton = std::make_unique<RenameButton> ("Rename");
    renameButton->onClick = [this]
    { renameClicked(); };
    addAndMakeVisible (*renameButton);

    copyButton = std::make_unique<CopyButton> ("Copy");
    copyButton->onClick = [this]
    { copyClicked(); };
    addAndMakeVisible (*copyButton);

    deleteButton = std::make_unique<DeleteButton> ("Delete");
    deleteButton->onClick = [this]
    { deleteClicked(); };
    addAndMakeVisible (*deleteButton);

    slideDistance = 195;
    resized();
}

void CustomListItemContentComponent::makeBoardButtons()
{
    removeButtons();

    settingsButton = std::make_unique<ListSettingsButton> ("3 dots");
    settingsButton->setClickingTogglesState (true);
    settingsButton->dotColour = markColour;
    settingsButton->onClick = [this]
    { listSettingsButtonClicked(); };
    addAndMakeVisible (*settingsButton);

    renameButton = std::make_unique<RenameButton> ("Rename");
    renameButton->onClick = [this]
    { boardRenameClicked(); };
    addAndMakeVisible (*renameButton);

    slideDistance = 65;
    resized();
}

void CustomListItemContentComponent::placeByOpenRow()
{
    const int open = owner != nullptr ? owner->openButtonsRow : -1;

    if (open >= 0 && open != rowIndex && getX() < 0)
    {
        setTopLeftPosition (0, getY());

        if (settingsButton != nullptr)
            settingsButton->setToggleState (false, juce::dontSendNotification);
    }
    else if (rowIndex == open)
    {
        setTopLeftPosition (-slideDistance, getY());

        if (settingsButton != nullptr)
            settingsButton->setToggleState (true, juce::dontSendNotification);
    }
}

//==============================================================================
juce::Rectangle<int> CustomListItemContentComponent::closingTarget() const
{
    auto target = getBounds().withX (0);

    if (deleting && owner != nullptr && owner->listBox != nullptr && owner->listBox->getRowHeight() > 0
        && owner->getNumRows() == owner->listBox->getHeight() / owner->listBox->getRowHeight() + 1)
        target.setWidth (target.getWidth() + extraWidth);

    return target;
}

void CustomListItemContentComponent::animateTo (juce::Rectangle<int> target)
{
    const int ms = owner != nullptr ? owner->timing.slideMs : 200;
    animator.animateComponent (this, target, 1.0f, ms, false, 1.0, 1.0);
}

void CustomListItemContentComponent::listSettingsButtonClicked()
{
    if (owner == nullptr || settingsButton == nullptr)
        return;

    auto& list = *owner;
    const int previous = list.openButtonsRow;

    // Closing another row may reach back into this list; only plain values are read after it.
    const auto closeOther = [&list, previous]
    {
        if (auto* other = list.getContentForRowIfOnscreen (previous))
            other->deselectSettingsListButtons();
    };

    if (! settingsButton->getToggleState())
    {
        animateTo (closingTarget());

        if (previous >= 0 && previous != rowIndex)
            closeOther();

        list.openButtonsRow = -1;
        return;
    }

    animateTo (getBounds().withX (-slideDistance));

    if (previous >= 0 && previous != rowIndex)
    {
        closeOther();
        list.openButtonsRow = -1;
    }

    list.openButtonsRow = rowIndex;

    if (rowIndex >= 0 && list.contentType != jsonKeyBoardsListItems.toString())
    {
        const auto open = Library::ListRow::read (list.getItem (rowIndex));
        list.openRowSonoplateId = open.sonoplateId.isNotEmpty() && open.isUser ? open.sonoplateId : juce::String();
    }
    else if (list.contentType == jsonKeyBoardsListItems.toString())
    {
        list.openRowBoardId = boardId;
    }
}

void CustomListItemContentComponent::deselectSettingsListButtons()
{
    if (settingsButton == nullptr || ! settingsButton->getToggleState())
        return;

    animateTo (closingTarget());
    settingsButton->setToggleState (false, juce::dontSendNotification);
}

void CustomListItemContentComponent::animateDeleteUserSonoplate()
{
    if (settingsButton == nullptr || ! settingsButton->getToggleState() || owner == nullptr)
        return;

    if (auto* listItem = findParentComponentOfClass<CustomListItem>())
    {
        const int w = listItem->getWidth(), h = listItem->getHeight();
        animator.animateComponent (listItem, { 0, -h, w, h }, 1.0f, owner->timing.deleteMs, false, 2.0, 1.0);
    }

    // The preset is fixed now: later refreshes, reused rows or another opened row change nothing.
    deletingSonoplateId = owner->openRowSonoplateId;
    deleting = true;
    setTopLeftPosition (0, getY());
    settingsButton->setToggleState (false, juce::dontSendNotification);
    owner->openButtonsRow = -1;

    // Without a list item nothing animates, so nothing would ever end the deletion.
    if (! animator.isAnimating())
        finishDeletion();
}

void CustomListItemContentComponent::finishDeletion()
{
    if (! deleting)
        return;

    deleting = false;
    const auto id = deletingSonoplateId;
    deletingSonoplateId = {};
    animator.cancelAllAnimations (false);

    if (owner != nullptr && id.isNotEmpty())
        owner->queueConfirmedDeletion (id);
    else
        juce::Logger::writeToLog ("Library: a confirmed deletion named no user preset; nothing deleted");
}

void CustomListItemContentComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! animator.isAnimating() && deleting)
        finishDeletion();
}

//==============================================================================
bool CustomListItemContentComponent::prepareNameDialog()
{
    if (owner == nullptr)
        return false;

    const auto& id = row.sonoplateId;
    const auto preset = id.isNotEmpty() ? dataModel->storage.database->getSonoplateById (id) : BE_Sonoplate::Ptr();

    if (preset == nullptr)
    {
        juce::Logger::writeToLog ("Library: the preset of this row is no longer stored; no dialog");
        dialogs::invokeCommand (ApplicationCommandIds::clearLibraryRowButtons, false);
        return false;
    }

    owner->openRowSonoplateId = id;
    owner->dialogSonoplateName = preset->name;
    owner->dialogProductId = dataModel->products.getDefinitions().getMidiIdForCmsProductId (preset->productId);
    return true;
}

void CustomListItemContentComponent::renameClicked()
{
    if (prepareNameDialog())
        dialogs::invokeCommand (ApplicationCommandIds::showUserSonoplateRenameDialog, false);
}

void CustomListItemContentComponent::copyClicked()
{
    if (prepareNameDialog())
        dialogs::invokeCommand (ApplicationCommandIds::showUserSonoplateCopyDialog, false);
}

void CustomListItemContentComponent::deleteClicked()
{
    dialogs::invokeCommand (ApplicationCommandIds::showUserSonoplateDeleteDialog, false);
}

void CustomListItemContentComponent::boardRenameClicked()
{
    if (owner == nullptr)
        return;

    owner->dialogBoardId = row.boardId;
    owner->dialogBoardName = row.boardName;
    dialogs::invokeCommand (ApplicationCommandIds::showBoardRenameDialog, false);
}

//==============================================================================
void CustomListItemContentComponent::setSelected (bool isSelected)
{
    if (selected == isSelected)
        return;

    selected = isSelected;
    repaint();
}

void CustomListItemContentComponent::paint (juce::Graphics& g)
{
    if (item.isVoid())
        return;

    const int W = (int) ((float) getWidth() / widthFactor), H = getHeight();
    const auto Wf = (float) W, Hf = (float) H;
    const auto h3 = Hf - 3.0f, half = h3 * 0.5f;
    const auto textPen = findColour (effectDisabled ? disabledTextId : rowTextColourId);

    if (contentType == jsonKeySonoplateListItems.toString())
    {
        if (! effectDisabled)
            fillRow (g, W, H, findColour (rowBackgroundId));

        const float aspect = iconImage.isValid() ? (float) iconImage.getWidth() / (float) iconImage.getHeight() : 1.0f;
        const int ih = (int) (iconScale * h3), iw = (int) (aspect * (float) ih);
        drawFitted (g, iconImageShown, 3, (int) half - ih / 2, iw, ih);

        if (isForConnectedProduct && ! effectDisabled)
            frameConnected (g, *this, W, H);

        const int d = (int) (h3 * 0.8f) - 2, s = (int) (pictureScale * h3);

        if (showSecondIcon)
            drawFitted (g, secondIconImageShown, (int) ((float) d / 2.3f) + 3, (int) half - s / 2, s, s);

        const juce::Rectangle<float> circle (3.0f + 0.7f * (float) s, half - (float) d / 2.0f, (float) d, (float) d);
        g.setColour (findColour (artistCircleId));
        g.fillEllipse (circle);
        {
            const juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (circle, (float) d / 2.0f);
            g.reduceClipRegion (clip);
            drawFitted (g, artistImageShown, (int) (0.7f * (float) s + 3.5f), (int) (half - (float) d / 2.0f) + 1, d, d);
        }

        g.setColour (textPen);
        drawTexts (g, primaryText, secondaryText, (int) (0.7f * (float) s + 12.0f + (float) d), (int) (Wf * 0.7f), H, 3);

        if (selected)
            frameSelected (g, *this, W, H);
    }
    else if (contentType == jsonKeyUserSonoplateListItems.toString())
    {
        if (! effectDisabled)
            fillRow (g, W, H, findColour (rowBackgroundId));

        const float aspect = iconImage.isValid() ? (float) iconImage.getWidth() / (float) iconImage.getHeight() : 1.0f;
        const int ih = (int) (pictureScale * h3), iw = (int) ((float) ih * aspect), y = (int) (half - (float) (ih / 2));
        drawFitted (g, iconImageShown, 3, y, iw, ih);

        if (isForConnectedProduct && ! effectDisabled)
            frameConnected (g, *this, W, H);

        if (showSecondIcon)
            drawFitted (g, secondIconImageShown, 3, y, iw, ih);

        g.setColour (textPen);
        drawTexts (g, primaryText, secondaryText, isMultieffect ? (int) ((float) iw + 7.5f) : iw + 9, (int) (Wf * 0.7f), H, 3);

        if (selected)
            frameSelected (g, *this, W, H);
    }
    else if (contentType == jsonKeyProductListItems.toString())
    {
        fillRow (g, W, H, findColour (rowBackgroundId));
        int x = 71;

        if (productImage.isValid())
        {
            const int pw = (int) ((float) productImage.getWidth() / (float) productImage.getHeight() * h3);
            drawFitted (g, productImageShown, 3, 0, pw, (int) h3);
            x = pw + 9;
        }

        g.setColour (findColour (rowTextColourId));
        drawTexts (g, primaryText, secondaryText, x, (int) (Wf * 0.77f), H, 3);

        if (isForConnectedProduct)
            frameConnected (g, *this, W, H);
    }
    else if (contentType == jsonKeyArtistListItems.toString())
    {
        g.setColour (findColour (rowBackgroundId));
        g.fillRoundedRectangle (3.5f, 0.0f, Wf - 3.5f, Hf - 3.5f, 4.0f);

        const auto hp = Hf - 3.5f;
        const int d = (int) (hp * 0.8f) - 2, r = d / 2;
        const auto y = hp * 0.5f - (float) r + 3.5f - 4.0f;
        const juce::Rectangle<float> circle (14.0f, y, (float) d, (float) d);
        g.setColour (findColour (artistCircleId));
        g.fillEllipse (circle);
        {
            const juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (circle, (float) r);
            g.reduceClipRegion (clip);
            drawFitted (g, artistImageShown, 14, (int) y, d, d);
        }

        g.setColour (findColour (rowTextColourId));
        drawTexts (g, primaryText, secondaryText, (int) ((float) d + 24.5f), (int) (Wf * 0.67f), H, 4);
    }
    else if (contentType == jsonKeyEffectListItems.toString())
    {
        paintEffectListItem (g, item, W, H);
    }
    else if (contentType == jsonKeyBoardsListItems.toString())
    {
        paintBoard (g, W, H);
    }
}

void CustomListItemContentComponent::paintEffectListItem (juce::Graphics& g, juce::var&, int W, int H)
{
    const auto Wf = (float) W, h3 = (float) H - 3.0f, half = h3 * 0.5f;

    if (! effectDisabled)
        fillRow (g, W, H, findColour (rowBackgroundId));

    // Effect icons are wider than tall; without one the row keeps their usual room.
    const float aspect = iconImage.isValid() ? (float) iconImage.getWidth() / (float) iconImage.getHeight() : 1.357f;
    const int ih = (int) (h3 * 0.8f), iw = (int) ((float) ih * aspect);
    drawFitted (g, iconImageShown, 3, (int) (half - (float) (ih / 2)), iw, ih);

    g.setColour (effectDisabled ? findColour (disabledTextId) : findColour (rowTextColourId));
    drawTexts (g, primaryText, secondaryText, (int) ((float) iw + 7.5f), (int) (Wf * 0.78f), H, 3);

    if (isForConnectedProduct && ! effectDisabled)
        frameConnected (g, *this, W, H);
}

void CustomListItemContentComponent::paintBoard (juce::Graphics& g, int W, int H)
{
    const auto Hf = (float) H;
    const int bw = settingsButton != nullptr ? (int) ((float) (W - 3) * 0.9f) : W - 10;
    const int m = (int) (Hf * 0.075f);
    const auto number = juce::String (rowIndex + 1);

    if (boardId.isEmpty())
    {
        qv_lookAndFeelHelpers::setDefaultMediumFont (g, true);
        fillRow (g, W, H, findColour (disabledTextId));
        g.setColour (findColour (markColourId));
        g.drawText (number, 9, 2, W, 20 - m, juce::Justification::centredLeft, true);
    }
    else
    {
        const int nb = rowIndex <= 8 ? 22 : (rowIndex <= 98 ? 30 : 38);

        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (3.0f, 0.0f, (float) (W - 4), Hf - 3.0f, 4.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (6.0f, 0.34f * (Hf - 3.0f), (float) bw, 0.6f * (Hf - 3.0f), 3.0f);

        qv_lookAndFeelHelpers::setDefaultMediumFont (g, true);
        g.drawText (number, 9, 2, W, 20 - m, juce::Justification::centredLeft, true);
        qv_lookAndFeelHelpers::setDefaultSmallFont (g, true);
        g.drawText (secondaryText.toUpperCase(), nb, 3, 307 - nb, 20 - m, juce::Justification::centred, true);

        if (canBeDragged)
        {
            juce::Path handle;
            handle.addTriangle (323.0f, 5.0f, 327.0f, 9.0f, 319.0f, 9.0f);
            handle.addTriangle (319.0f, 11.0f, 327.0f, 11.0f, 323.0f, 15.0f);
            g.fillPath (handle);
        }

        if (twoSlotABMode && boardSlots.size() == 2)
        {
            g.setColour (findColour (markColourId));
            const auto& a = *boardSlots[0];
            const auto& b = *boardSlots[1];
            g.drawText ("A", a.getX(), 2, a.getWidth(), 20 - m, juce::Justification::centred, true);
            g.drawText ("B", b.getX(), 2, a.getWidth(), 20 - m, juce::Justification::centred, true);
        }
    }

    const bool allEmpty = std::all_of (boardSlots.begin(), boardSlots.end(), [] (const BoardItemCustomComponent* slot)
                                       { return slot->slotSonoplateId.isEmpty(); });

    if (! boardSlots.isEmpty() && allEmpty)
    {
        g.setColour (juce::Colours::white);
        g.setFont (qv_lookAndFeelHelpers::orbaltFont2().withHeight (9.5f));
        g.drawText ("EMPTY BOARD", 6, 20, 321, 40, juce::Justification::centred, true);
    }

    if (isActiveBoard && twoSlotABMode && boardSlots.size() == 2 && (activeABSlot == "A" || activeABSlot == "B"))
    {
        g.setColour (findColour (connectedFrameId));
        g.drawRoundedRectangle (boardSlots[activeABSlot == "A" ? 0 : 1]->getBounds().toFloat(), 4.0f, 2.0f);
    }
}

//==============================================================================
void CustomListItemContentComponent::resized()
{
    const int W = (int) ((float) getWidth() / widthFactor), H = getHeight();

    // A reused row shows only its own row's pictures, so the drawn copies follow their sources.
    productImageShown = productImage;
    artistImageShown = artistImageSquare;
    iconImageShown = iconImage;
    secondIconImageShown = showSecondIcon ? secondIconImage : juce::Image();

    if (contentType == jsonKeyUserSonoplateListItems.toString() && settingsButton != nullptr && renameButton != nullptr && copyButton != nullptr
        && deleteButton != nullptr)
    {
        const int side = H - 3;
        settingsButton->setBounds (W - H - 3, 0, side, side);
        renameButton->setBounds (settingsButton->getRight() + 10, 0, side, side);
        copyButton->setBounds (renameButton->getRight() + 3, 0, side, side);
        deleteButton->setBounds (copyButton->getRight() + 3, 0, side, side);
    }

    if (contentType == jsonKeyBoardsListItems.toString())
    {
        const int bw = settingsButton != nullptr ? (int) ((float) (W - 3) * 0.9f) : W - 10;
        const int n = boardSlots.size();

        if (n >= 1)
        {
            const int sw = (int) ((float) (bw - 4 * (n - 1)) / (float) n);

            for (int i = 0; i < n; ++i)
                boardSlots[i]->setBounds ((int) (6 + i * sw + 4 * i), (int) (0.34f * (float) (H - 3)), sw, (int) (0.6f * (float) (H - 3)));
        }

        if (settingsButton != nullptr && renameButton != nullptr)
        {
            settingsButton->setBounds (W - H - 3, 0, H - 3, H - 3);
            renameButton->setBounds (settingsButton->getRight() + 10, 0, H - 3, H - 3);
        }

        dragHandleArea = settingsButton != nullptr ? juce::Rectangle<int> (0, 0, settingsButton->getX(), H) : juce::Rectangle<int> (0, 0, W, H);
    }
}
