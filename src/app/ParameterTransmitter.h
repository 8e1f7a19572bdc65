// The core's parameter transmission: the values last sent, the targets by address, the tick that sends
// the differences, and the two locks the device link shares with it.
#pragma once

#include "device/ParameterTransmission.h"
#include "device/USBMidiConnection.h"
#include "model/DataModel.h"

#include <memory>
#include <vector>

/*  The values last sent beside the model's targets; the transmit timer's tick sends the differences.
    Targets are kept as addresses and resolved under the model's locks when used, so a slot whose effects
    or modifiers were replaced is read as it is now, never through a stale pointer. Message thread;
    transmitLock before the model's locks. */
class ParameterTransmitter : public ParameterTransmission
{
public:
    // Requests of a command-protocol device go through the core's message entry.
    ParameterTransmitter (DataModel& model, juce::MessageListener& core, const std::unique_ptr<USBMidiConnection>& connection);

    // ParameterTransmission
    juce::CriticalSection& deviceStateLock() override { return deviceState; }
    juce::CriticalSection& transmitLock() override { return transmit; }
    void setTransmitSuspended (bool shouldBe) override { suspended = shouldBe; }
    void setCurrentValuesToTargetValues() override;
    void setEffectCurrentToTargetValues (Product* product, int slot, int effect) override;
    void setCurrentAndTargetValues (Product* product) override;

    // The tick.
    void transmitParametersIfNeeded();
    void transmitParameter (Parameter parameter);

    // One empty copy of the modifiers per slot of a product just connected.
    void resetModifierCopies (int slotCount);
    void setCurrentModifierValuesToTargetValuesForSlot (int slot);

    // Every value goes on the next tick, changed or not.
    void resendAll() noexcept { resendAllParameters = true; }
    bool resendsAll() const noexcept { return resendAllParameters; }
    bool isSuspended() const noexcept { return suspended; }
    const juce::Array<Parameter>& getCurrentParameters() const noexcept { return currentParameters; }

    // For a test that starts from values already sent.
    void setCurrentParameters (juce::Array<Parameter> values) { currentParameters = std::move (values); }

private:
    struct EffectAddress
    {
        int slot = -1;
        int effect = -1;
    };
    struct ModifierAddress
    {
        int slot = -1;
        juce::String id;
    };

    Effect* resolveEffect (const EffectAddress& address);
    Modifier* resolveModifier (const ModifierAddress& address);
    void transmitModifiers (int modifierSlot);

    DataModel& model;
    juce::MessageListener& core;
    const std::unique_ptr<USBMidiConnection>& connection;

    // deviceState before transmit, both before the session's locks: the order in CommandProtocolHandler.h.
    juce::CriticalSection deviceState;
    juce::CriticalSection transmit;

    juce::Array<Parameter> currentParameters;
    juce::Array<EffectAddress> targetParameterLists; // in target order
    juce::Array<ModifierArray> currentModifiers; // per slot: owned copies
    std::vector<std::vector<ModifierAddress>> targetModifiers; // per slot
    bool resendAllParameters = false;
    bool suspended = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTransmitter)
};
