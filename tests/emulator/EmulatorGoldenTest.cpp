// The emulator's answers held against the protocol's own bytes, so that a fault shared by the codec and
// the emulator cannot hide behind their agreement.
#include "EmulatorTestHelpers.h"

#include "framework/commands/Commands.h"

#include <gtest/gtest.h>

namespace
{
using namespace emulatortest;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;

// Checks that exactly one frame is due and returns its raw bytes, taking it out of the outbox. An
// empty result stands for no frame, after the check has already failed.
Bytes onlyAnswer (DeviceEmulator& emulator)
{
    const auto due = emulator.takeDueFrames();
    EXPECT_EQ (due.size(), 1u);
    return due.empty() ? Bytes {} : due.front().bytes;
}

TEST (EmulatorGolden, VersionRequestOfSession2)
{
    DeviceEmulator emulator (DeviceProfile::delayWithBoards());
    emulator.receive (commandProtocolFrame (54, versionRequestSession2()));

    const auto answer = onlyAnswer (emulator);
    // The two bytes before 68 are the product id, high byte first: 54 is 00 36.
    EXPECT_EQ (toHex (Bytes (answer.begin(), answer.begin() + 7)), "F0 00 20 1F 00 36 68");
    EXPECT_EQ (answer.back(), 0xF7);
    // Command 5, sender 1, session 2, status 0; versions 1, 1, 8, 0.
    EXPECT_EQ (toHex (payloadOf (answer)), "14 04 08 00 04 04 20 00");

    // The emulator's record of the request is checked too: a correct answer alone would not show
    // that the whole request was decoded.
    const auto record = emulator.getReceived().at (0);
    ASSERT_TRUE (record.header.has_value());
    EXPECT_EQ (record.header->commandId, 4u);
    EXPECT_EQ (record.header->sessionId, 2u);
    EXPECT_TRUE (record.decodedWhole);
    EXPECT_TRUE (record.answered);
}

TEST (EmulatorGolden, EventRequest13OfSession3)
{
    DeviceEmulator emulator (DeviceProfile::multiEffectBoard());
    // Command 6 from sender 0 in session 3. The closing 34 is 13 shifted left by two bits, the
    // event id expected below.
    emulator.receive (commandProtocolFrame (258, fromHex ("18 00 0C 00 00 04 01 34")));

    EXPECT_EQ (emulator.getEventIds(), std::vector<std::uint32_t> { 13 });
    // The answer is command 7 from sender 1 with status 0, in the session of the request.
    EXPECT_EQ (toHex (payloadOf (onlyAnswer (emulator))), "1C 04 0C 00 00 04 01");
}

TEST (EmulatorGolden, SettingsReadOfSession3)
{
    DeviceEmulator emulator (DeviceProfile::delayWithBoards());
    // The low two bits of a number's first byte tell its length. 71 01 is 0x0171, whose low bits
    // 01 mean two bytes, and shifted right by two it gives command 92. The 34 before the text is
    // its length, 13 characters.
    const auto request = fromHex ("71 01 00 0C 00 00 04 01 34 73 65 74 74 69 6E 67 73 47 72 6F 75 70 00 00 00 00 00");
    ASSERT_EQ (request.size(), 27u);
    emulator.receive (commandProtocolFrame (54, request));

    const auto record = emulator.getReceived().at (0);
    EXPECT_TRUE (record.decodedWhole);
    // The pointer leads into the message held by the record, so the local copy of the record has
    // to outlive it.
    auto* read = dynamic_cast<const framework::commands::SettingsReadRequest*> (record.message.get());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->query.table, "settingsGroup");

    const auto answer = payloadOf (onlyAnswer (emulator));
    ASSERT_GE (answer.size(), 8u);
    // 75 01 is 0x0175, command 93, followed by sender 1, session 3 and status 0... the settings
    // themselves are not compared here.
    EXPECT_EQ (toHex (Bytes (answer.begin(), answer.begin() + 8)), "75 01 04 0C 00 00 04 01");
}

TEST (EmulatorGolden, AnswerToItsOwnLiveUpdateOfSession5)
{
    DeviceEmulator emulator (DeviceProfile::delayWithBoards());
    // The next session is the counter plus one, so 4 makes the update go out in session 5, the one
    // the fixed answer below is written for.
    emulator.getContext().setSessionCounter (4);
    const auto session = emulator.sendLiveSonoplateUpdate (emulator.commandProtocolState().live);
    ASSERT_EQ (session, 5u);

    const auto sent = payloadOf (onlyAnswer (emulator));
    // Command 1014 from sender 1 in session 5.
    EXPECT_EQ (toHex (Bytes (sent.begin(), sent.begin() + 4)), "D9 0F 04 14");

    // Command 1015 from sender 0 in session 5, which is what ties it to the pending request. FF FF
    // FF FF 03 is the five-byte form of a number: 0x3FFFFFFFF shifted right by two is 0xFFFFFFFF,
    // the largest status.
    emulator.receive (commandProtocolFrame (54, fromHex ("DD 0F 00 14 FF FF FF FF 03 00 04 01 00")));

    const auto requests = emulator.getDeviceRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_TRUE (requests[0].answered);
    // The index counts received frames, and this answer is the first one.
    EXPECT_EQ (requests[0].answerFrameIndex, 0);
    EXPECT_EQ (requests[0].answerStatus, 0xFFFFFFFFu);
    EXPECT_TRUE (requests[0].answerDecodedWhole);
    EXPECT_EQ (emulator.countMalformed(), 0);
}

TEST (EmulatorGolden, IdentityReplyCarriesTheFirmwareWord)
{
    auto profile = DeviceProfile::forParserFamily ("HardwareStatusPackageParserTamsel");
    ASSERT_TRUE (profile.has_value());
    DeviceEmulator emulator (*profile);
    // Four different bytes make the order visible: the reply carries the lowest byte first, 01 02
    // 03 04. All are below 0x80, as sysex data must be.
    emulator.sysexState().firmwareWord = 0x04030201u;

    const auto id = profile->productId;
    emulator.receive ({ 0xF0, 0x00, 0x20, 0x1F, static_cast<std::uint8_t> (id >> 8), static_cast<std::uint8_t> (id & 0xFF), 0x03, 0xF7 });

    const Bytes expected { 0xF0, 0x00, 0x20, 0x1F, static_cast<std::uint8_t> (id >> 8), static_cast<std::uint8_t> (id & 0xFF), 0x04, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7 };
    EXPECT_EQ (toHex (onlyAnswer (emulator)), toHex (expected));
}
} // namespace
