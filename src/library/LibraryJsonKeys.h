// The keys and content-type texts of the library view JSON, shared by its writer and its readers.
#pragma once

#include <juce_core/juce_core.h>

namespace Library
{
// clang-format off
inline const juce::Identifier jsonKeyContentType                      { "Content type" };
// juce::Identifier pools its text, which makes property lookups cheap, and matches it exactly:
// "items" would not find "Items". Being inline, each key is one object for the whole program
// however many sources include it.
inline const juce::Identifier jsonKeyItems                            { "Items" };
inline const juce::Identifier jsonKeyUiState                          { "uiState" };
inline const juce::Identifier jsonKeySonoplateListItems               { "Sonoplate list items" };
inline const juce::Identifier jsonKeyUserSonoplateListItems           { "User Sonoplate list items" };
inline const juce::Identifier jsonKeyArtistListItems                  { "Artist list items" };
inline const juce::Identifier jsonKeyProductListItems                 { "Product list items" };
inline const juce::Identifier jsonKeyEffectListItems                  { "Effect list items" };
inline const juce::Identifier jsonKeyBoardsListItems                  { "Boards list items" };
inline const juce::Identifier jsonKeySonoplateItem                    { "Sonoplate item" };
inline const juce::Identifier jsonKeyBoardItem                        { "Board item" };
inline const juce::Identifier jsonKeyPrimaryText                      { "Primary text" };
inline const juce::Identifier jsonKeySecondaryText                    { "Secondary text" };
// Written without spaces, unlike its neighbours; a reader spelling it "Settings button is enabled"
// would get false.
inline const juce::Identifier jsonKeySettingsButtonIsEnabled          { "SettingsButtonIsEnabled" };
// ListRow::read takes this as text into browseConfiguration.
inline const juce::Identifier jsonKeyCurrentBrowseConfiguration       { "Browse configuration" };
// Store it as a string. Given the number 12, the row's lenient reader would yield "12" but
// RowSelection::read would yield an empty id, so the row would select no preset.
inline const juce::Identifier jsonKeySonoplateId                      { "Sonoplate id" };
inline const juce::Identifier jsonKeySonoplateName                    { "Sonoplate name" };
inline const juce::Identifier jsonKeySonoplateDescription             { "Sonoplate description" };
inline const juce::Identifier jsonKeySonoplateVideoDescription        { "Sonoplate video description" };
// The text leaves out the word Sonoplate that the constant carries. PresetDetail::read takes it
// into youTubeId.
inline const juce::Identifier jsonKeySonoplateYouTubeId               { "YouTube id" };
inline const juce::Identifier jsonKeySonoplateIsFavorite              { "Is favorite" };
inline const juce::Identifier jsonKeySonoplateIsUser                  { "Is user" };
inline const juce::Identifier jsonKeySonoplateCanBeEdited             { "Can be edited" };
// Read by PresetItem::readShared, so it applies to both rows and details; a missing key means
// false.
inline const juce::Identifier jsonKeySonoplateIsForConnectedProduct   { "Is for connected product" };
inline const juce::Identifier jsonKeySonoplateIsMultiple              { "Is multiple" };
inline const juce::Identifier jsonKeySonoPlateEffectName              { "SonoPlate effect name" };
// The flag is negative: an item without it reads as having its effect enabled.
inline const juce::Identifier jsonKeySonoPlateEffectIsDisabled        { "SonoPlate effect disabled" };
inline const juce::Identifier jsonKeySonoPlateNeedsConnection         { "SonoPlate needs connection" };
inline const juce::Identifier jsonKeySonoplateSelectTypeText          { "Select type text" };
inline const juce::Identifier jsonKeySonoplateSelectTypeImage         { "Select type image" };
// The selection accepts a string only here, whereas the product and effect ids must be ints.
inline const juce::Identifier jsonKeyArtistId                         { "Artist id" };
inline const juce::Identifier jsonKeyArtistName                       { "Artist name" };
inline const juce::Identifier jsonKeyArtistBiography                  { "Artist biography" };
// The text is shortened to "img", as for the product image, and the value is read as text.
inline const juce::Identifier jsonKeyArtistImage                      { "Artist img" };
// The text is "Product id", not the constant's name. RowSelection::read needs a 32-bit int: 7 is
// taken, while "7" or an int64 leaves productId without a value.
inline const juce::Identifier jsonKeyProductCmsID                     { "Product id" };
inline const juce::Identifier jsonKeyProductName                      { "Product name" };
inline const juce::Identifier jsonKeyProductImage                     { "Product img" };
inline const juce::Identifier jsonKeyProductPancakeImage              { "Product pancake" };
inline const juce::Identifier jsonKeyProductIsMultiEffect             { "Is multieffect" };
// This text extends the one above, but lookups match whole keys, so the two flags stay
// independent.
inline const juce::Identifier jsonKeyProductIsMultiEffectVersion      { "Is multieffect version" };
inline const juce::Identifier jsonKeyProductType                      { "Product type" };
inline const juce::Identifier jsonKeyProductFormType                  { "Product form type" };
// Also a 32-bit int for the selection; any other type leaves effectId without a value.
inline const juce::Identifier jsonKeyEffectId                         { "Effect id" };
inline const juce::Identifier jsonKeyEffectName                       { "Effect name" };
inline const juce::Identifier jsonKeyEffectIconUpdate                 { "Effect icon" };
// Kept apart from "Effect icon": ListRow::read fetches both, PresetDetail::read only the icon.
inline const juce::Identifier jsonKeyPancakeEffectIconUpdate          { "Effect pancake" };
// Like the sonoplate id, this must be a string: RowSelection::read turns another type into empty
// text.
inline const juce::Identifier jsonKeyBoardId                          { "Board id" };
inline const juce::Identifier jsonKeyBoardName                        { "Board name" };
inline const juce::Identifier jsonKeyBoardIsActiveBoard               { "IsActiveBoard" };
// Holds an array with one object per slot. ListRow::read keeps the array's order, and leaving the
// key out differs from an empty array: the first gives no slot list, the second an empty one.
inline const juce::Identifier jsonKeyBoardItems                       { "Board items" };
inline const juce::Identifier jsonKeyBoardCanBeDragged                { "Board can be dragged" };
inline const juce::Identifier jsonKeyBoardHasTwoSlotABmode            { "Board has two slots in A/B mode" };
// Read as text and independently of the A/B flag above, so a row can carry this text while
// twoSlotABMode is false.
inline const juce::Identifier jsonKeyBoardTwoSlotABmodeActiveSlot     { "Board two slot A/B mode active slot" };
// BoardSlotItem::read looks this up in an element of "Board items", not in the row itself, whose
// own id is under "Sonoplate id".
inline const juce::Identifier jsonKeyBoardSonoplateId                 { "Board sonoplate id" };
inline const juce::Identifier jsonKeyBoardSonoplateName               { "Board sonoplate name" };
inline const juce::Identifier jsonKeyBoardSonoplateArtistName         { "Board sonoplate artist name" };
inline const juce::Identifier jsonKeyBoardSonoplateEffectDisplayName1 { "Board sonoplate effect display name 1" };
// A slot lacking this key reads as empty text, whatever the first name holds.
inline const juce::Identifier jsonKeyBoardSonoplateEffectDisplayName2 { "Board sonoplate effect display name 2" };
// A 32-bit colour number, which may exceed a signed int; its reader widens to int64 first. The
// text has no space before the digit, unlike the display names.
inline const juce::Identifier jsonKeyBoardSonoplateEffectColour1      { "Board sonoplate effect colour1" };
inline const juce::Identifier jsonKeyBoardSonoplateEffectColour2      { "Board sonoplate effect colour2" };
// clang-format on
} // namespace Library
