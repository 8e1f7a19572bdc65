// The application's answers to the library's preset actions: selecting a preset or a board, a saved
// preset, a deleted user preset (locally, and on a SysEx or command-protocol device that keeps it),
// with emulated devices, recording views and the named fixture database.
#include "GatewayDeviceFixture.h"
#include "GatewayTestSupport.h"

#include "device/SysexHelpers.h"
#include "framework/commands/Commands.h"
#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectTemplates.h"

#include "support/app/ConnectedDeviceFixture.h"
#include "support/emulator/DeviceEmulator.h"
#include "support/emulator/DeviceProfile.h"
#include "support/juce/RecordingAnalytics.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::DeviceEmulator;
using testsupport::DeviceProfile;
using testsupport::pumpUntil;
namespace fixture = testsupport::fixture;
namespace dm = framework::datamodel;

// Products of the shipped table with the shape a case needs (checked by the tests that use them).
constexpr int sysexKeepingPresets = 52; // SysEx, keeps user presets on the device
constexpr int commandProtocolBoard = 258;
constexpr int sysexNotKeeping = 16; // SysEx, keeps none
constexpr int sysexWithEffects = 103; // SysEx, effects in its first slot

// Tests deliver a message to the core and then read three records of what it did: the model, the
// calls noted by the recording views and the frames the emulated device received. These records
// grow through a test, so a case clears views->calls or notes a count before it acts.
class LibraryActionHandlers : public apptest::GatewayDeviceFixture
{
protected:
    // The 0x0D parameter values one tick sends.
    size_t valuesSentByATick (BriskoApplication& app)
    {
        // What is already queued goes out first; otherwise an older 0x0D frame would arrive during
        // the second flush and be counted as the tick's.
        flushSends (app);
        const auto before = sentPayloads (0x0D).size();
        app.transmitParametersIfNeeded();
        // The tick's own frames must reach the device before they are counted. With 3 payloads
        // before and 5 after, the tick sent 2.
        flushSends (app);
        return sentPayloads (0x0D).size() - before;
    }

    // The command-protocol delete requests (36) the device has received, decoded.
    std::vector<const framework::commands::SonoplateDeleteRequest*> deleteRequests()
    {
        // The pointers lead into receivedFrames, so that has to be filled from
        // device->getReceived() first and left unchanged while the result is in use.
        std::vector<const framework::commands::SonoplateDeleteRequest*> requests;
        for (const auto& frame : receivedFrames)
            if (auto* r = dynamic_cast<const framework::commands::SonoplateDeleteRequest*> (frame.message.get()))
                requests.push_back (r);
        return requests;
    }

    testsupport::ScopedAnalyticsRecording analytics;
    // Keeps the frames, and with them the messages deleteRequests() points to, for as long as the
    // test runs.
    std::vector<testsupport::ReceivedFrame> receivedFrames;
};

// The id as the 0x43 frame carries it: exactly 32 values, filled up with spaces or cut. An id
// "abc" gives 0x61, 0x62, 0x63 and 29 times 0x20; of a 40-character id the last 8 characters are
// lost. Only the low byte of each character is kept.
std::vector<int> paddedId (const juce::String& id)
{
    std::vector<int> bytes;
    for (int i = 0; i < 32; ++i)
        bytes.push_back (i < id.length() ? (int) (id[i] & 0xFF) : 0x20);
    return bytes;
}
} // namespace

//==============================================================================
TEST_F (LibraryActionHandlers, TheCoreIsTheGatewaysListenerWhileItRuns)
{
    auto& app = started();
    EXPECT_EQ (gateway().listener, &app);
    const auto before = gatewaytest::presetRows (app.model());

    // A delete from the library reaches the core's handler through the queue.
    gateway().deleteSonoplate (fixture::userLead);
    // The gateway hands the delete on through the queue, so the rows are read after the handler's
    // list refresh has been seen.
    ASSERT_TRUE (pumpUntil ([&]
                            { return views->count ("refreshLibrarySearch") == 1; },
                            "the delete's handler"));
    const auto after = gatewaytest::presetRows (app.model());
    EXPECT_EQ (after.size(), before.size() - 1);
    EXPECT_TRUE (gatewaytest::sameRows (after, gatewaytest::without (before, { fixture::userLead })));

    // The gateway outlives the core here, so the core has to take itself off as listener when it
    // is destroyed; a pointer left behind would dangle.
    application.reset();
    EXPECT_EQ (gateway().listener, nullptr);
}

TEST_F (LibraryActionHandlers, SelectingWithAnEmptyIdChangesNothingNotEvenTheSuspension)
{
    auto& app = connected (sysexWithEffects);
    select (fixture::userLead);

    // Both states are tried: a handler that resumed sending on its way out would pass with false
    // and fail only with true.
    for (const bool suspended : { false, true })
    {
        app.getParameterTransmission().setTransmitSuspended (suspended);
        const auto currentBefore = app.parameterTransmitter().getCurrentParameters().size();
        views->calls.clear();

        deliver (SelectedSonoplateChangedMessage (ID_ALL_SELECTED_STRING));

        EXPECT_EQ (app.parameterTransmitter().isSuspended(), suspended);
        EXPECT_EQ (selectedId(), fixture::userLead);
        EXPECT_EQ (app.parameterTransmitter().getCurrentParameters().size(), currentBefore);
        EXPECT_TRUE (views->calls.isEmpty()) << views->calls.joinIntoString (", ");
    }
}

TEST_F (LibraryActionHandlers, SelectingWithoutADeviceSelectsAndLeavesTheSentValuesAlone)
{
    auto& app = started();
    // A marker entry: if the selection took the preset's values as sent, this single parameter
    // with 345 would be replaced.
    app.parameterTransmitter().setCurrentParameters ({ Parameter { 0, 1, 2, 345 } });

    deliver (SelectedSonoplateChangedMessage (fixture::annaLead));

    EXPECT_EQ (selectedId(), fixture::annaLead);
    ASSERT_EQ (app.parameterTransmitter().getCurrentParameters().size(), 1);
    EXPECT_EQ (app.parameterTransmitter().getCurrentParameters()[0].value, 345);
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());
}

TEST_F (LibraryActionHandlers, SelectingWhileConnectedTakesTheLoadedValuesAsSent)
{
    auto& app = connected (sysexWithEffects);
    auto& m = app.model();

    // A stored preset of the connected product holding the slot's values; then the slot is edited.
    juce::String id;
    // storeSonoplate hands back the new preset's id through its second argument; the selection
    // below uses it. The slot's present content is stored under the connected product, so loading
    // it back gives the slot the same values.
    ASSERT_TRUE (m.storage.storeSonoplate ("Stored", id, m.connectedProduct.activeSlot.getCurrentlyActiveSonoplate ("Stored"), sysexWithEffects, SonoplateEffectTemplates::getSonoplateEffectTemplate (m.products.getNameOfCurrentlyActiveSonoplateEffect().toStdString())->contentEffectId, m.products.getNameOfCurrentlyActiveSonoplateEffect(), {}));
    auto* slot = m.products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    auto& edited = slot->getActiveEffect (0)->parameters.getReference (0);
    const auto storedValue = edited.value;
    // Moves the slot one away from the stored preset. With 40 stored the slot holds 41, and only a
    // real load brings it back to 40.
    edited.value = storedValue + 1;

    deliver (SelectedSonoplateChangedMessage (id));

    EXPECT_EQ (selectedId(), id);
    EXPECT_EQ (edited.value, storedValue) << "the stored values were loaded";
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());
    EXPECT_EQ (valuesSentByATick (app), 0u) << "the loaded values count as sent";
}

TEST_F (LibraryActionHandlers, ASavedPresetIsSelectedAndConfirmedWhenItIsTheSelectedOne)
{
    struct Row
    {
        juce::String id;
        juce::String selected;
        juce::StringArray calls;
    };

    // The rows share one core and run in order. The second starts with the first row's preset
    // still selected, so its empty selection shows that an unknown id drops the old one, and that
    // neither title nor confirmation follows.
    const std::vector<Row> table {
        { fixture::userLead, fixture::userLead, { "setEditorTitle My Lead", "confirmEditorSaved", "refreshLibrarySearch 1" } },
        { "sp-nobody", {}, { "refreshLibrarySearch 1" } }, // the save's row went meanwhile
    };

    auto& app = connected (sysexWithEffects);

    for (const auto& row : table)
    {
        views->calls.clear();
        deliver (SavingUserSonoplateSucceededMessage (row.id));

        EXPECT_EQ (selectedId(), row.selected) << row.id;
        EXPECT_EQ (views->calls, row.calls) << row.id;
        EXPECT_FALSE (app.parameterTransmitter().isSuspended());
    }
}

TEST_F (LibraryActionHandlers, ASavedPresetWithoutADeviceIsOnlySelectedAndTheListRefreshed)
{
    started();
    views->calls.clear();

    deliver (SavingUserSonoplateSucceededMessage (fixture::userLead));

    EXPECT_EQ (selectedId(), fixture::userLead);
    // With a device the same message also sets the title and confirms the save; without one those
    // two calls must not come.
    EXPECT_EQ (views->calls, juce::StringArray ({ "refreshLibrarySearch 1" }));
}

TEST_F (LibraryActionHandlers, SelectingABoardNeedsAnId)
{
    auto& app = connected (commandProtocolBoard);
    auto* product = app.model().products.getCurrentProduct();
    ASSERT_NE (product, nullptr);
    ASSERT_GE (product->boards.size(), 3);
    // The ids are set here so that the test does not depend on those in the product table. Board 0
    // keeps its own, which no message names.
    product->boards[1]->id = "board-b";
    product->boards[2]->id = "board-c";

    deliver (SelectedBoardChangedMessage ("board-c"));
    EXPECT_EQ (app.model().connectedProduct.getSelectedBoardIndex(), 2);

    // Index 2 is kept; a fall back to the first board would read 0.
    deliver (SelectedBoardChangedMessage (""));
    EXPECT_EQ (app.model().connectedProduct.getSelectedBoardIndex(), 2);

    deliver (SelectedBoardChangedMessage ("board-b"));
    EXPECT_EQ (app.model().connectedProduct.getSelectedBoardIndex(), 1);
}

//==============================================================================
TEST_F (LibraryActionHandlers, DeletingTheSelectedPresetOnADeviceThatKeepsPresetsSendsThePaddedId)
{
    auto& app = connected (sysexKeepingPresets);
    ASSERT_TRUE (productOf (sysexKeepingPresets)->storesUserSonoplatesOnDevice);
    ASSERT_FALSE (ProductDefinitions::productsDefinitions().empty());

    const juce::String longId = "0123456789abcdef0123456789abcdefXYZWVUTS"; // 40 characters

    struct Row
    {
        juce::String id;
        bool selected;
        juce::StringArray calls;
    };

    // Deleting the selected preset also closes the editor and shows the empty page. Deleting
    // another one refreshes the list and leaves the selection, though the device is told in both
    // cases.
    const std::vector<Row> table {
        { fixture::userLead, true, { "removeEditor", "setDetailViewVisible 0", "setEmptyContentViewVisible 1", "refreshLibrarySearch 1" } },
        { longId, false, { "refreshLibrarySearch 1" } },
    };

    for (const auto& row : table)
    {
        if (row.selected)
            select (row.id);
        else
            select (fixture::userOrphan);

        views->calls.clear();
        const auto before = sentPayloads (0x43).size();

        deliver (UserSonoplateDeletedMessage (true, row.id));
        // The frame may wait behind a status poll the connection has in hand.
        EXPECT_TRUE (pumpUntil ([&]
                                { return sentPayloads (0x43).size() > before; },
                                "the 0x43 frame"));
        // The wait ends with the first new frame; this flush lets a second one arrive too, so that
        // the exact count below can catch it.
        flushSends (app);

        const auto sent = sentPayloads (0x43);
        ASSERT_EQ (sent.size(), before + 1) << row.id;
        EXPECT_EQ (sent.back(), paddedId (row.id)) << row.id;
        EXPECT_EQ (views->calls, row.calls) << row.id;
        EXPECT_EQ (selectedId(), row.selected ? juce::String() : fixture::userOrphan) << row.id;
        EXPECT_FALSE (app.parameterTransmitter().isSuspended());
    }
}

TEST_F (LibraryActionHandlers, DeletingTheSelectedPresetClearsTheSlotsEditorFlag)
{
    auto& app = connected (sysexNotKeeping);
    ASSERT_FALSE (productOf (sysexNotKeeping)->storesUserSonoplatesOnDevice);
    select (fixture::userLead);
    // Puts the slot in the state of an open editor on this preset, and the assertion makes sure
    // there is a flag to clear.
    app.model().connectedProduct.activeSlot.setStateValuesShowEditorAndSonoplateID (true, fixture::userLead);
    ASSERT_TRUE (app.model().products.getSelectedSlot()->showEditor);
    views->calls.clear();

    deliver (UserSonoplateDeletedMessage (true, fixture::userLead));
    flushSends (app);

    EXPECT_FALSE (app.model().products.getSelectedSlot()->showEditor);
    EXPECT_TRUE (sentPayloads (0x43).empty()) << "the device keeps no presets";
    EXPECT_EQ (views->calls, juce::StringArray ({ "removeEditor", "setDetailViewVisible 0", "setEmptyContentViewVisible 1", "refreshLibrarySearch 1" }));
    EXPECT_EQ (selectedId(), juce::String());
}

TEST_F (LibraryActionHandlers, ANotDeletedOrNamelessPresetChangesNothingAnywhere)
{
    struct Row
    {
        bool deleted;
        juce::String id;
        juce::String selected;
    };

    // First a delete reported as failed, then one without an id. In the second row the empty id
    // equals the empty selection, so a handler comparing only the two would close the editor and
    // send 32 spaces.
    const std::vector<Row> table {
        { false, fixture::userLead, fixture::userLead },
        { true, {}, {} }, // no preset has the empty id, though "nothing selected" reads as it
    };

    auto& app = connected (sysexKeepingPresets);

    for (const auto& row : table)
    {
        app.model().storage.setSelectedSonoplate (row.selected);
        views->calls.clear();

        deliver (UserSonoplateDeletedMessage (row.deleted, row.id));
        flushSends (app);

        EXPECT_TRUE (sentPayloads (0x43).empty()) << row.id;
        EXPECT_TRUE (views->calls.isEmpty()) << views->calls.joinIntoString (", ");
        EXPECT_EQ (selectedId(), row.selected);
    }
}

TEST_F (LibraryActionHandlers, DeletingOnACommandProtocolDeviceSendsOneFilteredDeleteRequest)
{
    auto& app = connected (commandProtocolBoard);
    // Quotes, spaces and a character outside ASCII, to show that the id travels whole as the
    // filter's value and is neither cut nor masked to single bytes as in the 0x43 frame.
    const auto id = juce::String::fromUTF8 ("' OR '1'='1 \xe2\x9c\x93");
    views->calls.clear();

    deliver (UserSonoplateDeletedMessage (true, id));
    ASSERT_TRUE (pumpUntil ([&]
                            { return countReceived (36) == 1; },
                            "the delete request"));

    receivedFrames = device->getReceived();
    const auto requests = deleteRequests();
    ASSERT_EQ (requests.size(), 1u);
    const auto& query = requests[0]->query;
    EXPECT_EQ (query.table, "sonoplate");
    // The expected filter reads: spId equals the id. Exactly one filter may be there, as a request
    // with none would not be limited to this preset.
    dm::WhereFilter byId;
    byId.firstCode = (std::uint32_t) dm::Comparator::equals;
    byId.column = "spId";
    byId.value = id.toStdString();
    ASSERT_EQ (query.filters.size(), 1u);
    EXPECT_EQ (query.filters[0], byId);
    EXPECT_TRUE (query.includes.empty());
    EXPECT_TRUE (requests[0]->payload.empty());
    EXPECT_TRUE (sentPayloads (0x43).empty());
    EXPECT_EQ (views->count ("refreshLibrarySearch 1"), 1) << views->calls.joinIntoString (", ");
    EXPECT_EQ (views->count ("removeEditor"), 0) << "the deleted preset was not the selected one";
    EXPECT_FALSE (app.parameterTransmitter().isSuspended());
}

//==============================================================================
// A delete whose answer never comes, or that goes while the device is unplugged: the library row goes
// once, nothing else changes, and the request is not sent again once the device is back.
class LibraryActionFaults : public LibraryActionHandlers
{
protected:
    // The base prepares the fixture first; the resends are shortened before a test body connects,
    // so a given-up request does not take long.
    void SetUp() override
    {
        LibraryActionHandlers::SetUp();
        shortenResends();
    }
};

TEST_F (LibraryActionFaults, ADeleteWhoseAnswerIsDroppedIsGivenUpAndNotSentAgain)
{
    auto& app = connected (commandProtocolBoard);
    // Planned after the connection is made, so only what follows is affected. 37 is the answer to
    // request 36, and dropping it always means that no resend is answered either.
    device->planFault (testsupport::FaultTrigger::commandProtocol (37), testsupport::Fault::of (testsupport::FaultKind::drop), testsupport::FaultPlan::always);
    const auto before = gatewaytest::presetRows (app.model());

    gateway().deleteSonoplate (fixture::userLead);
    // The first sending and every resend are counted: with maxResends at 3 the device gets 4. Idle
    // is awaited too, because the last resend arrives before the handler gives up on it.
    ASSERT_TRUE (pumpUntil ([&]
                            { return countReceived (36) == 1 + options.protocol.maxResends
                                     && app.getCommandProtocolHandler()->getState() == CommandProtocolHandler::idle; },
                            "the given-up delete"));

    const auto after = gatewaytest::presetRows (app.model());
    EXPECT_EQ (after.count (fixture::userLead), 0u);
    EXPECT_EQ (after.size(), before.size() - 1);
    EXPECT_TRUE (gatewaytest::sameRows (after, gatewaytest::without (before, { fixture::userLead })));

    device->clearFaults();
    replug (app, commandProtocolBoard);
    flushToDevice (app);
    EXPECT_EQ (countReceived (36), 1 + options.protocol.maxResends);
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (app.model()), after));
}

TEST_F (LibraryActionFaults, ADeleteWhileTheDeviceIsUnpluggedIsNotSentOnceItIsBack)
{
    auto& app = connected (commandProtocolBoard);
    const auto before = gatewaytest::presetRows (app.model());

    // The port goes first, but the core learns of it only later, so the delete may be handled
    // before or after the disconnection. The wait below takes either order.
    ports.removePorts (portName);
    gateway().deleteSonoplate (fixture::userLead);
    ASSERT_TRUE (pumpUntil ([&]
                            { return views->count ("refreshLibrarySearch") >= 1 && ! app.model().connected.load(); },
                            "the delete and the disconnection"));

    const auto after = gatewaytest::presetRows (app.model());
    EXPECT_TRUE (gatewaytest::sameRows (after, gatewaytest::without (before, { fixture::userLead })));
    EXPECT_EQ (after.size(), before.size() - 1);

    ports.addDevice (portName, *device);
    app.getMidiConnection()->startScanningIfIdle();
    awaitConnection (app, commandProtocolBoard);
    // Sends out what the core may have queued; otherwise zero could be read too early.
    flushToDevice (app);
    EXPECT_EQ (countReceived (36), 0);
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (app.model()), after));
}

TEST_F (LibraryActionHandlers, UploadDownloadAndExportReachTheCoreAndChangeNothing)
{
    auto& app = started();
    select (fixture::userLead);
    const auto before = gatewaytest::presetRows (app.model());
    views->calls.clear();

    // These three must not touch views, rows or selection. Since none leaves a sign, the message
    // posted after them marks the point where they have been handled.
    gateway().uploadSonoplateToCloud();
    gateway().downloadSonoplatesFromCloud();
    gateway().exportSonoplateMessage ("a", "b", "c");

    // A favourite change posted behind them is handled after them.
    app.postMessage (new FavoriteListChangedMessages());
    ASSERT_TRUE (pumpUntil ([&]
                            { return views->count ("refreshLibrarySearch") == 1; },
                            "the message behind them"));

    EXPECT_EQ (views->calls, juce::StringArray ({ "refreshLibrarySearch 1" }));
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::presetRows (app.model()), before));
    EXPECT_EQ (selectedId(), fixture::userLead);
}
