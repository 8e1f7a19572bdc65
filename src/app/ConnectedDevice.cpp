/*
 * Classifies the connected device from its product definitions, reads the selected slot, and hands
 * serialized requests to the core as messages.
 */
#include "app/ConnectedDevice.h"

#include "device/CommandProtocolMessages.h"

namespace connectedDevice
{
Kind kind (DataModel& model)
{
    auto& products = model.products;
    const auto midiId = products.getConnectedMidiId();
    const auto& definitions = products.getDefinitions();

    // Tested first, so a multi-effect board that uses the command protocol counts as
    // commandProtocol.
    if (const auto* definition = definitions.findFirst (midiId); definition != nullptr && definition->usesCommandProtocol)
        return Kind::commandProtocol;

    if (midiId != 0 && definitions.isMultiEffect (midiId))
        return Kind::multiEffectBoard;

    // Also the answer when no definition matches, so it doesn't prove a device is connected.
    return Kind::singleEffect;
}

int currentSlotIndex (DataModel& model)
{
    auto& products = model.products;
    const juce::ScopedLock hold (products.lock);
    return products.currentSlotIndex;
}

void sendCommandProtocolRequest (juce::MessageListener& core, const framework::commandProtocol::CommandProtocolBase& request)
{
    const juce::Message::Ptr message = new SendCommandProtocolMessage (request.getSerialized());
    // Called directly, not posted: the core has handled the request before this returns.
    core.handleMessage (*message);
}
} // namespace connectedDevice
