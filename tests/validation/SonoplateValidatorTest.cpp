// The validator's checks on the content fixture's presets, one change per case, and the analytics event
// of a failure.
#include "ValidatorTestSupport.h"

#include "storage/SonoplateStorageXML.h"

#include <climits>

namespace
{
using namespace validatortests;
using contentfixture::PresetKind;
using contentfixture::PresetRecord;
namespace T = SPValTestNames;

// Presets of these two product ids pass under their own test name, whatever their data holds.
bool isBass (const PresetRecord& record)
{
    return record.productId == 34450 || record.productId == 42755;
}

// False both for a name that no template has and for a template with an empty effect list, so a
// preset picked with it has effects whose data can be checked.
bool hasEffects (const PresetRecord& record)
{
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (record.sonoplateEffectName.toStdString());
    return effectTemplate != nullptr && ! effectTemplate->effects.empty();
}

// The kind alone is not enough: a preset whose template has no effects passes at whatever data
// length, so no range or slot case could fail on it.
bool isKind (const PresetRecord& record, PresetKind kind)
{
    return record.kind == kind && hasEffects (record);
}

// Cases go through validate() for the fixture's validator, which checks result and row count
// together. The helpers below find a preset with an assigned modifier slot and repoint that slot,
// so that a case can change one thing and know which check should answer.
class SonoplateValidatorTest : public ValidatorFixture
{
protected:
    // Validates and hands back the one row it appended.
    SPValTestInfo validate (const BE_Sonoplate::Ptr& preset, bool expectedResult)
    {
        // Rows stay on the validator between calls, so the count is compared with the one before
        // and not with 1. That lets one case validate many times.
        const auto rowsBefore = validator->testResults.size();
        EXPECT_EQ (validator->validateSonoplate (preset, false), expectedResult);
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros work only in functions that
        // return void.
        EXPECT_EQ (validator->testResults.size(), rowsBefore + 1);
        return lastRow();
    }

    // A preset with an assigned modifier slot whose artist lets the visibility checks run.
    BE_Sonoplate::Ptr editablePresetWithModifier (const std::function<bool (const BlobLayout&, const BE_Sonoplate&)>& accept = {})
    {
        // The search stops at the first record that is accepted. A predicate that notes down what
        // it found may rely on this: the values it stored when it returned true belong to the
        // preset that is returned.
        for (const auto& record : publicContent().presets)
        {
            if (! isKind (record, PresetKind::modifier))
                continue;

            auto preset = presetFrom (record, publicContent());
            // Set for whichever artist the preset has, as an artist who cannot edit would skip the
            // visibility checks and a case that expects one to fail would pass.
            preset->artist->canBeEdited = true;

            // Without a predicate the first modifier preset is taken. The test for an empty
            // function has to come first, as calling an empty std::function throws.
            if (! accept || accept (BlobLayout (*preset), *preset))
                return preset;
        }

        // ADD_FAILURE marks the test as failed but does not leave the function, so a preset is
        // still handed back for the caller to dereference.
        ADD_FAILURE() << "the fixture has no such preset";
        return presetFrom (publicContent().presets.front(), publicContent());
    }

    // Points the preset's first assigned slot at (effect, parameter) with every curve point at value.
    static void driveWithFirstSlot (BE_Sonoplate& preset, const BlobLayout& layout, int effect, int parameter, int value)
    {
        // The slot is looked up once, before the writes, so that they all land in the same slot
        // even when the first of them writes a negative effect and so unassigns it. The preset
        // must have an assigned slot, or there is no value to take.
        const auto [m, s] = layout.firstAssignedSlot (preset).value();
        BlobLayout::write (preset, layout.slotOffset (m, s, 0), effect);
        BlobLayout::write (preset, layout.slotOffset (m, s, 1), parameter);

        // A slot holds the effect, the parameter and then its curve points: with three points they
        // are entries 2, 3 and 4. All points are rewritten, because those left from the former
        // parameter may lie outside the new one's range and fail there first.
        for (int j = 0; j < layout.curvePointsOf (m); ++j)
            BlobLayout::write (preset, layout.slotOffset (m, s, 2 + j), value);
    }

    // The artist is left out, because some rows carry the artist's name and others the preset's
    // artistId; each case checks that itself. The product id is expected as text, so this does not
    // fit a preset whose product is null.
    static void expectSharedFields (const SPValTestInfo& row, const BE_Sonoplate& preset)
    {
        EXPECT_EQ (row.idText, preset.id);
        EXPECT_EQ (row.productIdText, juce::String (preset.productId));
        EXPECT_EQ (row.nameText, preset.name);
        EXPECT_EQ (row.templateText, preset.sonoplateEffectName);
    }
};

//==============================================================================
TEST_F (SonoplateValidatorTest, EveryFixturePresetPassesWithTheFieldsOfItsRow)
{
    // Guards against an empty success: without an editable artist among the modifier presets, the
    // loop would pass and yet never have run the visibility checks.
    int withVisibilityChecks = 0;

    for (const auto& record : publicContent().presets)
    {
        SCOPED_TRACE (record.id);
        const auto preset = presetFrom (record, publicContent());
        const auto row = validate (preset, true);

        EXPECT_TRUE (row.passed);
        EXPECT_EQ (row.testName, isBass (record) ? T::bassProduct : T::passed);
        expectSharedFields (row, *preset);
        // The preset holds the CMS product id while the model is asked by MIDI id, hence the
        // conversion.
        EXPECT_EQ (row.productNameText, model().getProductName (ProductDefinitions::getMidiIdForCmsProductId (record.productId)));
        EXPECT_EQ (row.artistText, preset->artist->name);
        // These fields describe a failure, so a passed row leaves them empty.
        EXPECT_TRUE (row.effectText.isEmpty() && row.expectedSizeText.isEmpty() && row.valueText.isEmpty());

        // The artist's flag is read here and not set, unlike in editablePresetWithModifier, so the
        // count tells what the fixture itself covers.
        if (record.kind == PresetKind::modifier && preset->artist->canBeEdited)
            ++withVisibilityChecks;
    }

    EXPECT_GT (withVisibilityChecks, 0) << "no fixture preset ran the visibility checks";
    EXPECT_TRUE (analytics->events().empty());
}

TEST_F (SonoplateValidatorTest, ProductNamesComeFromTheModel)
{
    const auto preset = fixturePreset (hasEffects);
    const auto row = validate (preset, true);

    // Needed beside the comparison below, which would also hold if both names were empty.
    EXPECT_TRUE (row.productNameText.isNotEmpty());
    EXPECT_EQ (row.productNameText, model().getProductName (ProductDefinitions::getMidiIdForCmsProductId (preset->productId)));
}

TEST_F (SonoplateValidatorTest, BassProductsPassWhateverTheirDataHolds)
{
    for (const auto productId : { 34450, 42755 })
    {
        SCOPED_TRACE (productId);
        const auto preset = fixturePreset ([&] (const PresetRecord& r)
                                           { return r.productId == productId; });

        // The 24 bytes before the first value and the four-byte values make 7 a length that no
        // recipe has; 0 and 5000 add the empty and the large block.
        for (const auto size : { 0, 7, 5000 })
        {
            preset->data.setSize (static_cast<size_t> (size), true);

            // Four bytes of 0xff read as -1, so the larger blocks hold no sensible values either.
            if (size > 0)
                preset->data.fillWith (0xff);
            const auto row = validate (preset, true);

            EXPECT_EQ (row.testName, T::bassProduct);
            EXPECT_TRUE (row.passed);
            expectSharedFields (row, *preset);
        }
    }
}

TEST_F (SonoplateValidatorTest, PresetsWithoutATemplateTheProductRunsHaveNoRecipeData)
{
    // Two ways to the same row: a template that exists but that the product does not run, and a
    // product id that no product has. The first preset is picked with another template, so that
    // the new name is a real change.
    auto unsupported = fixturePreset ([] (const PresetRecord& r)
                                      { return hasEffects (r) && r.sonoplateEffectName != "Dorvane Delay"; });
    unsupported->sonoplateEffectName = "Dorvane Delay";
    // Should the product tables ever grant this template to the product, the case stops here and
    // not at a puzzling row further down.
    ASSERT_FALSE (ProductDefinitions::productSupportsSonoplateEffectTemplate (ProductDefinitions::getMidiIdForCmsProductId (unsupported->productId), "Dorvane Delay"));

    auto unknownProduct = fixturePreset (hasEffects);
    unknownProduct->productId = 999999;

    for (const auto& preset : { unsupported, unknownProduct })
    {
        const auto row = validate (preset, false);
        EXPECT_EQ (row.testName, T::noRecipeData);
        EXPECT_FALSE (row.passed);
        expectSharedFields (row, *preset);
        // This row names the artist, while the failures found in the data carry the artistId.
        EXPECT_EQ (row.artistText, preset->artist->name);
    }

    // The unknown product comes second in the loop, so the last row is its row.
    EXPECT_TRUE (lastRow().productNameText.isEmpty()) << "an unknown product has no name";
}

TEST_F (SonoplateValidatorTest, AnEffectIdOfNoApplicationProductIsUnknown)
{
    auto preset = fixturePreset (hasEffects);
    // Nothing else is changed, so the id alone can be what fails.
    preset->effectId = 987654;
    const auto row = validate (preset, false);

    EXPECT_EQ (row.testName, T::unknownEffectId);
    EXPECT_EQ (row.effectText, "987654");
    EXPECT_EQ (row.artistText, preset->artistId);
}

TEST_F (SonoplateValidatorTest, DataOneByteLongerOrShorterHasTheWrongLength)
{
    const auto original = fixturePreset ([] (const PresetRecord& r)
                                         { return isKind (r, PresetKind::modifier); });
    // The fixture's own length serves as the right one; the assertion below ties it to the
    // formula.
    const auto expectedSize = static_cast<int> (original->data.getSize());

    // 24 + 4 x P + 4 x M, counted from the tables.
    const BlobLayout layout (*original);
    // P is the sum of the preset parameters over the template's effects, M the number of modifier
    // values for this product and template. With P = 12 and M = 30 the data would be 24 + 4 x 42 =
    // 192 bytes.
    int values = 0;
    for (int k = 0; k < layout.numberOfEffects(); ++k)
        values += layout.effect (k).numberOfPresetParameters;
    values += ProductDefinitions::getTotalNumberOfParametersForModifiers (layout.midiId, layout.templateName);
    ASSERT_EQ (expectedSize, 24 + 4 * values);

    for (const auto delta : { 1, -1 })
    {
        auto preset = presetFrom (*std::find_if (publicContent().presets.begin(), publicContent().presets.end(), [&] (const PresetRecord& r)
                                                 { return r.id == original->id; }),
                                  publicContent());
        // A longer block gets a zero byte at its end, a shorter one loses the last byte of its
        // last value. Neither may be rounded to whole values: the length has to match to the byte.
        preset->data.setSize (static_cast<size_t> (expectedSize + delta), true);
        const auto row = validate (preset, false);

        EXPECT_EQ (row.testName, T::wrongDataLength);
        EXPECT_EQ (row.expectedSizeText, juce::String (expectedSize));
        EXPECT_EQ (row.actualSizeText, juce::String (expectedSize + delta));
        EXPECT_EQ (row.artistText, preset->artistId);
    }
}

TEST_F (SonoplateValidatorTest, ParameterValuesMustLieWithinTheirRange)
{
    // The fixture's minima and maxima presets pass; one step beyond fails with the range.
    struct Case
    {
        PresetKind kind;
        // Added to the limit: -1 goes below the minimum, 1 above the maximum.
        int step;
    };

    // For a range of 0 to 10, the minima case would write -1 and the maxima case 11, and both rows
    // would show "0/10" as the range.
    for (const auto [kind, step] : { Case { PresetKind::minima, -1 }, Case { PresetKind::maxima, 1 } })
    {
        auto preset = fixturePreset ([&] (const PresetRecord& r)
                                     { return isKind (r, kind); });
        const BlobLayout layout (*preset);
        // The last parameter of the last effect is used because its place depends on the sizes of
        // the effects before it, and a loop that ended too early would miss it.
        const auto k = layout.numberOfEffects() - 1;
        const auto l = layout.effect (k).numberOfPresetParameters - 1;
        // An effect without parameters would give -1 here, which is no index for the lookups
        // below.
        ASSERT_GE (l, 0);
        const auto& meta = layout.meta (k, l);
        const auto offset = layout.effectValueOffset (k, l);
        // Shows that the offset really points at this parameter and that its value sits exactly on
        // the limit before it is moved.
        ASSERT_EQ (BlobLayout::read (*preset, offset), kind == PresetKind::minima ? meta.min : meta.max);

        // The limits belong to the range: a value equal to the minimum or maximum passes.
        EXPECT_TRUE (validator->validateSonoplate (preset, false));

        const auto beyond = (kind == PresetKind::minima ? meta.min : meta.max) + step;
        BlobLayout::write (*preset, offset, beyond);
        const auto row = validate (preset, false);

        EXPECT_EQ (row.testName, T::valueOutOfRange);
        EXPECT_EQ (row.effectText, juce::String (k));
        EXPECT_EQ (row.paramText, juce::String (l));
        EXPECT_EQ (row.valueText, juce::String (beyond));
        EXPECT_EQ (row.rangeText, juce::String (meta.min) + "/" + juce::String (meta.max));
        EXPECT_EQ (row.artistText, preset->artistId);
    }
}

TEST_F (SonoplateValidatorTest, UnassignedSlotsAreSkippedAndEffectsBeyondTheTemplateFail)
{
    // One negative number is enough to unassign a slot, be it the effect or the parameter. The
    // curve points are set to INT_MAX, which would fail the range check if the slot were looked
    // at.
    for (const auto& negative : { std::make_pair (-1, 0), std::make_pair (0, -1), std::make_pair (INT_MIN, 3) })
    {
        auto preset = editablePresetWithModifier();
        const BlobLayout layout (*preset);
        driveWithFirstSlot (*preset, layout, negative.first, negative.second, INT_MAX);
        validate (preset, true);
    }

    auto preset = editablePresetWithModifier();
    const BlobLayout layout (*preset);
    const auto [m, s] = layout.firstAssignedSlot (*preset).value();
    // Effects count from 0, so the number of effects is the first index beyond them: with four
    // effects, 0 to 3 exist and 4 fails.
    BlobLayout::write (*preset, layout.slotOffset (m, s, 0), layout.numberOfEffects());
    const auto row = validate (preset, false);

    EXPECT_EQ (row.testName, T::effectIdTooHigh);
    EXPECT_EQ (row.effectText, juce::String (layout.numberOfEffects()));
    EXPECT_EQ (row.effectCountText, juce::String (layout.numberOfEffects()));
    // With no such effect there is no parameter list to compare with, so the row says nothing
    // about the parameter.
    EXPECT_TRUE (row.paramText.isEmpty() && row.paramCountText.isEmpty());
    EXPECT_EQ (row.artistText, preset->artistId);
}

TEST_F (SonoplateValidatorTest, AParameterBeyondItsEffectFails)
{
    auto preset = editablePresetWithModifier();
    const BlobLayout layout (*preset);
    const auto [m, s] = layout.firstAssignedSlot (*preset).value();
    const auto e = BlobLayout::read (*preset, layout.slotOffset (m, s, 0));
    const auto count = layout.effect (e).numberOfPresetParameters;
    // Again the first index beyond the end, this time in the parameters of effect e. The effect
    // stays valid, so the check on effects lets the slot through.
    BlobLayout::write (*preset, layout.slotOffset (m, s, 1), count);
    const auto row = validate (preset, false);

    EXPECT_EQ (row.testName, T::parameterIdTooHigh);
    EXPECT_EQ (row.effectText, juce::String (e));
    EXPECT_EQ (row.effectCountText, juce::String (layout.numberOfEffects()));
    EXPECT_EQ (row.paramText, juce::String (count));
    EXPECT_EQ (row.paramCountText, juce::String (count));
}

TEST_F (SonoplateValidatorTest, ACurvePointOutsideTheDrivenParametersRangeFails)
{
    auto preset = editablePresetWithModifier();
    const BlobLayout layout (*preset);
    const auto [m, s] = layout.firstAssignedSlot (*preset).value();
    // The case changes the second curve point, so the modifier needs at least two.
    ASSERT_GE (layout.curvePointsOf (m), 2);
    const auto e = BlobLayout::read (*preset, layout.slotOffset (m, s, 0));
    const auto p = BlobLayout::read (*preset, layout.slotOffset (m, s, 1));
    const auto& meta = layout.meta (e, p);
    // Entry 2 is curve point 0, so 2 + 1 is point 1. Point 0 stays as it was, and the row must
    // give "1": the point's own index from 0, not its entry within the slot.
    BlobLayout::write (*preset, layout.slotOffset (m, s, 2 + 1), meta.max + 1);
    const auto row = validate (preset, false);

    EXPECT_EQ (row.testName, T::curvePointOutOfRange);
    EXPECT_EQ (row.effectText, juce::String (e));
    EXPECT_EQ (row.paramText, juce::String (p));
    EXPECT_EQ (row.valueText, juce::String (meta.max + 1));
    EXPECT_EQ (row.rangeText, juce::String (meta.min) + "/" + juce::String (meta.max));
    // Modifier, slot and point together locate the value, as several slots may drive the same
    // parameter.
    EXPECT_EQ (row.modifierText, juce::String (m));
    EXPECT_EQ (row.slotText, juce::String (s));
    EXPECT_EQ (row.curvePointText, "1");
    EXPECT_EQ (row.artistText, preset->artistId);
}

//==============================================================================
// Visibility: a preset whose modifier drives a shown parameter of an effect that another parameter
// switches on and off.
class VisibilityTest : public SonoplateValidatorTest
{
protected:
    // What a visibility case needs to know: the preset, the parameter its slot drives, and the
    // parameter that switches the driven effect.
    struct SwitchedSlot
    {
        BE_Sonoplate::Ptr preset;
        int effect = -1, parameter = -1; // the driven parameter
        int controllingEffect = -1, controllingParameter = -1;
        // Byte offset of the switch's value in the preset's data, so that a case can flip it with
        // one write.
        size_t switchOffset = 0;
    };

    // Hands back a preset that passes: the slot drives a shown parameter, its curve is in range
    // and the switch is on. Each case then breaks one of these.
    SwitchedSlot switchedSlot()
    {
        SwitchedSlot slot;
        // The predicate fills the slot's indexes while the search runs; the preset is assigned
        // only after that. This is why it may overwrite the whole struct with a null preset.
        slot.preset = editablePresetWithModifier ([&] (const BlobLayout& layout, const BE_Sonoplate&)
                                                  {
                                                      for (int e = 0; e < layout.numberOfEffects(); ++e)
                                                      {
                                                          const auto& effect = layout.effect (e);
                                                          const auto* shown = ProductDefinitions::getParameterVisibilityInfo (e, layout.midiId, layout.templateName);

                                                          // A negative controlling effect means that nothing
                                                          // switches this effect. Without a visibility list
                                                          // there is no parameter known to be shown.
                                                          if (effect.controllingEffect < 0 || shown == nullptr)
                                                              continue;

                                                          // Bounded by both counts, as the visibility list may
                                                          // be shorter than the effect's parameters.
                                                          for (int p = 0; p < effect.numberOfPresetParameters && p < static_cast<int> (shown->size()); ++p)
                                                          {
                                                              if ((*shown)[static_cast<size_t> (p)])
                                                              {
                                                                  slot = { nullptr, e, p, effect.controllingEffect, effect.controllingParameter, layout.effectValueOffset (effect.controllingEffect, effect.controllingParameter) };
                                                                  return true;
                                                              }
                                                          }
                                                      }

                                                      return false; });
        const BlobLayout layout (*slot.preset);
        // The minimum is a valid curve value, so the curve check passes and the visibility checks
        // are reached.
        driveWithFirstSlot (*slot.preset, layout, slot.effect, slot.parameter, layout.meta (slot.effect, slot.parameter).min);
        BlobLayout::write (*slot.preset, slot.switchOffset, 1);
        return slot;
    }

    // The row names the controlling effect and parameter, not the driven ones. The value is passed
    // in as text because the row for a shown switch leaves it empty.
    void expectSwitchRow (const SPValTestInfo& row, const SwitchedSlot& slot, const char* testName, const juce::String& value)
    {
        EXPECT_EQ (row.testName, testName);
        EXPECT_EQ (row.effectText, juce::String (slot.controllingEffect));
        EXPECT_EQ (row.paramText, juce::String (slot.controllingParameter));
        EXPECT_EQ (row.valueText, value);
        EXPECT_EQ (row.artistText, slot.preset->artist->name);
    }
};

TEST_F (VisibilityTest, ADrivenEffectMustBeSwitchedOn)
{
    auto slot = switchedSlot();
    // The preset passes with the switch on, so the failure below comes from the switch's value
    // alone.
    validate (slot.preset, true);

    BlobLayout::write (*slot.preset, slot.switchOffset, 0);
    expectSwitchRow (validate (slot.preset, false), slot, T::controlledEffectHidden, "0");
}

TEST_F (VisibilityTest, TheSwitchMustBeBooleanAndHidden)
{
    // The shipped tables give every switch the range 0 to 1 and hide it, so a preset cannot get this far
    // with another value or a shown switch: these cases run on tables changed in that one place.
    auto slot = switchedSlot();
    const BlobLayout layout (*slot.preset);

    // The effects and the switch's parameter table are copied, so the change stays within this
    // test and the shipped tables keep their values.
    std::vector<EffectInfo> effects (layout.effectTemplate->effects.begin(), layout.effectTemplate->effects.end());
    auto& switchingEffect = effects[static_cast<size_t> (slot.controllingEffect)];
    std::vector<tVZQSpecProp> switchMeta (switchingEffect.presetParameters, switchingEffect.presetParameters + switchingEffect.numberOfPresetParameters);
    // With -1 to 2 as the range, the values 2 and -1 pass the range check and reach the check for
    // 0 or 1. Under the shipped range they would already fail as out of range.
    switchMeta[static_cast<size_t> (slot.controllingParameter)].min = -1;
    switchMeta[static_cast<size_t> (slot.controllingParameter)].max = 2;
    // This is a pointer into switchMeta, so that vector must neither grow nor go away while the
    // changed template is in use.
    switchingEffect.presetParameters = switchMeta.data();
    auto wideSwitch = *layout.effectTemplate;
    wideSwitch.effects = effects;

    // A second, separate change: here the switch's range stays as shipped and only its visibility
    // bit is set. The two validators below each get one of the changes, so that each failure has
    // one cause.
    auto records = ProductDefinitions::productsDefinitions();
    for (auto& record : records)
        if (record.midiId == layout.midiId)
            for (auto& entry : record.parameterVisibility)
                if (entry.templateName == layout.templateName)
                    entry.subEffects[static_cast<size_t> (slot.controllingEffect)].visible[static_cast<size_t> (slot.controllingParameter)] = true;

    // The lookup returns the changed template for its own name and the shipped one for others. It
    // holds wideSwitch by reference, so wideSwitch has to outlive the validator's calls.
    SonoplateValidator wideSwitchValidator ({ productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()),
                                              [&] (std::string_view name)
                                              { return name == wideSwitch.name ? &wideSwitch : SonoplateEffectTemplates::getSonoplateEffectTemplate (name); } });

    for (const auto value : { 2, -1 })
    {
        BlobLayout::write (*slot.preset, slot.switchOffset, value);
        EXPECT_FALSE (wideSwitchValidator.validateSonoplate (slot.preset, false));
        expectSwitchRow (wideSwitchValidator.testResults.getLast(), slot, T::controllingValueNotBoolean, juce::String (value));
    }

    // With the switch at 1 the widened tables pass, so it was the value and not the changed table
    // that failed above.
    BlobLayout::write (*slot.preset, slot.switchOffset, 1);
    EXPECT_TRUE (wideSwitchValidator.validateSonoplate (slot.preset, false));

    SonoplateValidator shownSwitchValidator ({ productDefinitions::ProductTable (records), &SonoplateEffectTemplates::getSonoplateEffectTemplate });
    // The switch is still 1 here, a valid value, so only its being shown can fail.
    EXPECT_FALSE (shownSwitchValidator.validateSonoplate (slot.preset, false));
    expectSwitchRow (shownSwitchValidator.testResults.getLast(), slot, T::controllingParameterVisible, {});
}

TEST_F (VisibilityTest, WithoutVisibilityBitsOnlyTheSwitchsValueDecides)
{
    // Missing bits fail nothing: the switch counts as hidden and the driven parameter as shown. Once
    // without any bits for the template, once with bit lists too short for either parameter.
    auto slot = switchedSlot();
    const BlobLayout layout (*slot.preset);

    for (const auto withoutLists : { true, false })
    {
        SCOPED_TRACE (withoutLists ? "no lists" : "empty lists");
        // Copied anew in each round, since the loops below change the records.
        auto records = ProductDefinitions::productsDefinitions();

        // The entries stay and only their bits go, so a lookup finds the template but a list of
        // length 0. In the first round the next loop then removes the product's entries
        // altogether.
        for (auto& record : records)
            if (record.midiId == layout.midiId)
                for (auto& entry : record.parameterVisibility)
                    if (entry.templateName == layout.templateName)
                        for (auto& subEffect : entry.subEffects)
                            subEffect.visible.clear();

        for (auto& record : records)
            if (withoutLists && record.midiId == layout.midiId)
                record.parameterVisibility.clear();

        SonoplateValidator withoutBits ({ productDefinitions::ProductTable (records), &SonoplateEffectTemplates::getSonoplateEffectTemplate });

        // The first round leaves the switch at 0, so it has to be switched on again.
        BlobLayout::write (*slot.preset, slot.switchOffset, 1);
        EXPECT_TRUE (withoutBits.validateSonoplate (slot.preset, false)) << withoutBits.testResults.getLast().testName;

        BlobLayout::write (*slot.preset, slot.switchOffset, 0);
        EXPECT_FALSE (withoutBits.validateSonoplate (slot.preset, false));
        expectSwitchRow (withoutBits.testResults.getLast(), slot, T::controlledEffectHidden, "0");
    }
}

TEST_F (VisibilityTest, ADrivenParameterMustBeShownWhileTheArtistCanEdit)
{
    // Set by the predicate below for the preset that the search returns.
    int hidden = -1;
    auto preset = editablePresetWithModifier ([&] (const BlobLayout& layout, const BE_Sonoplate& candidate)
                                              {
                                                  // The effect that the candidate's slot already
                                                  // drives is kept, and a hidden parameter is sought
                                                  // within it, so only the parameter has to change.
                                                  const auto [m, s] = layout.firstAssignedSlot (candidate).value();
                                                  const auto e = BlobLayout::read (candidate, layout.slotOffset (m, s, 0));
                                                  const auto* shown = ProductDefinitions::getParameterVisibilityInfo (e, layout.midiId, layout.templateName);

                                                  // The null test sits in the loop condition: without
                                                  // a list the loop ends at once and the candidate is
                                                  // rejected.
                                                  for (size_t p = 0; shown != nullptr && p < shown->size(); ++p)
                                                  {
                                                      if (! (*shown)[p])
                                                      {
                                                          hidden = static_cast<int> (p);
                                                          return true;
                                                      }
                                                  }

                                                  return false; });
    const BlobLayout layout (*preset);
    const auto [m, s] = layout.firstAssignedSlot (*preset).value();
    const auto e = BlobLayout::read (*preset, layout.slotOffset (m, s, 0));
    // If another parameter switched this effect, the checks on that switch could fail as well and
    // the row would not be clear.
    ASSERT_LT (layout.effect (e).controllingEffect, 0);
    driveWithFirstSlot (*preset, layout, e, hidden, layout.meta (e, hidden).min);

    const auto row = validate (preset, false);
    EXPECT_EQ (row.testName, T::drivenParameterHidden);
    EXPECT_EQ (row.effectText, juce::String (e));
    EXPECT_EQ (row.paramText, juce::String (hidden));
    EXPECT_EQ (row.artistText, preset->artist->name);

    // Content artists cannot edit: no visibility check runs for their presets.
    preset->artist->canBeEdited = false;
    // The data is the same as in the failing call; only the artist's flag differs.
    validate (preset, true);
}

//==============================================================================
TEST_F (SonoplateValidatorTest, APresetWithoutArtistFailsLast)
{
    auto preset = editablePresetWithModifier();
    const BlobLayout layout (*preset);
    const auto [m, s] = layout.firstAssignedSlot (*preset).value();
    BlobLayout::write (*preset, layout.slotOffset (m, s, 1), 0x7fff); // would fail, were the visibility checked

    preset->artist = nullptr;
    // Two things are wrong now, the parameter and the artist. The row names the parameter, which
    // shows that the artist is checked later.
    auto row = validate (preset, false);
    EXPECT_EQ (row.testName, T::parameterIdTooHigh) << "the checks before the artist's run without one";

    BlobLayout::write (*preset, layout.slotOffset (m, s, 1), 0);
    const auto e = BlobLayout::read (*preset, layout.slotOffset (m, s, 0));
    // Parameter 0 may have another range than the one the slot drove before, so the curve points
    // are rewritten as well. Otherwise the curve check could fail before the artist's turn comes.
    driveWithFirstSlot (*preset, layout, e, 0, layout.meta (e, 0).min);

    row = validate (preset, false);
    EXPECT_EQ (row.testName, T::artistMissing);
    EXPECT_EQ (row.artistText, preset->artistId);
    EXPECT_EQ (row.productIdText, juce::String (preset->productId));
    EXPECT_TRUE (row.productNameText.isNotEmpty());

    // The preset's productId is left alone, yet the row's product id and name are empty: both
    // depend on the product being there. The outcome stays the same, so the missing product is no
    // failure of its own here.
    preset->product = nullptr;
    row = validate (preset, false);
    EXPECT_EQ (row.testName, T::artistMissing);
    EXPECT_TRUE (row.productIdText.isEmpty());
    EXPECT_TRUE (row.productNameText.isEmpty());
    EXPECT_EQ (row.idText, preset->id);
    EXPECT_EQ (row.nameText, preset->name);
}

TEST_F (SonoplateValidatorTest, ATemplateWithoutEffectsPassesWhateverItsDataLength)
{
    // Needs a template that exists but has no effects; for a name without a template the lookup
    // gives null, which is a different case.
    auto preset = fixturePreset ([] (const PresetRecord& r)
                                 {
                                     const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (r.sonoplateEffectName.toStdString());
                                     return t != nullptr && t->effects.empty(); });

    // At least 3 and 999 could never be right, as no whole number of four-byte values after the
    // first 24 bytes gives them. They pass because nothing measures the data here.
    for (const auto size : { 0, 3, 24, 999 })
    {
        preset->data.setSize (static_cast<size_t> (size), true);
        const auto row = validate (preset, true);
        EXPECT_EQ (row.testName, T::passed);
    }

    // The check for an artist still applies to a template without effects.
    preset->artist = nullptr;
    EXPECT_EQ (validate (preset, false).testName, T::artistMissing);
}

//==============================================================================
TEST_F (SonoplateValidatorTest, RowsAccumulateUntilEmptied)
{
    const auto preset = fixturePreset (hasEffects);
    validator->validateSonoplate (preset, false);
    validator->validateSonoplate (preset, false);
    // The same preset twice gives two rows; they are not merged.
    EXPECT_EQ (validator->testResults.size(), 2);

    // A count other than 0, so that the loop below can tell a reset from a counter that was never
    // touched.
    validator->failureCounters.set (T::wrongDataLength, 5);
    validator->emptySPValTestArrays();

    EXPECT_TRUE (validator->testResults.isEmpty());
    EXPECT_EQ (validator->failureCounters.size(), 14);
    for (const auto* name : T::all)
    {
        // Checked apart from the value, because a lookup of a missing name could read as 0 too.
        // Emptying must set the counters to 0 and keep their names.
        EXPECT_TRUE (validator->failureCounters.contains (name)) << name;
        EXPECT_EQ (validator->failureCounters[name], 0) << name;
    }
}

TEST_F (SonoplateValidatorTest, HoldersOfTheSharedValidatorUseOneInstance)
{
    // The content refresh validates, the developer tools print: the rows of one reach the other's report.
    juce::SharedResourcePointer<SonoplateValidator> refresh;
    juce::SharedResourcePointer<SonoplateValidator> developerTools;
    // Compares addresses: equal contents would not be enough for one holder to print the other's
    // rows.
    ASSERT_EQ (&refresh.get(), &developerTools.get());

    EXPECT_TRUE (refresh->validateSonoplate (fixturePreset (hasEffects), false));
    developerTools->printCurrentResults ("Validate entire database.");

    // The one row counted here was added through the other holder.
    EXPECT_TRUE (refresh->consoleText.contains ("\nTotal number of sonoplates tested:     1\n"));
    // Printing the report also empties the rows, so the next report starts from nothing.
    EXPECT_TRUE (refresh->testResults.isEmpty());
}

TEST_F (SonoplateValidatorTest, TheLegacyImportsHookChecksOnTheSharedInstanceWithAnalytics)
{
    LegacyImportHooks hooks;
    // The hook has to hold the shared instance itself. No other holder exists here while it runs,
    // and JUCE deletes a shared object with its last holder, which would lose the rows between two
    // calls.
    hooks.validate = SonoplateValidator::legacyImportValidation();

    // As the import makes it (a user preset with effect id 0), with data cut short.
    auto imported = fixturePreset (hasEffects);
    imported->isUser = true;
    imported->effectId = 0;
    // Keeps the first three bytes, too few for a recipe, so this preset fails and the next one
    // passes.
    imported->data.setSize (3);
    hooks.validate (imported);
    hooks.validate (fixturePreset (hasEffects));

    juce::SharedResourcePointer<SonoplateValidator> shared;
    ASSERT_EQ (shared->testResults.size(), 2) << "the hook keeps one instance for the whole import";
    EXPECT_EQ (shared->testResults.getReference (0).testName, T::wrongDataLength);
    // The passing preset came second, and its text stands at the start.
    EXPECT_TRUE (shared->resultText.startsWith ("\nSonoplate validation was a succes!\n")) << "every row's text is written";
    // The fixture's own validator is a different instance and gets no rows from the hook.
    EXPECT_TRUE (validator->testResults.isEmpty());

    // Two presets were validated and one failed, so there is one event.
    ASSERT_EQ (analytics->events().size(), 1u);
    EXPECT_EQ (analytics->events().front().parameters["sonoplate_name"], "User: ");
}

TEST_F (SonoplateValidatorTest, PrintEachWritesTheRowsText)
{
    auto preset = fixturePreset (hasEffects);
    validator->validateSonoplate (preset, false);
    // The row was added but its text was not written, because the second argument was false.
    EXPECT_TRUE (validator->resultText.isEmpty());

    preset->effectId = 987654;
    validator->validateSonoplate (preset, true);
    EXPECT_TRUE (validator->resultText.startsWith ("\nSonoplate validation failed!\nUnknown effect id (category)\n"));
    // A fresh validator that prints the same row must give the same text, so the text depends on
    // the row alone and not on what was validated before.
    EXPECT_EQ (validator->resultText, [&]
               { SonoplateValidator other; other.printSingleValidationResult (lastRow()); return other.resultText; }());
    EXPECT_TRUE (validator->consoleText.isEmpty());
}

//==============================================================================
TEST_F (SonoplateValidatorTest, AFailedContentPresetSendsOneEventWithItsIds)
{
    auto preset = fixturePreset (hasEffects);
    preset->effectId = 987654;

    EXPECT_FALSE (validator->validateSonoplateWithGoogleAnalyticsEvent (preset, false));

    // Has to be an ASSERT: front() on an empty list is undefined, so the test must not go on
    // without an event.
    ASSERT_EQ (analytics->events().size(), 1u);
    const auto& event = analytics->events().front();
    EXPECT_EQ (event.name, "invalid sonoplate");
    EXPECT_EQ (event.parameters["sonoplate_cmsId"], preset->id);
    EXPECT_EQ (event.parameters["sonoplate_name"], preset->name);
    EXPECT_EQ (event.parameters["sonoplate_artist"], preset->artistId);
    EXPECT_EQ (event.parameters["sonoplate_product"], juce::String (preset->productId));
    EXPECT_TRUE (event.parameters.containsKey ("cd1") && event.parameters.containsKey ("cd11")) << "the custom dimensions go along";
    // The call with analytics records its row just as the plain one does.
    EXPECT_EQ (validator->testResults.size(), 1);
}

TEST_F (SonoplateValidatorTest, AUserPresetsNameStaysOnTheMachine)
{
    auto preset = fixturePreset (hasEffects);
    preset->isUser = true;
    // The word "secret" is what the last check looks for among the event's values.
    preset->name = "My secret tone";
    // The preset has to fail, since one that passes sends no event and there would be nothing to
    // look at.
    preset->data.setSize (3);

    EXPECT_FALSE (validator->validateSonoplateWithGoogleAnalyticsEvent (preset, false));

    ASSERT_EQ (analytics->events().size(), 1u);
    EXPECT_EQ (analytics->events().front().parameters["sonoplate_name"], "User: ");
    // Searches all values of the event, the custom dimensions included, so the name cannot slip
    // out under another parameter.
    EXPECT_FALSE (analytics->events().front().parameters.getAllValues().joinIntoString ("|").contains ("secret"));
}

TEST_F (SonoplateValidatorTest, PassingOrPlainValidationsSendNothing)
{
    const auto passing = fixturePreset (hasEffects);
    // Passes true for printing as well: writing a row's text does not send an event.
    EXPECT_TRUE (validator->validateSonoplateWithGoogleAnalyticsEvent (passing, true));

    auto failing = fixturePreset (hasEffects);
    failing->effectId = 987654;
    EXPECT_FALSE (validator->validateSonoplate (failing, false));

    EXPECT_TRUE (analytics->events().empty());
}

//==============================================================================
// Presets come from servers, files and devices: whatever they hold gives exactly one row.
TEST_F (SonoplateValidatorTest, AnyInputGivesExactlyOneRow)
{
    struct Case
    {
        const char* what;
        // Gets the layout of the preset as it was before the change, which is needed to find its
        // slots.
        std::function<void (BE_Sonoplate&, const BlobLayout&)> change;
        std::optional<bool> passes; // empty: either, as long as there is one row
    };

    // Makes a change that writes one value over everything from byte 24 on, slots and curve points
    // included. The value is captured by copy, as the parameter is gone by the time the change
    // runs.
    const auto everyValue = [] (int value)
    {
        return [value] (BE_Sonoplate& preset, const BlobLayout&)
        {
            // Stops before a block of fewer than four bytes, so no write goes past the end.
            for (size_t offset = 24; offset + 4 <= preset.data.getSize(); offset += 4)
                BlobLayout::write (preset, offset, value);
        };
    };

    // Leaves the curve points alone, so the slot's effect or parameter is what decides.
    const auto firstSlot = [] (int effect, int parameter)
    {
        return [=] (BE_Sonoplate& preset, const BlobLayout& layout)
        {
            const auto [m, s] = layout.firstAssignedSlot (preset).value();
            BlobLayout::write (preset, layout.slotOffset (m, s, 0), effect);
            BlobLayout::write (preset, layout.slotOffset (m, s, 1), parameter);
        };
    };

    // The expected results follow from the checks above. INT_MIN everywhere unassigns the slots,
    // but the effects' own values are out of range, so it fails. INT_MIN as a slot's effect passes
    // even with INT_MAX as its parameter, because an unassigned slot is skipped before its
    // parameter matters.
    const Case cases[] = {
        { "empty data", [] (BE_Sonoplate& p, const BlobLayout&)
          { p.data.reset(); },
          false },
        { "a megabyte of data", [] (BE_Sonoplate& p, const BlobLayout&)
          { p.data.setSize (1 << 20, true); },
          false },
        { "every value INT_MIN", everyValue (INT_MIN), false },
        { "every value INT_MAX", everyValue (INT_MAX), false },
        { "slot effect INT_MAX", firstSlot (INT_MAX, 0), false },
        { "slot parameter INT_MAX", firstSlot (0, INT_MAX), false },
        { "slot effect INT_MIN", firstSlot (INT_MIN, INT_MAX), true },
        { "unknown template", [] (BE_Sonoplate& p, const BlobLayout&)
          { p.sonoplateEffectName = "No Such Template"; },
          false },
        { "unknown product", [] (BE_Sonoplate& p, const BlobLayout&)
          { p.productId = -1; },
          false },
        // The split follows the model id; the lists it cannot fill read as zeros.
        { "model id of no product", [] (BE_Sonoplate& p, const BlobLayout&)
          { p.modelId = 0x7fffffff; },
          std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto preset = editablePresetWithModifier();
        // The layout is built before the change runs, so it describes the untouched preset.
        c.change (*preset, BlobLayout (*preset));
        const auto rowsBefore = validator->testResults.size();
        const auto result = validator->validateSonoplate (preset, false);
        EXPECT_EQ (validator->testResults.size(), rowsBefore + 1);
        // Holds even where the outcome is left open: the row and the return value must agree.
        EXPECT_EQ (lastRow().passed, result);

        if (c.passes.has_value())
        {
            EXPECT_EQ (result, *c.passes);
        }
    }

    // Kept out of the table, since its changes need a preset to work on. A null preset returns
    // false and still leaves a row to report.
    EXPECT_FALSE (validator->validateSonoplate (nullptr, false)) << "a missing preset";
    EXPECT_EQ (lastRow().testName, T::noRecipeData);
}
} // namespace
