// The active slot over the shipped products: values by the index rule, display and typed texts, link
// masters, status switches, knob names, special tabs, the tremolo inputs, and the modifiers' curves and
// driven parameters. Product 35 runs Dorvane 2 Delay (router with status parameters), 39 the Yarlow Tap
// Tremolo (router, tremolo; one waveform tab; knobs PM70 to PM72), 52 is the multi-effect J9 board.
#include "support/juce/DataModelFixture.h"

#include "model/ParameterText.h"
#include "templates/SonoplateEffectTemplateNames.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace modeltests;
namespace names = SonoplateEffectTemplateNames;

namespace
{
// A case first calls connect, then reaches into the selected slot through slot(), effect() and
// modifier() to set raw values, and reads the outcome through active(). Those three dereference
// what they look up without a check, so they may be used only with a product connected and an
// effect index or modifier id that exists.
class ActiveSlotFixture : public DataModelFixture
{
protected:
    ActiveSlot& active() { return model().connectedProduct.activeSlot; }

    void connect (int midiId)
    {
        // Disconnecting first makes a second connect within one case a real change of product. The
        // assertion below leaves only this helper, not the calling test, so a failed connect is
        // reported and the test still runs on.
        model().setConnected (false, 0);
        model().setConnected (true, midiId);
        ASSERT_NE (model().products.getSelectedSlot(), nullptr) << midiId;
    }

    SonoplateEffectSlot& slot() { return *model().products.getSelectedSlot(); }
    Effect& effect (int e) { return *slot().getActiveEffect (e); }

    void selectTemplate (const char* name)
    {
        // The slot's lock is held while the active index changes. An unknown name leaves the index
        // as it was, and the assertion at the end then reports the template that is still active.
        const juce::ScopedLock hold (slot().lock);

        for (int i = 0; i < slot().sonoplateEffects.size(); ++i)
            if (slot().sonoplateEffects.getReference (i).name == name)
                slot().activeSonoplateEffectIndex = i;

        ASSERT_EQ (model().products.getNameOfCurrentlyActiveSonoplateEffect(), name);
    }

    Modifier& modifier (const juce::String& id) { return *slot().getModifier (id); }

    // A modifier of `points` curve points, every value -1 (every curve drives nothing).
    void reshape (const juce::String& id, int points)
    {
        // A curve takes two places for its effect and parameter and then one per point, so 3
        // points make a group of 5. Both sizes are set before the new parameter list is requested,
        // and setCurve relies on the same group length.
        auto& m = modifier (id);
        m.numberOfCurvePoints = points;
        m.groupLength = points + 2;
        m.setNewParameters();
    }

    // Curve `curve`'s values from its start: effect, parameter, then points.
    void setCurve (const juce::String& id, int curve, std::vector<int> values)
    {
        // With 3 points, curve 2 starts at 2 * 5 = 10: effect at 10, parameter at 11, points at 12
        // to 14. A shorter list of values leaves the rest of the curve as it was; a longer one
        // would run into the next curve.
        auto& m = modifier (id);

        for (std::size_t k = 0; k < values.size(); ++k)
            m.parameters.getReference (curve * m.groupLength + static_cast<int> (k)).value = values[k];
    }

    // The tremolo of product 39 and the parameters the cases use.
    static constexpr int tremolo = 1;
    static constexpr int lfo1Depth = 3;
    static constexpr int mix = 19; // 0 to 100
};

// No case expects this as a step, so finding it afterwards proves that a refused text left the
// output alone.
constexpr int untouched = -99;
} // namespace

//==============================================================================
TEST_F (ActiveSlotFixture, ValuesFollowTheParameterIndexRule)
{
    // The index runs through the 14 parameters first and then through the 13 status parameters.
    // Index 26 is therefore status parameter 26 - 14 = 12, the last one, and 27 is the first index
    // past both lists. The marked values sit on the edges of the lists, where an error of one
    // would show.
    connect (35);
    auto& router = effect (0);
    ASSERT_EQ (router.numberOfParameters, 14);
    ASSERT_EQ (router.numberOfStatusParameters, 13);
    router.parameters.getReference (13).value = 5;
    router.statusParameters.getReference (0).value = 7;
    router.statusParameters.getReference (12).value = 9;

    const std::tuple<int, int, int> cases[] = {
        { 0, 13, 5 },
        { 0, 14, 7 }, // the first status parameter
        { 0, 26, 9 },
        { 0, 27, 0 }, // past both lists
        { 0, -1, 0 },
        { -1, 0, 0 },
        { 99, 0, 0 },
    };

    for (const auto& [e, p, expected] : cases)
        EXPECT_EQ (active().getParameterValue (e, p), expected) << e << "/" << p;

    EXPECT_EQ (active().getNumberOfEffects(), slot().getNumberOfEffects());
    EXPECT_GT (active().getNumberOfEffects(), 1);
}

TEST_F (ActiveSlotFixture, TextsGoThroughTheParametersOwnEntry)
{
    connect (39);

    struct Case
    {
        int e, p, step;
        const char* value;
        const char* unit;
    };

    // Two failures look different here: a step the converter refuses gives two empty texts, while
    // a parameter without an entry gives "-" with an empty unit.
    const Case cases[] = {
        { tremolo, 0, 0, "Off", "" },
        { tremolo, 18, 60, "20.0", "kHz" },
        { tremolo, 18, std::numeric_limits<int>::max(), "", "" }, // refused by the converter
        { tremolo, 21, 0, "-", "" }, // no such parameter, so no entry
        { 5, 0, 0, "-", "" },
    };

    for (const auto& c : cases)
    {
        // Both texts start out filled, so an output that was not written would fail the comparison
        // even where an empty text is expected.
        juce::String value = "stale", unit = "stale";
        active().stepToDisplay (c.e, c.p, c.step, value, unit);
        EXPECT_EQ (value, c.value) << c.e << "/" << c.p;
        EXPECT_EQ (unit, c.unit) << c.e << "/" << c.p;
    }

    // A parameter whose entry is gone shows "-".
    effect (tremolo).parameters.getReference (2).meta = nullptr;
    // Parameter 2 still exists in the list and has lost only its entry. It stays that way for the
    // rest of the case, and the typed text "5" for it is refused below for this reason.
    juce::String value, unit = "stale";
    active().stepToDisplay (tremolo, 2, 10, value, unit);
    EXPECT_EQ (value, "-");
    EXPECT_EQ (unit, "");

    const std::tuple<int, int, const char*, bool, int> typed[] = {
        { tremolo, 0, "on", true, 1 },
        { tremolo, 18, "20k", true, 60 },
        { tremolo, 18, "0", false, untouched },
        { tremolo, 2, "5", false, untouched }, // no entry
        { tremolo, 21, "5", false, untouched },
        { -1, 0, "1", false, untouched },
    };

    for (const auto& [e, p, text, taken, expected] : typed)
    {
        // Typing runs the other way from the table above: "20k" gives step 60, the step that is
        // displayed as 20.0 kHz. The step is written only when the text is taken.
        int step = untouched;
        EXPECT_EQ (active().getStepValueDoLimit (e, p, text, step), taken) << text;
        EXPECT_EQ (step, expected) << text;
    }
}

TEST_F (ActiveSlotFixture, AnyOneLinkMasterDisablesItsSlaves)
{
    connect (39);
    auto& values = effect (tremolo).parameters;

    // Parameter 17 is a slave of masters 0, 15 and 16, each disabling it at 0.
    struct Case
    {
        int master0, master15, master16;
        bool disabled;
    };

    // The rows turn off each master alone and then all three, so a check that looked only at the
    // first or last master, or needed all of them at 0, would fail.
    const Case cases[] = {
        { 1, 1, 1, false },
        { 0, 1, 1, true },
        { 1, 0, 1, true },
        { 1, 1, 0, true },
        { 0, 0, 0, true },
    };

    for (const auto& c : cases)
    {
        values.getReference (0).value = c.master0;
        values.getReference (15).value = c.master15;
        values.getReference (16).value = c.master16;
        EXPECT_EQ (active().parameterIsDisabledByLinkMaster (tremolo, 17), c.disabled) << c.master0 << c.master15 << c.master16;
    }

    // Master 16 is still 0 from the last row, so parameter 2 stays enabled although both 15 and 16
    // are off.
    values.getReference (0).value = 1;
    values.getReference (15).value = 0;
    EXPECT_FALSE (active().parameterIsDisabledByLinkMaster (tremolo, 2)) << "only master 0 rules parameter 2";
    EXPECT_FALSE (active().parameterIsDisabledByLinkMaster (tremolo, 99));
    EXPECT_FALSE (active().parameterIsDisabledByLinkMaster (7, 17));

    // Being a master is a matter of the effect as well as the index: 15 is one in the tremolo, 17
    // is only a slave, and the router's parameter 0 is none.
    EXPECT_TRUE (active().parameterIsLinkMaster (tremolo, 15));
    EXPECT_FALSE (active().parameterIsLinkMaster (tremolo, 17));
    EXPECT_FALSE (active().parameterIsLinkMaster (0, 0));
    EXPECT_FALSE (active().parameterIsLinkMaster (-1, 0));
}

TEST_F (ActiveSlotFixture, StatusSwitchesAreOnOnlyAtStateOne)
{
    connect (35); // the wemp switch, then the external tap tempo
    // State 2 is not zero and still does not count as on, so the state has to be compared with 1
    // and not merely tested for being set. The titles come back whatever the state is.
    slot().statusParametersToControl.getReference (0).state = 1;
    slot().statusParametersToControl.getReference (1).state = 2;

    EXPECT_TRUE (active().getStatusParameterIsOn (0));
    EXPECT_FALSE (active().getStatusParameterIsOn (1));
    EXPECT_EQ (active().getStatusParameterStateTitleOn (0), "Wemp switch");
    EXPECT_EQ (active().getStatusParameterStateTitleOn (1), "Ext. Tap Tempo");

    for (const int outside : { 2, -1 })
    {
        EXPECT_FALSE (active().getStatusParameterIsOn (outside));
        EXPECT_EQ (active().getStatusParameterStateTitleOn (outside), "");
    }
}

TEST_F (ActiveSlotFixture, KnobNamesFollowTheActiveTemplateOfABoard)
{
    EXPECT_EQ (active().getKnobName (0), "") << "nothing connected";

    connect (52);
    const auto& knobs = model().products.getCurrentProduct()->knobs;
    // The loop below reads three knobs by index, so the case must stop here if the board has
    // another number.
    ASSERT_EQ (knobs.size(), 3u);

    selectTemplate (names::VorrinDorvane2Delay);
    EXPECT_EQ (active().getKnobName (0), "Delay");
    EXPECT_EQ (active().getKnobName (1), "Feedback");
    EXPECT_EQ (active().getKnobName (2), "FX Level");

    selectTemplate (names::VorrinTapTuner); // the library hides it, so no label of its own
    // Without a label from the template, the answer falls back to the name that the product itself
    // gives the knob.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (active().getKnobName (k), juce::String (knobs[static_cast<std::size_t> (k)].name)) << k;

    EXPECT_EQ (active().getKnobName (3), "");
    EXPECT_EQ (active().getKnobName (-1), "");

    model().setConnected (false, 0);
    EXPECT_EQ (active().getKnobName (0), "");
}

TEST_F (ActiveSlotFixture, SpecialTabsOfTheActiveTemplate)
{
    // Nothing is connected yet: the count is 0 and the type is -1, the same type that product 39
    // gives for an index outside its single tab.
    EXPECT_EQ (active().getNumberOfSpecialTabs(), 0) << "no slot selected";
    EXPECT_EQ (active().getSpecialTabType (0), -1);

    connect (39);
    EXPECT_EQ (active().getNumberOfSpecialTabs(), 1);
    EXPECT_EQ (active().getSpecialTabType (0), 0);
    EXPECT_EQ (active().getSpecialTabType (1), -1);
    EXPECT_EQ (active().getSpecialTabType (-1), -1);

    // The board lists its waveform tab for the tremolo template only.
    connect (52);
    selectTemplate (names::VorrinDorvane2Delay);
    // On the board the type reads 0 even when the active template has no tab, and also for index 1
    // further down. Only the count tells whether there is a tab to show.
    EXPECT_EQ (active().getNumberOfSpecialTabs(), 0);
    EXPECT_EQ (active().getSpecialTabType (0), 0);

    selectTemplate (names::VorrinYarlowTremolo);
    EXPECT_EQ (active().getNumberOfSpecialTabs(), 1);
    EXPECT_EQ (active().getSpecialTabType (0), 0);
    EXPECT_EQ (active().getSpecialTabType (1), 0);
}

TEST_F (ActiveSlotFixture, TremoloInputsOfBothLfos)
{
    connect (39);
    auto& values = effect (tremolo).parameters;

    // Depth and width run 0 to 10000, the phase 0 to 360: the fraction is of the parameter's own range.
    for (const auto& [depth, expected] : { std::pair { 0, 0.001f }, std::pair { 10000, 0.999f }, std::pair { 5000, 0.5f }, std::pair { 100, 0.01098f } })
    {
        // The fraction is squeezed into 0.001 to 0.999: the result is 0.001 + 0.998 * value /
        // 10000. A depth of 100 gives 0.001 + 0.00998 = 0.01098, and 5000 gives exactly the
        // middle, 0.5.
        values.getReference (lfo1Depth).value = depth;
        // The second LFO's parameters lie 7 places after those of the first, so its depth is at 3
        // + 7 = 10. The waveform at 8, the phase at 12 and the high cut at 13, used below, belong
        // to the second LFO too.
        values.getReference (lfo1Depth + 7).value = depth;
        float lfo1 = -1.0f, lfo2 = -1.0f;
        active().getTremoloDepth (1, &lfo1);
        active().getTremoloDepth (2, &lfo2);
        EXPECT_NEAR (lfo1, expected, 1e-6f) << depth;
        EXPECT_NEAR (lfo2, expected, 1e-6f) << depth;
    }

    // Width is at its maximum and gives 0.999. The phase is half of 360, so 0.001 + 0.998 * 0.5 =
    // 0.5. The waveform type is handed out as the raw value, without scaling.
    values.getReference (4).value = 10000;
    values.getReference (12).value = 180;
    values.getReference (8).value = 3;
    float width = -1.0f, phase = -1.0f;
    int type = -1;
    active().getTremoloWidth (1, &width);
    active().getTremoloPhaseOffset (2, &phase);
    active().getTremoloWaveformType (2, &type);
    EXPECT_NEAR (width, 0.999f, 1e-6f);
    EXPECT_NEAR (phase, 0.5f, 1e-6f);
    EXPECT_EQ (type, 3);

    // A raw value past its range (values load unclamped) gives a fraction past 0.999, still finite.
    values.getReference (4).value = 20000;
    // 20000 is twice the range, so the result is 0.001 + 0.998 * 2 = 1.997. Users of the fraction
    // can't count on it staying below 1.
    active().getTremoloWidth (1, &width);
    EXPECT_NEAR (width, 1.997f, 1e-5f);

    // Speeds and high cuts are read from their display texts.
    const auto* speedEntry = values.getReference (2).meta;
    ASSERT_NE (speedEntry, nullptr);

    for (const auto& [text, hertz] : { std::pair { "1.50 Hz", 1.5f }, std::pair { "500 mHz", 0.5f } })
    {
        // Looks for the step by its text, so the case does not depend on how the speed steps are
        // spaced. If no step shows the text, the loop ends at max + 1 and the assertion after it
        // fails.
        int step = speedEntry->min;
        while (step <= speedEntry->max && ParameterText::displayTextOfStep (speedEntry, step) != text)
            ++step;

        ASSERT_LE (step, speedEntry->max) << "no speed shows " << text;
        values.getReference (2).value = step;
        float speed = -1.0f;
        active().getTremoloSpeed (1, &speed);
        EXPECT_FLOAT_EQ (speed, hertz) << text;
    }

    // Step 60 reads as 20.0 kHz, and the unit in the text is applied, which makes 20000 Hz.
    values.getReference (13).value = 60; // 20.0 kHz
    float hiCut = -1.0f;
    active().getTremoloHiCut (2, &hiCut);
    EXPECT_FLOAT_EQ (hiCut, 20000.0f);

    // Another LFO number writes 0; a null output is ignored.
    width = 0.7f;
    active().getTremoloWidth (3, &width);
    EXPECT_EQ (width, 0.0f);
    active().getTremoloSpeed (1, nullptr);

    // Without a waveform tab or a tremolo nothing is written.
    connect (35);
    // LFO number 3 wrote 0 a moment ago and now leaves 0.7 in place, so the test for a tab and a
    // tremolo comes before the one for the LFO number.
    width = 0.7f;
    type = 4;
    active().getTremoloWidth (3, &width);
    active().getTremoloWaveformType (1, &type);
    EXPECT_EQ (width, 0.7f);
    EXPECT_EQ (type, 4);
}

TEST (ActiveSlotText, FrequencyTextsInHertz)
{
    // The last three rows overflow at different places: 1e999 is too large even for a double,
    // 1e300 fits a double but not a float, and 3e38 fits a float until the kHz factor of 1000 is
    // applied. Each gives 0 and not infinity.
    const std::pair<const char*, float> cases[] = {
        { "250 mHz", 0.25f },
        { "500 mHz", 0.5f },
        { "1.50 Hz", 1.5f },
        { "2.00 kHz", 2000.0f },
        { "57 Hz", 57.0f },
        { "", 0.0f },
        { nullptr, 0.0f },
        { "abc", 0.0f },
        { "1e999 Hz", 0.0f },
        { "1e300 Hz", 0.0f }, // beyond the float range
        { "3e38 kHz", 0.0f },
    };

    for (const auto& [text, hertz] : cases)
        EXPECT_FLOAT_EQ (ActiveSlot::convertStringToFreq (text), hertz) << (text != nullptr ? text : "null");
}

TEST_F (ActiveSlotFixture, EffectCopySharesNoListWithItsSource)
{
    connect (39);
    auto& source = effect (tremolo);
    // The copy is taken before the source is changed. The changes go into lists at two depths, the
    // effect's own and those inside its link masters and sub-sections, so a copy that shared an
    // inner list would show up too.
    const Effect copy = source;

    source.parameters.getReference (3).value = 77;
    source.linkMasters.getReference (0).slaveParameters.add (99);
    source.subSections.getReference (0).parameters.clear();

    EXPECT_NE (copy.parameters[3].value, 77);
    EXPECT_EQ (copy.linkMasters[0].slaveParameters.size() + 1, source.linkMasters[0].slaveParameters.size());
    EXPECT_FALSE (copy.subSections[0].parameters.isEmpty());
    EXPECT_EQ (copy.info, source.info) << "the static records are shared";
    EXPECT_EQ (copy.parameterMeta, source.parameterMeta);
}

//==============================================================================
TEST_F (ActiveSlotFixture, ModifierKindsAndTabs)
{
    connect (39);
    EXPECT_EQ (active().getModifierIdForTab (0, 0), "PM70");
    EXPECT_EQ (active().getModifierIdForTab (0, 2), "PM72");

    for (const auto& [tab, place] : { std::pair { 0, 3 }, std::pair { 1, 0 }, std::pair { -1, 0 }, std::pair { 0, -1 } })
        EXPECT_EQ (active().getModifierIdForTab (tab, place), "") << tab << "/" << place;

    // The flags overlap on purpose to show their precedence: the wemp switch wins over the toggle
    // switch, and the toggle switch over the expression pedal. A known modifier with none of the
    // flags is a potentiometer, while an unknown id gives an empty text.
    modifier ("PM71").isWempSwitch = true;
    modifier ("PM71").isToggleSwitch = true;
    modifier ("PM72").isToggleSwitch = true;
    modifier ("PM72").isExpressionPedal = true;

    EXPECT_EQ (active().getModifierType ("PM70"), "Potentiometer");
    EXPECT_EQ (active().getModifierType ("PM71"), "WempSwitch");
    EXPECT_EQ (active().getModifierType ("PM72"), "ToggleSwitch");
    modifier ("PM72").isToggleSwitch = false;
    EXPECT_EQ (active().getModifierType ("PM72"), "ExpressionPedal");
    EXPECT_EQ (active().getModifierType ("pm70"), "") << "ids compare exactly";

    // This reads the toggle flag itself: PM71 answers true although its type above is WempSwitch.
    EXPECT_TRUE (active().modifierIsAToggleSwitch ("PM71"));
    EXPECT_FALSE (active().modifierIsAToggleSwitch ("PM70"));
    EXPECT_EQ (active().getNumberOfCurvePointsForModifier ("PM70"), 5);
    EXPECT_EQ (active().getNumberOfCurvePointsForModifier ("PM99"), 0);
}

TEST_F (ActiveSlotFixture, CurveHeightIsLinearBetweenEvenlySpacedPoints)
{
    connect (39);
    reshape ("PM70", 3);
    setCurve ("PM70", 0, { tremolo, mix, 100, 50, 0 }); // normalised 1, 0.5, 0

    // Three answers to keep apart: a point of a driven curve gives its fraction of the range, a
    // curve that drives nothing gives -1, and a point or curve that does not exist gives 0.
    EXPECT_FLOAT_EQ (active().getNormalizedModifierValue ("PM70", 0, 1), 0.5f);
    EXPECT_FLOAT_EQ (active().getNormalizedModifierValue ("PM70", 1, 0), -1.0f) << "drives nothing";
    EXPECT_FLOAT_EQ (active().getNormalizedModifierValue ("PM70", 0, 3), 0.0f) << "no such point";
    EXPECT_FLOAT_EQ (active().getNormalizedModifierValue ("PM70", 3, 0), 0.0f) << "no such curve";

    // Height counts downwards: a normalised 1 lies at 0 and a normalised 0 at 10000. At x = 2500,
    // halfway between the points 1 and 0.5, the value is 0.75 and the height 0.25 * 10000 = 2500.
    // An x outside 0 to 10000, or one that is not a number, gives 0, which is also the height of a
    // full value.
    const std::pair<float, float> heights[] = {
        { 0.0f, 0.0f },
        { 2500.0f, 2500.0f },
        { 5000.0f, 5000.0f },
        { 7500.0f, 7500.0f },
        { 10000.0f, 10000.0f },
        { 10001.0f, 0.0f },
        { -1.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& [x, y] : heights)
        EXPECT_FLOAT_EQ (active().computeY (x, "PM70", 0), y) << x;

    EXPECT_EQ (active().computeY (5000.0f, "PM99", 0), 0.0f);

    // Four points: w is 3333.33 but the segments start at multiples of 3333, so the last one slightly
    // overshoots the last point.
    reshape ("PM70", 4);
    // The last segment starts at 6666, so x = 10000 is 3334 into a segment 3333 wide, and the
    // height comes to about 10003 instead of 10000.
    setCurve ("PM70", 0, { tremolo, mix, 100, 100, 100, 0 });
    EXPECT_NEAR (active().computeY (10000.0f, "PM70", 0), 3334.0f * 10000.0f / 3333.0f, 0.01f);

    // Whatever the spacing, the window's right edge lies on the last segment.
    for (int points = 2; points <= 12; ++points)
    {
        reshape ("PM70", points);
        // All points are 0, so the height is 10000 wherever a segment is found, and a miss would
        // give 0. With 12 points the whole-number spacing is 909 and eleven segments reach only
        // 9999, so the last one has to take in the right edge as well.
        std::vector<int> flat { tremolo, mix };
        flat.resize (static_cast<std::size_t> (points) + 2, 0);
        setCurve ("PM70", 0, flat);
        EXPECT_FLOAT_EQ (active().computeY (10000.0f, "PM70", 0), 10000.0f) << points;
    }

    // One point forms no segment, and dividing the width by points - 1 would divide by zero. The
    // answer is 0, not the 10000 that a value of 0 has on a longer curve.
    reshape ("PM70", 1);
    setCurve ("PM70", 0, { tremolo, mix, 0 });
    EXPECT_EQ (active().computeY (0.0f, "PM70", 0), 0.0f);

    // Curve values loaded unclamped stay finite.
    reshape ("PM70", 3);
    // The difference between these two values does not fit in an int. Only a finite height is
    // asked for, not a particular one.
    setCurve ("PM70", 0, { tremolo, mix, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0 });
    for (const float x : { 0.0f, 2500.0f, 5000.0f, 9999.0f })
        EXPECT_TRUE (std::isfinite (active().computeY (x, "PM70", 0))) << x;
}

TEST_F (ActiveSlotFixture, DrivenParametersAndTheirCurves)
{
    connect (39); // router parameters all hidden; tremolo 1 to 20 shown
    for (const auto* id : { "PM70", "PM71", "PM72" })
        reshape (id, 3);

    EXPECT_TRUE (active().getParametersControlledByModifiers().isEmpty());

    // PM71's curve 0 has a parameter but no effect, and PM72's curve 1 has an effect but no
    // parameter. Neither appears in the list below, as a curve drives something only when both are
    // set.
    setCurve ("PM70", 0, { tremolo, lfo1Depth, 2000, 9000, 5000 }); // 0.2, 0.9, 0.5 of 0 to 10000
    setCurve ("PM71", 0, { -1, 4 });
    setCurve ("PM71", 2, { tremolo, 5, 0, 180, 360 });
    setCurve ("PM72", 1, { tremolo, -1 });

    using Driven = ModifierControlledParameter;
    EXPECT_EQ (active().getParametersControlledByModifiers(), (juce::Array<Driven> { Driven { "PM70", tremolo, lfo1Depth }, Driven { "PM71", tremolo, 5 } }));

    // The extremes are taken over the curve's own points, as fractions of the parameter's range:
    // 9000 of 10000 is 0.9 and 2000 is 0.2. A modifier that does not drive the parameter gives 0.
    EXPECT_FLOAT_EQ (active().getModifierMappingCurveMaximumValue (tremolo, lfo1Depth, "PM70"), 0.9f);
    EXPECT_FLOAT_EQ (active().getModifierMappingCurveMinimumValue (tremolo, lfo1Depth, "PM70"), 0.2f);
    EXPECT_EQ (active().getModifierMappingCurveMaximumValue (tremolo, lfo1Depth, "PM71"), 0.0f);
    EXPECT_EQ (active().getModifierMappingCurveMinimumValue (tremolo, 4, "PM70"), 0.0f);

    // The answer is the curve's number within its modifier. Curve 0 and an undriven parameter both
    // give 0, so this call can't be used to find out whether a parameter is driven.
    EXPECT_EQ (active().getControllingCurveNumber (tremolo, 5), 2);
    EXPECT_EQ (active().getControllingCurveNumber (tremolo, lfo1Depth), 0);
    EXPECT_EQ (active().getControllingCurveNumber (tremolo, 6), 0) << "undriven";

    // A second modifier on the same parameter: the last one in the list answers.
    setCurve ("PM72", 1, { tremolo, lfo1Depth, 0, 0, 0 });
    // PM70 drives the depth with its curve 0 and PM72 with its curve 1; PM72 comes later in the
    // list, so the answer changes from 0 to 1.
    EXPECT_EQ (active().getControllingCurveNumber (tremolo, lfo1Depth), 1);

    // Two curves of one modifier on the same parameter: its last curve answers.
    setCurve ("PM71", 1, { tremolo, 5, 360, 360, 360 });
    EXPECT_EQ (active().getControllingCurveNumber (tremolo, 5), 2);
    EXPECT_FLOAT_EQ (active().getModifierMappingCurveMaximumValue (tremolo, 5, "PM71"), 1.0f);
    // The minimum is what tells the two curves apart: curve 1 is flat at 360 and would give 1,
    // while curve 2 starts at 0. The maximum is 1 for both.
    EXPECT_FLOAT_EQ (active().getModifierMappingCurveMinimumValue (tremolo, 5, "PM71"), 0.0f);

    // Texts of the driven parameter's range and curve points.
    const auto* depthEntry = effect (tremolo).parameters.getReference (lfo1Depth).meta;
    const auto display = [depthEntry] (int step)
    { return ParameterText::displayTextOfStep (depthEntry, step); };
    // Guards the comparisons below, which would prove little if the expected text were itself
    // empty.
    ASSERT_NE (display (9000), "");

    // A curve that drives nothing and a curve number past the end both give one empty text per
    // point, so the list keeps its length of 3. Only an unknown modifier gives an empty list.
    EXPECT_EQ (active().getModifierCurvePointValueAndUnitTexts ("PM70", 0), juce::StringArray (display (2000), display (9000), display (5000)));
    EXPECT_EQ (active().getModifierCurvePointValueAndUnitTexts ("PM70", 1), juce::StringArray ("", "", ""));
    EXPECT_EQ (active().getModifierCurvePointValueAndUnitTexts ("PM70", 7), juce::StringArray ("", "", ""));
    EXPECT_TRUE (active().getModifierCurvePointValueAndUnitTexts ("PM99", 0).isEmpty());

    // These are the texts of the parameter's whole range, not of the curve: the curve's lowest
    // point is 2000, but the text expected is that of the entry's minimum.
    juce::String low = "kept", high = "kept";
    active().getModifierMinimumValue ("PM70", 0, low);
    active().getModifierMaximumValue ("PM70", 0, high);
    EXPECT_EQ (low, display (depthEntry->min));
    EXPECT_EQ (high, display (depthEntry->max));

    low = high = "kept";
    active().getModifierMinimumValue ("PM70", 1, low);
    active().getModifierMaximumValue ("PM72", 9, high);
    EXPECT_EQ (low, "kept");
    EXPECT_EQ (high, "kept");
}

TEST_F (ActiveSlotFixture, NeutralAnswersWithoutASelection)
{
    // A fresh model has no product selected.
    auto& a = active();
    // The starting texts name the outcome: those set to "stale" must be overwritten, and the one
    // set to "kept" must survive. The step and the float hold values that no call here would
    // produce.
    juce::String value = "stale", unit = "stale", text = "kept";
    int step = untouched;
    float out = 0.7f;

    EXPECT_EQ (a.getParameterValue (0, 0), 0);
    a.stepToDisplay (0, 0, 0, value, unit);
    EXPECT_EQ (value, "-");
    EXPECT_EQ (unit, "");
    EXPECT_FALSE (a.getStepValueDoLimit (0, 0, "1", step));
    EXPECT_EQ (step, untouched);
    EXPECT_FALSE (a.parameterIsLinkMaster (0, 0));
    EXPECT_FALSE (a.parameterIsDisabledByLinkMaster (0, 0));
    EXPECT_FALSE (a.getStatusParameterIsOn (0));
    EXPECT_EQ (a.getStatusParameterStateTitleOn (0), "");
    EXPECT_EQ (a.getNumberOfEffects(), 0);
    a.getTremoloDepth (1, &out);
    EXPECT_EQ (out, 0.7f);
    EXPECT_EQ (a.getModifierIdForTab (0, 0), "");
    EXPECT_EQ (a.getModifierType ("PM70"), "");
    EXPECT_EQ (a.getNormalizedModifierValue ("PM70", 0, 0), 0.0f);
    a.getModifierMinimumValue ("PM70", 0, text);
    EXPECT_EQ (text, "kept");
    EXPECT_TRUE (a.getModifierCurvePointValueAndUnitTexts ("PM70", 0).isEmpty());
    EXPECT_TRUE (a.getParametersControlledByModifiers().isEmpty());
    EXPECT_EQ (a.computeY (100.0f, "PM70", 0), 0.0f);
    EXPECT_EQ (a.getModifierMappingCurveMaximumValue (0, 0, "PM70"), 0.0f);
    EXPECT_EQ (a.getControllingCurveNumber (0, 0), 0);
}
