// Joins a command-protocol handler under test to the emulated device the way the application and the
// MIDI connection will join it to a pedal. The link is the handler's listener: it records every
// message the handler delivers (type, order, a copy of the payload) and puts the bytes of every
// SendSerializedCommandProtocolMessageOnMidi (45) on the wire as a 0x68 frame of the device's id. Its
// pump takes the device's due frames, reads them as the application reads a received frame, and hands
// each command-protocol payload to the handler's receive side.
//
// The message class of type 45 belongs to the handler's library, so the handler's tests tell the link
// how to read its bytes:
//     CommandProtocolTestLink link (emulator, [] (const juce::Message& m)
//     {
//         const auto& send = static_cast<const SendSerializedCommandProtocolMessageOnMidi&> (m);
//         const auto used = send.serializer->getUsedBytes();
//         return FrameBytes (used.begin(), used.end());
//     });
//     handler.listener = &link;
//     link.pumpUntilQuiet ([&] (auto payload) { handler.onMessageReceived (payload); });
#pragma once

#include "support/emulator/DeviceEmulator.h"
#include "support/juce/RecordingMessageListener.h"

#include "framework/serializer/SerializerGeneric.h"

#include <any>
#include <functional>
#include <memory>

namespace testsupport
{
class CommandProtocolTestLink : public RecordingMessageListener
{
public:
    // The serialised message a type-45 message carries (called only for type 45).
    using SerializedBytesOf = std::function<FrameBytes (const juce::Message&)>;
    // The handler's receive side: one received command-protocol message, read from position 0.
    using ReceiveSide = std::function<void (std::shared_ptr<framework::serializer::SerializerGeneric>)>;

    CommandProtocolTestLink (DeviceEmulator& emulator, SerializedBytesOf serializedBytesOf);

    // Records the message (type 45 with its bytes as FrameBytes in the payload), then, for type 45,
    // hands the emulator the frame the MIDI connection would send.
    void handleMessage (const juce::Message& message) override;

    // Copies the payloads of the other types into their records.
    void setPayloadCopier (std::function<std::any (const juce::Message&)> copier);

    // Takes the frames due now; hands the payload of each 0x68 frame of the device to receive, in due
    // order, and keeps every other frame (SysEx commands, frames the reader refuses, other ids) as
    // passed over. Returns how many payloads it handed on.
    int pump (const ReceiveSide& receive);

    // Moves the clock from due time to due time and pumps, until nothing is left to send, including
    // the answers to what receive made the handler send; at most maxFrames payloads.
    int pumpUntilQuiet (const ReceiveSide& receive, int maxFrames = 10000);

    std::vector<OutgoingFrame> getPassedOver() const;
    // Frames put on the wire for type-45 messages.
    int countSent() const;

    DeviceEmulator& getEmulator() noexcept { return emulator; }

private:
    DeviceEmulator& emulator;
    SerializedBytesOf serializedBytesOf;
    std::function<std::any (const juce::Message&)> otherCopier;

    mutable juce::CriticalSection linkLock;
    std::vector<OutgoingFrame> passedOver;
    int sent = 0;
};
} // namespace testsupport
