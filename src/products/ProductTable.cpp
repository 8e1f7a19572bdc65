/*
 * Answers queries by searching the product records linearly, and checks preset words against them.
 * Most queries pick a record by MIDI id, then filter its modifiers by the template in use; a
 * modifier's size in a preset follows from its parameter limit and curve point count. The preset
 * check joins these pieces: it computes the expected layout from the effect template and the
 * supported modifiers, compares the length, then tests values, modifier entries and visibility
 * bits. That order matters, because the later steps index into the words without bounds checks.
 */
#include "products/ProductTable.h"

#include "templates/SonoplateEffectTemplates.h"

#include <algorithm>
#include <climits>

namespace productDefinitions
{
namespace
{
bool contains (const std::vector<std::string>& names, const std::string& name)
{
    return std::find (names.begin(), names.end(), name) != names.end();
}

// Sums are formed in 64 bits and narrowed here, so a result too large for int becomes INT_MAX
// instead of wrapping.
int clampToInt (std::int64_t value)
{
    return static_cast<int> (std::clamp<std::int64_t> (value, INT_MIN, INT_MAX));
}

// Every modifier of the product in group order: the order that modifier indexes count in.
std::vector<const ModifierSpecification*> modifiersInGroupOrder (const ProductDefinition& product)
{
    // The pointers lead into the product's own vectors, so they are valid only as long as that
    // record is unchanged.
    std::vector<const ModifierSpecification*> result;

    for (const auto& group : product.modifierGroups)
        for (const auto& modifier : group.modifiers)
            result.push_back (&modifier);

    return result;
}

std::vector<const ModifierSpecification*> supportedModifiers (const ProductDefinition& product, const std::string& templateName)
{
    // Filtering keeps the group order, which the preset check relies on to find each modifier's
    // block.
    auto result = modifiersInGroupOrder (product);
    result.erase (std::remove_if (result.begin(),
                                  result.end(),
                                  [&] (const ModifierSpecification* m)
                                  { return ! ModifierSpecificationHelper::supportsTemplate (*m, templateName); }),
                  result.end());
    return result;
}

// Words one modifier takes in a preset: for each parameter it may drive, an effect index, a
// parameter index and the curve points. The record defaults of 3 parameters and 5 points give 3 *
// (5 + 2) = 21 words; an alternate maximum of 4 gives 28. Widening before multiplying keeps the
// product from overflowing int.
std::int64_t blockSize (const ModifierSpecification& modifier, const std::string& templateName)
{
    const auto maximum = ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (&modifier, templateName);
    return static_cast<std::int64_t> (maximum) * (static_cast<std::int64_t> (modifier.numberOfCurvePoints) + 2);
}
} // namespace

//==============================================================================
int ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (const ModifierSpecification* modifier, std::string templateName)
{
    // Starts from the general limit and lets an alternate for this template replace it. The loop
    // does not stop at a match, so the last of several alternates for one template wins. The
    // modifier must not be null; callers test it first.
    auto result = modifier->maxNumberOfParametersControlledByModifier;

    for (const auto& alternate : modifier->alternateMaxNumbers)
        if (alternate.templateName == templateName)
            result = alternate.max;

    return result;
}

bool ModifierSpecificationHelper::supportsTemplate (const ModifierSpecification& modifier, const std::string& templateName)
{
    // The record lists exclusions, so a template name it does not mention, even an unknown one,
    // counts as supported.
    return ! contains (modifier.unsupportedTemplates, templateName);
}

//==============================================================================
const ProductDefinition* ProductTable::findFirst (int midiId) const
{
    // Several records may carry the same MIDI id. This takes the earliest and findLast the latest,
    // so swapping one for the other in a query can change its answer.
    for (const auto& record : records)
        if (record.midiId == midiId)
            return &record;

    return nullptr;
}

const ProductDefinition* ProductTable::findLast (int midiId) const
{
    // Walks backwards, so the first hit is the latest record with this id.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->midiId == midiId)
            return &*it;

    return nullptr;
}

int ProductTable::getMidiIdForCmsProductId (int cmsProductId) const
{
    // The first record with the content id decides. A variant answers with its parent's MIDI id
    // and not with its own.
    for (const auto& record : records)
        if (record.cmsProductId == cmsProductId)
            return record.isVariant ? record.parentMidiId : record.midiId;

    return -1;
}

//==============================================================================
std::string ProductTable::getEffectTemplateName (int midiId, int cmsEffectId) const
{
    if (const auto* product = findLast (midiId))
    {
        // Goes through the product's templates in record order and returns the first whose
        // definition has the wanted content id. Names without a definition are passed over.
        for (const auto& name : product->effectTemplates)
        {
            const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (name);

            if (effectTemplate != nullptr && effectTemplate->contentEffectId == cmsEffectId)
                return name;
        }
    }

    return {};
}

bool ProductTable::productSupportsSonoplateEffectTemplate (int midiId, std::string templateName) const
{
    const auto* product = findFirst (midiId);
    return product != nullptr && contains (product->effectTemplates, templateName);
}

bool ProductTable::isMultiEffect (int midiId) const
{
    const auto* product = findFirst (midiId);
    // Two template names are enough; an unknown product counts as not multi-effect.
    return product != nullptr && product->effectTemplates.size() >= 2;
}

//==============================================================================
int ProductTable::getNumberOfModifiers (int midiId, std::string templateName) const
{
    const auto* product = findLast (midiId);

    // Here -1 means an unknown product, while 0 means a known product with no modifier for this
    // template.
    if (product == nullptr)
        return -1;

    return static_cast<int> (supportedModifiers (*product, templateName).size());
}

bool ProductTable::spEffectSupportsModifier (int, std::string modifierId, std::string templateName) const
{
    // An id no modifier has supports nothing; every caller passes ids taken from the table.
    const auto* modifier = getModifier (0, modifierId);
    return modifier != nullptr && ModifierSpecificationHelper::supportsTemplate (*modifier, templateName);
}

const ModifierSpecification* ProductTable::getModifier (int, std::string modifierId) const
{
    // Ids are unique across the whole table, so the search spans every product.
    for (const auto& record : records)
        for (const auto& group : record.modifierGroups)
            for (const auto& modifier : group.modifiers)
                if (modifier.id == modifierId)
                    return &modifier;

    return nullptr;
}

const ModifierSpecification* ProductTable::getModifier (int midiId, int modifierIndex) const
{
    const auto* product = findLast (midiId);

    if (product == nullptr || modifierIndex < 0)
        return nullptr;

    // The index counts all modifiers of the product, including those a template excludes. With
    // groups of 2 and 3 modifiers, index 2 is the first of the second group and index 5 is past
    // the end.
    const auto modifiers = modifiersInGroupOrder (*product);

    if (static_cast<std::size_t> (modifierIndex) >= modifiers.size())
        return nullptr;

    return modifiers[static_cast<std::size_t> (modifierIndex)];
}

std::vector<ModifierGroup> ProductTable::getModifierGroups (int midiId, std::string templateName) const
{
    std::vector<ModifierGroup> result;

    if (const auto* product = findLast (midiId))
    {
        for (const auto& group : product->modifierGroups)
        {
            // The result holds copies, so callers may change it without touching the table.
            ModifierGroup filtered { group.groupType, {} };

            for (const auto& modifier : group.modifiers)
                if (ModifierSpecificationHelper::supportsTemplate (modifier, templateName))
                    filtered.modifiers.push_back (modifier);

            // Groups left without a modifier are dropped, so a position in the result need not
            // match the position in the record.
            if (! filtered.modifiers.empty())
                result.push_back (std::move (filtered));
        }
    }

    return result;
}

const ModifierOrderSpecification* ProductTable::getModifierOrderSpecification (int midiId, std::string name) const
{
    if (const auto* product = findLast (midiId))
        for (const auto& order : product->modifierOrder)
            if (order.groupName == name)
                return &order;

    return nullptr;
}

int ProductTable::getMaxNumberOfParametersControlledByModifier (int midiId, std::string modifierId, std::string templateName) const
{
    // The product must exist, but the id search that follows spans the whole table, so the
    // modifier may belong to a different product.
    if (findLast (midiId) == nullptr)
        return -1;

    const auto* modifier = getModifier (midiId, modifierId);

    if (modifier == nullptr)
        return -1;

    return ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (modifier, templateName);
}

int ProductTable::getMaxNumberOfParametersControlledByModifier (int midiId, int modifierIndex, std::string templateName) const
{
    const auto* modifier = getModifier (midiId, modifierIndex);

    if (modifier == nullptr)
        return -1;

    return ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (modifier, templateName);
}

int ProductTable::getNumberOfParametersForModifier (const ModifierSpecification* modifier, std::string templateName)
{
    if (modifier == nullptr)
        return -1;

    // The size is clamped only at this point; the sums below add the unclamped 64-bit sizes.
    return clampToInt (blockSize (*modifier, templateName));
}

int ProductTable::getNumberOfParametersForModifier (int midiId, int modifierIndex, std::string templateName) const
{
    return getNumberOfParametersForModifier (getModifier (midiId, modifierIndex), templateName);
}

int ProductTable::getTotalNumberOfParametersForModifiers (int midiId, std::string templateName) const
{
    const auto* product = findLast (midiId);

    // An unknown product gives 0 here, not the -1 of the single-modifier queries, so the two cases
    // of no product and no modifiers look the same to the caller.
    if (product == nullptr)
        return 0;

    std::int64_t total = 0;

    // Two supported modifiers with the default limits add up to 21 + 21 = 42 words.
    for (const auto* modifier : supportedModifiers (*product, templateName))
        total += blockSize (*modifier, templateName);

    return clampToInt (total);
}

int ProductTable::getNumberOfCurvePointsForModifier (int midiId, int modifierIndex) const
{
    const auto* modifier = getModifier (midiId, modifierIndex);
    return modifier != nullptr ? modifier->numberOfCurvePoints : -1;
}

//==============================================================================
int ProductTable::getNumberOfModifierTabs (int midiId, std::string templateName) const
{
    const auto* product = findLast (midiId);

    if (product == nullptr)
        return -1;

    int tabs = 0;

    // Without tab names each group is a tab of its own, counted when at least one of its modifiers
    // supports the template.
    if (product->modifierTabNames.empty())
    {
        for (const auto& group : product->modifierGroups)
            if (std::any_of (group.modifiers.begin(),
                             group.modifiers.end(),
                             [&] (const ModifierSpecification& m)
                             { return ModifierSpecificationHelper::supportsTemplate (m, templateName); }))
                ++tabs;

        return tabs;
    }

    // Named tabs are counted through getNumberOfModifiersInTab, so an order specification of the
    // same name decides whether the tab has content.
    for (const auto& tabName : product->modifierTabNames)
        if (getNumberOfModifiersInTab (midiId, tabName, templateName) > 0)
            ++tabs;

    return tabs;
}

// The index counts through the product's full list of tab names or, when that list is empty, of
// groups; no template is considered. A negative index, one past the end or an unknown product
// gives an empty text.
std::string ProductTable::getModifierTabName (int midiId, int index) const
{
    const auto* product = findLast (midiId);

    if (product == nullptr || index < 0)
        return {};

    const auto position = static_cast<std::size_t> (index);

    if (! product->modifierTabNames.empty())
        return position < product->modifierTabNames.size() ? product->modifierTabNames[position] : std::string();

    return position < product->modifierGroups.size() ? product->modifierGroups[position].groupType : std::string();
}

int ProductTable::getNumberOfModifiersInTab (int midiId, std::string tabName, std::string templateName) const
{
    const auto* product = findLast (midiId);

    if (product == nullptr)
        return -1;

    int count = 0;

    // An order specification with the tab's name takes precedence over the groups. Its ids are
    // looked up across the whole table, and an id that no modifier has is not counted.
    if (const auto* order = getModifierOrderSpecification (midiId, tabName))
    {
        for (const auto& id : order->modifierIds)
            if (spEffectSupportsModifier (midiId, id, templateName))
                ++count;

        return count;
    }

    // Groups sharing this type are added together. A name that matches neither an order nor a
    // group gives 0, whereas an unknown product gave -1 above.
    for (const auto& group : product->modifierGroups)
        if (group.groupType == tabName)
            for (const auto& modifier : group.modifiers)
                if (ModifierSpecificationHelper::supportsTemplate (modifier, templateName))
                    ++count;

    return count;
}

std::vector<std::string> ProductTable::getModifierIDs (int midiId, std::string templateName) const
{
    std::vector<std::string> ids;
    const auto* product = findLast (midiId);

    if (product == nullptr)
        return ids;

    const auto tabs = getNumberOfModifierTabs (midiId, templateName);

    for (int i = 0; i < tabs; ++i)
    {
        const auto tabName = getModifierTabName (midiId, i);

        // Follows the same precedence as getNumberOfModifiersInTab: an order specification sets
        // both the choice and the sequence of ids, otherwise they come in group order. Change the
        // two together.
        if (const auto* order = getModifierOrderSpecification (midiId, tabName))
        {
            for (const auto& id : order->modifierIds)
                if (spEffectSupportsModifier (midiId, id, templateName))
                    ids.push_back (id);

            continue;
        }

        for (const auto& group : product->modifierGroups)
            if (group.groupType == tabName)
                for (const auto& modifier : group.modifiers)
                    if (ModifierSpecificationHelper::supportsTemplate (modifier, templateName))
                        ids.push_back (modifier.id);
    }

    return ids;
}

//==============================================================================
const std::vector<bool>* ProductTable::getParameterVisibilityInfo (int subEffectIndex, int midiId, std::string templateName) const
{
    if (subEffectIndex < 0)
        return nullptr;

    const auto position = static_cast<std::size_t> (subEffectIndex);

    // Looks through every record with this MIDI id, unlike the queries that settle on the first or
    // last one.
    for (const auto& record : records)
    {
        if (record.midiId != midiId)
            continue;

        for (const auto& entry : record.parameterVisibility)
        {
            // An entry too short for the position is skipped, so a later entry for the same
            // template can still supply the bits.
            if (entry.templateName != templateName || position >= entry.subEffects.size())
                continue;

            // Bits are handed out only for the sub-effect the template itself has at that position.
            const auto& element = entry.subEffects[position];
            const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);

            if (effectTemplate != nullptr
                && position < effectTemplate->effects.size()
                && effectTemplate->effects[position].name == element.subEffectName)
                return &element.visible;

            // The first entry long enough is final: when the names disagree, the search ends with
            // null and later entries are not tried.
            return nullptr;
        }
    }

    return nullptr;
}

//==============================================================================
const char* describe (SonoplateDataCheck check)
{
    // Leaving out a default case lets compilers warn when a new check has no text here.
    switch (check)
    {
        case SonoplateDataCheck::passed:
            return "passed";
        case SonoplateDataCheck::unknownProduct:
            return "unknown product";
        case SonoplateDataCheck::unknownTemplate:
            return "unknown effect template";
        case SonoplateDataCheck::unsupportedTemplate:
            return "effect template not supported by the product";
        case SonoplateDataCheck::wrongLength:
            return "wrong number of words";
        case SonoplateDataCheck::valueOutOfRange:
            return "effect value out of range";
        case SonoplateDataCheck::missingParameterMeta:
            return "parameter without meta entry";
        case SonoplateDataCheck::modifierTableInconsistent:
            return "modifier table inconsistent";
        case SonoplateDataCheck::modifierBlockPastEnd:
            return "modifier block past the end of the data";
        case SonoplateDataCheck::effectIndexOutOfRange:
            return "modifier entry names no effect of the template";
        case SonoplateDataCheck::parameterIndexOutOfRange:
            return "modifier entry names no parameter of the effect";
        case SonoplateDataCheck::curvePointOutOfRange:
            return "modifier curve point out of range";
        case SonoplateDataCheck::missingVisibility:
            return "no visibility bits for the effect";
        case SonoplateDataCheck::controllingParameterVisible:
            return "switching parameter of the effect is visible";
        case SonoplateDataCheck::controlledEffectSwitchedOff:
            return "modifier drives a switched-off effect";
        case SonoplateDataCheck::drivenParameterHidden:
            return "modifier drives a hidden parameter";
    }

    // Reached only by a value outside the cases above.
    return "unknown check";
}

// Returns at the first failed check. Each step relies on the ones before it, so moving one can
// turn a refusal into a read outside the words or the template's tables.
SonoplateDataCheckResult ProductTable::checkSonoplateData (int midiId, const std::string& templateName, const std::vector<int>& words) const
{
    using Check = SonoplateDataCheck;
    const auto fail = [] (Check check, std::string detail = {})
    { return SonoplateDataCheckResult { check, std::move (detail) }; };
    const auto at = [] (std::int64_t effect, std::int64_t parameter)
    { return "effect " + std::to_string (effect) + ", parameter " + std::to_string (parameter); };

    // These words precede the effect values. They count towards the length, but their contents are
    // not checked here.
    constexpr std::int64_t leadingWords = 6;

    const auto* product = findLast (midiId);

    if (product == nullptr)
        return fail (Check::unknownProduct);

    // Tested before the template is looked up, so a name the product does not list is reported as
    // unsupported even when no such template exists.
    if (! contains (product->effectTemplates, templateName))
        return fail (Check::unsupportedTemplate);

    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);

    if (effectTemplate == nullptr)
        return fail (Check::unknownTemplate);

    const auto& effects = effectTemplate->effects;

    // Where each effect's values start; a count the meta table cannot back is a fault of the tables.
    std::vector<std::int64_t> effectStart;
    std::int64_t effectValues = 0;

    for (const auto& effect : effects)
    {
        // Has to come before the value loop, which indexes presetParameters up to this count.
        if (effect.numberOfPresetParameters < 0 || (effect.numberOfPresetParameters > 0 && effect.presetParameters == nullptr))
            return fail (Check::missingParameterMeta, std::string (effect.name));

        // With effects of 4 and 3 parameters the starts are 6 and 10, and effectValues ends at 7.
        effectStart.push_back (leadingWords + effectValues);
        effectValues += effect.numberOfPresetParameters;
    }

    // The modifier part is the blocks of exactly the modifiers the template supports, in group order.
    const auto modifiers = supportedModifiers (*product, templateName);
    std::int64_t modifierWords = 0;

    for (const auto* modifier : modifiers)
    {
        const auto maximum = ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (modifier, templateName);

        // A negative maximum or point count would shrink the expected length and upset the block
        // positions, so it is refused before the sum.
        if (maximum < 0 || modifier->numberOfCurvePoints < 0)
            return fail (Check::modifierTableInconsistent, modifier->id);

        modifierWords += blockSize (*modifier, templateName);
    }

    const auto size = static_cast<std::int64_t> (words.size());

    // The length must match exactly. With 7 effect values and one default modifier the preset
    // needs 6 + 7 + 21 = 34 words; 33 or 35 are both refused.
    if (size != leadingWords + effectValues + modifierWords)
        return fail (Check::wrongLength,
                     std::to_string (size) + " words, expected " + std::to_string (leadingWords + effectValues + modifierWords));

    // Reads without a bounds check. Positions are valid because of the length test above and the
    // index checks made before each use.
    const auto word = [&] (std::int64_t position)
    { return words[static_cast<std::size_t> (position)]; };

    for (std::size_t e = 0; e < effects.size(); ++e)
    {
        for (int k = 0; k < effects[e].numberOfPresetParameters; ++k)
        {
            const auto& meta = effects[e].presetParameters[k];
            const auto value = word (effectStart[e] + k);

            // Both limits are themselves allowed values. All effects are checked, whether or not a
            // modifier drives them.
            if (value < meta.min || value > meta.max)
                return fail (Check::valueOutOfRange, at (static_cast<std::int64_t> (e), k) + ", value " + std::to_string (value));
        }
    }

    auto blockStart = leadingWords + effectValues;

    for (const auto* modifier : modifiers)
    {
        const auto maximum = ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (modifier, templateName);
        const auto curvePoints = modifier->numberOfCurvePoints;
        const auto entryLength = static_cast<std::int64_t> (curvePoints) + 2;
        const auto blockEnd = blockStart + blockSize (*modifier, templateName);

        // The exact length already makes the last block end at size. This keeps the reads below in
        // bounds should the two calculations ever differ.
        if (blockEnd > size)
            return fail (Check::modifierBlockPastEnd, modifier->id);

        for (std::int64_t j = 0; j < maximum; ++j)
        {
            // Continuing the example, the block starts at word 13. Entry 1 then starts at 13 + 1 *
            // 7 = 20: the effect index is word 20, the parameter index word 21 and the curve
            // points are words 22 to 26.
            const auto entry = blockStart + j * entryLength;
            const auto effectIndex = word (entry);
            const auto parameterIndex = word (entry + 1);
            const auto where = modifier->id + " entry " + std::to_string (j);

            // Comes before the unassigned test, so an effect index that is too large is refused
            // even when the parameter index is negative.
            if (effectIndex >= 0 && static_cast<std::size_t> (effectIndex) >= effects.size())
                return fail (Check::effectIndexOutOfRange, where);

            // A negative value in either index marks the entry as unused, and its curve points are
            // then not checked.
            if (effectIndex < 0 || parameterIndex < 0)
                continue; // unassigned

            const auto& effect = effects[static_cast<std::size_t> (effectIndex)];

            if (parameterIndex >= effect.numberOfPresetParameters)
                return fail (Check::parameterIndexOutOfRange, where);

            // Curve points are values of the driven parameter, so they share its limits.
            const auto& meta = effect.presetParameters[parameterIndex];

            for (int c = 0; c < curvePoints; ++c)
            {
                const auto value = word (entry + 2 + c);

                if (value < meta.min || value > meta.max)
                    return fail (Check::curvePointOutOfRange, where + ", point " + std::to_string (c));
            }

            // A switchable effect must be switched on, and its switch must be one the editor hides.
            const auto controllingEffect = effect.controllingEffect;
            const auto controllingParameter = effect.controllingParameter;

            // A -1 in either field means the effect has no switch, and the checks in this block do
            // not apply.
            if (controllingEffect != -1 && controllingParameter != -1)
            {
                // These indexes come from the template and not from the preset. They are checked
                // because the visibility lookup and the word read below use them as positions.
                if (controllingEffect < 0
                    || static_cast<std::size_t> (controllingEffect) >= effects.size()
                    || controllingParameter < 0
                    || controllingParameter >= effects[static_cast<std::size_t> (controllingEffect)].numberOfPresetParameters)
                    return fail (Check::missingParameterMeta, "switch of effect " + std::to_string (effectIndex));

                // The bits are fetched for the effect that holds the switch, which need not be the
                // effect being driven.
                const auto* switchBits = getParameterVisibilityInfo (controllingEffect, midiId, templateName);

                if (switchBits == nullptr || static_cast<std::size_t> (controllingParameter) >= switchBits->size())
                    return fail (Check::missingVisibility, "effect " + std::to_string (controllingEffect));

                if ((*switchBits)[static_cast<std::size_t> (controllingParameter)])
                    return fail (Check::controllingParameterVisible, at (controllingEffect, controllingParameter));

                // Only the value 1 counts as on. With the switch at parameter 2 of effect 0, whose
                // values start at word 6, word 8 must be 1.
                if (word (effectStart[static_cast<std::size_t> (controllingEffect)] + controllingParameter) != 1)
                    return fail (Check::controlledEffectSwitchedOff, where);
            }

            const auto* bits = getParameterVisibilityInfo (effectIndex, midiId, templateName);

            // Missing bits are a failure and are not taken as visible, so each template whose
            // modifiers are assigned needs visibility data for the driven effects.
            if (bits == nullptr || static_cast<std::size_t> (parameterIndex) >= bits->size())
                return fail (Check::missingVisibility, "effect " + std::to_string (effectIndex));

            // The opposite of the switch rule: the driven parameter itself must be visible.
            if (! (*bits)[static_cast<std::size_t> (parameterIndex)])
                return fail (Check::drivenParameterHidden, where + ", " + at (effectIndex, parameterIndex));
        }

        // Moves on by the full block, unused entries included, since these take up their words as
        // well.
        blockStart = blockEnd;
    }

    return {};
}

//==============================================================================
std::vector<bool> bitsFromText (const char* bits)
{
    std::vector<bool> result;

    // Makes one bit per character, so "1011" becomes true, false, true, true. Any character other
    // than '1', a space included, adds a false bit. Null and empty text both give an empty vector.
    for (const auto* c = bits; c != nullptr && *c != 0; ++c)
        result.push_back (*c == '1');

    return result;
}
} // namespace productDefinitions
