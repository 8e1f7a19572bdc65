// The application's handler on live presets (1013, 1014) and on the device's settings groups (93, 94):
// the messages it hands on, the settings list it keeps, the preset read of the initial phase and the
// answers.
#include "ApplicationHandlerTestSupport.h"

#include "device/SettingsMerge.h"
#include "framework/datamodel/FrameworkConstants.h"
#include "support/SettingsRecords.h"
#include "support/juce/CapturingLogger.h"

#include <functional>

namespace
{
using namespace apphandlertest;
namespace names = dm::keys::names;

//==============================================================================
class ApplicationHandlerLive : public ApplicationHandlerFixture
{
protected:
    // The base fixture has to be set up first, as connecting works on the model and handler it
    // provides.
    void SetUp() override
    {
        ApplicationHandlerFixture::SetUp();
        connectTo (board258);
    }

    // The slot is overwritten with 2, although this product has only slot 0. The tests expect 2
    // back, which shows that a live update's slot number is passed on as received and not checked
    // against the product.
    void sendLiveUpdate (const juce::String& spId, const LayerContent& layer1, const LayerContent& layer2, std::uint32_t sessionId = 3)
    {
        auto request = liveUpdateOf (device, 0, layer1, layer2);
        request->payload.slotNumber = 2;
        request->payload.liveSonoplate.spId = spId.toStdString();
        request->sessionId = sessionId;
        dispatch (*request);
    }
};

// One message goes out for each entry of the answer, so two entries must give two payloads in the
// order they were listed.
TEST_F (ApplicationHandlerLive, EachLivePresetReadIsHandedOnInOrder)
{
    cmd::LiveSonoplateReadRequest request (device);
    cmd::LiveSonoplateReadResponse response (request);
    response.status = 0;
    for (const auto* id : { "live-a", "live-b" })
    {
        dm::views::AssignedLiveSonoplate entry;
        entry.liveSonoplate.spId = id;
        entry.liveSonoplate.name = std::string ("Name of ") + id;
        response.result.push_back (entry);
    }
    dispatch (response);

    const auto live = payloadsOf<dm::LiveSonoplate> (T::onLiveSonoplateReceivedMessage);
    // Stops the test before live[0] and live[1] are read from a list that may be shorter.
    ASSERT_EQ (live.size(), 2u);
    EXPECT_EQ (live[0].spId, "live-a");
    EXPECT_EQ (live[0].name, "Name of live-a");
    EXPECT_EQ (live[1].spId, "live-b");

    recorder.clear();
    // The response still holds both entries, so only the status can be what keeps them from being
    // handed on.
    response.status = 1; // a failed answer may be cut: nothing is handed on
    dispatch (response);
    EXPECT_EQ (recorder.getMessages().size(), 0u);
    // A read response is itself an answer, so the handler sends nothing back for it.
    EXPECT_TRUE (sent().empty());
}

// Modifiers and effects are picked separately, each from the first layer that has any. One update
// can therefore hand on modifiers from layer 1 and effects from layer 2, with the modifiers going
// first.
TEST_F (ApplicationHandlerLive, ALiveUpdateOfTheShownPresetHandsOnItsModifierLayerThenItsEffectLayer)
{
    const auto selected = validPresetsOf (board258).at (0).id;
    // Makes this the shown preset. An update naming it or naming no preset is accepted; one naming
    // another preset is answered but hands nothing on.
    select (selected);

    // The first list of a LayerContent holds its modifiers, the second its effects; a list left
    // out is empty and does not count as filled.
    const LayerContent modifiersOnly { { { 3, { 1, 2 } } } };
    const LayerContent effectsOnly { {}, { 4 } };
    const LayerContent both { { { 3, { 1 } } }, { 4, 5 } };

    struct Case
    {
        const char* name;
        juce::String spId;
        LayerContent layer1, layer2;
        std::vector<int> types; // after them, the answer
        // The layer each message should name as its source. Left unset where no such message is
        // expected, in which case it is not compared.
        dm::PersistenceLayer modifierLayer = dm::PersistenceLayer::unset, effectLayer = dm::PersistenceLayer::unset;
    };

    using P = dm::PersistenceLayer;
    // With both layers full, layer 1 wins for both kinds. With layer 1 empty, both come from layer
    // 2. Modifiers only in layer 1 and effects only in layer 2 give one message from each.
    const Case cases[] = {
        { "selected preset, both layers", selected, both, both, { T::handleLiveSonoplateUpdateModifierLayerReceivedMessage, T::handleLiveSonoplateUpdateEffectLayerReceivedMessage }, P::layer1, P::layer1 },
        { "no spId", "", modifiersOnly, effectsOnly, { T::handleLiveSonoplateUpdateModifierLayerReceivedMessage, T::handleLiveSonoplateUpdateEffectLayerReceivedMessage }, P::layer1, P::layer2 },
        { "only layer 2 filled", "", {}, both, { T::handleLiveSonoplateUpdateModifierLayerReceivedMessage, T::handleLiveSonoplateUpdateEffectLayerReceivedMessage }, P::layer2, P::layer2 },
        { "effects only", "", effectsOnly, {}, { T::handleLiveSonoplateUpdateEffectLayerReceivedMessage }, P::unset, P::layer1 },
        { "another preset", "sp-other", both, both, {} },
        { "nothing filled", "", {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        recorder.clear();
        sendLiveUpdate (c.spId, c.layer1, c.layer2);

        auto expected = c.types;
        expected.push_back (T::SendSerializedCommandProtocolMessageOnMidi);
        // Compares the full list of types, which fixes the order and the count. This matters
        // because the loops below pass without checking anything when a message is missing.
        EXPECT_EQ (recorder.getTypes(), expected);

        for (const auto& [slot, layer] : payloadsOf<LayerOf> (T::handleLiveSonoplateUpdateModifierLayerReceivedMessage))
        {
            EXPECT_EQ (slot, 2);
            EXPECT_EQ (layer.persistence, c.modifierLayer);
            EXPECT_FALSE (layer.modifiers.empty());
        }
        for (const auto& [slot, layer] : payloadsOf<LayerOf> (T::handleLiveSonoplateUpdateEffectLayerReceivedMessage))
        {
            EXPECT_EQ (slot, 2);
            EXPECT_EQ (layer.persistence, c.effectLayer);
            EXPECT_FALSE (layer.effects.empty());
        }

        const auto answer = onlyAnswer();
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (answer->commandId, 1015u);
        // The same status is expected whether the update was used or ignored, so the device cannot
        // tell from it if the layers were taken over.
        EXPECT_EQ (answer->status, 0xFFFFFFFFu);
    }
}

TEST_F (ApplicationHandlerLive, ALiveUpdateIsAnsweredWithTheUndefinedStatus)
{
    sendLiveUpdate ("", {}, {}, 5);
    ASSERT_EQ (sent().size(), 1u);
    // Fixes the exact bytes of the answer for an update with nothing in it, where the test above
    // looks only at the command id and status.
    EXPECT_EQ (testsupport::toHex (sent().front()), "DD 0F 00 14 FF FF FF FF 03 00 04 01 00");
}

//==============================================================================
using testsupport::group;
using testsupport::setting;

// Board and slot are text, as settings values are, which lets a test send an empty, negative or
// far too long number.
dm::SettingsGroup systemState (const std::string& board, const std::string& slot)
{
    return group ("SystemState", { setting (names::systemState::board, board), setting (names::systemState::slot, slot) });
}

// The semantic version is derived from the given one, so "2.1" becomes "2.1.0" and a test can tell
// the two fields apart.
dm::SettingsGroup productInfo (const std::string& version, const std::string& serial)
{
    return group ("ProductInfo", { setting (names::productInfo::softwareVersion, version), setting (names::productInfo::semanticVersion, version + ".0"), setting (names::productInfo::serialNumber, serial) });
}

// Connects board54, whose 64 boards with two slots set the range for the board and slot tests.
// Groups reach the handler in two ways: as the answer to a settings read, which gets no reply, or
// as the device's own update, which does.
class ApplicationHandlerSettings : public ApplicationHandlerFixture
{
protected:
    void SetUp() override
    {
        ApplicationHandlerFixture::SetUp();
        connectTo (board54);
    }

    void answerSettingsRead (std::vector<dm::SettingsGroup> groups, std::uint32_t status = 0)
    {
        answerReadRequest<cmd::SettingsReadRequest, cmd::SettingsReadResponse> (std::move (groups), status);
    }

    void sendSettings (std::vector<dm::SettingsGroup> groups, std::uint32_t sessionId = 3)
    {
        cmd::SettingsUpdateRequest request (device, std::move (groups));
        request.sessionId = sessionId;
        dispatch (request);
    }

    // Returns a copy taken under the lock, so that comparing it needs no lock and later merges
    // cannot change it.
    std::vector<dm::SettingsGroup> storedGroups()
    {
        const juce::ScopedLock hold (model().connectedProduct.settingsLock);
        return model().connectedProduct.settingsGroups;
    }

    // Version request recorded and accepted with one initial request, the settings read, in flight.
    std::shared_ptr<cmd::SettingsReadRequest> startInitialPhase()
    {
        // Handed back to the caller, which builds the matching response from this same request.
        auto read = std::make_shared<cmd::SettingsReadRequest> (device);
        handler().setInitialRequests ({ read });
        cp::command::VersionRequest version (device);
        // The request must be recorded before its answer arrives; the session would otherwise have
        // nothing to match the answer's session id with.
        handler().onMessageSend (version.getSerialized());
        handler().onMessageReceived (versionAnswer (version.sessionId));
        EXPECT_EQ (handler().getState(), CommandProtocolHandler::initialRequestPending);
        return read;
    }
};

TEST_F (ApplicationHandlerSettings, TheFirstAnswerIsStoredWholeAndLaterGroupsAreMergedIntoIt)
{
    // The order of the groups and of the settings within them is part of the comparison, and the
    // index-based changes to the expected list below depend on it.
    const std::vector<dm::SettingsGroup> first {
        productInfo ("2.1", "SN-1"),
        systemState ("1", "0"),
        group ("ProductSettings", { setting ("tempo", "120", "bpm"), setting ("killDry", "0") }),
    };
    answerSettingsRead (first);

    EXPECT_EQ (storedGroups(), first);
    EXPECT_EQ (model().connectedProduct.softwareVersion, "2.1");
    EXPECT_EQ (model().connectedProduct.semanticVersion, "2.1.0");
    EXPECT_EQ (model().connectedProduct.serialNumber, "SN-1");
    EXPECT_EQ (views.deviceInfoRefreshes, 1);
    EXPECT_TRUE (sent().empty());

    // Only the slot: that value is replaced, everything else stays.
    sendSettings ({ group ("SystemState", { setting (names::systemState::slot, "1") }) }, 6);
    auto expected = first;
    // Index 1 is the SystemState group and its setting 1 is the slot; the board beside it was not
    // sent and must keep its value.
    expected[1].settings[1].value = "1";
    EXPECT_EQ (storedGroups(), expected);
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (testsupport::toHex (sent().front()), "7D 01 00 18 FF FF FF FF 03 00 04 01 00");

    // A new key joins its group, a new group the list; a known setting takes every received field.
    sendSettings ({ group ("ProductSettings", { setting ("bypassMode", "1"), setting ("tempo", "90", "ms") }),
                    group ("MidiSettings", { setting ("channelIn", "3") }) });
    // tempo was sent second but keeps its place at index 0, with value and unit both replaced.
    // bypassMode is new and goes behind killDry, and MidiSettings becomes the last group.
    expected[2].settings[0] = setting ("tempo", "90", "ms");
    expected[2].settings.push_back (setting ("bypassMode", "1"));
    expected.push_back (group ("MidiSettings", { setting ("channelIn", "3") }));
    EXPECT_EQ (storedGroups(), expected);

    // A failed settings answer may be cut: it changes nothing.
    answerSettingsRead ({ group ("Other", {}) }, 1);
    EXPECT_EQ (storedGroups(), expected);
}

// The device counts boards from 1 and the message from 0, while slots start at 0 on both sides. On
// 64 boards with two slots, "64" and "1" become { 63, 1 }, whereas "65" or slot "2" is one too
// far.
TEST_F (ApplicationHandlerSettings, TheCurrentBoardAndSlotAreHandedOnOnlyWithinTheProductsRange)
{
    struct Case
    {
        dm::SettingsGroup state;
        std::vector<BoardAndSlot> delivered;
    };

    // The cases share one connection, so the stored SystemState already has a slot when the last
    // case sends a board alone. That nothing is delivered shows that the message is made from the
    // received group, not from the merged list.
    const Case cases[] = {
        { systemState ("1", "0"), { { 0, 0 } } },
        { systemState ("64", "1"), { { 63, 1 } } }, // the last board and slot
        { systemState ("65", "0"), {} },
        { systemState ("0", "0"), {} },
        { systemState ("1", "2"), {} },
        { systemState ("1", "-1"), {} },
        { systemState ("", "0"), {} },
        { systemState ("99999999999", "0"), {} },
        { group ("SystemState", { setting (names::systemState::board, "1") }), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state.settings.front().value);
        // Without this the answers of earlier cases would add up and the count of one below would
        // fail.
        recorder.clear();
        sendSettings ({ c.state });
        EXPECT_EQ (payloadsOf<BoardAndSlot> (T::onSystemStateCurrentBoardAndSlotReceivedMessage), c.delivered);
        EXPECT_EQ (sent().size(), 1u); // answered in every case
    }
}

TEST_F (ApplicationHandlerSettings, TheSystemStateOfTheInitialPhaseReadsTheSelectedPresetOnce)
{
    // Only has to be the selected preset; it comes from board258 although this fixture connects
    // board54.
    const auto selected = validPresetsOf (board258).at (0).id;
    select (selected);

    const auto read = startInitialPhase();
    cmd::SettingsReadResponse answer (*read);
    answer.status = 0;
    // Board "2" and slot "1" are expected as { 1, 1 } in the message.
    answer.result = { systemState ("2", "1") };
    handler().onMessageReceived (received (answer));

    // The read went out next, as the last initial request.
    const auto all = sent();
    // The settings read and the preset read. The version request was only recorded with the
    // session, so it is not among them.
    ASSERT_EQ (all.size(), 2u);
    SerializerGeneric s (all[1].data(), all[1].size());
    cmd::SonoplateReadRequest presetRead (device, s, true);
    EXPECT_EQ (presetRead.commandId, 32u);
    ASSERT_EQ (presetRead.query.filters.size(), 1u);
    EXPECT_EQ (presetRead.query.filters[0].value, selected.toStdString());
    EXPECT_EQ (presetRead.query.includes.size(), 1u); // its data, not its artist
    EXPECT_EQ (payloadsOf<BoardAndSlot> (T::onSystemStateCurrentBoardAndSlotReceivedMessage), (std::vector<BoardAndSlot> { { 1, 1 } }));

    // Answered: the phase ends; the same state later queues nothing.
    const auto header = handler().getLastSentHeader();
    // This answers the preset read, the last request of the phase. The session has to be idle
    // before the state is sent again, or the second half would still test the initial phase.
    handler().onMessageReceived (answerTo (header.commandId, header.sessionId));
    ASSERT_EQ (handler().getState(), CommandProtocolHandler::idle);
    sendSettings ({ systemState ("2", "1") });
    EXPECT_TRUE (handler().getInitialRequests().isEmpty());
    // The two reads from before plus one answer; a third read would make it four.
    EXPECT_EQ (sent().size(), 3u); // only the answer to 94 went out
}

// The counterpart to the test above: nothing is selected, so the answer to the settings read
// already completes the phase and the session goes idle.
TEST_F (ApplicationHandlerSettings, WithoutASelectedPresetTheInitialPhaseReadsNothing)
{
    const auto read = startInitialPhase();
    cmd::SettingsReadResponse answer (*read);
    answer.status = 0;
    answer.result = { systemState ("1", "0") };
    handler().onMessageReceived (received (answer));

    EXPECT_EQ (sent().size(), 1u);
    EXPECT_EQ (handler().getState(), CommandProtocolHandler::idle);
    // The end of the phase is announced once even though no preset read came in between.
    EXPECT_EQ (recorder.countOf (T::InitialRequestsHandledMessage), 1);
}

TEST_F (ApplicationHandlerSettings, AKnownSerialNumberDoesNotRefreshTheDeviceInfo)
{
    // No serial number is known yet, so the first one counts as new and refreshes the view.
    sendSettings ({ productInfo ("1.0", "SN-7") });
    EXPECT_EQ (views.deviceInfoRefreshes, 1);

    sendSettings ({ productInfo ("1.1", "SN-7") });
    EXPECT_EQ (views.deviceInfoRefreshes, 1);
    // The new version is stored all the same; only the refresh depends on the serial number.
    EXPECT_EQ (model().connectedProduct.softwareVersion, "1.1");

    sendSettings ({ productInfo ("1.1", "SN-8") });
    EXPECT_EQ (views.deviceInfoRefreshes, 2);
}

// Two updates the device sends itself, of 12,000 new settings each: both answered, the list kept within
// the caps with a log line for each update, and what was stored before keeps its place and its value.
TEST_F (ApplicationHandlerSettings, TwoUpdatesOfTwelveThousandSettingsAreAnsweredAndKeptWithinTheCaps)
{
    // Four settings stored ahead of the flood. They are used below to check that a full list turns
    // new entries away instead of pushing old ones out.
    answerSettingsRead ({ productInfo ("2.1", "SN-1"), group ("ProductSettings", { setting ("tempo", "120") }) });
    // Created after the first answer, so that it captures only the lines logged from the two
    // updates on.
    testsupport::CapturingLogger log;

    for (int round = 0; round < 2; ++round)
    {
        std::vector<dm::SettingsGroup> update;
        for (int g = 0; g < 12; ++g)
        {
            // The round is part of the name, so the second update brings 12 new groups rather than
            // repeating the first: 2 x 12 x 1000 settings in all.
            update.push_back (group ("Flood" + std::to_string (round) + "-" + std::to_string (g), {}));
            for (int k = 0; k < 1000; ++k)
                update.back().settings.push_back (setting ("key" + std::to_string (k), "v"));
        }
        sendSettings (std::move (update), (std::uint32_t) (10 + round));
    }

    EXPECT_EQ (sent().size(), 2u);
    const auto stored = storedGroups();
    int total = 0;
    for (const auto& g : stored)
    {
        EXPECT_LE ((int) g.settings.size(), settingsmerge::deviceLimits.settingsPerGroup) << g.name;
        total += (int) g.settings.size();
    }
    // An exact match, not an upper bound: the list must be filled right up to the cap, so dropping
    // a whole update would fail as well.
    EXPECT_EQ (total, settingsmerge::deviceLimits.settings);
    EXPECT_LE ((int) stored.size(), settingsmerge::deviceLimits.groups);
    ASSERT_GE (stored.size(), 2u);
    EXPECT_EQ (stored[0], productInfo ("2.1", "SN-1"));
    EXPECT_EQ (stored[1], group ("ProductSettings", { setting ("tempo", "120") }));

    int logged = 0;
    for (const auto& line : log.getLines())
        logged += line.contains ("settings were not kept") ? 1 : 0;
    // One line for an update, however many settings it lost, so that a large update cannot flood
    // the log too.
    EXPECT_EQ (logged, 2);
}

// The group is both passed on whole as a message and kept in the settings list, which was empty
// before and so holds nothing else.
TEST_F (ApplicationHandlerSettings, TheHardwareStatusGroupIsHandedOnAndStored)
{
    const auto status = group ("HardwareStatus", { setting ("x", "17") });
    sendSettings ({ status });

    EXPECT_EQ (payloadsOf<dm::SettingsGroup> (T::onHardwareStatusReceived), (std::vector<dm::SettingsGroup> { status }));
    EXPECT_EQ (storedGroups(), (std::vector<dm::SettingsGroup> { status }));
    // Handing the group on must not replace or overtake the answer, which still goes out last.
    EXPECT_EQ (recorder.getTypes().back(), T::SendSerializedCommandProtocolMessageOnMidi);
}
} // namespace
