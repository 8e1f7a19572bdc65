/*
 * Builds the messages that pass between the application, the command-protocol session and the MIDI
 * side. Each constructor copies or moves its arguments into const members and then sets
 * messageType, so a message does not change once it exists. The tag matters because the transport
 * switches on the message type and then uses static_cast without a further check; a class carrying
 * another class's tag would be read as the wrong type. getInfo returns the class name, with the
 * request's two ids added for a given-up request.
 */
#include "device/CommandProtocolMessages.h"

MidiDeviceConnectedMessage::MidiDeviceConnectedMessage (int product, int firmware)
    : productId (product)
    , firmwareVersion (firmware)
{
    messageType = MessageType::MidiDeviceConnectedMessage;
}

juce::String MidiDeviceConnectedMessage::getInfo() const
{
    return "MidiDeviceConnectedMessage";
}

// The pointer is moved, not the bytes, so the message shares ownership of the serializer with
// whoever else holds it. Null is accepted here; the transport drops such a message when it handles
// it.
SendSerializedCommandProtocolMessageOnMidi::SendSerializedCommandProtocolMessageOnMidi (std::shared_ptr<framework::serializer::SerializerGeneric> s)
    : serializer (std::move (s))
{
    messageType = MessageType::SendSerializedCommandProtocolMessageOnMidi;
}

juce::String SendSerializedCommandProtocolMessageOnMidi::getInfo() const
{
    return "SendSerializedCommandProtocolMessageOnMidi";
}

SendCommandProtocolMessage::SendCommandProtocolMessage (std::shared_ptr<framework::serializer::SerializerGeneric> s)
    : serializer (std::move (s))
{
    messageType = MessageType::SendCommandProtocolMessage;
}

juce::String SendCommandProtocolMessage::getInfo() const
{
    return "SendCommandProtocolMessage";
}

ReceivedCommandProtocolMessage::ReceivedCommandProtocolMessage (std::shared_ptr<framework::serializer::SerializerGeneric> s)
    : serializer (std::move (s))
{
    messageType = MessageType::ReceivedCommandProtocolMessage;
}

juce::String ReceivedCommandProtocolMessage::getInfo() const
{
    return "ReceivedCommandProtocolMessage";
}

SyncErrorMessage::SyncErrorMessage()
{
    messageType = MessageType::SyncErrorMessage;
}

juce::String SyncErrorMessage::getInfo() const
{
    return "SyncErrorMessage";
}

CommandProtocolRequestGivenUpMessage::CommandProtocolRequestGivenUpMessage (std::uint32_t command, std::uint32_t session)
    : commandId (command)
    , sessionId (session)
{
    messageType = MessageType::CommandProtocolRequestGivenUpMessage;
}

juce::String CommandProtocolRequestGivenUpMessage::getInfo() const
{
    // The header fields follow on lines of their own, in decimal: command 1014 in session 7 ends
    // with "commandId = 1014" and "sessionId = 7".
    return "CommandProtocolRequestGivenUpMessage\ncommandId = " + juce::String (commandId) + "\nsessionId = " + juce::String (sessionId);
}

EnableUserInterfaceMessage::EnableUserInterfaceMessage (bool shouldEnable)
    : enable (shouldEnable)
{
    messageType = MessageType::EnableUserInterfaceMessage;
}

juce::String EnableUserInterfaceMessage::getInfo() const
{
    return "EnableUserInterfaceMessage";
}

InitialRequestsHandledMessage::InitialRequestsHandledMessage()
{
    messageType = MessageType::InitialRequestsHandledMessage;
}

juce::String InitialRequestsHandledMessage::getInfo() const
{
    return "InitialRequestsHandledMessage";
}

BoardsContentReadyMessage::BoardsContentReadyMessage()
{
    messageType = MessageType::BoardsContentReadyMessage;
}

juce::String BoardsContentReadyMessage::getInfo() const
{
    return "BoardsContentReadyMessage";
}

// All four arguments have the same type, so the compiler does not notice a swapped pair; callers
// must keep this order.
CommandProtocolVersionMessage::CommandProtocolVersionMessage (std::uint32_t protocolVersion,
                                                              std::uint32_t modelId,
                                                              std::uint32_t modelVersion,
                                                              std::uint32_t handlerVersion)
    : commandProtocolVersion (protocolVersion)
    , datamodelId (modelId)
    , datamodelVersion (modelVersion)
    , commandHandlerVersion (handlerVersion)
{
    messageType = MessageType::CommandProtocolVersionMessage;
}

juce::String CommandProtocolVersionMessage::getInfo() const
{
    return "CommandProtocolVersionMessage";
}
