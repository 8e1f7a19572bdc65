/*
 * Picks the planned faults that hit an outgoing frame. Rules stay in the order they were added;
 * taking the faults for a frame walks through them, uses up one count on each rule whose trigger
 * matches and whose fault can change that frame, then drops the spent ones. The frame itself is
 * not touched here: the caller gets only the list.
 */
#include "support/emulator/FaultPlan.h"

#include "framework/commandProtocol/CommandProtocolBase.h"

#include <algorithm>

namespace testsupport
{
bool Fault::appliesTo (bool commandProtocol, std::uint32_t commandId) const noexcept
{
    using framework::commandProtocol::commandIdVersionResponse;
    using framework::commandProtocol::isResponseCommand;

    switch (kind)
    {
        case FaultKind::previousSessionId:
        case FaultKind::unrelatedSessionId:
        case FaultKind::status:
            return commandProtocol && isResponseCommand (commandId);
        case FaultKind::unsupportedProtocolVersion:
        case FaultKind::unsupportedDatamodelId:
            return commandProtocol && commandId == commandIdVersionResponse;
        case FaultKind::truncateInsideHeader:
            return commandProtocol;
        default:
            return true;
    }
}

void FaultPlan::add (FaultTrigger trigger, Fault fault, int times)
{
    // Stored with 0, a rule that matched on the next take would fire and count down to -1, which
    // is always.
    if (times == 0 || times < always)
        return;

    rules.push_back ({ trigger, fault, times });
}

std::vector<Fault> FaultPlan::take (bool commandProtocol, std::uint32_t commandId, std::uint8_t sysexCommand)
{
    std::vector<Fault> faults;

    for (auto& rule : rules)
    {
        bool matches = false;
        switch (rule.trigger.kind)
        {
            case FaultTrigger::Kind::commandProtocol:
                matches = commandProtocol && rule.trigger.value == commandId;
                break;
            case FaultTrigger::Kind::sysexCommand:
                matches = ! commandProtocol && rule.trigger.value == sysexCommand;
                break;
            case FaultTrigger::Kind::nextFrames:
                matches = true;
                break;
        }

        // A rule whose fault cannot change this frame keeps its count: a status fault on
        // nextFrames waits through SysEx frames for a response.
        if (! matches || ! rule.fault.appliesTo (commandProtocol, commandId))
            continue;

        faults.push_back (rule.fault);
        if (rule.remaining != always)
            --rule.remaining;
    }

    rules.erase (std::remove_if (rules.begin(), rules.end(), [] (const Rule& r)
                                 { return r.remaining == 0; }),
                 rules.end());
    return faults;
}
} // namespace testsupport
