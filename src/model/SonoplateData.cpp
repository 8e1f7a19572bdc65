/*
 * Cuts a stored preset into header, name, effect values and modifier values. The constructor
 * resolves the template, counts the values it and the product's modifiers call for, and compares
 * the total with the blob's size before copying anything, so an early return leaves the arrays
 * empty. The modifier counts gathered for that check also drive the reads after it, which keeps
 * both in one order.
 */
#include "model/SonoplateData.h"

#include "model/EffectRecords.h"
#include "model/SonoplateBlob.h"

#include "framework/datamodel/BigEndianWord.h"
#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplates.h"

// A name stored in the preset decides: if the product does not support it, the result is empty and
// no fallback is tried. Without a stored name, the product's template is taken only when it has
// exactly one, since several would leave the choice open.
juce::String SonoplateEffect::getSonoplateEffectName (const BE_Sonoplate::Ptr& preset)
{
    if (preset == nullptr)
        return {};

    const auto midiId = ProductDefinitions::getMidiIdForCmsProductId (preset->productId);

    if (preset->sonoplateEffectName.isNotEmpty())
        return ProductDefinitions::productSupportsSonoplateEffectTemplate (midiId, preset->sonoplateEffectName.toStdString())
                   ? preset->sonoplateEffectName
                   : juce::String();

    const auto* definition = productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findFirst (midiId);

    if (definition == nullptr || definition->effectTemplates.size() != 1)
        return {};

    return stringFromUtf8 (definition->effectTemplates.front());
}

SonoplateData::SonoplateData (const BE_Sonoplate::Ptr& preset)
{
    if (preset == nullptr)
        return;

    if (preset->productId == bassProductWithoutTemplateData1 || preset->productId == bassProductWithoutTemplateData2)
        return;

    const auto templateName = SonoplateEffect::getSonoplateEffectName (preset).toStdString();
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);

    if (effectTemplate == nullptr)
        return;

    // The modifier arrays are cut from the same list the size counts: the product's modifiers that
    // support the template, each holding (curve points + 2) x its maximum for the template.
    std::vector<int> modifierCounts;

    // The modifiers come from modelId, whereas the template name was checked against productId.
    for (const auto& group : ProductDefinitions::getModifierGroups (preset->modelId, templateName))
        for (const auto& modifier : group.modifiers)
            modifierCounts.push_back (ProductDefinitions::getNumberOfParametersForModifier (&modifier, templateName));

    juce::int64 values = 0;

    // A negative count adds nothing here and makes readValues read nothing, so size and reads
    // still agree.
    for (const auto& effect : effectTemplate->effects)
        values += juce::jmax (0, effect.numberOfPresetParameters);

    for (const auto count : modifierCounts)
    {
        // A negative modifier count, unlike a negative effect count, rejects the whole preset.
        if (count < 0)
            return;

        values += count;
    }

    const auto& data = preset->data;

    // 10 preset parameters and 12 modifier values need exactly 24 + 4 x 22 = 112 bytes. A longer
    // blob is refused too, whereas sonoplateBlob::load ignores extra bytes.
    if (static_cast<juce::int64> (data.getSize()) != sonoplateBlob::headerSize + values * static_cast<juce::int64> (framework::datamodel::bytesPerWord))
        return;

    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    headerBytes.addArray (bytes + sonoplateBlob::firmwareWordOffset, sonoplateBlob::nameFieldOffset - sonoplateBlob::firmwareWordOffset);
    nameBytes.addArray (bytes + sonoplateBlob::nameFieldOffset, sonoplateBlob::headerSize - sonoplateBlob::nameFieldOffset);

    // The size matches the counts exactly, so every read below lies inside the data.
    const auto* position = bytes + sonoplateBlob::headerSize;
    // position is captured by reference, so each call continues where the last one stopped; the
    // effects must be read before the modifiers.
    const auto readValues = [&position] (int count)
    {
        juce::Array<int> read;
        read.ensureStorageAllocated (count);

        for (int i = 0; i < count; ++i, position += framework::datamodel::bytesPerWord)
            read.add (framework::datamodel::readBigEndianWord (position));

        return read;
    };

    // An effect without preset parameters still adds an empty array, so indices here match those
    // of the template's effects.
    for (const auto& effect : effectTemplate->effects)
        effectValues.add (readValues (effect.numberOfPresetParameters));

    for (const auto count : modifierCounts)
        modifierValues.add (readValues (count));
}

SonoplateData::~SonoplateData() = default;
