/*
 * Turns unpacked status packages into messages for the listeners of each control kind. A parser
 * made by name checks the package length, reads its fields at fixed byte positions and hands them
 * to the shared update methods, which deliver a message only when a group of values differs from
 * the one last held. The expression pedal's raw reading skips that comparison and goes out with
 * each package that carries it. clearValues forgets what was held, so the next package is reported
 * in full.
 */
#include "device/HardwareStatusParsers.h"

#include "products/HardwareStatusParserNames.h"

namespace names = productDefinitions::HardwareStatusParserNames;

namespace
{
// A null listener means nobody wants this kind, and the message is dropped. Callers pass
// temporaries, so a handler must copy what it needs before it returns.
void deliver (juce::MessageListener* listener, const BaseMessage& message)
{
    if (listener != nullptr)
        listener->handleMessage (message);
}

// Keeps the low 16 bits. Nothing is lost for values from readWord, which lie between 0 and 65535,
// or for the absent marker.
juce::uint16 asWord (int value) noexcept
{
    return static_cast<juce::uint16> (value);
}
} // namespace

//==============================================================================
HardwareStatusParserBase::HardwareStatusParserBase (const char* classNameIn, int packageSizeIn)
    : className (classNameIn)
    , packageSize (packageSizeIn)
{
}

void HardwareStatusParserBase::clearValues()
{
    // Assigning {} resets the held flag along with the numbers, so even a group of zeros counts as
    // changed in the next package.
    potentiometers = {};
    dipSwitches = {};
    toggleSwitches = {};
    expressionPedalSense = {};
    // With -1 the Tamsel parser reports knob 1's own reading again, until an index is set anew.
    toggleSwitchModifierPackageIndex = -1;
}

// The size is a minimum: longer packages pass and their extra bytes are ignored. It is one more
// than the highest byte the layout reads, so it must grow if a parser starts reading further.
bool HardwareStatusParserBase::fitsLayout (const juce::Array<juce::uint8>& package) const
{
    if (package.size() >= packageSize)
        return true;

    juce::Logger::writeToLog (juce::String (className) + ": status package of " + juce::String (package.size())
                              + " bytes is shorter than the " + juce::String (packageSize) + " it needs; ignored");
    return false;
}

// The low byte comes first: bytes 0xFF, 0x03 give 0x3FF, or 1023. Access is unchecked, so call
// this only after fitsLayout has accepted the package.
int HardwareStatusParserBase::readWord (const juce::Array<juce::uint8>& package, int position) noexcept
{
    return package.getUnchecked (position) | (package.getUnchecked (position + 1) << 8);
}

// Bit 0 is the lowest: for a byte of 0x20, bit 5 gives 1 and the others 0. The package length must
// have been checked first, as for readWord.
int HardwareStatusParserBase::readBit (const juce::Array<juce::uint8>& package, int position, int bit) noexcept
{
    return (package.getUnchecked (position) >> bit) & 1;
}

// Checks the length itself, so the parsers that use it need no check of their own. The three
// missing controls are sent as absent.
void HardwareStatusParserBase::parseThreeKnobs (const juce::Array<juce::uint8>& package)
{
    if (fitsLayout (package))
        updatePotentiometers (readWord (package, 0), readWord (package, 2), readWord (package, 4), absent, absent, absent);
}

// The six values are compared as one group, so a single moved knob sends all six. The comparison
// has no tolerance: a difference of 1 is enough.
void HardwareStatusParserBase::updatePotentiometers (int v1, int v2, int v3, int v4, int wemp1, int expr1)
{
    if (potentiometers.update ({ v1, v2, v3, v4, wemp1, expr1 }))
        deliver (potentiometerListener, PotentiometerValuesMessage (asWord (v1), asWord (v2), asWord (v3), asWord (v4), asWord (wemp1), asWord (expr1)));
}

void HardwareStatusParserBase::updateDipSwitches (int dipSwitch1, int dipSwitch2)
{
    if (dipSwitches.update ({ dipSwitch1, dipSwitch2 }))
        deliver (dipSwitchListener, DipSwitchValuesMessage (dipSwitch1, dipSwitch2));
}

void HardwareStatusParserBase::updateToggleSwitches (int toggle1, int toggle2)
{
    if (toggleSwitches.update ({ toggle1, toggle2 }))
        deliver (toggleSwitchListener, ToggleSwitchChangedMessage (toggle1, toggle2));
}

void HardwareStatusParserBase::updateExpressionPedalSense (int inserted)
{
    if (expressionPedalSense.update ({ inserted }))
        deliver (expressionPedalSenseListener, ExpressionPedalSenseMessage (inserted));
}

// Nothing is held for this value, so the listener hears it even when it repeats the previous one.
void HardwareStatusParserBase::deliverExpressionPedalAdcValue (int value)
{
    deliver (adcValueListener, ExpressionPedalADCValueReceivedMessage (asWord (value)));
}

//==============================================================================
HardwareStatusPackageParserTamsel::HardwareStatusPackageParserTamsel()
    : HardwareStatusParserBase (names::tamsel, 13)
{
}

// The toggle's substitute replaces knob 1 before the comparison, so flipping the toggle reaches
// listeners as an ordinary knob change. Byte 12 counts towards the required size of 13 even when
// no toggle modifier is set.
void HardwareStatusPackageParserTamsel::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    if (! fitsLayout (package))
        return;

    auto knob1 = readWord (package, 0);

    // With a toggle-switch modifier the toggle stands in for knob 1: down, up, middle (511, as the device sends it).
    if (toggleSwitchModifierPackageIndex != -1)
    {
        // Only the low two bits select the position; the upper six bits of the byte are ignored.
        switch (package.getUnchecked (12) & 0x03)
        {
            case 1:
                knob1 = 0;
                break;
            case 2:
                knob1 = 0x3FF;
                break;
            case 3:
                knob1 = 0x1FF;
                break;
            // A value of 0 matches no position, so knob 1 keeps the reading taken from bytes 0 and
            // 1.
            default:
                break;
        }
    }

    updatePotentiometers (knob1, readWord (package, 2), readWord (package, 4), readWord (package, 6), absent, absent);
    // Here the first switch is the lower bit, 5, and the second is bit 6. The other families with
    // DIP switches have the order reversed, so these lines can't be shared between them.
    updateDipSwitches (readBit (package, 10, 5), readBit (package, 10, 6));
}

//==============================================================================
HardwareStatusPackageParserTamselMini::HardwareStatusPackageParserTamselMini (int argumentIn)
    : HardwareStatusParserBase (names::tamselMini, 6)
    , argument (argumentIn)
{
}

void HardwareStatusPackageParserTamselMini::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    parseThreeKnobs (package);
}

//==============================================================================
HardwareStatusPackageParserTamselCompGate::HardwareStatusPackageParserTamselCompGate (bool flagIn)
    : HardwareStatusParserBase (names::tamselCompGate, 11)
    , flag (flagIn)
{
}

// Bytes 8 and 9 are skipped. The first DIP switch is bit 4 and the second bit 3 of byte 10, the
// last byte of the 11 required.
void HardwareStatusPackageParserTamselCompGate::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    if (! fitsLayout (package))
        return;

    updatePotentiometers (readWord (package, 0), readWord (package, 2), readWord (package, 4), readWord (package, 6), absent, absent);
    updateDipSwitches (readBit (package, 10, 4), readBit (package, 10, 3));
}

//==============================================================================
HardwareStatusPackageParserTamselMiniCompGate::HardwareStatusPackageParserTamselMiniCompGate()
    : HardwareStatusParserBase (names::tamselMiniCompGate, 6)
{
}

void HardwareStatusPackageParserTamselMiniCompGate::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    parseThreeKnobs (package);
}

//==============================================================================
HardwareStatusPackageParserTamselWemp::HardwareStatusPackageParserTamselWemp()
    : HardwareStatusParserBase (names::tamselWemp, 21)
{
}

// The knobs sit in bytes 0 to 7 as in Tamsel, but wemp1 is read from bytes 12 and 13 and the DIP
// switches from byte 20, hence the size of 21.
void HardwareStatusPackageParserTamselWemp::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    if (! fitsLayout (package))
        return;

    updatePotentiometers (readWord (package, 0), readWord (package, 2), readWord (package, 4), readWord (package, 6), readWord (package, 12), absent);
    updateDipSwitches (readBit (package, 20, 4), readBit (package, 20, 3));
}

//==============================================================================
HardwareStatusPackageParserJ7::HardwareStatusPackageParserJ7()
    : HardwareStatusParserBase (names::j7, 21)
{
}

// Delivery is synchronous, so the order of these calls is the order listeners see: toggles, pedal
// reading, knobs, DIP switches.
void HardwareStatusPackageParserJ7::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    if (! fitsLayout (package))
        return;

    const auto toggle1 = package.getUnchecked (12) & 0x03;
    // Two bits from different bytes form a number from 0 to 3: bit 6 of byte 11 set and bit 4 of
    // byte 8 clear give 2, the reverse gives 1.
    const auto toggle2 = 2 * readBit (package, 11, 6) + readBit (package, 8, 4);
    updateToggleSwitches (toggle1, toggle2);
    // The pedal reading travels only in its own message; the knob message below marks expr1 as
    // absent.
    deliverExpressionPedalAdcValue (readWord (package, 18));
    updatePotentiometers (readWord (package, 0), readWord (package, 2), readWord (package, 4), readWord (package, 6), absent, absent);
    updateDipSwitches (readBit (package, 20, 4), readBit (package, 20, 3));
}

//==============================================================================
HardwareStatusPackageParserPirsaYL6::HardwareStatusPackageParserPirsaYL6()
    : HardwareStatusParserBase (names::pirsaYL6, 31)
{
}

// Here the pedal position is part of the knob group, so moving the pedal alone resends all six
// values. Its word at bytes 29 and 30 sets the required size of 31.
void HardwareStatusPackageParserPirsaYL6::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    if (! fitsLayout (package))
        return;

    updatePotentiometers (readWord (package, 0), readWord (package, 2), readWord (package, 4), readWord (package, 6), readWord (package, 18), readWord (package, 29));
    updateDipSwitches (readBit (package, 26, 4), readBit (package, 26, 3));
    updateExpressionPedalSense (readBit (package, 26, 5));
}

//==============================================================================
HardwareStatusPackageParserBrisko::HardwareStatusPackageParserBrisko()
    : HardwareStatusParserBase (names::brisko, 30)
{
}

// This family reports no knobs or DIP switches. A toggle byte of 0xFF arrives as -1.
void HardwareStatusPackageParserBrisko::parseHardwareStatusPackage (juce::Array<juce::uint8>& package)
{
    if (! fitsLayout (package))
        return;

    // Toggle bytes are signed and passed on unchecked.
    updateToggleSwitches (static_cast<juce::int8> (package.getUnchecked (28)), static_cast<juce::int8> (package.getUnchecked (29)));
    // The bit is inverted here, unlike in PirsaYL6: a clear bit means a pedal is plugged in and is
    // reported as 1.
    updateExpressionPedalSense (readBit (package, 24, 6) == 0 ? 1 : 0);
}

//==============================================================================
std::unique_ptr<HardwareStatusPackageParser> createHardwareStatusParser (const juce::String& name, int argument, bool flag)
{
    using Maker = std::unique_ptr<HardwareStatusPackageParser> (*) (int, bool);

    // clang-format off
    static const std::pair<const char*, Maker> makers[] = {
        { names::tamsel,             [] (int, bool) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserTamsel>(); } },
        { names::tamselMini,         [] (int a, bool) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserTamselMini> (a); } },
        { names::tamselCompGate,     [] (int, bool f) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserTamselCompGate> (f); } },
        { names::tamselMiniCompGate, [] (int, bool) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserTamselMiniCompGate>(); } },
        { names::tamselWemp,         [] (int, bool) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserTamselWemp>(); } },
        { names::j7,                 [] (int, bool) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserJ7>(); } },
        { names::pirsaYL6,           [] (int, bool) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserPirsaYL6>(); } },
        { names::brisko,             [] (int, bool) -> std::unique_ptr<HardwareStatusPackageParser> { return std::make_unique<HardwareStatusPackageParserBrisko>(); } },
    };
    // clang-format on

    for (const auto& [className, make] : makers)
        if (name == className)
            return make (argument, flag);

    // The comparison above is exact, case included. Callers must handle the null.
    return nullptr;
}

// Passes null through for a name the table lacks.
std::unique_ptr<HardwareStatusPackageParser> DeviceHardwareStatusParserFactory::createParser (const juce::String& className, int argument, bool flag) const
{
    return createHardwareStatusParser (className, argument, flag);
}
