// Library edits, device settings, status switches, the stress-test timer, the service commands and the
// Bluetooth pairing window, carried from the core's messages to emulated devices: SysEx devices that
// mirror the library (52) and that do not (16), the command-protocol board (258) and the delay with
// boards (54, another application's record added here), with recording views and the named fixture
// database, which none of these handlers writes.
#include "GatewayDeviceFixture.h"
#include "GatewayTestSupport.h"

#include "app/ApplicationMessages.h"
#include "app/CalibrationMessages.h"
#include "app/ServiceMessages.h"
#include "framework/commands/Commands.h"
#include "framework/datamodel/FrameworkConstants.h"
#include "model/SonoplatePayloadHelpers.h"
#include "templates/SonoplateEffectTemplates.h"

#include "support/app/ConnectedDeviceFixture.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/RecordingAnalytics.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::pumpUntil;
namespace fixture = testsupport::fixture;
namespace dm = framework::datamodel;
namespace cmd = framework::commands;

constexpr int sysexMirroring = 52; // SysEx, keeps the library's user presets and boards
constexpr int commandProtocolBoard = 258; // 14 boards of 1 slot, mirrors nothing
constexpr int sysexPlain = 16; // SysEx, mirrors nothing
constexpr int delayWithBoards = 54; // command protocol, mirrors the library; another application's
constexpr int sysexWithEffects = 103; // SysEx, effects in its first slot
constexpr int sysexWithStatusSwitches = 35; // the wemp switch, then the external tap tempo

using Bytes = std::vector<int>;

// Going through unsigned char keeps bytes above 0x7F in the range 128 to 255 instead of negative.
// The terminating zero is not copied, so an expected payload that has one adds { 0 } itself.
Bytes bytesOf (const char* text)
{
    Bytes bytes;
    for (auto* c = text; *c != 0; ++c)
        bytes.push_back ((unsigned char) *c);
    return bytes;
}

// Builds the fixed 32-byte id field: a shorter id is filled up with spaces, a longer one is cut.
// "id" becomes 0x69, 0x64 and thirty 0x20 bytes. Nothing marks where the id ends, so a payload
// reader has to count.
Bytes paddedId (const juce::String& id)
{
    Bytes bytes;
    for (int i = 0; i < 32; ++i)
        bytes.push_back (i < id.length() ? (int) (id[i] & 0xFF) : 0x20);
    return bytes;
}

Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// Payload bytes are held as int, so they compare with plain number lists and print as numbers
// rather than characters. The defaulted comparison covers command and payload, which lets whole
// vectors of frames go into one EXPECT_EQ.
struct SysexFrame
{
    int command;
    Bytes payload;

    bool operator== (const SysexFrame&) const = default;
};

// GoogleTest prints frames through this when a comparison fails. It stops after 48 bytes, since
// one expected payload below holds more than 10000, and a difference beyond that point is
// therefore not visible in the message.
std::ostream& operator<< (std::ostream& os, const SysexFrame& f)
{
    os << "{0x" << std::hex << f.command << std::dec << ":";
    for (size_t i = 0; i < f.payload.size() && i < 48; ++i)
        os << " " << std::hex << f.payload[i] << std::dec;
    return os << (f.payload.size() > 48 ? " ...}" : "}");
}

// The tests share one pattern: take mark(), deliver messages, then ask sysexSince() or
// requestsSince() for what arrived after that index. Both flush before they read, so an empty
// result means nothing was sent, not that it is still on its way.
class DeviceCommandHandlers : public apptest::GatewayDeviceFixture
{
protected:
    // The product of another application whose record the model takes only when a test adds it.
    void addDelayRecord()
    {
        // The record must be in the environment before the core is started, so the test that uses
        // product 54 calls this ahead of connected().
        ApplicationSpecificProductDefinition record;
        record.application = productDefinitions::thisApplicationName;
        record.midiId = delayWithBoards;
        environment.applicationRecords.push_back (record);
    }

    // Where the device's record stands now: what it receives from here on is what a step sent.
    size_t mark() const { return device->getReceived().size(); }

    // The SysEx commands the device received since the mark, up to a marker sent now; the status
    // polls, the markers and command-protocol frames are left out.
    std::vector<SysexFrame> sysexSince (size_t from)
    {
        // The flush has to come before the record is read: once the marker has reached the device,
        // whatever was sent ahead of it is in the record too. Reading first could miss frames
        // still under way.
        flushToDevice (core());
        std::vector<SysexFrame> frames;
        const auto received = device->getReceived();

        for (size_t i = from; i < received.size(); ++i)
        {
            // The commands skipped here arrive whether or not a message was delivered, so leaving
            // them in would make the lists depend on timing. An expected list must therefore not
            // contain any of them.
            const auto& f = received[i];
            if (f.command == markerCommand || f.command == 0x05 || f.command == 0x09 || f.command == 0x68)
                continue;
            frames.push_back ({ f.command, Bytes (f.payload.begin(), f.payload.end()) });
        }

        return frames;
    }

    // The data requests (command ids from 30) the device received since the mark, once the session
    // has sent what it queued and had its answers; the session's own requests (version, events) are
    // left out.
    std::vector<std::shared_ptr<const framework::commandProtocol::CommandProtocolBase>> requestsSince (size_t from)
    {
        // A SysEx device has no session to wait for, yet this is also called for such devices to
        // show that no data request went out. EXPECT is used because an ASSERT cannot return from
        // a function that yields a value.
        if (device->getProfile().usesCommandProtocol)
            EXPECT_TRUE (pumpUntil ([this]
                                    { return core().getCommandProtocolHandler()->getState() == CommandProtocolHandler::idle; },
                                    "the idle session"));
        // The marker goes out after the session is idle. A queued request may wait for the answer
        // to the one before it, so a marker sent earlier could overtake it and the request would
        // be missing from the result.
        flushToDevice (core());
        std::vector<std::shared_ptr<const framework::commandProtocol::CommandProtocolBase>> requests;
        const auto received = device->getReceived();

        // The header is optional, so its presence is tested before the id is read. In the rename
        // test the request has id 34 and passes, while a session request with an id below 30 does
        // not.
        for (size_t i = from; i < received.size(); ++i)
            if (received[i].commandProtocol && received[i].header.has_value() && received[i].header->commandId >= 30)
                requests.push_back (received[i].message);

        return requests;
    }

    // Gives every board slot of the current product a preset id of its own, "b<board>s<slot>".
    void fillBoards()
    {
        auto& m = core().model();
        // Held for the whole fill, so code that takes the same lock does not see a half-filled
        // board. The ASSERTs below leave this helper only; the calling test goes on and fails at
        // its own checks.
        const juce::ScopedLock hold (m.connectedProduct.boardLock);
        auto* product = m.products.getCurrentProduct();
        ASSERT_NE (product, nullptr);
        ASSERT_TRUE (product->hasBoards);

        for (int b = 0; b < product->boards.size(); ++b)
        {
            auto& slots = product->boards[b]->slots;
            // Slots are added up to the product's present slotsPerBoard and surplus ones are left
            // alone. A board holding one slot gets three more when the count is 4, so a test that
            // changes the count must do so before calling this.
            while (slots.size() < product->slotsPerBoard)
                slots.add (new BoardSonoplateInfo());
            // Both numbers in the id count from 0, while the requests number boards from 1: "b1s0"
            // is the first slot of the second board and is expected with boardNumber 2 and
            // slotNumber 0.
            for (int s = 0; s < slots.size(); ++s)
                slots[s]->sonoplateId = "b" + juce::String (b) + "s" + juce::String (s);
        }
    }

    // Six characters longer than the id field, so each frame that carries it also checks the cut:
    // the field ends in "-0123" and the final "456789" does not reach the device.
    static constexpr const char* boardId = "board-0123456789-0123456789-0123456789"; // 38 characters

    // As a member it is in place before SetUp() runs and goes after TearDown(), so analytics calls
    // made while the core starts and closes fall within the recording as well.
    testsupport::ScopedAnalyticsRecording analytics;
};
} // namespace

//==============================================================================
TEST_F (DeviceCommandHandlers, ADeviceThatMirrorsTheLibraryGetsEveryEditAsSysex)
{
    auto& app = connected (sysexMirroring);
    ASSERT_TRUE (productOf (sysexMirroring)->storesUserSonoplatesOnDevice);
    // This mark spans the whole table, while the loop takes a fresh one per row. The check after
    // the loop uses it to show that no row caused a data request in addition to its SysEx frame.
    const auto start = mark();
    const auto rows = gatewaytest::presetRows (app.model());

    // The id cut to 32 bytes, each character by the low 8 bits of its code point.
    const auto nonLatinId = juce::String::fromUTF8 ("id-\xc4\x80\xe2\x9c\x93-0123456789012345678901234567890");
    // The name is neither cut nor padded, unlike the id. In the id, U+0100 leaves 0x00 and U+2713
    // leaves 0x13, so with "id-" and "-" six bytes are taken and 26 digits fit. The zero inside
    // the id does not end it.
    const auto longName = juce::String::repeatedString ("n", 10000);

    struct Row
    {
        juce::Message::Ptr message;
        SysexFrame expected;
    };

    // A name comes first and ends with a zero byte, followed by the id. For a move or swap the id
    // comes first, followed by the two positions in the order the message gives them. Entering and
    // leaving board mode carry no payload.
    const std::vector<Row> table {
        { new SonoplateRenamedMessage (fixture::userLead, "New name"), { 0x44, concat ({ bytesOf ("New name"), { 0 }, paddedId (fixture::userLead) }) } },
        { new BoardRenamedMessage (boardId, "B"), { 0x62, concat ({ { 0x42, 0x00 }, paddedId (boardId) }) } },
        { new BoardMovedMessage (boardId, 3, 1), { 0x63, concat ({ paddedId (boardId), { 0x03, 0x01 } }) } },
        { new BoardSwappedMessage (boardId, 3, 1), { 0x65, concat ({ paddedId (boardId), { 0x03, 0x01 } }) } },
        { new SendEnterBoardModeMessage(), { 0x60, {} } },
        { new SendLeavingBoardModeMessage(), { 0x64, {} } },
        { new SonoplateRenamedMessage (nonLatinId, longName),
          { 0x44, concat ({ Bytes (10000, 'n'), { 0 }, { 'i', 'd', '-', 0x00, 0x13, '-' }, bytesOf ("01234567890123456789012345") }) } },
    };

    for (const auto& row : table)
    {
        const auto from = mark();
        // The message is handed straight to the core, so the frame can be collected right after
        // the call. The cast in the failure text needs the row's message to derive from
        // BaseMessage; a row of another kind must not be added.
        core().handleMessage (*row.message);
        EXPECT_EQ (sysexSince (from), std::vector<SysexFrame> { row.expected }) << static_cast<const BaseMessage&> (*row.message).getInfo();
    }

    EXPECT_TRUE (requestsSince (start).empty());
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (app.model()), rows));
}

TEST_F (DeviceCommandHandlers, ACopyFromTheLibraryIsStoredOnADeviceThatMirrorsIt)
{
    auto& app = connected (sysexMirroring);
    ASSERT_TRUE (app.model().products.getDefinitions().isMultiEffect (sysexMirroring));
    const auto from = mark();

    juce::String copyId;
    // The library writes the copy and fills copyId, and the core hears of it through a message
    // handled later. That is why the test pumps until the dump is stored before it collects
    // frames; a flush at this point could come too early.
    gateway().copySonoplate (fixture::userLead, "Lead copy", copyId);
    ASSERT_TRUE (copyId.isNotEmpty());
    ASSERT_TRUE (pumpUntil ([&]
                            { return device->getStoredDumps().size() == 1; },
                            "the stored copy"));

    // The copy's own name and id in the header, then its stored values.
    const auto copy = app.model().storage.database->getSonoplateById (copyId);
    ASSERT_NE (copy, nullptr);
    // Without this an empty preset would pass the payload comparison with a header alone, and the
    // test would say nothing about the stored values.
    ASSERT_GT (copy->data.getSize(), 0u);
    const auto* data = static_cast<const juce::uint8*> (copy->data.getData());
    const Bytes values (data, data + copy->data.getSize());
    juce::Array<juce::uint8> header;
    // The header comes from the program's own helper, so comparing with it cannot reveal a mistake
    // in that helper. The later check of the first 42 bytes does: nine letters of "Lead copy", a
    // zero and the 32-byte id, built independently.
    SonoplatePayloadHelpers::addSonoplateNameAndIds (header, copy);
    const auto dumped = sysexSince (from);

    ASSERT_EQ (dumped.size(), 1u);
    EXPECT_EQ (dumped[0].command, 0x02);
    EXPECT_EQ (dumped[0].payload, concat ({ Bytes (header.begin(), header.end()), values }));
    EXPECT_EQ (Bytes (dumped[0].payload.begin(), dumped[0].payload.begin() + 10 + 32), concat ({ bytesOf ("Lead copy"), { 0 }, paddedId (copyId) }));
    EXPECT_EQ (device->getStoredDumps()[0].pieces, 0);

    // No id, or one the database does not hold: nothing.
    const auto later = mark();
    deliver (SonoplateCopiedMessage ({}));
    deliver (SonoplateCopiedMessage ("sp-nobody"));
    EXPECT_TRUE (sysexSince (later).empty());
}

TEST_F (DeviceCommandHandlers, ADeviceThatMirrorsNothingGetsOnlyTheBoardModeAndServiceCommands)
{
    auto& app = connected (sysexPlain);
    ASSERT_FALSE (productOf (sysexPlain)->storesUserSonoplatesOnDevice);

    const auto from = mark();
    // These are the edits that produce a frame on a mirroring device. One check after all five is
    // enough because nothing is expected from any of them.
    deliver (SonoplateRenamedMessage (fixture::userLead, "New name"));
    deliver (SonoplateCopiedMessage (fixture::userLead));
    deliver (BoardRenamedMessage (boardId, "B"));
    deliver (BoardMovedMessage (boardId, 3, 1));
    deliver (BoardSwappedMessage (boardId, 3, 1));
    EXPECT_TRUE (sysexSince (from).empty());

    deliver (SendEnterBoardModeMessage());
    deliver (SendLeavingBoardModeMessage());
    EXPECT_EQ (sysexSince (from), (std::vector<SysexFrame> { { 0x60, {} }, { 0x64, {} } }));

    // The service commands: the whole frames, none with a product or protocol check.
    const auto servicesFrom = ports.getSent().size();
    deliver (EraseUserPageMessage());
    deliver (RetransmitDspCoefsMessage());
    deliver (CalibrateHallSensorMessage());
    deliver (CalibrateHallIdleMessage());
    deliver (CalibrateAllHallIdleMessage());
    deliver (CalibrateExpressionPedalMaxMessage());
    deliver (CalibrateExpressionPedalMinMessage());
    // The frames are read at the ports rather than from the device's record because the test
    // compares whole frames, start and end bytes included. The flush makes sure the last
    // calibration command has gone out before the list is copied.
    flushSends (app);

    std::vector<std::vector<std::uint8_t>> frames;
    const auto sent = ports.getSent();
    // The command stands at index 6, after 0xF0 and five header bytes, so the length is tested
    // first. Polls and markers are dropped here by hand, as sysexSince() works on the device's
    // record and cannot be used for this list.
    for (size_t i = servicesFrom; i < sent.size(); ++i)
        if (sent[i].bytes.size() > 6 && sent[i].bytes[6] != 0x05 && sent[i].bytes[6] != 0x09 && sent[i].bytes[6] != markerCommand)
            frames.push_back (sent[i].bytes);

    // Header bytes 4 and 5 read 0x00 0x10, which is 16, the same number as sysexPlain. The two
    // expression pedal commands share 0x40 and differ in their data, 0x00 0x01 for the maximum and
    // 0x00 0x02 for the minimum.
    const std::vector<std::vector<std::uint8_t>> expected {
        { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x10, 0x18, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x10, 0x1C, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x10, 0x36, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x10, 0x3A, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x10, 0x3B, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x10, 0x40, 0x00, 0x01, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x10, 0x40, 0x00, 0x02, 0xF7 },
    };
    EXPECT_EQ (frames, expected);
}

TEST_F (DeviceCommandHandlers, WithoutADeviceNothingIsSentAndTheRenameStillRefreshes)
{
    auto& app = connected (sysexMirroring);
    // Connecting first and then unplugging leaves a core that has had a device, which is a
    // different state from one that was just started. Both the connection and the model must
    // report the loss before the messages are delivered.
    ports.removePorts (portName);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.getMidiConnection()->isConnected() && ! app.model().connected.load(); },
                            "the disconnection"));
    // A preset other than the renamed one is selected, so the rename has no reason to touch the
    // editor. The send count is taken and the view calls are cleared after this step, because
    // selecting may cause either.
    select (fixture::annaLead);
    const auto sentBefore = ports.getSent().size();
    views->calls.clear();

    deliver (SonoplateRenamedMessage (fixture::userLead, "New name"));
    deliver (SonoplateCopiedMessage (fixture::userLead));
    deliver (SendEnterBoardModeMessage());
    deliver (SendLeavingBoardModeMessage());
    deliver (BoardRenamedMessage (boardId, "B"));
    deliver (BoardMovedMessage (boardId, 3, 1));
    deliver (BoardSwappedMessage (boardId, 3, 1));
    deliver (EraseUserPageMessage());
    deliver (ToggleStatusParameterMessage (0, "WEMP"));

    EXPECT_EQ (ports.getSent().size(), sentBefore);
    // Nine messages were delivered and just the rename leaves a trace in the views: the library
    // list shows names, so it is refreshed whether or not a device is there.
    EXPECT_EQ (views->calls, juce::StringArray ({ "refreshLibrarySearch 1" }));
}

//==============================================================================
TEST_F (DeviceCommandHandlers, RenamingOnACommandProtocolDeviceSendsOneNameUpdateOfAStoredPreset)
{
    auto& app = connected (commandProtocolBoard);
    const auto rows = gatewaytest::presetRows (app.model());

    auto from = mark();
    deliver (SonoplateRenamedMessage (fixture::userLead, "New name"));
    const auto requests = requestsSince (from);

    ASSERT_EQ (requests.size(), 1u);
    const auto* update = dynamic_cast<const cmd::SonoplateUpdateRequest*> (requests[0].get());
    ASSERT_NE (update, nullptr);
    EXPECT_EQ (update->query.table, "sonoplate");
    // The preset is identified by the id in the payload, not by a filter. The field list names
    // just "name", which goes with the payload's preset data being empty.
    EXPECT_TRUE (update->query.filters.empty());
    EXPECT_EQ (update->query.fieldList, std::vector<std::string> { "name" });
    EXPECT_EQ (update->payload.spId, fixture::userLead.toStdString());
    EXPECT_EQ (update->payload.name, "New name");
    EXPECT_TRUE (update->payload.spData.empty());
    EXPECT_TRUE (sysexSince (from).empty());

    // An id the database does not hold, a copy, and the board edits that only a mirroring device
    // takes: nothing at all.
    from = mark();
    deliver (SonoplateRenamedMessage ("sp-nobody", "New name"));
    deliver (SonoplateCopiedMessage (fixture::userLead));
    deliver (BoardRenamedMessage (boardId, "B"));
    deliver (BoardSwappedMessage (boardId, 3, 1));
    EXPECT_TRUE (requestsSince (from).empty());
    EXPECT_TRUE (sysexSince (from).empty());
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (app.model()), rows));
}

TEST_F (DeviceCommandHandlers, MovingABoardOnACommandProtocolDeviceSendsTheBoardsBetweenThePositions)
{
    auto& app = connected (commandProtocolBoard);
    auto* product = app.model().products.getCurrentProduct();
    ASSERT_EQ (product->slotsPerBoard, 1);
    ASSERT_EQ (product->numberOfBoards, 14);
    fillBoards();
    const auto start = mark();

    // Group and slot numbers stay at the type's defaults, which suits a board of one slot. The
    // payload comparison covers them too, so the four-slot test sets its expectations field by
    // field instead.
    const auto entry = [] (std::uint32_t board, const char* id)
    {
        dm::views::AssignedSonoplate a;
        a.boardNumber = board;
        a.sonoplateId = id;
        return a;
    };

    struct Row
    {
        int first, second;
        std::vector<dm::views::AssignedSonoplate> entries; // empty: no request
    };

    // Positions count from 0 and the request's boards from 1, so positions 3 and 1 cover boards 2
    // to 4. The direction makes no difference, because the request holds what the model has on
    // those boards now. With 14 boards, position 13 is the last valid one, and one position out of
    // range suppresses the whole request.
    const std::vector<Row> table {
        { 3, 1, { entry (2, "b1s0"), entry (3, "b2s0"), entry (4, "b3s0") } },
        { 1, 3, { entry (2, "b1s0"), entry (3, "b2s0"), entry (4, "b3s0") } },
        { 2, 2, { entry (3, "b2s0") } },
        { 13, 12, { entry (13, "b12s0"), entry (14, "b13s0") } },
        { 14, 1, {} }, // the device has no board 15
        { 0, 255, {} },
    };

    for (const auto& row : table)
    {
        const auto from = mark();
        // The message carries positions as single bytes, so 255 in the table is the largest it can
        // hold. The id "any" matches no board and the entries still come out right: the positions
        // alone decide what is sent here.
        deliver (BoardMovedMessage ("any", (juce::uint8) row.first, (juce::uint8) row.second));
        const auto requests = requestsSince (from);

        if (row.entries.empty())
        {
            EXPECT_TRUE (requests.empty()) << row.first << " " << row.second;
            continue;
        }

        ASSERT_EQ (requests.size(), 1u) << row.first << " " << row.second;
        const auto* update = dynamic_cast<const cmd::AssignedSonoplateUpdateRequest*> (requests[0].get());
        ASSERT_NE (update, nullptr);
        EXPECT_EQ (update->payload, row.entries) << row.first << " " << row.second;
    }

    EXPECT_TRUE (sysexSince (start).empty());
}

TEST_F (DeviceCommandHandlers, AFourSlotBoardMovesTwelveAssignmentsBoardByBoard)
{
    auto& app = connected (commandProtocolBoard);
    auto* product = app.model().products.getCurrentProduct();
    {
        const juce::ScopedLock hold (app.model().connectedProduct.boardLock);
        // The core's own product record is changed, and it has to happen before fillBoards(),
        // which reads the count to see how many slots to add. The lock is released at the end of
        // the block.
        product->slotsPerBoard = 4;
    }
    fillBoards();

    const auto from = mark();
    deliver (BoardMovedMessage ("any", 3, 1));
    const auto requests = requestsSince (from);

    ASSERT_EQ (requests.size(), 1u);
    const auto* update = dynamic_cast<const cmd::AssignedSonoplateUpdateRequest*> (requests[0].get());
    ASSERT_NE (update, nullptr);
    ASSERT_EQ (update->payload.size(), 12u);

    // Entries run through all slots of a board before the next board. Entry 5 is board 1 + 5 / 4 =
    // 2 and slot 5 % 4 = 1, so it must hold "b2s1" with boardNumber 3 and slotNumber 1.
    for (size_t i = 0; i < 12; ++i)
    {
        const auto board = 1 + (int) i / 4;
        const auto slot = (int) i % 4;
        EXPECT_EQ (update->payload[i].groupNumber, 0u);
        EXPECT_EQ (update->payload[i].boardNumber, (std::uint32_t) board + 1);
        EXPECT_EQ (update->payload[i].slotNumber, (std::uint32_t) slot);
        EXPECT_EQ (update->payload[i].sonoplateId, ("b" + juce::String (board) + "s" + juce::String (slot)).toStdString());
    }
}

TEST_F (DeviceCommandHandlers, ABoardRenameAndSwapGoAsSysexEvenToACommandProtocolDeviceThatMirrorsTheLibrary)
{
    addDelayRecord();
    auto& app = connected (delayWithBoards);
    ASSERT_TRUE (productOf (delayWithBoards)->storesUserSonoplatesOnDevice);
    fillBoards();

    const auto from = mark();
    // This product both mirrors the library and speaks the command protocol. For a rename or swap
    // the mirroring decides, and the frames equal those of the SysEx device; for the move further
    // down the protocol decides.
    deliver (BoardRenamedMessage (boardId, "B"));
    deliver (BoardSwappedMessage (boardId, 3, 1));
    const std::vector<SysexFrame> expected {
        { 0x62, concat ({ { 0x42, 0x00 }, paddedId (boardId) }) },
        { 0x65, concat ({ paddedId (boardId), { 0x03, 0x01 } }) },
    };
    EXPECT_EQ (sysexSince (from), expected);
    EXPECT_TRUE (requestsSince (from).empty());

    // The move has its command-protocol form here: two slots a board.
    ASSERT_EQ (app.model().products.getCurrentProduct()->slotsPerBoard, 2);
    const auto moveFrom = mark();
    deliver (BoardMovedMessage (boardId, 0, 1));
    const auto requests = requestsSince (moveFrom);
    ASSERT_EQ (requests.size(), 1u);
    const auto* update = dynamic_cast<const cmd::AssignedSonoplateUpdateRequest*> (requests[0].get());
    ASSERT_NE (update, nullptr);
    // Positions 0 and 1 with two slots each give four entries. The last one is the second board's
    // second slot, so it carries boardNumber 2, slotNumber 1 and "b1s1".
    ASSERT_EQ (update->payload.size(), 4u);
    EXPECT_EQ (update->payload[3].boardNumber, 2u);
    EXPECT_EQ (update->payload[3].slotNumber, 1u);
    EXPECT_EQ (update->payload[3].sonoplateId, "b1s1");
    EXPECT_TRUE (sysexSince (moveFrom).empty());
}

//==============================================================================
TEST_F (DeviceCommandHandlers, RenamingTheSelectedPresetSelectsItAgainAndRefreshesTheEditor)
{
    auto& app = connected (sysexWithEffects);
    auto& m = app.model();

    // A stored user preset of the connected product holding the slot's values, selected; then the
    // slot is edited.
    juce::String id;
    ASSERT_TRUE (m.storage.storeSonoplate ("Stored", id, m.connectedProduct.activeSlot.getCurrentlyActiveSonoplate ("Stored"), sysexWithEffects, SonoplateEffectTemplates::getSonoplateEffectTemplate (m.products.getNameOfCurrentlyActiveSonoplateEffect().toStdString())->contentEffectId, m.products.getNameOfCurrentlyActiveSonoplateEffect(), {}));
    deliver (SelectedSonoplateChangedMessage (id));
    auto* slot = m.products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    // This reference is read again after the preset has been selected anew, so it relies on the
    // reload writing into the same parameter array. The value is raised by one to tell a reload
    // from a slot that was left as it was.
    auto& edited = slot->getActiveEffect (0)->parameters.getReference (0);
    const auto storedValue = edited.value;
    edited.value = storedValue + 1;
    views->calls.clear();

    // Through the library: the row is renamed, then the core runs.
    gateway().renameSonoplate (id, "Renamed");
    // The library refresh is the last view call of the handler, so once it is recorded the calls
    // before it are recorded as well and the whole list can be compared in order.
    ASSERT_TRUE (pumpUntil ([&]
                            { return views->count ("refreshLibrarySearch") == 1; },
                            "the rename's handler"));

    EXPECT_EQ (views->calls, juce::StringArray ({ "rebuildEditorModel", "setEditorTitle Renamed", "updateDetailViewTitle", "refreshLibrarySearch 1" }));
    ASSERT_EQ (selectedId(), id);
    EXPECT_EQ (m.storage.getSelectedSonoplate()->name, "Renamed");
    EXPECT_EQ (edited.value, storedValue) << "the stored values were loaded again";
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());

    // What counts as sent equals the targets: a tick sends nothing.
    flushSends (app);
    // Counted after a flush, so parameter commands still queued from the selection are not
    // mistaken for the tick's. If the reload had not been noted as sent, the tick would send the
    // value that changed back and the count would grow.
    const auto before = sentPayloads (0x0D).size();
    app.transmitParametersIfNeeded();
    flushSends (app);
    EXPECT_EQ (sentPayloads (0x0D).size(), before);

    // Another preset's rename leaves the selection and the editor alone.
    views->calls.clear();
    deliver (SonoplateRenamedMessage (fixture::userLead, "Other"));
    EXPECT_EQ (views->calls, juce::StringArray ({ "refreshLibrarySearch 1" }));
    EXPECT_EQ (selectedId(), id);
}

TEST_F (DeviceCommandHandlers, RenamingTheSelectedPresetWithoutADeviceSkipsTheEditorModel)
{
    auto& app = started();
    select (fixture::userLead);
    views->calls.clear();

    deliver (SonoplateRenamedMessage (fixture::userLead, "New name"));

    // The same calls as with a device, in the same order, apart from the editor model, which is
    // not rebuilt here.
    EXPECT_EQ (views->calls, juce::StringArray ({ "setEditorTitle New name", "updateDetailViewTitle", "refreshLibrarySearch 1" }));
    EXPECT_EQ (selectedId(), fixture::userLead);
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());
}

//==============================================================================
TEST_F (DeviceCommandHandlers, AChangedSettingGoesAsOneSettingsUpdateWithItsQuery)
{
    auto& app = connected (commandProtocolBoard);
    auto& product = app.model().connectedProduct;
    namespace keys = framework::datamodel::keys::names::productSettings;
    const std::string group = framework::datamodel::keys::groupNames::productSettings;
    {
        // The group is replaced by one holding exactly two keys, so the table knows which exist
        // and "unknownKey" is certain to be missing. It is built outside the lock, which is needed
        // just for the assignment.
        dm::SettingsGroup settings;
        settings.name = group;
        settings.settings.resize (2);
        settings.settings[0].key = keys::tempo;
        settings.settings[1].key = keys::killDry;
        const juce::ScopedLock hold (product.settingsLock);
        product.settingsGroups = { settings };
    }

    struct Row
    {
        const char* key;
        int value;
        const char* text; // null: nothing is sent
    };

    const std::vector<Row> table {
        { keys::tempo, -5, "-5" },
        { keys::tempo, 0, "0" },
        { keys::killDry, 120, "120" },
        { "unknownKey", 1, nullptr },
    };

    for (const auto& row : table)
    {
        // The message names a group and a key but no value, so the model has to hold the new value
        // first: the handler reads it from there. For the unknown key there is nothing to read,
        // and no request follows.
        product.setSettingsValue (group, row.key, row.value);
        const auto from = mark();
        deliver (SendSettingToConnectedProductMessage (group, row.key));
        const auto requests = requestsSince (from);

        if (row.text == nullptr)
        {
            EXPECT_TRUE (requests.empty()) << row.key;
            continue;
        }

        ASSERT_EQ (requests.size(), 1u) << row.key;
        const auto* update = dynamic_cast<const cmd::SettingsUpdateRequest*> (requests[0].get());
        ASSERT_NE (update, nullptr);

        // The expected payload holds the changed setting alone, although the group has two. The
        // integer travels as text: -5 is sent as "-5".
        dm::Setting setting;
        setting.key = row.key;
        setting.value = row.text;
        dm::SettingsGroup sent;
        sent.name = group;
        sent.settings = { setting };
        EXPECT_EQ (update->payload, std::vector<dm::SettingsGroup> { sent }) << row.key;

        // The query is nested: the outer level names the table and the field to write, the first
        // include picks the group by its name, and the include inside that one reaches down to the
        // setting.
        const auto& query = update->query;
        EXPECT_EQ (query.table, "settingsGroup");
        EXPECT_TRUE (query.filters.empty());
        EXPECT_EQ (query.fieldList, std::vector<std::string> { "value" });
        ASSERT_EQ (query.includes.size(), 1u);
        EXPECT_EQ (query.includes[0].table, "settingsGroup");
        dm::WhereFilter byName;
        byName.firstCode = (std::uint32_t) dm::Comparator::equals;
        byName.column = "name";
        byName.value = group;
        EXPECT_EQ (query.includes[0].filters, std::vector<dm::WhereFilter> { byName });
        ASSERT_EQ (query.includes[0].includes.size(), 1u);
        EXPECT_EQ (query.includes[0].includes[0].table, "setting");

        // The device took it.
        const auto* held = device->commandProtocolState().findGroup (group);
        ASSERT_NE (held, nullptr);
        EXPECT_EQ (held->getSettingValue (row.key), row.text);
    }

    // An empty group or key is dropped before the product is asked.
    const auto from = mark();
    deliver (SendSettingToConnectedProductMessage ({}, keys::tempo));
    deliver (SendSettingToConnectedProductMessage (group, {}));
    EXPECT_TRUE (requestsSince (from).empty());
}

TEST_F (DeviceCommandHandlers, AStatusSwitchIsToggledByTheParameterCommandThenTheApplyCommand)
{
    auto& app = connected (sysexWithStatusSwitches);
    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    ASSERT_EQ (slot->statusParametersToControl.size(), 2);

    const Bytes apply (6, 0);

    // A switch in state 1 is sent 0 and any other tested state is sent 1, so state 2 is treated
    // like off. Both switches go through the three states to show that the index picks the right
    // algorithm and parameter.
    for (int n = 0; n < 2; ++n)
        for (const int state : { 1, 0, 2 })
        {
            auto& status = slot->statusParametersToControl.getReference (n);
            status.state = state;
            const auto a = status.algorithmId;
            const auto p = status.parameterId;
            const auto from = mark();

            deliver (ToggleStatusParameterMessage (n, "switch"));

            // The value fills the last four bytes of the parameter command with its lowest byte at
            // the end. The order of the two frames is part of the comparison: apply follows the
            // value it applies.
            const std::vector<SysexFrame> expected {
                { 0x0D, { 0, 0, a, p, 0, 0, 0, state == 1 ? 0 : 1 } },
                { 0x11, apply },
            };
            EXPECT_EQ (sysexSince (from), expected) << n << " " << state;
            EXPECT_EQ (status.state, state) << "the model waits for the device";
        }

    const auto from = mark();
    // With two switches the valid indexes are 0 and 1, so 2 is the first one past the end. -1 and
    // 1000 show that a negative or far too large index is dropped as well.
    for (const int n : { 2, -1, 1000 })
        deliver (ToggleStatusParameterMessage (n, "switch"));
    EXPECT_TRUE (sysexSince (from).empty());
}

//==============================================================================
TEST_F (DeviceCommandHandlers, TheStressTestTimerFollowsItsMessagesUnlessRepliesAreAwaited)
{
    // The period has to be set before started() creates the core. The real value is restored here
    // because the interval itself is checked below.
    options.periods.stressTestMs = ApplicationTimerPeriods().stressTestMs; // the program's period
    auto& app = started();
    const auto running = [&app]
    { return app.isTimerRunning (BriskoApplication::stressTestTimerId); };

    deliver (StressTestStartStopMessage (false));
    EXPECT_FALSE (running());
    EXPECT_FALSE (app.presetSending().isStressTestRunning());

    deliver (StressTestStartStopMessage (true));
    EXPECT_TRUE (running());
    EXPECT_EQ (app.getTimerInterval (BriskoApplication::stressTestTimerId), 1000);
    EXPECT_TRUE (app.presetSending().isStressTestRunning());

    // A second start must leave the test running, so the message sets a state and does not toggle
    // it.
    deliver (StressTestStartStopMessage (true));
    EXPECT_TRUE (running());
    EXPECT_TRUE (app.presetSending().isStressTestRunning());

    // While the connected device owes replies, neither start nor stop counts.
    app.replyGate().setWaiting (true);
    deliver (StressTestStartStopMessage (false));
    // The timer and the sender's own flag are checked together throughout, since a handler that
    // changed one without the other would leave them contradicting each other.
    EXPECT_TRUE (running());
    EXPECT_TRUE (app.presetSending().isStressTestRunning());
    app.replyGate().setWaiting (false);

    deliver (StressTestStartStopMessage (false));
    EXPECT_FALSE (running());
    EXPECT_FALSE (app.presetSending().isStressTestRunning());

    app.replyGate().setWaiting (true);
    deliver (StressTestStartStopMessage (true));
    EXPECT_FALSE (running());
    EXPECT_FALSE (app.presetSending().isStressTestRunning());
}

TEST_F (DeviceCommandHandlers, ThePairingMessageAsksThePageAndTheEmptyPageLogsOnThisSystem)
{
    started();
    views->calls.clear();
    deliver (OpenBluetoothPairingDialogMessage());
    EXPECT_EQ (views->calls, juce::StringArray ({ "openBluetoothMidiPairing" }));

    // The program's page until the shell has its own: the permission is granted at once here, and
    // this system has no pairing window.
    testsupport::CapturingLogger log;
    // The logger above has to exist before this call, or the line would be written where the test
    // cannot read it.
    makeEmptyMainContent().views->mainContent().openBluetoothMidiPairing();
    EXPECT_TRUE (log.getLines().contains ("Bluetooth MIDI pairing: this system has no pairing window")) << log.getLines().joinIntoString ("\n");
}

//==============================================================================
// The command-protocol rename whose answer is lost once: sent again once, and the device ends up with
// the name and nothing else.
class DeviceCommandFaults : public DeviceCommandHandlers
{
protected:
    // The resend times must be shortened before a test body calls connected(), because the core is
    // started there with the options as they stand.
    void SetUp() override
    {
        DeviceCommandHandlers::SetUp();
        shortenResends();
    }
};

TEST_F (DeviceCommandFaults, ARenameWhoseAnswerIsDroppedIsSentOnceMore)
{
    auto& app = connected (commandProtocolBoard);
    // Command 35 is the device's answer to the rename request 34. The fault hits one answer, so
    // the request itself reaches the device both times and the second answer gets through.
    device->planFault (testsupport::FaultTrigger::commandProtocol (35), testsupport::Fault::of (testsupport::FaultKind::drop), 1);
    const auto rows = gatewaytest::presetRows (app.model());
    const auto from = mark();

    deliver (SonoplateRenamedMessage (fixture::userLead, "New name"));
    // Two received requests are not enough to stop on: the session must also be idle, which shows
    // that the second answer was taken and no third attempt is pending.
    ASSERT_TRUE (pumpUntil ([&]
                            { return countReceived (34) == 2 && app.getCommandProtocolHandler()->getState() == CommandProtocolHandler::idle; },
                            "the resent rename"));

    const auto requests = requestsSince (from);
    ASSERT_EQ (requests.size(), 2u);
    for (const auto& request : requests)
        EXPECT_NE (dynamic_cast<const cmd::SonoplateUpdateRequest*> (request.get()), nullptr);
    // Equal session ids show that the same request was repeated, not that the handler made a
    // second one.
    EXPECT_EQ (requests[0]->sessionId, requests[1]->sessionId);

    const auto* held = device->commandProtocolState().findPreset (fixture::userLead.toStdString());
    ASSERT_NE (held, nullptr);
    EXPECT_EQ (held->name, "New name");
    EXPECT_TRUE (sysexSince (from).empty());
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (app.model()), rows));
}
