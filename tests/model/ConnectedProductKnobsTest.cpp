// Knob, pedal and wemp-switch values of the connected product: where each control's value sits in the
// status package, whether the wemp switch is available and on, and a control's position.
#include "support/juce/DataModelFixture.h"
#include "ModelTestSupport.h"

#include "templates/SonoplateEffectTemplateNames.h"

using namespace modeltests;
namespace T = SonoplateEffectTemplateNames;

namespace
{
class KnobFixture : public DataModelFixture
{
protected:
    ConnectedProduct& device() { return model().connectedProduct; }
    SonoplateEffectSlot& slot() { return *model().products.getSelectedSlot(); }

    void activate (const juce::String& templateName)
    {
        auto& s = slot();
        for (int i = 0; i < s.sonoplateEffects.size(); ++i)
            if (s.sonoplateEffects.getReference (i).name == templateName)
                s.activeSonoplateEffectIndex = i;

        ASSERT_EQ (model().products.getNameOfCurrentlyActiveSonoplateEffect(), templateName);
    }

    StatusParameterToControlWithProductControlType* wempStatus()
    {
        for (auto& status : slot().statusParametersToControl)
            if (status.name == "WEMP")
                return &status;

        return nullptr;
    }
};
} // namespace

TEST_F (KnobFixture, WempSwitchOfTheMultiEffectBoard)
{
    // Nothing is connected yet.
    EXPECT_FALSE (device().supportsWempModifier());
    EXPECT_EQ (device().getWempSwitchHardwarePackageIndex(), -1);
    EXPECT_FALSE (device().getWempSwitchEnabled());

    connect (52);
    ASSERT_EQ (wempStatus(), nullptr);

    // clang-format off
    const struct { const char* templateName; bool supported; int wempIndex; } cases[] = {
        { T::VorrinDorvane2Delay,   true,  4  },
        { T::VorrinElvarnSustainer, false, -1 }, // the wemp switch does not work with it
        { T::VorrinGorlin2Phaser,   true,  4  },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        activate (c.templateName);
        EXPECT_EQ (device().supportsWempModifier(), c.supported) << c.templateName;
        EXPECT_EQ (device().getWempSwitchHardwarePackageIndex(), c.wempIndex) << c.templateName;
        // A multi-effect board's wemp switch is always on, with no status switch of its own.
        EXPECT_TRUE (device().getWempSwitchEnabled()) << c.templateName;
        EXPECT_EQ (device().getExpressionPedalHardwarePackageIndex(), 5) << c.templateName;
    }
}

TEST_F (KnobFixture, WempSwitchOfASinglePedalFollowsItsStatusSwitch)
{
    connect (41);
    ASSERT_NE (wempStatus(), nullptr);
    EXPECT_TRUE (device().supportsWempModifier());
    EXPECT_EQ (device().getWempSwitchHardwarePackageIndex(), 4);
    EXPECT_EQ (device().getExpressionPedalHardwarePackageIndex(), 5);

    for (const auto state : { 0, 1, 2, -1 })
    {
        wempStatus()->state = state;
        EXPECT_EQ (device().getWempSwitchEnabled(), state == 1) << state;
    }

    // No pedal input, no wemp switch.
    connect (16);
    EXPECT_FALSE (device().supportsWempModifier());
    EXPECT_EQ (device().getWempSwitchHardwarePackageIndex(), -1);
    EXPECT_EQ (device().getExpressionPedalHardwarePackageIndex(), -1);
    EXPECT_FALSE (device().getWempSwitchEnabled());

    // The pedal index does not depend on the connection.
    connect (41);
    model().setConnected (false, 0);
    EXPECT_EQ (device().getExpressionPedalHardwarePackageIndex(), 5);
}

TEST_F (KnobFixture, RawValuesClampToPositions)
{
    connect (41); // knob PM45 reports at index 0
    auto& d = device();

    // clang-format off
    const struct { int raw; int position; } cases[] = {
        { 0,      0   }, { 4,    0   }, { -1, 0 }, { -30000, 0 },
        { 5,      0   }, { 8,    1   },
        { 504,    63  },
        { 1018,   127 }, { 1019, 127 }, { 1023, 127 },
        { 0xFFFF, 127 }, // a control the device does not report
    };
    // clang-format on

    for (const auto& c : cases)
    {
        d.potentiometerValues.set (0, c.raw);
        EXPECT_FLOAT_EQ (d.getPotentiometerNormalizedMidiValue ("PM45"), static_cast<float> (c.position) / 127.0f) << c.raw;
    }

    EXPECT_EQ (d.getPotentiometerNormalizedMidiValue ("PM45"), 1.0f);
    EXPECT_EQ (d.getPotentiometerNormalizedMidiValue ("nope"), 0.0f);

    // An index past the values reads 0.
    d.potentiometerValues.clear();
    EXPECT_EQ (d.getPotentiometerNormalizedMidiValue ("PM45"), 0.0f);
}

//==============================================================================
namespace
{
using Points = std::array<int, 5>;

constexpr Points rising { 0, 25, 50, 75, 100 }; // effect 1's parameter 3 runs 0 to 100
constexpr Points unassigned { -1, -1, -1, -1, -1 };

// Product 41 connected: four knobs (package 0 to 3: PM45, PM46, PM44, PM47), the wemp switch (4) and
// the pedal (5); its reverb template's effect 1 shows parameters 0, 1 and 3 (ranges 20..20000, 0..500,
// 0..100).
class KnobRoadFixture : public KnobFixture
{
protected:
    void SetUp() override
    {
        KnobFixture::SetUp();
        connect (41);
    }

    // Curve `curve` of the modifier drives (effect, parameter) through the points; effect -1 unassigns it.
    void assign (const juce::String& id, int curve, int effect, int parameter, const Points& points)
    {
        auto* modifier = slot().getModifier (id);
        ASSERT_NE (modifier, nullptr) << id;
        const auto base = curve * modifier->groupLength;
        modifier->parameters.getReference (base).value = effect;
        modifier->parameters.getReference (base + 1).value = effect < 0 ? -1 : parameter;
        for (int k = 0; k < 5; ++k)
            modifier->parameters.getReference (base + 2 + k).value = points[static_cast<std::size_t> (k)];
    }

    // A status package as the application core stores it: the last values become the previous ones.
    void receive (std::array<int, 6> raw)
    {
        auto& d = device();
        d.previousPotentiometerValues = d.potentiometerValues;
        for (int i = 0; i < 6; ++i)
            d.potentiometerValues.set (i, raw[static_cast<std::size_t> (i)]);
    }

    int value (int effect, int parameter) { return model().products.findParameter (static_cast<unsigned> (effect), static_cast<unsigned> (parameter))->value; }
    void setValue (int effect, int parameter, int v) { ASSERT_TRUE (model().products.setParameterValueForEffect (static_cast<unsigned> (effect), static_cast<unsigned> (parameter), v) || value (effect, parameter) == v); }

    juce::Array<int> knobsChanged (bool force = false) { return device().onPotentiometerValuesChanged (force); }
};

using Pairs = juce::Array<int>;
} // namespace

TEST_F (KnobRoadFixture, CurveHeightBecomesTheParameterValue)
{
    assign ("PM45", 0, 1, 3, rising);

    // clang-format off
    const struct { int raw; Points points; int written; } cases[] = {
        { 1023, rising,                       100 },
        { 0,    rising,                       0   },
        { 4,    rising,                       0   },
        { 504,  rising,                       49  }, // position 63: 4960.6 across, 5039.4 down
        { 1023, { 100, 75, 50, 25, 0 },       0   },
        { 600,  { 40, 40, 40, 40, 40 },       40  },
        { 1023, { 0, 0, 0, 0, 500 },          100 }, // clamped to the range when written
        { 1023, { 0, 0, 0, 0, INT_MAX },      100 }, // curve values are loaded unclamped
        { 1023, { 0, 0, 0, 0, INT_MIN },      0   },
        { 900,  { 0, 0, 0, INT_MIN, INT_MAX }, 100 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        assign ("PM45", 0, 1, 3, c.points);
        receive ({ c.raw, 0, 0, 0, 0, 0 });
        EXPECT_EQ (knobsChanged (true), Pairs ({ 1, 3 })) << c.raw;
        EXPECT_EQ (value (1, 3), c.written) << c.raw;
    }
}

TEST_F (KnobRoadFixture, OnlyControlsThatMovedAreApplied)
{
    assign ("PM45", 0, 1, 3, rising);
    assign ("PM46", 0, 1, 1, { 0, 125, 250, 375, 500 });
    setValue (1, 1, 77);

    // The first package after connecting: the reset values count as 0.
    receive ({ 600, 3, 0, 0, 0, 0 });
    EXPECT_EQ (knobsChanged(), Pairs ({ 1, 3 }));
    EXPECT_EQ (value (1, 3), 59); // position 75
    EXPECT_EQ (value (1, 1), 77);

    // clang-format off
    const struct { int from; int to; bool moved; } moves[] = {
        { 500, 503, false },
        { 500, 504, false },
        { 500, 505, true  },
        { 505, 500, true  },
        { 1021, 1019, false }, // both at the top after the dead band
        { 1023, 1018, true  },
        { 2, 9, true },
    };
    // clang-format on

    for (const auto& m : moves)
    {
        receive ({ m.from, 3, 0, 0, 0, 0 });
        setValue (1, 3, 77);
        receive ({ m.to, 3, 0, 0, 0, 0 });
        EXPECT_EQ (knobsChanged(), m.moved ? Pairs ({ 1, 3 }) : Pairs()) << m.from << " to " << m.to;
        EXPECT_EQ (value (1, 3) != 77, m.moved) << m.from << " to " << m.to;
    }
}

TEST_F (KnobRoadFixture, ProductsWhoseKnobsDoNotDriveParametersApplyOnlyWhenForced)
{
    assign ("PM45", 0, 1, 3, rising);
    model().products.getCurrentProduct()->capabilityFlag1 = false;

    receive ({ 1023, 0, 0, 0, 0, 0 });
    EXPECT_EQ (knobsChanged(), Pairs());
    EXPECT_EQ (value (1, 3), 0);

    EXPECT_EQ (knobsChanged (true), Pairs ({ 1, 3 }));
    EXPECT_EQ (value (1, 3), 100);
}

TEST_F (KnobRoadFixture, ResultListsEveryWrittenParameterInOrder)
{
    // Slot order: PM44, PM45, PM46, PM47, the pedal, the wemp switch.
    assign ("PM45", 0, 1, 3, rising);
    assign ("PM45", 1, -1, -1, unassigned);
    assign ("PM45", 2, 1, 0, { 20, 20, 20, 20, 20 });
    assign ("PM44", 0, 1, 1, { 0, 125, 250, 375, 500 });
    assign ("PM49", 0, 1, 1, rising); // the pedal is not plugged in
    receive ({ 1023, 1023, 1023, 1023, 1023, 1023 });

    EXPECT_EQ (knobsChanged (true), Pairs ({ 1, 1, 1, 3, 1, 0 }));
    EXPECT_EQ (value (1, 1), 500);

    // A curve naming a parameter past the template's: the pair stays, the write is refused.
    assign ("PM47", 0, 9, 0, rising);
    EXPECT_EQ (knobsChanged (true), Pairs ({ 1, 1, 1, 3, 1, 0 }));

    // A slot without modifiers writes nothing.
    slot().modifiers.clear();
    EXPECT_EQ (knobsChanged (true), Pairs());
}

TEST_F (KnobRoadFixture, ReleasedWempSwitchGivesSharedParametersBack)
{
    ASSERT_NE (wempStatus(), nullptr);
    wempStatus()->state = 1;

    assign ("PM48", 0, 1, 3, { 70, 70, 70, 70, 70 }); // the wemp switch
    assign ("PM45", 0, 1, 3, rising); // a knob sharing its parameter
    assign ("PM45", 1, 1, 1, { 0, 125, 250, 375, 500 });
    receive ({ 1023, 0, 0, 0, 800, 0 });
    receive ({ 1023, 0, 0, 0, 800, 0 });
    setValue (1, 1, 77);

    // Pressed: the wemp curve sets the parameter.
    receive ({ 1023, 0, 0, 0, 900, 0 });
    EXPECT_EQ (knobsChanged(), Pairs ({ 1, 3 }));
    EXPECT_EQ (value (1, 3), 70);
    EXPECT_EQ (value (1, 1), 77);

    // Released to 12/127: the knob sets all of its parameters again from its own position.
    receive ({ 1023, 0, 0, 0, 100, 0 });
    EXPECT_EQ (knobsChanged(), Pairs ({ 1, 3 }));
    EXPECT_EQ (value (1, 3), 100);
    EXPECT_EQ (value (1, 1), 500);

    // A pedal sharing the parameter gives it back only while plugged in.
    assign ("PM45", 0, -1, -1, unassigned);
    assign ("PM45", 1, -1, -1, unassigned);
    assign ("PM49", 0, 1, 3, { 30, 30, 30, 30, 30 });

    // clang-format off
    const struct { int sense; int restored; } pedals[] = {
        { 1, 30 },
        { 0, 70 },
        { -1, 70 },
    };
    // clang-format on

    for (const auto& p : pedals)
    {
        device().expressionPedalSense = p.sense;
        receive ({ 1023, 0, 0, 0, 900, 500 });
        receive ({ 1023, 0, 0, 0, 100, 500 });
        EXPECT_EQ (knobsChanged(), Pairs ({ 1, 3 })) << p.sense;
        EXPECT_EQ (value (1, 3), p.restored) << p.sense;
    }
}

TEST_F (KnobRoadFixture, WempSwitchAndPedalCountOnlyThroughTheirGates)
{
    assign ("PM48", 0, 1, 3, { 70, 70, 70, 70, 70 });
    assign ("PM49", 0, 1, 1, { 0, 125, 250, 375, 500 });
    auto* wemp = wempStatus();
    ASSERT_NE (wemp, nullptr);

    // clang-format off
    const struct { const char* why; int wempState; int sense; int wempRaw; int pedalRaw; int values; Pairs written; } cases[] = {
        { "both pass",             1, 1, 900,    900,    6, { 1, 1, 1, 3 } },
        { "wemp switch off",       0, 1, 900,    900,    6, { 1, 1 }       },
        { "no pedal",              1, 0, 900,    900,    6, { 1, 3 }       },
        { "unreported values",     1, 1, 0xFFFF, 0xFFFF, 6, {}             },
        { "values too short",      1, 1, 900,    900,    4, {}             },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        wemp->state = c.wempState;
        device().expressionPedalSense = c.sense;
        device().potentiometerValues = { 0, 0, 0, 0, c.wempRaw, c.pedalRaw };
        device().previousPotentiometerValues = { 0, 0, 0, 0, 0, 0 };
        device().potentiometerValues.resize (c.values);
        EXPECT_EQ (knobsChanged(), c.written) << c.why;
    }
}
