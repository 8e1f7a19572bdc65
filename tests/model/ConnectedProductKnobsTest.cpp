// Knob, pedal and wemp-switch values of the connected product: where each control's value sits in the
// status package, whether the wemp switch is available and on, and a control's position.
#include "DataModelTestSupport.h"
#include "ModelTestSupport.h"

#include "templates/SonoplateEffectTemplateNames.h"

using namespace modeltests;
namespace T = SonoplateEffectTemplateNames;

namespace
{
class KnobFixture : public DataModelFixture
{
protected:
    void connect (int midiId)
    {
        model().setConnected (false, 0);
        model().setConnected (true, midiId);
    }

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
