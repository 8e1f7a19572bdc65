// The content records held in memory: artists, products, effects, product and select types, presets.
// Reference-counted; the last pointer deletes the entity. Fields are written by the builder before the
// entity is shared, and afterwards only by the entity indices while they hold their write lock.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

class BE_Base : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BE_Base>;

    BE_Base() = default;
    ~BE_Base() override = default;

    virtual void SetInitialized();

    // The full path of a cached picture. A name that is no usable picture name (below) gives the folder
    // itself, like an empty name: picture names come from the server.
    static juce::String addImageDir (const juce::String& fileName);

    // The one rule for the name of a picture file of the image folder, shared by the picture download
    // and the views: not empty, no leading "." (so neither "." nor ".." nor a hidden or temporary file),
    // no "/", "\" or control character, at most 255 bytes. "logo..png" is a name like any other.
    static bool isUsablePictureFileName (const juce::String& fileName);

    juce::String name;
    juce::String description;
    juce::Time created;
    juce::Time updated;
    juce::Time graphicsUpdated;
    bool initialized = false;
    int segmentKind = 0; // SegmentKind

    // Full path of the "img" folder of the cache root. The storage sets it once on the message thread
    // while starting up, before any content thread runs; everyone else only reads it.
    static juce::String imageDir;
};

// The instrument segment of a preset or artist; an artist with both kinds of presets has guitarAndBass.
namespace SegmentKind
{
inline constexpr int none = 0;
inline constexpr int guitar = 1;
inline constexpr int bass = 2;
inline constexpr int guitarAndBass = 3;

// "guitar" anywhere (any letter case) wins over "bass"; anything else is none.
int fromSegmentText (const juce::String& segment);
} // namespace SegmentKind

class BE_Product;
class BE_Effect;

class BE_Artist : public BE_Base
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BE_Artist>;

    BE_Artist (juce::String creatorId,
               juce::String name,
               juce::String description,
               juce::StringArray bands,
               int numberOfBands,
               juce::String locationImageMain,
               int canBeEdited);

    juce::String creatorId;
    juce::StringArray bands;
    int numberOfBands = 0;
    juce::String urlWebsite;
    juce::String urlImageMain;
    juce::Array<int> productIds; // first seen first, no repeats
    juce::Array<int> effectIds;
    juce::Array<juce::ReferenceCountedObjectPtr<BE_Product>> products; // parallel to productIds; null when not indexed
    juce::Array<juce::ReferenceCountedObjectPtr<BE_Effect>> effects; // parallel to effectIds
    juce::String locationImageMain;
    bool canBeEdited = false;
};

class BE_Effect : public BE_Base
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BE_Effect>;

    BE_Effect() = default;
    BE_Effect (int cmsId,
               juce::String name,
               juce::String description,
               juce::String locationImageCircle,
               juce::String locationImageIcon,
               juce::String locationImageBeamButton,
               juce::String locationImageEffectIconUpdate,
               juce::String locationImagePancakeEffectIconUpdate,
               int canBeEdited);

    int cmsId = 0;
    juce::String urlImageCircle;
    juce::String urlImageIcon;
    juce::String urlImageBeamButton;
    juce::String urlImageEffectIconUpdate;
    juce::String urlImagePancakeEffectIconUpdate;
    juce::String locationImageCircle;
    juce::String locationImageIcon;
    juce::String locationImageBeamButton;
    juce::String locationImageEffectIconUpdate;
    juce::String locationImagePancakeEffectIconUpdate;
    bool canBeEdited = false;
};

class BE_ProductType : public BE_Base
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BE_ProductType>;

    BE_ProductType (int cmsId, juce::String name, juce::String beamButtonOverlayImage, juce::String sendButtonOverlayImage);

    int cmsId = 0;
    juce::String urlImageBeamButtonOverlay;
    juce::String urlImageSendButtonOverlay;
    juce::String locationImageBeamButtonOverlay; // never filled in this program
    juce::String locationImageSendButtonOverlay;
};

// A select type has no name; its text is the base description.
class BE_SelectType : public BE_Base
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BE_SelectType>;

    int cmsId = 0;
    juce::String urlImage;
    juce::String locationImage;
};

class BE_Product : public BE_Base
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BE_Product>;

    int cmsId = 0;
    int productTypeId = 0;
    int selectTypeId = 0;
    bool productFlag = false; // false from every builder; nothing reads it
    BE_ProductType::Ptr productType; // set by the index's joins
    BE_SelectType::Ptr selectType;
    juce::String urlWebsite;
    juce::String urlImageProductListUpdate;
    juce::String urlImageProductPancakeListUpdate;
    juce::String locationImageProductListUpdate;
    juce::String locationImageProductPancakeListUpdate;
    bool canBeEdited = false;
    bool isMultiEffectVersionProduct = false;

    // Product content id to the effects (and effect ids) the database holds presets of. Shared by every
    // thread: read through the copying getters, replaced by the entity indices through the setters. All
    // of them take productMapsLock.
    static juce::Array<BE_Effect::Ptr> getEffectsForProduct (int productCmsId);
    static juce::Array<int> getEffectIdsForProduct (int productCmsId);
    static void setProductMaps (std::map<int, juce::Array<BE_Effect::Ptr>> effects, std::map<int, juce::Array<int>> effectIds);
    static void clearProductMaps();

    // Replaces one product's effect ids (the content import, from the product's record).
    static void setEffectIdsForProduct (int productCmsId, juce::Array<int> effectIds);

    static juce::ReadWriteLock productMapsLock;

private:
    static std::map<int, juce::Array<BE_Effect::Ptr>> effectsForProduct;
    static std::map<int, juce::Array<int>> effectIdsForProduct;
};

class BE_Sonoplate : public BE_Base
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BE_Sonoplate>;

    // The export document of a user preset: one line of JSON, eight string members in a fixed order;
    // "artistId" is always "local", so an account's preset imports as the importer's own.
    juce::String toImportExportJson() const;

    // segmentKind from segment; builders call it once segment is set.
    void updateSegmentKind();

    juce::String id;
    juce::String cloudId;
    juce::String artistId;
    int productId = 0;
    int effectId = 0;
    juce::String sonoplateEffectName;
    int modelId = 0;
    BE_Artist::Ptr artist;
    BE_Product::Ptr product;
    BE_Effect::Ptr effect;
    juce::String segment;
    juce::String videoHeadline;
    juce::String youtubeId;
    juce::String videoDescription;
    juce::String soundcloudId;
    juce::String soundcloudType;
    juce::StringArray textList; // empty from every builder; for the views that show presets
    juce::MemoryBlock data;
    juce::OwnedArray<juce::Image> imageList; // empty from every builder
    bool readPermission = false;
    bool isUser = false;
    bool isFavorite = false;
    bool isFeatured = false;
    bool spareFlag1 = false; // false from every builder
    bool spareFlag2 = false;
    juce::int64 spareValue = 0;
};
