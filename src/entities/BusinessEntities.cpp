/*
 * Gives the content records their shared behaviour: picture paths under one image folder, the
 * segment text turned into a kind, and the JSON a preset is exported as. Two static maps on
 * BE_Product link a product to its effects and to effect ids; the getters copy an entry out under
 * the read lock and the setters change the maps under the write lock, so callers work on their own
 * array. The effect pointers in a copied array still lead to the shared objects.
 */
#include "entities/BusinessEntities.h"

#include "entities/JsonText.h"

juce::String BE_Base::imageDir;

void BE_Base::SetInitialized()
{
    initialized = true;
}

juce::String BE_Base::addImageDir (const juce::String& fileName)
{
    // A refused name leaves the folder path with a trailing slash, so a caller cannot tell it from
    // an empty name.
    return imageDir + "/" + (isUsablePictureFileName (fileName) ? fileName : juce::String());
}

bool BE_Base::isUsablePictureFileName (const juce::String& fileName)
{
    // The limit counts UTF-8 bytes, not characters: 128 two-byte letters make 256 and are refused.
    if (fileName.isEmpty() || fileName.startsWithChar ('.') || fileName.containsAnyOf ("/\\") || fileName.getNumBytesAsUTF8() > 255)
        return false;

    for (auto c : fileName)
        if (c < 0x20 || c == 0x7f)
            return false;

    return true;
}

int SegmentKind::fromSegmentText (const juce::String& segment)
{
    const auto lower = segment.toLowerCase();

    // Tested before bass, so "Bass guitar" gives guitar.
    if (lower.contains ("guitar"))
        return guitar;

    if (lower.contains ("bass"))
        return bass;

    return none;
}

BE_Artist::BE_Artist (juce::String creatorIdIn,
                      juce::String nameIn,
                      juce::String descriptionIn,
                      juce::StringArray bandsIn,
                      int numberOfBandsIn,
                      juce::String locationImageMainIn,
                      int canBeEditedIn)
    : creatorId (std::move (creatorIdIn)),
      bands (std::move (bandsIn)),
      numberOfBands (numberOfBandsIn),
      locationImageMain (std::move (locationImageMainIn)),
      canBeEdited (canBeEditedIn > 0)
{
    // name and description belong to BE_Base, so they cannot stand in the initialiser list.
    name = std::move (nameIn);
    description = std::move (descriptionIn);
}

BE_Effect::BE_Effect (int cmsIdIn,
                      juce::String nameIn,
                      juce::String descriptionIn,
                      juce::String circle,
                      juce::String icon,
                      juce::String beamButton,
                      juce::String effectIconUpdate,
                      juce::String pancakeEffectIconUpdate,
                      int canBeEditedIn)
    : cmsId (cmsIdIn),
      locationImageCircle (std::move (circle)),
      locationImageIcon (std::move (icon)),
      locationImageBeamButton (std::move (beamButton)),
      locationImageEffectIconUpdate (std::move (effectIconUpdate)),
      locationImagePancakeEffectIconUpdate (std::move (pancakeEffectIconUpdate)),
      canBeEdited (canBeEditedIn > 0)
{
    name = std::move (nameIn);
    description = std::move (descriptionIn);
}

BE_ProductType::BE_ProductType (int cmsIdIn, juce::String nameIn, juce::String beamButtonOverlayImage, juce::String sendButtonOverlayImage)
    : cmsId (cmsIdIn),
      urlImageBeamButtonOverlay (std::move (beamButtonOverlayImage)),
      urlImageSendButtonOverlay (std::move (sendButtonOverlayImage))
{
    name = std::move (nameIn);
}

juce::ReadWriteLock BE_Product::productMapsLock;
std::map<int, juce::Array<BE_Effect::Ptr>> BE_Product::effectsForProduct;
std::map<int, juce::Array<int>> BE_Product::effectIdsForProduct;

juce::Array<BE_Effect::Ptr> BE_Product::getEffectsForProduct (int productCmsId)
{
    // The lock covers the copy too: the return value is made before it is released, so a swap
    // cannot pull the entry away midway.
    const juce::ScopedReadLock lock (productMapsLock);
    const auto found = effectsForProduct.find (productCmsId);
    return found != effectsForProduct.end() ? found->second : juce::Array<BE_Effect::Ptr>();
}

juce::Array<int> BE_Product::getEffectIdsForProduct (int productCmsId)
{
    const juce::ScopedReadLock lock (productMapsLock);
    const auto found = effectIdsForProduct.find (productCmsId);
    return found != effectIdsForProduct.end() ? found->second : juce::Array<int>();
}

void BE_Product::setProductMaps (std::map<int, juce::Array<BE_Effect::Ptr>> effects, std::map<int, juce::Array<int>> effectIds)
{
    const juce::ScopedWriteLock lock (productMapsLock);
    // Swapping keeps the locked section short: the old maps end up in the parameters, which are
    // destroyed after the lock is released, along with effects that only they still held.
    effectsForProduct.swap (effects);
    effectIdsForProduct.swap (effectIds);
}

void BE_Product::clearProductMaps()
{
    setProductMaps ({}, {});
}

void BE_Product::setEffectIdsForProduct (int productCmsId, juce::Array<int> effectIds)
{
    const juce::ScopedWriteLock lock (productMapsLock);
    // An unknown product gets a new entry. Its list in effectsForProduct stays as it is, so the
    // two maps can differ until setProductMaps replaces both.
    effectIdsForProduct[productCmsId] = std::move (effectIds);
}

void BE_Sonoplate::updateSegmentKind()
{
    segmentKind = SegmentKind::fromSegmentText (segment);
}

juce::String BE_Sonoplate::toImportExportJson() const
{
    // Numbers go through here as text, so effect id 12 is written as "12" in quotes, not as a JSON
    // number.
    const auto member = [] (const char* key, const juce::String& value)
    {
        return jsontext::quote (key) + " : " + jsontext::quote (value);
    };

    return "{ " + member ("sonoplateId", id)
           + ", " + member ("effectId", juce::String (effectId))
           + ", " + member ("artistId", "local") // every exported preset is the user's own, whoever made it
           + ", " + member ("midiId", juce::String (modelId))
           + ", " + member ("sonoplateEffectTemplate", sonoplateEffectName)
           + ", " + member ("sonoplateName", name)
           + ", " + member ("description", description)
           + ", " + member ("sonoplateData", jsontext::toLowerHex (data.getData(), data.getSize()))
           + " }";
}
