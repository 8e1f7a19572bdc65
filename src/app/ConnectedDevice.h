// Questions about the connected device that several areas of the core ask, and the one way a request
// goes to a command-protocol device.
#pragma once

#include "framework/commandProtocol/CommandProtocolBase.h"
#include "model/DataModel.h"

#include <juce_events/juce_events.h>

namespace connectedDevice
{
enum class Kind
{
    commandProtocol,
    multiEffectBoard,
    singleEffect
};

// By the first definition of the connected MIDI id.
Kind kind (DataModel& model);

// The selected slot, read under the products' lock; -1 without one.
int currentSlotIndex (DataModel& model);

// Through the core's message entry, as every other message goes: the gate and the transport's row.
void sendCommandProtocolRequest (juce::MessageListener& core, const framework::commandProtocol::CommandProtocolBase& request);
} // namespace connectedDevice
