// The preset data check: valid fixtures, each mutated by one fault at a time.
#include "ProductTestHelpers.h"

#include "templates/SonoplateEffectTemplates.h"

#include <climits>
#include <set>

using namespace producttests;
using productDefinitions::bitsFromText;
using productDefinitions::ProductTable;
using productDefinitions::SonoplateDataCheck;
using Check = SonoplateDataCheck;

namespace
{
// Checks how preset words are accepted or rejected for a product and template. PresetWords builds
// a valid word list from the template's parameter ranges and the product's modifiers; a test then
// changes a value, a modifier entry or the length and compares the result with the expected Check
// value. Because most faults are introduced alone, the result shows which rule fired. Some tests
// pass edited copies of real records or small artificial ones instead of the real table. The last
// tests cover the log line written on rejection and the texts that describe the results.
const EffectInfo& effectOf (const std::string& templateName, int effect)
{
    return SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName)->effects[static_cast<std::size_t> (effect)];
}

const tVZQSpecProp& metaOf (const std::string& templateName, int effect, int parameter)
{
    // The index is not checked here, so parameter must be below the effect's
    // numberOfPresetParameters.
    return effectOf (templateName, effect).presetParameters[parameter];
}

// A preset's words for a product and template: six leading words, every effect value at its minimum,
// every modifier entry unassigned. Positions are worked out from the template and the product's own
// modifiers, independently of the check.
class PresetWords
{
public:
    // Lays the words out in order: six leading words, the values of each effect, then one block
    // per supported modifier. The template name must exist in the template table, since the
    // pointer found for it is used without a test. A midiId that is not in the records gives a
    // list without modifier blocks.
    PresetWords (const std::vector<ProductDefinition>& recordsToUse, int midiIdToUse, std::string templateNameToUse)
        : records (recordsToUse)
        , midiId (midiIdToUse)
        , templateName (std::move (templateNameToUse))
    {
        words.assign (6, 0);
        const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);

        for (const auto& effect : t->effects)
        {
            // Taken before the effect's values are added, so it is the index of its parameter 0.
            // The first effect starts at 6; if it has 9 parameters, the second starts at 15.
            effectStart.push_back (static_cast<int> (words.size()));

            for (int k = 0; k < effect.numberOfPresetParameters; ++k)
                words.push_back (effect.presetParameters[k].min);
        }

        for (const auto& r : records)
            if (r.midiId == midiId)
                for (const auto& g : r.modifierGroups)
                    for (const auto& m : g.modifiers)
                        if (productDefinitions::ModifierSpecificationHelper::supportsTemplate (m, templateName))
                        {
                            // The number of entries can depend on the template as well as on the
                            // modifier, so it is asked for rather than read from the field.
                            const auto entries = productDefinitions::ModifierSpecificationHelper::getMaxNumberOfParametersControlledByModifier (&m, templateName);
                            // Only supported modifiers get a block, so block numbers can differ
                            // from modifier positions: if the first modifier does not support the
                            // template, block 0 belongs to the second.
                            blocks.push_back ({ static_cast<int> (words.size()), m.numberOfCurvePoints });

                            for (int j = 0; j < entries; ++j)
                            {
                                // An entry is an effect index, a parameter index and then the
                                // curve points. The two -1 words mark it as unassigned, so the
                                // zeros that follow need not suit any parameter's range.
                                words.push_back (-1);
                                words.push_back (-1);
                                words.insert (words.end(), static_cast<std::size_t> (m.numberOfCurvePoints), 0);
                            }
                        }
    }

    // The parameter must belong to the effect: at() only catches an index past the whole list, and
    // a parameter that is too large would land in the words that follow. The reference is valid
    // until words changes size.
    int& value (int effect, int parameter) { return words.at (static_cast<std::size_t> (effectStart.at (static_cast<std::size_t> (effect)) + parameter)); }

    // Assigns entry j of the block of supported modifier m, with every curve point at the parameter's minimum.
    int* assign (int m, int j, int effect, int parameter)
    {
        const auto [start, curvePoints] = blocks.at (static_cast<std::size_t> (m));
        // Each entry takes curvePoints + 2 words. With 5 curve points, entry 2 starts 2 * 7 = 14
        // words after the start of its block.
        auto* entry = &words.at (static_cast<std::size_t> (start + j * (curvePoints + 2)));
        entry[0] = effect;
        entry[1] = parameter;

        // The curve points are filled only when both indices name a real parameter, because there
        // is no minimum to read otherwise. For out-of-range or negative indices they keep their
        // previous content, which lets tests write faulty indices on purpose.
        if (effect >= 0 && parameter >= 0 && effect < static_cast<int> (effectStart.size()) && parameter < effectOf (templateName, effect).numberOfPresetParameters)
            for (int c = 0; c < curvePoints; ++c)
                entry[2 + c] = metaOf (templateName, effect, parameter).min;

        // Points at the effect index, so curve point c is entry[2 + c]. The pointer is valid until
        // words changes size.
        return entry;
    }

    // Builds a table from the records and reads the words as they stand at each call, so a test
    // can alter words and check again.
    SonoplateDataCheck check() const { return ProductTable (records).checkSonoplateData (midiId, templateName, words).check; }

    std::vector<int> words;

private:
    // Held by reference: the vector passed in must outlive this object, which is why tests with
    // their own records keep them in a named local.
    const std::vector<ProductDefinition>& records;
    int midiId;
    std::string templateName;
    std::vector<int> effectStart;
    std::vector<std::pair<int, int>> blocks; // first word, curve points
};

// The first parameter of an effect whose bit is set / clear on the product.
int parameterWithBit (int midiId, const std::string& templateName, int effect, bool bit)
{
    // Looks in the real table, not in a test's own records, so the product, template and effect
    // must have visibility bits there.
    const auto& bits = *ProductDefinitions::getParameterVisibilityInfo (effect, midiId, templateName);

    for (std::size_t p = 0; p < bits.size(); ++p)
        if (bits[p] == bit)
            return static_cast<int> (p);

    // In a modifier entry -1 means unassigned, so an entry built from this result would drive
    // nothing.
    return -1;
}
} // namespace

// A new fixture is created for each test, so changes to preset do not carry over. templateName
// must be declared before preset, whose initializer uses it.
class DelayPresetCheck : public ::testing::Test
{
protected:
    const std::string templateName = "Dorvane J7 Delay";
    PresetWords preset { realTable(), 115, templateName };
};

TEST_F (DelayPresetCheck, AllMinimumPresetPasses)
{
    // The fixed number ties the layout to a known size, so an error shared by the builder and the
    // check would still be noticed.
    EXPECT_EQ (preset.words.size(), 119u);
    EXPECT_EQ (preset.check(), Check::passed);
    EXPECT_TRUE (ProductDefinitions::validateSonoplateData (115, templateName, preset.words));
    // The same words must also suit product 9, so its modifier part has to take up the same number
    // of words for this template.
    EXPECT_TRUE (ProductDefinitions::validateSonoplateData (9, templateName, preset.words));
}

TEST_F (DelayPresetCheck, OneWordMoreOrLessFails)
{
    auto longer = preset.words;
    longer.push_back (0);
    auto shorter = preset.words;
    shorter.pop_back();

    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (115, templateName, longer).check, Check::wrongLength);
    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (115, templateName, shorter).check, Check::wrongLength);
    // An empty list is reported as a wrong length too, without a result of its own.
    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (115, templateName, {}).check, Check::wrongLength);
}

TEST_F (DelayPresetCheck, ValuesMustLieWithinTheirParametersRange)
{
    // Every parameter of the template, at both ends of its range and just outside them.
    const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);

    for (int e = 0; e < static_cast<int> (t->effects.size()); ++e)
    {
        for (int k = 0; k < t->effects[static_cast<std::size_t> (e)].numberOfPresetParameters; ++k)
        {
            SCOPED_TRACE (std::to_string (e) + "/" + std::to_string (k));
            const auto& meta = metaOf (templateName, e, k);
            // The reference stays usable through all the changes below because no word is added or
            // removed. No modifier entry is assigned, so only the range rule can reject these
            // values.
            auto& value = preset.value (e, k);

            value = meta.max;
            EXPECT_EQ (preset.check(), Check::passed);

            // Adding 1 to INT_MAX would overflow a signed int, which is undefined, so a range that
            // reaches the limit has no value above it to try. The guard for INT_MIN below serves
            // the same purpose.
            if (meta.max < INT_MAX)
            {
                value = meta.max + 1;
                EXPECT_EQ (preset.check(), Check::valueOutOfRange);
            }

            if (meta.min > INT_MIN)
            {
                value = meta.min - 1;
                EXPECT_EQ (preset.check(), Check::valueOutOfRange);
            }

            // Back to a valid value, so the next parameter is tested with no other fault in the
            // words. The check after the loops confirms that every value was restored.
            value = meta.min;
        }
    }

    EXPECT_EQ (preset.check(), Check::passed);
}

TEST_F (DelayPresetCheck, ModifierEntryRules)
{
    const auto visible = parameterWithBit (115, templateName, 0, true); // router parameter 6
    const auto hidden = parameterWithBit (115, templateName, 0, false);
    // These two assertions fix the parameters that the case table relies on; if the bits in the
    // product table change, the test stops here instead of giving misleading case results.
    ASSERT_EQ (visible, 6);
    ASSERT_EQ (hidden, 0);

    struct Case
    {
        const char* what;
        int effect;
        int parameter;
        Check expected;
    };

    // One negative index is enough to leave an entry unassigned: effect -1 passes even with
    // parameter 1000. An effect index past the end is still rejected when the parameter is -1, so
    // the effect's upper limit applies before the parameter is considered.
    const Case cases[] = {
        { "visible parameter", 0, visible, Check::passed },
        { "unassigned effect, any parameter", -1, 1000, Check::passed },
        { "unassigned parameter", 1, -1, Check::passed },
        { "both unassigned", -5, -5, Check::passed },
        { "effect past the template's effects", 5, 0, Check::effectIndexOutOfRange },
        { "effect far past the end, parameter unassigned", 1000, -1, Check::effectIndexOutOfRange },
        { "parameter past the effect's parameters", 0, 9, Check::parameterIndexOutOfRange },
        { "hidden parameter", 0, hidden, Check::drivenParameterHidden },
        { "hidden looper parameter", 3, 0, Check::drivenParameterHidden },
    };

    // Each case in the first entry of the first block and in the last entry of the last block.
    for (const auto& c : cases)
    {
        // The far entry is reached correctly only if the check steps over all the earlier blocks
        // and entries by their right sizes.
        for (const auto& [block, entry] : { std::pair { 0, 0 }, std::pair { 2, 2 } })
        {
            SCOPED_TRACE (std::string (c.what) + " in block " + std::to_string (block));
            // Fresh words for each case, so an entry assigned earlier cannot cause the result.
            PresetWords fresh { realTable(), 115, templateName };
            fresh.assign (block, entry, c.effect, c.parameter);
            EXPECT_EQ (fresh.check(), c.expected);
        }
    }
}

TEST_F (DelayPresetCheck, CurvePointsMustLieWithinTheDrivenParametersRange)
{
    const auto& meta = metaOf (templateName, 1, 0);
    // The parameter must be visible, otherwise the entry would be rejected as hidden and the curve
    // points would not be what is tested.
    ASSERT_TRUE (ProductDefinitions::getParameterVisibilityInfo (1, 115, templateName)->at (0));

    for (int c = 0; c < 5; ++c)
    {
        SCOPED_TRACE (c);
        PresetWords fresh { realTable(), 115, templateName };
        // assign sets all curve points to the minimum, so the one changed below is the only one
        // that can be out of range. Point 0 is word 2 of the entry and point 4 is word 6.
        auto* entry = fresh.assign (1, 0, 1, 0);

        entry[2 + c] = meta.max;
        EXPECT_EQ (fresh.check(), Check::passed);

        if (meta.max < INT_MAX)
        {
            entry[2 + c] = meta.max + 1;
            EXPECT_EQ (fresh.check(), Check::curvePointOutOfRange);
        }

        if (meta.min > INT_MIN)
        {
            entry[2 + c] = meta.min - 1;
            EXPECT_EQ (fresh.check(), Check::curvePointOutOfRange);
        }
    }
}

TEST_F (DelayPresetCheck, UnknownProductOrTemplateFails)
{
    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (999, templateName, preset.words).check, Check::unknownProduct);
    // Zero gets no special treatment as an id: it is unknown like 999.
    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (0, templateName, preset.words).check, Check::unknownProduct);
    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (115, "Dorvane Delay", preset.words).check, Check::unsupportedTemplate);
    // Only the case differs from the real name, so template names must match exactly.
    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (115, "dorvane j7 delay", preset.words).check, Check::unsupportedTemplate);
    EXPECT_EQ (ProductTable (realTable()).checkSonoplateData (14, "", preset.words).check, Check::unsupportedTemplate);

    // A product that lists a name the template table lacks.
    const std::vector<ProductDefinition> records { product (1, { "Not A Template" }) };
    // Six words are the correct length for a product without modifiers and a template without
    // values, so the length is not what is wrong here. The product lists the name, which separates
    // this result from unsupportedTemplate.
    EXPECT_EQ (ProductTable (records).checkSonoplateData (1, "Not A Template", std::vector<int> (6, 0)).check, Check::unknownTemplate);

    // The wrapper turns the different failures into a plain false.
    EXPECT_FALSE (ProductDefinitions::validateSonoplateData (999, templateName, preset.words));
    EXPECT_FALSE (ProductDefinitions::validateSonoplateData (115, "Dorvane Delay", preset.words));
}

TEST_F (DelayPresetCheck, MissingVisibilityFailsClosed)
{
    // auto makes a copy, so the edits below do not touch the real table.
    auto withoutBits = record (115);
    withoutBits.parameterVisibility.clear();
    auto shortBits = record (115);
    // Leaves bits for parameters 0 to 2 only, so parameter 6, driven below, has no bit to look up.
    shortBits.parameterVisibility[0].subEffects[0].visible.resize (3);
    const std::vector<ProductDefinition> records { withoutBits };
    const std::vector<ProductDefinition> shortRecords { shortBits };

    PresetWords unassigned { records, 115, templateName };
    EXPECT_EQ (unassigned.check(), Check::passed); // nothing driven, nothing to look up

    PresetWords driving { records, 115, templateName };
    // Parameter 6 of effect 0 is visible in the real table, so the rejection comes from the
    // removed bits alone.
    driving.assign (0, 0, 0, 6);
    EXPECT_EQ (driving.check(), Check::missingVisibility);

    // A list that is too short counts as missing visibility, the same as no list at all, and is
    // not read as hidden.
    PresetWords pastTheBits { shortRecords, 115, templateName };
    pastTheBits.assign (0, 0, 0, 6);
    EXPECT_EQ (pastTheBits.check(), Check::missingVisibility);
}

TEST (DoublerPresetCheck, TheLongerBlockOfTheThirdKnobIsWalked)
{
    const std::string doubler = "Vorrin Drovan 2 Doubler";
    PresetWords preset { realTable(), 258, doubler };
    // The length already includes the longer block, so a check that assumed equal blocks for all
    // knobs would report a wrong length in the next step.
    ASSERT_EQ (preset.words.size(), 136u);
    EXPECT_EQ (preset.check(), Check::passed);

    const auto overdubParameter = parameterWithBit (258, doubler, 1, true);
    ASSERT_GE (overdubParameter, 0);

    // The sixth entry exists only because this knob drives up to six parameters for this template.
    preset.assign (2, 5, 1, overdubParameter);
    EXPECT_EQ (preset.check(), Check::passed);
    // The same entry is reused for the remaining cases, since each assign overwrites both indices.
    // Index 39 lies past the parameters of effect 1, so the curve points stay as the previous call
    // left them.
    preset.assign (2, 5, 1, 39);
    EXPECT_EQ (preset.check(), Check::parameterIndexOutOfRange);
    preset.assign (2, 5, 2, 0);
    EXPECT_EQ (preset.check(), Check::effectIndexOutOfRange);
    // Were no hidden parameter found, -1 would make the entry unassigned and the expectation would
    // fail, so no separate assertion is needed.
    preset.assign (2, 5, 0, parameterWithBit (258, doubler, 0, false));
    EXPECT_EQ (preset.check(), Check::drivenParameterHidden);
}

TEST (BoardPresetCheck, TemplateWithoutEffectsAcceptsOnlyUnassignedEntries)
{
    PresetWords tuner { realTable(), 52, "Vorrin Tap Tuner" };
    // Six leading words plus 105 for the modifier blocks; the template adds no values of its own.
    EXPECT_EQ (tuner.words.size(), 6u + 105u);
    EXPECT_EQ (tuner.check(), Check::passed);

    // With no effects, even index 0 is past the end, and the unassigned parameter does not excuse
    // it. Only a negative effect index is accepted here.
    tuner.assign (4, 2, 0, -1);
    EXPECT_EQ (tuner.check(), Check::effectIndexOutOfRange);
}

TEST (SwitchedEffectCheck, ASwitchedEffectMustBeOnAndItsSwitchHidden)
{
    const std::string delay = "Dorvane 2 Delay";
    const auto* t = SonoplateEffectTemplates::getSonoplateEffectTemplate (delay);
    ASSERT_NE (t, nullptr);

    int switched = -1;

    // Searches for the first effect that has a controlling effect, with -1 meaning none, so the
    // test does not depend on a fixed effect index. The loop condition stops it at the first hit.
    for (std::size_t e = 0; e < t->effects.size() && switched < 0; ++e)
        if (t->effects[e].controllingEffect != -1)
            switched = static_cast<int> (e);

    ASSERT_GE (switched, 0);
    const auto& effect = effectOf (delay, switched);
    const auto driven = parameterWithBit (35, delay, switched, true);
    ASSERT_GE (driven, 0);

    PresetWords preset { realTable(), 35, delay };
    preset.assign (0, 0, switched, driven);
    EXPECT_EQ (preset.check(), Check::controlledEffectSwitchedOff); // every value at its minimum: switched off

    // The switch is an ordinary preset value of another effect. Turning it on is the only change,
    // so it alone moves the result from rejected to passed.
    preset.value (effect.controllingEffect, effect.controllingParameter) = 1;
    EXPECT_EQ (preset.check(), Check::passed);

    // A product that showed the switch would let the editor hide an effect the modifier still drives.
    auto showingSwitch = record (35);
    // A reference into the copied record, so setting the bit below changes what this test's table
    // says and leaves the real one alone.
    auto& bits = showingSwitch.parameterVisibility[0].subEffects.at (static_cast<std::size_t> (effect.controllingEffect)).visible;
    bits.at (static_cast<std::size_t> (effect.controllingParameter)) = true;
    const std::vector<ProductDefinition> records { showingSwitch };
    PresetWords showing { records, 35, delay };
    // The switch is on this time, so the entry cannot fail for a switched-off effect and the
    // visible switch is the only fault left.
    showing.value (effect.controllingEffect, effect.controllingParameter) = 1;
    showing.assign (0, 0, switched, driven);
    EXPECT_EQ (showing.check(), Check::controllingParameterVisible);
}

TEST (ModifierBlockWalk, WalksTheSupportedModifiersThatMakeUpTheModifierPart)
{
    // An unsupported modifier standing first: its block is not in the data, so the walk must not count it.
    const std::vector<ProductDefinition> records {
        product (1, { "Tavril Chorus" }, { { "MAPPING", { modifier ("PM1", 5, { "Tavril Chorus" }), modifier ("PM2", 3) } } }),
    };
    PresetWords preset { records, 1, "Tavril Chorus" };
    // Six leading words, 28 effect values and 15 for PM2: three entries of 3 + 2 words each. PM1
    // adds nothing.
    ASSERT_EQ (preset.words.size(), 6u + 28u + 15u);
    EXPECT_EQ (preset.check(), Check::passed);

    // Block 0 is PM2 because PM1 has none. Its entry 2 starts at 34 + 2 * 5 = 44 and fills the
    // last five of the 49 words, so a walk that counted PM1 would miss it.
    preset.assign (0, 2, 2, 0);
    EXPECT_EQ (preset.check(), Check::effectIndexOutOfRange);

    // A modifier table that cannot describe a block is refused.
    auto broken = records;
    // With -3 curve points an entry would be 2 - 3 = -1 words long, so no block size can be worked
    // out.
    broken[0].modifierGroups[0].modifiers[1].numberOfCurvePoints = -3;
    EXPECT_EQ (ProductTable (broken).checkSonoplateData (1, "Tavril Chorus", preset.words).check, Check::modifierTableInconsistent);

    auto noEntries = records;
    noEntries[0].modifierGroups[0].modifiers[1].maxNumberOfParametersControlledByModifier = 0;
    // With no entries PM2's block is empty, and the first 6 + 28 = 34 words are the whole preset.
    // Zero entries are thus valid, unlike a negative number of curve points.
    EXPECT_EQ (ProductTable (noEntries).checkSonoplateData (1, "Tavril Chorus", std::vector<int> (preset.words.begin(), preset.words.begin() + 34)).check, Check::passed);
}

// Collects the log lines of ProductDefinitions for each test. The log function is set for the
// whole class, not for one object, so it has to be installed and removed around each test.
class RejectionLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProductDefinitions::setLogFunction ([this] (const std::string& line)
                                            { lines.push_back (line); });
    }

    // The installed function holds a pointer to this fixture and must be cleared before the
    // fixture is destroyed, or a later log call would write into a dead object.
    void TearDown() override { ProductDefinitions::setLogFunction ({}); }

    std::vector<std::string> lines;
};

TEST_F (RejectionLog, ADroppedPresetIsLoggedWithTheFailedCheck)
{
    PresetWords preset { realTable(), 115, "Dorvane J7 Delay" };

    EXPECT_TRUE (ProductDefinitions::validateSonoplateData (115, "Dorvane J7 Delay", preset.words));
    // An accepted preset writes nothing, so the line counted below comes from the rejection.
    EXPECT_TRUE (lines.empty());

    preset.words.pop_back();
    EXPECT_FALSE (ProductDefinitions::validateSonoplateData (115, "Dorvane J7 Delay", preset.words));
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_NE (lines[0].find ("wrong number of words"), std::string::npos) << lines[0];
    EXPECT_NE (lines[0].find ("115"), std::string::npos) << lines[0];

    // These words are also one short, yet the line names the unknown product: without a product
    // there is no expected length to compare with.
    EXPECT_FALSE (ProductDefinitions::validateSonoplateData (999, "Dorvane J7 Delay", preset.words));
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_NE (lines[1].find ("unknown product"), std::string::npos) << lines[1];
}

TEST_F (RejectionLog, ThePresetRecordOfTheProtocolIsCheckedByItsWords)
{
    PresetWords preset { realTable(), 258, "Vorrin Drovan 2 Doubler" };
    framework::datamodel::SonoplateData data;
    // The words are copied, so the word added below changes only data and leaves preset as it was.
    data.data = preset.words;

    EXPECT_TRUE (ProductDefinitions::validateSonoplateData (258, "Vorrin Drovan 2 Doubler", data));

    data.data.push_back (0);
    EXPECT_FALSE (ProductDefinitions::validateSonoplateData (258, "Vorrin Drovan 2 Doubler", data));
    // Only the rejected call logs, and it does so once, so this form of the call adds no second
    // line.
    EXPECT_EQ (lines.size(), 1u);
}

TEST (RejectionDescription, EveryCheckHasItsOwnText)
{
    std::set<std::string> texts;

    // insert reports false for a text already in the set, so two results sharing a description
    // fail. The loop runs over the numeric values from passed to drivenParameterHidden; a result
    // placed after the latter is covered only if this bound moves with it.
    for (int c = static_cast<int> (Check::passed); c <= static_cast<int> (Check::drivenParameterHidden); ++c)
        EXPECT_TRUE (texts.insert (productDefinitions::describe (static_cast<Check> (c))).second) << c;
}
