// The test link between a command-protocol handler and the emulator: what it records, what it puts on
// the wire for type 45, and what its pump hands to the handler's receive side.
#include "EmulatorTestHelpers.h"

#include "support/emulator/CommandProtocolTestLink.h"

#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/CommandWrappersBoards.h"
#include "messages/BaseMessage.h"

#include <gtest/gtest.h>

namespace
{
using namespace emulatortest;
using testsupport::CommandProtocolTestLink;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using SerializerPointer = std::shared_ptr<framework::serializer::SerializerGeneric>;

// Stands in for the handler's messages: type 45 with a serialised message, and a flag message.
struct SendOnMidi : BaseMessage
{
    explicit SendOnMidi (SerializerPointer s)
        : serializer (std::move (s))
    {
        messageType = MessageType::SendSerializedCommandProtocolMessageOnMidi;
    }

    SerializerPointer serializer;
};

struct EnableInterface : BaseMessage
{
    explicit EnableInterface (bool on)
        : enable (on)
    {
        messageType = MessageType::EnableUserInterfaceMessage;
    }

    bool enable;
};

Bytes bytesOf (const juce::Message& message)
{
    const auto used = static_cast<const SendOnMidi&> (message).serializer->getUsedBytes();
    return Bytes (used.begin(), used.end());
}

Bytes bytesOf (const SerializerPointer& s)
{
    const auto readable = s->getReadableBytes();
    return Bytes (readable.begin(), readable.end());
}

class TestLink : public ::testing::Test
{
protected:
    // A message listener needs the message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    DeviceEmulator emulator { DeviceProfile::multiEffectBoard() };
    CommandProtocolTestLink link { emulator, [] (const juce::Message& m)
                                   { return bytesOf (m); } };
    framework::commandProtocol::Context appContext;

    void SetUp() override { appContext.setSessionCounter (2); } // the first request takes session 3

    void send (const framework::commandProtocol::CommandProtocolBase& message)
    {
        const SendOnMidi delivered (message.getSerialized());
        link.handleMessage (delivered);
    }
};

TEST_F (TestLink, RecordsDeliveriesAndPutsType45OnTheWire)
{
    link.setPayloadCopier ([] (const juce::Message& m) -> std::any
                           {
                               if (auto* e = dynamic_cast<const EnableInterface*> (&m))
                                   return e->enable;
                               return {}; });

    const EnableInterface off (false);
    link.handleMessage (off);
    send (framework::commandProtocol::command::EventRequest (appContext, 13));

    const auto messages = link.getMessages();
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[0].type, MessageType::EnableUserInterfaceMessage);
    EXPECT_EQ (std::any_cast<bool> (messages[0].payload), false);
    EXPECT_EQ (messages[1].type, MessageType::SendSerializedCommandProtocolMessageOnMidi);
    EXPECT_EQ (toHex (std::any_cast<Bytes> (messages[1].payload)), "18 00 0C 00 00 04 01 34");

    // The frame the MIDI connection would send: 0x68 with the device's id and the packed bytes.
    const auto received = emulator.getReceived();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].bytes, commandProtocolFrame (258, fromHex ("18 00 0C 00 00 04 01 34")));
    EXPECT_EQ (emulator.getEventIds(), std::vector<std::uint32_t> { 13 });
    EXPECT_EQ (link.countSent(), 1);
}

TEST_F (TestLink, PumpHandsDuePayloadsAndPassesOverTheRest)
{
    send (framework::commandProtocol::command::EventRequest (appContext, 13));
    emulator.sendStatusPackage();
    emulator.sendFrame (fromHex ("F0 00 20 1E 01 02 68 00 F7")); // another manufacturer

    std::vector<Bytes> handed;
    EXPECT_EQ (link.pump ([&] (SerializerPointer s)
                          { handed.push_back (bytesOf (s)); }),
               1);
    ASSERT_EQ (handed.size(), 1u);
    EXPECT_EQ (toHex (handed[0]), "1C 04 0C 00 00 04 01");
    EXPECT_EQ (link.getPassedOver().size(), 2u);
}

TEST_F (TestLink, PumpUntilQuietFollowsTheHandlersNextRequests)
{
    emulator.setAnswerDelay (10);
    send (framework::commandProtocol::command::EventRequest (appContext, 13));

    // A receive side that sends the next request on each answer, twice.
    std::vector<std::uint32_t> answered;
    const auto receive = [&] (SerializerPointer s)
    {
        answered.push_back (bytesOf (s)[0]);
        if (answered.size() < 3)
            send (*framework::commandWrappers::boardPreview());
    };

    EXPECT_EQ (link.pumpUntilQuiet (receive), 3);
    EXPECT_EQ (answered, (std::vector<std::uint32_t> { 0x1C, 0xAD, 0xAD }));
    EXPECT_EQ (emulator.now(), 30);
    EXPECT_EQ (emulator.countMalformed(), 0);
}
} // namespace
