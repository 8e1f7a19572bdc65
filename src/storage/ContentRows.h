// Rows of the content tables as the query classes hand them to their callers, and the values the
// content writers bind. Texts are UTF-8, times are time texts (storage/TimeText.h), flags 0 or 1.
#pragma once

#include <juce_core/juce_core.h>

namespace appdatabase
{
// ---- values written by the content update's upserts ----

struct SonoplateRecord
{
    juce::String id;
    juce::String creatorId;
    int effectId = 0;
    int modelId = 0;
    int productId = 0;
    juce::String sonoplateEffectName;
    juce::String name;
    juce::String description;
    juce::String youtubeId;
    juce::String videoHeadline;
    juce::String videoDescription;
    juce::String soundcloudId;
    juce::String soundcloudType;
    juce::String segment;
    juce::MemoryBlock data;
    bool isFeatured = false;
    bool isUser = false;
    juce::String created;
    juce::String updated;
};

struct ArtistRecord
{
    juce::String creatorId;
    juce::String name;
    juce::String description;
    juce::String urlWebsite;
    juce::String urlImageMain;
    bool canBeEdited = false;
    juce::String created;
    juce::String updated;
    juce::String graphicsUpdated;
};

struct ProductRecord
{
    int cmsId = 0;
    int productTypeId = 0;
    int selectTypeId = 0;
    juce::String name;
    juce::String description;
    juce::String urlWebsite;
    juce::String urlImageProductPancakeListUpdate;
    juce::String urlImageProductListUpdate;
    bool canBeEdited = false;
    bool isMultiEffectVersionProduct = false;
    juce::String created;
    juce::String updated;
    juce::String graphicsUpdated;
};

struct EffectRecord
{
    int cmsId = 0;
    juce::String name;
    juce::String description;
    juce::String urlImageCircle;
    juce::String urlImageIcon;
    juce::String urlImageBeamButton;
    juce::String urlImageEffectIconUpdate;
    juce::String urlImagePancakeEffectIconUpdate;
    bool canBeEdited = false;
    juce::String created;
    juce::String updated;
    juce::String graphicsUpdated;
};

struct SelectTypeRecord
{
    int cmsId = 0;
    juce::String name;
    juce::String description;
    juce::String urlImage;
    juce::String created;
    juce::String updated;
    juce::String graphicsUpdated;
};

struct ProductTypeRecord
{
    int cmsId = 0;
    juce::String name;
    juce::String description;
    juce::String urlImageBeamButtonOverlay;
    juce::String urlImageSendButtonOverlay;
    juce::String created;
    juce::String updated;
    juce::String graphicsUpdated;
};

// A user preset made on this machine (the caller supplies every value, times included).
struct UserSonoplateRecord
{
    juce::String id;
    juce::String creatorId;
    int effectId = 0;
    int productId = 0;
    int modelId = 0;
    juce::String sonoplateEffectName;
    juce::String name;
    juce::String description;
    juce::MemoryBlock data;
    int version = 1;
    bool isSynced = false;
    juce::String created;
    juce::String updated;
};

// ---- rows read by the content index ----

struct ArtistRow // GetArtists
{
    juce::String creatorId;
    juce::String name;
    bool canBeEdited = false;
};

// One row per artist and distinct (effect, product, segment) of its presets; an artist without
// presets gives one row with hasPresetColumns false and 0, 0, "" in them.
struct ArtistMapRow
{
    juce::String creatorId;
    juce::String name;
    juce::String description;
    juce::String locationImageMain;
    bool canBeEdited = false;
    bool hasPresetColumns = false;
    int effectId = 0;
    int productId = 0;
    juce::String segment;
};

struct ProductMapRow
{
    int cmsId = 0;
    int productTypeId = 0;
    int selectTypeId = 0;
    juce::String name;
    juce::String description;
    juce::String locationImageProductListUpdate;
    juce::String locationImageProductPancakeListUpdate;
    bool canBeEdited = false;
    bool isMultiEffectVersionProduct = false;
};

struct EffectMapRow
{
    int cmsId = 0;
    juce::String name;
    juce::String description;
    juce::String locationImageCircle;
    juce::String locationImageIcon;
    juce::String locationImageBeamButton;
    juce::String locationImageEffectIconUpdate;
    juce::String locationImagePancakeEffectIconUpdate;
    bool canBeEdited = false;
};

struct ProductTypeMapRow
{
    int cmsId = 0;
    juce::String name;
    juce::String locationImageBeamButtonOverlay;
    juce::String locationImageSendButtonOverlay;
};

struct SelectTypeMapRow // a select type has no name
{
    int cmsId = 0;
    juce::String description;
    juce::String locationImage;
};

// ---- image bookkeeping: rows whose pictures are due, and the file names stored for them ----

struct ArtistImages
{
    juce::String creatorId;
    juce::String urlImageMain;
};

struct ProductImages
{
    int cmsId = 0;
    juce::String urlImageProductListUpdate;
    juce::String urlImageProductPancakeListUpdate;
};

struct EffectImages
{
    int cmsId = 0;
    juce::String urlImageCircle;
    juce::String urlImageIcon;
    juce::String urlImageBeamButton;
    juce::String urlImageEffectIconUpdate;
    juce::String urlImagePancakeEffectIconUpdate;
};

struct ProductTypeImages
{
    int cmsId = 0;
    juce::String urlImageBeamButtonOverlay;
    juce::String urlImageSendButtonOverlay;
};

struct SelectTypeImages
{
    int cmsId = 0;
    juce::String urlImage;
};

// The file names of an effect's five pictures, in the order the effect table keeps them.
struct EffectImageLocations
{
    juce::String circle;
    juce::String icon;
    juce::String beamButton;
    juce::String effectIconUpdate;
    juce::String pancakeEffectIconUpdate;
};

// ---- the library's selection, as bound ----

struct SelectionParameters
{
    juce::String creatorId; // ?1
    bool allArtists = true; // ?2
    int productId = 2147483647; // ?3
    bool allProducts = true; // ?4
    int effectId = 2147483647; // ?5
    bool allEffects = true; // ?6
};
} // namespace appdatabase
