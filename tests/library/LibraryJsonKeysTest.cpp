/*
 * Pins the exact text behind the library's JSON keys. Values are looked up in a document by these
 * texts, so a changed letter or space makes a reader find nothing where the value used to be. One
 * table pairs the address of each constant with the literal expected for it, and both tests walk
 * that table: the first compares row by row, the second spells out some look-alikes and then
 * counts the distinct texts. Neither test changes anything, so their order does not matter.
 */
#include "library/LibraryJsonKeys.h"

#include <gtest/gtest.h>

namespace
{
// One row of the table: a constant and the text it has to carry.
struct KeyText
{
    // An address rather than a copy, so building the table does not read the constant; its value
    // is read when a test runs.
    const juce::Identifier* key;
    // Written out by hand and not derived from the constant, otherwise the comparison would prove
    // nothing.
    const char* text;
};

// clang-format off
const KeyText keyTexts[] = {
    { &Library::jsonKeyContentType, "Content type" },
    { &Library::jsonKeyItems, "Items" },
    { &Library::jsonKeyUiState, "uiState" },
    { &Library::jsonKeySonoplateListItems, "Sonoplate list items" },
    { &Library::jsonKeyUserSonoplateListItems, "User Sonoplate list items" },
    { &Library::jsonKeyArtistListItems, "Artist list items" },
    { &Library::jsonKeyProductListItems, "Product list items" },
    { &Library::jsonKeyEffectListItems, "Effect list items" },
    { &Library::jsonKeyBoardsListItems, "Boards list items" },
    { &Library::jsonKeySonoplateItem, "Sonoplate item" },
    { &Library::jsonKeyBoardItem, "Board item" },
    { &Library::jsonKeyPrimaryText, "Primary text" },
    { &Library::jsonKeySecondaryText, "Secondary text" },
    { &Library::jsonKeySettingsButtonIsEnabled, "SettingsButtonIsEnabled" },
    { &Library::jsonKeyCurrentBrowseConfiguration, "Browse configuration" },
    { &Library::jsonKeySonoplateId, "Sonoplate id" },
    { &Library::jsonKeySonoplateName, "Sonoplate name" },
    { &Library::jsonKeySonoplateDescription, "Sonoplate description" },
    { &Library::jsonKeySonoplateVideoDescription, "Sonoplate video description" },
    { &Library::jsonKeySonoplateYouTubeId, "YouTube id" },
    { &Library::jsonKeySonoplateIsFavorite, "Is favorite" },
    { &Library::jsonKeySonoplateIsUser, "Is user" },
    { &Library::jsonKeySonoplateCanBeEdited, "Can be edited" },
    { &Library::jsonKeySonoplateIsForConnectedProduct, "Is for connected product" },
    { &Library::jsonKeySonoplateIsMultiple, "Is multiple" },
    { &Library::jsonKeySonoPlateEffectName, "SonoPlate effect name" },
    { &Library::jsonKeySonoPlateEffectIsDisabled, "SonoPlate effect disabled" },
    { &Library::jsonKeySonoPlateNeedsConnection, "SonoPlate needs connection" },
    { &Library::jsonKeySonoplateSelectTypeText, "Select type text" },
    { &Library::jsonKeySonoplateSelectTypeImage, "Select type image" },
    { &Library::jsonKeyArtistId, "Artist id" },
    { &Library::jsonKeyArtistName, "Artist name" },
    { &Library::jsonKeyArtistBiography, "Artist biography" },
    { &Library::jsonKeyArtistImage, "Artist img" },
    { &Library::jsonKeyProductCmsID, "Product id" },
    { &Library::jsonKeyProductName, "Product name" },
    { &Library::jsonKeyProductImage, "Product img" },
    { &Library::jsonKeyProductPancakeImage, "Product pancake" },
    { &Library::jsonKeyProductIsMultiEffect, "Is multieffect" },
    { &Library::jsonKeyProductIsMultiEffectVersion, "Is multieffect version" },
    { &Library::jsonKeyProductType, "Product type" },
    { &Library::jsonKeyProductFormType, "Product form type" },
    { &Library::jsonKeyEffectId, "Effect id" },
    { &Library::jsonKeyEffectName, "Effect name" },
    { &Library::jsonKeyEffectIconUpdate, "Effect icon" },
    { &Library::jsonKeyPancakeEffectIconUpdate, "Effect pancake" },
    { &Library::jsonKeyBoardId, "Board id" },
    { &Library::jsonKeyBoardName, "Board name" },
    { &Library::jsonKeyBoardIsActiveBoard, "IsActiveBoard" },
    { &Library::jsonKeyBoardItems, "Board items" },
    { &Library::jsonKeyBoardCanBeDragged, "Board can be dragged" },
    { &Library::jsonKeyBoardHasTwoSlotABmode, "Board has two slots in A/B mode" },
    { &Library::jsonKeyBoardTwoSlotABmodeActiveSlot, "Board two slot A/B mode active slot" },
    { &Library::jsonKeyBoardSonoplateId, "Board sonoplate id" },
    { &Library::jsonKeyBoardSonoplateName, "Board sonoplate name" },
    { &Library::jsonKeyBoardSonoplateArtistName, "Board sonoplate artist name" },
    { &Library::jsonKeyBoardSonoplateEffectDisplayName1, "Board sonoplate effect display name 1" },
    { &Library::jsonKeyBoardSonoplateEffectDisplayName2, "Board sonoplate effect display name 2" },
    { &Library::jsonKeyBoardSonoplateEffectColour1, "Board sonoplate effect colour1" },
    { &Library::jsonKeyBoardSonoplateEffectColour2, "Board sonoplate effect colour2" },
};
// clang-format on

TEST (LibraryJsonKeys, EveryKeyHasItsExactText)
{
    // A new constant needs a row in the table, and then this count and the one at the end of the
    // next test go up together. Removing a row by accident fails here.
    EXPECT_EQ (std::size (keyTexts), 60u);

    // The expectation does not stop the loop, so one run reports every row that differs. The
    // comparison respects case.
    for (const auto& row : keyTexts)
        EXPECT_EQ (row.key->toString(), juce::String (row.text));
}

// Repeats some rows on purpose: these are the spellings that a well-meant tidy-up would be likely
// to make uniform.
TEST (LibraryJsonKeys, TextsThatDifferOnlyInCaseOrSpacingStayApart)
{
    // One word without spaces, unlike "Is user" or "Is favorite".
    EXPECT_EQ (Library::jsonKeyBoardIsActiveBoard.toString(), "IsActiveBoard");
    EXPECT_EQ (Library::jsonKeySettingsButtonIsEnabled.toString(), "SettingsButtonIsEnabled");
    // Starts in lower case, while its neighbour "Items" does not.
    EXPECT_EQ (Library::jsonKeyUiState.toString(), "uiState");
    // Capital P inside the word here, small p in "Sonoplate name" below.
    EXPECT_EQ (Library::jsonKeySonoPlateEffectName.toString(), "SonoPlate effect name");
    EXPECT_EQ (Library::jsonKeySonoplateName.toString(), "Sonoplate name");
    // No space before the digit, whereas the display name key below has one.
    EXPECT_EQ (Library::jsonKeyBoardSonoplateEffectColour1.toString(), "Board sonoplate effect colour1");
    EXPECT_EQ (Library::jsonKeyBoardSonoplateEffectDisplayName1.toString(), "Board sonoplate effect display name 1");
    // The constant's name and its text differ: the text says only "id".
    EXPECT_EQ (Library::jsonKeyProductCmsID.toString(), "Product id");
    // The word "Update" in this constant and the next is not part of their texts.
    EXPECT_EQ (Library::jsonKeyEffectIconUpdate.toString(), "Effect icon");
    EXPECT_EQ (Library::jsonKeyPancakeEffectIconUpdate.toString(), "Effect pancake");

    // No two constants share a text.
    juce::StringArray texts;
    // Duplicates are judged with case, so two texts that differ only in a capital count as two.
    for (const auto& row : keyTexts)
        texts.addIfNotAlreadyThere (row.key->toString());
    // If two rows shared a text, the second would not be added and the size would be 59.
    EXPECT_EQ (texts.size(), 60);
}
} // namespace
