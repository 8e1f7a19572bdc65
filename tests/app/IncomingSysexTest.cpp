// Frames from the device as the core receives them: one batch through the dispatch, the product check,
// the command table with its bounded reads, and the device status handlers with their view calls.
#include "support/app/ApplicationFixture.h"

#include "app/DeviceStatusMessages.h"
#include "device/ApplicationProtocolMessages.h"
#include "device/CommandProtocolHandler.h"
#include "device/HardwareStatusMessages.h"
#include "device/MidiConnectionMessages.h"
#include "device/SysexCommandMessages.h"
#include "device/SysexHelpers.h"
#include "device/SysexInDispatcher.h"
#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ProductTable.h"

#include "framework/commandProtocol/command/FixedMessages.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::pumpUntil;
using Bytes = std::vector<int>;

// The first MIDI id the application lists, used both to register a product and to address frames,
// so the two agree. The list must not be empty, since front() has no result for an empty one.
int knownMidiId()
{
    return ApplicationSpecificProductDefinitions::getMidiIdsForApplication().front();
}

// What a test needs of a delivered message, taken while the message (and what it points at) is valid.
juce::String describe (const juce::Message& message)
{
    // The type number leads the text, so a message type with no branch below still shows up as a
    // bare number, such as "66" for command 0x61.
    const auto type = getMessageType (message);
    juce::String text (type);

    if (auto* m = dynamic_cast<const SerialNumberMessage*> (&message))
        text << " " << m->serialNumber;
    else if (auto* p = dynamic_cast<const PotentiometerValuesMessage*> (&message))
        text << " " << p->v1 << " " << p->v2 << " " << p->v3 << " " << p->v4 << " " << p->wemp1 << " " << p->expr1;
    else if (auto* d = dynamic_cast<const DisabledSonoplateEffectsListMessage*> (&message))
        text << " " << d->listOfDisabledSonoplateEffects;
    else if (auto* s = dynamic_cast<const SetSonoplateFromIdMessage*> (&message))
    {
        juce::StringArray knobs;
        for (auto v : s->potentiometerValues)
            knobs.add (juce::String (v));
        // The cast makes the slot index print as a number. The list, board id and slot are parted
        // by bars, so an empty field stays visible: "8 abc|||255" has no knobs, no board id and
        // slot 255.
        text << " " << s->sonoplateId << "|" << knobs.joinIntoString (",") << "|" << s->boardId << "|" << (int) s->slotIndex;
    }
    else if (auto* a = dynamic_cast<const SonoplateChangedAckMessage*> (&message))
        text << " " << (int) a->ackType << " " << a->json;
    else if (auto* g = dynamic_cast<const GainCurvesReceivedMessage*> (&message))
        text << " " << g->curveIndex << " " << g->dataSize;
    else if (auto* e = dynamic_cast<const EffectReceivedMessage*> (&message))
        text << " " << e->sonoplateId;
    else if (auto* j = dynamic_cast<const ProductSettingsPageUpdateMessage*> (&message))
        text << " " << j->json;

    return text;
}

// Builds a complete frame from plain ints, each cut to its low eight bits. A char of 0xC3 that
// text() widened to -61, where char is signed, becomes 0xC3 again here.
juce::MemoryBlock frameOf (int midiId, int command, const Bytes& payloadBytes)
{
    juce::Array<juce::uint8> payload;
    for (auto b : payloadBytes)
        payload.add ((juce::uint8) b);
    return SysexHelpers::addSysexHeaderAndPackData ((juce::uint16) midiId, (juce::uint8) command, payload);
}

// Widens a string to one int per byte and fills it up to padTo with pad. A string already that
// long is left whole, not cut, and the default padTo of 0 adds nothing.
Bytes text (const std::string& s, size_t padTo = 0, int pad = 0)
{
    Bytes b (s.begin(), s.end());
    while (b.size() < padTo)
        b.push_back (pad);
    return b;
}

// Joins payload parts in reading order. The left side is taken by value, so a shared part such as
// presetId can start many payloads without being changed.
Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// The parentheses matter: they ask for n copies of value, where braces would ask for a list
// holding the two numbers themselves.
Bytes repeat (size_t n, int value = 0) { return Bytes (n, value); }

// One effect record as the collector reads it: byte 1 group, byte 2 algorithm, int32 values from byte 4.
Bytes effectRecord() { return { 0, 2, 3, 0, 0, 0, 0, 7 }; }

// Runs real frames through an initialised core and records what the parser hands out. A test calls
// started() first, then feed() or handleMessage(), and compares the texts in delivered or the
// calls noted in views.
class IncomingSysex : public testsupport::ApplicationFixture
{
protected:
    // Initialises the core, puts a product for the known MIDI id into the local index and swaps
    // the parser's listener for the recorder. The product goes in before a test feeds its first
    // frame, so the product check can find it.
    BriskoApplication& started()
    {
        auto& app = initialisedCore();

        // The definition is dereferenced just below, so the id has to be one the product table
        // knows. Its CMS id ties the new product to the MIDI id carried in the frames.
        const auto* definition = app.model().products.getDefinitions().findFirst (knownMidiId());
        BE_Product::Ptr product = new BE_Product();
        product->cmsId = definition->cmsProductId;
        product->name = "Known";
        // A cast to a reference throws std::bad_cast if the cache is of another type, so the test
        // stops here instead of going on without its product.
        dynamic_cast<appdatabase::LocalEntityIndex&> (*app.model().storage.cache).addProduct (product);

        // The text is made inside the callback, because a message may point at bytes that are
        // valid only during delivery.
        recorder.onMessage = [this] (const juce::Message& m)
        { delivered.add (describe (m)); };
        app.getSysexParser()->listener = &recorder;
        return app;
    }

    // Hands all the frames over in one handleMessage call, so work done at the end of a batch
    // happens once for the lot. Call it once per frame to test separate batches.
    void feed (BriskoApplication& app, const std::vector<juce::MemoryBlock>& frames)
    {
        RawMidiMessages batch;
        for (const auto& f : frames)
            batch.messages.emplace_back (f.getData(), (int) f.getSize());
        app.handleMessage (batch);
    }

    // The recorder is a member of this class and is destroyed before the base fixture, so the
    // parser must let go of it here. Both pointers are checked because a test may end before the
    // core or its parser exists.
    ~IncomingSysex() override
    {
        if (application != nullptr && application->getSysexParser() != nullptr)
            application->getSysexParser()->listener = nullptr;
    }

    testsupport::RecordingMessageListener recorder;
    juce::StringArray delivered; // written on the delivering thread only after the worker had a payload
};
} // namespace

// Sends each row as a batch of its own and compares the described messages, order included. An
// empty expected list means the frame is dropped without a message.
TEST_F (IncomingSysex, TheCommandTableReadsWithinEachPayload)
{
    auto& app = started();
    const auto id = knownMidiId();
    // The preset id fills a field of 32 bytes, padded with spaces. The expected texts show "abc"
    // without them, while the board id in the 0x42 rows keeps its padding.
    const auto presetId = text ("abc", 32, ' ');
    // Six big-endian 16-bit values: the count 5, then the positions 1, 2, 3, 4, 5. They come out
    // as "1 2 3 65535 4 5", since the fourth of the message's six values is not in the frame and
    // reads 65535.
    const auto knobs = Bytes { 0, 5, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5 };

    struct Row
    {
        const char* name;
        int command;
        Bytes payload;
        juce::StringArray expected;
    };

    // Numbers are big-endian: 0x30, 0x39 is 48 * 256 + 57 = 12345. Command 0x1F needs 32 + 2 + 10
    // = 44 bytes before its effect records, so 43 is one short. Command 0x42 holds the preset id,
    // a count N, N two-byte knobs, a list ended by a zero byte, a board id of 32 bytes and a slot.
    // What is cut off after the knobs turns into an empty board id or slot 255, but a count larger
    // than the payload drops the whole frame.
    const std::vector<Row> rows {
        { "numeric 0x06", 0x06, { 0, 0, 0x30, 0x39 }, { "0 12345" } },
        { "numeric 0x06 signed", 0x06, { 0xFF, 0xFF, 0xFF, 0xFF }, { "0 -1" } },
        { "numeric 0x06 short", 0x06, { 1, 2, 3 }, {} },
        { "0x1F count 5, 43 bytes", 0x1F, Bytes (presetId) + Bytes { 0, 5 } + repeat (9), {} },
        { "0x1F count 4", 0x1F, presetId + Bytes { 0, 4 } + repeat (10) + effectRecord(), {} },
        { "0x1F count 5, full", 0x1F, presetId + knobs + effectRecord(), { "15 1 2 3 65535 4 5", "6 abc" } },
        { "0x42 board id kept with its spaces, slot", 0x42, presetId + Bytes { 0, 1, 0, 9 } + text ("[]") + Bytes { 0 } + text ("12", 32, ' ') + Bytes { 2 }, { "10 []", "8 abc|9|12                              |2" } },
        { "0x42 one-character board id", 0x42, presetId + Bytes { 0, 0 } + text ("[]") + Bytes { 0 } + text ("3", 32, ' ') + Bytes { 4 }, { "10 []", "8 abc||3|4" } },
        { "0x42 ends after the list", 0x42, presetId + Bytes { 0, 0 } + text ("[]") + Bytes { 0 }, { "10 []", "8 abc|||255" } },
        { "0x42 list without its zero byte", 0x42, presetId + Bytes { 0, 0 } + text ("[]"), { "10 []", "8 abc|||255" } },
        { "0x42 board id cut short, no slot", 0x42, presetId + Bytes { 0, 0 } + text ("[]") + Bytes { 0 } + text ("77"), { "10 []", "8 abc||77|255" } },
        { "0x42 list not ASCII", 0x42, presetId + Bytes { 0, 0 } + Bytes { '[', 0xC3, ']', 0 }, { "8 abc|||255" } },
        { "0x42 N = 65535 in a short payload", 0x42, presetId + Bytes { 0xFF, 0xFF, 0, 1 }, {} },
        { "0x45 settings page", 0x45, text ("{\"a\":1}") + Bytes { 0 }, { "9 {\"a\":1}" } },
        { "0x46 not ASCII", 0x46, Bytes { '"', 0x80, '"' }, {} },
        { "0x46 nested 65 deep", 0x46, text (std::string (65, '[') + std::string (65, ']')), {} },
        { "0x46 of 70 KiB", 0x46, text ("\"" + std::string (70 * 1024, 'x') + "\""), {} },
        { "0x47 type byte only", 0x47, { 3 }, { "11 3 " } },
        { "0x47 empty", 0x47, {}, {} },
        { "0x1B short", 0x1B, repeat (95), {} },
        { "0x33 full", 0x33, repeat (144), { "27 1 144" } },
        { "0x34 short", 0x34, repeat (143), {} },
        { "0x12 short", 0x12, { 0, 2 }, {} },
        { "0x61", 0x61, {}, { "66" } },
        { "0x70", 0x70, {}, { "82" } },
        { "unknown command", 0x7E, { 1, 2, 3 }, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // The rows share one core and one recorder, so the texts of the row before must go first.
        delivered.clear();
        feed (app, { frameOf (id, row.command, row.payload) });
        EXPECT_EQ (delivered, row.expected);
        // The messages of these commands are delivered during feed() itself. A payload left in the
        // queue would mean that a row had taken the worker's path.
        EXPECT_EQ (app.getSysexParser()->getNumQueuedPayloads(), 0);
    }
}

// Command 0x48 does not deliver during feed(): an accepted payload is queued and a worker passes
// it on, so this test watches the queue and then waits.
TEST_F (IncomingSysex, DeviceJsonIsQueuedOnlyWhenTheBoundedReaderTakesIt)
{
    auto& app = started();
    auto& parser = *app.getSysexParser();
    const auto id = knownMidiId();

    // Refused: nested too deep, too long, broken UTF-8. None reaches the queue.
    feed (app, { frameOf (id, 0x48, text (std::string (65, '[') + std::string (65, ']'))), frameOf (id, 0x48, text ("\"" + std::string (70 * 1024, 'x') + "\"")), frameOf (id, 0x48, Bytes { '"', 0xC3, '"' }) });
    EXPECT_EQ (parser.getNumQueuedPayloads(), 0);

    // Accepted: the worker hands it to the listener.
    feed (app, { frameOf (id, 0x48, text ("{\"x\":\"\xC3\xA9\"}")) });
    // Delivery happens later, so the test has to pump until the message is there. The count is
    // compared once more below, which prints the actual number if the wait ran out.
    EXPECT_TRUE (pumpUntil ([&]
                            { return recorder.countOf (MessageType::AsyncDataReceivedMessage) == 1; }));
    EXPECT_EQ (recorder.countOf (MessageType::AsyncDataReceivedMessage), 1);
}

// Covers the order of messages within a batch, frames that are dropped without harm to the
// connection, and the separate way a 0x68 frame takes.
TEST_F (IncomingSysex, ABatchIsHandledInOrderAndTheCommandProtocolFrameGoesWhole)
{
    auto& app = started();
    const auto id = knownMidiId();
    // Padded with zero bytes here, not spaces. The id still comes out as "p1".
    const auto presetId = text ("p1", 32, 0);

    // Several frames: messages in frame order, the collected effect values once, after the last frame.
    feed (app, { frameOf (id, 0x06, { 0, 0, 0, 1 }), frameOf (id, 0x1F, presetId + Bytes { 0, 5 } + repeat (10) + effectRecord()), frameOf (id, 0x06, { 0, 0, 0, 2 }) });
    // The knob message "15" keeps its frame's place between the two serial numbers, but the effect
    // message "6 p1" moves to the end, because effect values are collected until the batch is
    // done.
    EXPECT_EQ (delivered, (juce::StringArray { "0 1", "15 0 0 0 65535 0 0", "0 2", "6 p1" }));

    // Frames the reader refuses: dropped, the device kept.
    delivered.clear();
    // This one breaks off without the closing 0xF7. The next is closed properly but carries 0x21
    // in its manufacturer id where this one has 0x20.
    const juce::uint8 six[] = { 0xF0, 0x00, 0x20, 0x1F, 0x00, 0x01 };
    const juce::uint8 otherMaker[] = { 0xF0, 0x00, 0x21, 0x1F, 0x7F, 0x7F, 0x06, 0xF7 };
    // The connection is set beforehand so that the check after the batch means something:
    // unreadable frames leave it up, unlike a frame from an unknown product.
    app.model().setConnected (true, id);
    RawMidiMessages batch;
    batch.messages.emplace_back (six, (int) sizeof (six));
    batch.messages.emplace_back (otherMaker, (int) sizeof (otherMaker));
    app.handleMessage (batch);
    EXPECT_TRUE (delivered.isEmpty());
    EXPECT_TRUE (app.model().connected.load());

    // 0x68: the transport's message over the unpacked bytes (it is dispatched to the transport, not to
    // the parser's listener).
    testsupport::RecordingMessageListener own;
    // Eight bytes are one more than a packed group of seven holds, so the frame has to be unpacked
    // across a group boundary.
    const auto frame = frameOf (id, 0x68, { 1, 2, 3, 4, 5, 6, 7, 8 });
    EXPECT_TRUE (CommandProtocolTransport::deliverReceivedFrame (static_cast<const juce::uint8*> (frame.getData()), frame.getSize(), own));
    EXPECT_EQ (own.getTypes(), std::vector<int> { MessageType::ReceivedCommandProtocolMessage });
}

// Plays the device's side of the version handshake. The session must be waiting for the answer
// when the 0x68 frame arrives, and the ordinary frames around it must be unaffected.
TEST_F (IncomingSysex, ACommandProtocolFrameInABatchReachesTheSessionWhole)
{
    namespace cp = framework::commandProtocol;
    auto& app = started();
    const auto id = knownMidiId();
    auto& handler = *app.getCommandProtocolHandler();
    // A fresh session: the version request is the one in flight.
    app.handleMessage (MidiDeviceDisconnectMessage());
    app.model().setConnected (true, id);
    // Everything below answers the request now in flight, so the test ends here if connecting did
    // not send one.
    ASSERT_EQ (handler.getState(), CommandProtocolHandler::versionSent);

    // The device's answer to the version request in flight; its last field sits at the payload's end,
    // so it arrives only if the whole frame was unpacked.
    cp::Context context;
    cp::command::VersionResponse response (context);
    // The answer carries the request's command id plus one and the same session id, which is how
    // the session matches it to what it sent.
    response.commandId = app.getVersionRequest().commandId + 1;
    response.sessionId = app.getVersionRequest().sessionId;
    response.status = 0;
    response.sequenceParam = 1;
    response.sequenceFlag = true;
    response.commandProtocolVersion = 1;
    response.datamodelId = 1;
    response.datamodelVersion = 8;
    response.commandHandlerVersion = 3;
    const auto serialised = response.getSerialized();
    // Takes just the bytes that were written, so no unused buffer space ends up in the frame.
    const auto used = serialised->getUsedBytes();
    const Bytes payload (used.begin(), used.end());
    ASSERT_GT (payload.size(), 7u); // spans more than one packed group

    // Between two ordinary frames, which still reach the parser's listener in order.
    feed (app, { frameOf (id, 0x06, { 0, 0, 0, 1 }), frameOf (id, 0x68, payload), frameOf (id, 0x06, { 0, 0, 0, 2 }) });

    // The order is protocol version 1, data model id 1, data model version 8, command handler
    // version 3. The final 3 is the field at the payload's end, so it proves that nothing was cut
    // off.
    EXPECT_EQ (app.model().connectedProduct.commandProtocolVersion, (std::array<juce::int32, 4> { 1, 1, 8, 3 }));
    EXPECT_NE (handler.getState(), CommandProtocolHandler::versionSent);
    EXPECT_TRUE (app.model().connected.load());
    // The 0x68 frame leaves no entry between the two serial numbers, since it goes to the
    // transport and not to this listener.
    EXPECT_EQ (delivered, (juce::StringArray { "0 1", "0 2" }));
}

// The payload is one that yields "0 1" under the known id, so the product id alone decides here.
// The core is marked connected first, to show that the refusal takes the connection down.
TEST_F (IncomingSysex, AnUnknownProductIsRefusedAndNothingOfItsFrameIsUsed)
{
    auto& app = started();
    app.model().setConnected (true, knownMidiId());

    feed (app, { frameOf (0x7777, 0x06, { 0, 0, 0, 1 }) });

    EXPECT_TRUE (delivered.isEmpty());
    EXPECT_FALSE (app.model().connected.load());
    // The device check timer must be running after the refusal, so that looking for a device goes
    // on.
    EXPECT_TRUE (app.getMidiConnection()->isTimerRunning (USBMidiConnection::deviceCheckTimerId));
}

//==============================================================================
TEST_F (IncomingSysex, StatusHandlersStoreAndShow)
{
    auto& app = started();
    auto& m = app.model();
    auto& product = m.connectedProduct;

    // Pedal sense.
    app.handleMessage (ExpressionPedalSenseMessage (1));
    EXPECT_EQ (product.expressionPedalSense, 1);
    EXPECT_EQ (views->count ("onExpressionPedalSenseChanged"), 1);

    // Disabled effects.
    const std::vector<std::pair<const char*, juce::StringArray>> lists {
        { "{\"List\":[\"A\",\"\",\"B\"]}", { "A", "B" } },
        { "[1]", {} },
        { "{\"x\":1}", {} },
    };
    // The order of the rows matters: the first stores A and B, skipping the empty name, and the
    // others then show that JSON without a "List" empties the stored names instead of keeping
    // them. The library search is refreshed in each case.
    for (const auto& [json, names] : lists)
    {
        SCOPED_TRACE (json);
        views->calls.clear();
        app.handleMessage (DisabledSonoplateEffectsListMessage (json));
        EXPECT_EQ (product.disabledEffects, names);
        EXPECT_EQ (views->calls, juce::StringArray { "refreshLibrarySearch 1" });
    }

    // Gain curves 0, 2, 1, then 2: the window only once all three are there.
    views->calls.clear();
    const std::vector<juce::uint8> curve (144, 0);
    // Curves are accepted in index order. Index 2 arrives when just curve 0 is stored and is not
    // kept, index 1 then makes two, and sending 2 again completes the set and opens the window.
    for (auto index : { 0, 2, 1 })
        app.handleMessage (GainCurvesReceivedMessage (curve.data(), (int) curve.size(), index));
    EXPECT_EQ (product.gainCurves.size(), 2);
    EXPECT_EQ (views->count ("showGainCurves"), 0);
    app.handleMessage (GainCurvesReceivedMessage (curve.data(), (int) curve.size(), 2));
    EXPECT_EQ (product.gainCurves.size(), 3);
    EXPECT_EQ (views->count ("showGainCurves"), 1);

    // Mapping sets: B and C changed, the same again, then none active.
    std::vector<juce::uint8> sets (96, 0);
    // The 96 bytes are three sets of 16 two-byte values, high byte first. Set B starts at byte 32
    // and C at 64, so the low bytes of their first values are 33 and 65.
    sets[2 * 16 + 1] = 5; // B value 0
    sets[2 * 32 + 1] = 9; // C value 0
    views->calls.clear();
    app.handleMessage (ExpressionPedalMappingCurvesReceivedMessage (sets.data(), (int) sets.size()));
    // Sets count from 0 for A. With both B and C changed the later one wins, hence 2.
    EXPECT_EQ (product.expressionPedalCurveFootswitch, 2);
    ASSERT_EQ (views->count ("showExpressionPedalMapping"), 1);
    EXPECT_TRUE (views->calls[0].startsWith ("showExpressionPedalMapping 2")) << views->calls[0];
    app.handleMessage (ExpressionPedalMappingCurvesReceivedMessage (sets.data(), (int) sets.size()));
    // Identical data names no new set, so the active one stays 2 and its window is shown again.
    EXPECT_EQ (product.expressionPedalCurveFootswitch, 2);
    EXPECT_EQ (views->count ("showExpressionPedalMapping 2"), 2);
    // With no active set, unchanged data gives nothing to pick, so the count of shown windows
    // stays at 2.
    product.expressionPedalCurveFootswitch = -1;
    app.handleMessage (ExpressionPedalMappingCurvesReceivedMessage (sets.data(), (int) sets.size()));
    EXPECT_EQ (views->count ("showExpressionPedalMapping"), 2);

    // Settings page and trace go to their views.
    views->calls.clear();
    app.handleMessage (ProductSettingsPageUpdateMessage ("{}"));
    EXPECT_EQ (views->count ("updateProductSettings"), 1);
}

// Goes through each MIDI id of the application. The switch values are stored for all of them, but
// the view is called just for a single-effect product that has switches.
TEST_F (IncomingSysex, DipSwitchesShowOnlyOnASingleEffectProductWithSwitches)
{
    auto& app = started();
    auto& m = app.model();
    auto tested = 0;

    for (auto midiId : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
    {
        // Disconnecting first makes each id start as a new connection, not as a change on top of
        // the last one.
        m.setConnected (false, 0);
        m.setConnected (true, midiId);
        const auto* current = m.products.getCurrentProduct();
        const auto shows = current != nullptr && current->hasDipSwitches && ! m.products.getDefinitions().isMultiEffect (midiId);
        views->calls.clear();

        app.handleMessage (DipSwitchValuesMessage (0, 1));

        SCOPED_TRACE (midiId);
        EXPECT_EQ (m.connectedProduct.dipSwitch1, 0);
        EXPECT_EQ (m.connectedProduct.dipSwitch2, 1);
        // The view call lists the second switch first: switches 0 and 1 are recorded as
        // "showDipSwitches 1 0".
        EXPECT_EQ (views->calls.joinIntoString (";"), juce::String (shows ? "showDipSwitches 1 0" : ""));
        tested += shows ? 1 : 0;
    }

    // Without a product that shows its switches, the loop would pass having checked only the
    // silent case.
    EXPECT_GT (tested, 0);
}

TEST (DeviceStatusMessages, GetInfoTexts)
{
    const auto info = DisabledSonoplateEffectsListMessage ("{\"List\":[]}").getInfo();
    // The text up to the first colon is a number that the test does not pin down, so the rest is
    // compared exactly and the number is checked for digits alone.
    EXPECT_TRUE (info.fromFirstOccurrenceOf (":", true, false) == ": DisabledSonoplateEffectsListMessage:\nlistOfDisabledSonoplateEffects = {\"List\":[]}") << info;
    EXPECT_TRUE (info.upToFirstOccurrenceOf (":", false, false).containsOnly ("0123456789"));
    EXPECT_EQ (OnBoardReceivedReceivedMessage().getInfo(), "OnBoardReceivedReceivedMessage");
    EXPECT_EQ (OnBoardSignalChainDirectionChangedMessage().getInfo(), "OnBoardSignalChainDirectionChangedMessage");
    EXPECT_EQ (getMessageType (OnBoardSignalChainDirectionChangedMessage()), 14);
}

// A text containing "Preset: " and digits sets both the pending and the last seen number, and
// makes the parser ignore effect frames. The steps build on each other's parser state, so their
// order counts.
TEST_F (IncomingSysex, DeviceTextsTrackThePresetNumber)
{
    auto& app = started();
    auto& parser = *app.getSysexParser();
    const auto id = knownMidiId();

    feed (app, { frameOf (id, 0x0F, text ("Preset: 07")) });
    EXPECT_EQ (parser.pendingPresetNumber, 7);
    EXPECT_EQ (parser.lastPresetNumberSeen, 7);
    EXPECT_TRUE (parser.ignoreSetEffectCommands);

    // While the window is open effect frames are ignored.
    feed (app, { frameOf (id, 0x1F, text ("x", 32, 0) + Bytes { 0, 5 } + repeat (10) + effectRecord()) });
    // The same kind of frame gives a knob message and an effect message in the batch test. Here
    // both are held back.
    EXPECT_TRUE (delivered.isEmpty());

    // No digit after the marker, or a byte of 128 or more: dropped.
    parser.pendingPresetNumber = -1;
    // The digit must follow the marker directly, so "x1" does not count as 1. The pending number
    // was set to -1 above so that a wrong write would show, and the last seen number keeps its 7.
    feed (app, { frameOf (id, 0x0F, text ("Preset: x1")), frameOf (id, 0x0F, Bytes { 'P', 0xE9 }) });
    EXPECT_EQ (parser.pendingPresetNumber, -1);
    EXPECT_EQ (parser.lastPresetNumberSeen, 7);

    feed (app, { frameOf (id, 0x0F, text ("Preset: 08")) });
    EXPECT_EQ (parser.lastPresetNumberSeen, 8);

    // A text serial number, read up to its zero byte; one with a byte of 128 or more is dropped.
    parser.serialNumberIsText = true;
    feed (app, { frameOf (id, 0x06, text ("AB12") + Bytes { 0, 'x' }), frameOf (id, 0x06, Bytes { 'A', 0x80 }) });
    // With the flag set, 0x06 is read as text and not as a four-byte number. The "x" after the
    // zero byte is left out, and the second frame adds no entry.
    EXPECT_EQ (delivered, juce::StringArray { "0 AB12" });
}

TEST_F (IncomingSysex, KnobPositionsAndTheHardwareStatusText)
{
    auto& app = started();
    auto& product = app.model().connectedProduct;

    // No device product: no footswitch or pedal index, so every position is taken, 0xFFFF too.
    app.handleMessage (PotentiometerValuesMessage (1, 2, 3, 4, 0xFFFF, 6));
    app.handleMessage (PotentiometerValuesMessage (7, 8, 9, 10, 11, 12));
    // The second message pushes the first one's positions into the previous list, which later
    // moves are measured against.
    EXPECT_EQ (product.previousPotentiometerValues, (juce::Array<int> { 1, 2, 3, 4, 65535, 6 }));
    EXPECT_EQ (product.potentiometerValues, (juce::Array<int> { 7, 8, 9, 10, 11, 12 }));
    EXPECT_EQ (views->calls, (juce::StringArray { "onPotentiometerValuesChanged", "onPotentiometerValuesChanged" }));

    framework::datamodel::SettingsGroup group;
    group.settings.resize (2);
    group.settings[0].key = "a";
    group.settings[0].value = "1";
    group.settings[1].key = "b";
    group.settings[1].value = "2";
    views->calls.clear();
    app.handleMessage (onHardwareStatusReceived (group));
    // Each setting becomes "key: value" followed by an empty line, in the group's order.
    EXPECT_EQ (views->calls, juce::StringArray { "onHardwareStatusPackageReceived a: 1\n\nb: 2\n\n" });
}

// Checks that a knob refreshes exactly the parameters assigned to it, and only when it has moved
// far enough since the last message.
TEST_F (IncomingSysex, KnobsThatDriveParametersRefreshEachChangedParameter)
{
    auto& app = started();
    auto& m = app.model();
    connect (41); // knobs PM45 and PM46 report at package indices 0 and 1
    auto* slot = m.products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);

    // PM45 drives effect 1's parameters 3 and 0, PM46 its parameter 1.
    const auto assign = [slot] (const juce::String& modifierId, int curve, int effect, int parameter)
    {
        auto* modifier = slot->getModifier (modifierId);
        // A fatal assertion in a lambda leaves just the lambda, so a missing modifier is reported
        // but the test goes on.
        ASSERT_NE (modifier, nullptr) << modifierId;
        // The modifier's parameters are one flat list of equal groups, one per curve. A group
        // starts with the effect and the parameter it drives, followed by five curve values, here
        // 0, 25, 50, 75 and 100.
        const auto base = curve * modifier->groupLength;
        modifier->parameters.getReference (base).value = effect;
        modifier->parameters.getReference (base + 1).value = parameter;
        for (int k = 0; k < 5; ++k)
            modifier->parameters.getReference (base + 2 + k).value = 25 * k;
    };
    assign ("PM45", 0, 1, 3);
    assign ("PM45", 2, 1, 0);
    assign ("PM46", 0, 1, 1);

    // No preset in the slot: the positions are stored, no parameter is driven.
    views->calls.clear();
    // These positions become the starting point for the first row below, which moves both knobs
    // from 600 to 0.
    app.handleMessage (PotentiometerValuesMessage (600, 600, 0, 0, 0, 0));
    EXPECT_EQ (views->calls, juce::StringArray { "onPotentiometerValuesChanged" });

    m.connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (false, "p1");
    ASSERT_TRUE (slot->hasSonoplate);

    struct Row
    {
        const char* name;
        std::array<int, 4> knobs;
        juce::StringArray expected;
    };

    // Each row is compared with the positions the row before it left, so the rows cannot be
    // reordered. A step from 0 to 3 is too small to count. The 900 is repeated to keep PM46 still,
    // and in the last row the third and fourth knobs jump to 700 but have no parameter assigned.
    const std::vector<Row> rows {
        { "both knobs moved", { 0, 0, 0, 0 }, { "refreshParameterControl 1 3", "refreshParameterControl 1 0", "refreshParameterControl 1 1", "onPotentiometerValuesChanged" } },
        { "nothing moved: an empty list", { 0, 0, 0, 0 }, { "onPotentiometerValuesChanged" } },
        { "one knob moved", { 0, 900, 0, 0 }, { "refreshParameterControl 1 1", "onPotentiometerValuesChanged" } },
        { "within the dead band", { 3, 900, 0, 0 }, { "onPotentiometerValuesChanged" } },
        { "knobs driving nothing moved", { 3, 900, 700, 700 }, { "onPotentiometerValuesChanged" } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        views->calls.clear();
        app.handleMessage (PotentiometerValuesMessage (row.knobs[0], row.knobs[1], row.knobs[2], row.knobs[3], 0, 0));
        // The parameter refreshes come before the general knob notification, which is sent even
        // when nothing moved.
        EXPECT_EQ (views->calls, row.expected);
    }
}
