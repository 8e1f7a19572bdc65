// What the tests of the device-change handlers share: a parameter transmission that records each call
// with its suspended flag and whether its two locks were held at that moment, seen from another thread.
#pragma once

#include "device/ParameterTransmission.h"

#include "model/Product.h"

#include <thread>
#include <vector>

namespace devicechangetest
{
class RecordingTransmission : public ParameterTransmission
{
public:
    struct Call
    {
        juce::String what; // "copy current", "copy effect <slot> <effect>", "copy all", "suspend", "resume"
        const Product* product = nullptr;
        bool suspended = false; // the flag when the call came
        bool deviceStateHeld = false;
        bool transmitHeld = false;
    };

    juce::CriticalSection& deviceStateLock() override { return deviceState; }
    juce::CriticalSection& transmitLock() override { return transmit; }

    void setTransmitSuspended (bool s) override
    {
        record (s ? "suspend" : "resume", nullptr);
        suspended = s;
    }

    void setCurrentValuesToTargetValues() override { record ("copy current", nullptr); }
    void setEffectCurrentToTargetValues (Product* product, int slot, int effect) override
    {
        record ("copy effect " + juce::String (slot) + " " + juce::String (effect), product);
    }
    void setCurrentAndTargetValues (Product* product) override { record ("copy all", product); }

    // Whether another thread finds the lock taken.
    static bool heldElsewhere (juce::CriticalSection& lock)
    {
        bool entered = false;
        std::thread ([&]
                     {
                         entered = lock.tryEnter();
                         if (entered)
                             lock.exit(); })
            .join();
        return ! entered;
    }

    // The copies only, without the suspend and resume calls.
    std::vector<Call> copies() const
    {
        std::vector<Call> found;
        for (const auto& c : calls)
            if (c.what.startsWith ("copy"))
                found.push_back (c);
        return found;
    }

    juce::StringArray copyNames() const
    {
        juce::StringArray names;
        for (const auto& c : copies())
            names.add (c.what);
        return names;
    }

    int countOf (const juce::String& what) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.what == what ? 1 : 0;
        return n;
    }

    juce::CriticalSection deviceState, transmit;
    bool suspended = false;
    std::vector<Call> calls;

private:
    void record (const juce::String& what, const Product* product)
    {
        calls.push_back ({ what, product, suspended, heldElsewhere (deviceState), heldElsewhere (transmit) });
    }
};
} // namespace devicechangetest
