// The command-protocol side of the emulated device: reading the application's messages, answering
// them from the device state, and the device's own requests with the answers they get.
#include "support/emulator/DeviceEmulator.h"

#include "framework/commandProtocol/command/CommandHeader.h"
#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commands/Commands.h"
#include "framework/datamodel/LiveSonoplateLayer.h"

#include <algorithm>

namespace testsupport
{
namespace
{
namespace cp = framework::commandProtocol;
namespace cmd = framework::commands;
namespace dm = framework::datamodel;

using framework::serializer::SerializerGeneric;
using MessagePointer = std::shared_ptr<cp::CommandProtocolBase>;

// Answers start from this value in answerWith and setFixedResponseHeader; a handler or a planned
// fault may replace it before the frame is serialised.
constexpr std::uint32_t statusSuccess = 0;
constexpr std::uint32_t statusFailure = 1;
constexpr std::uint32_t statusEmptyList = 12;
// Far from any session id a test runs into.
constexpr std::uint32_t unrelatedSessionOffset = 0x1000;

// Finds the class by its commandNumber and constructs it straight from s, so no separate
// deserialize call follows as it does in readFixedMessage. The list argument has no name because
// it serves only to deduce Messages.
template <typename... Messages>
MessagePointer readCrudMessage (cmd::MessageList<Messages...>, cp::Context& context, std::uint32_t commandId, SerializerGeneric& s)
{
    // The fold visits the classes in list order. The null check lets the first match win and keeps
    // later classes from reading s again. Both branches are cast to void because a conditional
    // needs one common type.
    MessagePointer message;
    ((message == nullptr && Messages::commandNumber == commandId ? (void) (message = std::make_shared<Messages> (context, s, true)) : (void) 0), ...);
    return message;
}

// Builds the message from the given arguments first, then fills it from s. Serves the classes
// whose constructors do not take the reader.
template <typename Message, typename... Arguments>
MessagePointer readFixedMessage (SerializerGeneric& s, Arguments&&... arguments)
{
    auto message = std::make_shared<Message> (std::forward<Arguments> (arguments)...);
    message->deserialize (s);
    return message;
}

// The message of the class that the command id names, read from the start of s; null for an id
// without a class.
MessagePointer readMessage (cp::Context& context, std::uint32_t commandId, SerializerGeneric& s)
{
    switch (commandId)
    {
        case cp::commandIdVersionRequest:
            return readFixedMessage<cp::command::VersionRequest> (s, context);
        case cp::commandIdVersionResponse:
            return readFixedMessage<cp::command::VersionResponse> (s, context);
        case cp::commandIdEventRequest:
            // This constructor takes one more argument than the context; 0 fills it until
            // deserialize has read the frame.
            return readFixedMessage<cp::command::EventRequest> (s, context, 0u);
        case cp::commandIdEventResponse:
            return readFixedMessage<cp::command::EventResponse> (s, context);
        default:
            // The empty AllCrudMessages object carries no data; its type brings in the list of
            // classes to try.
            return readCrudMessage (cmd::AllCrudMessages {}, context, commandId, s);
    }
}

// The value of the first filter on that column anywhere in the query tree.
std::optional<std::string> filterValue (const dm::Query& query, const std::string& column)
{
    // The filters of this level are searched before any include, so an outer filter wins over a
    // nested one on the same column.
    for (const auto& filter : query.filters)
        if (filter.column == column)
            return filter.value;

    // Depth first, in include order. The test asks whether a value exists, not whether it has
    // text, so a filter with an empty value also ends the search.
    for (const auto& include : query.includes)
        if (auto value = filterValue (include, column))
            return value;

    return std::nullopt;
}

// Merges by id and removes nothing. With 1=10 and 2=20 stored, receiving 2=25 and 3=30 leaves
// 1=10, 2=25, 3=30. For a known id only the value changes; an unknown one is appended whole. If an
// id comes twice, the later value stays.
void mergeParameters (std::vector<dm::SonoplateParameter>& into, const std::vector<dm::SonoplateParameter>& from)
{
    for (const auto& parameter : from)
    {
        const auto found = std::find_if (into.begin(), into.end(), [&parameter] (const dm::SonoplateParameter& p)
                                         { return p.id == parameter.id; });
        if (found != into.end())
            found->value = parameter.value;
        else
            into.push_back (parameter);
    }
}

// Lays a received layer over a stored one. Sections the layer does not have yet are created, and
// whatever the received layer does not mention keeps its stored value, so a message with a single
// parameter is enough to change that parameter.
void mergeLayer (dm::LiveSonoplateLayer& into, const dm::LiveSonoplateLayer& from)
{
    for (const auto& section : from.effects)
    {
        auto* target = into.getEffectSectionCreateIfEmpty (section.id);
        mergeParameters (target->presetParameters, section.presetParameters);
        mergeParameters (target->statusParameters, section.statusParameters);
    }

    for (const auto& section : from.modifiers)
    {
        auto* target = into.getModifierSectionCreateIfEmpty (section.id);
        // Unlike a parameter, a modifiable is replaced as a whole: the received entry overwrites
        // all of the stored one with the same id.
        for (const auto& modifiable : section.parameters)
            *target->getModifiableCreateIfEmpty (modifiable.id) = modifiable;

        // An empty value means that the message says nothing about the potmeter, so both stored
        // values stay.
        if (! section.potmeterValue.empty())
        {
            // The old value must be saved before it is overwritten. With A stored, receiving B
            // gives previous A and current B; receiving B once more gives previous B as well.
            target->previousPotmeterValue = target->potmeterValue;
            target->potmeterValue = section.potmeterValue;
        }
    }
}

// Matches groups by name and settings by key, and deletes nothing: a group or key the message
// leaves out keeps its stored value.
void applySettings (std::vector<dm::SettingsGroup>& stored, const std::vector<dm::SettingsGroup>& received)
{
    for (const auto& group : received)
    {
        auto target = std::find_if (stored.begin(), stored.end(), [&group] (const dm::SettingsGroup& g)
                                    { return g.name == group.name; });
        if (target == stored.end())
        {
            // The push may move the vector's storage and invalidate target, so the loop goes on to
            // the next group without using it again. The new group already holds all its settings.
            stored.push_back (group);
            continue;
        }

        for (const auto& setting : group.settings)
        {
            auto found = std::find_if (target->settings.begin(), target->settings.end(), [&setting] (const dm::Setting& s)
                                       { return s.key == setting.key; });
            if (found != target->settings.end())
                found->value = setting.value;
            else
                target->settings.push_back (setting);
        }
    }
}

// The preset the query's id filter names, or none.
std::vector<dm::Sonoplate> readPresets (CommandProtocolState& state, const dm::Query& query)
{
    // A query without an id filter and an id the device does not know end alike, in an empty list.
    // The caller still answers with status 0, so the application has to look at the result to
    // notice a missing preset.
    if (const auto id = filterValue (query, dm::Sonoplate::Names::_spId))
        if (const auto* preset = state.findPreset (*id))
            return { *preset };

    return {};
}

// The name always; the values when the field list names them. An unknown preset is added. Returns
// the preset's id.
std::string updatePreset (CommandProtocolState& state, const cmd::SonoplateUpdateRequest& update)
{
    // The field list decides only about the data. The name is written even when the list does not
    // contain it.
    const auto& fields = update.query.fieldList;
    const bool withData = std::find (fields.begin(), fields.end(), dm::Sonoplate::Names::_spData) != fields.end();

    if (auto* preset = state.findPreset (update.payload.spId))
    {
        preset->name = update.payload.name;
        if (withData)
            preset->spData = update.payload.spData;
        return preset->spId;
    }

    // The payload is const, so a copy is made that can lose its data. A new preset without the
    // data field in the list starts with empty data, even if the payload carried some.
    auto added = update.payload;
    if (! withData)
        added.spData.clear();
    state.presets.push_back (std::move (added));
    // The id comes from the payload because added has been moved from.
    return update.payload.spId;
}

// Removes all presets with this id and tells whether there was one. Deleting the same id twice in
// a row gives true, then false, which answerRequest turns into status 0, then 1.
bool deletePreset (CommandProtocolState& state, const std::string& spId)
{
    return std::erase_if (state.presets, [&spId] (const dm::Sonoplate& p)
                          { return p.spId == spId; })
           > 0;
}

// The group the query's name filter names; an empty name (or none) asks for every group.
std::vector<dm::SettingsGroup> readSettings (const CommandProtocolState& state, const dm::Query& query)
{
    // A missing filter becomes an empty name here, so the loop needs only one test for both. A
    // name that no group has gives an empty list.
    const auto name = filterValue (query, dm::SettingsGroup::Names::_name).value_or ("");
    std::vector<dm::SettingsGroup> groups;
    for (const auto& group : state.settingsGroups)
        if (name.empty() || group.name == name)
            groups.push_back (group);
    return groups;
}

std::vector<dm::MidiPCMapping> readProgramChangeMappings (const CommandProtocolState& state, const dm::Query& query)
{
    // The filter value is text, so the number is compared in its decimal form: "1" finds direction
    // 1, "01" finds nothing. Without the filter all mappings are returned, but an empty value
    // matches none, unlike the empty name in readSettings.
    const auto direction = filterValue (query, dm::MidiPCMapping::Names::_direction);
    std::vector<dm::MidiPCMapping> mappings;
    for (const auto& mapping : state.pcMappings)
        if (! direction || *direction == std::to_string (mapping.direction))
            mappings.push_back (mapping);
    return mappings;
}

// The header of an answer built in receive form (the version and event answers have no answering
// constructor): the request's number plus one and its session.
void setFixedResponseHeader (cp::CommandProtocolBase& response, const cp::CommandProtocolBase& request)
{
    // Request and answer numbers are neighbours: event request 6 is answered by 7.
    // matchDeviceRequestAnswer relies on the same pairing in the other direction.
    response.commandId = request.commandId + 1;
    response.senderId = response.context.getSenderId();
    // The application's own session id goes back to it, so its answer can be told from those to
    // other requests.
    response.sessionId = request.sessionId;
    response.status = statusSuccess;
    response.sequenceId = 0;
    response.sequenceParam = 1;
    response.sequenceFlag = true;
}

// Applies a live update to the stored live preset. The identity fields change only when the update
// names a preset, while the slot number and the layers are taken in both cases.
void mergeLiveUpdate (dm::views::AssignedLiveSonoplate& stored, const dm::views::AssignedLiveSonoplate& update)
{
    const auto& incoming = update.liveSonoplate;
    auto& live = stored.liveSonoplate;

    // A whole preset names itself; a change of single values does not.
    if (! incoming.spId.empty())
    {
        live.spId = incoming.spId;
        live.name = incoming.name;
        live.sonoplateEffectTemplate = incoming.sonoplateEffectTemplate;
        live.effectId = incoming.effectId;
        live.updateType = incoming.updateType;
    }

    stored.slotNumber = update.slotNumber;
    // Layers are merged even when a whole preset arrives, so stored parameters that the new preset
    // does not mention stay in place.
    for (const auto& [persistence, layer] : incoming.layers)
        mergeLayer (live.getLayer (persistence), layer);
}
} // namespace

//==============================================================================
void DeviceEmulator::handleCommandProtocol (ReceivedFrame& record)
{
    // The header is read on a reader of its own, so its fields can be recorded even when the rest
    // of the message turns out to be unreadable.
    SerializerGeneric frame (record.payload.data(), record.payload.size());
    const cp::command::CommandHeader header (readContext, frame);

    // Without a sound header there is no command id to choose a class by and no session to answer,
    // so the frame ends here with record.header still unset.
    if (frame.isMalformed())
    {
        record.fault = FrameFault::headerIncomplete;
        return;
    }

    record.header = MessageHeaderFields { header.commandId, header.senderId, header.sessionId, header.status, header.sequenceId, header.sequenceParam, header.sequenceFlag };

    // A second reader starts at the first byte again, because readMessage expects the header too.
    SerializerGeneric body (record.payload.data(), record.payload.size());
    auto message = readMessage (readContext, header.commandId, body);
    // Two conditions: the id has a class, and that class used the payload completely. An unknown
    // id therefore gives false here as well.
    record.decodedWhole = message != nullptr && body.isCompletelyRead();
    // Stored before the check below, so a test can also inspect what was read of an incomplete
    // message.
    record.message = message;

    // An incomplete message is neither answered nor matched to a device request. A null message
    // does not count as a fault: the frame may be sound and merely carry an id without a class.
    if (message != nullptr && ! record.decodedWhole)
    {
        record.fault = FrameFault::bodyIncomplete;
        return;
    }

    // Matching needs only the header, so an answer without a class of its own is matched too, with
    // answerDecodedWhole false. A request with an unknown id gets no answer.
    if (cp::isResponseCommand (header.commandId))
        matchDeviceRequestAnswer (record);
    else if (message != nullptr)
        answerRequest (record, *message);
}

// The response of class Response to a request of its request class, status 0 and the result that
// fill gives it (fill may change the state and the status); sent as any response.
template <typename Response, typename Fill>
void DeviceEmulator::answerWith (const cp::CommandProtocolBase& request, Fill&& fill)
{
    // The cast is unchecked. It holds because readMessage chose the object's class by the same
    // command id that selected the case in answerRequest, so a new case must pair its label with
    // the Response whose RequestType has that number.
    const auto& typed = static_cast<const typename Response::RequestType&> (request);
    Response response (typed);
    // Set before fill runs, so that a status chosen by fill is kept.
    response.status = statusSuccess;
    fill (typed, response);
    sendResponse (response);
}

// Picks the handler by command id and lets it read or change cpState. State changes happen before
// sendResponse applies the planned faults, so an answer spoiled by a fault still follows a request
// that took effect.
void DeviceEmulator::answerRequest (ReceivedFrame& record, const cp::CommandProtocolBase& request)
{
    auto& state = cpState;
    record.answered = true;

    switch (request.commandId)
    {
        case cp::commandIdVersionRequest:
        {
            // Built on the context for reading, not the one for the device's own requests; the
            // session id comes from the request anyway.
            cp::command::VersionResponse response (readContext);
            setFixedResponseHeader (response, request);
            response.commandProtocolVersion = state.versions.commandProtocolVersion;
            response.datamodelId = state.versions.datamodelId;
            response.datamodelVersion = state.versions.datamodelVersion;
            response.commandHandlerVersion = state.versions.commandHandlerVersion;
            sendResponse (response);
            break;
        }

        case cp::commandIdEventRequest:
        {
            cp::command::EventResponse response (readContext);
            setFixedResponseHeader (response, request);
            sendResponse (response);
            break;
        }

        case cmd::SonoplateReadRequest::commandNumber:
            answerWith<cmd::SonoplateReadResponse> (request, [&] (const auto& read, auto& response)
                                                    { response.result = readPresets (state, read.query); });
            break;

        case cmd::SonoplateUpdateRequest::commandNumber:
            answerWith<cmd::SonoplateUpdateResponse> (request, [&] (const auto& update, auto& response)
                                                      { response.result.set (updatePreset (state, update)); });
            break;

        // The answer names the requested id in both cases; only the status tells whether a preset
        // was removed.
        case cmd::SonoplateDeleteRequest::commandNumber:
            answerWith<cmd::SonoplateDeleteResponse> (request, [&] (const auto& deletion, auto& response)
                                                      { response.status = deletePreset (state, deletion.payload) ? statusSuccess : statusFailure; response.result = deletion.payload; });
            break;

        // The query is ignored here, as it is for the CC mappings and the assignments: the whole
        // stored list goes back.
        case cmd::EffectReadRequest::commandNumber:
            answerWith<cmd::EffectReadResponse> (request, [&] (const auto&, auto& response)
                                                 { response.result = state.effects; });
            break;

        case cmd::SettingsReadRequest::commandNumber:
            answerWith<cmd::SettingsReadResponse> (request, [&] (const auto& read, auto& response)
                                                   { response.result = readSettings (state, read.query); });
            break;

        // The lambda leaves the response alone, so the answer is a bare status 0.
        case cmd::SettingsUpdateRequest::commandNumber:
            answerWith<cmd::SettingsUpdateResponse> (request, [&] (const auto& update, auto&)
                                                     { applySettings (state.settingsGroups, update.payload); });
            break;

        case cmd::MidiPCMappingReadRequest::commandNumber:
            answerWith<cmd::MidiPCMappingReadResponse> (request, [&] (const auto& read, auto& response)
                                                        { response.result = readProgramChangeMappings (state, read.query); });
            break;

        case cmd::MidiCCMappingReadRequest::commandNumber:
            answerWith<cmd::MidiCCMappingReadResponse> (request, [&] (const auto&, auto& response)
                                                        { response.result = state.ccMappings; });
            break;

        case cmd::AssignedSonoplateReadRequest::commandNumber:
            answerWith<cmd::AssignedSonoplateReadResponse> (request, [&] (const auto&, auto& response)
                                                            { response.result = state.assignments; });
            break;

        case cmd::AssignedSonoplateUpdateRequest::commandNumber:
            answerWith<cmd::AssignedSonoplateUpdateResponse> (request, [&] (const auto& update, auto& response)
                                                              { response.status = assignPresets (update.payload); });
            break;

        // There is one live preset, but the result is a list, so it goes back as a list of one.
        case cmd::LiveSonoplateReadRequest::commandNumber:
            answerWith<cmd::LiveSonoplateReadResponse> (request, [&] (const auto&, auto& response)
                                                        { response.result.push_back (state.live); });
            break;

        case cmd::LiveSonoplateUpdateRequest::commandNumber:
            answerWith<cmd::LiveSonoplateUpdateResponse> (request, [&] (const auto& update, auto&)
                                                          { mergeLiveUpdate (state.live, update.payload); });
            break;

        // The message was read but has no handler. Nothing is queued, and returning here also
        // keeps its session id out of answeredSessionIds.
        default:
            record.answered = false;
            return;
    }

    // Added after the answer was sent, so sendResponse still saw only the sessions before this
    // one, or this one if the request was resent. Sessions 5, 5, 6, 5 are kept as 5, 6, 5.
    if (answeredSessionIds.empty() || answeredSessionIds.back() != request.sessionId)
        answeredSessionIds.push_back (request.sessionId);
}

// Puts each entry's preset into its board slot: status 0, 1 when an entry names a slot the device
// lacks (the others are still applied), 12 for an empty list.
std::uint32_t DeviceEmulator::assignPresets (const std::vector<dm::views::AssignedSonoplate>& entries)
{
    if (entries.empty())
        return statusEmptyList;

    auto status = statusSuccess;
    auto& assignments = cpState.assignments;
    const auto boards = static_cast<std::uint32_t> (profile.numberOfBoards);
    const auto slots = static_cast<std::uint32_t> (profile.slotsPerBoard);

    for (const auto& entry : entries)
    {
        // Only slots already in the assignment list can be filled; this function does not add
        // entries to it.
        const auto target = std::find_if (assignments.begin(), assignments.end(), [&entry] (const dm::views::AssignedSonoplate& a)
                                          { return a.boardNumber == entry.boardNumber && a.slotNumber == entry.slotNumber; });
        // A bad entry changes the status but does not end the loop, and later good entries do not
        // reset it. Of three entries with an unknown slot in the second, the first and third are
        // applied and the status is 1.
        if (! entry.isWithin (boards, slots) || target == assignments.end())
            status = statusFailure;
        else
            target->sonoplateId = entry.sonoplateId;
    }

    return status;
}

void DeviceEmulator::sendResponse (cp::CommandProtocolBase& response)
{
    // Takes the faults for this answer out of the plan before serialising, since some of them
    // change header or body fields. The faults for the finished frame stay in the list and travel
    // on with it.
    auto faultList = faults.take (true, response.commandId, commandProtocolFrame);

    for (const auto& fault : faultList)
    {
        switch (fault.kind)
        {
            case FaultKind::previousSessionId:
            {
                // The last other session answered (a resent request keeps its session id).
                const auto own = response.sessionId;
                // Searches from the newest session backwards. With 4 and 5 answered, a new request
                // 6 gets 5, and a resent 5 gets 4.
                const auto earlier = std::find_if (answeredSessionIds.rbegin(), answeredSessionIds.rend(), [own] (std::uint32_t id)
                                                   { return id != own; });
                // With no other session to borrow, a neighbouring id is made up that is not 0: 5
                // becomes 4, but 1 becomes 2.
                response.sessionId = earlier != answeredSessionIds.rend() ? *earlier : (own > 1 ? own - 1 : own + 1);
                break;
            }

            case FaultKind::unrelatedSessionId:
                // Session 5 becomes 0x1005. The unsigned sum can wrap around: 0xFFFFF000 gives 0,
                // which is replaced by 1.
                response.sessionId += unrelatedSessionOffset;
                if (response.sessionId == 0)
                    response.sessionId = 1;
                break;

            case FaultKind::status:
                // Overrides whatever the handler set; what the handler did to the state remains.
                response.status = fault.statusValue;
                break;

            case FaultKind::unsupportedProtocolVersion:
                // Changes this one answer. The versions in the state stay as they are, so a later
                // answer without the fault carries them again.
                static_cast<cp::command::VersionResponse&> (response).commandProtocolVersion = 2;
                break;

            case FaultKind::unsupportedDatamodelId:
                static_cast<cp::command::VersionResponse&> (response).datamodelId = 2;
                break;

            default:
                break; // applied to the frame
        }
    }

    // The list is handed over even when it is empty, because a missing list would make the plan be
    // consulted a second time for the same frame.
    queueMessage (response, std::move (faultList), answerDueTime(), "answer " + std::to_string (response.commandId));
}

void DeviceEmulator::queueMessage (const cp::CommandProtocolBase& message, std::optional<std::vector<Fault>> faultList, std::int64_t dueMs, std::string origin)
{
    // The message bytes are copied into a vector of their own, so the queued frame does not depend
    // on the serialiser, which ends with this function.
    const auto serialized = message.getSerialized();
    const auto used = serialized->getUsedBytes();
    FrameBytes bytes (used.begin(), used.end());
    auto framed = frame (commandProtocolFrame, bytes);

    // The values follow the field order of Outgoing, so a change there must be repeated here. The
    // frame has to be built before this line, as the unpacked bytes are moved away in it.
    queue ({ true, message.commandId, commandProtocolFrame, std::move (framed), std::move (bytes), std::move (faultList), dueMs, std::move (origin) });
}

//==============================================================================
void DeviceEmulator::matchDeviceRequestAnswer (ReceivedFrame& record)
{
    // The caller has set the header before it gets here; the optional is read without a check.
    const auto& header = *record.header;
    for (auto& request : deviceRequests)
    {
        // Both must fit: the same session and the request's number plus one. An answer that fits
        // no request leaves the request records unchanged.
        if (request.sessionId != header.sessionId || request.commandId + 1 != header.commandId)
            continue;

        // The first answer's index and status are kept. Three matching answers end with
        // furtherAnswers at 2.
        if (request.answered)
        {
            ++request.furtherAnswers;
            return;
        }

        request.answered = true;
        request.answerFrameIndex = record.index;
        request.answerStatus = header.status;
        request.answerDecodedWhole = record.decodedWhole;
        return;
    }
}

// Shared end of the public send functions, which hold the lock when they call it. The frame is due
// at the current time, because the answer delay applies to answers only.
std::uint32_t DeviceEmulator::sendDeviceRequest (cp::CommandProtocolBase& request)
{
    // Recorded whatever the fault plan later does to the frame, so a dropped request still shows
    // up, unanswered. The fields not listed keep their defaults.
    deviceRequests.push_back ({ request.commandId, request.sessionId, clockMs });

    queueMessage (request, std::nullopt, clockMs, "device request " + std::to_string (request.commandId));
    return request.sessionId;
}

std::uint32_t DeviceEmulator::sendSonoplateCreate (const dm::Sonoplate& preset)
{
    // Held from building the request to queueing it, so the session id, the record and the outbox
    // entry stay in step when two threads send.
    const juce::ScopedLock scoped (lock);
    cmd::SonoplateCreateRequest request (context, preset);
    return sendDeviceRequest (request);
}

std::uint32_t DeviceEmulator::sendSonoplateUpdate (const dm::Sonoplate& preset)
{
    const juce::ScopedLock scoped (lock);
    cmd::SonoplateUpdateRequest request (context, preset);
    // Names both fields the update carries; the receiver can tell from the list that the data is
    // meant to change, as updatePreset does on this side.
    request.query.fieldList = { dm::Sonoplate::Names::_name, dm::Sonoplate::Names::_spData };
    return sendDeviceRequest (request);
}

std::uint32_t DeviceEmulator::sendSettingsUpdate (const std::vector<dm::SettingsGroup>& groups)
{
    const juce::ScopedLock scoped (lock);
    cmd::SettingsUpdateRequest request (context, groups);
    return sendDeviceRequest (request);
}

std::uint32_t DeviceEmulator::sendAssignedSonoplateUpdate (const std::vector<dm::views::AssignedSonoplate>& entries)
{
    const juce::ScopedLock scoped (lock);
    cmd::AssignedSonoplateUpdateRequest request (context, entries);
    return sendDeviceRequest (request);
}

std::uint32_t DeviceEmulator::sendLiveSonoplateUpdate (const dm::views::AssignedLiveSonoplate& live)
{
    const juce::ScopedLock scoped (lock);
    cmd::LiveSonoplateUpdateRequest request (context, live);
    return sendDeviceRequest (request);
}

std::vector<DeviceRequestRecord> DeviceEmulator::getDeviceRequests() const
{
    // The return value is copied under the lock, so the caller can walk through it while another
    // thread delivers frames.
    const juce::ScopedLock scoped (lock);
    return deviceRequests;
}

std::vector<std::uint32_t> DeviceEmulator::getEventIds() const
{
    const juce::ScopedLock scoped (lock);
    std::vector<std::uint32_t> ids;
    // The cast gives null for other classes and for frames without a message, so both are skipped.
    // An event request whose body was incomplete still has its message and is listed.
    for (const auto& frame : received)
        if (auto* event = dynamic_cast<const cp::command::EventRequest*> (frame.message.get()))
            ids.push_back (event->eventId);
    return ids;
}
} // namespace testsupport
