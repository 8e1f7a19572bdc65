// The emulated MIDI ports themselves: answers arrive on the paired input in order and on time, a
// stopped input hears nothing, unplugged and failing ports behave as gone.
#include "support/HexBytes.h"
#include "support/emulator/EmulatorMidiPortBackend.h"
#include "support/juce/RecordingMessageListener.h"

#include "device/SysexHelpers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::EmulatorMidiPortBackend;
using testsupport::FrameBytes;
using testsupport::fromHex;
using testsupport::pumpUntil;

// Keeps what arrives, with the thread it arrived on.
class Collector : public juce::MidiInputCallback
{
public:
    // Runs on the thread that delivers the input while the test polls from its own, so both lists
    // are changed under one lock.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock scoped (lock);
        frames.push_back (testsupport::bytesOf (message));
        // getCurrentThread gives null on a thread JUCE did not start. An empty name is stored
        // then, so that the name at an index always belongs to the frame at that index.
        threadNames.add (juce::Thread::getCurrentThread() != nullptr ? juce::Thread::getCurrentThread()->getThreadName() : juce::String());
    }

    // Returns a copy made under the lock, so the test can go through it while more messages
    // arrive.
    std::vector<FrameBytes> getFrames() const
    {
        const juce::ScopedLock scoped (lock);
        return frames;
    }

    juce::StringArray getThreadNames() const
    {
        const juce::ScopedLock scoped (lock);
        return threadNames;
    }

private:
    // Guards both lists. JUCE lets a const CriticalSection be locked, so the const getters need no
    // mutable here.
    juce::CriticalSection lock;
    std::vector<FrameBytes> frames;
    juce::StringArray threadNames;
};

juce::MidiMessage messageOf (const FrameBytes& bytes)
{
    return juce::MidiMessage (bytes.data(), static_cast<int> (bytes.size()));
}

// The order of the members matters, since they are destroyed in reverse: the ports go first, while
// the pedal they work on still exists, and JUCE goes last. Product 103 is the 00 67 in the frames
// below.
class EmulatorMidiPortBackendTest : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI juce;
    DeviceEmulator pedal { *DeviceProfile::fromProductTable (103) };
    EmulatorMidiPortBackend ports;
};

TEST_F (EmulatorMidiPortBackendTest, AnswersArriveOnThePairedInputInOrderAfterTheirDelay)
{
    // The decoy has only an input, so the pedal is input 1 but output 0. Pairing the two by index
    // would send the answer to the decoy.
    ports.addInput ("Decoy");
    ports.addDevice ("Pedal", pedal);
    EXPECT_EQ (ports.getInputNames(), juce::StringArray ({ "Decoy", "Pedal" }));

    Collector decoy, heard;
    auto decoyInput = ports.openInput (0, decoy);
    auto input = ports.openInput (1, heard);
    auto output = ports.openOutput (0);
    ASSERT_NE (input, nullptr);
    ASSERT_NE (output, nullptr);
    decoyInput->start();
    input->start();

    // Input is delivered on another thread, so the pedal is changed only while the ports are
    // paused.
    ports.whilePaused ([this]
                       { pedal.setAnswerDelay (40); });
    // Taken before sending, so the measured time cannot come out shorter than the delay.
    const auto sentAt = ports.elapsedMs();
    output->send (messageOf (fromHex ("F0 00 20 1F 00 67 03 F7")));
    // Injected after the request but without its 40 ms delay, so it must overtake the answer.
    ports.injectInput ("Pedal", fromHex ("90 40 7F"));

    // Waiting for both frames also makes the indexes 0 and 1 below valid.
    ASSERT_TRUE (pumpUntil ([&]
                            { return heard.getFrames().size() >= 2; }));
    EXPECT_GE (ports.elapsedMs() - sentAt, 40);
    const auto frames = heard.getFrames();
    EXPECT_EQ (frames[0], fromHex ("90 40 7F")); // the injection did not wait for the answer
    EXPECT_EQ (frames[1][6], DeviceEmulator::identityReply);
    EXPECT_EQ (heard.getThreadNames()[1], "EmulatorMidiIn");
    EXPECT_TRUE (decoy.getFrames().empty());

    const auto sent = ports.getSent();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].output, "Pedal");
    // The log notes which inputs were open at the moment of sending, not only the paired one.
    EXPECT_EQ (sent[0].openInputs, juce::StringArray ({ "Decoy", "Pedal" }));
    EXPECT_TRUE (sent[0].reachedDevice);
}

TEST_F (EmulatorMidiPortBackendTest, AStoppedInputHearsNothingUntilStartedAgain)
{
    ports.addDevice ("Pedal", pedal);
    Collector heard;
    auto input = ports.openInput (0, heard);
    input->start();

    // The three frames differ only in the byte before F7, which is enough to tell which of them
    // arrived.
    const auto first = fromHex ("F0 00 20 1F 00 67 08 01 F7");
    const auto missed = fromHex ("F0 00 20 1F 00 67 08 02 F7");
    const auto last = fromHex ("F0 00 20 1F 00 67 08 03 F7");

    ports.injectInput ("Pedal", first);
    // The first frame must have arrived before the input is stopped, or the stop could swallow it
    // as well.
    ASSERT_TRUE (pumpUntil ([&]
                            { return heard.getFrames().size() == 1; }));

    input->stop();
    ports.injectInput ("Pedal", missed);
    input->start();
    ports.injectInput ("Pedal", last);
    // Frames arrive in order, so once the last one is here a missed frame that had merely been
    // kept back would be here too. That is why the exact list can be compared without a further
    // wait.
    ASSERT_TRUE (pumpUntil ([&]
                            { return heard.getFrames().size() >= 2; }));
    EXPECT_EQ (heard.getFrames(), (std::vector<FrameBytes> { first, last }));
}

TEST_F (EmulatorMidiPortBackendTest, UnpluggedAndFailingPortsAreGone)
{
    ports.addDevice ("Pedal", pedal);
    // Both names lead to the same pedal, so a port that fails does so by its own setting and not
    // because of the device.
    ports.addDevice ("Broken", pedal);
    ports.setFailsToOpen ("Broken", true);

    Collector unused;
    EXPECT_EQ (ports.openInput (1, unused), nullptr);
    EXPECT_EQ (ports.openOutput (1), nullptr);
    // With two outputs, 2 is the first index past the end. Like -1 it gives null, the same as a
    // port that refuses to open.
    EXPECT_EQ (ports.openOutput (2), nullptr);
    EXPECT_EQ (ports.openOutput (-1), nullptr);

    // Opened before the ports are removed, to show what happens to an output someone still holds.
    auto output = ports.openOutput (0);
    ports.removePorts ("Pedal");
    EXPECT_EQ (ports.getOutputNames(), juce::StringArray ("Broken"));

    output->send (messageOf (fromHex ("F0 00 20 1F 00 67 03 F7")));
    // Sending through the removed port is harmless: the frame is logged, but marked as not
    // delivered, and the pedal receives nothing.
    ASSERT_EQ (ports.getSent().size(), 1u);
    EXPECT_FALSE (ports.getSent()[0].reachedDevice);
    EXPECT_TRUE (pedal.getReceived().empty());
    // The list of opened outputs keeps the removed port and leaves out the attempts that failed.
    EXPECT_EQ (ports.getOpenedOutputs(), juce::StringArray ("Pedal"));
}
} // namespace
