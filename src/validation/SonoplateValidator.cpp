/*
 * Decides for one stored preset whether its data fits its effect template and product, and records
 * the verdict as one result row. A per-call helper runs the checks from cheap to detailed:
 * template, effect id, data length, parameter ranges, modifier slots, then the artist. The first
 * check that fails names the row and ends the run, so the later ones may rely on what the earlier
 * ones established. The validator then fills the fields that every row shares, stores the row and
 * optionally prints it. A second entry point wraps this and sends an analytics event for a failed
 * preset.
 */
#include "validation/SonoplateValidator.h"

#include "model/EffectRecords.h"
#include "model/SonoplateData.h"

#include "products/ApplicationSpecificProductDefinitions.h"

#include <juce_analytics/juce_analytics.h>

#include <algorithm>
#include <climits>

namespace
{
namespace T = SPValTestNames;

constexpr int blobHeaderBytes = 24; // the firmware word and the name field
constexpr int bytesPerValue = 4;

constexpr char analyticsEventName[] = "invalid sonoplate";
constexpr char userPresetNamePrefix[] = "User: ";

// The tests whose rows show the artist's name; every other row shows the preset's artist id.
constexpr const char* testsShowingArtistName[] = {
    T::bassProduct,
    T::noRecipeData,
    T::controllingParameterVisible,
    T::controllingValueNotBoolean,
    T::controlledEffectHidden,
    T::drivenParameterHidden,
    T::passed,
};

// Compares the text of the names, not their pointers, so a name copied into a juce::String still
// matches the table.
bool showsArtistName (const juce::String& testName)
{
    return std::any_of (std::begin (testsShowingArtistName), std::end (testsShowingArtistName), [&] (const char* name)
                        { return testName == name; });
}

bool isBassProductWithoutTemplateData (int productId)
{
    return productId == SonoplateData::bassProductWithoutTemplateData1 || productId == SonoplateData::bassProductWithoutTemplateData2;
}

// Gathers the effect ids of the application's products into one ascending list without duplicates.
// A midi id without a product definition adds nothing. The ascending order is a precondition of
// the binary search in the effect id check.
std::vector<int> collectKnownEffectIds (const productDefinitions::ProductTable& products)
{
    std::vector<int> ids;

    for (const auto midiId : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
        if (const auto* definition = products.findFirst (midiId))
            ids.insert (ids.end(), definition->cmsEffectIds.begin(), definition->cmsEffectIds.end());

    // std::unique drops only neighbouring duplicates, so the sort has to come first: 7, 3, 7
    // becomes 3, 7, 7 and then 3, 7.
    std::sort (ids.begin(), ids.end());
    ids.erase (std::unique (ids.begin(), ids.end()), ids.end());
    return ids;
}

// Split values are read by indices that come from the preset itself: anything outside the lists reads 0.
bool holdsValue (const juce::Array<juce::Array<int>>& lists, juce::int64 list, juce::int64 index)
{
    return list >= 0 && list < lists.size() && index >= 0 && index < lists.getReference (static_cast<int> (list)).size();
}

// The indices stay 64 bits wide until holdsValue has accepted them. Only then are they narrowed to
// int and read unchecked, so neither cast can lose bits.
int valueAt (const juce::Array<juce::Array<int>>& lists, juce::int64 list, juce::int64 index)
{
    return holdsValue (lists, list, index) ? lists.getReference (static_cast<int> (list)).getUnchecked (static_cast<int> (index)) : 0;
}

juce::String rangeTextOf (const tVZQSpecProp& meta)
{
    return juce::String (meta.min) + "/" + juce::String (meta.max);
}

// Both ends belong to the range: with min 0 and max 10, the values 0 and 10 pass while -1 and 11
// fail.
bool isInRange (int value, const tVZQSpecProp& meta)
{
    return value >= meta.min && value <= meta.max;
}
} // namespace

//==============================================================================
SPValTestInfo::SPValTestInfo (bool passedToUse,
                              juce::String testNameToUse,
                              juce::String id,
                              juce::String productId,
                              juce::String productName,
                              juce::String name,
                              juce::String artist,
                              juce::String templateName,
                              juce::String effect,
                              juce::String effectCount,
                              juce::String param,
                              juce::String paramCount,
                              juce::String value,
                              juce::String range,
                              juce::String modifier,
                              juce::String slot,
                              juce::String curvePoint,
                              juce::String expectedSize,
                              juce::String actualSize)
    : passed (passedToUse)
    , testName (std::move (testNameToUse))
    , idText (std::move (id))
    , productIdText (std::move (productId))
    , productNameText (std::move (productName))
    , nameText (std::move (name))
    , artistText (std::move (artist))
    , templateText (std::move (templateName))
    , effectText (std::move (effect))
    , effectCountText (std::move (effectCount))
    , paramText (std::move (param))
    , paramCountText (std::move (paramCount))
    , valueText (std::move (value))
    , rangeText (std::move (range))
    , modifierText (std::move (modifier))
    , slotText (std::move (slot))
    , curvePointText (std::move (curvePoint))
    , expectedSizeText (std::move (expectedSize))
    , actualSizeText (std::move (actualSize))
{
}

//==============================================================================
// One run of the checks over one preset: fills the row's test name and the fields of the test that
// decided, and leaves the fields every row shares to the caller.
struct SonoplateValidator::Check
{
    // The tables, the id list and the row are held by reference, so they must outlive the check.
    // It is built and run in a single statement, which keeps that true.
    const SonoplateValidatorTables& tables;
    const std::vector<int>& knownEffectIds;
    const BE_Sonoplate::Ptr preset; // never null
    const int midiId;
    SPValTestInfo& row;

    void run()
    {
        // The two bass products keep no template data; their presets are fine as they are.
        const auto bass = isBassProductWithoutTemplateData (preset->productId);
        const auto templateName = bass ? std::string() : SonoplateEffect::getSonoplateEffectName (preset).toStdString();
        const auto* effectTemplate = tables.findTemplate (templateName);

        if (effectTemplate == nullptr)
            return decide (bass ? T::bassProduct : T::noRecipeData);

        // The id is looked up among all products of the application, not just the preset's own, so
        // an id that belongs to another of these products passes here.
        if (! std::binary_search (knownEffectIds.begin(), knownEffectIds.end(), preset->effectId))
        {
            row.effectText = juce::String (preset->effectId);
            return decide (T::unknownEffectId);
        }

        // A template without effects skips the length and modifier checks as well, since both are
        // part of checkValues.
        if (! effectTemplate->effects.empty())
            if (! checkValues (*effectTemplate, templateName))
                return;

        // A missing artist is reported only after everything else has passed; a preset with both a
        // bad value and no artist gets the row for the bad value.
        decide (preset->artist == nullptr ? T::artistMissing : T::passed);
    }

private:
    // The single place that sets the verdict. Two names count as a pass, the ordinary one and the
    // one for bass products; any other name is a failure.
    void decide (std::string_view testName)
    {
        row.testName = juce::String (testName.data(), testName.size());
        row.passed = testName == T::passed || testName == T::bassProduct;
    }

    // Length, parameter ranges, then every modifier slot. False once a check has decided the row.
    bool checkValues (const SonoplateEffectTemplate& effectTemplate, const std::string& templateName)
    {
        const auto& effects = effectTemplate.effects;
        const auto numberOfEffects = static_cast<juce::int64> (effects.size());

        // Summed in 64 bits, with a negative count taken as none, so one odd template entry cannot
        // lower the expected size.
        juce::int64 parameters = 0;

        for (const auto& effect : effects)
            parameters += juce::jmax (0, effect.numberOfPresetParameters);

        const auto modifierValues = juce::jmax (0, tables.products.getTotalNumberOfParametersForModifiers (midiId, templateName));
        // For example, 10 preset parameters and 6 modifier values give 24 + 4 * 10 + 4 * 6 = 88
        // bytes.
        const auto expectedSize = blobHeaderBytes + bytesPerValue * parameters + bytesPerValue * static_cast<juce::int64> (modifierValues);
        const auto actualSize = static_cast<juce::int64> (preset->data.getSize());

        // The size must match exactly; surplus bytes fail just like missing ones. The blob is
        // split only after this, so the lists are built from data of the expected length.
        if (expectedSize != actualSize)
        {
            row.expectedSizeText = juce::String (expectedSize);
            row.actualSizeText = juce::String (actualSize);
            return fail (T::wrongDataLength);
        }

        const SonoplateData split (preset);

        for (juce::int64 k = 0; k < numberOfEffects; ++k)
        {
            const auto& effect = effects[static_cast<size_t> (k)];

            // Without parameter descriptions there is no range to test against. The effect's
            // values were still counted in the expected length above.
            if (effect.presetParameters == nullptr)
                continue;

            for (int l = 0; l < effect.numberOfPresetParameters; ++l)
            {
                const auto& meta = effect.presetParameters[l];
                const auto value = valueAt (split.effectValues, k, l);

                if (! isInRange (value, meta))
                {
                    // Effect and parameter are reported as positions counted from 0, and only the
                    // first value out of range is recorded.
                    row.effectText = juce::String (k);
                    row.paramText = juce::String (l);
                    row.valueText = juce::String (value);
                    row.rangeText = rangeTextOf (meta);
                    return fail (T::valueOutOfRange);
                }
            }
        }

        // The split modifier lists follow the modifiers that support the template, so the m-th list
        // belongs to the m-th of those; its size, slots and curve points are taken from that modifier.
        std::vector<productDefinitions::ModifierSpecification> modifiers;

        for (auto& group : tables.products.getModifierGroups (midiId, templateName))
            for (auto& modifier : group.modifiers)
                modifiers.push_back (std::move (modifier));

        // Visibility matters only for presets of an artist that can be edited. For other presets,
        // and for those without an artist, the slots are checked for indices and ranges alone.
        const auto checkVisibility = preset->artist != nullptr && preset->artist->canBeEdited;

        for (juce::int64 m = 0; m < static_cast<juce::int64> (modifiers.size()); ++m)
        {
            const auto& modifier = modifiers[static_cast<size_t> (m)];
            const auto slots = productDefinitions::ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (&modifier, templateName);

            // Also keeps the division below from dividing by zero. The modifier still uses up its
            // position m, so later modifiers stay lined up with their lists.
            if (slots <= 0)
                continue;

            // A slot holds the driven effect, the driven parameter and then the curve points. With
            // 24 values in 4 slots each slot has 6 values, so slot 2 starts at 12: effect at 12,
            // parameter at 13, curve points from 14.
            const auto valuesPerSlot = productDefinitions::ProductTable::getNumberOfParametersForModifier (&modifier, templateName) / slots;

            for (juce::int64 s = 0; s < slots; ++s)
            {
                const auto base = s * valuesPerSlot;
                const juce::int64 e = valueAt (split.modifierValues, m, base);
                const juce::int64 p = valueAt (split.modifierValues, m, base + 1);

                // Tested before the skip for unassigned slots, so an effect index that is too high
                // fails even when the parameter beside it is negative.
                if (e >= numberOfEffects)
                {
                    row.effectText = juce::String (e);
                    row.effectCountText = juce::String (numberOfEffects);
                    return fail (T::effectIdTooHigh);
                }

                // One negative index is enough to leave the slot unassigned; its curve points are
                // then not looked at.
                if (e < 0 || p < 0)
                    continue; // an unassigned slot

                const auto& effect = effects[static_cast<size_t> (e)];

                // Valid positions end at the count minus one: with 8 parameters, 7 passes and 8
                // fails. This bound is what allows the pointer step to the parameter's description
                // below.
                if (p >= effect.numberOfPresetParameters)
                {
                    row.effectText = juce::String (e);
                    row.effectCountText = juce::String (numberOfEffects);
                    row.paramText = juce::String (p);
                    row.paramCountText = juce::String (effect.numberOfPresetParameters);
                    return fail (T::parameterIdTooHigh);
                }

                // Null when the effect has no descriptions. The curve point loop then does not
                // run, but the visibility check still does.
                const auto* meta = effect.presetParameters != nullptr ? effect.presetParameters + p : nullptr;

                // Curve points are values of the driven parameter, so they are held to that
                // parameter's range and not to one of the modifier's own. A point absent from the
                // list reads 0 and fails if the range excludes 0.
                for (int j = 0; meta != nullptr && j < modifier.numberOfCurvePoints; ++j)
                {
                    const auto value = valueAt (split.modifierValues, m, base + 2 + j);

                    if (! isInRange (value, *meta))
                    {
                        row.effectText = juce::String (e);
                        row.paramText = juce::String (p);
                        row.valueText = juce::String (value);
                        row.rangeText = rangeTextOf (*meta);
                        row.modifierText = juce::String (m);
                        row.slotText = juce::String (s);
                        row.curvePointText = juce::String (j);
                        return fail (T::curvePointOutOfRange);
                    }
                }

                if (checkVisibility && ! checkSlotVisibility (effect, e, p, templateName, split))
                    return false;
            }
        }

        return true;
    }

    // A driven effect that the editor can hide must be switched on by a hidden boolean parameter, and
    // the driven parameter must be one the editor shows.
    bool checkSlotVisibility (const EffectInfo& effect, juce::int64 e, juce::int64 p, const std::string& templateName, const SonoplateData& split)
    {
        // Either index being -1 means that no switch governs this effect, and only the driven
        // parameter's own visibility is tested.
        const juce::int64 controllingEffect = effect.controllingEffect;
        const juce::int64 controllingParameter = effect.controllingParameter;

        if (controllingEffect != -1 && controllingParameter != -1)
        {
            // Reports the position of the switch rather than of the driven parameter, because the
            // switch is what failed.
            const auto failAtSwitch = [&] (const char* testName, const juce::String& value)
            {
                row.effectText = juce::String (controllingEffect);
                row.paramText = juce::String (controllingParameter);
                row.valueText = value;
                return fail (testName);
            };

            // Without visibility bits for it the switch counts as hidden: only a bit that says so fails.
            if (isShown (controllingEffect, controllingParameter, templateName, false))
                return failAtSwitch (T::controllingParameterVisible, {});

            // A switch the split lists do not hold reads 0, like a switched-off effect.
            const auto value = valueAt (split.effectValues, controllingEffect, controllingParameter);

            if (value == 0)
                return failAtSwitch (T::controlledEffectHidden, "0");

            // Zero was handled above with its own test name, so this catches every value other
            // than 0 and 1; a 2, for instance, is reported as "2".
            if (value != 1)
                return failAtSwitch (T::controllingValueNotBoolean, juce::String (value));
        }

        // Without visibility bits for it the driven parameter counts as shown.
        if (! isShown (e, p, templateName, true))
        {
            row.effectText = juce::String (e);
            row.paramText = juce::String (p);
            return fail (T::drivenParameterHidden);
        }

        return true;
    }

    bool isShown (juce::int64 effect, juce::int64 parameter, const std::string& templateName, bool withoutBits) const
    {
        return isParameterShown (tables.products, midiId, templateName, effect, parameter, withoutBits);
    }

    // Always returns false, so a check can record its failure and stop the run in one return
    // statement.
    bool fail (std::string_view testName)
    {
        decide (testName);
        return false;
    }
};

//==============================================================================
SonoplateValidator::SonoplateValidator (SonoplateValidatorTables tablesToUse)
    : tables (std::move (tablesToUse))
    , knownEffectIds (collectKnownEffectIds (tables.products))
{
    // Gives each known test name an entry at 0.
    for (const auto* name : SPValTestNames::all)
        failureCounters.set (name, 0);
}

SonoplateValidator::~SonoplateValidator() = default;

// Adds one row for every call, passed or failed; printEach decides only whether that row is
// printed as well. Returns the row's verdict.
bool SonoplateValidator::validateSonoplate (const BE_Sonoplate::Ptr& preset, bool printEach)
{
    startRunAfterReport();

    // Callers always pass a preset; a missing one is checked as an empty one rather than trusted.
    const BE_Sonoplate::Ptr checked = preset != nullptr ? preset : BE_Sonoplate::Ptr (new BE_Sonoplate());
    // The tables are keyed by midi id while the preset stores a CMS product id. The row's product
    // id field shows the stored one.
    const auto midiId = tables.products.getMidiIdForCmsProductId (checked->productId);

    SPValTestInfo row;
    Check { tables, knownEffectIds, checked, midiId, row }.run();

    // A row without an artist names the product only when the preset has its product entity.
    const auto showsProduct = row.testName != T::artistMissing || checked->product != nullptr;

    // The shared fields are filled after the run because the product and artist texts depend on
    // which test decided the row.
    row.idText = checked->id;
    row.productIdText = showsProduct ? juce::String (checked->productId) : juce::String();
    row.productNameText = showsProduct ? dataModel->getProductName (midiId) : juce::String();
    row.nameText = checked->name;
    row.artistText = showsArtistName (row.testName) ? (checked->artist != nullptr ? checked->artist->name : juce::String()) : checked->artistId;
    row.templateText = checked->sonoplateEffectName;

    const auto passed = row.passed;
    testResults.add (row);

    if (printEach)
        printSingleValidationResult (row);

    return passed;
}

// Returns the same verdict as validateSonoplate and sends an event only on failure. A null preset
// is reported with the fields of an empty entity.
bool SonoplateValidator::validateSonoplateWithGoogleAnalyticsEvent (const BE_Sonoplate::Ptr& preset, bool printEach)
{
    if (validateSonoplate (preset, printEach))
        return true;

    const BE_Sonoplate empty;
    const auto& reported = preset != nullptr ? *preset : empty;

    juce::StringPairArray parameters; // keys compared ignoring case
    dataModel->getCustomDimensions (parameters);
    // The shared dimensions go in first, so the preset's own keys replace any of the same name,
    // even one that differs only in case.
    parameters.set ("sonoplate_cmsId", reported.id);
    // For a user preset just the fixed prefix is sent, so the name the user chose stays out of the
    // event.
    parameters.set ("sonoplate_name", reported.isUser ? juce::String (userPresetNamePrefix) : reported.name);
    parameters.set ("sonoplate_artist", reported.artistId);
    parameters.set ("sonoplate_product", juce::String (reported.productId));

    juce::Analytics::getInstance()->logEvent (analyticsEventName, parameters);
    return false;
}

// The returned function owns a reference to the shared validator, which therefore lives at least
// as long as the function does. Each call prints its row and drops the verdict; the outcome
// remains in the row and the event.
std::function<void (const BE_Sonoplate::Ptr&)> SonoplateValidator::legacyImportValidation()
{
    return [shared = juce::SharedResourcePointer<SonoplateValidator>()] (const BE_Sonoplate::Ptr& preset)
    { shared->validateSonoplateWithGoogleAnalyticsEvent (preset, true); };
}

// Answers from the product's visibility bits, and returns withoutBits whenever they hold no
// answer: an effect index out of range, no bits for the effect, or a parameter beyond them. The
// caller thereby chooses which way a gap counts.
bool SonoplateValidator::isParameterShown (const productDefinitions::ProductTable& products,
                                           int midiId,
                                           const std::string& templateName,
                                           juce::int64 effect,
                                           juce::int64 parameter,
                                           bool withoutBits)
{
    // The range is tested before the cast to int. Otherwise an index such as 4294967296 could
    // narrow to 0 and be answered with the bits of effect 0.
    if (effect < 0 || effect > INT_MAX)
        return withoutBits;

    const auto* bits = products.getParameterVisibilityInfo (static_cast<int> (effect), midiId, templateName);

    if (bits == nullptr || parameter < 0 || parameter >= static_cast<juce::int64> (bits->size()))
        return withoutBits;

    return (*bits)[static_cast<size_t> (parameter)];
}

// Forgets all rows and sets the counters back to 0, keeping an entry for each test name as after
// construction.
void SonoplateValidator::emptySPValTestArrays()
{
    // clearQuick keeps the allocated storage; the next call is what gives the memory back.
    testResults.clearQuick();
    testResults.minimiseStorageOverheads();

    for (const auto* name : SPValTestNames::all)
        failureCounters.set (name, 0);
}
