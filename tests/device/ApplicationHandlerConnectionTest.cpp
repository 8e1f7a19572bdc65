// The application's handler through a whole connection to the emulated multi-effect board: boards,
// presets read from the device, settings and the live preset, as the initial phase brings them in.
#include "ApplicationHandlerTestSupport.h"

#include "support/emulator/CommandProtocolTestLink.h"

#include "device/SysexHelpers.h"
#include "framework/commandWrappers/GlobalContext.h"

namespace
{
using namespace apphandlertest;
using testsupport::CommandProtocolTestLink;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;

ApplicationSpecificProductDefinition::Requests initialRequestsOf (int midiId)
{
    for (const auto& record : ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
        if (record.midiId == midiId && ! record.initialRequests.empty())
            return record.initialRequests;
    return {};
}

TEST_F (ApplicationHandlerFixture, AWholeConnectionFillsTheBoardsThePresetsAndTheSettings)
{
    DeviceEmulator emulator (*DeviceProfile::fromProductTable (board258));

    // The device's four presets carry the data of fixture presets, so that they validate here.
    auto& state = emulator.commandProtocolState();
    const auto valid = validPresetsOf (board258);
    ASSERT_GE (valid.size(), state.presets.size());
    for (std::size_t i = 0; i < state.presets.size(); ++i)
    {
        state.presets[i].effectId = static_cast<std::uint32_t> (valid[i].effectId);
        dm::SonoplateData data;
        data.data = valid[i].words;
        state.presets[i].spData.set (data);
    }

    CommandProtocolTestLink link (emulator, [] (const juce::Message& m)
                                  { return bytesOf (*static_cast<const SendSerializedCommandProtocolMessageOnMidi&> (m).serializer); });
    auto& session = handler();
    session.listener = &link;
    link.onMessage = [&] (const juce::Message& m)
    {
        // The application's part: the found device connects the model and brings its initial requests.
        if (getMessageType (m) == T::MidiDeviceConnectedMessage)
        {
            connect (board258);
            session.setInitialRequests (initialRequestsOf (board258));
        }
    };

    // Discovery: the version request, recorded by the session and sent by the connection's scan.
    const auto version = bytesOf (*cp::command::VersionRequest (framework::commandWrappers::context).getSerialized());
    session.onMessageSend (received (version));
    juce::Array<juce::uint8> frame (version.data(), static_cast<int> (version.size()));
    SysexHelpers::addSysexHeaderAndPackData (board258, DeviceEmulator::commandProtocolFrame, frame);
    emulator.receive (frame.begin(), static_cast<std::size_t> (frame.size()));

    link.pumpUntilQuiet ([&] (SerializerPointer s)
                         { session.onMessageReceived (std::move (s)); });

    EXPECT_EQ (session.getState(), CommandProtocolHandler::idle);
    EXPECT_EQ (link.countOf (T::BoardsContentReadyMessage), 1);
    EXPECT_EQ (link.countOf (T::InitialRequestsHandledMessage), 1);
    EXPECT_EQ (link.countOf (T::onSystemStateCurrentBoardAndSlotReceivedMessage), 1);
    EXPECT_EQ (link.countOf (T::onLiveSonoplateReceivedMessage), 1);
    EXPECT_EQ (link.countOf (T::onHardwareStatusReceived), 1);

    // Every device preset stored once as a user preset; every board shows its preset's name.
    for (const auto& preset : state.presets)
    {
        const auto p = stored (preset.spId);
        ASSERT_NE (p, nullptr) << preset.spId;
        EXPECT_TRUE (p->isUser);
        EXPECT_EQ (p->name, juce::String (preset.name));
    }
    EXPECT_EQ (views.libraryRefreshes, static_cast<int> (state.presets.size()));

    const auto& boards = model().products.getCurrentProduct()->boards;
    ASSERT_EQ (boards.size(), 14);
    for (int b = 0; b < 14; ++b)
    {
        ASSERT_EQ (boards[b]->slots.size(), 1);
        EXPECT_EQ (boards[b]->id, "Board " + juce::String (b));
        EXPECT_EQ (boards[b]->slots[0]->sonoplateName, juce::String (state.presets[static_cast<std::size_t> (b) % state.presets.size()].name));
    }

    {
        const juce::ScopedLock hold (model().connectedProduct.settingsLock);
        EXPECT_EQ (model().connectedProduct.settingsGroups, state.settingsGroups);
    }
    EXPECT_EQ (model().connectedProduct.serialNumber, "EMU-0001");
    EXPECT_EQ (views.deviceInfoRefreshes, 1);
}
} // namespace
