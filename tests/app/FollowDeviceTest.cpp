// The core follows what is done on the device: the preset number, the preset and board slot chosen
// there, values edited there, the toggle switches, and the boards and chain direction the device sends
// as JSON. Frames come from an emulated device; the stored presets never change.
#include "app/ApplicationCommandIds.h"
#include "app/BriskoApplication.h"
#include "app/DeviceStatusMessages.h"
#include "app/LibraryMessages.h"

#include "device/HardwareStatusMessages.h"
#include "device/SysexCommandMessages.h"
#include "device/SysexHelpers.h"
#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"

#include "support/app/ApplicationFixture.h"
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/DeviceProfile.h"
#include "support/juce/PresetRows.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <thread>

namespace
{
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::FaultTrigger;
using testsupport::FrameBytes;
using testsupport::pumpUntil;

constexpr int tripleDelay = 16; // three effect slots; the toggle switch picks the slot; preset slots 7 to 10
constexpr int boardProduct = 52; // multi-effect, 127 boards of 5 slots; a play/edit switch
constexpr int singleEffect = 40; // one effect slot with status switches; values from the device are taken
constexpr juce::uint8 markerCommand = 0x5A;

FrameBytes operator+ (FrameBytes a, const FrameBytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

FrameBytes text (const juce::String& s, size_t padTo = 0, std::uint8_t pad = ' ')
{
    const auto utf8 = s.toStdString();
    FrameBytes bytes (utf8.begin(), utf8.end());
    while (bytes.size() < padTo)
        bytes.push_back (pad);
    return bytes;
}

FrameBytes u16 (int v) { return { (std::uint8_t) ((v >> 8) & 0xFF), (std::uint8_t) (v & 0xFF) }; }

FrameBytes i32 (int v)
{
    const auto u = (juce::uint32) v;
    return { (std::uint8_t) (u >> 24), (std::uint8_t) (u >> 16), (std::uint8_t) (u >> 8), (std::uint8_t) u };
}

// The payload of 0x42: the preset id, the knob values, an empty disabled list, the board id and slot.
FrameBytes presetInSlot (const juce::String& id, const std::vector<int>& knobs, const juce::String& boardId, int slot)
{
    auto payload = text (id, 32) + u16 ((int) knobs.size());
    for (auto k : knobs)
        payload = payload + u16 (k);
    return payload + text ("[]") + FrameBytes { 0 } + text (boardId, 32, 0) + FrameBytes { (std::uint8_t) slot };
}

juce::String boardJson (int seqNum, int seqTot, const juce::String& id, int index, int programChange, const juce::StringArray& slots, const juce::String& name = "Board")
{
    juce::StringArray spids;
    for (const auto& s : slots)
        spids.add ("{\"Spid\":\"" + s + "\"}");

    return "{\"Command\":\"Board\",\"SeqNum\":" + juce::String (seqNum) + ",\"SeqTot\":" + juce::String (seqTot) + ",\"Board\":{\"Id\":\"" + id
           + "\",\"Name\":\"" + name + "\",\"Index\":" + juce::String (index) + ",\"PCnum\":" + juce::String (programChange) + ",\"Slots\":["
           + spids.joinIntoString (",") + "]}}";
}

const juce::StringArray fiveEmpty { "", "", "", "", "" };

class FollowDevice : public testsupport::ApplicationFixture
{
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        useFixtureDatabase();
        // The replies a board owes after connecting are not sent here: the watchdog must not declare
        // the device silent before the tests have settled the connection.
        options.periods.replyWatchdogMs = 600000;
    }

    // Nothing done on the device writes a stored preset.
    void TearDown() override
    {
        if (application != nullptr && deviceConnected)
        {
            EXPECT_EQ (presetRows(), storedRows);
        }

        ApplicationFixture::TearDown();

        // The ports' delivery thread reaches the device until its ports go.
        if (device != nullptr)
        {
            ports.removePorts (portName);
            device.reset();
        }
    }

    BriskoApplication& connectTo (int midiId)
    {
        const auto profile = DeviceProfile::fromProductTable (midiId);
        EXPECT_TRUE (profile.has_value());
        device = std::make_unique<DeviceEmulator> (*profile);
        // Status polls go unanswered: the device's reports come only from the tests.
        device->setPollAnswers (DeviceEmulator::statusPoll, {});
        device->setPollAnswers (DeviceEmulator::serialNumberPoll, {});

        const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
        portName = juce::String (table.findLast (midiId)->displayName);
        ports.addDevice (portName, *device);

        auto& app = core();
        app.initialise();

        // The frames of a product the content knows are taken.
        BE_Product::Ptr product = new BE_Product();
        product->cmsId = table.findFirst (midiId)->cmsProductId;
        product->name = "Known";
        dynamic_cast<appdatabase::LocalEntityIndex&> (*app.model().storage.cache).addProduct (product);

        app.getMidiConnection()->startScanning();
        EXPECT_TRUE (pumpUntil ([&]
                                { return app.getMidiConnection()->isConnected(); },
                                "the device found"));
        settleConnection (midiId);
        views->calls.clear();
        deviceConnected = true;
        storedRows = presetRows();
        return app;
    }

    // The core serves the connected device with nothing awaited, whatever its connection handling did
    // with the connection's notice (which went out before the connection said it is connected).
    void settleConnection (int midiId)
    {
        auto& app = *application;
        postedHandled();

        if (! app.model().connected.load())
            app.model().setConnected (true, midiId);

        // The tests send the device's reports themselves and run the transmission's ticks.
        app.stopTimer (BriskoApplication::replyWatchdogTimerId);
        app.stopTimer (BriskoApplication::transmitTimerId);
        app.replyGate().expect ({});
        app.replyGate().setWaiting (false);
        app.replyGate().setDeviceNotResponding (false);
        app.getParameterTransmission().setTransmitSuspended (false);
        app.setCurrentAndTargetValues (app.model().products.getCurrentProduct());
    }

    // A user preset of the current slot's template, stored as it is now.
    juce::String storePreset (const juce::String& id)
    {
        auto& m = application->model();
        const auto midiId = m.products.getConnectedMidiId();
        const auto* definition = m.products.getDefinitions().findFirst (midiId);
        const auto blob = m.connectedProduct.activeSlot.getCurrentlyActiveSonoplate ("Stored " + id);
        const auto time = juce::String ("2031-01-01T00:00:00.000Z");
        const auto stored = m.storage.database->createUserSonoplate (
            { id, "local", 0, definition->cmsProductId, midiId, m.products.getNameOfCurrentlyActiveSonoplateEffect(), "Stored " + id, "about", blob, 1, false, time, time });
        EXPECT_TRUE (stored.succeeded) << id;
        storedRows = presetRows();
        return id;
    }

    // The stored preset selected into the current slot as a selection on the device leaves it.
    void selectIntoSlot (const juce::String& id)
    {
        auto& app = *application;
        EXPECT_TRUE (app.model().setSelectedSonoplate (id)) << id;
        app.model().connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (false, id);
        app.setCurrentAndTargetValues (app.model().products.getCurrentProduct());
    }

    // Every stored preset row, to show that nothing here writes the database.
    std::map<juce::String, juce::String> presetRows() { return testsupport::presetRows (application->model()); }

    // The frames the device sent so far are handled: a marker frame sent behind them came through.
    void deviceFramesHandled()
    {
        const auto before = views->count ("onBoardModeAcknowledged");
        device->sendCommand (DeviceEmulator::enterBoardModeAck, {});
        EXPECT_TRUE (pumpUntil ([&]
                                { return views->count ("onBoardModeAcknowledged") > before; },
                                "the device's frames handled"));
    }

    // What the core posted to itself so far is handled.
    void postedHandled()
    {
        const auto before = views->count ("onBoardModeAcknowledged");
        application->postMessage (new EnterBoardModeAckReceivedMessage());
        EXPECT_TRUE (pumpUntil ([&]
                                { return views->count ("onBoardModeAcknowledged") > before; },
                                "the posted messages handled"));
    }

    // The payload handled as the dispatch hands it over, and the notices it posted.
    void payload (const juce::String& json)
    {
        application->handleMessage (AsyncDataReceivedMessage (json, application->getSysexParser()->getPayloadConnection()));
        postedHandled();
    }

    // The frames of that command the core sent, up to a marker queued now.
    std::vector<FrameBytes> sentFrames (juce::uint8 command)
    {
        auto countMarkers = [this]
        {
            int n = 0;
            for (const auto& sent : ports.getSent())
                if (auto frame = SysexHelpers::readFrame (sent.bytes.data(), sent.bytes.size()); frame && frame->command == markerCommand)
                    ++n;
            return n;
        };

        const auto markers = countMarkers();
        juce::Array<juce::uint8> none;
        application->getMidiConnection()->prepareAndSendSysexData (markerCommand, none);
        EXPECT_TRUE (pumpUntil ([&]
                                { return countMarkers() > markers; },
                                "the marker sent"));

        std::vector<FrameBytes> frames;
        for (const auto& sent : ports.getSent())
            if (auto frame = SysexHelpers::readFrame (sent.bytes.data(), sent.bytes.size()); frame && frame->command == command)
                frames.emplace_back (frame->payload.begin(), frame->payload.end());
        return frames;
    }

    // The effect-parameter values one tick sends (0x0D payloads of kind 0).
    int effectValuesSentByTick()
    {
        const auto before = sentFrames (0x0D).size();
        application->transmitParametersIfNeeded();
        const auto after = sentFrames (0x0D);
        int n = 0;
        for (auto i = before; i < after.size(); ++i)
            n += after[i].size() > 1 && after[i][1] == 0 ? 1 : 0;
        return n;
    }

    int boardIndexOf (const juce::String& id)
    {
        auto& connected = application->model().connectedProduct;
        const juce::ScopedLock hold (connected.boardLock);
        if (auto* product = application->model().products.getCurrentProduct())
            for (int i = 0; i < product->boards.size(); ++i)
                if (product->boards[i]->id == id)
                    return i;
        return -1;
    }

    juce::StringArray boardSlotIds (int index)
    {
        auto& connected = application->model().connectedProduct;
        const juce::ScopedLock hold (connected.boardLock);
        juce::StringArray ids;
        if (auto* product = application->model().products.getCurrentProduct(); product != nullptr && juce::isPositiveAndBelow (index, product->boards.size()))
            for (const auto* slot : product->boards[index]->slots)
                ids.add (slot->sonoplateId);
        return ids;
    }

    int currentSlot()
    {
        auto& products = application->model().products;
        const juce::ScopedLock hold (products.lock);
        return products.currentSlotIndex;
    }

    juce::String selectedId()
    {
        const auto selected = application->model().storage.getSelectedSonoplate();
        return selected != nullptr ? selected->id : juce::String();
    }

    std::unique_ptr<DeviceEmulator> device;
    juce::String portName;
    bool deviceConnected = false;
    std::map<juce::String, juce::String> storedRows; // as the tests stored them
};

//==============================================================================
TEST_F (FollowDevice, APresetNumberOfAPresetSlotSendsThePresetAgain)
{
    auto& app = connectTo (tripleDelay);
    selectIntoSlot (storePreset ("delay-1"));
    auto& connected = app.model().connectedProduct;

    // 3 is not one of the product's preset slots: only the popup logic runs.
    app.handleMessage (PresetChangedMessage (3));
    EXPECT_EQ (views->calls, juce::StringArray ("onPresetChanged 3"));
    EXPECT_EQ (connected.currentPresetNumber, 3);
    EXPECT_EQ (connected.previousPresetNumber, -1);
    EXPECT_FALSE (app.parameterTransmitter().resendsAll());
    EXPECT_TRUE (sentFrames (0x1E).empty());

    // 7 is: the device is told to take every value, and the next tick sends them all.
    views->calls.clear();
    app.handleMessage (PresetChangedMessage (7));
    EXPECT_EQ (views->calls, juce::StringArray ("onPresetChanged 7"));
    EXPECT_EQ (connected.currentPresetNumber, 7);
    EXPECT_EQ (connected.previousPresetNumber, 3);
    EXPECT_TRUE (app.parameterTransmitter().resendsAll());
    const auto resend = sentFrames (0x1E);
    ASSERT_EQ (resend.size(), 1u);
    EXPECT_TRUE (resend[0].empty());

    EXPECT_EQ (effectValuesSentByTick(), app.parameterTransmitter().getCurrentParameters().size());
    EXPECT_GT (app.parameterTransmitter().getCurrentParameters().size(), 0);
    EXPECT_FALSE (app.parameterTransmitter().resendsAll());
    EXPECT_EQ (effectValuesSentByTick(), 0);

    // -1: no preset; both numbers say so.
    app.handleMessage (PresetChangedMessage (-1));
    EXPECT_EQ (connected.currentPresetNumber, -1);
    EXPECT_EQ (connected.previousPresetNumber, -1);
    EXPECT_FALSE (app.parameterTransmitter().resendsAll());

    // A slot without a preset, or no device: nothing is sent again.
    app.model().products.getSelectedSlot()->hasSonoplate = false;
    app.handleMessage (PresetChangedMessage (8));
    EXPECT_FALSE (app.parameterTransmitter().resendsAll());
    app.model().products.getSelectedSlot()->hasSonoplate = true;
    app.model().connected = false;
    views->calls.clear();
    app.handleMessage (PresetChangedMessage (9));
    EXPECT_TRUE (views->calls.isEmpty());
    EXPECT_EQ (connected.currentPresetNumber, 8);
    app.model().connected = true;

    EXPECT_EQ (sentFrames (0x1E).size(), 1u);
}

//==============================================================================
class FollowBoardDevice : public FollowDevice
{
protected:
    BriskoApplication& connectBoards()
    {
        auto& app = connectTo (boardProduct);
        first = storePreset ("board-a");
        second = storePreset ("board-b");

        // Board "3" at position 2, its slots empty.
        views->showsBoards = false;
        payload (boardJson (1, 1, "3", 2, 2, fiveEmpty));
        EXPECT_EQ (boardIndexOf ("3"), 2);

        selectIntoSlot (first);
        views->calls.clear();
        return app;
    }

    juce::String first, second;
};

TEST_F (FollowBoardDevice, TheSelectedPresetAgainOnAnotherBoardSlotMovesOnlyBoardAndSlot)
{
    auto& app = connectBoards();

    device->sendCommand (0x42, presetInSlot (first, { 1, 2, 3, 4, 5 }, "3", 2));
    deviceFramesHandled();

    EXPECT_EQ (app.model().connectedProduct.getSelectedBoardID(), "3");
    EXPECT_EQ (currentSlot(), 2);
    EXPECT_EQ (selectedId(), first);
    EXPECT_EQ (views->count ("rebuildEditorModel"), 0);
    EXPECT_EQ (views->count ("relayout"), 0);
}

TEST_F (FollowBoardDevice, AnotherKnownPresetIsSelectedPlacedOnItsBoardSlotAndShown)
{
    auto& app = connectBoards();
    auto& connected = app.model().connectedProduct;

    device->sendCommand (0x42, presetInSlot (second, { 11, 12, 13, 14, 15 }, "3", 2));
    deviceFramesHandled();

    EXPECT_EQ (selectedId(), second);
    EXPECT_EQ (currentSlot(), 2);
    EXPECT_EQ (connected.getSelectedBoardID(), "3");
    EXPECT_EQ (boardSlotIds (2)[2], second);

    // The editor rebuilt, the knobs applied, the detail shown, the editor hidden.
    const juce::StringArray expected { "rebuildEditorModel", "createEditorContent", "relayout", "onPotentiometerValuesChanged", "setDetailViewVisible 1", "setEmptyContentViewVisible 0", "isLibrarianVisible", "setEditorVisible 0", "relayout" };
    juce::StringArray seen;
    for (const auto& call : views->calls)
        if (expected.contains (call))
            seen.add (call);
    EXPECT_EQ (seen, expected);

    EXPECT_EQ (connected.potentiometerValues[0], 11);
    EXPECT_EQ (connected.potentiometerValues[1], 12);
    EXPECT_EQ (connected.potentiometerValues[2], 13);
    EXPECT_EQ (connected.potentiometerValues[3], 0xFFFF);

    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    EXPECT_TRUE (slot->hasSonoplate);
    EXPECT_FALSE (slot->showEditor);
    EXPECT_EQ (slot->sonoplateId, second);
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());
    EXPECT_FALSE (app.model().viewModel->editorIsShown);

    // The values came with the preset: the tick has nothing to send.
    EXPECT_EQ (effectValuesSentByTick(), 0);
}

TEST_F (FollowBoardDevice, NoPresetOrAnUnknownOneShowsTheEmptyViewAndKeepsTransmitting)
{
    auto& app = connectBoards();

    struct Case
    {
        const char* id;
        const char* text;
    };

    for (const auto& c : { Case { "0", EmptyContentViewMessages::noSonoplateSelectedMessage }, Case { "not-stored", EmptyContentViewMessages::unknownSonoplateMessage } })
    {
        SCOPED_TRACE (c.id);
        selectIntoSlot (first);
        views->calls.clear();

        device->sendCommand (0x42, presetInSlot (c.id, { 1, 2, 3, 4, 5 }, "", 0));
        deviceFramesHandled();

        EXPECT_EQ (app.model().emptyContentMessage, juce::String (c.text));
        EXPECT_FALSE (app.parameterTransmitter().isSuspended());
        EXPECT_GE (views->calls.indexOf ("showEmptyContentMessage"), 0);
        EXPECT_GE (views->calls.indexOf ("setEmptyContentViewVisible 1"), 0);
        EXPECT_GE (views->calls.indexOf ("setDetailViewVisible 0"), 0);
        EXPECT_GE (views->calls.indexOf ("setEditorVisible 0"), 0);
        EXPECT_EQ (views->count ("rebuildEditorModel"), 0);
        EXPECT_EQ (views->count ("setDetailViewVisible 1"), 0);
    }
}

TEST_F (FollowBoardDevice, ASlotOutsideTheProductAndMissingKnobsChangeNothingOfTheirs)
{
    auto& app = connectBoards();
    auto& connected = app.model().connectedProduct;
    connected.potentiometerValues.clearQuick();
    for (int i = 0; i < 6; ++i)
        connected.potentiometerValues.add (100 + i);
    const auto slotBefore = currentSlot();

    device->sendCommand (0x42, presetInSlot (second, { 21, 22, 23 }, "3", 0xFF));
    deviceFramesHandled();

    // The board is selected, the slot stays, no board slot takes the preset.
    EXPECT_EQ (connected.getSelectedBoardID(), "3");
    EXPECT_EQ (currentSlot(), slotBefore);
    EXPECT_FALSE (boardSlotIds (2).contains (second));
    EXPECT_EQ (selectedId(), second);

    // Three knob values: the fields of the missing two keep their positions.
    EXPECT_EQ (connected.potentiometerValues[0], 21);
    EXPECT_EQ (connected.potentiometerValues[1], 22);
    EXPECT_EQ (connected.potentiometerValues[2], 23);
    EXPECT_EQ (connected.potentiometerValues[4], 104);
    EXPECT_EQ (connected.potentiometerValues[5], 105);

    // A slot beyond the effect slots, the same.
    device->sendCommand (0x42, presetInSlot (first, {}, "3", 5));
    deviceFramesHandled();
    EXPECT_EQ (currentSlot(), slotBefore);
    EXPECT_EQ (selectedId(), first);
}

//==============================================================================
TEST_F (FollowBoardDevice, EffectValuesRefreshOnlyTheControlsTheyChanged)
{
    auto& app = connectBoards();
    auto& products = app.model().products;
    constexpr int effect = 2;
    auto* slot = products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    ASSERT_GE (slot->getNumberOfParametersForEffect (effect), 3);

    // Parameter 0 as it is, 1 and 2 moved to the other end of their ranges.
    std::vector<std::int32_t> values;
    for (int p = 0; p < 3; ++p)
    {
        const auto now = slot->getActiveEffect (effect)->parameters[p].value;
        const auto min = products.getParameterRangeMin (effect, (unsigned int) p);
        const auto max = products.getParameterRangeMax (effect, (unsigned int) p);
        ASSERT_LT (min, max);
        values.push_back (p == 0 ? now : (now == min ? max : min));
    }

    app.handleMessage (EffectReceivedMessage (first, 0, (juce::uint8) effect, values));

    juce::StringArray refreshed;
    for (const auto& call : views->calls)
        if (call.startsWith ("refreshParameterControl"))
            refreshed.add (call);
    EXPECT_EQ (refreshed, juce::StringArray ("refreshParameterControl 2 1", "refreshParameterControl 2 2"));

    for (int p = 0; p < 3; ++p)
        EXPECT_EQ (slot->getActiveEffect (effect)->parameters[p].value, values[(size_t) p]);

    // The sent-value copy of the effect equals the model: nothing goes back.
    EXPECT_EQ (effectValuesSentByTick(), 0);
}

TEST_F (FollowBoardDevice, EffectValuesOfAnotherPresetOrGroupOnlySetStatusParameters)
{
    auto& app = connectBoards();
    auto& products = app.model().products;
    auto* slot = products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    ASSERT_GT (slot->getNumberOfEffects(), 0);
    const auto effectValues = [slot]
    {
        std::vector<int> all;
        for (int e = 0; e < slot->getNumberOfEffects(); ++e)
            for (const auto& p : slot->getActiveEffect (e)->parameters)
                all.push_back (p.value);
        return all;
    };
    const auto before = effectValues();
    const auto hasStatus = ! slot->statusParametersToControl.isEmpty();

    // Enough values for any parameter, all far out of range: nothing written may still hold them.
    const std::vector<std::int32_t> huge (64, 0x7FFFFFFF);

    struct Case
    {
        const char* name;
        juce::String id;
        juce::uint8 group;
        juce::uint8 algo;
    };

    const Case cases[] = {
        { "another preset's values", second, 0, 0 },
        { "no preset id", {}, 0, 0 },
        { "group 5", first, 5, 0 },
        { "an effect the template lacks", first, 0, 200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        views->calls.clear();
        app.handleMessage (EffectReceivedMessage (c.id, c.group, c.algo, huge));
        EXPECT_EQ (effectValues(), before);
        EXPECT_EQ (views->count ("refreshParameterControl"), 0);
        EXPECT_EQ (views->count ("onStatusParametersReceived"), hasStatus ? 1 : 0);
    }

    // Without a preset in the slot nothing is taken, not even the status parameters.
    slot->hasSonoplate = false;
    views->calls.clear();
    app.handleMessage (EffectReceivedMessage (first, 0, 0, huge));
    EXPECT_TRUE (views->calls.isEmpty());
    EXPECT_EQ (effectValues(), before);
}

TEST_F (FollowDevice, StatusParametersTakeTheValueTheyPointAt)
{
    auto& app = connectTo (singleEffect);
    selectIntoSlot (storePreset ("single-1"));
    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    ASSERT_FALSE (slot->statusParametersToControl.isEmpty());

    const auto& status = slot->statusParametersToControl.getReference (0);
    const auto algo = status.algorithmId;
    const auto j = status.parameterId;
    const auto flipped = status.state == 1 ? 0 : 1;

    // A list one short of j: nothing to take.
    std::vector<std::int32_t> values ((size_t) j, flipped);
    const auto before = status.state;
    app.handleMessage (EffectReceivedMessage ({}, 5, (juce::uint8) algo, values));
    EXPECT_EQ (slot->statusParametersToControl.getReference (0).state, before);

    values.push_back (flipped);
    views->calls.clear();
    app.handleMessage (EffectReceivedMessage ({}, 5, (juce::uint8) algo, values));
    EXPECT_EQ (slot->statusParametersToControl.getReference (0).state, flipped);
    EXPECT_EQ (views->calls, juce::StringArray ("onStatusParametersReceived"));
}

TEST_F (FollowDevice, EffectValuesOfAProductWhoseKnobsDriveParametersAreNotTaken)
{
    auto& app = connectTo (tripleDelay);
    selectIntoSlot (storePreset ("delay-1"));
    auto& products = app.model().products;
    auto* effect = products.getSelectedSlot()->getActiveEffect (0);
    ASSERT_NE (effect, nullptr);
    const auto value = effect->parameters[0].value;
    const auto other = value == products.getParameterRangeMin (0, 0) ? products.getParameterRangeMax (0, 0) : products.getParameterRangeMin (0, 0);

    app.handleMessage (EffectReceivedMessage ({}, 0, 0, { other }));
    EXPECT_EQ (effect->parameters[0].value, value);
    EXPECT_TRUE (views->calls.isEmpty());
}

TEST_F (FollowBoardDevice, ModifierValuesAreWrittenWithoutARefresh)
{
    auto& app = connectBoards();
    auto* slot = app.model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    ASSERT_FALSE (slot->modifiers.isEmpty());
    const auto& modifier = slot->modifiers.getReference (0);
    ASSERT_FALSE (modifier.parameters.isEmpty());

    app.handleMessage (EffectReceivedMessage (first, 1, 0, { 42 }));
    EXPECT_EQ (slot->getModifier (modifier.id)->parameters[0].value, 42);
    EXPECT_EQ (views->count ("refreshParameterControl"), 0);
}

TEST_F (FollowBoardDevice, ValuesFromTheDeviceFrameReachTheModel)
{
    auto& app = connectBoards();
    auto& products = app.model().products;
    auto* slot = products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    const auto now = slot->getActiveEffect (2)->parameters[1].value;
    const auto min = products.getParameterRangeMin (2, 1);
    const auto max = products.getParameterRangeMax (2, 1);
    const auto moved = now == min ? max : min;

    // 0x1F: the preset id, five knob values, then one record of effect 2.
    const auto parameters0 = slot->getActiveEffect (2)->parameters[0].value;
    device->sendCommand (0x1F, text (first, 32) + u16 (5) + u16 (1) + u16 (2) + u16 (3) + u16 (4) + u16 (5) + FrameBytes { 0, 0, 2, 0 } + i32 (parameters0) + i32 (moved));
    deviceFramesHandled();

    EXPECT_EQ (slot->getActiveEffect (2)->parameters[1].value, moved);
    EXPECT_EQ (views->count ("refreshParameterControl 2 1"), 1);
    EXPECT_EQ (effectValuesSentByTick(), 0);
}

//==============================================================================
TEST_F (FollowBoardDevice, ThePlayEditSwitchTogglesThePopupAndEntersBoardMode)
{
    auto& app = connectBoards();
    auto& connected = app.model().connectedProduct;
    views->librarianInBoardMode = true;

    app.handleMessage (ToggleSwitchChangedMessage (1, 0));
    EXPECT_FALSE (connected.editMode);
    EXPECT_EQ (views->calls, juce::StringArray (testsupport::RecordingApplicationViews::invokeCommandCall (ApplicationCommandIds::showPlayEditModePopup), "isLibrarianInBoardMode"));

    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (2, 0));
    EXPECT_TRUE (connected.editMode);
    EXPECT_EQ (views->calls, juce::StringArray (testsupport::RecordingApplicationViews::invokeCommandCall (ApplicationCommandIds::hidePlayEditModePopup), "isLibrarianInBoardMode", "enterLibrarianDeviceBoardMode"));
    const auto boardMode = sentFrames (0x60);
    ASSERT_EQ (boardMode.size(), 1u);
    EXPECT_TRUE (boardMode[0].empty());

    // The same position again: nothing.
    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (2, 1));
    EXPECT_TRUE (views->calls.isEmpty());
    EXPECT_EQ (connected.toggleSwitch2, 1);

    // Back to play and to edit outside board mode: the popups only.
    views->librarianInBoardMode = false;
    app.handleMessage (ToggleSwitchChangedMessage (1, 0));
    app.handleMessage (ToggleSwitchChangedMessage (2, 0));
    EXPECT_EQ (views->count ("enterLibrarianDeviceBoardMode"), 0);
    EXPECT_EQ (sentFrames (0x60).size(), 1u);

    // A position that is neither play nor edit keeps the mode, but it is a change.
    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (0, 0));
    EXPECT_TRUE (connected.editMode);
    EXPECT_EQ (views->count (testsupport::RecordingApplicationViews::invokeCommandCall (ApplicationCommandIds::hidePlayEditModePopup)), 1);

    // A disconnection forgets the mode.
    app.model().setConnected (false, 0);
    EXPECT_FALSE (connected.editMode);
}

// The device shows its preset number as text; plugged in again on the same preset, the number is news
// to the new connection, whose preset the editor then sends whole.
TEST_F (FollowDevice, APedalPluggedInAgainOnTheSamePresetHasItsPresetNumberTaken)
{
    auto& app = connectTo (tripleDelay);
    const auto preset = storePreset ("delay-7");
    auto& connected = app.model().connectedProduct;

    const auto showPreset7 = [&]
    {
        selectIntoSlot (preset);
        const auto before = views->count ("onPresetChanged 7");
        device->sendCommand (0x0F, text ("Preset: 07"));
        EXPECT_TRUE (pumpUntil ([&]
                                { return views->count ("onPresetChanged 7") > before; },
                                "the preset change taken"));
        EXPECT_EQ (connected.currentPresetNumber, 7);
    };

    showPreset7();
    EXPECT_EQ (sentFrames (0x1E).size(), 1u);

    ports.removePorts (portName);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.model().connected.load(); },
                            "the disconnection"));
    EXPECT_EQ (connected.currentPresetNumber, -1);

    ports.addDevice (portName, *device);
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getMidiConnection()->isConnected(); },
                            "the device found again"));
    settleConnection (tripleDelay);

    showPreset7();
    EXPECT_EQ (sentFrames (0x1E).size(), 2u);
}

TEST_F (FollowDevice, TheToggleSwitchPicksTheEffectSlot)
{
    auto& app = connectTo (tripleDelay);
    const auto id = storePreset ("delay-1");
    selectIntoSlot (id);

    struct Case
    {
        int toggle2;
        int slot;
    };

    for (const auto& c : { Case { 0, 0 }, Case { 3, 1 }, Case { 2, 2 }, Case { 1, 0 }, Case { 0, 0 }, Case { 7, 0 } })
    {
        SCOPED_TRACE (c.toggle2);
        views->calls.clear();
        app.handleMessage (ToggleSwitchChangedMessage (0, c.toggle2));
        EXPECT_EQ (currentSlot(), c.slot);
        EXPECT_EQ (app.model().connectedProduct.toggleSwitch2, c.toggle2);
        // The slot is shown again also when it was current already.
        EXPECT_GE (views->calls.indexOf ("relayout"), 0);
    }

    // A position naming a slot the product lacks leaves the current slot alone.
    app.handleMessage (ToggleSwitchChangedMessage (0, 3));
    app.model().products.getCurrentProduct()->slots.removeLast();
    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (0, 2));
    EXPECT_EQ (currentSlot(), 1);
    EXPECT_TRUE (views->calls.isEmpty());
}

TEST_F (FollowDevice, ASlotPickedByTheToggleShowsItsPresetWhereItWasShown)
{
    auto& app = connectTo (tripleDelay);
    auto& products = app.model().products;
    const auto id = storePreset ("delay-1");

    // Slot 0 holds the preset in the editor, slot 1 the same in the library, slot 2 nothing.
    for (int s = 0; s < 3; ++s)
    {
        products.currentSlotIndex = s;
        auto* slot = products.getSelectedSlot();
        slot->hasSonoplate = s < 2;
        slot->sonoplateId = s < 2 ? id : juce::String();
        slot->showEditor = s == 0;
    }
    views->librarianVisible = true;

    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (0, 1));
    EXPECT_EQ (selectedId(), id);
    EXPECT_TRUE (app.model().viewModel->editorIsShown);
    EXPECT_EQ (views->calls, juce::StringArray ("rebuildEditorModel", "setDetailViewVisible 0", "setEmptyContentViewVisible 1", "createEditorContent", "relayout", "showEditor"));

    app.model().storage.setSelectedSonoplate (ID_ALL_SELECTED_STRING);
    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (0, 3));
    EXPECT_EQ (selectedId(), id);
    EXPECT_FALSE (app.model().viewModel->editorIsShown);
    EXPECT_EQ (views->calls, juce::StringArray ("refreshLibraryDetail 1", "isLibrarianVisible", "setDetailViewVisible 1", "setEmptyContentViewVisible 0", "setEditorVisible 0", "relayout"));

    // The empty slot: the others hold a preset, so nothing stays selected and the empty view shows.
    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (0, 2));
    EXPECT_EQ (currentSlot(), 2);
    EXPECT_EQ (selectedId(), "");
    EXPECT_EQ (views->calls, juce::StringArray ("setDetailViewVisible 0", "setEmptyContentViewVisible 1", "setEditorVisible 0", "relayout"));
    EXPECT_FALSE (products.getSelectedSlot()->showEditor);

    // No slot holds one but the storage still has a selection: the library shows it.
    for (auto* slot : products.getCurrentProduct()->slots)
        slot->hasSonoplate = false;
    app.model().storage.setSelectedSonoplate (id);
    views->calls.clear();
    app.handleMessage (ToggleSwitchChangedMessage (0, 2));
    EXPECT_EQ (selectedId(), id);
    EXPECT_EQ (views->calls.indexOf ("refreshLibraryDetail 1"), 0);
}

//==============================================================================
class BoardPayloads : public FollowBoardDevice
{
protected:
    BriskoApplication& started()
    {
        auto& app = connectBoards();
        freshTransfer();
        return app;
    }

    // A transfer from its start, with the library on its boards.
    void freshTransfer()
    {
        auto& connected = application->model().connectedProduct;
        const juce::ScopedLock hold (connected.boardLock);
        connected.receivedBoardMessages.clear();
        connected.expectedBoardMessages = -1;
        connected.allBoardsReceived = false;
        views->showsBoards = true;
        views->calls.clear();
    }

    juce::StringArray captions() const
    {
        juce::StringArray texts;
        for (const auto& call : views->calls)
            if (call.startsWith ("showBoardTransferProgress "))
                texts.add (call.fromFirstOccurrenceOf ("showBoardTransferProgress ", false, false));
        return texts;
    }

    juce::Array<int> received()
    {
        auto& connected = application->model().connectedProduct;
        const juce::ScopedLock hold (connected.boardLock);
        return connected.receivedBoardMessages;
    }

    bool complete()
    {
        auto& connected = application->model().connectedProduct;
        const juce::ScopedLock hold (connected.boardLock);
        return connected.allBoardsReceived;
    }

    // The boards of the product as text, to show one payload left them alone.
    juce::StringArray boardsText()
    {
        auto& connected = application->model().connectedProduct;
        const juce::ScopedLock hold (connected.boardLock);
        juce::StringArray lines;
        const auto* product = application->model().products.getCurrentProduct();
        for (const auto* board : product->boards)
        {
            if (board->id.isEmpty() && board->slots.isEmpty())
                continue;

            juce::StringArray ids;
            for (const auto* slot : board->slots)
                ids.add (slot->sonoplateId);
            lines.add (board->id + "|" + board->name + "|" + juce::String (board->programChangeNumber) + "|" + ids.joinIntoString (","));
        }
        lines.add (juce::String ((int) product->boardSignalChainDirectionIsLeftToRight));
        return lines;
    }
};

TEST_F (BoardPayloads, ARepeatedNumberCountsOnceAndTheLastCompletesTheTransfer)
{
    started();
    const std::vector<int> order { 1, 2, 2, 3 };
    const juce::StringArray expected { "1 out of 3 boards loaded.", "2 out of 3 boards loaded.", "2 out of 3 boards loaded.", "3 out of 3 boards loaded." };

    for (size_t i = 0; i < order.size(); ++i)
    {
        payload (boardJson (order[i], 3, "b" + juce::String (order[i]), order[i], order[i], fiveEmpty));
        EXPECT_EQ (captions().size(), (int) i + 1);
        EXPECT_EQ (complete(), i == 3);
        EXPECT_EQ (views->count ("rebuildBoardsList"), i == 3 ? 1 : 0);
    }

    EXPECT_EQ (captions(), expected);
    EXPECT_EQ (received(), juce::Array<int> ({ 1, 2, 3 }));
    EXPECT_EQ (boardIndexOf ("b2"), 2);
}

TEST_F (BoardPayloads, OutOfOrderCompletesAndAGapDoesNot)
{
    started();

    for (const auto n : { 3, 1, 2 })
        payload (boardJson (n, 3, "b" + juce::String (n), n, n, fiveEmpty));

    EXPECT_TRUE (complete());
    EXPECT_EQ (captions(), juce::StringArray ("1 out of 3 boards loaded.", "2 out of 3 boards loaded.", "3 out of 3 boards loaded."));
    EXPECT_EQ (views->count ("rebuildBoardsList"), 1);

    // A new transfer that misses board 2.
    freshTransfer();
    for (const auto n : { 1, 3 })
        payload (boardJson (n, 3, "c" + juce::String (n), n, n, fiveEmpty));

    EXPECT_FALSE (complete());
    EXPECT_EQ (captions().getReference (captions().size() - 1), "2 out of 3 boards loaded.");
    EXPECT_EQ (views->count ("rebuildBoardsList"), 0);
}

TEST_F (BoardPayloads, ProgramChangeAndPositionAreChecked)
{
    started();

    struct Case
    {
        const char* name;
        int index, programChange;
        bool stored;
    };

    const Case cases[] = {
        { "program change 127", 4, 127, true },
        { "program change 128", 5, 128, false },
        { "program change -1", 6, -1, false },
        { "position 0", 0, 1, true },
        { "position -1", -1, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        views->calls.clear();
        const auto id = juce::String ("pc") + juce::String (c.index) + "-" + juce::String (c.programChange);
        payload (boardJson (1, 9, id, c.index, c.programChange, fiveEmpty));
        EXPECT_EQ (boardIndexOf (id), c.stored ? c.index : -1);
        // A dropped board posts no notice.
        EXPECT_EQ (views->count ("libraryShowsBoards"), c.stored ? 1 : 0);
    }

    // An absent board is checked the same way before its id is emptied.
    payload (boardJson (1, 9, "", 4, 128, fiveEmpty));
    EXPECT_EQ (boardIndexOf ("pc4-127"), 4);
    payload (boardJson (1, 9, "", 4, 127, fiveEmpty));
    EXPECT_EQ (boardIndexOf ("pc4-127"), -1);
}

TEST_F (BoardPayloads, EmptySlotIdsAndUnknownPresetsHoldMinusOne)
{
    started();
    storePreset ("2");

    payload (boardJson (1, 1, "slots", 7, 7, { "0", "2", "", "unknown", first }));
    EXPECT_EQ (boardSlotIds (7), juce::StringArray ("-1", "-1", "-1", "-1", first));

    auto& connected = application->model().connectedProduct;
    const juce::ScopedLock hold (connected.boardLock);
    const auto* board = application->model().products.getCurrentProduct()->boards[7];
    EXPECT_EQ (board->slots[4]->sonoplateName, "Stored " + first);
    EXPECT_TRUE (board->slots[1]->sonoplateName.isEmpty());
}

TEST_F (BoardPayloads, ABoardThatDoesNotFitIsNotStoredButNoticed)
{
    started();
    const auto before = boardsText();

    payload (boardJson (1, 5, "four", 8, 8, { "", "", "", "" }));
    EXPECT_EQ (boardsText(), before);
    EXPECT_EQ (captions(), juce::StringArray ("1 out of 5 boards loaded."));

    payload (boardJson (2, 5, "far", 127, 8, fiveEmpty));
    EXPECT_EQ (boardsText(), before);
    EXPECT_EQ (captions().size(), 2);

    // An empty id empties the board at the position.
    ASSERT_EQ (boardIndexOf ("3"), 2);
    payload (boardJson (3, 5, "", 2, 2, {}));
    EXPECT_EQ (boardIndexOf ("3"), -1);
    EXPECT_EQ (captions().size(), 3);
}

TEST_F (BoardPayloads, TheChainDirectionIsStoredAndAnnounced)
{
    auto& app = started();
    auto* product = app.model().products.getCurrentProduct();

    payload (R"({"Command":"ChainDirection","boardSignalChainDirectionIsLeftToRight":false})");
    EXPECT_FALSE (product->boardSignalChainDirectionIsLeftToRight);
    EXPECT_EQ (views->count ("onBoardSignalChainDirectionChanged"), 1);

    payload (R"({"Command":"ChainDirection"})");
    EXPECT_TRUE (product->boardSignalChainDirectionIsLeftToRight);
    EXPECT_EQ (views->count ("onBoardSignalChainDirectionChanged"), 2);

    // Without a device the direction stays, the notice still comes.
    payload (R"({"Command":"ChainDirection","boardSignalChainDirectionIsLeftToRight":true})");
    app.model().connected = false;
    payload (R"({"Command":"ChainDirection","boardSignalChainDirectionIsLeftToRight":false})");
    EXPECT_TRUE (product->boardSignalChainDirectionIsLeftToRight);
    EXPECT_EQ (views->count ("onBoardSignalChainDirectionChanged"), 4);
    app.model().connected = true;
}

TEST_F (BoardPayloads, AwaitedRepliesHoldTheNoticeAndAnotherLibraryViewTheCaption)
{
    auto& app = started();

    app.replyGate().expect ({ MessageType::SetSonoplateFromIdMessage });
    payload (boardJson (1, 2, "early", 9, 9, fiveEmpty));
    EXPECT_EQ (boardIndexOf ("early"), 9);
    EXPECT_EQ (views->count ("libraryShowsBoards"), 0);

    app.replyGate().expect ({});
    views->showsBoards = false;
    payload (boardJson (2, 2, "late", 10, 10, fiveEmpty));
    EXPECT_EQ (views->count ("libraryShowsBoards"), 1);
    EXPECT_TRUE (captions().isEmpty());
    EXPECT_EQ (views->count ("rebuildBoardsList"), 0);
    EXPECT_TRUE (complete());
}

TEST_F (BoardPayloads, BadPayloadsChangeNothing)
{
    auto& app = started();
    const auto before = boardsText();
    const auto nested = juce::String::repeatedString ("[", 100) + juce::String::repeatedString ("]", 100);

    const juce::StringArray bad {
        "",
        "[1,2]",
        "\"Board\"",
        "{\"Command\":",
        "{\"Command\":7}",
        "{\"Command\":\"Boards\",\"Board\":{\"Id\":\"x\"}}",
        nested,
        "{\"Command\":\"Board\",\"Board\":" + nested + "}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":\"x\",\"Name\":\"X\",\"Index\":\"3\",\"PCnum\":1,\"Slots\":[{},{},{},{},{}]}}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":\"x\",\"Name\":\"X\",\"Index\":3,\"PCnum\":1,\"Slots\":{}}}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":\"x\",\"Name\":\"X\",\"Index\":99999999999999,\"PCnum\":1,\"Slots\":[{},{},{},{},{}]}}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":\"x\",\"Name\":\"X\",\"Index\":1e300,\"PCnum\":1,\"Slots\":[{},{},{},{},{}]}}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":\"x\",\"Name\":\"X\",\"Index\":-99999999999999,\"PCnum\":1,\"Slots\":[{},{},{},{},{}]}}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":\"x\",\"Name\":\"\",\"Index\":3,\"PCnum\":1,\"Slots\":[{},{},{},{},{}]}}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":7,\"Name\":\"X\",\"Index\":3,\"PCnum\":1,\"Slots\":[{},{},{},{},{}]}}",
        "{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":[]}",
        "{\"Command\":\"Board\"}",
    };

    for (const auto& json : bad)
    {
        SCOPED_TRACE (json.substring (0, 120));
        payload (json);
        EXPECT_EQ (boardsText().joinIntoString ("\n"), before.joinIntoString ("\n"));
    }

    // Slots of the wrong kind are empty ones.
    payload ("{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":3,\"Board\":{\"Id\":\"x\",\"Name\":\"X\",\"Index\":3,\"PCnum\":1,\"Slots\":[1,\"a\",{\"Spid\":5},null,{\"Spid\":\"" + first + "\"}]}}");
    EXPECT_EQ (boardSlotIds (3), juce::StringArray ("-1", "-1", "-1", "-1", first));

    // A board message without its number is not counted; one of a huge total never completes.
    freshTransfer();
    payload ("{\"Command\":\"Board\",\"SeqTot\":1,\"Board\":{\"Id\":\"\",\"Index\":3,\"PCnum\":1}}");
    EXPECT_FALSE (complete());
    payload ("{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":1e300,\"Board\":{}}");
    EXPECT_FALSE (complete());
    EXPECT_EQ (received(), juce::Array<int> ({ 1 }));
    EXPECT_EQ (app.model().connectedProduct.expectedBoardMessages, std::numeric_limits<int>::max());
}

//==============================================================================
class BoardTransfer : public BoardPayloads
{
protected:
    // The payloads as the device sends them (the text up to the frame's end, so a cut frame cuts the
    // text), then a chain direction behind them, whose notice says that everything before it was handled.
    void sendTransfer (const std::vector<int>& numbers, int total)
    {
        for (const auto n : numbers)
            device->sendCommand (0x48, text (boardJson (n, total, "t" + juce::String (n), 10 + n, n, fiveEmpty)));

        const auto before = views->count ("onBoardSignalChainDirectionChanged");
        device->sendCommand (0x48, text (R"({"Command":"ChainDirection"})") + FrameBytes { 0 });
        EXPECT_TRUE (pumpUntil ([&]
                                { return views->count ("onBoardSignalChainDirectionChanged") > before; },
                                "the transfer handled"));
    }
};

TEST_F (BoardTransfer, FaultsOnTheWireLeaveAConsistentTransfer)
{
    started();

    struct Case
    {
        const char* name;
        Fault fault;
        bool completes;
        juce::Array<int> numbers;
    };

    const Case cases[] = {
        { "dropped", Fault::of (FaultKind::drop), false, { 2, 3 } },
        { "duplicated", Fault::of (FaultKind::duplicate), true, { 1, 2, 3 } },
        { "swapped", Fault::of (FaultKind::swapWithNext), true, { 2, 1, 3 } },
        { "truncated", Fault::of (FaultKind::truncateInsideGroup), false, { 2, 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        freshTransfer();
        device->planFault (FaultTrigger::sysexCommand (0x48), c.fault);
        sendTransfer ({ 1, 2, 3 }, 3);
        device->clearFaults();

        EXPECT_EQ (complete(), c.completes);
        EXPECT_EQ (received(), c.numbers);
        // Each handled board message rebuilds a complete list, and the worker may complete the transfer
        // before the message thread has handled an earlier board's notice: one rebuild or more.
        if (c.completes)
            EXPECT_GE (views->count ("rebuildBoardsList"), 1);
        else
            EXPECT_EQ (views->count ("rebuildBoardsList"), 0);
        EXPECT_EQ (boardIndexOf ("t3"), 13);
    }

    // Nested a hundred deep: the reader refuses it before the model sees it.
    const auto before = boardsText();
    freshTransfer();
    device->sendCommand (0x48, text ("{\"Command\":\"Board\",\"SeqNum\":1,\"SeqTot\":1,\"Board\":" + juce::String::repeatedString ("[", 100) + juce::String::repeatedString ("]", 100) + "}"));
    sendTransfer ({}, 1);
    EXPECT_TRUE (received().isEmpty());
    EXPECT_EQ (boardsText(), before);
}

TEST_F (BoardTransfer, ALostDeviceEndsTheTransferAndTheNextOneStartsOver)
{
    auto& app = started();
    sendTransfer ({ 1 }, 3);
    EXPECT_EQ (received(), juce::Array<int> ({ 1 }));

    ports.removePorts (portName);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.model().connected.load(); },
                            "the disconnection"));
    EXPECT_TRUE (received().isEmpty());
    EXPECT_EQ (app.model().connectedProduct.expectedBoardMessages, -1);

    ports.addDevice (portName, *device);
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getMidiConnection()->isConnected(); },
                            "the device found again"));
    settleConnection (boardProduct);
    sendTransfer ({ 2 }, 3);
    EXPECT_EQ (received(), juce::Array<int> ({ 2 }));
    EXPECT_FALSE (complete());
}

// Ten descriptions queued, the board unplugged after the first was handled and plugged in again: the
// new connection shows only its own boards and completes only with its own ten.
TEST_F (BoardTransfer, DescriptionsOfAnUnpluggedBoardNeverReachTheNextConnection)
{
    options.parser.workerPeriodMs = 150;
    auto& app = started();
    constexpr int total = 10;

    for (int n = 1; n <= total; ++n)
        device->sendCommand (0x48, text (boardJson (n, total, "old" + juce::String (n), 10 + n, n, fiveEmpty)));

    ASSERT_TRUE (pumpUntil ([&]
                            { return received().size() == 1 && app.getSysexParser()->getNumQueuedPayloads() >= total - 2; },
                            "the first description handled, the others queued"));

    ports.removePorts (portName);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.model().connected.load(); },
                            "the disconnection"));
    // One the worker still held may arrive at any time from here on; it counts for no connection.
    EXPECT_EQ (app.getSysexParser()->getNumQueuedPayloads(), 0);
    EXPECT_TRUE (received().isEmpty());

    ports.addDevice (portName, *device);
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getMidiConnection()->isConnected(); },
                            "the device found again"));
    settleConnection (boardProduct);
    EXPECT_TRUE (received().isEmpty());
    EXPECT_EQ (app.model().connectedProduct.expectedBoardMessages, -1);

    const auto ownBoards = [&] (int from, int to)
    {
        for (int n = from; n <= to; ++n)
            device->sendCommand (0x48, text (boardJson (n, total, "new" + juce::String (n), 30 + n, n, fiveEmpty)));
        const auto before = views->count ("onBoardSignalChainDirectionChanged");
        device->sendCommand (0x48, text (R"({"Command":"ChainDirection"})") + FrameBytes { 0 });
        EXPECT_TRUE (pumpUntil ([&]
                                { return views->count ("onBoardSignalChainDirectionChanged") > before; },
                                "the transfer handled",
                                10000));
    };

    ownBoards (1, total - 1);
    EXPECT_EQ (received().size(), total - 1);
    EXPECT_FALSE (complete());

    ownBoards (total, total);
    EXPECT_TRUE (complete());

    for (int n = 1; n <= total; ++n)
    {
        EXPECT_EQ (boardIndexOf ("old" + juce::String (n)), -1) << n;
        EXPECT_EQ (boardIndexOf ("new" + juce::String (n)), 30 + n) << n;
    }
}

// Between the parser's worker and the core: holds the worker inside its delivery of the description
// with the id "old1", as a thread is held up when it is not scheduled, until released.
class HeldBoardTransfer : public BoardTransfer
{
protected:
    struct HeldWorker : juce::MessageListener
    {
        void handleMessage (const juce::Message& message) override
        {
            const auto* payload = dynamic_cast<const AsyncDataReceivedMessage*> (&message);
            const bool holds = payload != nullptr && payload->json.contains ("\"old1\"") && ! held.exchange (true);

            if (holds)
                release.wait (20000);

            core->handleMessage (message);

            if (holds)
                handedOn = true;
        }

        BriskoApplication* core = nullptr;
        std::atomic<bool> held { false }, handedOn { false };
        juce::WaitableEvent release;
    };

    void TearDown() override
    {
        // A test that ended early lets the worker go and waits for its hand-over before the core goes.
        worker.release.signal();

        if (worker.held.load())
        {
            EXPECT_TRUE (pumpUntil ([this]
                                    { return worker.handedOn.load(); },
                                    "the held description handed on"));
        }

        BoardTransfer::TearDown();
    }

    HeldWorker worker; // outlives the core and with it the parser's worker
};

// The worker took the board's first description before the board was unplugged and hands it on only
// after the board was plugged in again: the description counts for neither connection, and the new
// one completes only with its own ten.
TEST_F (HeldBoardTransfer, ADescriptionTakenBeforeTheUnplugAndHandedOnAfterTheReplugNeverCounts)
{
    auto& app = started();
    constexpr int total = 10;
    worker.core = &app;
    app.getSysexParser()->listener = &worker;

    device->sendCommand (0x48, text (boardJson (1, total, "old1", 11, 1, fiveEmpty)));
    ASSERT_TRUE (pumpUntil ([&]
                            { return worker.held.load(); },
                            "the worker holding the description"));

    ports.removePorts (portName);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! app.model().connected.load(); },
                            "the disconnection"));
    ports.addDevice (portName, *device);
    ASSERT_TRUE (pumpUntil ([&]
                            { return app.getMidiConnection()->isConnected(); },
                            "the device found again"));
    settleConnection (boardProduct);
    ASSERT_TRUE (app.model().connected.load());

    // Handed on now; the worker hands on nothing else before it.
    worker.release.signal();
    ASSERT_TRUE (pumpUntil ([&]
                            { return worker.handedOn.load(); },
                            "the held description handed on"));
    sendTransfer ({ 2, 3, 4, 5, 6, 7, 8, 9, 10 }, total);
    EXPECT_EQ (received(), juce::Array<int> ({ 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_FALSE (complete());
    EXPECT_EQ (boardIndexOf ("old1"), -1);

    sendTransfer ({ 1 }, total);
    EXPECT_TRUE (complete());
    EXPECT_EQ (boardIndexOf ("t1"), 11);
}

TEST_F (BoardTransfer, PayloadsQueuedOnTheWorkerAreAppliedOnTheMessageThread)
{
    options.parser.workerPeriodMs = 1;
    auto& app = started();
    auto& parser = *app.getSysexParser();
    // The longest transfer a product sends, that of the J9 and J6, all queued at once.
    constexpr int total = 127;

    std::thread producer ([&parser]
                          {
                              for (int n = 1; n <= total; ++n)
                                  parser.queueAsyncPayload (boardJson (n, total, "q" + juce::String (n % 127), n % 127, n % 128, fiveEmpty)); });

    // Meanwhile the message thread follows the device and the library.
    for (int i = 0; i < 20; ++i)
    {
        app.handleMessage (SetSonoplateFromIdMessage (i % 2 == 0 ? second : first, { 1, 2, 3, 4, 5 }, "3", 1));
        app.handleMessage (SelectedBoardChangedMessage ("3"));
        app.handleMessage (OnBoardReceivedReceivedMessage());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    producer.join();
    EXPECT_TRUE (pumpUntil ([&]
                            { return complete(); },
                            "every payload applied",
                            30000));
    postedHandled();
    EXPECT_EQ (received().size(), total);
    EXPECT_GE (views->count ("rebuildBoardsList"), 1);
    EXPECT_EQ (boardIndexOf ("q126"), 126);
}
} // namespace
