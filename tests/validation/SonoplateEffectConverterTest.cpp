// The conversion engine: each edit step on small value lists, the lookups it uses, and whole
// conversions of presets built for their product and template.
#include "validation/SonoplateEffectConverter.h"

#include "model/SonoplateData.h"
#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectTemplates.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

namespace
{
namespace O = ConverterOperations;

using List = std::vector<int>;
using Lists = std::vector<List>;

// Copies the values into JUCE arrays, so the converter edits its own copy and the case's input
// stays available for comparison. An empty list stays an empty array at its position, which keeps
// the effect indexes right.
juce::Array<juce::Array<int>> toArrays (const Lists& lists)
{
    juce::Array<juce::Array<int>> arrays;

    for (const auto& list : lists)
        arrays.add (juce::Array<int> (list.data(), static_cast<int> (list.size())));

    return arrays;
}

// Turns the result back into vectors, which GoogleTest can compare as a whole and print value by
// value on a failure.
Lists toLists (const juce::Array<juce::Array<int>>& arrays)
{
    Lists lists;

    for (const auto& array : arrays)
        lists.emplace_back (array.begin(), array.end());

    return lists;
}

// The defaults are the unset values that steps have in the table, so list-only steps can be
// written with an operation and arguments alone. Steps that look up effects need the two
// templates, and the range steps below are given products as well.
converterInstruction step (const char* operation, List arguments, std::string fromTemplate = {}, std::string toTemplate = {}, int fromMidiId = -1, int toMidiId = -1)
{
    converterInstruction made;
    made.operation = operation;
    made.arguments = std::move (arguments);
    made.fromTemplate = std::move (fromTemplate);
    made.toTemplate = std::move (toTemplate);
    made.fromMidiId = fromMidiId;
    made.toMidiId = toMidiId;
    return made;
}

struct Applied
{
    // False when a step's operation text is unknown. The lists are then not the originals but what
    // the earlier steps had made of them.
    bool known;
    Lists effects;
    Lists modifiers;
};

// The template chosen at the start is handed over separately from the templates in the steps. Only
// the modifier remap tests pass it; for the other steps it stays empty.
Applied apply (const std::vector<converterInstruction>& steps, const Lists& effects, const Lists& modifiers, const std::string& chosenFromTemplate = {})
{
    // applyInstructions edits this pair of lists in place, so the steps of one call see the
    // results of those before them, and indexes in later steps count after earlier inserts and
    // removals.
    SonoplateEffectConverter::ValueLists lists { toArrays (effects), toArrays (modifiers) };
    const auto known = SonoplateEffectConverter::applyInstructions (steps, lists, chosenFromTemplate);
    return { known, toLists (lists.effectValues), toLists (lists.modifierValues) };
}

// A five-point modifier: three slots of effect, parameter and curve points.
List modifier (std::array<int, 7> first, std::array<int, 7> second = { -1, -1, 0, 0, 0, 0, 0 }, std::array<int, 7> third = { -1, -1, 0, 0, 0, 0, 0 })
{
    // The slots follow each other without a separator: 3 slots of 7 values make 21, so slot s
    // starts at index 7 * s with effect and parameter, and its middle curve point is at 7 * s + 4.
    List values (first.begin(), first.end());
    values.insert (values.end(), second.begin(), second.end());
    values.insert (values.end(), third.begin(), third.end());
    return values;
}

// The form an inserted unused modifier has: -1 for effect and parameter, but zeros for the curve
// points. A modifier cleared for a hidden parameter differs, as its curve points become -1 too.
const List inactive { -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 };
// Drives effect 2 from its first and third slot and effect 1 from its second, so one modifier
// shows both slots that must change and a slot that must not. The tens digit of the curve points
// names the slot.
const List m0 = modifier ({ 2, 1, 10, 11, 12, 13, 14 }, { 1, 2, 20, 21, 22, 23, 24 }, { 2, 3, 30, 31, 32, 33, 34 });
const List m1 = modifier ({ 0, 4, 40, 41, 42, 43, 44 });
const List m2 = modifier ({ 1, 5, 50, 51, 52, 53, 54 });

// The value at position k is from + k, so a result shows where each value came from: after
// counting (101, 20), a 110 in the new list was at index 9 of the old one.
List counting (int from, int count)
{
    List values;

    for (int k = 0; k < count; ++k)
        values.push_back (from + k);

    return values;
}

//==============================================================================
struct ListCase
{
    // Becomes part of the test's name through the lambda at the end of the suite, so it must be
    // unique there and may hold only letters, digits and underscores.
    const char* name;
    converterInstruction step;
    // The lists before the step. An index outside them is handled by kind of step: inserting at 3
    // or -1 into two modifiers appends, while a removal or swap with such an index changes
    // nothing.
    Lists effects;
    Lists modifiers;
    // For mid settings, modifier 1's slot on effect 1, parameter 0 has 77 as its middle point, so
    // { 2, 2 } becomes { 77, 2 }. The slot with effect -1 is skipped, and effect 7, beyond the
    // three lists, adds just { 55 }.
    Lists expectedEffects;
    // Mid settings only read the modifier and leave it in the list; dropping it takes a separate
    // removal step, which has to come afterwards because the curve is still needed before.
    Lists expectedModifiers;
};

class ListSteps : public ::testing::TestWithParam<ListCase>
{
};

TEST_P (ListSteps, EditTheListsByTheFourRules)
{
    const auto& c = GetParam();
    // Runs a single step without templates, so these cases depend on the step's arguments and the
    // lists alone.
    const auto result = apply ({ c.step }, c.effects, c.modifiers);
    EXPECT_TRUE (result.known);
    EXPECT_EQ (result.effects, c.expectedEffects);
    EXPECT_EQ (result.modifiers, c.expectedModifiers);
}

// Written out in full because its unused slots differ from those modifier() fills in: the second
// is -1 followed by zeros, the third is -1 throughout. An argument of -1 puts the level on
// parameter 8; another argument names the parameter itself, as in the next list.
const List fxLevelOn8 { 0, 8, -79, -12, -6, -3, 0, -1, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1 };
const List fxLevelOn6 { 0, 6, -79, -12, -6, -3, 0, -1, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1 };
// Length and content both tell the position, so a list removed, moved or grown by mistake shows at
// once.
const Lists three { { 1 }, { 2, 2 }, { 3, 3, 3 } };

// clang-format off
INSTANTIATE_TEST_SUITE_P (Converter, ListSteps, ::testing::Values (
    ListCase { "insertInactiveAtThreeOnTwo",  step (O::InsertInactiveModifier, { 3 }),      three, { m0, m1 },     three, { m0, m1, inactive } },
    ListCase { "insertInactiveAtMinusOne",    step (O::InsertInactiveModifier, { -1 }),     three, { m0, m1 },     three, { m0, m1, inactive } },
    ListCase { "insertInactiveAtZero",        step (O::InsertInactiveModifier, { 0 }),      three, { m0, m1 },     three, { inactive, m0, m1 } },
    ListCase { "swapOutsideChangesNothing",   step (O::SwapModifierIndexes, { 0, 5 }),      three, { m0, m1, m2 }, three, { m0, m1, m2 } },
    ListCase { "swapNegativeChangesNothing",  step (O::SwapModifierIndexes, { -1, 1 }),     three, { m0, m1, m2 }, three, { m0, m1, m2 } },
    ListCase { "swapInside",                  step (O::SwapModifierIndexes, { 0, 2 }),      three, { m0, m1, m2 }, three, { m2, m1, m0 } },
    ListCase { "removeModifier",              step (O::RemoveModifier, { 1 }),              three, { m0, m1, m2 }, three, { m0, m2 } },
    ListCase { "removeModifierOutside",       step (O::RemoveModifier, { 3 }),              three, { m0, m1, m2 }, three, { m0, m1, m2 } },
    ListCase { "removeEffect",                step (O::RemoveEffect, { 0 }),                three, { m0 },         { { 2, 2 }, { 3, 3, 3 } }, { m0 } },
    ListCase { "removeEffectOutside",         step (O::RemoveEffect, { 5 }),                three, { m0 },         three, { m0 } },
    ListCase { "fxLevelWithoutParameter",     step (O::AddFXLevelModifier, { -1 }),         three, { m0 },         three, { m0, fxLevelOn8 } },
    ListCase { "fxLevelOnSix",                step (O::AddFXLevelModifier, { 6 }),          three, { m0 },         three, { m0, fxLevelOn6 } },
    ListCase { "changeEffectOfEverySlot",     step (O::ChangeModifierFXId, { 0, 2, 3 }),    three, { m0, m1 },     three,
               { modifier ({ 3, 1, 10, 11, 12, 13, 14 }, { 1, 2, 20, 21, 22, 23, 24 }, { 3, 3, 30, 31, 32, 33, 34 }), m1 } },
    ListCase { "changeEffectOfNoSlot",        step (O::ChangeModifierFXId, { 1, 2, 3 }),    three, { m0, m1 },     three, { m0, m1 } },
    ListCase { "alternativeDoesNothing",      step (O::UseAlternativeConverter, { -1 }),    three, { m0 },         three, { m0 } },
    ListCase { "cadrelModifiers",             step (O::AddCadrelModifiers, { -1 }),         three, { m0 },         three,
               { m0, { 1, 13, 0, 12, 25, 38, 51, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
                     { 1, 24, 0, 12, 25, 38, 51, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
                     { 1, 21, 0, 25, 50, 70, 100, 1, 32, 0, 25, 50, 70, 100, -1, -1, 0, 0, 0, 0, 0 } } },
    ListCase { "ostrelModifiers",             step (O::AddOstrelModifiers, { -1 }),         three, {},             three,
               { { 1, 1, 0, 3, 6, 9, 11, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
                 { 1, 2, 0, 4, 8, 13, 17, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0 },
                 { 1, 12, 0, 25, 50, 70, 100, 1, 19, 0, 25, 50, 70, 100, -1, -1, 0, 0, 0, 0, 0 } } },
    // The middle curve point of each assigned slot becomes the value of the parameter it drives; an
    // effect beyond the lists grows them by one list of one value, never more.
    ListCase { "midSettings",                 step (O::ReplaceEffectParametersWithModifierMidSettings, { 1 }), three,
               { m0, modifier ({ 1, 0, 0, 0, 77, 0, 0 }, { -1, 1, 0, 0, 66, 0, 0 }, { 7, 4, 0, 0, 55, 0, 0 }) },
               { { 1 }, { 77, 2 }, { 3, 3, 3 }, { 55 } },
               { m0, modifier ({ 1, 0, 0, 0, 77, 0, 0 }, { -1, 1, 0, 0, 66, 0, 0 }, { 7, 4, 0, 0, 55, 0, 0 }) } },
    // An absent modifier reads as zeros, like every read outside a list: effect 0, parameter 0, value 0.
    ListCase { "midSettingsOfNoModifier",     step (O::ReplaceEffectParametersWithModifierMidSettings, { 4 }), { { 5 }, { 2, 2 } }, { m0 },
               { { 0 }, { 2, 2 } }, { m0 } }
), [] (const auto& info) { return std::string (info.param.name); });
// clang-format on

//==============================================================================
// Dorvane Delay to Dorvane 2 Delay: router at 0, delay at 1, chorus at 2 in both.
const std::string dorvane = SonoplateEffectTemplateNames::DorvaneDelay;
// Tape Delay is effect 2 and Looper effect 5 in this template, as the lookup test near the end
// confirms.
const std::string dorvane2 = SonoplateEffectTemplateNames::Dorvane2Delay;
const std::string pellora = SonoplateEffectTemplateNames::PelloraReverb;
const std::string pellora2 = SonoplateEffectTemplateNames::Pellora2Reverb;

TEST (ConverterEffects, RouterKeepsItsValuesInTheAdvancedLayout)
{
    // Old values 0 and 1 keep their places and old value 2 moves to the end, index 13. Values
    // missing from the short list read as 0, while the new parameters get fixed defaults such as
    // -100. With -1 as argument the position comes from the templates.
    const auto shortRouter = apply ({ step (O::ReplaceRouterWithAdvancedRouter, { -1 }, dorvane, dorvane2) }, { { 11, 12, 13 } }, {});
    EXPECT_EQ (shortRouter.effects, (Lists { { 11, 12, 0, 0, 0, 0, 0, -100, 0, -100, -100, -100, 0, 13 } }));

    // From 1 to 9, old indexes 3, 4, 5 and 7 move to 2, 3, 4 and 5, and old index 2 again goes
    // last. Old indexes 6 and 8, the values 7 and 9, have no place in the new layout. The list { 5
    // } behind the router stays.
    const auto fullRouter = apply ({ step (O::ReplaceRouterWithAdvancedRouter, { 0 }, dorvane, dorvane2) }, { counting (1, 9), { 5 } }, {});
    EXPECT_EQ (fullRouter.effects, (Lists { { 1, 2, 4, 5, 6, 8, 0, -100, 0, -100, -100, -100, 0, 3 }, { 5 } }));
}

TEST (ConverterEffects, DelayTypeAndValuesMoveToTheNewLayout)
{
    // Type numbers are translated, not copied: 6 becomes 2 and 8 becomes 3, while the other two
    // types tried here fall back to 0.
    for (const auto& [oldType, newType] : { std::pair { 6, 2 }, std::pair { 8, 3 }, std::pair { 5, 0 }, std::pair { 0, 0 } })
    {
        auto old = counting (101, 20);
        old[0] = oldType;
        const auto result = apply ({ step (O::ReplaceDelayWithNewDelay, { -1 }, dorvane, dorvane2) }, { counting (1, 9), old }, {});
        ASSERT_EQ (result.effects.size(), 2u);
        // Twenty old values become 27. Indexes 1 to 8 stay, 9 and 10 move to 15 and 16, 12 and 13
        // to 17 and 18, and 15 to 18 go to 20 to 23. Old indexes 11, 14 and 19 are dropped, and
        // the gaps get fixed defaults such as 536.
        EXPECT_EQ (result.effects[1], (List { newType, 102, 103, 104, 105, 106, 107, 108, 109, 0, 0, 0, 536, 0, 1, 110, 111, 113, 114, 0, 116, 117, 118, 119, 1, 3, 8 }))
            << "old type " << oldType;
    }
}

TEST (ConverterEffects, ChorusAndReverbBecomeTheNewEffects)
{
    // The two empty lists only hold positions 0 and 1, so that the chorus is at 2, where its
    // source template has it. Its three values stay in front and zeros fill the list up to 19.
    const auto chorus = apply ({ step (O::ReplaceChorusWithModulation, { -1 }, dorvane, dorvane2) }, { {}, {}, { 7, 8, 9 } }, {});
    EXPECT_EQ (chorus.effects[2], (List { 7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));

    // Old reverb values 7 and 20 are dropped, the new last value is 0.
    const auto reverb = apply ({ step (O::ReplaceReverbWithNewReverb, { 1 }, pellora, pellora2) }, { {}, counting (100, 21) }, {});
    // Behind the dropped index 7 the values move down by one: 108, once at index 8, is now at 7,
    // and 119 ends at 18. The remap of modifier slots for this effect follows the same shift.
    EXPECT_EQ (reverb.effects[1], (List { 100, 101, 102, 103, 104, 105, 106, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 0 }));
}

TEST (ConverterEffects, AStepWhoseEffectsAreNotAlikeDoesNothing)
{
    // The lists are long enough to be edited, so an unchanged result comes from the templates: in
    // these steps the effect looked for is not found on one side, or the template itself is
    // unknown.
    const Lists effects { { 11, 12, 13 }, counting (0, 20), counting (0, 19) };

    // clang-format off
    const converterInstruction steps[] = {
        step (O::ReplaceRouterWithAdvancedRouter, { -1 }, dorvane2, dorvane2),
        step (O::ReplaceDelayWithNewDelay,        { -1 }, dorvane,  dorvane),
        step (O::ReplaceChorusWithModulation,     { -1 }, pellora2, dorvane2),
        step (O::ReplaceReverbWithNewReverb,      { -1 }, dorvane,  pellora2),
        step (O::ReplaceRouterWithAdvancedRouter, { -1 }, "No such template", dorvane2),
        step (O::AddInactiveOctaverUp,            { -1 }, dorvane,  dorvane2), // its octaver is the advanced one
        step (O::AddLooper,                       { 0 },  dorvane,  pellora2),
    };
    // clang-format on

    for (const auto& s : steps)
        EXPECT_EQ (apply ({ s }, effects, {}).effects, effects) << s.operation << " " << s.fromTemplate << " to " << s.toTemplate;
}

TEST (ConverterEffects, InactiveEffectsGoWhereTheStepSays)
{
    const List tapeDelay { 0, 663, 663, 60, 70, 6, 70, 54, 140, 1, 10, 13, -12, 0, 0, 58, 1, 2, 5, 9 };
    const List advancedOctaver { 0, 32, 80, 200, 0, 1, -100, -100, 51, 0, 0 };

    // Order matters, because positions count in the list as the step finds it. The tape delay goes
    // in at 2 and pushes { 3 } to 3 and { 4 } to 4; the octaver then goes in at 4, before { 4 }.
    // The looper's -1 appends it.
    const auto result = apply ({ step (O::AddInactiveTapeDelay, { 2 }, dorvane, dorvane2),
                                 step (O::AddInactiveAdvancedOctaverUp, { 4 }, dorvane, dorvane2),
                                 step (O::AddLooper, { -1 }, dorvane, dorvane2) },
                               { { 1 }, { 2 }, { 3 }, { 4 } },
                               {});
    EXPECT_EQ (result.effects, (Lists { { 1 }, { 2 }, tapeDelay, { 3 }, advancedOctaver, { 4 }, { 0 } }));

    // The plain octaver has ten values, one fewer than the advanced one above, which ends in an
    // additional 0. Inserting the wrong kind would shift the values of the effects behind it in
    // the stored data.
    const auto octaverUp = apply ({ step (O::AddInactiveOctaverUp, { -1 }, pellora, pellora2) }, { { 1 } }, {});
    EXPECT_EQ (octaverUp.effects, (Lists { { 1 }, { 0, 32, 80, 200, 0, 1, -100, -100, 51, 0 } }));
}

TEST (ConverterEffects, OctaverStepsFindTheOctaverOfTheirTemplates)
{
    // The board's octaver (its fourth effect) gets an enable value; without that list nothing changes.
    const auto enabled = apply ({ step (O::AddEnableParameterToOctaverEffect, { -1 }, pellora2, SonoplateEffectTemplateNames::VorrinPLR2Reverb) },
                                { { 1 }, { 2 }, { 3 }, { 4, 4 } },
                                {});
    // The enable value 1 is appended, not inserted, so the octaver's existing parameters keep
    // their indexes and modifier slots on them stay right.
    EXPECT_EQ (enabled.effects, (Lists { { 1 }, { 2 }, { 3 }, { 4, 4, 1 } }));

    // With three lists the octaver's index 3 does not exist, and the step leaves them as they are
    // instead of adding a list.
    const auto tooFew = apply ({ step (O::AddEnableParameterToOctaverEffect, { -1 }, pellora2, SonoplateEffectTemplateNames::VorrinPLR2Reverb) }, { { 1 }, { 2 }, { 3 } }, {});
    EXPECT_EQ (tooFew.effects, (Lists { { 1 }, { 2 }, { 3 } }));

    const auto silenced = apply ({ step (O::ChangeParameterWetLevelSub2OnOctaverEffectToMinus100, { -1 }, SonoplateEffectTemplateNames::RombelOctaver, SonoplateEffectTemplateNames::RombelMiniOctaver) },
                                 { { 1 }, counting (0, 64) },
                                 {});
    auto expected = counting (0, 64);
    // Values equal their indexes here, so the comparison shows that index 9 alone is overwritten.
    // The octaver is found at position 1 through the templates, since the argument is -1.
    expected[9] = -100;
    EXPECT_EQ (silenced.effects, (Lists { { 1 }, expected }));
}

//==============================================================================
struct RemapCase
{
    const char* operation;
    std::string fromTemplate, toTemplate;
    // Position of the replaced effect: 0 for the router, 1 for the delay and the reverb.
    int effect;
    int oldParameter;
    int newParameter; // -1: the slot is cleared
};

class ModifierRemap : public ::testing::TestWithParam<RemapCase>
{
};

TEST_P (ModifierRemap, MovesOrClearsTheSlotsOfTheReplacedEffect)
{
    const auto& c = GetParam();
    // The second slot drives the next effect with the same parameter number, so a remap that
    // compared only the parameter and not the effect would change it and fail.
    const auto source = modifier ({ c.effect, c.oldParameter, 1, 2, 3, 4, 5 }, { c.effect + 1, c.oldParameter, 6, 7, 8, 9, 10 });
    // Argument 1 picks the modifier. The m1 in front drives router parameter 4, which a router
    // remap would turn into 3, so editing the wrong modifier is noticed. No effect lists are
    // needed, because the remap works on template positions.
    const auto result = apply ({ step (c.operation, { 1 }, c.fromTemplate, c.toTemplate) }, {}, { m1, source }, c.fromTemplate);
    ASSERT_EQ (result.modifiers.size(), 2u);
    EXPECT_EQ (result.modifiers[0], m1);

    // The curve points stay; the slot of the next effect is not touched.
    const auto expected = c.newParameter < 0 ? modifier ({ -1, -1, 1, 2, 3, 4, 5 }, { c.effect + 1, c.oldParameter, 6, 7, 8, 9, 10 })
                                             : modifier ({ c.effect, c.newParameter, 1, 2, 3, 4, 5 }, { c.effect + 1, c.oldParameter, 6, 7, 8, 9, 10 });
    // Slot numbers have to follow the values moved by the replace steps: router parameter 3
    // becomes 2 because value 3 moves to index 2. If the two disagreed, a modifier would drive
    // another parameter. Router parameter 2 is an exception: its value moves to 13, but the slot
    // is cleared.
    EXPECT_EQ (result.modifiers[1], expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Converter, ModifierRemap, ::testing::Values (
    RemapCase { O::ModifyModifierToNewAdvancedRouter, dorvane, dorvane2, 0, 3, 2 },
    RemapCase { O::ModifyModifierToNewAdvancedRouter, dorvane, dorvane2, 0, 7, 5 },
    RemapCase { O::ModifyModifierToNewAdvancedRouter, dorvane, dorvane2, 0, 2, -1 },
    RemapCase { O::ModifyModifierToNewAdvancedRouter, dorvane, dorvane2, 0, 6, -1 },
    RemapCase { O::ModifyModifierToNewAdvancedRouter, dorvane, dorvane2, 0, 8, -1 },
    RemapCase { O::ModifyModifierToNewAdvancedRouter, dorvane, dorvane2, 0, 1, 1 },
    RemapCase { O::ModifyModifierToNewAdvancedRouter, pellora, pellora2, 0, 4, 3 },
    RemapCase { O::ModifyModifierToNewDelay,          dorvane, dorvane2, 1, 9, 15 },
    RemapCase { O::ModifyModifierToNewDelay,          dorvane, dorvane2, 1, 18, 23 },
    RemapCase { O::ModifyModifierToNewDelay,          dorvane, dorvane2, 1, 11, -1 },
    RemapCase { O::ModifyModifierToNewDelay,          dorvane, dorvane2, 1, 19, -1 },
    RemapCase { O::ModifyModifierToNewDelay,          dorvane, dorvane2, 1, 8, 8 },
    RemapCase { O::ModifyModifierToNewReverb,         pellora, pellora2, 1, 7, -1 },
    RemapCase { O::ModifyModifierToNewReverb,         pellora, pellora2, 1, 8, 7 },
    RemapCase { O::ModifyModifierToNewReverb,         pellora, pellora2, 1, 19, 18 },
    RemapCase { O::ModifyModifierToNewReverb,         pellora, pellora2, 1, 20, 20 },
    RemapCase { O::ModifyModifierToNewReverb,         pellora, pellora2, 1, 6, 6 }
));
// clang-format on

TEST (ConverterModifiers, RemapsNeedTheOldEffectInTheSourceAndTheNewInTheTarget)
{
    // Parameter 6 is cleared when the remap does run, so an unchanged slot proves that it was
    // refused.
    const auto source = modifier ({ 0, 6, 1, 2, 3, 4, 5 });

    for (const auto& [from, to] : { std::pair { dorvane2, dorvane2 }, std::pair { dorvane, dorvane }, std::pair { pellora2, dorvane2 } })
        EXPECT_EQ (apply ({ step (O::ModifyModifierToNewAdvancedRouter, { 0 }, from, to) }, {}, { source }, from).modifiers, (Lists { source })) << from << " to " << to;
}

//==============================================================================
TEST (ConverterRanges, AdaptKeepsThePercentageAndRoundsTiesToEven)
{
    struct Case
    {
        // The share of the source range is carried over: 0 in -24..24 is 24 of 48, or 50 percent,
        // and half of 0..51 is 25.5, rounded to 26. A source range of no width would divide by
        // zero and gives the target minimum. Values outside the source range are not clamped to
        // the target; the last case stops only at the largest int, far above 100.
        int value, fromMin, fromMax, toMin, toMax, expected;
    };

    // clang-format off
    const Case cases[] = {
        { 5,   0,   100, 0,   50,  2 },   // 2.5
        { 7,   0,   100, 0,   50,  4 },   // 3.5
        { 100, 0,   100, 0,   50,  50 },
        { -24, -24, 24,  0,   51,  0 },
        { 0,   -24, 24,  0,   51,  26 },  // 25.5
        { -12, -24, 24,  0,   51,  13 },  // 12.75
        { 12,  -24, 24,  0,   51,  38 },  // 38.25
        { 24,  -24, 24,  0,   51,  51 },
        { 9,   3,   3,   -7,  40,  -7 },  // no width: the target minimum
        { std::numeric_limits<int>::max(), 0, 1, 0, 100, std::numeric_limits<int>::max() },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (SonoplateEffectConverter::adaptToRange (c.value, c.fromMin, c.fromMax, c.toMin, c.toMax), c.expected)
            << c.value << " in " << c.fromMin << ".." << c.fromMax << " to " << c.toMin << ".." << c.toMax;
}

// The pitch shifter's first harmony, -24..24 on the pedal, 0..51 on the board: the value and every
// curve of a slot that drives it; the second harmony's slot and another modifier's own slots stay.
TEST (ConverterRanges, AdaptMapsTheValueAndTheCurvesThatDriveIt)
{
    const std::string cadrel = SonoplateEffectTemplateNames::CadrelPitchShifter;
    // Parameters 13 and 24 get opposite values, so a result that mixed up the two harmonies would
    // show.
    auto pitch = List (46, 0);
    pitch[13] = -12;
    pitch[24] = 12;

    // Only the first slot drives parameter 13 of effect 1. The second has the right effect but
    // another parameter, the third the right parameter but another effect; both must stay, which
    // shows that the match needs the two together.
    const auto first = modifier ({ 1, 13, -24, -12, 0, 12, 24 }, { 1, 24, -24, -12, 0, 12, 24 }, { 0, 13, -24, -12, 0, 12, 24 });
    // The matching slot comes last here, behind two empty ones, so an empty slot must not end the
    // search.
    const auto second = modifier ({ -1, -1, 0, 0, 0, 0, 0 }, { -1, -1, 0, 0, 0, 0, 0 }, { 1, 13, 24, 24, -24, -24, 0 });
    // The arguments are two pairs of parameter and effect, both meaning parameter 13 of effect 1.
    // They hold no range limits, so the step also has to carry its real templates and products.
    const auto result = apply ({ step (O::AdaptParameterToNewMinMaxRange, { 13, 1, 13, 1 }, cadrel, SonoplateEffectTemplateNames::VorrinCadrelPitchShifter, 42, 52) },
                               { List (7, 0), pitch },
                               { first, second });

    auto expectedPitch = pitch;
    // -12 is 12 of 48, or 25 percent; a quarter of 51 is 12.75, rounded to 13. The 12 at index 24
    // stays as it was.
    expectedPitch[13] = 13;
    EXPECT_EQ (result.effects, (Lists { List (7, 0), expectedPitch }));
    EXPECT_EQ (result.modifiers,
               (Lists { modifier ({ 1, 13, 0, 13, 26, 38, 51 }, { 1, 24, -24, -12, 0, 12, 24 }, { 0, 13, -24, -12, 0, 12, 24 }),
                        modifier ({ -1, -1, 0, 0, 0, 0, 0 }, { -1, -1, 0, 0, 0, 0, 0 }, { 1, 13, 51, 51, 0, 0, 26 }) }));
}

TEST (ConverterRanges, ForceClampsTheValueAndTheCurvesThatDriveIt)
{
    // Decay of the reverb: 20..20000 on the new pedal.
    for (const auto& [value, clamped] : { std::pair { -5, 20 }, std::pair { 25000, 20000 }, std::pair { 20000, 20000 }, std::pair { 500, 500 } })
    {
        // The curve covers the edges: the tested value itself, then one below the minimum, both
        // limits and one above the maximum. The limits must come back unchanged.
        const auto slot = modifier ({ 1, 0, value, -5, 20, 20000, 25000 });
        // The 7 beside the decay and the modifier m1, which drives another effect, are there to
        // stay untouched. Unlike adapting, forcing does not scale: 500 stays 500, and only values
        // outside the range move to the nearer limit.
        const auto result = apply ({ step (O::ForceParameterWithinRange, { 0, 1, 0, 1 }, pellora, pellora2, 107, 33) }, { {}, { value, 7 } }, { m1, slot });
        EXPECT_EQ (result.effects, (Lists { {}, { clamped, 7 } })) << value;
        EXPECT_EQ (result.modifiers, (Lists { m1, modifier ({ 1, 0, clamped, 20, 20, 20000, 20000 }) })) << value;
    }
}

//==============================================================================
// The board's delay template shows router parameter 3 and hides router parameter 0.
TEST (ConverterHiddenParameters, AModifierDrivingAHiddenParameterLosesEverySlot)
{
    // One slot on hidden router parameter 0 is enough to clear the whole modifier, including its
    // valid slot on parameter 3, and it makes no difference which of the two comes first.
    const auto hidesInSecondSlot = modifier ({ 0, 3, 1, 2, 3, 4, 5 }, { 0, 0, 1, 2, 3, 4, 5 });
    const auto hidesInFirstSlot = modifier ({ 0, 0, 1, 2, 3, 4, 5 }, { 0, 3, 1, 2, 3, 4, 5 });
    // No list for effect 9, parameter 40 beyond the router's list, an empty slot and a parameter of -1.
    const auto noEvidence = modifier ({ 9, 0, 1, 2, 3, 4, 5 }, { 0, 40, 1, 2, 3, 4, 5 }, { -1, 0, 1, 2, 3, 4, 5 });
    const auto visible = modifier ({ 0, 3, 1, 2, 3, 4, 5 }, { 0, -1, 1, 2, 3, 4, 5 });
    // Curve points are set to -1 as well, unlike in the inactive modifier, where they are 0;
    // comparing with the wrong one of the two forms would fail.
    const List allCleared (21, -1);

    // Both argument forms of the table's two steps behave alike.
    for (const auto& arguments : { List {}, List { -1 } })
    {
        // The effect lists are empty, so what is hidden is decided by the templates and not by
        // stored values. Cleared modifiers keep their place in the list, which leaves the
        // positions of the others unchanged.
        const auto result = apply ({ step (O::RemoveMappingsToHiddenParameters, arguments, dorvane2, SonoplateEffectTemplateNames::VorrinDorvane2Delay, 35, 52) },
                                   {},
                                   { hidesInSecondSlot, noEvidence, visible, hidesInFirstSlot });
        EXPECT_EQ (result.modifiers, (Lists { allCleared, noEvidence, visible, allCleared }));
    }
}

//==============================================================================
TEST (ConverterSteps, EveryOperationNameIsKnownAndTheTextsAreCaseSensitive)
{
    // Four arguments are passed because the adapt and force steps take that many. Run on empty
    // lists and without templates, the operations also have to cope with finding nothing to edit.
    for (const auto* name : O::all)
        EXPECT_TRUE (apply ({ step (name, { -1, -1, -1, -1 }) }, {}, {}).known) << name;

    // A single letter in the wrong case makes the operation unknown, and so does an empty text,
    // the operation of a default step.
    EXPECT_FALSE (apply ({ step ("remove effect", { 0 }) }, {}, {}).known);
    EXPECT_FALSE (apply ({ step ("", {}) }, {}, {}).known);
}

TEST (ConverterSteps, AnUnknownOperationStopsTheConversionAfterTheStepsBefore)
{
    // The middle step differs from its neighbours only in its capitals. The one inactive modifier
    // in the result is from the first step: the third no longer runs, and the first is not undone,
    // so whoever uses the lists has to look at the returned flag.
    const auto result = apply ({ step (O::InsertInactiveModifier, { -1 }), step ("Insert Inactive Modifier", { -1 }), step (O::InsertInactiveModifier, { -1 }) }, {}, {});
    EXPECT_FALSE (result.known);
    EXPECT_EQ (result.modifiers, (Lists { inactive }));
}

TEST (ConverterLookups, IntsAsBytesAreBigEndian)
{
    // The highest byte comes first: 1 ends in 01, and -2 is FF FF FF FE in two's complement.
    // presetWith writes its values through the same function, so the blobs below share this byte
    // order.
    const auto bytes = SonoplateEffectConverter::getIntsAsBytes ({ 1, -2 });
    EXPECT_EQ (testsupport::toHex (testsupport::Bytes (bytes.begin(), bytes.end())), "00 00 00 01 FF FF FF FE");
    EXPECT_TRUE (SonoplateEffectConverter::getIntsAsBytes ({}).isEmpty());
}

TEST (ConverterLookups, EffectPositionsAndReplacementInfo)
{
    // Names are compared exactly. An effect in a different case and an unknown template both give
    // -1, which cannot be a position.
    EXPECT_EQ (SonoplateEffectConverter::getIndexOfEffectInTemplate (dorvane2, "Tape Delay"), 2);
    EXPECT_EQ (SonoplateEffectConverter::getIndexOfEffectInTemplate (dorvane2, "tape delay"), -1);
    EXPECT_EQ (SonoplateEffectConverter::getIndexOfEffectInTemplate ("No such template", "Router"), -1);

    const juce::Array<juce::Array<int>> unread;
    const auto info = SonoplateEffectConverter::getEffectReplacementInfo (unread, dorvane, dorvane2, "Looper", "Looper");
    // Two positions are packed into one 64-bit number, the source's in the low half and the
    // target's in the high half: Looper is effect 3 in the old template and 5 in the new, so the
    // number is 5 * 2^32 + 3. Compare the whole number with -1 before splitting it, as -1 fills
    // both halves.
    EXPECT_EQ (info & 0xffffffff, 3);
    EXPECT_EQ (info >> 32, 5);
    EXPECT_EQ (SonoplateEffectConverter::getEffectReplacementInfo (unread, dorvane, dorvane2, "Looper", "Audio tapping"), -1);
    EXPECT_EQ (SonoplateEffectConverter::getEffectReplacementInfo (unread, dorvane, "", "Router", "Router"), -1);
}

//==============================================================================
// A preset of the product and template whose blob holds the given values, cut as the splitter cuts it.
BE_Sonoplate::Ptr presetWith (int midiId, const std::string& templateName, int fill)
{
    // The name must be that of an existing template, because the result is used below without a
    // check.
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);
    juce::MemoryBlock blob;
    // The eight given bytes are followed by 16 zeros, as C++ zero-fills the rest of the array. The
    // values start at offset 24, and the conversion has to carry these 24 bytes over unchanged.
    const char header[24] = { 0, 0, 1, 7, 'T', 'o', 'n', 'e' };
    blob.append (header, sizeof (header));

    // Adds count values of four bytes each. Counts come from the product's own definitions, so the
    // blob has the length the splitter expects.
    auto addValues = [&blob] (int count, int value)
    {
        for (int k = 0; k < count; ++k)
        {
            const auto bytes = SonoplateEffectConverter::getIntsAsBytes ({ value });
            blob.append (bytes.getRawDataPointer(), 4);
        }
    };

    // Effects come first and modifiers after them, in definition order. The blob has no markers
    // between them, so another order would be cut at the wrong places.
    for (const auto& effect : effectTemplate->effects)
        addValues (effect.numberOfPresetParameters, fill);

    // Filled with -1, the slots drive nothing, but their curve points are -1 as well. That sets
    // them apart from the inactive modifiers a conversion adds, whose curve points are 0.
    for (const auto& group : ProductDefinitions::getModifierGroups (midiId, templateName))
        for (const auto& m : group.modifiers)
            addValues (ProductDefinitions::getNumberOfParametersForModifier (&m, templateName), -1);

    BE_Sonoplate::Ptr preset (new BE_Sonoplate());
    preset->id = "sp-source";
    preset->name = "Source";
    preset->description = "about it";
    preset->artistId = "a-artist";
    preset->artist = new BE_Artist ("a-artist", "Artist", {}, {}, 0, {}, 1);
    preset->productId = ProductDefinitions::getCmsProductIdForMidiId (midiId);
    // This and the favourite flag, the spare value and the image below are set to recognisable
    // values, so the identity test can tell a copied field from a default one.
    preset->effectId = -2447;
    preset->modelId = midiId;
    preset->sonoplateEffectName = templateName;
    preset->segment = "Guitar";
    preset->isFavorite = true;
    preset->spareValue = 99;
    preset->data = blob;
    preset->imageList.add (new juce::Image());
    return preset;
}

TEST (ConverterConvert, RefusesWhatNoRowLeadsTo)
{
    const auto preset = presetWith (103, dorvane, 0);
    const auto board = SonoplateEffectTemplateNames::VorrinDorvane2Delay;

    struct Case
    {
        const char* why;
        int toMidiId;
        std::string toTemplate;
        BE_Sonoplate::Ptr preset;
    };

    // Refusal is a null result. The last two presets fit their own product and template: the one
    // for 35 has a row to 52 but none back to 103, and no row starts at a board. Products 257 and
    // 258 are not targets of the table.
    const Case cases[] = {
        { "unknown template", 52, "No such template", preset },
        { "no preset", 52, board, nullptr },
        { "template the product does not list", 35, board, preset },
        { "middle board", 257, board, preset },
        { "smallest board", 258, board, preset },
        { "no row back to the first generation", 103, dorvane, presetWith (35, dorvane2, 0) },
        { "no row from a board", 35, dorvane2, presetWith (52, board, 0) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SonoplateEffectConverter::convert (c.toMidiId, 1, c.toTemplate, c.preset), nullptr) << c.why;
}

TEST (ConverterConvert, TheResultTakesTheTargetIdentityAndKeepsEverythingElse)
{
    const auto source = presetWith (103, dorvane, 0);
    // A copy of the bytes taken before the conversion; comparing the source with itself afterwards
    // could not show that its data had been edited.
    const auto sourceData = source->data;
    const auto result = SonoplateEffectConverter::convert (35, ProductDefinitions::getCmsProductIdForMidiId (35), dorvane2, source);
    ASSERT_NE (result, nullptr);
    EXPECT_NE (result.get(), source.get());

    EXPECT_EQ (result->productId, ProductDefinitions::getCmsProductIdForMidiId (35));
    EXPECT_EQ (result->modelId, 35);
    EXPECT_EQ (result->sonoplateEffectName, juce::String (dorvane2));

    EXPECT_EQ (result->id, source->id);
    EXPECT_EQ (result->name, source->name);
    EXPECT_EQ (result->description, source->description);
    EXPECT_EQ (result->artistId, source->artistId);
    EXPECT_EQ (result->artist, source->artist);
    EXPECT_EQ (result->effectId, -2447);
    EXPECT_EQ (result->segment, source->segment);
    EXPECT_TRUE (result->isFavorite);
    EXPECT_EQ (result->spareValue, 99);
    // The exception to the copied fields: the source has one image, the result none.
    EXPECT_TRUE (result->imageList.isEmpty());
    EXPECT_EQ (source->data, sourceData);
    EXPECT_EQ (source->modelId, 103);

    // Header and name bytes as they were, then the new layout: the split of the result fits its product.
    ASSERT_GE (result->data.getSize(), 24u);
    // The size check above has to stop the test first, since memcmp would read past the end of a
    // shorter blob.
    EXPECT_EQ (std::memcmp (result->data.getData(), sourceData.getData(), 24), 0);

    // The splitter cuts the blob by the new product and template and stays empty when the length
    // does not fit, so a filled result shows that the lists have the target's shape: six effects
    // from router to looper, and four modifiers.
    const SonoplateData split (result);
    ASSERT_FALSE (split.isEmpty());
    EXPECT_EQ (split.effectValues.size(), 6);
    EXPECT_EQ (split.modifierValues.size(), 4);
}

TEST (ConverterConvert, AChainedRowRunsBothRows)
{
    const auto result = SonoplateEffectConverter::convert (52, ProductDefinitions::getCmsProductIdForMidiId (52), SonoplateEffectTemplateNames::VorrinDorvane2Delay, presetWith (103, dorvane, 0));
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->modelId, 52);

    // Row 25 makes the second-generation layout, row 1 drops its looper and adds a fifth modifier.
    const SonoplateData split (result);
    // The first leg leaves six effects and four modifiers, and the second takes one effect away
    // and adds one modifier, which makes five of each.
    ASSERT_FALSE (split.isEmpty());
    EXPECT_EQ (split.effectValues.size(), 5);
    EXPECT_EQ (split.modifierValues.size(), 5);
    // The added modifier is last and has zeros as curve points, so it cannot be mistaken for one
    // of the source's, which were filled with -1.
    EXPECT_EQ (toLists (split.modifierValues).back(), inactive);
}

TEST (ConverterConvert, ABlobThatDoesNotFitConvertsOnEmptyLists)
{
    auto preset = presetWith (103, dorvane, 0);
    // Ten bytes do not even cover the 24-byte header, so no values can be split off and no header
    // can be carried over.
    preset->data.setSize (10);

    // Only what the steps append: the new router, delay, tape delay, modulation, octaver and looper
    // (92 values), two empty modifiers written back, the FX level and the inactive modifier (42).
    const auto result = SonoplateEffectConverter::convert (35, 1, dorvane2, preset);
    ASSERT_NE (result, nullptr);
    // The effects have 14, 27, 20, 19, 11 and 1 values, together 92; the two modifiers of 21 make
    // 42. At four bytes a value that is 536 bytes, with nothing in front of them.
    EXPECT_EQ (result->data.getSize(), 4u * (92 + 42));
    // The conversion still returns a preset here, so a result that is not null says nothing about
    // its data. Only the split, or the validator that the export runs, shows that it does not fit.
    EXPECT_TRUE (SonoplateData (result).isEmpty());
}

TEST (ConverterShared, IsOneProcessWideObject)
{
    // Both pointers must be alive together: JUCE deletes the shared object with its last pointer,
    // and a pointer made after that would get a new one.
    juce::SharedResourcePointer<SonoplateEffectConverter> first;
    juce::SharedResourcePointer<SonoplateEffectConverter> second;
    EXPECT_EQ (&first.get(), &second.get());
}
} // namespace
