// The items of the library documents read once into typed records: a list row and a preset detail for
// the views, and the selection a picked row carries for the navigation.
#pragma once

#include "library/LibraryJsonKeys.h"

#include <optional>

namespace Library
{
// The value under key when item is not null and holds a string (an int32 for the int reader): the
// navigation takes only a value of the key's own type.
juce::String objGetStringValueOrDefault (juce::DynamicObject* item, const juce::Identifier& key, const juce::String& fallback);
int objGetIntValueOrDefault (juce::DynamicObject* item, const juce::Identifier& key, int fallback);

// A board row's slot.
struct BoardSlotItem
{
    juce::String sonoplateId;
    juce::String sonoplateName;
    juce::String effectDisplayName1;
    juce::String effectDisplayName2;
    juce::uint32 effectColour1 = 0;
    juce::uint32 effectColour2 = 0;

    static BoardSlotItem read (const juce::var& slot);
};

// What a list row and a preset detail both show. What the item lacks (or no item) reads as empty text
// and false.
struct PresetItem
{
    juce::String sonoplateId;
    juce::String primaryText;
    juce::String secondaryText;
    juce::String artistImage;
    juce::String effectIcon;
    bool effectDisabled = false;
    bool isForConnectedProduct = false;
    bool isUser = false;

protected:
    void readShared (const juce::var& item);
};

// One row of a list document as the row views read it.
struct ListRow : PresetItem
{
    juce::String browseConfiguration;
    bool isMultiple = false;
    bool isMultiEffectVersion = false;
    bool isMultiEffect = false;
    bool settingsButtonIsEnabled = false;
    juce::String productImage;
    juce::String productPancakeImage;
    juce::String pancakeEffectIcon;

    // A board row.
    juce::String boardId;
    juce::String boardName;
    juce::String activeABSlotText;
    bool twoSlotABMode = false;
    bool isActiveBoard = false;
    bool canBeDragged = false;
    std::optional<juce::Array<BoardSlotItem>> boardSlots; // none when the item holds no slot list

    static ListRow read (const juce::var& item);
};

// The item of a preset detail document.
struct PresetDetail : PresetItem
{
    juce::String productType;
    juce::String productFormType;
    juce::String description;
    juce::String artistBiography;
    juce::String youTubeId;
    bool canBeEdited = false;
    bool isFavorite = false;

    static PresetDetail read (const juce::var& item);
};

// What a picked row selects: the preset or board it opens, and the artist, product and effect the
// level below it reads (none where the row carries none of the key's type).
struct RowSelection
{
    juce::String sonoplateId;
    juce::String boardId;
    std::optional<juce::String> artistId;
    std::optional<int> productId;
    std::optional<int> effectId;

    static RowSelection read (const juce::var& item);
};
} // namespace Library
