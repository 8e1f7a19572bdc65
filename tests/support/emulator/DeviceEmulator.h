// The pedal's side of the wire for tests: it takes the frames the application sends, answers them
// from a device state (command protocol inside SysEx 0x68, and the SysEx commands of older devices),
// and puts what it sends into an outbox, each frame due at a time on a clock the test advances.
// It records every frame it received, and it can spoil what it sends by a fault plan.
//
// No threads or timers of its own; every public operation takes one lock, so a port backend may call
// receive on its sending thread and take the due frames on another.
#pragma once

#include "support/emulator/DeviceProfile.h"
#include "support/emulator/DeviceState.h"
#include "support/emulator/FaultPlan.h"

#include "framework/commandProtocol/CommandProtocolBase.h"
#include "framework/commandProtocol/Context.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport
{
using FrameBytes = std::vector<std::uint8_t>;

// What made a received frame unusable; none for a sound frame.
enum class FrameFault
{
    none,
    notAFrame, // refused by the frame reader: too short, no F0 or another manufacturer
    noEnd, // the frame does not end with F7
    badDataByte, // a byte between the command byte and F7 has bit 7 set
    strayPackedByte, // the packed data ends in a group header with no byte behind it
    headerIncomplete, // 0x68: the message header does not decode
    bodyIncomplete // 0x68: the message does not decode whole
};

const char* describe (FrameFault fault) noexcept;

struct MessageHeaderFields
{
    std::uint32_t commandId = 0;
    std::uint32_t senderId = 0;
    std::uint32_t sessionId = 0;
    std::uint32_t status = 0;
    std::uint32_t sequenceId = 0;
    std::uint32_t sequenceParam = 0;
    bool sequenceFlag = false;
};

struct ReceivedFrame
{
    int index = 0; // arrival order, from 0
    std::int64_t timeMs = 0;
    FrameBytes bytes;
    int command = -1; // the SysEx command byte; -1 when the frame could not be read
    int productId = -1;
    bool forThisDevice = false; // carries this device's product id
    FrameBytes payload; // unpacked
    FrameFault fault = FrameFault::none;

    // Command protocol (0x68 frames of this device).
    bool commandProtocol = false;
    std::optional<MessageHeaderFields> header; // set when the header decoded
    bool decodedWhole = false;
    // The message read from the payload, of the class its command id names; null for an unknown id.
    // It refers to the emulator's protocol context: use it while the emulator lives.
    std::shared_ptr<const framework::commandProtocol::CommandProtocolBase> message;

    bool answered = false;

    bool malformed() const noexcept { return fault != FrameFault::none; }
};

struct OutgoingFrame
{
    FrameBytes bytes;
    std::int64_t dueMs = 0;
    std::uint64_t sequence = 0; // order of entry, for frames due at the same time
    std::string origin; // what the frame is, for failure messages
};

// A request the device sent itself, and what the application answered.
struct DeviceRequestRecord
{
    std::uint32_t commandId = 0;
    std::uint32_t sessionId = 0;
    std::int64_t sentAtMs = 0;
    bool answered = false;
    int answerFrameIndex = -1; // index of the answer among the received frames
    std::uint32_t answerStatus = 0;
    bool answerDecodedWhole = false;
    int furtherAnswers = 0; // matching answers after the first
};

struct StoredDump
{
    FrameBytes payload;
    int pieces = 0; // 0 for a dump in one 0x02 frame
};

struct BrokenDump
{
    std::vector<int> pieceNumbers; // in arrival order
    std::string reason;
};

// What the device answers to a status poll.
struct PollAnswer
{
    enum class Kind
    {
        statusPackage, // 0x08 of the current panel
        serialNumber, // 0x06, numeric or text as the SysEx state says
        frame // the bytes given, as they are
    };

    Kind kind = Kind::statusPackage;
    FrameBytes bytes;

    static PollAnswer statusPackage() { return { Kind::statusPackage, {} }; }
    static PollAnswer serialNumber() { return { Kind::serialNumber, {} }; }
    static PollAnswer frame (FrameBytes bytes) { return { Kind::frame, std::move (bytes) }; }
};

class DeviceEmulator
{
public:
    // SysEx command bytes of both directions.
    enum SysexCommand : std::uint8_t
    {
        presetDump = 0x02,
        identityRequest = 0x03,
        identityReply = 0x04,
        statusPoll = 0x05,
        serialNumberReply = 0x06,
        hardwareStatus = 0x08,
        serialNumberPoll = 0x09,
        presetDumpPiece = 0x28,
        editBuffer = 0x41,
        editBufferAck = 0x47,
        enterBoardMode = 0x60,
        enterBoardModeAck = 0x61,
        commandProtocolFrame = 0x68
    };

    // A device of the profile, with the default state of its shape; poll answers: 0x08 to 0x05 and the
    // serial number to 0x09.
    explicit DeviceEmulator (DeviceProfile profile);
    ~DeviceEmulator();

    const DeviceProfile& getProfile() const noexcept { return profile; }

    //==============================================================================
    // What the application sends: one whole frame. Recorded; answered when it is sound and asks for it.
    void receive (const std::uint8_t* bytes, std::size_t size);
    void receive (const FrameBytes& frame) { receive (frame.data(), frame.size()); }

    //==============================================================================
    // The clock, in milliseconds from 0. Answers are due at the time of the frame they answer plus the
    // answer delay (0 unless set) plus any planned delay.
    std::int64_t now() const;
    void advanceTime (std::int64_t ms);
    void setAnswerDelay (int ms);

    // Frames due by now, in due order (entry order among equals), taken out of the outbox.
    std::vector<OutgoingFrame> takeDueFrames();
    std::vector<OutgoingFrame> peekOutbox() const;
    std::optional<std::int64_t> nextDueTime() const;
    // Frames the plan kept from the outbox (dropped, or sent into silence), with their origin.
    std::vector<OutgoingFrame> getSuppressedFrames() const;
    // Frames held back by swapWithNext, waiting for the frame to go behind.
    int heldFrameCount() const;

    //==============================================================================
    // The record of everything received, in arrival order.
    std::vector<ReceivedFrame> getReceived() const;
    int countMalformed() const;
    // Command ids of the command-protocol messages received, in order.
    std::vector<std::uint32_t> getReceivedCommandIds() const;
    // Event ids of the event requests (6) received, in order.
    std::vector<std::uint32_t> getEventIds() const;

    //==============================================================================
    // The command-protocol state that answers read and updates change. Change it between frames only.
    CommandProtocolState& commandProtocolState() noexcept { return cpState; }
    // The context the device builds its own messages on: sender id 1, its own session counter.
    framework::commandProtocol::Context& getContext() noexcept { return context; }

    // Requests the device sends on its own; each returns the session id it took.
    std::uint32_t sendSonoplateCreate (const framework::datamodel::Sonoplate& preset);
    std::uint32_t sendSonoplateUpdate (const framework::datamodel::Sonoplate& preset);
    std::uint32_t sendSettingsUpdate (const std::vector<framework::datamodel::SettingsGroup>& groups);
    std::uint32_t sendAssignedSonoplateUpdate (const std::vector<framework::datamodel::views::AssignedSonoplate>& entries);
    std::uint32_t sendLiveSonoplateUpdate (const framework::datamodel::views::AssignedLiveSonoplate& live);
    std::vector<DeviceRequestRecord> getDeviceRequests() const;

    //==============================================================================
    // The SysEx side's state (panel, firmware word, serial number, acknowledgement). Change it between
    // frames only.
    SysexState& sysexState() noexcept { return sysex; }
    void setPollAnswers (std::uint8_t pollCommand, std::vector<PollAnswer> answers);

    // Sends the status package of the current panel in the family's layout (nothing without a family).
    void sendStatusPackage (int delayMs = 0);
    // Frames the payload with this device's id and sends it.
    void sendCommand (std::uint8_t command, const FrameBytes& payload, int delayMs = 0);
    // Sends the bytes exactly as given.
    void sendFrame (FrameBytes bytes, int delayMs = 0);

    std::vector<StoredDump> getStoredDumps() const;
    std::vector<BrokenDump> getBrokenDumps() const;
    // Pieces of a dump received so far that do not yet make it whole.
    int pendingDumpPieces() const;
    // Payloads of the presets sent into the edit buffer (0x41), in order.
    std::vector<FrameBytes> getEditBuffers() const;

    //==============================================================================
    void planFault (FaultTrigger trigger, Fault fault, int times = 1);
    // Forgets the plan and ends a silence.
    void clearFaults();
    bool isSilent() const;

private:
    struct Outgoing
    {
        bool commandProtocol = false;
        std::uint32_t commandId = 0;
        std::uint8_t sysexCommand = 0;
        FrameBytes bytes;
        // The unpacked message of a command-protocol frame, for a cut inside its header.
        FrameBytes message;
        // Taken from the plan already (a response's faults change it before it is serialised).
        std::optional<std::vector<Fault>> faults;
        std::int64_t dueMs = 0;
        std::string origin;
    };

    void handleFrame (ReceivedFrame& record);
    void handleCommandProtocol (ReceivedFrame& record);
    void answerRequest (ReceivedFrame& record, const framework::commandProtocol::CommandProtocolBase& request);
    void matchDeviceRequestAnswer (ReceivedFrame& record);
    void handlePiece (const ReceivedFrame& record);
    void closePendingDump (const std::string& reason);
    void answerPoll (std::uint8_t pollCommand, std::int64_t dueMs);

    std::uint32_t sendDeviceRequest (framework::commandProtocol::CommandProtocolBase& request);
    template <typename Response, typename Fill>
    void answerWith (const framework::commandProtocol::CommandProtocolBase& request, Fill&& fill);
    std::uint32_t assignPresets (const std::vector<framework::datamodel::views::AssignedSonoplate>& entries);
    // Applies the plan's response faults to a response, then queues it, due after the answer delay.
    void sendResponse (framework::commandProtocol::CommandProtocolBase& response);
    // Serialises a message into a 0x68 frame and queues it; without faults given it takes them from the plan.
    void queueMessage (const framework::commandProtocol::CommandProtocolBase& message, std::optional<std::vector<Fault>> faultList, std::int64_t dueMs, std::string origin);
    // This device's frame around the payload.
    FrameBytes frame (std::uint8_t command, const FrameBytes& payload) const;
    void queueSysex (std::uint8_t command, FrameBytes payload, std::int64_t dueMs, std::string origin);
    void queue (Outgoing outgoing);
    void push (OutgoingFrame frame);

    std::int64_t answerDueTime() const noexcept { return clockMs + answerDelayMs; }

    const DeviceProfile profile;
    mutable juce::CriticalSection lock;

    framework::commandProtocol::Context context;
    // Messages read from the application's frames are built here, so reading them never moves the
    // session counter of the device's own requests.
    framework::commandProtocol::Context readContext;

    CommandProtocolState cpState;
    SysexState sysex;
    std::vector<std::pair<std::uint8_t, std::vector<PollAnswer>>> pollAnswers;

    std::int64_t clockMs = 0;
    int answerDelayMs = 0;
    std::uint64_t nextSequence = 0;
    std::vector<OutgoingFrame> outbox;
    std::vector<OutgoingFrame> held;
    std::vector<OutgoingFrame> suppressed;

    std::vector<ReceivedFrame> received;
    std::vector<DeviceRequestRecord> deviceRequests;
    // Session ids of the requests answered, each run of one id kept once.
    std::vector<std::uint32_t> answeredSessionIds;

    std::vector<StoredDump> dumps;
    std::vector<BrokenDump> brokenDumps;
    std::vector<int> pieceNumbers;
    int pieceCount = 0;
    FrameBytes piecePayload;
    std::vector<FrameBytes> editBuffers;

    FaultPlan faults;
    bool silent = false;

    JUCE_DECLARE_NON_COPYABLE (DeviceEmulator)
};
} // namespace testsupport
