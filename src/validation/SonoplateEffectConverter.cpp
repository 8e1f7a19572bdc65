/*
 * Turns a stored preset of one product and effect template into a new preset of another by editing
 * its parameter values as lists of integers. convert picks the matching table row, expands it into
 * steps and splits the preset's data into effect lists and modifier lists. applyInstructions then
 * runs a Step object for each instruction, which finds its operation by text. All steps edit the
 * same two lists in place, so each one sees what the earlier ones left, and index arguments depend
 * on that order. Finally the lists are written back as bytes behind the header and name.
 */
#include "validation/SonoplateEffectConverter.h"
#include "validation/SonoplateValidator.h"

#include "model/EffectRecords.h"
#include "model/SaturatingCast.h"
#include "model/SonoplateData.h"

#include "framework/datamodel/BigEndianWord.h"
#include "products/ProductDefinitions.h"
#include "templates/MetaTables.h"
#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectTemplates.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace
{
namespace O = ConverterOperations;

using Values = juce::Array<int>;
using ValueListArray = juce::Array<Values>;

//==============================================================================
// Preset values come from outside, so every index a step takes from them goes through these four rules:
// nothing is read outside a list, and one write grows a list by one element at most.
namespace valuelist
{
// A missing element reads as T(): 0 for a number, an empty list for a list. A missing slot
// position therefore reads as effect 0, not as the unassigned mark -1. The result is a copy, so a
// list that was read and changed has to be stored again with set. The 64-bit index keeps sums such
// as slot start plus offset from overflowing.
template <typename T>
T read (const juce::Array<T>& list, juce::int64 index)
{
    return index >= 0 && index < list.size() ? list.getReference (static_cast<int> (index)) : T();
}

// An index past the end appends at the end, not at the index: writing index 9 of a list with 4
// elements puts the value at index 4. A negative index writes nothing.
template <typename T>
void set (juce::Array<T>& list, juce::int64 index, const T& value)
{
    if (index < 0)
        return;

    if (index >= list.size())
        list.add (value);
    else
        list.setUnchecked (static_cast<int> (index), value);
}

// An index outside the list, negative ones included, appends. The table uses this:
// InsertInactiveModifier { -1 } means "at the end".
template <typename T>
void insert (juce::Array<T>& list, juce::int64 index, const T& value)
{
    if (index >= 0 && index < list.size())
        list.insert (static_cast<int> (index), value);
    else
        list.add (value);
}

// Later elements move down by one, so the indexes in the steps that follow must allow for it.
template <typename T>
void remove (juce::Array<T>& list, juce::int64 index)
{
    if (index >= 0 && index < list.size())
        list.remove (static_cast<int> (index));
}
} // namespace valuelist

//==============================================================================
// Fixed values the steps put into a preset.

// A modifier with its three slots empty.
const Values inactiveModifier { -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 };

// clang-format off
const Values cadrelModifiers[] = {
    { 1, 13, 0, 12, 25, 38, 51, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
    { 1, 24, 0, 12, 25, 38, 51, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
    { 1, 21, 0, 25, 50, 70, 100, 1, 32, 0, 25, 50, 70, 100, -1, -1, 0, 0, 0, 0, 0 },
};

// Each modifier holds three slots of seven numbers: effect position, parameter index and five
// curve points. The first line drives parameter 1 of effect 1 along 0, 3, 6, 9, 11; the last line
// uses two slots, for parameters 12 and 19.
const Values ostrelModifiers[] = {
    { 1, 1, 0, 3, 6, 9, 11, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
    { 1, 2, 0, 4, 8, 13, 17, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
    { 1, 12, 0, 25, 50, 70, 100, 1, 19, 0, 25, 50, 70, 100, -1, -1, 0, 0, 0, 0, 0 },
};

// These lists have as many values as the reference tables of the same effects have entries: 20,
// 11, 10 and 1. The lengths matter because the lists go into the preset data one after another
// with no lengths between them, so a missing value would shift all that follows.
const Values inactiveTapeDelay          { 0, 663, 663, 60, 70, 6, 70, 54, 140, 1, 10, 13, -12, 0, 0, 58, 1, 2, 5, 9 };
const Values inactiveAdvancedOctaverUp  { 0, 32, 80, 200, 0, 1, -100, -100, 51, 0, 0 };
const Values inactiveOctaverUp          { 0, 32, 80, 200, 0, 1, -100, -100, 51, 0 };
const Values inactiveLooper             { 0 };

// Starting lists for rebuilt effects, 14 and 27 values long like the new reference tables.
// Positions the rebuild does not overwrite keep the value given here: 6 to 12 for the router, and
// 9 to 14, 19 and 24 to 26 for the delay.
const Values advancedRouterStart        { -100, 0, 100, 0, 0, 100, 0, -100, 0, -100, -100, -100, 0, 0 };
const Values newDelayStart              { 0, 1, 554, 343, 0, 0, 0, 60, 0, 0, 0, 0, 536, 0, 1, 50, -50, 0, 0, 0, 0, 0, 20, 50, 1, 3, 8 };
// clang-format on

// The FX level modifier drives parameter `parameter` of effect 0 with a fixed curve.
Values fxLevelModifier (int parameter)
{
    // The second and third slot start with -1 and are thus unassigned. The list has 21 values,
    // three slots of seven.
    return { 0, parameter, -79, -12, -6, -3, 0, -1, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1 };
}

// Where the three slots of an ordinary (five-point) modifier keep their effect position, parameter index
// and middle curve point.
constexpr int fixedSlotStarts[] = { 0, 7, 14 };
// A slot is effect, parameter, then points at offsets 2 to 6, so the middle one is at offset 4.
// For the second slot, which starts at 7, that is index 11.
constexpr int middleCurvePointOffset = 4;

//==============================================================================
// A parameter table the conversion recognises an effect by.
struct ReferenceTable
{
    // Points to a table owned elsewhere; count is its number of entries and must not exceed the
    // real length.
    const tVZQSpecProp* table;
    int count;
};

// clang-format off
const ReferenceTable oldRouter       { DORVANE::RouterMetaPreset, 9 };
const ReferenceTable oldDelay        { DORVANE::DelayMetaPreset, 20 };
const ReferenceTable oldChorus       { DORVANE::ChorusMetaPreset, 19 };
const ReferenceTable oldReverb       { PLR::ReverbMetaPreset, 21 };
const ReferenceTable advancedRouter  { MetaModels::AdvRouterMetaPreset, 14 };
const ReferenceTable newDelay        { MetaModels::DelayMetaPreset, 27 };
const ReferenceTable modulation      { MetaModels::ModMetaPreset, 19 };
const ReferenceTable newReverb       { MetaModels::ReverbMetaPreset, 20 };
const ReferenceTable tapeDelay       { MetaModels::TapeDelayMetaPreset, 20 };
const ReferenceTable advOctaverUp    { MetaModels::AdvOctaverUpMetaPreset, 11 };
const ReferenceTable octaverUp       { MetaModels::OctaverUpMetaPreset, 10 };
const ReferenceTable octaver         { MetaModels::OctaverMetaPreset, 64 };
const ReferenceTable looper          { MetaModels::LooperMetaPreset, 1 };
// clang-format on

const SonoplateEffectTemplate* findTemplate (std::string_view name)
{
    return SonoplateEffectTemplates::getSonoplateEffectTemplate (name);
}

// Position in the template's effect vector, counted from 0, of the first effect with that name. A
// null template or an unknown name gives -1, which effectAt and isAlike accept, so calls can be
// chained without a check in between.
int positionOf (const SonoplateEffectTemplate* effectTemplate, std::string_view effectName)
{
    if (effectTemplate == nullptr)
        return -1;

    for (size_t k = 0; k < effectTemplate->effects.size(); ++k)
        if (effectTemplate->effects[k].name == effectName)
            return static_cast<int> (k);

    return -1;
}

// Null for a null template or a position outside it. The 64-bit position lets values read from a
// preset be passed in directly.
const EffectInfo* effectAt (const SonoplateEffectTemplate* effectTemplate, juce::int64 position)
{
    if (effectTemplate == nullptr || position < 0 || position >= static_cast<juce::int64> (effectTemplate->effects.size()))
        return nullptr;

    return &effectTemplate->effects[static_cast<size_t> (position)];
}

// Recognises an effect by its parameter table instead of its name. A position without an effect is
// never alike, so this also serves as the existence check for the steps that replace or remap.
bool isAlike (const SonoplateEffectTemplate* effectTemplate, juce::int64 position, const ReferenceTable& reference)
{
    const auto* effect = effectAt (effectTemplate, position);
    return effect != nullptr
           && SonoplateEffectTemplates::canAssumeThatTheseMetaModelsAreAlike (effect->presetParameters, effect->numberOfPresetParameters, reference.table, reference.count);
}

// Entry `parameter` of the preset-parameter table of the effect at `position`, or null.
const tVZQSpecProp* parameterMeta (const SonoplateEffectTemplate* effectTemplate, juce::int64 position, juce::int64 parameter)
{
    const auto* effect = effectAt (effectTemplate, position);

    if (effect == nullptr || parameter < 0 || parameter >= effect->numberOfPresetParameters)
        return nullptr;

    return &effect->presetParameters[parameter];
}

//==============================================================================
// How a modifier step moves the parameter index of a slot onto a new effect layout.
constexpr int clearSlot = std::numeric_limits<int>::min();
using ParameterMapping = int (*) (int parameter);

// clang-format off
int toAdvancedRouter (int p)
{
    // Follows the moves of replaceRouter, so that a modifier keeps driving the same setting: old 3
    // becomes 2, old 7 becomes 5. Old 2 differs: its value is carried to 13, but a slot that
    // drives it is cleared. Change both places together.
    switch (p)
    {
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 7: return 5;
        case 2:
        case 6:
        case 8: return clearSlot;
        default: return p;
    }
}

int toNewDelay (int p)
{
    // Matches the pairs in replaceDelay: old 9 becomes 15 and old 18 becomes 23, while 0 to 8 keep
    // their index. Old 12 is carried over as a value to 17, but a slot that drives it is cleared.
    switch (p)
    {
        case 9: return 15;
        case 10: return 16;
        case 13: return 18;
        case 15: return 20;
        case 16: return 21;
        case 17: return 22;
        case 18: return 23;
        case 11:
        case 12:
        case 14:
        case 19: return clearSlot;
        default: return p;
    }
}

// clang-format on

int toNewReverb (int p)
{
    // Old parameter 7 has no place in the new list, so a slot that drives it is cleared.
    if (p == 7)
        return clearSlot;

    // Closes the gap left by 7: old 8 becomes 7 and old 19 becomes 18, as in replaceReverb.
    // Indexes outside 8 to 19 stay as they are.
    return p >= 8 && p <= 19 ? p - 1 : p;
}

//==============================================================================
// Carries out one collected step on the value lists.
class Step
{
public:
    // Keeps references to the instruction, the lists and the template name, so all three must
    // outlive the object. a and b are the source and target template of the step's own row, which
    // for an expanded row can differ from those of the whole conversion. Either is null when the
    // name is unknown, and operations that need it then do nothing.
    Step (const converterInstruction& stepToRun, SonoplateEffectConverter::ValueLists& listsToEdit, const std::string& chosenFromTemplateName)
        : instruction (stepToRun)
        , effects (listsToEdit.effectValues)
        , modifiers (listsToEdit.modifierValues)
        , chosenFromTemplate (chosenFromTemplateName)
        , a (findTemplate (stepToRun.fromTemplate))
        , b (findTemplate (stepToRun.toTemplate))
    {
    }

    // False when the operation is unknown.
    bool run()
    {
        using Operation = void (Step::*)();

        // Pairs the operation text from the table with the method that carries it out. A new
        // operation needs an entry here, or run returns false and the whole conversion fails.
        struct Entry
        {
            const char* name;
            Operation operation;
        };

        // clang-format off
        static const Entry operations[] = {
            { O::RemoveEffect,                                         &Step::removeEffect },
            { O::RemoveModifier,                                       &Step::removeModifier },
            { O::SwapModifierIndexes,                                  &Step::swapModifiers },
            { O::InsertInactiveModifier,                               &Step::insertInactiveModifier },
            { O::AddCadrelModifiers,                                   &Step::addCadrelModifiers },
            { O::AddOstrelModifiers,                                   &Step::addOstrelModifiers },
            { O::AddEnableParameterToOctaverEffect,                    &Step::addEnableParameterToOctaver },
            { O::AddFXLevelModifier,                                   &Step::addFxLevelModifier },
            { O::ReplaceEffectParametersWithModifierMidSettings,       &Step::replaceWithMidSettings },
            { O::ReplaceRouterWithAdvancedRouter,                      &Step::replaceRouter },
            { O::ReplaceDelayWithNewDelay,                             &Step::replaceDelay },
            { O::ReplaceChorusWithModulation,                          &Step::replaceChorus },
            { O::ReplaceReverbWithNewReverb,                           &Step::replaceReverb },
            { O::AddInactiveTapeDelay,                                 &Step::addTapeDelay },
            { O::AddInactiveAdvancedOctaverUp,                         &Step::addAdvancedOctaverUp },
            { O::AddInactiveOctaverUp,                                 &Step::addOctaverUp },
            { O::AddLooper,                                            &Step::addLooper },
            { O::ModifyModifierToNewAdvancedRouter,                    &Step::modifyForAdvancedRouter },
            { O::ModifyModifierToNewDelay,                             &Step::modifyForNewDelay },
            { O::ModifyModifierToNewReverb,                            &Step::modifyForNewReverb },
            { O::ChangeParameterWetLevelSub2OnOctaverEffectToMinus100, &Step::silenceOctaverWetLevel },
            { O::ChangeModifierFXId,                                   &Step::changeModifierEffect },
            { O::AdaptParameterToNewMinMaxRange,                       &Step::adaptToNewRange },
            { O::ForceParameterWithinRange,                            &Step::forceIntoRange },
            { O::UseAlternativeConverter,                              &Step::nothing },
            { O::RemoveMappingsToHiddenParameters,                     &Step::removeHiddenMappings },
        };
        // clang-format on

        for (const auto& entry : operations)
        {
            if (instruction.operation == entry.name)
            {
                (this->*entry.operation)();
                // True says only that the operation is known. An operation that found nothing to
                // change, for example because the effects are not alike, counts as done too.
                return true;
            }
        }

        return false;
    }

private:
    // Argument i of the step; 0 when the step has fewer.
    int argument (int i) const
    {
        // Table entries may give fewer arguments than an operation reads. A missing one counts as
        // 0, which for an index means the first element and not "none"; the table writes -1 for
        // that.
        return i < static_cast<int> (instruction.arguments.size()) ? instruction.arguments[static_cast<size_t> (i)] : 0;
    }

    //==============================================================================
    void nothing() {}

    void removeEffect() { valuelist::remove (effects, argument (0)); }

    void removeModifier() { valuelist::remove (modifiers, argument (0)); }

    // Both indexes must exist; otherwise the order stays as it was, so a preset with too few
    // modifiers passes through unchanged.
    void swapModifiers()
    {
        const auto first = argument (0), second = argument (1);

        if (first >= 0 && first < modifiers.size() && second >= 0 && second < modifiers.size())
            modifiers.swap (first, second);
    }

    void insertInactiveModifier() { valuelist::insert (modifiers, argument (0), inactiveModifier); }

    void addCadrelModifiers()
    {
        // Appends three modifiers at the end, wherever that is. In row 3 a modifier is removed
        // first and an inactive one inserted at 3 afterwards: two modifiers become one, then four,
        // and the last insertion puts the inactive one fourth of five.
        for (const auto& modifier : cadrelModifiers)
            modifiers.add (modifier);
    }

    void addOstrelModifiers()
    {
        for (const auto& modifier : ostrelModifiers)
            modifiers.add (modifier);
    }

    // Appends the value 1 to the list of each target effect named "Octaver". The lists are
    // addressed by the effect's index in the target template, so the effects must already stand in
    // target order.
    void addEnableParameterToOctaver()
    {
        if (b == nullptr)
            return;

        for (const auto& effect : b->effects)
        {
            // An index outside the list has to be passed over: set would otherwise append a new
            // effect list.
            if (effect.name != "Octaver" || effect.index < 0 || effect.index >= effects.size())
                continue;

            auto list = valuelist::read (effects, effect.index);
            list.add (1);
            valuelist::set (effects, effect.index, list);
        }
    }

    void addFxLevelModifier()
    {
        const auto parameter = argument (0);
        // A negative argument selects parameter 8. The modifier goes to the end, so steps that
        // remove or swap by index come earlier in the table.
        modifiers.add (fxLevelModifier (parameter < 0 ? 8 : parameter));
    }

    // The middle curve point of each assigned slot becomes the value of the parameter it drives.
    void replaceWithMidSettings()
    {
        // Reads the modifier from the list, so this step has to come before the RemoveModifier
        // step that drops it, as in rows 19 to 21.
        const auto modifier = valuelist::read (modifiers, argument (0));

        for (const auto start : fixedSlotStarts)
        {
            const auto effect = valuelist::read (modifier, start);
            const auto parameter = valuelist::read (modifier, start + 1);

            // A negative effect or parameter marks an unassigned slot, which has no value to hand
            // over.
            if (effect < 0 || parameter < 0)
                continue;

            auto list = valuelist::read (effects, effect);
            // For a slot { 1, 13, 0, 12, 25, 38, 51 } parameter 13 of effect 1 becomes 25. When
            // two slots drive the same parameter, the later one wins.
            valuelist::set (list, parameter, valuelist::read (modifier, start + middleCurvePointOffset));
            valuelist::set (effects, effect, list);
        }
    }

    //==============================================================================
    // The effect named effectName, alike `from` in A and `to` in B, gets the list `rebuild` makes of its
    // old one.
    template <typename Rebuild>
    void replaceEffect (std::string_view effectName, const ReferenceTable& from, const ReferenceTable& to, Rebuild rebuild)
    {
        // Both templates must hold the effect with the expected layout. The rebuild copies by
        // fixed positions, so on another layout it would mix up parameters; in that case the list
        // stays untouched.
        if (! isAlike (a, positionOf (a, effectName), from) || ! isAlike (b, positionOf (b, effectName), to))
            return;

        const auto name = juce::String (std::string (effectName));
        const auto info = SonoplateEffectConverter::getEffectReplacementInfo (effects, instruction.fromTemplate, instruction.toTemplate, name, name);
        // The low 32 bits hold the source index and the high 32 bits the target index. Going
        // through unsigned types brings a packed -1 back as -1, which read answers with an empty
        // list and set ignores.
        const auto source = static_cast<int> (static_cast<juce::uint32> (static_cast<juce::uint64> (info) & 0xffffffffu));
        const auto old = valuelist::read (effects, source);
        // The new list goes to the source position, not the target position. Moving effects is
        // left to later insert and remove steps, so replacements must run before these shift the
        // list.
        valuelist::set (effects, source, rebuild (old));
    }

    void replaceRouter()
    {
        // Old 0 and 1 stay, old 3, 4, 5 and 7 go to 2, 3, 4 and 5, and old 2 goes to 13; old 6 and
        // 8 are dropped. Values missing from a short list become 0. setUnchecked is within bounds
        // because the copied start list has 14 values.
        replaceEffect ("Router", oldRouter, advancedRouter, [] (const Values& old)
                       {
                           auto routed = advancedRouterStart;
                           routed.setUnchecked (0, valuelist::read (old, 0));
                           routed.setUnchecked (1, valuelist::read (old, 1));
                           routed.setUnchecked (2, valuelist::read (old, 3));
                           routed.setUnchecked (3, valuelist::read (old, 4));
                           routed.setUnchecked (4, valuelist::read (old, 5));
                           routed.setUnchecked (5, valuelist::read (old, 7));
                           routed.setUnchecked (13, valuelist::read (old, 2));
                           return routed; });
    }

    void replaceDelay()
    {
        // Positions 1 to 8 are taken over as they are, and the pairs further down, written as new
        // position then old position, move the rest: { 15, 9 } puts old 9 at 15. Old 11, 14 and 19
        // are dropped.
        replaceEffect ("Delay", oldDelay, newDelay, [] (const Values& old)
                       {
                           auto delay = newDelayStart;
                           const auto type = valuelist::read (old, 0);
                           // The numbering of value 0 changes: 6 becomes 2, 8 becomes 3, and every
                           // other value, including a missing one, becomes 0.
                           delay.setUnchecked (0, type == 6 ? 2 : (type == 8 ? 3 : 0));

                           for (int k = 1; k <= 8; ++k)
                               delay.setUnchecked (k, valuelist::read (old, k));

                           // clang-format off
                           constexpr std::pair<int, int> moved[] = { { 15, 9 }, { 16, 10 }, { 17, 12 }, { 18, 13 }, { 20, 15 }, { 21, 16 }, { 22, 17 }, { 23, 18 } };
                           // clang-format on

                           for (const auto& [to, from] : moved)
                               delay.setUnchecked (to, valuelist::read (old, from));

                           return delay; });
    }

    void replaceChorus()
    {
        replaceEffect ("Modulation", oldChorus, modulation, [] (const Values& old)
                       {
                           Values copied;

                           // The positions do not change, but the result has exactly 19 values: a
                           // longer list is cut and a shorter one filled up with 0.
                           for (int k = 0; k < 19; ++k)
                               copied.add (valuelist::read (old, k));

                           return copied; });
    }

    void replaceReverb()
    {
        replaceEffect ("Reverb", oldReverb, newReverb, [] (const Values& old)
                       {
                           Values reverb;

                           // Skips old value 7: new 0 to 6 come from the same positions, new 7
                           // from old 8 and new 18 from old 19.
                           for (int k = 0; k < 19; ++k)
                               reverb.add (valuelist::read (old, k < 7 ? k : k + 1));

                           // Brings the list to the 20 values of the new layout; this last
                           // position takes nothing from the old list.
                           reverb.add (0);
                           return reverb; });
    }

    //==============================================================================
    // Inserts `values` at argument 0 when B's effect effectName is alike `reference`.
    void addInactiveEffect (std::string_view effectName, const ReferenceTable& reference, const Values& values)
    {
        // Only the target template is checked. An index outside the list appends, which row 22
        // uses with -1. Later effects move up by one, and the index arguments of the following
        // steps already count on that.
        if (isAlike (b, positionOf (b, effectName), reference))
            valuelist::insert (effects, argument (0), values);
    }

    void addTapeDelay() { addInactiveEffect ("Tape Delay", tapeDelay, inactiveTapeDelay); }
    // This and the next operation both look for "Octaver" in the target. The reference table tells
    // the two layouts apart, one with 11 parameters and one with 10, so that a list of the right
    // length is inserted.
    void addAdvancedOctaverUp() { addInactiveEffect ("Octaver", advOctaverUp, inactiveAdvancedOctaverUp); }
    void addOctaverUp() { addInactiveEffect ("Octaver", octaverUp, inactiveOctaverUp); }
    void addLooper() { addInactiveEffect ("Looper", looper, inactiveLooper); }

    //==============================================================================
    // Moves the slots of modifier argument 0 that drive effectName (its position in referenceTemplate)
    // onto the effect's new layout.
    void remapModifier (std::string_view effectName, const std::string& referenceTemplate, const ReferenceTable& from, const ReferenceTable& to, ParameterMapping mapping)
    {
        const auto index = argument (0);
        auto modifier = valuelist::read (modifiers, index);
        // Slots refer to effects by number, so the name is turned into its position in the
        // reference template. The step must therefore run before ChangeModifierFXId renumbers the
        // slots, as it does in row 25.
        const auto effectPosition = positionOf (findTemplate (referenceTemplate), effectName);

        for (const auto start : fixedSlotStarts)
        {
            const auto effect = valuelist::read (modifier, start);

            // If the template lacks the effect, effectPosition is -1 and equals the number in an
            // empty slot. isAlike then rejects position -1, so empty slots are not remapped.
            if (effect != effectPosition || ! isAlike (a, effect, from) || ! isAlike (b, positionOf (b, effectName), to))
                continue;

            const auto parameter = valuelist::read (modifier, start + 1);
            const auto mapped = mapping (parameter);

            // A parameter the mapping keeps is not written: on a list too short to hold the slot, a
            // write would append.
            if (mapped == clearSlot)
            {
                // Both numbers become -1, which marks the slot as unassigned for the other steps.
                // The curve points stay in the list, so its length and the starts of the later
                // slots do not change.
                valuelist::set (modifier, start, -1);
                valuelist::set (modifier, start + 1, -1);
            }
            else if (mapped != parameter)
            {
                valuelist::set (modifier, start + 1, mapped);
            }
        }

        valuelist::set (modifiers, index, modifier);
    }

    // Router and reverb take the position from the template of the row that convert chose, the
    // delay from that of the step's own row. In the table both are the same for these steps: row 2
    // starts from the same template as row 25, and row 7 from the same one as row 22.
    void modifyForAdvancedRouter() { remapModifier ("Router", chosenFromTemplate, oldRouter, advancedRouter, &toAdvancedRouter); }
    void modifyForNewDelay() { remapModifier ("Delay", instruction.fromTemplate, oldDelay, newDelay, &toNewDelay); }
    void modifyForNewReverb() { remapModifier ("Reverb", chosenFromTemplate, oldReverb, newReverb, &toNewReverb); }

    //==============================================================================
    void silenceOctaverWetLevel()
    {
        const auto source = positionOf (a, "Octaver");

        // Parameter 9 is a position in the octaver layout with 64 parameters, so the write happens
        // only when source and target both have that layout.
        if (! isAlike (a, source, octaver) || ! isAlike (b, positionOf (b, "Octaver"), octaver))
            return;

        auto list = valuelist::read (effects, source);
        valuelist::set (list, 9, -100);
        valuelist::set (effects, source, list);
    }

    void changeModifierEffect()
    {
        const auto index = argument (0);
        auto modifier = valuelist::read (modifiers, index);

        // Redirects slots from effect argument 1 to effect argument 2. In row 25 { 0, 2, 3 } lets
        // modifier 0 follow the effect that the tape delay, inserted at 2, pushed to 3. Each slot
        // is tested once, so a slot that was just changed is not changed again.
        for (const auto start : fixedSlotStarts)
            if (valuelist::read (modifier, start) == argument (1))
                valuelist::set (modifier, start, argument (2));

        valuelist::set (modifiers, index, modifier);
    }

    //==============================================================================
    // Parameter argument 0 of effect argument 1 takes change (value), and so does every curve point of
    // every modifier slot that drives it.
    template <typename Change>
    void changeParameterAndItsCurves (Change change)
    {
        // The stored value and the curve points are in the same units. If only one of them were
        // converted, moving the modifier would drive the parameter over the old range.
        const auto parameter = argument (0);
        const auto effect = argument (1);

        auto list = valuelist::read (effects, effect);
        valuelist::set (list, parameter, change (valuelist::read (list, parameter)));
        valuelist::set (effects, effect, list);

        forEachSlotOfTheSourceProduct ([&] (Values& modifier, juce::int64 base, int curvePoints)
                                       {
                                           // False tells the caller that the slot was not changed
                                           // and need not be stored.
                                           if (valuelist::read (modifier, base) != effect || valuelist::read (modifier, base + 1) != parameter)
                                               return false;

                                           // The points follow the effect and parameter numbers:
                                           // with five points and a slot start of 7 they are at 9
                                           // to 13.
                                           for (auto point = base + 2; point <= base + 1 + curvePoints; ++point)
                                               valuelist::set (modifier, point, change (valuelist::read (modifier, point)));

                                           return true; });
    }

    // Maps the parameter from its range in A onto the range of parameter argument 2 of effect argument 3
    // in B, as a percentage of the range.
    void adaptToNewRange()
    {
        // The arguments come in pairs of parameter, then effect, while parameterMeta takes the
        // effect first. In row 3 { 13, 1, 13, 1 } maps parameter 13 of effect 1 onto the range of
        // parameter 13 of effect 1 in the target.
        const auto* source = parameterMeta (a, argument (1), argument (0));
        const auto* target = parameterMeta (b, argument (3), argument (2));

        if (source == nullptr || target == nullptr)
            return;

        changeParameterAndItsCurves ([source, target] (int value)
                                     { return SonoplateEffectConverter::adaptToRange (value, source->min, source->max, target->min, target->max); });
    }

    void forceIntoRange()
    {
        // Only the target range is needed, because values inside it stay as they are. In row 22 {
        // 0, 1, 0, 1 } limits parameter 0 of effect 1.
        const auto* target = parameterMeta (b, argument (3), argument (2));

        if (target == nullptr)
            return;

        const auto low = target->min, high = target->max;
        // Limits to low and high, both included: for a range of 10 to 20, 5 becomes 10, 15 stays
        // and 30 becomes 20.
        changeParameterAndItsCurves ([=] (int value)
                                     { return value < low ? low : (value < high ? value : high); });
    }

    //==============================================================================
    // A modifier that drives a parameter the target hides loses every slot. Hidden only when the
    // product's visibility list says so; without a list the slot stays.
    void removeHiddenMappings()
    {
        // Later slots of a cleared modifier read -1 and are passed over.
        forEachSlotOfTheSourceProduct ([this] (Values& modifier, juce::int64 base, int)
                                       {
                                           const auto effect = valuelist::read (modifier, base);
                                           const auto parameter = valuelist::read (modifier, base + 1);

                                           // An unassigned slot drives nothing, so it must not
                                           // cause the modifier to be cleared.
                                           if (effect == -1 || parameter == -1)
                                               return false;

                                           const productDefinitions::ProductTable products (ProductDefinitions::productsDefinitions());

                                           // Effect and parameter numbers from the slot are looked
                                           // up in the target product and template, so effects and
                                           // slots must already be numbered as in the target. Row
                                           // 1 removes effect 5 before this step.
                                           if (SonoplateValidator::isParameterShown (products, instruction.toMidiId, instruction.toTemplate, effect, parameter, true))
                                               return false;

                                           // The whole modifier is cleared, curve points included,
                                           // even if its other slots drive visible parameters.
                                           modifier.fill (-1);
                                           return true; });
    }

    // Calls visit (modifier, slot start, curve points) for the three slots of every modifier, laid out by
    // the curve-point count of the step's source product, and writes the modifier back after a slot that
    // visit changed.
    template <typename Visit>
    void forEachSlotOfTheSourceProduct (Visit visit)
    {
        for (int k = 0; k < modifiers.size(); ++k)
        {
            // The count belongs to modifier number k of the source product. Steps that come
            // through here must therefore run before modifiers are removed or inserted within the
            // same row, as rows 1, 3, 6 and 22 do.
            const auto curvePoints = ProductDefinitions::getNumberOfCurvePointsForModifier (instruction.fromMidiId, k);

            // Without the modifier's curve-point count its slots cannot be found.
            if (curvePoints <= 0)
                continue;

            // A working copy shared by the three slots, so a change made at one slot is seen at
            // the next.
            auto modifier = valuelist::read (modifiers, k);

            // A slot takes two numbers plus its curve points. Five points give starts 0, 7 and 14,
            // the same as fixedSlotStarts; three points would give 0, 5 and 10.
            for (juce::int64 slot = 0; slot < 3; ++slot)
                if (visit (modifier, slot * (curvePoints + 2), curvePoints))
                    valuelist::set (modifiers, k, modifier);
        }
    }

    const converterInstruction& instruction;
    ValueListArray& effects;
    ValueListArray& modifiers;
    const std::string& chosenFromTemplate;
    const SonoplateEffectTemplate* const a;
    const SonoplateEffectTemplate* const b;
};

// A copy of the preset entity: every field but its pictures.
BE_Sonoplate::Ptr copyOf (const BE_Sonoplate& source)
{
    // The caller's preset is shared through its pointer, so the conversion must write to a new
    // object. A field added to BE_Sonoplate has to be added here as well, or converted presets
    // lose it.
    BE_Sonoplate::Ptr copy (new BE_Sonoplate());
    copy->name = source.name;
    copy->description = source.description;
    copy->created = source.created;
    copy->updated = source.updated;
    copy->graphicsUpdated = source.graphicsUpdated;
    copy->initialized = source.initialized;
    copy->segmentKind = source.segmentKind;
    copy->id = source.id;
    copy->cloudId = source.cloudId;
    copy->artistId = source.artistId;
    copy->productId = source.productId;
    copy->effectId = source.effectId;
    copy->sonoplateEffectName = source.sonoplateEffectName;
    copy->modelId = source.modelId;
    copy->artist = source.artist;
    copy->product = source.product;
    copy->effect = source.effect;
    copy->segment = source.segment;
    copy->videoHeadline = source.videoHeadline;
    copy->youtubeId = source.youtubeId;
    copy->videoDescription = source.videoDescription;
    copy->soundcloudId = source.soundcloudId;
    copy->soundcloudType = source.soundcloudType;
    copy->textList = source.textList;
    copy->data = source.data;
    copy->readPermission = source.readPermission;
    copy->isUser = source.isUser;
    copy->isFavorite = source.isFavorite;
    copy->isFeatured = source.isFeatured;
    copy->spareFlag1 = source.spareFlag1;
    copy->spareFlag2 = source.spareFlag2;
    copy->spareValue = source.spareValue;
    return copy;
}
} // namespace

//==============================================================================
int SonoplateEffectConverter::getIndexOfEffectInTemplate (const juce::String& templateName, const juce::String& effectName)
{
    return positionOf (findTemplate (templateName.toStdString()), effectName.toStdString());
}

// Finds the effect in both templates and returns the two indexes in one 64-bit number, target in
// the high half and source in the low half. The indexes are the effects' own index fields, not
// their vector positions. The value lists passed first are not used.
juce::int64 SonoplateEffectConverter::getEffectReplacementInfo (const juce::Array<juce::Array<int>>&,
                                                                const juce::String& fromTemplate,
                                                                const juce::String& toTemplate,
                                                                const juce::String& fromEffectName,
                                                                const juce::String& toEffectName)
{
    // Both are set together, so they stay -1 as a pair when a template is unknown or either name
    // is missing.
    int source = -1, target = -1;
    const auto* from = findTemplate (fromTemplate.toStdString());
    const auto* to = findTemplate (toTemplate.toStdString());
    const auto fromName = fromEffectName.toStdString(), toName = toEffectName.toStdString();

    if (to != nullptr && from != nullptr)
    {
        // The loops do not stop at a match, so with repeated names the last pair counts.
        for (const auto& targetEffect : to->effects)
        {
            if (targetEffect.name != toName)
                continue;

            for (const auto& sourceEffect : from->effects)
            {
                if (sourceEffect.name == fromName)
                {
                    source = sourceEffect.index;
                    target = targetEffect.index;
                }
            }
        }
    }

    // Source 1 and target 2 give 2 * 4294967296 + 1 = 8589934593. The cast to 32 unsigned bits
    // keeps a source of -1 from spreading its sign into the target half; two missing indexes give
    // -1.
    const auto packed = (static_cast<juce::uint64> (static_cast<juce::uint32> (target)) << 32) | static_cast<juce::uint32> (source);
    return static_cast<juce::int64> (packed);
}

// Keeps the value's relative place in the range: -20 in -60 to 20 is 50 percent, which in 0 to 10
// is 5. A value outside the source range is not limited and lands outside the target range too.
int SonoplateEffectConverter::adaptToRange (int value, int fromMin, int fromMax, int toMin, int toMax)
{
    // The subtraction is done in double, because the difference of two extreme ints would overflow
    // int.
    const double rangeA = (static_cast<double> (fromMax) - fromMin) / 100.0;
    const double rangeB = (static_cast<double> (toMax) - toMin) / 100.0;

    // A range of zero width has no percentage.
    if (rangeA == 0.0)
        return toMin;

    // The percentage is narrowed to float before it is scaled. Keeping it in double could change
    // results that fall close to a half.
    const auto percent = static_cast<float> ((static_cast<double> (value) - fromMin) / rangeA);
    // Only the offset from toMin is rounded. In the default rounding mode halves go to the even
    // neighbour, so an offset of 2.5 becomes 2 and 3.5 becomes 4.
    return truncateSaturating (toMin + std::nearbyint (static_cast<double> (percent) * rangeB));
}

// Writes the values one after another, most significant byte first, without a count in front. The
// reader has to know the number of values from the layout.
juce::Array<juce::uint8> SonoplateEffectConverter::getIntsAsBytes (const juce::Array<int>& values)
{
    juce::Array<juce::uint8> bytes;
    bytes.ensureStorageAllocated (values.size() * static_cast<int> (framework::datamodel::bytesPerWord));

    for (const auto value : values)
        for (const auto byte : framework::datamodel::bigEndianBytes (value))
            bytes.add (byte);

    return bytes;
}

// Runs the steps in order and stops at the first unknown operation. The lists then hold the edits
// made so far, so after false the caller must discard them. No steps at all counts as success.
bool SonoplateEffectConverter::applyInstructions (const std::vector<converterInstruction>& steps, ValueLists& lists, const std::string& chosenFromTemplate)
{
    for (const auto& step : steps)
        if (! Step (step, lists, chosenFromTemplate).run())
            return false;

    return true;
}

// Returns a new preset, or null when the template is unknown, the preset is null, the target
// product does not support the template, no row fits or a step is unknown. The given preset itself
// is not written to here.
BE_Sonoplate::Ptr SonoplateEffectConverter::convert (int toMidiId, int toCmsProductId, std::string toTemplate, BE_Sonoplate::Ptr preset)
{
    if (findTemplate (toTemplate) == nullptr || preset == nullptr)
        return nullptr;

    if (! ProductDefinitions::productSupportsSonoplateEffectTemplate (toMidiId, toTemplate))
        return nullptr;

    const auto fromTemplate = preset->sonoplateEffectName.toStdString();
    const converter* chosen = nullptr;

    for (const auto& row : SonoplateEffectConverters::sonoplateEffectConverters())
    {
        // All four of source product, target product, source template and target template must
        // agree, and the first such row wins. Chains are not searched for: a conversion over two
        // products needs a row of its own, such as row 2.
        if (row.fromMidiId == preset->modelId && row.toMidiId == toMidiId && row.fromTemplate == fromTemplate && row.toTemplate == toTemplate)
        {
            chosen = &row;
            break;
        }
    }

    if (chosen == nullptr)
        return nullptr;

    std::vector<converterInstruction> steps;
    SonoplateEffectConverters::collectAllConverterInstructions (*chosen, steps);

    const SonoplateData split (preset);
    // Copies of the split lists, so the steps can resize and edit them while the split itself
    // stays const.
    ValueLists lists { split.effectValues, split.modifierValues };

    // A partly converted preset is never returned.
    if (! applyInstructions (steps, lists, chosen->fromTemplate))
        return nullptr;

    // The order is fixed: header, name, all effect lists, then all modifier lists. No separators
    // are added, so the positions of the values follow from the list lengths that the steps left.
    juce::Array<juce::uint8> blob;
    blob.addArray (split.headerBytes);
    blob.addArray (split.nameBytes);

    for (const auto& values : lists.effectValues)
        blob.addArray (getIntsAsBytes (values));

    for (const auto& values : lists.modifierValues)
        blob.addArray (getIntsAsBytes (values));

    // Identity and descriptive fields, such as id, name and effectId, stay those of the source;
    // the product, the template name and the data are replaced.
    auto result = copyOf (*preset);
    result->productId = toCmsProductId;
    result->modelId = toMidiId;
    result->sonoplateEffectName = stringFromUtf8 (toTemplate);
    // MemoryBlock copies the bytes, so the result does not depend on the local blob.
    result->data = juce::MemoryBlock (blob.getRawDataPointer(), static_cast<size_t> (blob.size()));
    return result;
}
