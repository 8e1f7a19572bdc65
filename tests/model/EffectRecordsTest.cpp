// An effect built from one sub-effect of a template: its parameter records by the index rule, its
// sub-sections, link masters, controlling pair and slider pop-up.
#include "ModelTestSupport.h"

using namespace modeltests;

namespace
{
// Gives each list of numbers an array of static storage, so ints<3, 4> can stand in an initializer
// of the tables below and stay valid as long as they do.
template <int... values>
constexpr int ints[] = { values... };

// The braces initialise every field, so the ones not set here hold no stray values.
constexpr tVZQSpecProp entry (const char* name, int min, int max)
{
    tVZQSpecProp e {};
    e.name = name;
    e.min = min;
    e.max = max;
    return e;
}

// 20 preset parameters, then 2 status parameters, each table ended by an unnamed entry.
// clang-format off
const tVZQSpecProp presetTable[] = {
    entry ("P0", 0, 1), entry ("P1", 0, 1), entry ("P2", 0, 1), entry ("P3", 0, 1), entry ("Gr\xF6\xDF" "e", 0, 1),
    entry ("P5", 0, 1), entry ("P6", 0, 1), entry ("P7", 0, 1), entry ("P8", 0, 1), entry ("P9", 0, 1),
    entry ("P10", 0, 1), entry ("P11", 0, 1), entry ("P12", 0, 1), entry ("P13", 0, 1), entry ("P14", 0, 1),
    entry ("P15", 0, 1), entry ("P16", 0, 1), entry ("P17", 0, 1), entry ("P18", 0, 1), entry ("P19", 0, 1),
    entry (nullptr, 0, 0),
};
// clang-format on

const tVZQSpecProp statusTable[] = { entry ("S0", 0, 3), entry ("S1", 0, 3), entry (nullptr, 0, 0) };
// Names for the run of the third section below: it starts at parameter 6 and takes 2 names, so R0
// stands at index 6 and R1 at 7.
const tVZQSpecProp runNames[] = { entry ("R0", 0, 0), entry ("R1", 0, 0), entry (nullptr, 0, 0) };

const linkedParametersMaster links[] = { { 2, ints<3, 4>, ints<0, 7> } };
const SliderAlternative alternatives[] = { { 1, 2 }, { 5, 4 } };

// Two sub-sections named "Main": what either lists shows in both.
const SubSection sections[] = {
    { "Main", -1, 0, nullptr, ints<20, 22, 4> },
    { "Other", -1, 0, nullptr, ints<0> },
    { "Main", 6, 2, runNames, {} },
};

// Returned by value, so a test can change fields of its own copy, while the pointers in it still
// lead to the shared tables. The values go by position: 2 and 5 are the controlling effect and
// parameter, the final 1 and 3 the two pop-up fields.
EffectInfo fixtureInfo()
{
    return { "Fixture", 3, 20, presetTable, 2, statusTable, links, 2, 5, alternatives, sections, 1, 3 };
}

std::vector<std::pair<juce::String, int>> contentsOf (const effectSubSection& section)
{
    std::vector<std::pair<juce::String, int>> contents;

    for (const auto& p : section.parameters)
        contents.emplace_back (p.name, p.index);

    return contents;
}
} // namespace

TEST (EffectRecords, PresetThenStatusParametersByTheIndexRule)
{
    const auto info = fixtureInfo();
    const auto bits = productDefinitions::bitsFromText ("10110011100011110000");
    const Effect effect (info, &bits);

    EXPECT_EQ (effect.name, "Fixture");
    EXPECT_EQ (effect.effectIndex, 3);
    EXPECT_EQ (effect.numberOfParameters, 20);
    EXPECT_EQ (effect.numberOfStatusParameters, 2);
    EXPECT_EQ (effect.parameterMeta, presetTable);
    EXPECT_EQ (effect.statusParameterMeta, statusTable);
    // The effect keeps the address it was given, not a copy, so info has to outlive effect; here
    // it is declared first and destroyed last.
    EXPECT_EQ (effect.info, &info);

    // Indices 0 to 19 are preset parameters, 20 and 21 are status parameters 0 and 1, so 22 is the
    // first index with no record.
    for (int p = 0; p < 23; ++p)
    {
        SCOPED_TRACE (p);
        const auto* parameter = effect.getParameter (p);

        if (p == 22)
        {
            EXPECT_EQ (parameter, nullptr);
            continue;
        }

        ASSERT_NE (parameter, nullptr);
        // The stored index goes on counting over the status parameters: S1 holds 21, not 1.
        EXPECT_EQ (std::make_tuple (parameter->kind, parameter->effectIndex, parameter->parameterIndex, parameter->value), std::make_tuple (0, 3, p, 0));
        EXPECT_EQ (parameter->meta, p < 20 ? &presetTable[p] : &statusTable[p - 20]);
        // The comparison with 20 comes first, so bits is not read at a status index; status
        // parameters are expected hidden.
        EXPECT_EQ (parameter->visible, p < 20 && bits[static_cast<std::size_t> (p)]);
    }

    EXPECT_EQ (effect.getParameter (-1), nullptr);
}

TEST (EffectRecords, SubSectionsCollectTheirParametersUnderEverySectionOfTheirName)
{
    const auto info = fixtureInfo();
    const Effect effect (info, nullptr);

    ASSERT_EQ (effect.subSections.size(), 3);
    EXPECT_EQ (effect.subSections[0].name, "Main");
    EXPECT_EQ (effect.subSections[1].name, "Other");
    EXPECT_EQ (effect.subSections[2].name, "Main");

    using Contents = std::vector<std::pair<juce::String, int>>;
    // The table spells this name in Latin-1 bytes, F6 and DF, and the record must hold the same
    // characters, written here as UTF-8. The literal is split before the e because the hex escape
    // would take it as another digit.
    const auto latin1Name = juce::String (juce::CharPointer_UTF8 ("Gr\xC3\xB6\xC3\x9F"
                                                                  "e"));

    // Index 20 names status parameter 0; 22 names nothing.
    EXPECT_EQ (contentsOf (effect.subSections[0]), (Contents { { "S0", 20 }, { "", 22 }, { latin1Name, 4 }, { "R0", 6 }, { "R1", 7 } }));
    EXPECT_EQ (contentsOf (effect.subSections[1]), (Contents { { "P0", 0 } }));
    // The first Main expects its listed 20, 22 and 4 followed by this run; here just the run
    // itself is expected.
    EXPECT_EQ (contentsOf (effect.subSections[2]), (Contents { { "R0", 6 }, { "R1", 7 } }));
}

TEST (EffectRecords, EditorRulesAreCopiedFromTheTemplate)
{
    const auto info = fixtureInfo();
    const Effect effect (info, nullptr);

    ASSERT_EQ (effect.linkMasters.size(), 1);
    EXPECT_EQ (effect.linkMasters[0].masterParameter, 2);
    EXPECT_EQ (effect.linkMasters[0].slaveParameters, (juce::Array<int> { 3, 4 }));
    EXPECT_EQ (effect.linkMasters[0].disablingValues, (juce::Array<int> { 0, 7 }));

    ASSERT_EQ (effect.sliderAlternatives.size(), 2);
    EXPECT_EQ (std::make_pair (effect.sliderAlternatives[1].parameter, effect.sliderAlternatives[1].controlType), std::make_pair (5, 4));

    EXPECT_EQ (std::make_pair (effect.controllingEffect, effect.controllingParameter), std::make_pair (2, 5));
    EXPECT_EQ (std::make_pair (effect.auxiliaryPairSet, effect.auxiliaryPairFirst), std::make_pair (true, 1));
}

TEST (EffectRecords, UnsetPairsStayUnset)
{
    struct Case
    {
        int controllingEffect, controllingParameter, popupType, popupTag;
        int expectedEffect, expectedParameter;
        bool expectedAuxiliary;
    };

    // An effect of -1 drops the parameter too, so -1 with 4 becomes -1 and -1, but effect 2
    // without a parameter keeps the 2. The pop-up pair needs both fields: 1 with -1 and -1 with 3
    // both leave it unset.
    const Case cases[] = {
        { -1, 4, 1, -1, -1, -1, false },
        { 2, -1, -1, 3, 2, -1, false },
        { -1, -1, -1, -1, -1, -1, false },
    };

    for (const auto& c : cases)
    {
        auto info = fixtureInfo();
        info.controllingEffect = c.controllingEffect;
        info.controllingParameter = c.controllingParameter;
        info.sliderPopupType = c.popupType;
        info.sliderPopupTag = c.popupTag;
        const Effect effect (info, nullptr);

        EXPECT_EQ (std::make_pair (effect.controllingEffect, effect.controllingParameter), std::make_pair (c.expectedEffect, c.expectedParameter));
        EXPECT_EQ (std::make_pair (effect.auxiliaryPairSet, effect.auxiliaryPairFirst), std::make_pair (c.expectedAuxiliary, -1));
    }
}

TEST (EffectRecords, CountsAndTablesThatDoNotAddUpGiveNoRecordsToMisread)
{
    // A count of -3 is taken as 0, so status parameter 0 moves from index 20 to index 0.
    auto negative = fixtureInfo();
    negative.numberOfPresetParameters = -3;
    const Effect fromNegative (negative, nullptr);
    EXPECT_EQ (fromNegative.numberOfParameters, 0);
    EXPECT_EQ (fromNegative.numberOfStatusParameters, 2);
    EXPECT_EQ (fromNegative.getParameter (0)->meta, &statusTable[0]) << "status parameters still start the count";

    auto noTable = fixtureInfo();
    noTable.statusParameters = nullptr;
    const Effect withoutTable (noTable, nullptr);
    // The count of 2 still gives records without a table: index 20 exists, with null as its meta
    // entry.
    EXPECT_EQ (withoutTable.getParameter (20)->meta, nullptr);
}
