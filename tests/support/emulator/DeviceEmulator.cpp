/*
 * Plays the pedal's end of the wire for tests, on a clock the test moves by hand. Received bytes
 * are read, checked and logged, and a sound frame for this device leads to a queued answer, a
 * stored dump or the command-protocol handling. Outgoing frames pass through queue, where planned
 * faults alter, delay, hold or suppress them, and then through push into the outbox, from which
 * takeDueFrames hands them over by due time. Faults act at queueing time, so they must be planned
 * before the frame is queued. The queueing and dump helpers rely on their caller holding the lock.
 */
#include "support/emulator/DeviceEmulator.h"

#include "support/emulator/HardwareStatusPackages.h"

#include "device/SysexHelpers.h"

#include <algorithm>

namespace testsupport
{

namespace
{
constexpr std::uint8_t otherManufacturerLastByte = 0x1E;
// A command-protocol frame cut inside its header keeps this many bytes of the message.
constexpr std::size_t headerCutLength = 3;

// What a sound frame also needs beyond what the reader checks.
FrameFault checkFrameShape (const FrameBytes& bytes)
{
    // The search starts behind the header, so the bytes must be at least headerSize long; receive
    // calls this only for frames the reader accepted. The first F7 must also be the last byte, so
    // one in the middle of the data counts as noEnd too.
    const auto firstEnd = std::find (bytes.begin() + SysexHelpers::headerSize, bytes.end(), SysexHelpers::sysexEnd);
    if (firstEnd == bytes.end() || firstEnd + 1 != bytes.end())
        return FrameFault::noEnd;

    if (std::any_of (bytes.begin() + 4, firstEnd, [] (std::uint8_t b)
                     { return b >= 0x80; }))
        return FrameFault::badDataByte;

    // Packed data comes in groups of eight, a group header and up to seven bytes. A length of 9 is
    // one full group plus a header with nothing after it, while 10 is a valid short group.
    const auto packedLength = firstEnd - (bytes.begin() + SysexHelpers::headerSize);
    if (packedLength % 8 == 1)
        return FrameFault::strayPackedByte;

    return FrameFault::none;
}

// Shortens the packed data so that it stops in the middle of a group, then closes the frame with
// F7 again, so that the damage lies in the data and not in a missing end. Frames with fewer than
// two packed bytes stay as they are.
void cutInsideGroup (FrameBytes& bytes)
{
    const auto hasEnd = ! bytes.empty() && bytes.back() == SysexHelpers::sysexEnd;
    const auto dataEnd = bytes.size() - (hasEnd ? 1 : 0);
    // Also keeps the unsigned subtraction below from wrapping around.
    if (dataEnd <= static_cast<std::size_t> (SysexHelpers::headerSize))
        return;

    // Keep a group header and fewer than all of its bytes: the cut falls off a group boundary.
    auto kept = dataEnd - SysexHelpers::headerSize - 1;
    // Nine packed bytes give 8 here, which is a whole group, so 7 are kept. Ten give 9, which is
    // kept and leaves a lone group header at the end.
    while (kept > 0 && kept % 8 == 0)
        --kept;
    if (kept == 0)
        return;

    bytes.resize (SysexHelpers::headerSize + kept);
    bytes.push_back (SysexHelpers::sysexEnd);
}
} // namespace

// Returns string literals, so the result may be kept without copying. The switch has no default; a
// value outside the enumeration ends at the question mark.
const char* describe (FrameFault fault) noexcept
{
    switch (fault)
    {
        case FrameFault::none:
            return "sound";
        case FrameFault::notAFrame:
            return "not a frame of the maker's";
        case FrameFault::noEnd:
            return "does not end with F7";
        case FrameFault::badDataByte:
            return "a data byte with bit 7 set";
        case FrameFault::strayPackedByte:
            return "packed data ends in a lone group header";
        case FrameFault::headerIncomplete:
            return "message header does not decode";
        case FrameFault::bodyIncomplete:
            return "message does not decode whole";
    }
    return "?";
}

// cpState is built from the member profile because the parameter has already been moved from. That
// needs profile to be initialised before cpState, which follows their order in the class and not
// the order of this list.
DeviceEmulator::DeviceEmulator (DeviceProfile deviceProfile)
    : profile (std::move (deviceProfile))
    , cpState (CommandProtocolState::defaultFor (profile))
{
    context.setSenderId (1);
    readContext.setSenderId (1);
    sysex.serialNumberIsText = profile.serialNumberIsText;
    // Out of the box each poll gets one answer; setPollAnswers replaces the whole list of a poll.
    pollAnswers = { { statusPoll, { PollAnswer::statusPackage() } },
                    { serialNumberPoll, { PollAnswer::serialNumber() } } };
}

DeviceEmulator::~DeviceEmulator() = default;

FrameBytes DeviceEmulator::frame (std::uint8_t command, const FrameBytes& payload) const
{
    // The helper adds the header and packs in place, so it works on a copy and the caller's
    // payload stays unpacked.
    juce::Array<juce::uint8> array (payload.data(), static_cast<int> (payload.size()));
    SysexHelpers::addSysexHeaderAndPackData (profile.productId, command, array);
    return FrameBytes (array.begin(), array.end());
}

//==============================================================================
void DeviceEmulator::receive (const std::uint8_t* bytes, std::size_t size)
{
    // Held for the whole handling of the frame, so the log, the dumps and the queued answers
    // change together as seen by other threads.
    const juce::ScopedLock scoped (lock);

    ReceivedFrame record;
    record.index = static_cast<int> (received.size());
    record.timeMs = clockMs;
    // A null pointer gives a record without bytes, whatever size says.
    if (bytes != nullptr)
        record.bytes.assign (bytes, bytes + size);

    // Two levels of checking: bytes the reader refuses are notAFrame and keep no payload, while
    // those it accepts can still fail the stricter shape check. Both kinds end up in the log.
    if (const auto read = SysexHelpers::readFrame (record.bytes.data(), record.bytes.size()))
    {
        record.productId = read->productId;
        record.command = read->command;
        record.payload.assign (read->payload.begin(), read->payload.end());
        record.fault = checkFrameShape (record.bytes);
    }
    else
    {
        record.fault = FrameFault::notAFrame;
    }

    record.forThisDevice = record.productId == profile.productId;

    if (record.forThisDevice)
        handleFrame (record);

    // Logged last, so that the record carries what handleFrame noted in it, such as answered.
    // While a frame is being handled, received does not hold it yet.
    received.push_back (std::move (record));
}

void DeviceEmulator::handleFrame (ReceivedFrame& record)
{
    // Must come before the malformed check below: a damaged frame, even a damaged piece, also
    // breaks a dump in progress. Frames for another product id do not get here and so do not
    // interrupt it.
    if (record.command != presetDumpPiece || record.malformed())
        closePendingDump ("interrupted by another frame");

    // Marked even if the profile does not use the command protocol, in which case the frame is
    // logged but gets no answer.
    if (record.command == commandProtocolFrame && ! record.malformed())
        record.commandProtocol = true;

    if (record.malformed())
        return;

    const auto due = answerDueTime();

    switch (record.command)
    {
        case commandProtocolFrame:
            if (profile.usesCommandProtocol)
                handleCommandProtocol (record);
            break;

        case identityRequest:
            if (profile.usesIdentityDiscovery)
            {
                // The firmware word goes out lowest byte first: 0x01020304 becomes 04 03 02 01.
                // The serial number in answerPoll uses the opposite order.
                const auto word = sysex.firmwareWord;
                queueSysex (identityReply,
                            { static_cast<std::uint8_t> (word), static_cast<std::uint8_t> (word >> 8), static_cast<std::uint8_t> (word >> 16), static_cast<std::uint8_t> (word >> 24) },
                            due,
                            "identity reply");
                record.answered = true;
            }
            break;

        case statusPoll:
        case serialNumberPoll:
            // Devices that use the command protocol leave these polls unanswered.
            if (! profile.usesCommandProtocol)
            {
                answerPoll (static_cast<std::uint8_t> (record.command), due);
                // Set once the poll has been handled, even if its answer list is empty or a fault
                // suppresses the frame.
                record.answered = true;
            }
            break;

        case presetDump:
            // A piece count of 0 marks a dump that came in a single frame; dumps put together by
            // handlePiece have a count of at least 1.
            dumps.push_back ({ record.payload, 0 });
            break;

        case presetDumpPiece:
            handlePiece (record);
            break;

        case editBuffer:
        {
            editBuffers.push_back (record.payload);
            // The acknowledgement is the type byte, the text and a closing zero, so the text OK
            // gives the type followed by 4F 4B 00.
            FrameBytes ack { sysex.ackType };
            ack.insert (ack.end(), sysex.ackText.begin(), sysex.ackText.end());
            ack.push_back (0);
            queueSysex (editBufferAck, std::move (ack), due, "edit-buffer acknowledgement");
            record.answered = true;
            break;
        }

        case enterBoardMode:
            queueSysex (enterBoardModeAck, {}, due, "board-mode acknowledgement");
            record.answered = true;
            break;

        default:
            break;
    }
}

void DeviceEmulator::answerPoll (std::uint8_t pollCommand, std::int64_t dueMs)
{
    const auto entry = std::find_if (pollAnswers.begin(), pollAnswers.end(), [pollCommand] (const auto& e)
                                     { return e.first == pollCommand; });
    if (entry == pollAnswers.end())
        return;

    // All answers share one due time; the sequence number given in push keeps them in list order.
    for (const auto& answer : entry->second)
    {
        switch (answer.kind)
        {
            case PollAnswer::Kind::statusPackage:
            {
                auto package = buildHardwareStatusPackage (profile.hardwareStatusParserName, sysex.panel);
                // An empty package means there is nothing to send, so no frame is queued.
                if (! package.empty())
                    queueSysex (hardwareStatus, std::move (package), dueMs, "status package");
                break;
            }

            case PollAnswer::Kind::serialNumber:
            {
                FrameBytes payload;
                if (sysex.serialNumberIsText)
                {
                    payload.assign (sysex.serialNumberText.begin(), sysex.serialNumberText.end());
                    payload.push_back (0);
                }
                else
                {
                    const auto number = sysex.serialNumber;
                    // Highest byte first: 0x01020304 goes out as 01 02 03 04.
                    payload = { static_cast<std::uint8_t> (number >> 24), static_cast<std::uint8_t> (number >> 16), static_cast<std::uint8_t> (number >> 8), static_cast<std::uint8_t> (number) };
                }
                queueSysex (serialNumberReply, std::move (payload), dueMs, "serial number");
                break;
            }

            case PollAnswer::Kind::frame:
                // Sent exactly as given, without framing or packing, so a test can supply broken
                // bytes. The command at index 6 is read just to match faults, and is 0 if the
                // frame is too short to have one.
                queue ({ false, 0, answer.bytes.size() > 6 ? answer.bytes[6] : std::uint8_t (0), answer.bytes, {}, std::nullopt, dueMs, "poll answer frame" });
                break;
        }
    }
}

//==============================================================================
// Pieces count only as a complete set 1 ... n in order; anything else breaks the dump.
void DeviceEmulator::handlePiece (const ReceivedFrame& record)
{
    // Leaves two entries if a dump was pending: the pieces gathered so far, and this piece without
    // a number.
    if (record.payload.size() < 2)
    {
        closePendingDump ("interrupted by a piece without its number and count");
        brokenDumps.push_back ({ {}, "a piece without its number and count" });
        return;
    }

    const int number = record.payload[0];
    const int count = record.payload[1];

    // Piece 1 always starts afresh. After 1 and 2 of 3, another piece 1 closes those two as broken
    // and becomes the first piece of a new dump.
    if (! pieceNumbers.empty() && number == 1)
        closePendingDump ("a new dump began");

    // An empty pieceNumbers is the sign that no dump is pending.
    if (pieceNumbers.empty())
    {
        if (number != 1 || count == 0)
        {
            brokenDumps.push_back ({ { number }, number != 1 ? "begins with piece " + std::to_string (number) : "a count of 0" });
            return;
        }
        pieceCount = count;
    }
    else if (count != pieceCount || number != pieceNumbers.back() + 1)
    {
        // The offending number is added first so that the broken dump shows it: 1, 2, 4 for a
        // missing third piece. A following piece 5 then finds no dump pending and is logged as
        // broken by itself.
        pieceNumbers.push_back (number);
        closePendingDump (count != pieceCount ? "the piece count changed" : "a piece out of order");
        return;
    }

    pieceNumbers.push_back (number);
    // The first two payload bytes are the number and the count and do not belong to the dump.
    piecePayload.insert (piecePayload.end(), record.payload.begin() + 2, record.payload.end());

    // A set of one piece is complete at once, since its number 1 equals its count.
    if (number == pieceCount)
    {
        dumps.push_back ({ std::move (piecePayload), pieceCount });
        // A moved-from vector has no guaranteed content, so it is cleared before the next dump
        // gathers into it.
        piecePayload.clear();
        pieceNumbers.clear();
        pieceCount = 0;
    }
}

void DeviceEmulator::closePendingDump (const std::string& reason)
{
    // Lets callers close without asking whether a dump is pending.
    if (pieceNumbers.empty())
        return;

    brokenDumps.push_back ({ pieceNumbers, reason });
    pieceNumbers.clear();
    piecePayload.clear();
    pieceCount = 0;
}

//==============================================================================
void DeviceEmulator::queueSysex (std::uint8_t command, FrameBytes payload, std::int64_t dueMs, std::string origin)
{
    // Passes no fault list of its own, so queue asks the fault plan for this command.
    queue ({ false, 0, command, frame (command, payload), {}, std::nullopt, dueMs, std::move (origin) });
}

void DeviceEmulator::queue (Outgoing outgoing)
{
    // Faults that come with the frame are used as they are, and the plan is then not asked.
    const auto faultList = outgoing.faults ? *outgoing.faults : faults.take (outgoing.commandProtocol, outgoing.commandId, outgoing.sysexCommand);

    OutgoingFrame out { std::move (outgoing.bytes), outgoing.dueMs, 0, std::move (outgoing.origin) };

    // Silence is looked for before any other fault, so this frame is already withheld, with its
    // bytes and due time unchanged. It lasts until clearFaults; received frames are still logged
    // and handled meanwhile.
    if (std::any_of (faultList.begin(), faultList.end(), [] (const Fault& f)
                     { return f.kind == FaultKind::silence; }))
        silent = true;

    if (silent)
    {
        suppressed.push_back (std::move (out));
        return;
    }

    // These are only noted in the loop and acted on after it, so their place in the list does not
    // matter. Byte changes take effect in list order, and delays add up: 10 and 20 make 30.
    bool drop = false, duplicate = false, hold = false;

    for (const auto& fault : faultList)
    {
        auto& bytes = out.bytes;
        switch (fault.kind)
        {
            case FaultKind::delay:
                out.dueMs += fault.delayMs;
                break;
            case FaultKind::drop:
                drop = true;
                break;
            case FaultKind::duplicate:
                duplicate = true;
                break;
            case FaultKind::swapWithNext:
                hold = true;
                break;

            case FaultKind::corruptDataByte:
                // A frame of nine bytes or more is hit at index 7. In a shorter one that could be
                // the closing F7, so the command byte at index 6 is changed instead.
                if (bytes.size() > static_cast<std::size_t> (SysexHelpers::headerSize))
                    bytes[bytes.size() > 8 ? 7 : 6] |= 0x80;
                break;

            case FaultKind::corruptManufacturer:
                if (bytes.size() > 3)
                    bytes[3] = otherManufacturerLastByte;
                break;

            case FaultKind::corruptProductId:
                // Flipping the lowest bit always gives a different id, for example 0x0A becomes
                // 0x0B.
                if (bytes.size() > 5)
                    bytes[5] ^= 0x01;
                break;

            case FaultKind::truncateInsideGroup:
                cutInsideGroup (bytes);
                break;

            case FaultKind::truncateBeforeEnd:
                if (! bytes.empty() && bytes.back() == SysexHelpers::sysexEnd)
                    bytes.pop_back();
                break;

            case FaultKind::truncateInsideHeader:
            {
                // Keeps at most three bytes and always fewer than the whole message: a message of
                // 2 bytes leaves 1, an empty one leaves none. The frame is built anew from the
                // message, which discards byte changes made by earlier faults in the list.
                FrameBytes cut (outgoing.message.begin(), outgoing.message.begin() + static_cast<std::ptrdiff_t> (std::min (headerCutLength, outgoing.message.size() > 0 ? outgoing.message.size() - 1 : 0)));
                bytes = frame (commandProtocolFrame, cut);
                break;
            }

            default:
                break; // applied before the message was serialised
        }
    }

    // Drop wins over duplicate and hold. The suppressed copy shows the frame after its other
    // faults.
    if (drop)
    {
        suppressed.push_back (std::move (out));
        return;
    }

    const int copies = duplicate ? 2 : 1;
    // If an earlier frame is held and already due by then, the first copy releases it, and it goes
    // out between the two copies.
    for (int i = 0; i < copies; ++i)
    {
        if (hold)
            held.push_back (out);
        else
            push (out);
    }
}

void DeviceEmulator::push (OutgoingFrame frame)
{
    // The sequence number settles the order of frames with equal due times.
    frame.sequence = nextSequence++;
    const auto due = frame.dueMs;
    outbox.push_back (std::move (frame));

    // Frames held back for a swap follow the first frame sent after them.
    for (auto& waiting : held)
    {
        // A held frame due at 10 moves to 25 if the new frame is due at 25, and its later sequence
        // number puts it behind. One due at 40 keeps its 40.
        waiting.dueMs = std::max (waiting.dueMs, due);
        waiting.sequence = nextSequence++;
        outbox.push_back (std::move (waiting));
    }
    // Until another frame is pushed, held frames stay out of the outbox, and neither takeDueFrames
    // nor nextDueTime sees them.
    held.clear();
}

//==============================================================================
std::int64_t DeviceEmulator::now() const
{
    const juce::ScopedLock scoped (lock);
    return clockMs;
}

void DeviceEmulator::advanceTime (std::int64_t ms)
{
    const juce::ScopedLock scoped (lock);
    // A negative step counts as 0, so the clock does not run backwards.
    clockMs += std::max<std::int64_t> (0, ms);
}

void DeviceEmulator::setAnswerDelay (int ms)
{
    const juce::ScopedLock scoped (lock);
    answerDelayMs = std::max (0, ms);
}

std::vector<OutgoingFrame> DeviceEmulator::takeDueFrames()
{
    const juce::ScopedLock scoped (lock);

    std::stable_sort (outbox.begin(), outbox.end(), [] (const OutgoingFrame& a, const OutgoingFrame& b)
                      { return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.sequence < b.sequence; });

    // Relies on the sort above: everything before the first later frame is due, including frames
    // due exactly now. At 20, frames due at 10 and 20 are taken and one due at 30 stays.
    const auto firstLater = std::find_if (outbox.begin(), outbox.end(), [this] (const OutgoingFrame& f)
                                          { return f.dueMs > clockMs; });
    std::vector<OutgoingFrame> due (std::make_move_iterator (outbox.begin()), std::make_move_iterator (firstLater));
    outbox.erase (outbox.begin(), firstLater);
    return due;
}

std::vector<OutgoingFrame> DeviceEmulator::peekOutbox() const
{
    const juce::ScopedLock scoped (lock);
    // Sorts a copy, so looking does not disturb the outbox.
    auto copy = outbox;
    std::stable_sort (copy.begin(), copy.end(), [] (const OutgoingFrame& a, const OutgoingFrame& b)
                      { return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.sequence < b.sequence; });
    return copy;
}

std::optional<std::int64_t> DeviceEmulator::nextDueTime() const
{
    const juce::ScopedLock scoped (lock);
    if (outbox.empty())
        return std::nullopt;

    // The outbox is not kept sorted between calls, so the earliest time has to be searched for.
    return std::min_element (outbox.begin(), outbox.end(), [] (const OutgoingFrame& a, const OutgoingFrame& b)
                             { return a.dueMs < b.dueMs; })
        ->dueMs;
}

std::vector<OutgoingFrame> DeviceEmulator::getSuppressedFrames() const
{
    const juce::ScopedLock scoped (lock);
    return suppressed;
}

int DeviceEmulator::heldFrameCount() const
{
    const juce::ScopedLock scoped (lock);
    return static_cast<int> (held.size());
}

//==============================================================================
std::vector<ReceivedFrame> DeviceEmulator::getReceived() const
{
    const juce::ScopedLock scoped (lock);
    return received;
}

int DeviceEmulator::countMalformed() const
{
    const juce::ScopedLock scoped (lock);
    return static_cast<int> (std::count_if (received.begin(), received.end(), [] (const ReceivedFrame& f)
                                            { return f.malformed(); }));
}

std::vector<std::uint32_t> DeviceEmulator::getReceivedCommandIds() const
{
    const juce::ScopedLock scoped (lock);
    std::vector<std::uint32_t> ids;
    // Frames without a decoded header are skipped, so positions in this list do not match those in
    // the received log.
    for (const auto& frame : received)
        if (frame.header)
            ids.push_back (frame.header->commandId);
    return ids;
}

//==============================================================================
void DeviceEmulator::setPollAnswers (std::uint8_t pollCommand, std::vector<PollAnswer> answers)
{
    const juce::ScopedLock scoped (lock);
    const auto entry = std::find_if (pollAnswers.begin(), pollAnswers.end(), [pollCommand] (const auto& e)
                                     { return e.first == pollCommand; });
    // An empty list is kept as an entry and makes the poll go unanswered.
    if (entry != pollAnswers.end())
        entry->second = std::move (answers);
    else
        pollAnswers.emplace_back (pollCommand, std::move (answers));
}

void DeviceEmulator::sendStatusPackage (int delayMs)
{
    const juce::ScopedLock scoped (lock);
    auto package = buildHardwareStatusPackage (profile.hardwareStatusParserName, sysex.panel);
    // Sent without a poll and whatever protocol the profile uses, but still subject to planned
    // faults. The delay counts from the emulator's clock.
    if (! package.empty())
        queueSysex (hardwareStatus, std::move (package), clockMs + delayMs, "status package");
}

void DeviceEmulator::sendCommand (std::uint8_t command, const FrameBytes& payload, int delayMs)
{
    const juce::ScopedLock scoped (lock);
    queueSysex (command, payload, clockMs + delayMs, "frame of command " + std::to_string (command));
}

void DeviceEmulator::sendFrame (FrameBytes bytes, int delayMs)
{
    const juce::ScopedLock scoped (lock);
    // Read before the bytes are moved into the queue entry.
    const auto command = bytes.size() > 6 ? bytes[6] : std::uint8_t (0);
    queue ({ false, 0, command, std::move (bytes), {}, std::nullopt, clockMs + delayMs, "test frame" });
}

std::vector<StoredDump> DeviceEmulator::getStoredDumps() const
{
    const juce::ScopedLock scoped (lock);
    return dumps;
}

std::vector<BrokenDump> DeviceEmulator::getBrokenDumps() const
{
    const juce::ScopedLock scoped (lock);
    return brokenDumps;
}

int DeviceEmulator::pendingDumpPieces() const
{
    const juce::ScopedLock scoped (lock);
    return static_cast<int> (pieceNumbers.size());
}

std::vector<FrameBytes> DeviceEmulator::getEditBuffers() const
{
    const juce::ScopedLock scoped (lock);
    return editBuffers;
}

//==============================================================================
void DeviceEmulator::planFault (FaultTrigger trigger, Fault fault, int times)
{
    const juce::ScopedLock scoped (lock);
    faults.add (trigger, fault, times);
}

void DeviceEmulator::clearFaults()
{
    const juce::ScopedLock scoped (lock);
    faults.clear();
    // Ends the silence for frames queued from now on. Those already suppressed are not sent
    // afterwards, and held frames keep waiting.
    silent = false;
}

bool DeviceEmulator::isSilent() const
{
    const juce::ScopedLock scoped (lock);
    return silent;
}
} // namespace testsupport
