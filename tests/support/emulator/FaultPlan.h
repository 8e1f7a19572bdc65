// Faults the emulated device puts into the frames it sends: which frames (by command or the next n),
// what happens to them, and how often.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport
{
enum class FaultKind
{
    delay, // due later by delayMs
    drop, // never sent
    duplicate, // sent twice
    swapWithNext, // held back and sent right after the next frame
    corruptDataByte, // the first byte after the command byte gets bit 7
    corruptManufacturer, // another manufacturer id (00 20 1E)
    corruptProductId, // another product id (low byte changed)
    truncateInsideGroup, // the packed data cut inside a group, F7 kept
    truncateBeforeEnd, // the closing F7 left off
    truncateInsideHeader, // a command-protocol frame cut inside its message header
    previousSessionId, // a response carrying the session id of the request before
    unrelatedSessionId, // a response carrying a session id no request had
    status, // a response with the status given (13 asks for the request again, 1 failure, 12 empty)
    unsupportedProtocolVersion, // the version answer reports command-protocol version 2
    unsupportedDatamodelId, // the version answer reports data-model id 2
    silence // this frame and every later one are not sent, until the plan is cleared
};

struct Fault
{
    FaultKind kind = FaultKind::drop;
    int delayMs = 0;
    std::uint32_t statusValue = 0;

    static Fault of (FaultKind kind) { return { kind, 0, 0 }; }
    static Fault delayBy (int ms) { return { FaultKind::delay, ms, 0 }; }
    static Fault withStatus (std::uint32_t value) { return { FaultKind::status, 0, value }; }

    // Whether the fault can change a frame of that kind (response faults need a command-protocol
    // response, version faults the version answer, the header cut a command-protocol frame).
    bool appliesTo (bool commandProtocol, std::uint32_t commandId) const noexcept;
};

// Which outgoing frames a fault is meant for.
struct FaultTrigger
{
    enum class Kind
    {
        commandProtocol, // a command-protocol frame with that command id (an answer is its request's id + 1)
        sysexCommand, // a frame with that SysEx command byte, other than 0x68
        nextFrames // whichever frames come next
    };

    Kind kind = Kind::nextFrames;
    std::uint32_t value = 0;

    static FaultTrigger commandProtocol (std::uint32_t commandId) { return { Kind::commandProtocol, commandId }; }
    static FaultTrigger sysexCommand (std::uint8_t command) { return { Kind::sysexCommand, command }; }
    static FaultTrigger nextFrames() { return { Kind::nextFrames, 0 }; }
};

class FaultPlan
{
public:
    // Applies on every matching frame, for good.
    static constexpr int always = -1;

    // The fault hits the next `times` frames that match the trigger and that it can change.
    void add (FaultTrigger trigger, Fault fault, int times = 1);
    void clear() { rules.clear(); }
    bool empty() const noexcept { return rules.empty(); }

    // The faults for one outgoing frame, in the order they were planned; each counts one use.
    std::vector<Fault> take (bool commandProtocol, std::uint32_t commandId, std::uint8_t sysexCommand);

private:
    struct Rule
    {
        FaultTrigger trigger;
        Fault fault;
        int remaining;
    };

    std::vector<Rule> rules;
};
} // namespace testsupport
