// Changes made on the device itself (knobs, live parameters, its whole live preset, presets placed in
// board slots, another board or slot chosen) applied to the model and the views.
#pragma once

#include "device/DeviceViews.h"
#include "device/ParameterTransmission.h"

#include "model/DataModel.h"

#include <juce_events/juce_events.h>

/*  The application's dispatch forwards the application-specific handler's messages 48 to 52 here,
    synchronously, on the message thread. Whatever a message carries came from the device: a slot, board,
    section or position out of range, an unknown preset or a live preset of the wrong length changes
    nothing. Values received become the values last sent (through ParameterTransmission), so the
    transmission never sends them back; its tick stays suspended while a handler writes. A message of
    another type is ignored. */
class DeviceChangeHandlers
{
public:
    DeviceChangeHandlers (ParameterTransmission& transmission, DeviceViews& views);
    ~DeviceChangeHandlers();

    void handleLiveSonoplateModifierLayerReceivedMessage (const juce::Message& message); // 49
    void handleLiveSonoplateEffectLayerReceivedMessage (const juce::Message& message); // 48
    void handleLiveSonoplateReceivedMessage (const juce::Message& message); // 50
    void handleAssignedSonoplateUpdateRequestMessage (const juce::Message& message); // 51
    void handleSystemStateCurrentBoardAndSlotReceivedMessage (const juce::Message& message); // 52

private:
    using SuspendedTransmission = ScopedSuspendedTransmission;

    // Whether the current product's board b (from 1) and slot s are the device's shown ones.
    bool showsBoardSlot (int boardNumber, int slot);
    // Puts the preset into slot s of board b - 1 of the current product while connected.
    void fillBoardSlot (int boardNumber, int slot, const BE_Sonoplate& preset);
    juce::String selectedSonoplateId() const;

    juce::SharedResourcePointer<DataModel> sharedDataModel;
    ParameterTransmission& transmission;
    DeviceViews& views;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceChangeHandlers)
};
