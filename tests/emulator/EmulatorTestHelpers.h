// Frames in and out of the emulator for its tests: command-protocol messages framed as the
// application frames them, and the payloads of what the emulator sends.
#pragma once

#include "support/HexBytes.h"
#include "support/emulator/DeviceEmulator.h"

#include "device/SysexHelpers.h"
#include "framework/commandProtocol/CommandProtocolBase.h"

namespace emulatortest
{
using testsupport::Bytes;
using testsupport::fromHex;
using testsupport::toHex;

inline Bytes frame (std::uint16_t productId, std::uint8_t command, const Bytes& payload)
{
    juce::Array<juce::uint8> array (payload.data(), static_cast<int> (payload.size()));
    SysexHelpers::addSysexHeaderAndPackData (productId, command, array);
    return Bytes (array.begin(), array.end());
}

inline Bytes commandProtocolFrame (std::uint16_t productId, const Bytes& message)
{
    return frame (productId, testsupport::DeviceEmulator::commandProtocolFrame, message);
}

inline Bytes serializedBytes (const framework::commandProtocol::CommandProtocolBase& message)
{
    const auto serialized = message.getSerialized();
    const auto used = serialized->getUsedBytes();
    return Bytes (used.begin(), used.end());
}

// The unpacked payload of a frame the emulator sent (bytes 7 up to F7 or the end).
inline Bytes payloadOf (const Bytes& sent)
{
    if (sent.size() <= 7)
        return {};

    auto end = sent.end();
    if (sent.back() == SysexHelpers::sysexEnd)
        --end;

    const Bytes packed (sent.begin() + 7, end);
    juce::Array<juce::uint8> unpacked;
    SysexHelpers::Drv8x7Unpack (unpacked, packed.data(), packed.size());
    return Bytes (unpacked.begin(), unpacked.end());
}

inline std::vector<Bytes> sentBytes (const std::vector<testsupport::OutgoingFrame>& frames)
{
    std::vector<Bytes> bytes;
    for (const auto& f : frames)
        bytes.push_back (f.bytes);
    return bytes;
}

// Golden messages of the protocol: the version request of session 2 and event request 13 of a session.
inline Bytes versionRequestSession2() { return fromHex ("10 00 08 00 04 04 20 00 28"); }

inline Bytes eventRequest13 (std::uint8_t session)
{
    return { 0x18, 0x00, static_cast<std::uint8_t> (session << 2), 0x00, 0x00, 0x04, 0x01, 0x34 };
}
} // namespace emulatortest
