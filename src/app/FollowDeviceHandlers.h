// Following the device: the preset number, the preset in the device's slot, the values edited there, the
// toggle switches, and the boards and signal-chain direction a multi-effect board sends as JSON.
#pragma once

#include "app/ApplicationViews.h"
#include "app/ReplyGate.h"

#include "device/ParameterTransmission.h"
#include "device/USBMidiConnection.h"
#include "model/DataModel.h"

#include <functional>
#include <memory>

/*  Message thread. What the device reports is applied to the model and shown; values received become
    the values last sent through the transmission (deviceStateLock held, its tick suspended meanwhile),
    so nothing goes back. A board list that arrives while the device still owes its first replies is
    shown only once they came. */
class FollowDeviceHandlers
{
public:
    struct Uses
    {
        DataModel& model;
        std::function<ApplicationViews&()> views;
        ParameterTransmission& transmission;
        const ReplyGate& gate;
        // The core's message entry: the knob positions of a new preset and the board notices go there.
        juce::MessageListener& core;
        const std::unique_ptr<USBMidiConnection>& connection;
        // Every parameter goes again on the next transmission tick.
        std::function<void()> resendAllParameters;
    };

    explicit FollowDeviceHandlers (Uses uses);

    void handlePresetChangedMessage (const juce::Message&);
    void handleSetSonoplateFromIDMessage (const juce::Message&);
    void handleEffectsReceivedMessage (const juce::Message&);
    void handleToggleSwitchChangedMessage (const juce::Message&);
    void handleAsyncDataReceivedMessage (const juce::Message&);
    void handleOnBoardReceivedMessage (const juce::Message&);

private:
    void applyBoardPayload (const juce::var& payload);
    void rebuildEditorForSelectedSlot();
    void showLibraryPathForSelectedSlot();

    Uses uses;
    DataModel& model;
    ParameterTransmission& transmission;
    juce::MessageListener& core;
    const std::unique_ptr<USBMidiConnection>& connection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FollowDeviceHandlers)
};
