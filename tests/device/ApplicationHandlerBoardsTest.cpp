// The application's handler on the device's board assignments: the board read (1003) into the model's
// boards with the missing presets queued for reading, and the device's own assignments (1004).
#include "ApplicationHandlerTestSupport.h"

#include "framework/commandWrappers/CommandWrappers.h"

#include <functional>

namespace
{
using namespace apphandlertest;
using dm::views::AssignedSonoplate;

// Board numbers count from 1 and slots from 0, as the device sends them. The casts let a negative
// int wrap to a huge unsigned number, so out-of-range values above the int range are set on the
// entry afterwards instead.
AssignedSonoplate entry (int board, int slot, const juce::String& id)
{
    AssignedSonoplate a;
    a.boardNumber = static_cast<std::uint32_t> (board);
    a.slotNumber = static_cast<std::uint32_t> (slot);
    a.sonoplateId = id.toStdString();
    return a;
}

// Every slot of every board in order, boards counted from 1.
std::vector<AssignedSonoplate> inBoardOrder (int boards, int slots, const std::function<juce::String (int, int)>& idOf)
{
    // Entry (b, s) lands at index (b - 1) * slots + s, so with two slots board 2, slot 1 stands at
    // index 3. Tests that damage one entry rely on this: with one slot, e[5] is board 6.
    std::vector<AssignedSonoplate> entries;
    for (int b = 1; b <= boards; ++b)
        for (int s = 0; s < slots; ++s)
            entries.push_back (entry (b, s, idOf (b, s)));
    return entries;
}

// Feeds the handler both kinds of board message, the answer to a board read and the device's own
// assignments. What the handler did is then read back from the model's boards, its queue of
// initial requests and the recorded messages.
class ApplicationHandlerBoards : public ApplicationHandlerFixture
{
protected:
    // Status 0 stands for success; a test passes another value to make the read fail while the
    // entries stay complete.
    void answerBoardRead (std::vector<AssignedSonoplate> entries, std::uint32_t status = 0)
    {
        answerReadRequest<cmd::AssignedSonoplateReadRequest, cmd::AssignedSonoplateReadResponse> (std::move (entries), status);
    }

    // Dereferences the current product without a check, so a test has to call connectTo first.
    const juce::OwnedArray<Board>& boards() { return model().products.getCurrentProduct()->boards; }

    // The ids of the preset reads queued among the initial requests, in order, and whether each asks
    // for the artist too.
    std::vector<std::pair<std::string, bool>> queuedReads()
    {
        // Other kinds of request are passed over by the cast, and reads without a filter are left
        // out because front() on an empty list is undefined. Two includes mean data and artist; a
        // read of the data alone carries one include and yields false.
        std::vector<std::pair<std::string, bool>> reads;
        for (const auto& r : handler().getInitialRequests())
            if (auto* read = dynamic_cast<cmd::SonoplateReadRequest*> (r.get()); read != nullptr && ! read->query.filters.empty())
                reads.emplace_back (read->query.filters.front().value, read->query.includes.size() == 2);
        return reads;
    }

    // The session id is set by hand because the request comes from the device's side, not from the
    // handler's own session.
    void sendAssignments (std::vector<AssignedSonoplate> entries, std::uint32_t sessionId = 3)
    {
        cmd::AssignedSonoplateUpdateRequest request (device, std::move (entries));
        request.sessionId = sessionId;
        dispatch (request);
    }
};

//==============================================================================
TEST_F (ApplicationHandlerBoards, ABoardReadOfEveryBoardFillsTheBoardsAndQueuesEachMissingPresetOnce)
{
    connectTo (board258);
    // A preset already in the library, so its boards can show a name at once and need no read.
    const auto known = validPresetsOf (board258).at (0).id;

    // Boards 3, 7 and 11 hold the same missing preset, board 5 another; the others a stored one.
    answerBoardRead (inBoardOrder (14, 1, [&] (int b, int)
                                   {
                                       if (b % 4 == 3)
                                           return juce::String ("dev-z");
                                       return b == 5 ? juce::String ("dev-a") : known; }));

    // Checked with ASSERT because the loop below dereferences boards by index; a short list would
    // give null pointers.
    ASSERT_EQ (boards().size(), 14);
    for (int b = 0; b < 14; ++b)
    {
        // The model counts boards from 0 while the entries count from 1, hence b + 1 in the
        // conditions: index 4 is named "Board 4" and holds what was sent for board 5.
        SCOPED_TRACE (b);
        EXPECT_EQ (boards()[b]->id, "Board " + juce::String (b));
        ASSERT_EQ (boards()[b]->slots.size(), 1);
        const auto* slot = boards()[b]->slots[0];
        if (b + 1 == 5 || (b + 1) % 4 == 3)
        {
            EXPECT_EQ (slot->sonoplateId, b + 1 == 5 ? "dev-a" : "dev-z");
            EXPECT_EQ (slot->sonoplateName, ""); // only the id until the read stores it
        }
        else
        {
            EXPECT_EQ (slot->sonoplateId, known);
            EXPECT_EQ (slot->sonoplateName, stored (known)->name);
        }
    }

    // Three boards share dev-z, yet one read is expected for it. The order is that of the queue,
    // not of the boards: dev-z is met first, on board 3, but dev-a stands before it.
    const std::vector<std::pair<std::string, bool>> expected { { "dev-a", true }, { "dev-z", true } };
    EXPECT_EQ (queuedReads(), expected);
    EXPECT_TRUE (sent().empty()); // the session sends them, not the handler
}

// Covers the largest board count used here with two slots to a board, so that a mix-up of board
// and slot order would show in the ids.
TEST_F (ApplicationHandlerBoards, TheBoardsOfA64BoardProductFillFromAllTheirEntries)
{
    connectTo (board54);
    answerBoardRead (inBoardOrder (64, 2, [] (int b, int s)
                                   { return "p-" + juce::String (b) + "-" + juce::String (s); }));

    ASSERT_EQ (boards().size(), 64);
    for (int b = 0; b < 64; ++b)
    {
        EXPECT_EQ (boards()[b]->id, "Board " + juce::String (b));
        ASSERT_EQ (boards()[b]->slots.size(), 2);
        // The id carries the device's board number, so index 0 must hold "p-1-1" and index 63
        // "p-64-1".
        EXPECT_EQ (boards()[b]->slots[1]->sonoplateId, "p-" + juce::String (b + 1) + "-1");
    }
    // 64 boards of 2 slots give 128 different ids, none of them stored, so no two reads fall
    // together.
    EXPECT_EQ (queuedReads().size(), 128u);
}

// Two kinds of bad answer are told apart. A wrong entry count or a failed status is refused whole,
// whereas a bad number inside a list of the right length ends or thins the walk and keeps what was
// stored before it.
TEST_F (ApplicationHandlerBoards, ABoardReadOfTheWrongShapeOrStateChangesNothing)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<AssignedSonoplate>()> entries;
        std::uint32_t status = 0;
        bool modelConnected = true;
        int boardsFilled = 0; // the first boards stored, the rest untouched
        // Counted apart from boardsFilled because the two can differ: with the model not connected
        // no board is filled, yet 14 reads are expected.
        int reads = 0;
    };

    // A different unknown id for each board, so the number of queued reads tells how many entries
    // the walk took.
    const auto all = [] (int b, int)
    { return "m-" + juce::String (b); };

    // clang-format off
    const Case cases[] = {
        { "one entry short", [&]
          { auto e = inBoardOrder (14, 1, all); e.pop_back(); return e; } },
        { "one entry too many", [&]
          { auto e = inBoardOrder (14, 1, all); e.push_back (entry (14, 0, "m-x")); return e; } },
        { "a failed answer", [&]
          { return inBoardOrder (14, 1, all); }, 1 },
        { "model not connected", [&]
          { return inBoardOrder (14, 1, all); }, 0, false, 0, 14 },
        { "board numbers going down end the walk", [&]
          {
              auto e = inBoardOrder (14, 1, all);
              // Index 5 is board 6. Renumbered to 3 it follows board 5, the numbers go down and
              // the walk stops: boards 1 to 5 stay filled, with five reads, and the correct
              // entries after it are not used.
              e[5].boardNumber = 3;
              return e;
          }, 0, true, 5, 5 },
        { "board 0 ends the walk at once", [&]
          {
              auto e = inBoardOrder (14, 1, all);
              // The first entry is already invalid, so nothing comes before the stop and no board
              // or read is expected.
              e[0].boardNumber = 0;
              return e;
          } },
        { "a slot out of range is skipped and leaves its board short", [&]
          {
              auto e = inBoardOrder (14, 1, all);
              // This product has one slot, number 0, so slot 1 does not exist. Only board 3 loses
              // its entry; the walk goes on and 13 reads are queued.
              e[2].slotNumber = 1;
              return e;
          }, 0, true, 14, 13 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Connecting anew gives blank boards. Without it the boards filled by one case would still
        // carry their ids in the next.
        connectTo (board258);
        // Empties the queue, so that the reads counted below come from this case alone.
        handler().setInitialRequests ({});
        model().connected = c.modelConnected;

        answerBoardRead (c.entries(), c.status);

        for (int b = 0; b < 14; ++b)
        {
            // A count of 14 is taken to mean the skipped-slot case, where index 2 stays blank. A
            // new case that really fills all 14 boards would need its own way to say so.
            const bool filled = b < c.boardsFilled && ! (c.boardsFilled == 14 && b == 2);
            EXPECT_EQ (boards()[b]->id, filled ? "Board " + juce::String (b) : juce::String()) << b;
        }
        EXPECT_EQ (static_cast<int> (queuedReads().size()), c.reads);
    }
}

TEST_F (ApplicationHandlerBoards, MissingPresetsAreReadBeforeTheRemainingInitialRequestsTheLastAppendedFirst)
{
    connectTo (board258);
    auto& session = handler();
    // Both requests are kept in variables because the queue shares them, and the answer further
    // down is built from the same board read that the session sent.
    const auto settingsRead = std::make_shared<cmd::SettingsReadRequest> (device);
    const auto boardRead = std::make_shared<cmd::AssignedSonoplateReadRequest> (device);
    session.setInitialRequests ({ settingsRead, boardRead });

    cp::command::VersionRequest version (device);
    // Only records the version request; it does not show up in sent(). The answer must follow it,
    // since it is matched by the session id, and accepting it starts the initial requests.
    session.onMessageSend (version.getSerialized());
    session.onMessageReceived (versionAnswer (version.sessionId));
    ASSERT_EQ (session.getState(), CommandProtocolHandler::initialRequestPending);

    cmd::AssignedSonoplateReadResponse boards (*boardRead);
    boards.status = 0;
    // Twelve boards get an empty id, which must queue no read; only boards 2 and 9 name a missing
    // preset.
    boards.result = inBoardOrder (14, 1, [] (int b, int)
                                  {
                                      if (b == 2)
                                          return juce::String ("dev-b");
                                      return b == 9 ? juce::String ("dev-a") : juce::String(); });
    session.onMessageReceived (received (boards));

    // Each read answered with an empty list; the session goes on with the next one.
    for (int i = 0; i < 2; ++i)
    {
        // Fetched anew in each round, because the answer to one read makes the session send the
        // next, with a header of its own.
        const auto header = session.getLastSentHeader();
        session.onMessageReceived (answerTo (header.commandId, header.sessionId));
    }

    std::vector<std::uint32_t> ids;
    std::vector<std::string> readIds;
    for (const auto& bytes : sent())
    {
        ids.push_back (headerOf (bytes).commandId);
        if (ids.back() == cmd::SonoplateReadRequest::commandNumber)
        {
            // Reads the sent bytes back into a request, so the test checks what really went out
            // rather than the queued object.
            SerializerGeneric s (bytes.data(), bytes.size());
            cmd::SonoplateReadRequest read (device, s, true);
            readIds.push_back (read.query.filters.at (0).value);
        }
    }
    // The queue is worked from its end. Settings read and board read are queued, so 1002 goes
    // first; its answer appends the two preset reads (32), which go out before the settings read
    // (92) that has waited since the start.
    EXPECT_EQ (ids, (std::vector<std::uint32_t> { 1002, 32, 32, 92 }));
    EXPECT_EQ (readIds, (std::vector<std::string> { "dev-b", "dev-a" }));
}

//==============================================================================
TEST_F (ApplicationHandlerBoards, AnEmptyAssignmentIsAnsweredWithStatus12)
{
    connectTo (board258);
    sendAssignments ({}, 8);

    ASSERT_EQ (sent().size(), 1u);
    // Compares the whole serialized answer, so a change in its layout fails here even if the
    // status stays right.
    EXPECT_EQ (testsupport::toHex (sent().front()), "B5 0F 00 20 30 00 04 01 00");
    EXPECT_EQ (recorder.countOf (T::onAssignedSonoplateUpdateRequestReceivedMessage), 0);
}

// Entries are judged one by one: valid ones are handed on even when another in the same request is
// not, while the single answer reports failure for the request as a whole.
TEST_F (ApplicationHandlerBoards, EachValidAssignmentIsHandedOnAndAnyInvalidOneFailsTheAnswer)
{
    struct Case
    {
        const char* name;
        int midiId;
        // Takes the known id as a parameter because it is looked up only after the case has
        // connected its product.
        std::function<std::vector<AssignedSonoplate> (const juce::String& known)> entries;
        // The id inside these tuples is left empty in the table and filled in with the known
        // preset's id just before the comparison.
        std::vector<Assigned> delivered;
        std::uint32_t status;
    };

    // clang-format off
    const Case cases[] = {
        { "two known presets", board54, [] (const juce::String& k)
          { return std::vector { entry (1, 0, k), entry (64, 1, k) }; },
          { { 1, 0, "" }, { 64, 1, "" } }, 0 },
        { "second entry unknown", board258, [] (const juce::String& k)
          { return std::vector { entry (2, 0, k), entry (3, 0, "nowhere") }; },
          { { 2, 0, "" } }, 1 },
        { "empty id", board258, [] (const juce::String&)
          { return std::vector { entry (2, 0, "") }; },
          {}, 1 },
        { "board 0", board258, [] (const juce::String& k)
          { return std::vector { entry (0, 0, k) }; },
          {}, 1 },
        { "board B accepted, B + 1 not", board258, [] (const juce::String& k)
          { return std::vector { entry (14, 0, k), entry (15, 0, k) }; },
          { { 14, 0, "" } }, 1 },
        { "slot equal to the effect slots", board258, [] (const juce::String& k)
          { return std::vector { entry (1, 1, k) }; },
          {}, 1 },
        { "huge numbers", board54, [] (const juce::String& k)
          {
              auto e = entry (1, 0, k);
              // As signed 32-bit numbers these two values are -1 and -2147483648, so a range check
              // on signed copies that tested only the upper bound would let them pass.
              e.boardNumber = 0xFFFFFFFFu;
              auto f = entry (1, 0, k);
              f.slotNumber = 0x80000000u;
              return std::vector { e, f };
          },
          {}, 1 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        connectTo (c.midiId);
        // Drops what connecting and the case before recorded; onlyAnswer and the payload list
        // would otherwise see those messages too.
        recorder.clear();
        // Taken from board258 even when the case runs on board54: an assignment needs a stored
        // preset, not one made for the connected product.
        const auto known = validPresetsOf (board258).at (0).id;

        sendAssignments (c.entries (known));

        auto expected = c.delivered;
        for (auto& e : expected)
            std::get<2> (e) = known;
        EXPECT_EQ (payloadsOf<Assigned> (T::onAssignedSonoplateUpdateRequestReceivedMessage), expected);

        const auto answer = onlyAnswer();
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (answer->commandId, 1005u);
        EXPECT_EQ (answer->status, c.status);
        // The answer follows the handed-on assignments, so the last recorded type must be the sent
        // message.
        EXPECT_EQ (recorder.getTypes().back(), T::SendSerializedCommandProtocolMessageOnMidi); // the answer comes last
    }
}
} // namespace
