// The command-protocol transport: the session's serialised messages on the wire as 0x68 frames of the
// connected product, the application's requests into the session, and received frames back in.
#include "CommandProtocolTestHelpers.h"
#include "MidiConnectionTestHelpers.h"

#include "device/CommandProtocolTransport.h"

namespace
{
using namespace midiconnectiontest;
using handlertest::bytesOf;
using handlertest::versionAnswer;

class CommandProtocolTransportTest : public MidiConnectionFixture
{
protected:
    CommandProtocolTransportTest()
    {
        session.listener = &events;
    }

    // The answer to the device's live-preset update of session 5.
    static std::shared_ptr<framework::serializer::SerializerGeneric> liveUpdateAnswer()
    {
        framework::commandProtocol::Context context;
        framework::commands::LiveSonoplateUpdateRequest request (context);
        request.sessionId = 5;
        return framework::commands::LiveSonoplateUpdateResponse (request).getSerialized();
    }

    CommandProtocolHandler session { []
                                     { return false; } };
    testsupport::RecordingMessageListener events;
};

TEST_F (CommandProtocolTransportTest, SerialisedMessagesGoOutAsFramesOfTheConnectedProductOnly)
{
    auto& pedal = plugIn (258);
    auto& midi = makeConnection ({ 258 });
    CommandProtocolTransport transport (midi, session);

    // Nothing connected yet: the connection drops the bytes.
    EXPECT_TRUE (transport.handleMessage (SendSerializedCommandProtocolMessageOnMidi (liveUpdateAnswer())));
    EXPECT_TRUE (pedal.getReceived().empty());

    midi.startScanning();
    ASSERT_TRUE (waitUntilFound());
    const auto before = receivedWithCommand (pedal, USBMidiConnection::commandProtocolCommand).size();

    EXPECT_TRUE (transport.handleMessage (SendSerializedCommandProtocolMessageOnMidi (liveUpdateAnswer())));
    ASSERT_TRUE (pumpUntil ([&]
                            { return receivedWithCommand (pedal, USBMidiConnection::commandProtocolCommand).size() > before; }));
    EXPECT_EQ (toHex (receivedWithCommand (pedal, USBMidiConnection::commandProtocolCommand).back()),
               "F0 00 20 1F 01 02 68 47 5D 0F 00 14 7F 7F 7F 40 7F 03 00 04 01 00 F7");
}

TEST_F (CommandProtocolTransportTest, RequestsGoIntoTheSessionAndReceivedMessagesIntoItsReceiveSide)
{
    auto& midi = makeConnection ({ 258 });
    CommandProtocolTransport transport (midi, session);
    framework::commandProtocol::Context context;
    framework::commandProtocol::command::VersionRequest version (context);

    // 46: in state 0 the session records the version request without sending it.
    EXPECT_TRUE (transport.handleMessage (SendCommandProtocolMessage (version.getSerialized())));
    EXPECT_EQ (session.getState(), CommandProtocolHandler::versionSent);
    EXPECT_EQ (session.getLastSentHeader().sessionId, version.sessionId);

    // 47: the matching version answer connects the device (the model is not connected) and ends the
    // initial phase at once (there are no initial requests).
    EXPECT_TRUE (transport.handleMessage (ReceivedCommandProtocolMessage (versionAnswer (version.sessionId))));
    EXPECT_EQ (events.countOf (MessageType::MidiDeviceConnectedMessage), 1);
    EXPECT_EQ (session.getState(), CommandProtocolHandler::idle);

    EXPECT_FALSE (transport.handleMessage (MidiDeviceDisconnectMessage()));
}

TEST_F (CommandProtocolTransportTest, AReceived0x68FrameBecomesAReceivedCommandProtocolMessage)
{
    testsupport::RecordingMessageListener application;
    application.copyPayload = [] (const juce::Message& m) -> std::any
    {
        if (auto* received = dynamic_cast<const ReceivedCommandProtocolMessage*> (&m))
        {
            const auto readable = received->serializer->getReadableBytes();
            return handlertest::Bytes (readable.begin(), readable.end());
        }
        return {};
    };

    const auto answer = bytesOf (*liveUpdateAnswer());
    juce::Array<juce::uint8> payload (answer.data(), static_cast<int> (answer.size()));
    const auto frame = SysexHelpers::addSysexHeaderAndPackData (258, USBMidiConnection::commandProtocolCommand, payload);

    EXPECT_TRUE (CommandProtocolTransport::deliverReceivedFrame (juce::MidiMessage (frame.getData(), static_cast<int> (frame.getSize())), application));
    ASSERT_EQ (application.getTypes(), (std::vector<int> { MessageType::ReceivedCommandProtocolMessage }));
    EXPECT_EQ (std::any_cast<handlertest::Bytes> (application.getMessages().front().payload), answer);

    // Too short for a header, another command, not SysEx at all: nothing is delivered.
    const auto shortFrame = fromHex ("F0 00 20 1F 01 02");
    const auto otherCommand = fromHex ("F0 00 20 1F 01 02 46 00 F7");
    EXPECT_FALSE (CommandProtocolTransport::deliverReceivedFrame (shortFrame.data(), shortFrame.size(), application));
    EXPECT_FALSE (CommandProtocolTransport::deliverReceivedFrame (juce::MidiMessage (otherCommand.data(), static_cast<int> (otherCommand.size())), application));
    EXPECT_FALSE (CommandProtocolTransport::deliverReceivedFrame (juce::MidiMessage::noteOn (1, 60, 0.5f), application));
    EXPECT_EQ (application.getMessages().size(), 1u);

    // A frame with no payload gives an empty message, which the session ignores.
    const auto emptyFrame = fromHex ("F0 00 20 1F 01 02 68 F7");
    EXPECT_TRUE (CommandProtocolTransport::deliverReceivedFrame (emptyFrame.data(), emptyFrame.size(), application));
    EXPECT_TRUE (std::any_cast<handlertest::Bytes> (application.getMessages().back().payload).empty());
}
} // namespace
