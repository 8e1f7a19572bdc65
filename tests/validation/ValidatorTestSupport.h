// Fixtures of the validator tests: a validator on a model of the test's own (HOME in a temporary folder),
// the content fixture's presets, the word layout of a preset's blob for changing one value, and a
// recording analytics destination.
#pragma once

#include "validation/SonoplateValidator.h"

#include "framework/datamodel/BigEndianWord.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingAnalytics.h"
#include "validation/FixtureEntities.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace validatortests
{
// The fixture's public content, made once per test program.
inline const contentfixture::Content& publicContent()
{
    static const auto content = contentfixture::buildPublicContent();
    return content;
}

// Where the values of a stored preset lie in its blob, from the template and the product's modifiers that
// support it, so that a test can change one value.
class BlobLayout
{
public:
    explicit BlobLayout (const BE_Sonoplate& preset)
        : midiId (ProductDefinitions::getMidiIdForCmsProductId (preset.productId))
        , templateName (preset.sonoplateEffectName.toStdString())
        , effectTemplate (SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName))
    {
        if (effectTemplate == nullptr)
            return;

        int word = 0;

        for (const auto& effect : effectTemplate->effects)
        {
            effectStarts.push_back (word);
            word += effect.numberOfPresetParameters;
        }

        for (const auto& group : ProductDefinitions::getModifierGroups (midiId, templateName))
        {
            for (const auto& modifier : group.modifiers)
            {
                modifierStarts.push_back (word);
                modifiers.push_back (modifier);
                word += ProductDefinitions::getNumberOfParametersForModifier (&modifier, templateName);
            }
        }
    }

    int numberOfEffects() const { return static_cast<int> (effectTemplate->effects.size()); }
    const EffectInfo& effect (int k) const { return effectTemplate->effects[static_cast<size_t> (k)]; }
    const tVZQSpecProp& meta (int k, int l) const { return effect (k).presetParameters[l]; }

    int slotsOf (int m) const { return productDefinitions::ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (&modifiers[static_cast<size_t> (m)], templateName); }
    int curvePointsOf (int m) const { return modifiers[static_cast<size_t> (m)].numberOfCurvePoints; }
    int numberOfModifiers() const { return static_cast<int> (modifiers.size()); }

    // Byte offsets of effect k's parameter l and of value i of modifier m.
    size_t effectValueOffset (int k, int l) const { return offsetOf (effectStarts[static_cast<size_t> (k)] + l); }
    size_t modifierValueOffset (int m, int i) const { return offsetOf (modifierStarts[static_cast<size_t> (m)] + i); }
    size_t slotOffset (int m, int s, int i) const { return modifierValueOffset (m, s * (curvePointsOf (m) + 2) + i); }

    static int read (const BE_Sonoplate& preset, size_t offset)
    {
        return framework::datamodel::readBigEndianWord (static_cast<const unsigned char*> (preset.data.getData()) + offset);
    }

    static void write (BE_Sonoplate& preset, size_t offset, int value)
    {
        const auto bytes = framework::datamodel::bigEndianBytes (value);
        preset.data.copyFrom (bytes.data(), static_cast<int> (offset), bytes.size());
    }

    // The first modifier slot the preset assigns, as (modifier, slot).
    std::optional<std::pair<int, int>> firstAssignedSlot (const BE_Sonoplate& preset) const
    {
        for (int m = 0; m < numberOfModifiers(); ++m)
            for (int s = 0; s < slotsOf (m); ++s)
                if (read (preset, slotOffset (m, s, 0)) >= 0 && read (preset, slotOffset (m, s, 1)) >= 0)
                    return std::make_pair (m, s);

        return std::nullopt;
    }

    const int midiId;
    const std::string templateName;
    const SonoplateEffectTemplate* const effectTemplate;

private:
    static size_t offsetOf (int word) { return 24 + 4 * static_cast<size_t> (word); }

    std::vector<int> effectStarts;
    std::vector<int> modifierStarts;
    std::vector<productDefinitions::ModifierSpecification> modifiers;
};

// A validator on a model of the test's own, and a recording analytics destination for its life.
class ValidatorFixture : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        model();
        validator = std::make_unique<SonoplateValidator>();
        analytics.emplace();
    }

    void TearDown() override
    {
        analytics.reset();
        validator.reset();
        DataModelFixture::TearDown();
    }

    // A copy of the first fixture preset the predicate accepts (the test fails without one).
    BE_Sonoplate::Ptr fixturePreset (const std::function<bool (const contentfixture::PresetRecord&)>& accept)
    {
        for (const auto& record : publicContent().presets)
            if (accept (record))
                return presetFrom (record, publicContent());

        ADD_FAILURE() << "the fixture has no such preset";
        return presetFrom (publicContent().presets.front(), publicContent());
    }

    // The one row the last validation appended.
    const SPValTestInfo& lastRow() const { return validator->testResults.getReference (validator->testResults.size() - 1); }

    std::unique_ptr<SonoplateValidator> validator;
    std::optional<testsupport::ScopedAnalyticsRecording> analytics;
};
} // namespace validatortests
