// What the device link needs of the application's parameter transmission: its two locks, its suspend
// flag and the copies that make the values last sent equal to the model.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

class Product;

/*  The application's transmission sends the model's target values to the device on its tick; it takes
    transmitLock and skips the tick while suspended. Whoever writes values that came from the device
    takes deviceStateLock before transmitLock (both recursive), suspends the tick meanwhile and then
    copies, so that nothing received is sent back. Message thread. Where these two stand among the
    device link's locks: the lock order in CommandProtocolHandler.h. */
class ParameterTransmission
{
public:
    virtual ~ParameterTransmission() = default;

    virtual juce::CriticalSection& deviceStateLock() = 0;
    virtual juce::CriticalSection& transmitLock() = 0;

    virtual void setTransmitSuspended (bool suspended) = 0;

    // The current slot's values as the ones last sent.
    virtual void setCurrentValuesToTargetValues() = 0;
    // Effect `effect` of slot `slot` of the product.
    virtual void setEffectCurrentToTargetValues (Product* product, int slot, int effect) = 0;
    // Every slot of the product.
    virtual void setCurrentAndTargetValues (Product* product) = 0;
};

// Holds deviceStateLock (and transmitLock when asked) with the transmission suspended; the flag is
// cleared on every way out, or earlier by resume.
class ScopedSuspendedTransmission
{
public:
    ScopedSuspendedTransmission (ParameterTransmission& t, bool alsoTransmitLock)
        : transmission (t)
        , deviceState (t.deviceStateLock())
    {
        if (alsoTransmitLock)
            transmit.emplace (t.transmitLock());

        transmission.setTransmitSuspended (true);
    }

    ~ScopedSuspendedTransmission() { resume(); }

    void resume()
    {
        if (std::exchange (suspended, false))
            transmission.setTransmitSuspended (false);
    }

private:
    ParameterTransmission& transmission;
    const juce::ScopedLock deviceState;
    std::optional<juce::ScopedLock> transmit; // released before deviceState
    bool suspended = true;

    JUCE_DECLARE_NON_COPYABLE (ScopedSuspendedTransmission)
};
