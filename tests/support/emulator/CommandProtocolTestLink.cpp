/*
 * Carries messages between the handler under test and the emulator in both directions. Outgoing
 * ones arrive in handleMessage, which records them and passes the packed frame straight to the
 * emulator; answers wait in the emulator until a pump fetches them. The caller drives everything:
 * pump leaves the emulator's clock alone, while pumpUntilQuiet moves it forward. The lock guards
 * just the sent counter and the passed-over frames.
 */
#include "support/emulator/CommandProtocolTestLink.h"

#include "device/SysexHelpers.h"
#include "messages/MessageTypes.h"

namespace testsupport
{
namespace
{
constexpr int sendOnMidiType = MessageType::SendSerializedCommandProtocolMessageOnMidi;
} // namespace

CommandProtocolTestLink::CommandProtocolTestLink (DeviceEmulator& deviceEmulator, SerializedBytesOf bytesOf)
    : emulator (deviceEmulator)
    , serializedBytesOf (std::move (bytesOf))
{
    // Looks up otherCopier on each call, so a copier set later applies to the messages after it.
    // Type 45 is tested first and never reaches that copier.
    copyPayload = [this] (const juce::Message& message) -> std::any
    {
        if (getMessageType (message) == sendOnMidiType)
            return serializedBytesOf (message);
        if (otherCopier)
            return otherCopier (message);
        return {};
    };
}

void CommandProtocolTestLink::handleMessage (const juce::Message& message)
{
    RecordingMessageListener::handleMessage (message);

    if (getMessageType (message) != sendOnMidiType)
        return;

    const auto bytes = serializedBytesOf (message);
    juce::Array<juce::uint8> frame (bytes.data(), static_cast<int> (bytes.size()));
    SysexHelpers::addSysexHeaderAndPackData (emulator.getProfile().productId, DeviceEmulator::commandProtocolFrame, frame);

    {
        // Released before emulator.receive, which takes the emulator's own lock, so the two are
        // not nested here.
        const juce::ScopedLock scoped (linkLock);
        ++sent;
    }
    emulator.receive (frame.begin(), static_cast<std::size_t> (frame.size()));
}

void CommandProtocolTestLink::setPayloadCopier (std::function<std::any (const juce::Message&)> copier)
{
    otherCopier = std::move (copier);
}

int CommandProtocolTestLink::pump (const ReceiveSide& receive)
{
    int handed = 0;

    // The due frames are already out of the emulator, so receive may make the handler send again;
    // the answers wait for a later pump.
    for (auto& frame : emulator.takeDueFrames())
    {
        const auto read = SysexHelpers::readFrame (frame.bytes.data(), frame.bytes.size());
        if (! read || read->productId != emulator.getProfile().productId || read->command != DeviceEmulator::commandProtocolFrame)
        {
            const juce::ScopedLock scoped (linkLock);
            passedOver.push_back (std::move (frame));
            continue;
        }

        receive (std::make_shared<framework::serializer::SerializerGeneric> (read->payload.begin(), static_cast<std::size_t> (read->payload.size())));
        ++handed;
    }

    return handed;
}

int CommandProtocolTestLink::pumpUntilQuiet (const ReceiveSide& receive, int maxFrames)
{
    int handed = 0;

    while (handed < maxFrames)
    {
        const auto due = emulator.nextDueTime();
        if (! due)
            break;

        // With the clock at 10 and the next frame due at 30, this advances by 20; an overdue frame
        // needs no step.
        if (*due > emulator.now())
            emulator.advanceTime (*due - emulator.now());

        handed += pump (receive);
    }

    return handed;
}

std::vector<OutgoingFrame> CommandProtocolTestLink::getPassedOver() const
{
    const juce::ScopedLock scoped (linkLock);
    return passedOver;
}

int CommandProtocolTestLink::countSent() const
{
    const juce::ScopedLock scoped (linkLock);
    return sent;
}
} // namespace testsupport
