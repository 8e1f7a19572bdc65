// The events of the command-protocol session and the serialised messages it puts on the wire.
#pragma once

#include "messages/BaseMessage.h"

#include "framework/serializer/SerializerGeneric.h"

#include <cstdint>
#include <memory>

// A device has answered discovery. productId -1 means "the id the MIDI connection recorded",
// firmwareVersion -1 means unknown (a command-protocol device reports its versions separately).
class MidiDeviceConnectedMessage : public BaseMessage
{
public:
    MidiDeviceConnectedMessage (int productId, int firmwareVersion);
    juce::String getInfo() const override;

    const int productId;
    const int firmwareVersion;
};

// Bytes of one command-protocol message to frame as SysEx 0x68 and send. The session's requests and
// the answers to the device's own requests both leave this way.
class SendSerializedCommandProtocolMessageOnMidi : public BaseMessage
{
public:
    explicit SendSerializedCommandProtocolMessageOnMidi (std::shared_ptr<framework::serializer::SerializerGeneric> serializer);
    juce::String getInfo() const override;

    const std::shared_ptr<framework::serializer::SerializerGeneric> serializer;
};

// A serialised request from the application's roads, handed to the session's onMessageSend.
class SendCommandProtocolMessage : public BaseMessage
{
public:
    explicit SendCommandProtocolMessage (std::shared_ptr<framework::serializer::SerializerGeneric> serializer);
    juce::String getInfo() const override;

    const std::shared_ptr<framework::serializer::SerializerGeneric> serializer;
};

// The unpacked payload of a received 0x68 frame, read from position 0, for the session's receive side.
class ReceivedCommandProtocolMessage : public BaseMessage
{
public:
    explicit ReceivedCommandProtocolMessage (std::shared_ptr<framework::serializer::SerializerGeneric> serializer);
    juce::String getInfo() const override;

    const std::shared_ptr<framework::serializer::SerializerGeneric> serializer;
};

// The initial requests were not all answered within their time limit.
class SyncErrorMessage : public BaseMessage
{
public:
    SyncErrorMessage();
    juce::String getInfo() const override;
};

// A request stayed unanswered through every resend and was dropped; the session has gone on with the
// next request. The header fields name the request given up.
class CommandProtocolRequestGivenUpMessage : public BaseMessage
{
public:
    CommandProtocolRequestGivenUpMessage (std::uint32_t commandId, std::uint32_t sessionId);
    juce::String getInfo() const override;

    const std::uint32_t commandId;
    const std::uint32_t sessionId;
};

class EnableUserInterfaceMessage : public BaseMessage
{
public:
    explicit EnableUserInterfaceMessage (bool enable);
    juce::String getInfo() const override;

    const bool enable;
};

class InitialRequestsHandledMessage : public BaseMessage
{
public:
    InitialRequestsHandledMessage();
    juce::String getInfo() const override;
};

// The last preset read of the initial phase has been answered.
class BoardsContentReadyMessage : public BaseMessage
{
public:
    BoardsContentReadyMessage();
    juce::String getInfo() const override;
};

// The four values of the device's version answer, in wire order.
class CommandProtocolVersionMessage : public BaseMessage
{
public:
    CommandProtocolVersionMessage (std::uint32_t commandProtocolVersion,
                                   std::uint32_t datamodelId,
                                   std::uint32_t datamodelVersion,
                                   std::uint32_t commandHandlerVersion);
    juce::String getInfo() const override;

    const std::uint32_t commandProtocolVersion;
    const std::uint32_t datamodelId;
    const std::uint32_t datamodelVersion;
    const std::uint32_t commandHandlerVersion;
};
