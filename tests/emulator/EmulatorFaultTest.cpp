// Each kind of fault of the plan, as it shows in the outbox.
#include "EmulatorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace emulatortest;
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::FaultPlan;
using testsupport::FaultTrigger;

// The version answer of session 2 as the device sends it without faults.
const Bytes cleanVersionAnswer = commandProtocolFrame (54, fromHex ("14 04 08 00 04 04 20 00"));

// Each test plans faults for the emulator's next answers, sends it requests and looks at the
// frames that fall due. The fixture is new for each test, so fault plans, the clock and remembered
// sessions never carry over. Triggers name the command of the answer, not of the request: version
// request 4 is answered by 5, event request 6 by 7. In a payload a small number stands shifted
// left by two bits, so command 5 reads 14 and session 3 reads 0C.
class EmulatorFaults : public ::testing::Test
{
protected:
    DeviceEmulator emulator { DeviceProfile::delayWithBoards() };

    void askVersion() { emulator.receive (commandProtocolFrame (54, versionRequestSession2())); }
    void askEvent (std::uint8_t session) { emulator.receive (commandProtocolFrame (54, eventRequest13 (session))); }

    // Taking the frames also empties the outbox, so a test calls this merely to discard answers it
    // does not want to meet later.
    std::vector<Bytes> due() { return sentBytes (emulator.takeDueFrames()); }

    // Sends one version request under a fault planned for a single use and returns the one frame
    // that comes out. The fault is spent by then, so a test can call this repeatedly with
    // different faults. If nothing came, the check fails and an empty frame is returned, because
    // front() on an empty vector is undefined.
    Bytes versionAnswerWith (Fault fault)
    {
        emulator.planFault (FaultTrigger::commandProtocol (5), fault);
        askVersion();
        const auto sent = due();
        EXPECT_EQ (sent.size(), 1u);
        return sent.empty() ? Bytes {} : sent.front();
    }
};

TEST_F (EmulatorFaults, CleanAnswerForReference)
{
    askVersion();
    EXPECT_EQ (due(), std::vector<Bytes> { cleanVersionAnswer });
}

TEST_F (EmulatorFaults, Delay)
{
    emulator.planFault (FaultTrigger::commandProtocol (5), Fault::delayBy (30));
    askVersion();
    // The answer already exists but is not due. Time moves only through advanceTime, so the test
    // needs no real waiting.
    EXPECT_TRUE (due().empty());
    EXPECT_EQ (emulator.nextDueTime(), 30);
    emulator.advanceTime (30);
    EXPECT_EQ (due(), std::vector<Bytes> { cleanVersionAnswer });
}

TEST_F (EmulatorFaults, DropOnceThenAnswered)
{
    emulator.planFault (FaultTrigger::commandProtocol (5), Fault::of (FaultKind::drop));
    askVersion();
    EXPECT_TRUE (due().empty());
    // A dropped frame leaves the outbox but is still kept in the list of suppressed frames, which
    // shows that the device did answer.
    EXPECT_EQ (emulator.getSuppressedFrames().size(), 1u);
    askVersion();
    EXPECT_EQ (due(), std::vector<Bytes> { cleanVersionAnswer });
}

TEST_F (EmulatorFaults, DropAlways)
{
    emulator.planFault (FaultTrigger::commandProtocol (5), Fault::of (FaultKind::drop), FaultPlan::always);
    for (int i = 0; i < 3; ++i)
        askVersion();
    // The event answer is command 7, so the standing fault on command 5 leaves it alone.
    askEvent (3);
    EXPECT_EQ (due().size(), 1u); // only the event's answer
}

TEST_F (EmulatorFaults, Duplicate)
{
    emulator.planFault (FaultTrigger::commandProtocol (5), Fault::of (FaultKind::duplicate));
    askVersion();
    EXPECT_EQ (due(), (std::vector<Bytes> { cleanVersionAnswer, cleanVersionAnswer }));
}

TEST_F (EmulatorFaults, SwapWithTheNextAnswer)
{
    emulator.planFault (FaultTrigger::commandProtocol (5), Fault::of (FaultKind::swapWithNext));
    askVersion();
    EXPECT_TRUE (due().empty());
    // The held frame waits for another answer, not for time. It goes out right behind that answer,
    // which is why the event of session 3 comes first below.
    EXPECT_EQ (emulator.heldFrameCount(), 1);

    askEvent (3);
    const auto sent = due();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (toHex (payloadOf (sent[0])), "1C 04 0C 00 00 04 01");
    EXPECT_EQ (sent[1], cleanVersionAnswer);
}

TEST_F (EmulatorFaults, CorruptAndTruncateTheFrame)
{
    const auto clean = cleanVersionAnswer;
    // Frame layout behind the indexes: F0, three manufacturer bytes, two product id bytes, the
    // command byte at 6, the encoded payload from 7 on, and F7 at the end.
    const struct
    {
        FaultKind kind;
        std::function<void (const Bytes&)> check;
    } cases[] = {
        { FaultKind::corruptDataByte, [&] (const Bytes& b)
          { EXPECT_EQ (b.size(), clean.size()); EXPECT_EQ (b[7], clean[7] | 0x80); } },
        { FaultKind::corruptManufacturer, [&] (const Bytes& b)
          { EXPECT_EQ (toHex (Bytes (b.begin(), b.begin() + 4)), "F0 00 20 1E"); } },
        { FaultKind::corruptProductId, [&] (const Bytes& b)
          { EXPECT_NE ((b[4] << 8) | b[5], 54); EXPECT_EQ (Bytes (b.begin() + 6, b.end()), Bytes (clean.begin() + 6, clean.end())); } },
        { FaultKind::truncateBeforeEnd, [&] (const Bytes& b)
          { EXPECT_EQ (b, Bytes (clean.begin(), clean.end() - 1)); } },
        { FaultKind::truncateInsideGroup, [&] (const Bytes& b)
          {
              EXPECT_EQ (b.back(), 0xF7);
              EXPECT_LT (b.size(), clean.size());
              // Seven bytes before the payload and the closing F7 make up the 8 that is
              // subtracted; what remains is whole groups of eight only if nothing was cut inside
              // one.
              EXPECT_NE ((b.size() - 8) % 8, 0u); // the cut is off a group boundary
              const auto cut = payloadOf (b), whole = payloadOf (clean);
              ASSERT_LT (cut.size(), whole.size());
              // What can still be decoded must be an unaltered start of the clean payload, so the
              // cut loses bytes but invents none.
              EXPECT_EQ (cut, Bytes (whole.begin(), whole.begin() + static_cast<std::ptrdiff_t> (cut.size())));
          } },
        { FaultKind::truncateInsideHeader, [&] (const Bytes& b)
          { EXPECT_EQ (toHex (payloadOf (b)), "14 04 08"); EXPECT_EQ (b.back(), 0xF7); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.kind));
        c.check (versionAnswerWith (Fault::of (c.kind)));
    }
}

TEST_F (EmulatorFaults, WrongSessionIds)
{
    // Sessions 2 and 3 are run first to give the emulator a history, and their answers are
    // discarded so that at (0) below is the faulty one.
    askVersion();
    due();

    askEvent (3);
    due();

    // Session 3 again, as a resend: the previous request is still the one of session 2.
    emulator.planFault (FaultTrigger::commandProtocol (7), Fault::of (FaultKind::previousSessionId));
    askEvent (3);
    // The third byte is 08, session 2, where a clean answer to this request has 0C.
    EXPECT_EQ (toHex (payloadOf (due().at (0))), "1C 04 08 00 00 04 01");

    emulator.planFault (FaultTrigger::commandProtocol (7), Fault::of (FaultKind::unrelatedSessionId));
    askEvent (4);
    const auto answer = payloadOf (due().at (0));
    // The id must be neither that of the request, 4 (10), nor that of the one before, 3 (0C).
    EXPECT_NE (toHex (answer), "1C 04 10 00 00 04 01");
    EXPECT_NE (toHex (answer), "1C 04 0C 00 00 04 01");
    // A clean answer has 7 bytes. The extra one comes from an id too large for the single-byte
    // form, which ends at 63.
    EXPECT_EQ (answer.size(), 8u); // a two-byte session id
}

TEST_F (EmulatorFaults, Statuses)
{
    for (const std::uint32_t status : { 13u, 1u, 12u })
    {
        emulator.planFault (FaultTrigger::commandProtocol (7), Fault::withStatus (status));
        askEvent (3);
        const auto answer = payloadOf (due().at (0));
        ASSERT_GE (answer.size(), 4u);
        // The status is the fourth header field, and these values fit one byte: 13 becomes 0x34, 1
        // becomes 0x04 and 12 becomes 0x30.
        EXPECT_EQ (answer[3], status << 2);
    }
}

TEST_F (EmulatorFaults, UnsupportedVersions)
{
    // Only one byte differs from the clean answer in each case: the fifth or the sixth goes from
    // 04 to 08, that is from version 1 to 2.
    EXPECT_EQ (toHex (payloadOf (versionAnswerWith (Fault::of (FaultKind::unsupportedProtocolVersion)))), "14 04 08 00 08 04 20 00");
    EXPECT_EQ (toHex (payloadOf (versionAnswerWith (Fault::of (FaultKind::unsupportedDatamodelId)))), "14 04 08 00 04 08 20 00");
}

TEST_F (EmulatorFaults, SilenceUntilThePlanIsCleared)
{
    emulator.planFault (FaultTrigger::commandProtocol (5), Fault::of (FaultKind::silence));
    askVersion();
    askEvent (3);
    // The silence starts with the version answer but then covers everything, even a package the
    // device sends unasked.
    emulator.sendStatusPackage();
    EXPECT_TRUE (emulator.isSilent());
    EXPECT_TRUE (due().empty());
    // A silent device still listens: both requests are recorded although neither was answered.
    EXPECT_EQ (emulator.getReceived().size(), 2u);

    emulator.clearFaults();
    askEvent (4);
    // Exactly one frame comes, so the answers swallowed during the silence are not delivered
    // afterwards.
    EXPECT_EQ (due().size(), 1u);
}

TEST_F (EmulatorFaults, NextFramesAndSysexTriggers)
{
    // With a count of 2 the fault takes the version answer and the event of session 3, whatever
    // their commands; session 4 gets through.
    emulator.planFault (FaultTrigger::nextFrames(), Fault::of (FaultKind::drop), 2);
    askVersion();
    askEvent (3);
    askEvent (4);
    EXPECT_EQ (due().size(), 1u);

    // Faults a frame cannot take are not spent on it.
    emulator.planFault (FaultTrigger::nextFrames(), Fault::of (FaultKind::unsupportedDatamodelId));
    // An event answer has no datamodel id to change, so it passes untouched and the fault waits
    // for the version answer, which is sent[1].
    askEvent (5);
    askVersion();
    const auto sent = due();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (toHex (payloadOf (sent[1])), "14 04 08 00 04 08 20 00");

    auto profile = DeviceProfile::forParserFamily ("HardwareStatusPackageParserTamsel");
    DeviceEmulator sysexDevice (*profile);
    // 0x04 is the reply to the identity request 0x03. The request 0x05 is answered with 0x08, so
    // that reply alone is left.
    sysexDevice.planFault (FaultTrigger::sysexCommand (0x04), Fault::of (FaultKind::drop));
    sysexDevice.receive (frame (profile->productId, 0x05, {}));
    sysexDevice.receive (frame (profile->productId, 0x03, {}));
    const auto answers = sysexDevice.takeDueFrames();
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].bytes[6], 0x08);
}

TEST_F (EmulatorFaults, DeviceRequestsTakeFaultsToo)
{
    // 1014 is a command the device sends of its own accord, so the trigger has to match outgoing
    // requests as well as answers.
    emulator.planFault (FaultTrigger::commandProtocol (1014), Fault::delayBy (50));
    emulator.sendLiveSonoplateUpdate (emulator.commandProtocolState().live);
    EXPECT_TRUE (due().empty());
    emulator.advanceTime (50);
    EXPECT_EQ (due().size(), 1u);
}
} // namespace
