// The front-panel status parser a product holds, and the factory the product list builds parsers with.
// The device link implements both; the model only holds what they make.
#pragma once

#include <juce_events/juce_events.h>

#include <memory>

/*  Turns one device family's unpacked hardware-status package into typed messages, delivered
    synchronously to the listeners below (null: that kind is not delivered, last values still kept) and
    only when something changed. Runs on whichever thread hands it the package. */
class HardwareStatusPackageParser
{
public:
    virtual ~HardwareStatusPackageParser() = default;

    virtual void parseHardwareStatusPackage (juce::Array<juce::uint8>& package) = 0;

    // Forgets every last value, so the next package delivers every message kind of the family.
    virtual void clearValues() = 0;

    juce::MessageListener* potentiometerListener = nullptr;
    juce::MessageListener* dipSwitchListener = nullptr;
    juce::MessageListener* toggleSwitchListener = nullptr;
    juce::MessageListener* adcValueListener = nullptr;
    juce::MessageListener* expressionPedalSenseListener = nullptr;

    // Hardware-package index of the connected product's toggle-switch modifier; -1 when it has none.
    int toggleSwitchModifierPackageIndex = -1;
};

// Makes the parser a product definition names: class name, the definition's int argument and bool flag.
// Null for an empty or unknown name.
class HardwareStatusParserFactory
{
public:
    virtual ~HardwareStatusParserFactory() = default;

    virtual std::unique_ptr<HardwareStatusPackageParser> createParser (const juce::String& className, int argument, bool flag) const = 0;
};
