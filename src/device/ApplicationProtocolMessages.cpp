/*
 * Builds the messages that carry device events from the command-protocol handler to its listener.
 * A constructor fills the const payload members, and its body then sets the inherited messageType,
 * which an initialiser list cannot reach. Payloads are held in two ways: a settings group or a
 * whole live preset by pointer, numbers, ids and layers as the message's own values.
 */
#include "device/ApplicationProtocolMessages.h"

// The group is not copied, so it must outlive the delivery. A temporary would bind to the
// reference and leave the pointer dangling.
onHardwareStatusReceived::onHardwareStatusReceived (const framework::datamodel::SettingsGroup& group)
    : settingsGroup (&group)
{
    messageType = MessageType::onHardwareStatusReceived;
}

juce::String onHardwareStatusReceived::getInfo() const
{
    return "onHardwareStatusReceived";
}

// The layer is taken by value and moved in, so the message does not depend on the request it came
// from.
handleLiveSonoplateUpdateEffectLayerReceivedMessage::handleLiveSonoplateUpdateEffectLayerReceivedMessage (int slot, framework::datamodel::LiveSonoplateLayer l)
    : slotNumber (slot)
    , layer (std::move (l))
{
    messageType = MessageType::handleLiveSonoplateUpdateEffectLayerReceivedMessage;
}

juce::String handleLiveSonoplateUpdateEffectLayerReceivedMessage::getInfo() const
{
    return "handleLiveSonoplateUpdateEffectLayerReceivedMessage";
}

handleLiveSonoplateUpdateModifierLayerReceivedMessage::handleLiveSonoplateUpdateModifierLayerReceivedMessage (int slot, framework::datamodel::LiveSonoplateLayer l)
    : slotNumber (slot)
    , layer (std::move (l))
{
    messageType = MessageType::handleLiveSonoplateUpdateModifierLayerReceivedMessage;
}

juce::String handleLiveSonoplateUpdateModifierLayerReceivedMessage::getInfo() const
{
    return "handleLiveSonoplateUpdateModifierLayerReceivedMessage";
}

onLiveSonoplateReceivedMessage::onLiveSonoplateReceivedMessage (const framework::datamodel::LiveSonoplate& live)
    : liveSonoplate (&live)
{
    messageType = MessageType::onLiveSonoplateReceivedMessage;
}

juce::String onLiveSonoplateReceivedMessage::getInfo() const
{
    return "onLiveSonoplateReceivedMessage";
}

onAssignedSonoplateUpdateRequestReceivedMessage::onAssignedSonoplateUpdateRequestReceivedMessage (int board, int slot, const juce::String& id)
    : boardNumber (board)
    , slotNumber (slot)
    , sonoplateId (id)
{
    messageType = MessageType::onAssignedSonoplateUpdateRequestReceivedMessage;
}

juce::String onAssignedSonoplateUpdateRequestReceivedMessage::getInfo() const
{
    return "onAssignedSonoplateUpdateRequestReceivedMessage";
}

// The handler has already subtracted 1 from the board here: board 3 arrives as 2, while the
// assignment message above carries 3 unchanged.
onSystemStateCurrentBoardAndSlotReceivedMessage::onSystemStateCurrentBoardAndSlotReceivedMessage (int board, int s)
    : boardIndex (board)
    , slot (s)
{
    messageType = MessageType::onSystemStateCurrentBoardAndSlotReceivedMessage;
}

juce::String onSystemStateCurrentBoardAndSlotReceivedMessage::getInfo() const
{
    return "onSystemStateCurrentBoardAndSlotReceivedMessage";
}
