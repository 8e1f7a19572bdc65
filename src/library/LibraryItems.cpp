/*
 * Turns the items of library documents into plain records through two families of readers. The
 * lenient ones (flag, text, colourNumber) convert whatever value a key holds and give false, empty
 * text or 0 when it is missing. The strict ones (stringOf, intOf) give nothing unless the value
 * already has the wanted type. Rows, details and slots are read leniently, while RowSelection and
 * the objGet functions are strict, so the same item can yield a text for display and none for
 * navigation.
 */
#include "library/LibraryItems.h"

namespace Library
{
namespace
{
// getDynamicObject returns null for a var that holds no object, so a void item reads as false. The
// cast converts, so a stored number 1 counts as true.
bool flag (const juce::var& item, const juce::Identifier& key)
{
    const auto* object = item.getDynamicObject();
    return object != nullptr && object->hasProperty (key) && (bool) object->getProperty (key);
}

// toString converts, so a stored number 12 reads as "12", where stringOf would refuse it.
juce::String text (const juce::var& item, const juce::Identifier& key)
{
    const auto* object = item.getDynamicObject();
    return object != nullptr && object->hasProperty (key) ? object->getProperty (key).toString() : juce::String();
}

// The cast goes through int64 because an opaque colour does not fit a signed int: 0xff000000 is
// 4278190080. Narrowing then keeps the low 32 bits.
juce::uint32 colourNumber (const juce::var& item, const juce::Identifier& key)
{
    const auto* object = item.getDynamicObject();
    return object != nullptr && object->hasProperty (key) ? (juce::uint32) (juce::int64) object->getProperty (key) : 0u;
}

// A missing key gives a void var, which is no string, so it ends up the same as a value of the
// wrong type. An empty string still counts as a value.
std::optional<juce::String> stringOf (juce::DynamicObject* item, const juce::Identifier& key)
{
    if (item == nullptr || ! item->getProperty (key).isString())
        return std::nullopt;

    return item->getProperty (key).toString();
}

// isInt holds for a 32-bit int only; an int64, the double 5.0 or the string "5" gives none.
std::optional<int> intOf (juce::DynamicObject* item, const juce::Identifier& key)
{
    if (item == nullptr || ! item->getProperty (key).isInt())
        return std::nullopt;

    return (int) item->getProperty (key);
}
} // namespace

// The fallback covers a null item, a missing key and a wrong type. A stored empty string is
// returned as it is.
juce::String objGetStringValueOrDefault (juce::DynamicObject* item, const juce::Identifier& key, const juce::String& fallback)
{
    return stringOf (item, key).value_or (fallback);
}

// A stored 0 is returned, not replaced by the fallback.
int objGetIntValueOrDefault (juce::DynamicObject* item, const juce::Identifier& key, int fallback)
{
    return intOf (item, key).value_or (fallback);
}

BoardSlotItem BoardSlotItem::read (const juce::var& slot)
{
    BoardSlotItem read;
    read.sonoplateId = text (slot, jsonKeyBoardSonoplateId);
    read.sonoplateName = text (slot, jsonKeyBoardSonoplateName);
    read.effectDisplayName1 = text (slot, jsonKeyBoardSonoplateEffectDisplayName1);
    read.effectDisplayName2 = text (slot, jsonKeyBoardSonoplateEffectDisplayName2);
    read.effectColour1 = colourNumber (slot, jsonKeyBoardSonoplateEffectColour1);
    read.effectColour2 = colourNumber (slot, jsonKeyBoardSonoplateEffectColour2);
    return read;
}

// Both ListRow::read and PresetDetail::read start here, so a list row and its detail interpret
// these keys alike.
void PresetItem::readShared (const juce::var& item)
{
    sonoplateId = text (item, jsonKeySonoplateId);
    primaryText = text (item, jsonKeyPrimaryText);
    secondaryText = text (item, jsonKeySecondaryText);
    artistImage = text (item, jsonKeyArtistImage);
    effectIcon = text (item, jsonKeyEffectIconUpdate);
    effectDisabled = flag (item, jsonKeySonoPlateEffectIsDisabled);
    isForConnectedProduct = flag (item, jsonKeySonoplateIsForConnectedProduct);
    isUser = flag (item, jsonKeySonoplateIsUser);
}

ListRow ListRow::read (const juce::var& item)
{
    ListRow row;
    row.readShared (item);
    row.browseConfiguration = text (item, jsonKeyCurrentBrowseConfiguration);
    row.isMultiple = flag (item, jsonKeySonoplateIsMultiple);
    row.isMultiEffectVersion = flag (item, jsonKeyProductIsMultiEffectVersion);
    row.isMultiEffect = flag (item, jsonKeyProductIsMultiEffect);
    row.settingsButtonIsEnabled = flag (item, jsonKeySettingsButtonIsEnabled);
    row.productImage = text (item, jsonKeyProductImage);
    row.productPancakeImage = text (item, jsonKeyProductPancakeImage);
    row.pancakeEffectIcon = text (item, jsonKeyPancakeEffectIconUpdate);

    row.boardId = text (item, jsonKeyBoardId);
    row.boardName = text (item, jsonKeyBoardName);
    row.activeABSlotText = text (item, jsonKeyBoardTwoSlotABmodeActiveSlot);
    row.twoSlotABMode = flag (item, jsonKeyBoardHasTwoSlotABmode);
    row.isActiveBoard = flag (item, jsonKeyBoardIsActiveBoard);
    row.canBeDragged = flag (item, jsonKeyBoardCanBeDragged);

    // getArray gives null for anything but an array, and boardSlots then stays unset. An empty
    // array does set it, to a list without slots, so the two cases remain distinguishable.
    if (const auto* slots = item.getDynamicObject() != nullptr ? item[jsonKeyBoardItems].getArray() : nullptr)
    {
        row.boardSlots.emplace();
        row.boardSlots->ensureStorageAllocated (slots->size());

        for (const auto& slot : *slots)
            row.boardSlots->add (BoardSlotItem::read (slot));
    }

    return row;
}

PresetDetail PresetDetail::read (const juce::var& item)
{
    PresetDetail detail;
    detail.readShared (item);
    detail.productType = text (item, jsonKeyProductType);
    detail.productFormType = text (item, jsonKeyProductFormType);
    detail.description = text (item, jsonKeySonoplateDescription);
    detail.artistBiography = text (item, jsonKeyArtistBiography);
    detail.youTubeId = text (item, jsonKeySonoplateYouTubeId);
    detail.canBeEdited = flag (item, jsonKeySonoplateCanBeEdited);
    detail.isFavorite = flag (item, jsonKeySonoplateIsFavorite);
    return detail;
}

// The two ids on which a preset or board is opened fall back to empty text. The other three stay
// optional, so a product or effect id of 0 is not mistaken for a missing one.
RowSelection RowSelection::read (const juce::var& item)
{
    auto* object = item.getDynamicObject();
    RowSelection selection;
    selection.sonoplateId = stringOf (object, jsonKeySonoplateId).value_or (juce::String());
    selection.boardId = stringOf (object, jsonKeyBoardId).value_or (juce::String());
    selection.artistId = stringOf (object, jsonKeyArtistId);
    selection.productId = intOf (object, jsonKeyProductCmsID);
    selection.effectId = intOf (object, jsonKeyEffectId);
    return selection;
}
} // namespace Library
