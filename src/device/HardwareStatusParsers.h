// The hardware-status parser of each device family, and the factory that makes the one a product
// definition names. Message thread only: parsing delivers to the listeners synchronously.
#pragma once

#include "device/HardwareStatusMessages.h"
#include "model/HardwareStatusPackageParser.h"

#include <array>

/*  What every family shares: the last values delivered, the change rules and the delivery. A group of
    values counts as changed when nothing was held yet (new parser, or after clearValues) or any value
    differs; the last values are updated even when the listener of that kind is null. */
class HardwareStatusParserBase : public HardwareStatusPackageParser
{
public:
    void clearValues() override;

    // The class name a product definition uses for this family.
    const char* getClassName() const noexcept { return className; }

    // Bytes of an unpacked package the family's layout reads.
    int getPackageSize() const noexcept { return packageSize; }

protected:
    HardwareStatusParserBase (const char* className, int packageSize);

    // A shorter package is dropped whole with a log line, so no field is read past its end.
    bool fitsLayout (const juce::Array<juce::uint8>& package) const;

    // Little-endian 16-bit value at position, and one bit of the byte at position.
    static int readWord (const juce::Array<juce::uint8>& package, int position) noexcept;
    static int readBit (const juce::Array<juce::uint8>& package, int position, int bit) noexcept;

    static constexpr int absent = PotentiometerValuesMessage::absent;

    // The layout of the three-knob families: knobs 1 to 3 at bytes 0 to 5, nothing else.
    void parseThreeKnobs (const juce::Array<juce::uint8>& package);

    void updatePotentiometers (int v1, int v2, int v3, int v4, int wemp1, int expr1);
    void updateDipSwitches (int dipSwitch1, int dipSwitch2);
    void updateToggleSwitches (int toggle1, int toggle2);
    void updateExpressionPedalSense (int inserted);
    void deliverExpressionPedalAdcValue (int value);

private:
    template <size_t N>
    struct LastValues
    {
        std::array<int, N> values {};
        bool held = false;

        bool update (const std::array<int, N>& next) noexcept
        {
            const auto changed = ! held || next != values;
            values = next;
            held = true;
            return changed;
        }
    };

    const char* const className;
    const int packageSize;

    LastValues<6> potentiometers;
    LastValues<2> dipSwitches, toggleSwitches;
    LastValues<1> expressionPedalSense;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwareStatusParserBase)
};

class HardwareStatusPackageParserTamsel : public HardwareStatusParserBase
{
public:
    HardwareStatusPackageParserTamsel();
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;
};

class HardwareStatusPackageParserTamselMini : public HardwareStatusParserBase
{
public:
    explicit HardwareStatusPackageParserTamselMini (int argument);
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;

    // Kept from the product definition; it changes nothing the parser reports.
    int getArgument() const noexcept { return argument; }

private:
    const int argument;
};

class HardwareStatusPackageParserTamselCompGate : public HardwareStatusParserBase
{
public:
    explicit HardwareStatusPackageParserTamselCompGate (bool flag);
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;

    // Kept from the product definition; it changes nothing the parser reports.
    bool getFlag() const noexcept { return flag; }

private:
    const bool flag;
};

class HardwareStatusPackageParserTamselMiniCompGate : public HardwareStatusParserBase
{
public:
    HardwareStatusPackageParserTamselMiniCompGate();
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;
};

class HardwareStatusPackageParserTamselWemp : public HardwareStatusParserBase
{
public:
    HardwareStatusPackageParserTamselWemp();
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;
};

class HardwareStatusPackageParserJ7 : public HardwareStatusParserBase
{
public:
    HardwareStatusPackageParserJ7();
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;
};

class HardwareStatusPackageParserPirsaYL6 : public HardwareStatusParserBase
{
public:
    HardwareStatusPackageParserPirsaYL6();
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;
};

class HardwareStatusPackageParserBrisko : public HardwareStatusParserBase
{
public:
    HardwareStatusPackageParserBrisko();
    void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) override;
};

// The parser whose class name equals name exactly, given the definition's int argument and bool flag;
// null for an empty or unknown name.
std::unique_ptr<HardwareStatusPackageParser> createHardwareStatusParser (const juce::String& name, int argument, bool flag);

// The factory the application installs in the model's environment.
class DeviceHardwareStatusParserFactory : public HardwareStatusParserFactory
{
public:
    std::unique_ptr<HardwareStatusPackageParser> createParser (const juce::String& className, int argument, bool flag) const override;
};
