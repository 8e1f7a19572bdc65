// Every converter row run on the content fixture's presets of its source product and template (at the
// minima, and with an assigned modifier), each result checked by a fresh validator: a wrong step count or
// argument in the table shows up as a result of the wrong length or with an index outside its lists.
#include "validation/SonoplateEffectConverter.h"

#include "validation/ValidatorTestSupport.h"

#include <map>

namespace
{
using validatortests::presetFrom;
using validatortests::publicContent;

class ConverterFixturePresets : public validatortests::ValidatorFixture
{
};

// The rows that insert an inactive octaver: its values carry 32 at "Input Filter Spacing", whose range
// is 1 to 24, so each of their results fails the range check there. Row number to the octaver's position.
const std::map<size_t, int> rowsWithTheInactiveOctaver { { 2, 4 }, { 7, 3 }, { 22, 3 }, { 25, 4 } };

TEST_F (ConverterFixturePresets, EveryRowMakesPresetsOfTheTargetsShape)
{
    const juce::StringArray shapeTests { SPValTestNames::noRecipeData, SPValTestNames::unknownEffectId, SPValTestNames::wrongDataLength, SPValTestNames::effectIdTooHigh, SPValTestNames::parameterIdTooHigh, SPValTestNames::artistMissing };
    const auto& table = SonoplateEffectConverters::sonoplateEffectConverters();

    for (size_t n = 0; n < table.size(); ++n)
    {
        const auto& row = table[n];
        SCOPED_TRACE ("row " + std::to_string (n + 1));
        const auto targetProductId = ProductDefinitions::getCmsProductIdForMidiId (row.toMidiId);
        ASSERT_NE (targetProductId, -1);
        int converted = 0;

        for (const auto& record : publicContent().presets)
        {
            if (record.midiId != row.fromMidiId || record.sonoplateEffectName != juce::String (row.fromTemplate) || record.kind == contentfixture::PresetKind::maxima)
                continue;

            const auto result = SonoplateEffectConverter::convert (row.toMidiId, targetProductId, row.toTemplate, presetFrom (record, publicContent()));
            ASSERT_NE (result, nullptr) << record.id;
            ++converted;

            SonoplateValidator fresh;
            const auto passed = fresh.validateSonoplate (result, false);
            ASSERT_EQ (fresh.testResults.size(), 1);
            const auto& check = fresh.testResults.getReference (0);
            EXPECT_FALSE (shapeTests.contains (check.testName)) << record.id << ": " << check.testName;

            if (const auto octaver = rowsWithTheInactiveOctaver.find (n + 1); octaver != rowsWithTheInactiveOctaver.end())
            {
                EXPECT_FALSE (passed) << record.id;
                EXPECT_EQ (check.testName, SPValTestNames::valueOutOfRange) << record.id;
                EXPECT_EQ (check.effectText, juce::String (octaver->second)) << record.id;
                EXPECT_EQ (check.paramText, "1") << record.id;
                EXPECT_EQ (check.valueText, "32") << record.id;
            }
            else
            {
                EXPECT_TRUE (passed) << record.id << ": " << check.testName;
            }
        }

        EXPECT_GE (converted, 1);
    }
}
} // namespace
