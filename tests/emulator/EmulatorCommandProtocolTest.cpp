// The command-protocol side of the emulator: the initial requests of both products answered from the
// device state, one case per kind of answer, the device's own requests and what it records.
#include "EmulatorTestHelpers.h"

#include "framework/commandProtocol/command/CommandHeader.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/CommandWrappers.h"
#include "framework/commands/Commands.h"
#include "framework/datamodel/LiveSonoplateLayer.h"
#include "products/ApplicationSpecificProductDefinitions.h"

#include <gtest/gtest.h>

namespace
{
using namespace emulatortest;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::FrameFault;

namespace cmd = framework::commands;
namespace cp = framework::commandProtocol;
namespace dm = framework::datamodel;

// Reads what the emulator sent as a response of class Response, on a context of the test's own.
template <typename Response>
Response readAnswer (const Bytes& sentFrame)
{
    // Static, so it outlives the response that is returned. There is one context for each response
    // class, apart from the emulator's own.
    static cp::Context context;
    const auto payload = payloadOf (sentFrame);
    framework::serializer::SerializerGeneric s (payload.data(), payload.size());
    Response response (context, s, true);
    // Bytes left over mean that the answer and the class disagree about the format, even if the
    // fields read so far look right.
    EXPECT_TRUE (s.isCompletelyRead());
    return response;
}

// Reads the header and ignores what follows, so it serves for any command, including the requests
// that the device itself sends.
cp::command::CommandHeader headerOf (const Bytes& sentFrame)
{
    static cp::Context context;
    const auto payload = payloadOf (sentFrame);
    framework::serializer::SerializerGeneric s (payload.data(), payload.size());
    return cp::command::CommandHeader (context, s);
}

// Serialises a value by itself, for comparing what would travel instead of the objects in memory.
// Just the written part of the buffer is returned.
template <typename T>
Bytes wireBytes (const T& value)
{
    framework::serializer::SerializerGeneric s (64);
    s << value;
    const auto used = s.getUsedBytes();
    return Bytes (used.begin(), used.end());
}

// One request and its outcome: the answer frame, left empty when nothing was due, and the
// emulator's own record of the request.
struct Exchange
{
    Bytes answer;
    testsupport::ReceivedFrame record;
};

Exchange roundTrip (DeviceEmulator& emulator, const cp::CommandProtocolBase& request)
{
    // The frame carries the product id of the emulator's profile, so the request is addressed to
    // this device whichever product it stands for.
    emulator.receive (commandProtocolFrame (emulator.getProfile().productId, serializedBytes (request)));
    // Collected without advancing the time, so this works for an emulator that answers without
    // delay. A frame still waiting from earlier would break the limit of one.
    const auto due = emulator.takeDueFrames();
    EXPECT_LE (due.size(), 1u);
    // The request was the last frame received, so the last record belongs to it.
    return { due.empty() ? Bytes {} : due.front().bytes, emulator.getReceived().back() };
}

//==============================================================================
// Every answer read back equals what the state holds for that request.
void expectAnswerFromState (DeviceEmulator& emulator, const cp::CommandProtocolBase& request, const Bytes& answer)
{
    auto& state = emulator.commandProtocolState();
    const auto header = headerOf (answer);
    // A response has the id of its request plus one, for example 34 and 35 or 1004 and 1005. The
    // session id comes back unchanged, and the two together tie an answer to its request.
    EXPECT_EQ (header.commandId, request.commandId + 1);
    EXPECT_EQ (header.sessionId, request.sessionId);
    // Sender 1 is the device; the requests it starts itself carry the same number.
    EXPECT_EQ (header.senderId, 1u);
    EXPECT_EQ (header.status, 0u);

    switch (request.commandId)
    {
        case cp::commandIdEventRequest:
            // The answer to an event request has no response class to read here, so its length
            // stands for its content.
            EXPECT_EQ (payloadOf (answer).size(), 7u);
            break;
        case cmd::MidiCCMappingReadRequest::commandNumber:
            EXPECT_EQ (readAnswer<cmd::MidiCCMappingReadResponse> (answer).result, state.ccMappings);
            break;
        case cmd::LiveSonoplateReadRequest::commandNumber:
            // Compared on the wire: a live preset also holds state that never travels.
            EXPECT_EQ (wireBytes (readAnswer<cmd::LiveSonoplateReadResponse> (answer).result), wireBytes (std::vector { state.live }));
            break;
        case cmd::EffectReadRequest::commandNumber:
            EXPECT_EQ (readAnswer<cmd::EffectReadResponse> (answer).result, state.effects);
            break;
        case cmd::MidiPCMappingReadRequest::commandNumber:
        {
            // The command number has already settled the class, which is what makes this
            // static_cast valid.
            const auto& query = static_cast<const cmd::MidiPCMappingReadRequest&> (request).query;
            ASSERT_EQ (query.filters.size(), 1u);
            // The filter holds the direction as text while the mapping holds a number. The answer
            // must be one mapping of the direction asked for.
            const auto direction = std::stoi (query.filters[0].value);
            const auto result = readAnswer<cmd::MidiPCMappingReadResponse> (answer).result;
            ASSERT_EQ (result.size(), 1u);
            EXPECT_EQ (result[0].direction, direction);
            break;
        }
        case cmd::SettingsReadRequest::commandNumber:
            EXPECT_EQ (readAnswer<cmd::SettingsReadResponse> (answer).result, state.settingsGroups);
            break;
        case cmd::AssignedSonoplateReadRequest::commandNumber:
            EXPECT_EQ (readAnswer<cmd::AssignedSonoplateReadResponse> (answer).result, state.assignments);
            break;
        default:
            // An initial request without a case above fails here, so a request added to the
            // product table cannot pass unchecked.
            ADD_FAILURE() << "unexpected initial request " << request.commandId;
    }
}

// The parameter is the product's MIDI id. It selects both the device profile and the list of
// initial requests.
class InitialRequests : public ::testing::TestWithParam<int>
{
};

TEST_P (InitialRequests, EachDecodesAndIsAnsweredFromTheState)
{
    const auto midiId = GetParam();
    DeviceEmulator emulator (*DeviceProfile::fromProductTable (midiId));

    // The delay's list sits in another application's record of the table, so it is looked up by id
    // among all records.
    ApplicationSpecificProductDefinition::Requests requests;
    for (const auto& record : ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
        if (record.midiId == midiId && requests.empty())
            requests = record.initialRequests;
    // Guards the loop below, which would pass without checking anything if the lookup had found no
    // list.
    ASSERT_EQ (requests.size(), midiId == DeviceProfile::delayWithBoardsId ? 7u : 4u);

    // The requests run one after another on the same emulator, as they would after a connection,
    // so an answer must not spoil the state for the next one.
    for (const auto& request : requests)
    {
        SCOPED_TRACE ("request " + std::to_string (request->commandId));
        const auto [answer, record] = roundTrip (emulator, *request);
        EXPECT_TRUE (record.decodedWhole);
        EXPECT_FALSE (record.malformed());
        // Fatal, because the checks that follow decode the answer and need its bytes.
        ASSERT_FALSE (answer.empty());
        expectAnswerFromState (emulator, *request, answer);
    }

    EXPECT_EQ (emulator.countMalformed(), 0);
}

INSTANTIATE_TEST_SUITE_P (Products, InitialRequests, ::testing::Values (DeviceProfile::delayWithBoardsId, DeviceProfile::multiEffectBoardId));

TEST (EmulatorCommandProtocol, BoardReadOfTheDelayHolds128EntriesInBoardOrder)
{
    DeviceEmulator emulator (DeviceProfile::delayWithBoards());
    const auto answer = roundTrip (emulator, cmd::AssignedSonoplateReadRequest (emulator.getContext())).answer;

    const auto entries = readAnswer<cmd::AssignedSonoplateReadResponse> (answer).result;
    ASSERT_EQ (entries.size(), 128u);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // Two slots for each of 64 boards. Entry 0 is board 1 slot 0, entry 1 is board 1 slot 1,
        // and entry 127 is board 64 slot 1.
        EXPECT_EQ (entries[i].boardNumber, i / 2 + 1);
        EXPECT_EQ (entries[i].slotNumber, i % 2);
        EXPECT_FALSE (entries[i].sonoplateId.empty());
    }
}

//==============================================================================
class EmulatorAnswers : public ::testing::Test
{
protected:
    DeviceEmulator emulator { DeviceProfile::delayWithBoards() };
    // The application's side has its own context, separate from the one inside the emulator.
    cp::Context appContext;
    // Looked up anew on each call, so after an update it shows what the emulator now holds, and
    // after a deletion it means the preset that moved to the front.
    dm::Sonoplate& firstPreset() { return emulator.commandProtocolState().presets.front(); }
};

TEST_F (EmulatorAnswers, PresetReadByIdAndUnknownId)
{
    cmd::SonoplateReadRequest known (appContext);
    // The include asks for the preset's data as well, so the answer can be compared with the whole
    // preset in the state.
    known.query.where (dm::Sonoplate::Names::_spId, dm::Comparator::equals, firstPreset().spId).include (dm::SonoplateData::Names::_table);
    EXPECT_EQ (readAnswer<cmd::SonoplateReadResponse> (roundTrip (emulator, known).answer).result, std::vector { firstPreset() });

    cmd::SonoplateReadRequest unknown (appContext);
    unknown.query.where (dm::Sonoplate::Names::_spId, dm::Comparator::equals, "no-such-preset");
    const auto answer = roundTrip (emulator, unknown).answer;
    // Finding nothing is a valid result for a read: status 0 and an empty list. Deleting an
    // unknown preset is answered with status 1 instead.
    EXPECT_EQ (headerOf (answer).status, 0u);
    EXPECT_TRUE (readAnswer<cmd::SonoplateReadResponse> (answer).result.empty());
}

TEST_F (EmulatorAnswers, PresetUpdateWritesDataOnlyWhenTheFieldListNamesIt)
{
    auto changed = firstPreset();
    // A copy taken before any request, so it still holds the old data after the state has changed.
    const auto oldData = changed.spData;
    changed.name = "Renamed";
    dm::SonoplateData data;
    data.data = { 1, 2, 3 };
    changed.spData.set (data);

    // The object sent already holds the new data, but the flag leaves the data out of the field
    // list. The name must change and the stored data must stay.
    const auto renameOnly = roundTrip (emulator, *framework::commandWrappers::sonoplateUpdate (changed, false)).answer;
    EXPECT_EQ (headerOf (renameOnly).commandId, 35u);
    EXPECT_EQ (firstPreset().name, "Renamed");
    EXPECT_EQ (firstPreset().spData, oldData);

    roundTrip (emulator, *framework::commandWrappers::sonoplateUpdate (changed, true));
    EXPECT_EQ (firstPreset().spData, changed.spData);

    auto added = changed;
    // An update with an id the device does not know adds a preset instead of failing.
    added.spId = "new-preset";
    roundTrip (emulator, *framework::commandWrappers::sonoplateUpdate (added, true));
    ASSERT_NE (emulator.commandProtocolState().findPreset ("new-preset"), nullptr);
}

TEST_F (EmulatorAnswers, PresetDeleteKnownAndUnknown)
{
    // Copied, because the first preset is a different one after the deletion.
    const auto id = firstPreset().spId;
    const auto count = emulator.commandProtocolState().presets.size();

    cmd::SonoplateDeleteRequest deletion (appContext, id);
    EXPECT_EQ (headerOf (roundTrip (emulator, deletion).answer).status, 0u);
    EXPECT_EQ (emulator.commandProtocolState().presets.size(), count - 1);

    // The same id a second time. It is unknown by now, and the emulator still answers, with the
    // usual response id and status 1.
    cmd::SonoplateDeleteRequest again (appContext, id);
    const auto answer = roundTrip (emulator, again).answer;
    EXPECT_EQ (headerOf (answer).commandId, 37u);
    EXPECT_EQ (headerOf (answer).status, 1u);
}

TEST_F (EmulatorAnswers, SettingsUpdateAppliesValuesAndAddsNewKeys)
{
    dm::SettingsGroup systemState;
    systemState.name = "SystemState";
    // One key that the device already has and one that it does not, to cover both changing and
    // adding.
    for (const auto& [key, value] : { std::pair { "currentSlot", "1" }, std::pair { "newKey", "7" } })
    {
        dm::Setting setting;
        setting.key = key;
        setting.value = value;
        systemState.settings.push_back (setting);
    }

    const auto answer = roundTrip (emulator, cmd::SettingsUpdateRequest (appContext, { systemState })).answer;
    EXPECT_EQ (headerOf (answer).commandId, 95u);

    const auto* group = emulator.commandProtocolState().findGroup ("SystemState");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getSettingValue ("currentSlot"), "1");
    EXPECT_EQ (group->getSettingValue ("newKey"), "7");
    // This key was not part of the update. That it keeps its value shows that the group is merged
    // key by key and not replaced.
    EXPECT_EQ (group->getSettingValue ("currentBoard"), "1");
}

TEST_F (EmulatorAnswers, ProgramChangeMappingsByDirection)
{
    auto& mappings = emulator.commandProtocolState().pcMappings;
    // The first and third entries have direction 0 and the second has direction 1, so a correct
    // filter skips the one in the middle and keeps the order.
    mappings = { { 0, 1, 0, 5, 0 }, { 0, 2, 1, 6, 1 }, { 0, 3, 0, 7, 0 } };

    cmd::MidiPCMappingReadRequest out (appContext);
    out.query.where (dm::MidiPCMapping::Names::_direction, dm::Comparator::equals, "0");
    const auto result = readAnswer<cmd::MidiPCMappingReadResponse> (roundTrip (emulator, out).answer).result;
    EXPECT_EQ (result, (std::vector<dm::MidiPCMapping> { mappings[0], mappings[2] }));
}

TEST_F (EmulatorAnswers, AssignmentUpdateStatusByEntries)
{
    // The cases run in order on one emulator, and their effects add up. Boards end at 64, so the
    // entry for board 65 cannot be stored and the request gets status 1; a request without entries
    // gets 12.
    const struct
    {
        std::vector<dm::views::AssignedSonoplate> entries;
        std::uint32_t status;
    } cases[] = {
        { { { 0, 64, 1, "emu-sp-3" } }, 0 },
        { { { 0, 2, 0, "emu-sp-2" }, { 0, 65, 0, "emu-sp-2" } }, 1 },
        { {}, 12 },
    };

    for (const auto& c : cases)
    {
        const auto answer = roundTrip (emulator, cmd::AssignedSonoplateUpdateRequest (appContext, c.entries)).answer;
        EXPECT_EQ (headerOf (answer).commandId, 1005u);
        EXPECT_EQ (headerOf (answer).status, c.status);
    }

    const auto& assignments = emulator.commandProtocolState().assignments;
    // Board 64 slot 1 is the last of the 128 entries, written by the first case.
    EXPECT_EQ (assignments.back().sonoplateId, "emu-sp-3");
    // Board 2 slot 0 is entry (2 - 1) * 2 + 0 = 2. Its preset is stored although the same request
    // was answered with status 1, so valid entries count even next to an invalid one.
    EXPECT_EQ (assignments[2].sonoplateId, "emu-sp-2");
}

TEST_F (EmulatorAnswers, LiveUpdateMergesSectionsIntoTheLivePreset)
{
    // Holds just what changes: one parameter of effect section 0, a new effect section 3 and one
    // potmeter value. Whatever it leaves out must survive in the device.
    dm::views::AssignedLiveSonoplate update;
    auto& layer = update.liveSonoplate.getLayer (dm::PersistenceLayer::layer1);
    layer.getEffectSectionCreateIfEmpty (0)->presetParameters = { { 1, 99 } };
    layer.getEffectSectionCreateIfEmpty (3)->presetParameters = { { 0, 5 } };
    auto* knob = layer.getModifierSectionCreateIfEmpty (0);
    knob->potmeterValue = { 700 };

    const auto answer = roundTrip (emulator, cmd::LiveSonoplateUpdateRequest (appContext, update)).answer;
    EXPECT_EQ (headerOf (answer).commandId, 1015u);

    auto& live = emulator.commandProtocolState().live.liveSonoplate;
    auto& stored = live.getLayer (dm::PersistenceLayer::layer1);
    // The getter creates a missing section, so the pointer cannot show whether the merge worked.
    // The comparison of the contents does.
    const auto* effect0 = stored.getEffectSectionCreateIfEmpty (0);
    // Parameter 1 takes the new value 99, while its neighbours 0 and 2 keep 10 and 30.
    EXPECT_EQ (effect0->presetParameters, (std::vector<dm::SonoplateParameter> { { 0, 10 }, { 1, 99 }, { 2, 30 } }));
    EXPECT_EQ (stored.getEffectSectionCreateIfEmpty (3)->presetParameters, (std::vector<dm::SonoplateParameter> { { 0, 5 } }));
    const auto* modifier = stored.getModifierSectionCreateIfEmpty (0);
    EXPECT_EQ (modifier->potmeterValue, std::vector<std::uint32_t> { 700 });
    // The update set the current potmeter value alone, so the previous value and the modifier's
    // parameter stay as they were.
    EXPECT_EQ (modifier->previousPotmeterValue, std::vector<std::uint32_t> { 512 });
    ASSERT_EQ (modifier->parameters.size(), 1u);
    EXPECT_EQ (modifier->parameters[0].parameterId, 1);
    // The update never set a preset id, and the live preset must not lose its own because of that.
    EXPECT_EQ (live.spId, "emu-sp-1");
}

TEST_F (EmulatorAnswers, VersionValuesAreConfigurable)
{
    emulator.commandProtocolState().versions = { 3, 4, 5, 6 };
    emulator.receive (commandProtocolFrame (54, versionRequestSession2()));
    // The last four bytes are the versions as they travel, each multiplied by four: 3, 4, 5 and 6
    // become 0C, 10, 14 and 18 in hex.
    EXPECT_EQ (toHex (payloadOf (emulator.takeDueFrames().at (0).bytes)), "14 04 08 00 0C 10 14 18");
}

// The application's answer to a request the device sent: built from the request read back, with the
// status given (and another session id when one is given).
template <typename Request, typename Response>
Bytes answerTo (const Bytes& sentFrame, std::uint32_t status, std::uint32_t otherSession = 0)
{
    static cp::Context appContext;
    const auto payload = payloadOf (sentFrame);
    framework::serializer::SerializerGeneric s (payload.data(), payload.size());
    const Request request (appContext, s, true);
    // Building the response from the request carries over the session id, so the answer matches
    // unless it is overwritten below.
    Response response (request);
    response.status = status;
    // Zero means keep the request's session, so 0 itself cannot be asked for as another session.
    if (otherSession != 0)
        response.sessionId = otherSession;
    return commandProtocolFrame (54, serializedBytes (response));
}

//==============================================================================
TEST (EmulatorDeviceRequests, AnswersAreMatchedToTheirRequests)
{
    DeviceEmulator emulator (DeviceProfile::delayWithBoards());
    auto& state = emulator.commandProtocolState();

    // Each send returns the session id it used. The five requests take 2 to 6 in the order they
    // are sent, and the value in update is needed again below.
    const auto create = emulator.sendSonoplateCreate (state.presets[1]);
    const auto update = emulator.sendSonoplateUpdate (state.presets[0]);
    const auto settings = emulator.sendSettingsUpdate (state.settingsGroups);
    const auto assigned = emulator.sendAssignedSonoplateUpdate ({ state.assignments.front() });
    const auto live = emulator.sendLiveSonoplateUpdate (state.live);
    EXPECT_EQ (std::vector ({ create, update, settings, assigned, live }), std::vector<std::uint32_t> ({ 2, 3, 4, 5, 6 }));

    // What the device sent decodes as the request it is.
    const auto sent = emulator.takeDueFrames();
    ASSERT_EQ (sent.size(), 5u);
    // The device sends requests, hence the even ids; the matching answers are 31, 35, 95, 1005 and
    // 1015.
    const std::uint32_t ids[] = { 30, 34, 94, 1004, 1014 };
    for (std::size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ (headerOf (sent[i].bytes).commandId, ids[i]);
        EXPECT_EQ (headerOf (sent[i].bytes).senderId, 1u);
    }

    // The application answers 34, 94 and 1014 (1014 twice); 1004 gets an answer of another session,
    // which matches nothing.
    emulator.receive (answerTo<cmd::SonoplateUpdateRequest, cmd::SonoplateUpdateResponse> (sent[1].bytes, 0));
    emulator.receive (answerTo<cmd::SettingsUpdateRequest, cmd::SettingsUpdateResponse> (sent[2].bytes, 0xFFFFFFFFu));
    // Carries the session of the preset update, 3, but the command id of an assignment answer.
    // Session 3 exists, so matching on the session alone would wrongly credit another request.
    emulator.receive (answerTo<cmd::AssignedSonoplateUpdateRequest, cmd::AssignedSonoplateUpdateResponse> (sent[3].bytes, 0, update));
    emulator.receive (answerTo<cmd::LiveSonoplateUpdateRequest, cmd::LiveSonoplateUpdateResponse> (sent[4].bytes, 0xFFFFFFFFu));
    emulator.receive (answerTo<cmd::LiveSonoplateUpdateRequest, cmd::LiveSonoplateUpdateResponse> (sent[4].bytes, 0xFFFFFFFFu));

    const auto requests = emulator.getDeviceRequests();
    ASSERT_EQ (requests.size(), 5u);
    EXPECT_FALSE (requests[0].answered); // 30 gets no answer
    EXPECT_TRUE (requests[1].answered);
    // Counts the frames the emulator received, starting at 0, and not the answers that matched.
    EXPECT_EQ (requests[1].answerFrameIndex, 0);
    EXPECT_EQ (requests[1].answerStatus, 0u);
    EXPECT_TRUE (requests[2].answered);
    // A status other than 0 still counts as an answer and is recorded as it came.
    EXPECT_EQ (requests[2].answerStatus, 0xFFFFFFFFu);
    EXPECT_FALSE (requests[3].answered);
    EXPECT_TRUE (requests[4].answered);
    // The unmatched answer for 1004 used up index 2, so the first answer to 1014 has index 3. The
    // repeat does not replace it and is counted as a further answer.
    EXPECT_EQ (requests[4].answerFrameIndex, 3);
    EXPECT_EQ (requests[4].furtherAnswers, 1);
    EXPECT_TRUE (requests[4].answerDecodedWhole);

    // Answers are not answered back.
    EXPECT_TRUE (emulator.takeDueFrames().empty());
}

//==============================================================================
TEST (EmulatorRecord, BadInputIsRecordedWithItsFaultAndNotAnswered)
{
    DeviceEmulator emulator (DeviceProfile::delayWithBoards());
    const auto settingsRead = fromHex ("71 01 00 0C 00 00 04 01 34 73 65 74 74 69 6E 67 73 47 72 6F 75 70 00 00 00 00 00");
    auto noEnd = commandProtocolFrame (54, versionRequestSession2());
    noEnd.pop_back();
    auto badByte = commandProtocolFrame (54, versionRequestSession2());
    // Index 7 is the first byte after the command, so index 8 lies within the packed data. MIDI
    // data bytes must have bit 7 clear.
    badByte[8] |= 0x80;
    auto strayHeader = commandProtocolFrame (54, fromHex ("10 00 08 00 04 04 20"));
    // Seven payload bytes fill one packed group exactly. The extra byte before the closing F7 then
    // opens another group that has no data.
    strayHeader.insert (strayHeader.end() - 1, 0x00);

    // Goes from the outside in: first the frame itself, then its packing, then the header and body
    // of the command. Bytes left over count as the same fault as a body that is cut short.
    const struct
    {
        const char* name;
        Bytes bytes;
        FrameFault fault;
    } cases[] = {
        { "too short", fromHex ("F0 00 20 1F 00"), FrameFault::notAFrame },
        { "another manufacturer", fromHex ("F0 00 20 1E 00 36 05 F7"), FrameFault::notAFrame },
        { "no F7", noEnd, FrameFault::noEnd },
        { "bytes after F7", fromHex ("F0 00 20 1F 00 36 05 F7 00"), FrameFault::noEnd },
        { "a data byte with bit 7", badByte, FrameFault::badDataByte },
        { "a lone group header", strayHeader, FrameFault::strayPackedByte },
        { "header cut", commandProtocolFrame (54, fromHex ("AD 0F")), FrameFault::headerIncomplete },
        { "request cut", commandProtocolFrame (54, Bytes (settingsRead.begin(), settingsRead.begin() + 20)), FrameFault::bodyIncomplete },
        { "request with bytes left over", commandProtocolFrame (54, fromHex ("10 00 08 00 04 04 20 00 28 00")), FrameFault::bodyIncomplete },
    };

    for (const auto& c : cases)
        emulator.receive (c.bytes);

    const auto received = emulator.getReceived();
    ASSERT_EQ (received.size(), std::size (cases));
    for (std::size_t i = 0; i < received.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        EXPECT_EQ (received[i].index, static_cast<int> (i));
        EXPECT_EQ (received[i].bytes, cases[i].bytes);
        EXPECT_EQ (received[i].fault, cases[i].fault) << testsupport::describe (received[i].fault);
        EXPECT_FALSE (received[i].answered);
    }

    // The frame of another manufacturer is counted here as well, since it is recorded with a fault
    // like the rest.
    EXPECT_EQ (emulator.countMalformed(), static_cast<int> (std::size (cases)));
    // No due time means that no answer is waiting, not even a delayed one.
    EXPECT_FALSE (emulator.nextDueTime().has_value());
}

TEST (EmulatorRecord, UnknownAndUnansweredCommandsAreRecordedInArrivalOrder)
{
    DeviceEmulator emulator (DeviceProfile::delayWithBoards());
    cp::Context appContext;

    const Bytes frames[] = {
        commandProtocolFrame (54, versionRequestSession2()),
        frame (55, 0x05, {}), // another product's poll
        commandProtocolFrame (54, fromHex ("01 01 00 10 00 00 04 01")), // command 64: no class
        commandProtocolFrame (54, serializedBytes (cmd::SonoplateCreateRequest (appContext, {}))), // not answered
        frame (54, 0x05, {}), // no polls to this device
        commandProtocolFrame (54, eventRequest13 (9)),
    };

    // Starting at 5 and moving on by 1 after each frame gives frame i the time 5 + i, which shows
    // that the record uses the emulator's clock.
    emulator.advanceTime (5);
    for (const auto& f : frames)
    {
        emulator.receive (f);
        emulator.advanceTime (1);
    }

    const auto received = emulator.getReceived();
    ASSERT_EQ (received.size(), std::size (frames));
    // Just the version request and the event request are answered, the first and last frames.
    const bool answered[] = { true, false, false, false, false, true };
    const int commands[] = { 0x68, 0x05, 0x68, 0x68, 0x05, 0x68 };
    for (std::size_t i = 0; i < received.size(); ++i)
    {
        EXPECT_EQ (received[i].timeMs, 5 + static_cast<std::int64_t> (i));
        EXPECT_EQ (received[i].command, commands[i]);
        EXPECT_EQ (received[i].answered, answered[i]) << i;
        // Being unknown, meant for another product or left unanswered is not a fault; these frames
        // are well formed.
        EXPECT_FALSE (received[i].malformed()) << i;
    }

    EXPECT_FALSE (received[1].forThisDevice);
    EXPECT_EQ (received[2].header->commandId, 64u);
    // The header can be read without knowing the command, so the id is recorded while the decoded
    // message stays null.
    EXPECT_EQ (received[2].message, nullptr);
    // Lists the command ids of the 0x68 frames in order of arrival. The two 0x05 polls carry no
    // such id and are left out.
    EXPECT_EQ (emulator.getReceivedCommandIds(), (std::vector<std::uint32_t> { 4, 64, 30, 6 }));
    // Both answers are still waiting because nothing has collected them so far.
    EXPECT_EQ (emulator.takeDueFrames().size(), 2u);
}
} // namespace
