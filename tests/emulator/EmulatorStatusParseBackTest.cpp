// Every family's status package, as the emulator lays it out, read back by the device library's
// parsers gives the panel it was built from.
#include "EmulatorTestHelpers.h"

#include "support/emulator/HardwareStatusPackages.h"
#include "support/juce/RecordingMessageListener.h"

#include "device/HardwareStatusParsers.h"
#include "products/HardwareStatusParserNames.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace
{
using testsupport::DeviceProfile;
using testsupport::PanelState;

namespace parserNames = productDefinitions::HardwareStatusParserNames;

// Stands in a potentiometer message for a control the family does not have. It differs from an
// empty optional in Delivered, which means that no such message came at all.
constexpr int absent = PotentiometerValuesMessage::absent;

// What one package made the parser deliver.
struct Delivered
{
    // In the order of the message: four knobs, then wemp1, then expr1.
    std::optional<std::array<int, 6>> potentiometers;
    std::optional<std::pair<int, int>> dipSwitches;
    std::optional<std::pair<int, int>> toggles;
    std::optional<int> pedalSense;
    std::optional<int> adcValue;
};

// Builds the family's package from the panel, runs it through the parser made for the same family
// and returns what the listener heard. Each call uses a new parser and listener, so nothing is
// left over from an earlier package.
Delivered parse (const char* family, const PanelState& panel)
{
    const auto profile = DeviceProfile::forParserFamily (family);
    EXPECT_TRUE (profile.has_value());
    // The argument and the flag come from the profile of the family, so the parser is set up as
    // for a real product of it.
    auto parser = createHardwareStatusParser (family, profile->hardwareStatusParserArg, profile->hardwareStatusParserFlag);
    EXPECT_NE (parser, nullptr);

    Delivered delivered;
    testsupport::RecordingMessageListener listener;
    // Captures the local result by reference. It is returned straight after the parse with no
    // message loop run in between, so the messages have to reach the listener during the call.
    listener.onMessage = [&delivered] (const juce::Message& m)
    {
        // The type of the message decides which field is filled. A second message of the same type
        // would overwrite the first.
        if (auto* p = dynamic_cast<const PotentiometerValuesMessage*> (&m))
            delivered.potentiometers = std::array<int, 6> { p->v1, p->v2, p->v3, p->v4, p->wemp1, p->expr1 };
        else if (auto* d = dynamic_cast<const DipSwitchValuesMessage*> (&m))
            delivered.dipSwitches = std::pair { d->dipSwitch1, d->dipSwitch2 };
        else if (auto* t = dynamic_cast<const ToggleSwitchChangedMessage*> (&m))
            delivered.toggles = std::pair { t->toggle1, t->toggle2 };
        else if (auto* s = dynamic_cast<const ExpressionPedalSenseMessage*> (&m))
            delivered.pedalSense = s->inserted;
        else if (auto* a = dynamic_cast<const ExpressionPedalADCValueReceivedMessage*> (&m))
            delivered.adcValue = a->value;
    };

    // One listener takes all five roles, so a message the family should not send is caught as well
    // and not lost on an unset listener.
    parser->potentiometerListener = &listener;
    parser->dipSwitchListener = &listener;
    parser->toggleSwitchListener = &listener;
    parser->adcValueListener = &listener;
    parser->expressionPedalSenseListener = &listener;

    auto package = testsupport::buildHardwareStatusPackage (family, panel);
    juce::Array<juce::uint8> array (package.data(), static_cast<int> (package.size()));
    parser->parseHardwareStatusPackage (array);
    return delivered;
}

// Which fields each family reports.
struct Reports
{
    const char* family;
    // Counted from the first knob: 3 means that knobs 1 to 3 are reported and the fourth is
    // absent.
    int knobs;
    bool wemp;
    bool pedal;
    bool dipSwitches;
    // How a toggle value survives the package: as its low two bits, or as a signed byte. A
    // position of -1 comes back as 3 in the first form and as -1 in the second.
    enum
    {
        noToggles,
        twoBitToggles,
        signedToggles
    } toggles;
    bool pedalSense;
    bool adcValue;
};

// clang-format off
const Reports families[] = {
    // family                     knobs wemp   pedal  dips   toggles                 sense  adc
    { parserNames::tamsel,             4, false, false, true,  Reports::noToggles,     false, false },
    { parserNames::tamselMini,         3, false, false, false, Reports::noToggles,     false, false },
    { parserNames::tamselMiniCompGate, 3, false, false, false, Reports::noToggles,     false, false },
    { parserNames::tamselCompGate,     4, false, false, true,  Reports::noToggles,     false, false },
    { parserNames::tamselWemp,         4, true,  false, true,  Reports::noToggles,     false, false },
    { parserNames::j7,                 4, false, false, true,  Reports::twoBitToggles, false, true  },
    { parserNames::pirsaYL6,           4, true,  true,  true,  Reports::noToggles,     true,  false },
    { parserNames::brisko,             0, false, false, false, Reports::signedToggles, true,  false },
};
// clang-format on

TEST (EmulatorStatusPackages, EveryFamilyParsesBackToThePanel)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    PanelState first;
    // Values above 255 such as 522, 1023 and 700 need more than one byte, so a lost or misplaced
    // high part shows up. The two bytes of 0x1234 differ for the same reason.
    first.knobs = { 11, 522, 1023, 300 };
    first.wemp = 700;
    first.pedal = 0x1234;
    first.dip1 = true;
    first.dip2 = false;
    first.toggles = { 2, 1 };
    first.pedalInserted = true;

    // Flips both dip switches and the pedal sense, so a parser that always delivers the same value
    // fails on one of the panels. Knob value 0 must come back as a reading and not as absent.
    PanelState second = first;
    second.knobs = { 0, 1, 2, 3 };
    second.dip1 = false;
    second.dip2 = true;
    second.toggles = { 3, -1 };
    second.pedalInserted = false;

    for (const auto& family : families)
    {
        for (const auto& panel : { first, second })
        {
            SCOPED_TRACE (family.family);
            const auto delivered = parse (family.family, panel);

            // A family with any of these controls sends one message with all six places. One with
            // none, such as brisko, must send no such message.
            if (family.knobs > 0 || family.wemp || family.pedal)
            {
                // For tamselWemp and the first panel this becomes 11, 522, 1023, 300, 700, absent;
                // for tamselMini it is 11, 522, 1023 and three times absent.
                std::array<int, 6> expected { absent, absent, absent, absent, absent, absent };
                for (int k = 0; k < family.knobs; ++k)
                    expected[static_cast<std::size_t> (k)] = panel.knobs[static_cast<std::size_t> (k)];
                if (family.wemp)
                    expected[4] = panel.wemp;
                if (family.pedal)
                    expected[5] = panel.pedal;
                EXPECT_EQ (delivered.potentiometers, expected);
            }
            else
            {
                EXPECT_FALSE (delivered.potentiometers.has_value());
            }

            // An empty optional is expected from families without dip switches, so an unwanted
            // message fails the test just as a wrong value does.
            EXPECT_EQ (delivered.dipSwitches, family.dipSwitches ? std::optional (std::pair { int (panel.dip1), int (panel.dip2) }) : std::nullopt);

            std::optional<std::pair<int, int>> toggles;
            // The second panel's toggles 3 and -1 become 3 and 3 with two bits, but stay 3 and -1
            // as signed bytes.
            if (family.toggles == Reports::twoBitToggles)
                toggles = std::pair { panel.toggles[0] & 3, panel.toggles[1] & 3 };
            else if (family.toggles == Reports::signedToggles)
                toggles = std::pair { int (std::int8_t (panel.toggles[0])), int (std::int8_t (panel.toggles[1])) };
            EXPECT_EQ (delivered.toggles, toggles);

            EXPECT_EQ (delivered.pedalSense, family.pedalSense ? std::optional (int (panel.pedalInserted)) : std::nullopt);
            // The j7 family delivers the pedal value through this message alone: its pedal column
            // is false, so the sixth potentiometer place stays absent.
            EXPECT_EQ (delivered.adcValue, family.adcValue ? std::optional<int> (panel.pedal) : std::nullopt);
        }
    }
}
} // namespace
