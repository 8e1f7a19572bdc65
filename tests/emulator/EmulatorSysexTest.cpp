// The SysEx side of the emulator: profiles from the product table, status packages in each family's
// layout, poll answers, dumps and their pieces, acknowledgements and frames a test builds.
#include "EmulatorTestHelpers.h"

#include "support/emulator/HardwareStatusPackages.h"

#include "products/HardwareStatusParserNames.h"

#include <gtest/gtest.h>

namespace
{
using namespace emulatortest;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::PanelState;
using testsupport::PollAnswer;

namespace parserNames = productDefinitions::HardwareStatusParserNames;

// A family without a profile fails the calling test under its parser name, and the default profile
// returned instead lets the test run on rather than throw on an empty optional.
DeviceProfile familyProfile (const char* parserName)
{
    const auto profile = DeviceProfile::forParserFamily (parserName);
    EXPECT_TRUE (profile.has_value()) << parserName;
    return profile.value_or (DeviceProfile {});
}

Bytes poll (const DeviceEmulator& emulator, std::uint8_t command)
{
    // Command 0x09 goes out with four payload bytes, every other command with none. The product id
    // comes from the emulator's own profile, so the frame is always addressed to the device under
    // test.
    return frame (emulator.getProfile().productId, command, command == 0x09 ? Bytes { 0x01, 0x7F, 0xFF, 0xFF } : Bytes {});
}

TEST (EmulatorProfiles, TakenFromTheProductTable)
{
    const auto delay = DeviceProfile::delayWithBoards();
    EXPECT_EQ (delay.productId, 54);
    EXPECT_TRUE (delay.usesCommandProtocol);
    EXPECT_EQ (delay.numberOfBoards * delay.slotsPerBoard, 128);

    const auto board = DeviceProfile::multiEffectBoard();
    EXPECT_EQ (board.productId, 258);
    EXPECT_TRUE (board.usesCommandProtocol);
    EXPECT_EQ (board.numberOfBoards, 14);
    EXPECT_EQ (board.slotsPerBoard, 1);
    // One assignment for each slot of each board: 14 boards with 1 slot give 14.
    EXPECT_EQ (DeviceEmulator (board).commandProtocolState().assignments.size(), 14u);

    // Every parser family must lead to a profile found by identity discovery and not by the
    // command protocol, the reverse of the two products above.
    for (const auto* name : parserNames::all)
    {
        const auto profile = familyProfile (name);
        EXPECT_EQ (profile.hardwareStatusParserName, name);
        EXPECT_TRUE (profile.usesIdentityDiscovery);
        EXPECT_FALSE (profile.usesCommandProtocol);
    }

    // An unknown id and an empty family name both give no profile, not a default one.
    EXPECT_FALSE (DeviceProfile::fromProductTable (9999).has_value());
    EXPECT_FALSE (DeviceProfile::forParserFamily ("").has_value());
}

//==============================================================================
TEST (EmulatorStatusPackages, LayoutsOfTheFamilies)
{
    PanelState panel;
    // All eight knob bytes differ, so a swapped byte order or a wrong knob shows up. Values are
    // sent low byte first: the first knob, 0x0102, puts 0x02 in byte 0 and 0x01 in byte 1, and the
    // fourth, 0x0708, puts 0x07 in byte 7.
    panel.knobs = { 0x0102, 0x0304, 0x0506, 0x0708 };
    panel.wemp = 0x0A0B;
    panel.pedal = 0x0C0D;
    panel.dip1 = true;
    panel.toggles = { 3, 2 };
    panel.pedalInserted = true;

    // Positions from each family's layout; every other byte is 0 but for the knobs.
    const struct
    {
        const char* family;
        std::size_t length;
        // Pairs of position and expected value. Only these positions and the total length are
        // compared, so a row need not spell out the whole package.
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    } cases[] = {
        { parserNames::tamsel, 13, { { 0, 0x02 }, { 1, 0x01 }, { 7, 0x07 }, { 10, 0x20 }, { 12, 0x03 } } },
        { parserNames::tamselMini, 6, { { 4, 0x06 }, { 5, 0x05 } } },
        { parserNames::tamselMiniCompGate, 6, { { 4, 0x06 }, { 5, 0x05 } } },
        { parserNames::tamselCompGate, 11, { { 6, 0x08 }, { 10, 0x10 } } },
        { parserNames::tamselWemp, 21, { { 12, 0x0B }, { 13, 0x0A }, { 20, 0x10 } } },
        { parserNames::j7, 21, { { 8, 0x00 }, { 11, 0x40 }, { 12, 0x03 }, { 18, 0x0D }, { 19, 0x0C }, { 20, 0x10 } } },
        { parserNames::pirsaYL6, 31, { { 18, 0x0B }, { 19, 0x0A }, { 26, 0x30 }, { 29, 0x0D }, { 30, 0x0C } } },
        { parserNames::brisko, 30, { { 0, 0x00 }, { 24, 0x00 }, { 28, 0x03 }, { 29, 0x02 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        const auto package = testsupport::buildHardwareStatusPackage (c.family, panel);
        // This has to stop the test, because the loop below indexes the package without a bounds
        // check.
        ASSERT_EQ (package.size(), c.length);
        for (const auto& [position, value] : c.bytes)
            EXPECT_EQ (package[position], value) << "byte " << position;
    }

    EXPECT_TRUE (testsupport::buildHardwareStatusPackage ("", panel).empty());
}

TEST (EmulatorStatusPackages, TamselDip1AndBriskoPedalAbsentBits)
{
    PanelState panel;
    panel.dip1 = true;
    // With dip1 as the only switch set, byte 10 must be exactly bit 5, the 0x20 of the table
    // above.
    EXPECT_EQ (testsupport::buildHardwareStatusPackage (parserNames::tamsel, panel)[10], 1 << 5);

    // The bit reports a missing pedal, so it works in reverse: false sets bit 6 of byte 24 and
    // true clears it.
    panel.pedalInserted = false;
    EXPECT_EQ (testsupport::buildHardwareStatusPackage (parserNames::brisko, panel)[24], 1 << 6);
    panel.pedalInserted = true;
    EXPECT_EQ (testsupport::buildHardwareStatusPackage (parserNames::brisko, panel)[24], 0);

    // The J7's second toggle is split over bit 4 of byte 8 (low) and bit 6 of byte 11 (high).
    panel.toggles = { 0, 1 };
    // Toggle value 1 has only its low bit set, so byte 8 becomes 0x10 and byte 11 stays 0. The
    // table above covers value 2, where byte 8 is 0 and byte 11 is 0x40.
    const auto j7 = testsupport::buildHardwareStatusPackage (parserNames::j7, panel);
    EXPECT_EQ (j7[8], 1 << 4);
    EXPECT_EQ (j7[11], 0);
}

TEST (EmulatorStatusPackages, SentFramedAsCommand8)
{
    DeviceEmulator emulator (familyProfile (parserNames::pirsaYL6));
    // The expected package below is built from this same panel, so this test proves the framing
    // and the use of the current panel state. The layout itself is checked by the tests above.
    emulator.sysexState().panel.knobs[0] = 0x0155;
    emulator.sendStatusPackage();

    const auto sent = emulator.takeDueFrames();
    ASSERT_EQ (sent.size(), 1u);
    // Byte 6 of a frame holds the command, and the packed payload starts right after it.
    EXPECT_EQ (sent[0].bytes[6], 0x08);
    EXPECT_EQ (payloadOf (sent[0].bytes), testsupport::buildHardwareStatusPackage (parserNames::pirsaYL6, emulator.sysexState().panel));
}

//==============================================================================
TEST (EmulatorPolls, DefaultAnswersAndSerialNumberForms)
{
    DeviceEmulator emulator (familyProfile (parserNames::tamsel));
    emulator.sysexState().serialNumber = 12345;

    emulator.receive (poll (emulator, 0x05));
    emulator.receive (poll (emulator, 0x09));
    auto sent = emulator.takeDueFrames();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes[6], 0x08);
    EXPECT_EQ (payloadOf (sent[0].bytes), testsupport::buildHardwareStatusPackage (parserNames::tamsel, emulator.sysexState().panel));
    EXPECT_EQ (sent[1].bytes[6], 0x06);
    // 12345 is 0x3039, sent as four bytes with the high byte first, unlike the knob values of a
    // status package.
    EXPECT_EQ (toHex (payloadOf (sent[1].bytes)), "00 00 30 39");

    emulator.sysexState().serialNumberIsText = true;
    emulator.sysexState().serialNumberText = "AB12";
    emulator.receive (poll (emulator, 0x09));
    // The text form is the ASCII characters and a closing zero. The two earlier answers were
    // already taken out, so index 0 is the answer to this last poll.
    EXPECT_EQ (toHex (payloadOf (emulator.takeDueFrames().at (0).bytes)), "41 42 31 32 00");
}

TEST (EmulatorPolls, AnswersAreConfigurable)
{
    DeviceEmulator emulator (familyProfile (parserNames::brisko));
    const auto id = emulator.getProfile().productId;
    const auto custom = frame (id, 0x0F, { 'P', 'r', 'e', 's', 'e', 't', ':', ' ', '0', '7', 0 });

    // The list replaces the default answer to a command and is sent in its order: here the serial
    // number as command 0x06, then the ready-made frame unchanged. The empty list for 0x09
    // silences that poll, which leaves two frames for two polls.
    emulator.setPollAnswers (0x05, { PollAnswer::serialNumber(), PollAnswer::frame (custom) });
    emulator.setPollAnswers (0x09, {});
    emulator.receive (poll (emulator, 0x05));
    emulator.receive (poll (emulator, 0x09));

    const auto sent = emulator.takeDueFrames();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes[6], 0x06);
    EXPECT_EQ (sent[1].bytes, custom);
}

TEST (EmulatorPolls, CommandProtocolDevicesGetNone)
{
    DeviceEmulator emulator (DeviceProfile::multiEffectBoard());
    emulator.receive (poll (emulator, 0x05));
    emulator.receive (frame (258, 0x03, {}));
    EXPECT_TRUE (emulator.takeDueFrames().empty());
    // An ignored frame is still recorded, marked as not answered.
    EXPECT_FALSE (emulator.getReceived().at (0).answered);
}

//==============================================================================
class EmulatorDumps : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no stored or pending dump carries over
    // from one test to the next.
    DeviceEmulator emulator { familyProfile (parserNames::tamselWemp) };

    static Bytes dumpPayload (std::size_t length)
    {
        // The pattern repeats only after 256 bytes, so neighbouring 64-byte pieces differ and a
        // mix-up changes the joined payload. It also yields bytes above 0x7F, which cannot travel
        // in SysEx without packing.
        Bytes payload (length);
        for (std::size_t i = 0; i < length; ++i)
            payload[i] = static_cast<std::uint8_t> (i * 7 + 3);
        return payload;
    }

    // The pieces of a payload as the store road cuts them: number, count, then up to 64 bytes.
    std::vector<Bytes> pieces (const Bytes& payload) const
    {
        // Rounds up: 600 bytes give (600 + 63) / 64 = 10 pieces, the last with 24 bytes. An empty
        // payload gives no piece at all.
        const auto count = (payload.size() + 63) / 64;
        std::vector<Bytes> frames;
        for (std::size_t i = 0; i < count; ++i)
        {
            // Piece numbers start at 1. Number and count are one byte each, so a payload may have
            // at most 255 pieces, or 16320 bytes, before they wrap.
            Bytes piece { static_cast<std::uint8_t> (i + 1), static_cast<std::uint8_t> (count) };
            const auto start = payload.begin() + static_cast<std::ptrdiff_t> (i * 64);
            piece.insert (piece.end(), start, start + static_cast<std::ptrdiff_t> (std::min<std::size_t> (64, payload.size() - i * 64)));
            frames.push_back (frame (emulator.getProfile().productId, 0x28, piece));
        }
        return frames;
    }
};

TEST_F (EmulatorDumps, WholeDumpAndTenPiecesAreStored)
{
    const auto whole = dumpPayload (100);
    emulator.receive (frame (emulator.getProfile().productId, 0x02, whole));

    const auto payload = dumpPayload (600);
    const auto frames = pieces (payload);
    ASSERT_EQ (frames.size(), 10u);
    for (const auto& f : frames)
        emulator.receive (f);

    // Both ways of sending end in the same list, in order of arrival. A piece count of 0 marks a
    // dump that came whole in one frame.
    const auto dumps = emulator.getStoredDumps();
    ASSERT_EQ (dumps.size(), 2u);
    EXPECT_EQ (dumps[0].payload, whole);
    EXPECT_EQ (dumps[0].pieces, 0);
    EXPECT_EQ (dumps[1].payload, payload);
    EXPECT_EQ (dumps[1].pieces, 10);
    EXPECT_TRUE (emulator.getBrokenDumps().empty());
    EXPECT_EQ (emulator.countMalformed(), 0);
}

TEST_F (EmulatorDumps, NinePiecesOrASwappedPairAreBroken)
{
    const auto frames = pieces (dumpPayload (600));

    // The tenth piece is held back, so the nine stay pending and nothing is stored yet.
    for (std::size_t i = 0; i < 9; ++i)
        emulator.receive (frames[i]);
    EXPECT_EQ (emulator.pendingDumpPieces(), 9);
    emulator.receive (poll (emulator, 0x05));

    auto swapped = frames;
    // Indexes 3 and 4 hold pieces 4 and 5, so piece 5 arrives where 4 is due. The broken dump
    // lists the numbers as they came, including the one that did not fit: 1, 2, 3, 5.
    std::swap (swapped[3], swapped[4]);
    for (const auto& f : swapped)
        emulator.receive (f);

    EXPECT_TRUE (emulator.getStoredDumps().empty());
    const auto broken = emulator.getBrokenDumps();
    // Only a lower bound, since the pieces left over after the break may be recorded as further
    // broken dumps. The two entries read below must exist.
    ASSERT_GE (broken.size(), 2u);
    EXPECT_EQ (broken[0].pieceNumbers, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
    EXPECT_EQ (broken[1].pieceNumbers, (std::vector<int> { 1, 2, 3, 5 }));
    EXPECT_EQ (emulator.pendingDumpPieces(), 0);
}

//==============================================================================
TEST (EmulatorAcknowledgements, EditBufferAndBoardMode)
{
    DeviceEmulator emulator (familyProfile (parserNames::brisko));
    const auto id = emulator.getProfile().productId;
    emulator.sysexState().ackType = 1;
    emulator.sysexState().ackText = "[3]";

    // The zero in the middle and the bytes from 0x80 up check that the edit buffer is neither cut
    // at a zero nor damaged by the 7-bit packing.
    const Bytes preset { 'A', 'b', 0, 0x80, 0xFF };
    emulator.receive (frame (id, 0x41, preset));
    emulator.receive (frame (id, 0x60, { 0x01 }));

    const auto sent = emulator.takeDueFrames();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes[6], 0x47);
    // The payload is the acknowledgement type 1, then the text "[3]" as 5B 33 5D, then a closing
    // zero.
    EXPECT_EQ (toHex (payloadOf (sent[0].bytes)), "01 5B 33 5D 00");
    EXPECT_EQ (toHex (sent[1].bytes), toHex (frame (id, 0x61, {})));
    EXPECT_EQ (emulator.getEditBuffers(), std::vector<Bytes> { preset });
}

TEST (EmulatorFrames, TestFramesGoOutAsTheyAreAtTheirTime)
{
    DeviceEmulator emulator (familyProfile (parserNames::j7));
    const auto id = emulator.getProfile().productId;
    const auto disconnect = frame (id, 0x70, {});
    const Bytes odd { 0xF0, 0x00, 0x20, 0x1F, 0x7F };

    // Queued in the order 20, 0 and 10, so that queue order and time order differ.
    emulator.sendFrame (disconnect, 20);
    emulator.sendFrame (odd);
    emulator.sendCommand (0x42, { 'x', 0 }, 10);

    // Only the frame without a delay is due before time moves. It lacks the closing F7 and must
    // still go out byte for byte.
    EXPECT_EQ (sentBytes (emulator.takeDueFrames()), std::vector<Bytes> { odd });
    emulator.advanceTime (20);
    const auto later = emulator.takeDueFrames();
    // After 20 both remaining frames are due and come out by their time: the command set for 10
    // before the disconnect set for 20, although the disconnect was queued first.
    ASSERT_EQ (later.size(), 2u);
    EXPECT_EQ (later[0].bytes, frame (id, 0x42, { 'x', 0 }));
    EXPECT_EQ (later[1].bytes, disconnect);
}
} // namespace
