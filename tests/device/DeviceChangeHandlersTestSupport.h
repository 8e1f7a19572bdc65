// What the tests of the device-change handlers share: a parameter transmission that records each call
// with its suspended flag and whether its two locks were held at that moment, seen from another thread.
#pragma once

#include "device/ParameterTransmission.h"

#include "model/Product.h"

#include "framework/datamodel/LiveSonoplate.h"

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

// A live preset as the device reports a preset's words (header first): its preset parameters in two
// effect sections of layer 1, then its modifier values seven to a modifiable parameter (effect,
// parameter, five curve points). dropParameters leaves that many preset parameters off the end.
inline framework::datamodel::LiveSonoplate liveSonoplateOf (const std::string& spId, int effectId, const std::vector<int>& words, int parameters, int dropParameters = 0)
{
    namespace dm = framework::datamodel;
    dm::LiveSonoplate live (1, spId, "live");
    live.effectId = static_cast<std::uint32_t> (effectId);
    auto& layer = live.getLayer (dm::PersistenceLayer::layer1);
    layer.id = 0;

    const auto firstParameter = std::size_t { 6 };
    const auto firstModifierWord = juce::jmin (words.size(), firstParameter + static_cast<std::size_t> (juce::jmax (0, parameters)));
    dm::SonoplateEffectSection first (0), second (1);
    for (auto i = firstParameter; i + static_cast<std::size_t> (dropParameters) < firstModifierWord; ++i)
        (i < firstParameter + static_cast<std::size_t> (parameters) / 2 ? first : second).presetParameters.push_back ({ 0, words[i] });
    layer.effects = { first, second };

    dm::SonoplateModifierSection modifiers (0);
    for (auto i = firstModifierWord; i + 7 <= words.size(); i += 7)
    {
        dm::SonoplateModifiableParameter m;
        m.effectId = words[i];
        m.parameterId = words[i + 1];
        m.curvepoints.assign (words.begin() + static_cast<std::ptrdiff_t> (i + 2), words.begin() + static_cast<std::ptrdiff_t> (i + 7));
        modifiers.parameters.push_back (m);
    }
    layer.modifiers = { modifiers };
    return live;
}
} // namespace devicechangetest
