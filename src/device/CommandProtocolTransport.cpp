/*
 * Moves command-protocol bytes between the session and the MIDI connection in both directions.
 * Outgoing, handleMessage picks the handler by type, and a serialised message becomes one SysEx
 * frame on the connection. Incoming, deliverReceivedFrame unpacks a frame and passes it to a
 * listener; once the application routes that message back to handleMessage, it reaches the
 * session.
 */
#include "device/CommandProtocolTransport.h"

#include "device/SysexHelpers.h"

CommandProtocolTransport::CommandProtocolTransport (USBMidiConnection& c, CommandProtocolHandler& h)
    : connection (c)
    , handler (h)
{
}

bool CommandProtocolTransport::handleMessage (const juce::Message& message)
{
    // The static_casts rely on the type tag alone. True means the type belongs here, even when the
    // handler then drops a message with a null serializer.
    switch (getMessageType (message))
    {
        case MessageType::SendSerializedCommandProtocolMessageOnMidi:
            handleSendSerializedCommandProtocolMessageOnMidiMessage (static_cast<const SendSerializedCommandProtocolMessageOnMidi&> (message));
            return true;
        case MessageType::SendCommandProtocolMessage:
            handleSendCommandProtocolMessage (static_cast<const SendCommandProtocolMessage&> (message));
            return true;
        case MessageType::ReceivedCommandProtocolMessage:
            handleReceivedCommandProtocolMessage (static_cast<const ReceivedCommandProtocolMessage&> (message));
            return true;
        default:
            return false;
    }
}

void CommandProtocolTransport::handleSendSerializedCommandProtocolMessageOnMidiMessage (const SendSerializedCommandProtocolMessageOnMidi& message)
{
    if (message.serializer == nullptr)
        return;

    const auto used = message.serializer->getUsedBytes();
    // The array takes its own copy of the used bytes, so framing does not work on the serializer
    // itself, which the session may hand over again for a resend.
    juce::Array<juce::uint8> bytes (used.data(), static_cast<int> (used.size()));
    connection.prepareAndSendSysexData (USBMidiConnection::commandProtocolCommand, bytes);
}

void CommandProtocolTransport::handleSendCommandProtocolMessage (const SendCommandProtocolMessage& message)
{
    if (message.serializer != nullptr)
        handler.onMessageSend (message.serializer);
}

void CommandProtocolTransport::handleReceivedCommandProtocolMessage (const ReceivedCommandProtocolMessage& message)
{
    if (message.serializer != nullptr)
        handler.onMessageReceived (message.serializer);
}

bool CommandProtocolTransport::deliverReceivedFrame (const juce::MidiMessage& frame, juce::MessageListener& listener)
{
    if (! frame.isSysEx())
        return false;

    return deliverReceivedFrame (frame.getRawData(), static_cast<size_t> (frame.getRawDataSize()), listener);
}

bool CommandProtocolTransport::deliverReceivedFrame (const juce::uint8* frame, size_t size, juce::MessageListener& listener)
{
    // The length is checked before readFrame looks at the bytes. A null frame takes this path too
    // and is logged with the size it was given.
    if (frame == nullptr || size < static_cast<size_t> (SysexHelpers::headerSize))
    {
        juce::Logger::writeToLog ("Command protocol: a received frame of " + juce::String (static_cast<juce::int64> (size)) + " bytes is too short; dropped");
        return false;
    }

    const auto read = SysexHelpers::readFrame (frame, size);

    // No log line here: a frame with another command is normal traffic that the caller may still
    // handle.
    if (! read.has_value() || read->command != USBMidiConnection::commandProtocolCommand)
        return false;

    auto payload = std::make_shared<framework::serializer::SerializerGeneric> (
        std::span<const std::uint8_t> (read->payload.begin(), static_cast<size_t> (read->payload.size())));
    // The message is a temporary and the listener runs before this returns, so a listener that
    // needs the payload later must keep its own copy of the shared pointer.
    listener.handleMessage (ReceivedCommandProtocolMessage (std::move (payload)));
    return true;
}
