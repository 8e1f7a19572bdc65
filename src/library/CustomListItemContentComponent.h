// The drawn content of one result-list row: a library preset, a user preset, a product, an artist, an
// effect or a board, with the row's pictures, texts, action buttons and board slots.
#pragma once

#include "library/LibraryItems.h"
#include "library/LibraryPictures.h"
#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SearchResultsList;

// One slot of a board row: the slot's effect names and its 2 x 2 checker of the two effect colours.
class BoardItemCustomComponent : public juce::Component
{
public:
    BoardItemCustomComponent (const juce::String& slotSonoplateId, const juce::String& sonoplateName, const juce::String& effectDisplayName1, const juce::String& effectDisplayName2, juce::Colour effectColour1, juce::Colour effectColour2, bool singleSlot);
    ~BoardItemCustomComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String slotSonoplateId; // "-1": no preset in the slot
    juce::String sonoplateName;
    juce::String effectDisplayName1;
    juce::String effectDisplayName2;
    juce::Colour effectColour1;
    juce::Colour effectColour2;
    bool singleSlot = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardItemCustomComponent)
};

/*  1.6 times as wide as its row: the part beyond the row holds the action buttons, revealed by sliding
    the content left. Message thread only. Reused by the list for any row and content type; update()
    replaces what it shows. */
class CustomListItemContentComponent : public juce::Component
    , public juce::ChangeListener
{
public:
    static constexpr float widthFactor = 1.6f;

    explicit CustomListItemContentComponent (SearchResultsList* owner);
    ~CustomListItemContentComponent() override;

    void paint (juce::Graphics& g) override;
    void paintEffectListItem (juce::Graphics& g, juce::var& item, int w, int h);
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // Fills the row from a list item; nothing when the content type is empty or the item is the one shown.
    void update (juce::String newContentType, juce::var newItem);

    // The row the user picked: a preset row draws its selection frame.
    void setSelected (bool isSelected);
    bool isSelected() const noexcept { return selected; }

    // The row actions.
    void listSettingsButtonClicked();
    void deselectSettingsListButtons();
    void animateDeleteUserSonoplate();
    void renameClicked();
    void copyClicked();
    void deleteClicked();
    void boardRenameClicked();

    juce::String contentType;
    juce::var item;
    Library::ListRow row; // the item, read
    juce::int32 extraWidth = 25;
    juce::int32 slideDistance = 0;
    juce::String primaryText;
    juce::String secondaryText;
    bool effectDisabled = false;
    bool isForConnectedProduct = false;
    bool selected = false;
    juce::String browseConfiguration;
    bool isMultiple = false;
    bool isMultieffectVersion = false;
    bool isMultieffect = false;
    bool showSecondIcon = false;
    float iconScale = 0.0f;
    float pictureScale = 0.0f;
    juce::Image productImage;
    juce::Image productImageShown;
    juce::Image artistImage;
    juce::Image artistImageSquare;
    juce::Image artistImageShown;
    juce::Image iconImage;
    juce::Image iconImageShown;
    juce::Image secondIconImage;
    juce::Image secondIconImageShown;
    juce::String boardId;
    bool twoSlotABMode = false;
    juce::String activeABSlot;
    juce::OwnedArray<BoardItemCustomComponent> boardSlots;
    bool isActiveBoard = false;
    std::unique_ptr<ListSettingsButton> settingsButton;
    std::unique_ptr<RenameButton> renameButton;
    std::unique_ptr<CopyButton> copyButton;
    std::unique_ptr<DeleteButton> deleteButton;
    juce::int32 rowIndex = 0;
    juce::ComponentAnimator animator;
    bool deleting = false;
    bool canBeDragged = false;
    juce::Rectangle<int> dragHandleArea;
    juce::SharedResourcePointer<DataModel> dataModel;
    SearchResultsList* owner = nullptr;

    // The preset this row's delete animation removes, fixed when the deletion was confirmed.
    juce::String deletingSonoplateId;

private:
    juce::Image loadPicture (const juce::String& path);
    void readLibraryPreset();
    void readUserPreset();
    void readBoard();
    void makeUserPresetButtons();
    void makeBoardButtons();
    void removeButtons();
    void placeByOpenRow();
    void animateTo (juce::Rectangle<int> target);
    juce::Rectangle<int> closingTarget() const;
    // Hands the captured preset to the list's queue of confirmed deletions, once.
    void finishDeletion();
    // The rename and copy actions' shared part: false (the row closed) when the preset is gone.
    bool prepareNameDialog();
    void paintBoard (juce::Graphics& g, int W, int H);

    juce::SharedResourcePointer<Library::PictureLoader> pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomListItemContentComponent)
};
