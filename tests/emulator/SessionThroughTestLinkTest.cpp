// The test link fits the command-protocol session as it is: a whole connection of each
// command-protocol product runs between the session and the emulator through the link.
#include "EmulatorTestHelpers.h"

#include "support/emulator/CommandProtocolTestLink.h"

#include "device/CommandProtocolHandler.h"
#include "device/CommandProtocolMessages.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "products/ApplicationSpecificProductDefinitions.h"

#include <gtest/gtest.h>

namespace
{
using namespace emulatortest;
using testsupport::CommandProtocolTestLink;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;

Bytes bytesOfSendOnMidi (const juce::Message& message)
{
    const auto& send = static_cast<const SendSerializedCommandProtocolMessageOnMidi&> (message);
    const auto used = send.serializer->getUsedBytes();
    return Bytes (used.begin(), used.end());
}

class SessionThroughTestLink : public ::testing::TestWithParam<int>
{
};

TEST_P (SessionThroughTestLink, ConnectsAndAnswersEveryInitialRequest)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto midiId = GetParam();

    DeviceEmulator emulator (*DeviceProfile::fromProductTable (midiId));
    CommandProtocolTestLink link (emulator, bytesOfSendOnMidi);

    std::vector<std::shared_ptr<framework::commandProtocol::CommandProtocolBase>> initialRequests;
    for (const auto& record : ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
        if (record.midiId == midiId && initialRequests.empty())
            initialRequests = record.initialRequests;

    bool connected = false;
    CommandProtocolHandler session ([&connected]
                                    { return connected; });
    session.listener = &link;

    // As the application: the connection message loads the product's initial requests.
    link.onMessage = [&] (const juce::Message& message)
    {
        if (getMessageType (message) == MessageType::MidiDeviceConnectedMessage)
        {
            session.setInitialRequests (initialRequests);
            connected = true;
        }
    };

    // The version request is recorded by the session and sent by discovery.
    framework::commandProtocol::Context appContext;
    const framework::commandProtocol::command::VersionRequest version (appContext);
    session.onMessageSend (version.getSerialized());
    emulator.receive (commandProtocolFrame (static_cast<std::uint16_t> (midiId), serializedBytes (version)));

    link.pumpUntilQuiet ([&session] (auto payload)
                         { session.onMessageReceived (payload); });

    EXPECT_EQ (session.getState(), CommandProtocolHandler::idle);
    EXPECT_EQ (link.countOf (MessageType::MidiDeviceConnectedMessage), 1);
    EXPECT_EQ (link.countOf (MessageType::InitialRequestsHandledMessage), 1);

    // The initial requests went out last first, each answered once, nothing malformed.
    std::vector<std::uint32_t> expected { 4 };
    for (auto request = initialRequests.rbegin(); request != initialRequests.rend(); ++request)
        expected.push_back ((*request)->commandId);
    EXPECT_EQ (emulator.getReceivedCommandIds(), expected);
    EXPECT_EQ (link.countSent(), static_cast<int> (initialRequests.size()));
    EXPECT_EQ (emulator.countMalformed(), 0);
    for (const auto& frame : emulator.getReceived())
        EXPECT_TRUE (frame.answered);
}

INSTANTIATE_TEST_SUITE_P (Products, SessionThroughTestLink, ::testing::Values (DeviceProfile::delayWithBoardsId, DeviceProfile::multiEffectBoardId));
} // namespace
