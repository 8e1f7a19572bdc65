// What one device may send and leave the program as it was, each case through the emulator's port where
// the device would be: texts as long as a frame may be, frames longer than any product sends, a flood of
// short frames, twenty thousand JSON payloads, whole board transfers in one burst and settings updates
// as large as a frame allows. The program keeps to its bounds, logs what it drops, and reads the
// device's next frame.
#include "support/AllocationCount.h"
#include "support/SettingsRecords.h"
#include "support/app/ConnectedDeviceFixture.h"
#include "support/gui/GuiTest.h"
#include "support/juce/CapturingLogger.h"

#include "device/ApplicationSpecificCommandProtocolHandler.h"
#include "device/SettingsMerge.h"
#include "device/SysexCommandMessages.h"
#include "device/SysexCommandParser.h"
#include "device/SysexHelpers.h"
#include "device/SysexInDispatcher.h"
#include "device/USBMidiConnection.h"
#include "framework/datamodel/FrameworkConstants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace
{
using testsupport::FrameBytes;
using testsupport::pumpUntil;
namespace dm = framework::datamodel;

// The J9: SysEx, its serial number a text, board transfers of 127 boards in JSON payloads.
constexpr int boardProduct = 52;
constexpr int commandProtocolBoard = testsupport::DeviceProfile::multiEffectBoardId;

// A text of `length` bytes that ends in `tail`.
FrameBytes textOf (size_t length, const std::string& tail)
{
    FrameBytes bytes (length, 'x');
    std::copy (tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t> (tail.size()));
    return bytes;
}

size_t frameBytesOf (size_t payloadBytes)
{
    return 8 + payloadBytes + (payloadBytes + 6) / 7;
}

int countContaining (const juce::StringArray& lines, const juce::String& text)
{
    int n = 0;
    for (const auto& line : lines)
        n += line.contains (text) ? 1 : 0;
    return n;
}

// The batches the dispatcher posts, handed to the core with the allocations their handling makes on the
// message thread counted.
struct CountingDispatch : juce::MessageListener
{
    void handleMessage (const juce::Message& message) override
    {
        long long allocations = 0;

        {
            testsupport::AllocationCount count;
            core->handleMessage (message);
            allocations = count.count();
        }

        most = std::max (most.load(), allocations);
        ++batches;
    }

    BriskoApplication* core = nullptr;
    std::atomic<long long> most { 0 };
    std::atomic<int> batches { 0 };
};

// The device's decoded messages as the core hands them to the parser's listener.
struct DecodedMessages : juce::MessageListener
{
    void handleMessage (const juce::Message& message) override
    {
        const juce::ScopedLock hold (lock);

        if (const auto* serial = dynamic_cast<const SerialNumberMessage*> (&message))
            serials.add (serial->serialNumber);
    }

    juce::StringArray getSerials() const
    {
        const juce::ScopedLock hold (lock);
        return serials;
    }

    juce::CriticalSection lock;
    juce::StringArray serials;
};

// The payload worker held on its first payload until released; everything else goes on to the core.
struct HeldWorker : juce::MessageListener
{
    void handleMessage (const juce::Message& message) override
    {
        if (! held.exchange (true))
            release.wait (60000);

        core->handleMessage (message);
        ++handedOn;
    }

    BriskoApplication* core = nullptr;
    std::atomic<bool> held { false };
    std::atomic<int> handedOn { 0 };
    juce::WaitableEvent release;
};

class DeviceInputBounds : public testsupport::ConnectedDeviceFixture
{
protected:
    void TearDown() override
    {
        worker.release.signal();

        if (application != nullptr)
        {
            application->getMidiConnection()->getDispatcher().setListener (application.get());
            if (worker.held.load())
                EXPECT_TRUE (pumpUntil ([this]
                                        { return worker.handedOn.load() > 0; },
                                        "the held payload handed on"));
        }

        ConnectedDeviceFixture::TearDown();
    }

    // Connected, its status polls unanswered: what arrives is what the test sends.
    BriskoApplication& connectedQuietly (int midiId)
    {
        auto& app = connected (midiId);
        ports.whilePaused ([this]
                           {
                               device->setPollAnswers (testsupport::DeviceEmulator::statusPoll, {});
                               device->setPollAnswers (testsupport::DeviceEmulator::serialNumberPoll, {}); });
        return app;
    }

    void send (std::uint8_t command, const FrameBytes& payload)
    {
        ports.whilePaused ([&]
                           { device->sendCommand (command, payload); });
    }

    USBMidiConnection& connection() { return *application->getMidiConnection(); }
    SysexInDispatcher& dispatcher() { return connection().getDispatcher(); }
    sysexCommandParser& parser() { return *application->getSysexParser(); }

    HeldWorker worker; // outlives the core, whose worker may still hold it
};

//==============================================================================
// A text as long as a frame may carry is read in one pass: built a character at a time it was copied
// again every four characters, which held the message thread for seconds.
TEST_F (DeviceInputBounds, TextsAsLongAsAFrameMayCarryAreReadInOnePass)
{
    if (! testsupport::AllocationCount::isAvailable())
        GTEST_SKIP() << "allocations are counted through a sanitizer's allocator";

    auto& app = connectedQuietly (boardProduct);
    CountingDispatch counting;
    counting.core = &app;
    dispatcher().setListener (&counting);

    const auto length = static_cast<size_t> (SysexHelpers::maximumPayloadBytes);

    // The device's status text, with the preset it plays at its end.
    send (0x0F, textOf (length, "Preset: 07"));
    ASSERT_TRUE (pumpUntil ([&]
                            { return parser().pendingPresetNumber == 7; },
                            "the preset number at the end of the text"));

    // Its serial number as text.
    send (0x06, textOf (length, "serial-end"));
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.model().connectedProduct.serialNumber.endsWith ("serial-end"); },
                            "the serial number"));
    EXPECT_EQ (app.model().connectedProduct.serialNumber.length(), (int) length);

    // A character at a time, each text alone took a copy every four bytes: 32,768 allocations.
    EXPECT_LT (counting.most.load(), 200) << "allocations while one batch was handled";
}

//==============================================================================
// A frame longer than any product sends is dropped where it arrives, before it is unpacked or queued:
// one log line for the port, every one counted, and the frames after it are read. One of exactly the
// largest length is read.
TEST_F (DeviceInputBounds, FramesLongerThanAnyProductSendsAreDroppedAtThePortAndTheNextAreRead)
{
    const auto largest = static_cast<size_t> (SysexHelpers::maximumPayloadBytes);
    ASSERT_EQ (frameBytesOf (largest), (size_t) SysexHelpers::maximumFrameBytes);
    ASSERT_EQ (frameBytesOf (largest + 1), (size_t) SysexHelpers::maximumFrameBytes + 1);

    auto& app = connectedQuietly (boardProduct);
    DecodedMessages decoded;
    app.getSysexParser()->listener = &decoded;
    testsupport::CapturingLogger log;

    const auto pendingBefore = dispatcher().getNumPendingFrames();
    send (0x06, textOf (largest, "A"));
    send (0x06, textOf (largest + 1, "B"));
    send (0x06, textOf (1024 * 1024, "C"));
    send (0x06, textOf (largest + 1, "D"));
    send (0x06, textOf (8, "E"));

    ASSERT_TRUE (pumpUntil ([&]
                            { return decoded.getSerials().size() >= 2; },
                            "the frames around the long ones"));
    app.getSysexParser()->listener = application.get();

    const auto serials = decoded.getSerials();
    ASSERT_EQ (serials.size(), 2);
    EXPECT_EQ (serials[0].length(), (int) largest);
    EXPECT_TRUE (serials[0].endsWith ("A"));
    EXPECT_EQ (serials[1], "xxxxxxxE");
    EXPECT_EQ (connection().getNumOversizedFrames(), 3);
    EXPECT_EQ (countContaining (log.getLines(), "longer than the " + juce::String (SysexHelpers::maximumFrameBytes)), 1);
    EXPECT_EQ (dispatcher().getNumPendingFrames(), pendingBefore);
}

//==============================================================================
// A million short frames arrive while the message thread is busy (the test does not run the message
// loop meanwhile): one batch waits in the message queue, at most the dispatcher's bound behind it, the
// oldest frames are dropped and counted with one log line, memory stays where it was, and the frame the
// device sends afterwards is read.
TEST_F (DeviceInputBounds, AMillionShortFramesWaitWithinTheDispatchersBoundAndTheNextFrameIsRead)
{
    auto& app = connectedQuietly (boardProduct);
    DecodedMessages decoded;
    app.getSysexParser()->listener = &decoded;
    testsupport::CapturingLogger log;

    // Board-mode acknowledgements: eight bytes, cheap to handle.
    constexpr int flood = 1000000;
    juce::Array<juce::uint8> empty;
    const auto ack = SysexHelpers::addSysexHeaderAndPackData ((juce::uint16) boardProduct, 0x61, empty);
    const FrameBytes ackBytes (static_cast<const std::uint8_t*> (ack.getData()), static_cast<const std::uint8_t*> (ack.getData()) + ack.getSize());

    const auto bytesBefore = testsupport::AllocationCount::currentlyAllocatedBytes();
    const auto deliveredBefore = ports.countDelivered();

    ports.injectRepeatedInput (portName, ackBytes, flood);

    // The emulator's own thread hands the frames to the port; the message loop does not run meanwhile.
    ASSERT_TRUE (testsupport::awaitWithoutPumping ([&]
                                                   { return ports.countDelivered() >= deliveredBefore + flood; },
                                                   "the flood handed to the port",
                                                   120000));

    EXPECT_LE (dispatcher().getNumPendingFrames(), SysexInDispatcher::maximumWaitingFrames);
    EXPECT_GE (dispatcher().getNumDroppedFrames(), flood - 2 * SysexInDispatcher::maximumWaitingFrames);
    if (testsupport::AllocationCount::isAvailable())
    {
        const auto bytesNow = testsupport::AllocationCount::currentlyAllocatedBytes();
        EXPECT_LT (bytesNow, bytesBefore + 4 * 1024 * 1024) << "bytes held after the flood, over " << bytesBefore;
    }

    send (0x06, textOf (8, "after"));
    ASSERT_TRUE (pumpUntil ([&]
                            { return decoded.getSerials().contains ("xxxafter"); },
                            "the frame after the flood"));
    // The first batch without new drops tells how many went.
    send (0x06, textOf (8, "again"));
    ASSERT_TRUE (pumpUntil ([&]
                            { return decoded.getSerials().contains ("xxxagain"); },
                            "the next frame"));
    app.getSysexParser()->listener = application.get();

    EXPECT_EQ (dispatcher().getNumPendingFrames(), 0);
    EXPECT_EQ (countContaining (log.getLines(), "the oldest of the device's frames waiting for it are dropped"), 1);
    EXPECT_EQ (countContaining (log.getLines(), "of the device's frames were dropped while the program was busy"), 1);
}

//==============================================================================
// Twenty thousand payloads while the worker is busy with one: the queue fills to its bound and keeps
// there, the rest is dropped and counted with a log line, and once the worker goes on the queue empties
// and a whole board transfer afterwards completes.
TEST_F (DeviceInputBounds, TwentyThousandPayloadsLeaveTheQueueAtItsBound)
{
    auto& app = connectedQuietly (boardProduct);
    worker.core = &app;
    parser().listener = &worker;
    testsupport::CapturingLogger log;

    constexpr int flood = 20000;
    const auto direction = [] (bool leftToRight)
    {
        const std::string json = leftToRight ? R"({"Command":"ChainDirection"})" : R"({"Command":"ChainDirection","boardSignalChainDirectionIsLeftToRight":false})";
        FrameBytes bytes (json.begin(), json.end());
        bytes.push_back (0);
        return bytes;
    };

    send (0x48, direction (false));
    ASSERT_TRUE (pumpUntil ([&]
                            { return worker.held.load(); },
                            "the worker holding the first payload"));

    ports.whilePaused ([&]
                       {
                           for (int i = 0; i < flood; ++i)
                               device->sendCommand (0x48, direction (false)); });

    // Every payload is queued, dropped at the queue, or dropped by the dispatcher while the message
    // thread was busy.
    const auto accounted = [&]
    { return parser().getNumQueuedPayloads() + parser().getNumDroppedPayloads() + dispatcher().getNumDroppedFrames() >= flood; };
    ASSERT_TRUE (pumpUntil (accounted, "every payload queued or dropped", 60000));

    EXPECT_EQ (parser().getNumQueuedPayloads(), sysexCommandParser::maximumQueuedPayloads);
    EXPECT_GT (parser().getNumDroppedPayloads(), 0);
    EXPECT_EQ (countContaining (log.getLines(), "the queue of device JSON payloads holds " + juce::String (sysexCommandParser::maximumQueuedPayloads)), 1);

    worker.release.signal();
    ASSERT_TRUE (pumpUntil ([&]
                            { return parser().getNumQueuedPayloads() == 0; },
                            "the queue emptied",
                            60000));

    // The board's next transfer, whole, fits behind it.
    const auto boards = app.model().products.getCurrentProduct()->numberOfBoards;
    ports.whilePaused ([&]
                       {
                           for (int n = 1; n <= boards; ++n)
                           {
                               const auto json = "{\"Command\":\"Board\",\"SeqNum\":" + juce::String (n) + ",\"SeqTot\":" + juce::String (boards)
                                                 + ",\"Board\":{\"Id\":\"b" + juce::String (n) + "\",\"Name\":\"Board\",\"Index\":" + juce::String (n - 1)
                                                 + ",\"PCnum\":" + juce::String (n % 128) + ",\"Slots\":[{},{},{},{},{}]}}";
                               const auto text = json.toStdString();
                               FrameBytes bytes (text.begin(), text.end());
                               bytes.push_back (0);
                               device->sendCommand (0x48, bytes);
                           } });

    ASSERT_TRUE (pumpUntil ([&]
                            {
                                const juce::ScopedLock hold (app.model().connectedProduct.boardLock);
                                return app.model().connectedProduct.allBoardsReceived; },
                            "the transfer complete",
                            60000));
    EXPECT_EQ (countContaining (log.getLines(), "device JSON payloads were dropped while the queue was full"), 1);
}

//==============================================================================
// Every product that describes its boards in JSON payloads: its whole transfer, sent in one burst while
// the message thread is busy, completes.
class BoardTransferInOneBurst : public DeviceInputBounds
    , public ::testing::WithParamInterface<int>
{
};

std::vector<int> productsWithBoardPayloads()
{
    std::vector<int> ids;
    for (const auto& record : ProductDefinitions::productsDefinitions())
        if (record.hasBoards && ! record.usesCommandProtocol && ! record.isVariant)
            ids.push_back (record.midiId);
    return ids;
}

TEST_P (BoardTransferInOneBurst, Completes)
{
    auto& app = connectedQuietly (GetParam());
    const auto* product = app.model().products.getCurrentProduct();
    ASSERT_NE (product, nullptr);
    const auto boards = product->numberOfBoards;
    const auto slots = product->slotsPerBoard;
    EXPECT_LE (boards + 1, sysexCommandParser::maximumQueuedPayloads / 2) << "the queue's margin";

    juce::StringArray slotObjects;
    for (int s = 0; s < slots; ++s)
        slotObjects.add ("{}");

    std::vector<FrameBytes> frames;
    for (int n = 1; n <= boards; ++n)
    {
        const auto json = "{\"Command\":\"Board\",\"SeqNum\":" + juce::String (n) + ",\"SeqTot\":" + juce::String (boards) + ",\"Board\":{\"Id\":\"b" + juce::String (n)
                          + "\",\"Name\":\"Board " + juce::String (n) + "\",\"Index\":" + juce::String (n - 1) + ",\"PCnum\":" + juce::String (n % 128)
                          + ",\"Slots\":[" + slotObjects.joinIntoString (",") + "]}}";
        juce::Array<juce::uint8> payload;
        for (const auto c : json.toStdString())
            payload.add ((juce::uint8) c);
        payload.add (0);
        SysexHelpers::addSysexHeaderAndPackData ((juce::uint16) GetParam(), 0x48, payload);
        frames.emplace_back (payload.begin(), payload.end());
    }

    const auto deliveredBefore = ports.countDelivered();
    ports.injectInputs (portName, std::move (frames));
    ASSERT_TRUE (testsupport::awaitWithoutPumping ([&]
                                                   { return ports.countDelivered() >= deliveredBefore + boards; },
                                                   "the transfer handed to the port"));

    ASSERT_TRUE (pumpUntil ([&]
                            {
                                const juce::ScopedLock hold (app.model().connectedProduct.boardLock);
                                return app.model().connectedProduct.allBoardsReceived; },
                            "the transfer complete",
                            60000));
    EXPECT_EQ (dispatcher().getNumDroppedFrames(), 0);
    EXPECT_EQ (parser().getNumDroppedPayloads(), 0);

    const juce::ScopedLock hold (app.model().connectedProduct.boardLock);
    EXPECT_EQ (product->boards[boards - 1]->id, "b" + juce::String (boards));
}

INSTANTIATE_TEST_SUITE_P (ProductTable, BoardTransferInOneBurst, ::testing::ValuesIn (productsWithBoardPayloads()));

//==============================================================================
// Bursts of every kind of frame, each waiting at the port when a person clicks a button and the window
// repaints: the click is taken and the repaint drawn after at most a few batches of the burst, not behind
// all of it, and when the bursts end the device's next frame is read. Each burst is bounded, so a program
// that queued every batch would be found slow to answer, not take the machine's memory.
TEST_F (DeviceInputBounds, TheWindowPaintsAndTakesClicksWhileABurstWaits)
{
    auto& app = connectedQuietly (boardProduct);
    DecodedMessages decoded;
    app.getSysexParser()->listener = &decoded;
    CountingDispatch counting;
    counting.core = &app;
    dispatcher().setListener (&counting);

    struct Panel : juce::Component
    {
        Panel()
        {
            addAndMakeVisible (button);
            setSize (240, 120);
        }

        void resized() override { button.setBounds (getLocalBounds().removeFromTop (40).reduced (4)); }
        void paint (juce::Graphics& g) override
        {
            ++paints;
            if (onPaint)
                onPaint();
            g.fillAll (juce::Colours::darkgrey);
        }

        juce::TextButton button { "Edit" };
        int paints = 0;
        std::function<void()> onPaint;
    };

    Panel panel;
    testsupport::gui::TestWindow window (panel);

    const auto frameOf = [] (std::uint8_t command, const FrameBytes& payload)
    {
        juce::Array<juce::uint8> bytes (payload.data(), (int) payload.size());
        SysexHelpers::addSysexHeaderAndPackData ((juce::uint16) boardProduct, command, bytes);
        return FrameBytes (bytes.begin(), bytes.end());
    };

    // One burst: texts, one frame longer than any product sends, chain directions for the payload worker
    // and short frames of a command nobody reads.
    std::vector<FrameBytes> burst;
    for (int i = 0; i < 200; ++i)
        burst.push_back (frameOf (0x0F, textOf (32 * 1024, "Preset: 0" + std::to_string (i % 10))));
    burst.push_back (frameOf (0x0F, textOf (1024 * 1024, "Preset: 09")));
    const std::string direction = R"({"Command":"ChainDirection"})";
    for (int i = 0; i < 10; ++i)
    {
        FrameBytes json (direction.begin(), direction.end());
        json.push_back (0);
        burst.push_back (frameOf (0x48, json));
    }
    for (int i = 0; i < 1000; ++i)
        burst.push_back (frameOf (0x7E, { 1, 2, 3 }));

    const auto bytesBefore = testsupport::AllocationCount::currentlyAllocatedBytes();
    int clicks = 0;
    int batchesAtClick = 0, batchesAtPaint = 0;
    panel.button.onClick = [&]
    {
        ++clicks;
        batchesAtClick = counting.batches.load();
    };

    for (int round = 1; round <= 5; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));

        // The burst waits at the port before the person acts; the message loop does not run meanwhile.
        const auto deliveredBefore = ports.countDelivered();
        ports.injectInputs (portName, burst);
        ASSERT_TRUE (testsupport::awaitWithoutPumping ([&]
                                                       { return ports.countDelivered() >= deliveredBefore + (int) burst.size(); },
                                                       "the burst at the port"));

        const auto beforeClick = counting.batches.load();
        ASSERT_TRUE (testsupport::gui::click (panel.button));
        ASSERT_TRUE (pumpUntil ([&]
                                { return clicks == round; },
                                "the click taken"));
        EXPECT_LE (batchesAtClick - beforeClick, 4) << "batches handled before the click";

        const auto beforePaint = counting.batches.load();
        const auto paintsBefore = panel.paints;
        panel.onPaint = [&]
        { batchesAtPaint = counting.batches.load(); };
        panel.repaint();
        ASSERT_TRUE (pumpUntil ([&]
                                { return panel.paints > paintsBefore; },
                                "the repaint"));
        panel.onPaint = nullptr;
        EXPECT_LE (batchesAtPaint - beforePaint, 4) << "batches handled before the repaint";

        // The rest of the burst is handled or dropped before the next.
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! dispatcher().hasPendingFrames() && parser().getNumQueuedPayloads() == 0; },
                                "the burst handled"));
    }

    if (testsupport::AllocationCount::isAvailable())
    {
        EXPECT_LT (testsupport::AllocationCount::currentlyAllocatedBytes(), bytesBefore + 16 * 1024 * 1024) << "bytes held after the bursts, over " << bytesBefore;
    }

    EXPECT_EQ (connection().getNumOversizedFrames(), 5);

    send (0x06, textOf (8, "after"));
    EXPECT_TRUE (pumpUntil ([&]
                            { return decoded.getSerials().contains ("xxxafter"); },
                            "the frame after the bursts"));
    app.getSysexParser()->listener = application.get();
}

//==============================================================================
// A settings update as large as a frame allows, of settings the program has never seen: the caps keep
// what is stored within what a device has, with a log line; the device is answered, and its next update
// of a known setting is taken.
TEST_F (DeviceInputBounds, ASettingsUpdateAsLargeAsAFrameAllowsIsKeptWithinTheCaps)
{
    auto& app = connected (commandProtocolBoard);
    testsupport::CapturingLogger log;
    const auto settingsCount = [&]
    {
        const juce::ScopedLock hold (app.model().connectedProduct.settingsLock);
        int total = 0;
        for (const auto& group : app.model().connectedProduct.settingsGroups)
            total += (int) group.settings.size();
        return std::pair<int, int> ((int) app.model().connectedProduct.settingsGroups.size(), total);
    };
    const auto before = settingsCount();

    auto flood = testsupport::group ("FloodGroup", {});
    for (int i = 0; i < 3000; ++i)
        flood.settings.push_back (testsupport::setting ("k" + std::to_string (i), "1"));

    const auto answersBefore = countReceived (95);
    ports.whilePaused ([&]
                       { device->sendSettingsUpdate ({ flood }); });
    ASSERT_TRUE (pumpUntil ([&]
                            { return countReceived (95) > answersBefore; },
                            "the answer to the update"));

    const auto after = settingsCount();
    EXPECT_EQ (after.first, before.first + 1);
    EXPECT_EQ (after.second, std::min (before.second + settingsmerge::deviceLimits.settingsPerGroup, settingsmerge::deviceLimits.settings));
    EXPECT_EQ (countContaining (log.getLines(), "settings were not kept"), 1);

    // The next update of a setting the program keeps is taken.
    const auto tempo = testsupport::group (dm::keys::groupNames::productSettings, { testsupport::setting (dm::keys::names::productSettings::tempo, "97") });
    ports.whilePaused ([&]
                       { device->sendSettingsUpdate ({ tempo }); });
    ASSERT_TRUE (pumpUntil ([&]
                            { return countReceived (95) > answersBefore + 1; },
                            "the answer to the second update"));
    int tempoNow = -1;
    EXPECT_TRUE (app.model().connectedProduct.getSettingsValue (dm::keys::groupNames::productSettings, dm::keys::names::productSettings::tempo, tempoNow));
    EXPECT_EQ (tempoNow, 97);
}
} // namespace
