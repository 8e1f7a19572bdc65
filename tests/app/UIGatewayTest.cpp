// The UI gateway: one shared object that brings the model into being, its message classes and texts,
// which operations post and which deliver, and the preset and board steps it takes before sending.
#include "GatewayTestSupport.h"

#include "support/juce/CapturingLogger.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingAnalytics.h"

#include "templates/SonoplateEffectTemplates.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::pumpUntil;
namespace fixture = testsupport::fixture;

// The fixture runs the gateway against the model of DataModelFixture, with a listener that records
// what arrives and a recording of analytics events. A test gets the gateway from gateway(), calls
// an operation, lets drainQueue() bring in what was posted, and then compares the recorded types
// and payloads, and the rows() from before and after. The listener has to be cleared between two
// drains, because a drain waits for a marker count of exactly one.
class UIGateway : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();
        // Set before the gateway is first asked for, so a message is recorded with its payload
        // text from the first one on; payloads() compares these texts.
        listener.copyPayload = gatewaytest::payloadText;
    }

    void TearDown() override
    {
        // The gateway holds its own reference to the model, as the first test counts. It is let go
        // before the base tears down, or the model would still have a holder at that point.
        holdsGateway.reset();
        DataModelFixture::TearDown();
    }

    // Taken after the model, with the recording listener.
    UItoGenericJuceGateway& gateway()
    {
        // The first call does the set-up; later calls return the same object and leave its
        // listener as the test last set it. A test can therefore set the listener to null and go
        // on calling gateway().
        if (holdsGateway == nullptr)
        {
            // Through the fixture the model exists before the gateway, which then joins it as a
            // further holder. The first test covers the other order, where the gateway builds the
            // model itself.
            model();
            holdsGateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
            holdsGateway->get().listener = &listener;
        }

        return holdsGateway->get();
    }

    // Takes a new snapshot at each call, so a test can keep the one from before an operation and
    // compare it with one taken after.
    std::map<juce::String, juce::String> rows() { return gatewaytest::presetRows (model()); }

    // Posts a marker after everything the test posted and pumps until it arrives, so whatever the
    // gateway posted before has been handled.
    void drainQueue()
    {
        struct Marker : public BaseMessage
        {
            // 999 is none of the types in the tables of these tests, so countOf (999) counts
            // markers alone.
            Marker() { messageType = 999; }
        };

        // The message queue hands messages over in the order they were posted, so the marker comes
        // last. The queue takes over the object, which is why nothing here deletes it.
        listener.postMessage (new Marker());
        // The count has to be exactly one: a marker left over from an earlier drain would make it
        // two and the wait would run out.
        ASSERT_TRUE (pumpUntil ([this]
                                { return listener.countOf (999) == 1; },
                                "the marker"));
    }

    testsupport::ScopedAnalyticsRecording analytics;
    testsupport::RecordingMessageListener listener;
    // Empty until the first gateway() call. Declared after the listener, it is destroyed before
    // it, so the gateway's pointer does not outlast the object it points to.
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> holdsGateway;
};

// The text of getInfo when it starts with the millisecond counter: the counter is read before and
// after, and the text must start with a value between the two.
void expectCounterText (const BaseMessage& message, const juce::String& rest)
{
    const auto before = juce::Time::getMillisecondCounter();
    const auto text = message.getInfo();
    const auto after = juce::Time::getMillisecondCounter();

    // The colon is left out here: "1234: Some text" gives "1234". The rest at the end of this
    // function is taken with the colon included, so the expected texts start with ": ".
    const auto counter = text.upToFirstOccurrenceOf (":", false, false);
    // Without a colon the whole text would come back, and its letters fail the digit check. The
    // test for empty is needed as well, because containsOnly is true for an empty string.
    ASSERT_TRUE (counter.containsOnly ("0123456789") && counter.isNotEmpty()) << text;
    // Read as 64 bits and then narrowed, since a counter above 2147483647 does not fit a signed
    // int.
    EXPECT_GE ((juce::uint32) counter.getLargeIntValue(), before);
    EXPECT_LE ((juce::uint32) counter.getLargeIntValue(), after);
    EXPECT_EQ (text.fromFirstOccurrenceOf (":", true, false), rest);
}
} // namespace

//==============================================================================
TEST_F (UIGateway, IsSharedAndBuildsTheModelAsItsFirstHolder)
{
    // This test uses neither model() nor gateway(), so it installs the environment itself before
    // the first pointer builds the gateway.
    ASSERT_TRUE (ModelEnvironment::install (environment));
    {
        const juce::SharedResourcePointer<UItoGenericJuceGateway> first;
        const juce::SharedResourcePointer<UItoGenericJuceGateway> second;
        EXPECT_EQ (&first.get(), &second.get());
        EXPECT_EQ (first->listener, nullptr);

        // The gateway's own reference is the one that built the model.
        const juce::SharedResourcePointer<DataModel> model;
        // One reference is the local pointer, the other the gateway's. The two gateway pointers
        // share one gateway and so add one reference to the model, not two.
        EXPECT_EQ (model.getReferenceCount(), 2);
    }

    // Both gateway pointers ended with the block, and the gateway with them. Had it kept its hold
    // on the model, the count here would be 2.
    const juce::SharedResourcePointer<DataModel> afterwards;
    EXPECT_EQ (afterwards.getReferenceCount(), 1) << "the gateway released the model as it went";
}

TEST_F (UIGateway, MessageClassesCarryTheirTypesAndTexts)
{
    struct Row
    {
        // A function that makes the message, not the message itself: the vector copies its rows
        // out of the braces, and a unique_ptr cannot be copied.
        std::function<std::unique_ptr<BaseMessage>()> make;
        int type;
        const char* info;
    };

    // clang-format off
    const std::vector<Row> table {
        { [] { return std::make_unique<StoreSonoplateToTargetMessage>(); },                          33, "StoreSonoplateToTargetMessage" },
        { [] { return std::make_unique<SendSettingToConnectedProductMessage> ("g", "k"); },          35, "SendSettingToConnectedProductMessage" },
        { [] { return std::make_unique<ExportSonoplateMessage> ("a", "b", "c"); },                   53, "ExportSonoplateMessage" },
        { [] { return std::make_unique<FavoriteListChangedMessages>(); },                            56, "FavoriteListChangedMessages" },
        { [] { return std::make_unique<UserSonoplateDeletedMessage> (true, "x"); },                  60, "UserSonoplateDeletedMessage" },
        { [] { return std::make_unique<SonoplateRenamedMessage> ("x", "n"); },                       62, "SonoplateRenamedMessage" },
        { [] { return std::make_unique<SonoplateCopiedMessage> ("x"); },                             63, "SonoplateCopiedMessage" },
        { [] { return std::make_unique<SendEnterBoardModeMessage>(); },                              64, "SendEnterBoardModeMessage" },
        { [] { return std::make_unique<SendLeavingBoardModeMessage>(); },                            65, "SendLeavingBoardModeMessage" },
        { [] { return std::make_unique<BoardRenamedMessage> ("b", "n"); },                           67, "BoardRenamedMessage" },
        { [] { return std::make_unique<BoardMovedMessage> ("b", (juce::uint8) 1, (juce::uint8) 2); },   68, "BoardMovedMessage" },
        { [] { return std::make_unique<BoardSwappedMessage> ("b", (juce::uint8) 1, (juce::uint8) 2); }, 69, "BoardSwappedMessage" },
        { [] { return std::make_unique<UploadSonoplateToCloudMessage>(); },                          89, "UploadSonoplateToCloudMessage" },
        { [] { return std::make_unique<DownloadSonoplatesFromCloudMessage>(); },                     90, "DownloadSonoplatesFromCloudMessage" },
        { [] { return std::make_unique<UserLoggedInToPersonalCloudSolutionMessage>(); },             91, "UserLoggedInToPersonalCloudSolutionMessage" },
        { [] { return std::make_unique<SendSonoPlateToPedalMessage>(); },                            30, "SendSonoPlateToPedalMessage" },
    };
    // clang-format on

    for (const auto& row : table)
    {
        const auto message = row.make();
        EXPECT_EQ (message->messageType, row.type) << row.info;
        // The type is read as a member and through getMessageType() on the base class, so the two
        // ways cannot drift apart.
        EXPECT_EQ (getMessageType (*message), row.type) << row.info;
        EXPECT_EQ (message->getInfo(), row.info);
    }

    // 250 lies above the range of a signed 8-bit number, where it would turn into -6, so this
    // shows the position is kept unsigned. The two positions differ, so mixing them up would show
    // too.
    const BoardSwappedMessage swapped ("b-7", 3, 250);
    EXPECT_EQ (swapped.boardId, "b-7");
    EXPECT_EQ (swapped.firstPosition, 3);
    EXPECT_EQ (swapped.secondPosition, 250);
}

TEST_F (UIGateway, TextsOfSavedAndSelectedStartWithTheMillisecondCounter)
{
    // These three are kept out of the table above because their texts begin with a running counter
    // and have no fixed value to compare.
    const SavingUserSonoplateSucceededMessage saved ("abc");
    const SelectedSonoplateChangedMessage selected ("sp-1");
    const SelectedBoardChangedMessage board ("b-2");

    EXPECT_EQ (saved.messageType, 57);
    EXPECT_EQ (selected.messageType, 58);
    EXPECT_EQ (board.messageType, 59);
    expectCounterText (saved, ": SavingUserSonoplateSucceededMessage:\nsonoplateId = abc");
    expectCounterText (selected, ": SelectedSonoplateChangedMessage:\nsonoplateId = sp-1");
    expectCounterText (board, ": SelectedBoardChangedMessage:\nboardId = b-2");
}

TEST_F (UIGateway, EachOperationPostsOrDeliversItsMessage)
{
    struct Row
    {
        std::function<void (UItoGenericJuceGateway&)> call;
        int type;
        bool delivered; // before the call returns; otherwise only after the queue ran
        // The call's arguments joined by "|" in their order, as in "no-board|b"; empty for the
        // operations that take none.
        juce::String payload;
    };

    // clang-format off
    const std::vector<Row> table {
        { [] (auto& g) { g.editorStoreSonoplateToTarget(); },                       33, true,  {} },
        { [] (auto& g) { g.detailViewStoreSonoplateToTarget(); },                   33, true,  {} },
        { [] (auto& g) { g.exportSonoplateMessage ("one", "two", "three"); },       53, true,  "one|two|three" },
        { [] (auto& g) { g.sendEnterBoardModeMessage(); },                          64, true,  {} },
        { [] (auto& g) { g.sendLeavingBoardModeMessage(); },                        65, true,  {} },
        { [] (auto& g) { g.renameBoard ("no-board", "b"); },                        67, false, "no-board|b" },
        { [] (auto& g) { g.uploadSonoplateToCloud(); },                             89, false, {} },
        { [] (auto& g) { g.downloadSonoplatesFromCloud(); },                        90, false, {} },
        { [] (auto& g) { g.userLoggedInToPersonalCloudSolution(); },                91, false, {} },
    };
    // clang-format on

    const auto before = rows();

    for (const auto& row : table)
    {
        // Without this, the marker and the messages of the row before would be counted again, and
        // the drain would wait for a count it can no longer reach.
        listener.clear();
        row.call (gateway());
        // Looked at before the queue runs: a delivered message is already counted as 1, a posted
        // one is still waiting and counts 0.
        EXPECT_EQ (listener.countOf (row.type), row.delivered ? 1 : 0) << "type " << row.type;

        drainQueue();
        // The whole list is compared, so a second message, or one of another type, fails the row.
        // For the first row it must read 33, 999.
        EXPECT_EQ (listener.getTypes(), (std::vector<int> { row.type, 999 })) << "type " << row.type;
        EXPECT_EQ (gatewaytest::payloads (listener, row.type), (std::vector<juce::String> { row.payload })) << "type " << row.type;
    }

    // None of these operations touches a stored preset; the snapshot taken before the first row
    // still holds after the last.
    EXPECT_TRUE (gatewaytest::sameRows (rows(), before));
}

TEST_F (UIGateway, StoreToTargetLogsItsEventWithTheCustomDimensionsAfterTheMessage)
{
    gateway();
    std::vector<size_t> eventsAtMessage;
    // The handler writes to a local vector by reference, so it is good only while this test's body
    // runs.
    listener.onMessage = [&] (const juce::Message&)
    { eventsAtMessage.push_back (analytics.events().size()); };

    gateway().editorStoreSonoplateToTarget();
    gateway().detailViewStoreSonoplateToTarget();

    // Each entry is the number of events logged when a message arrived. 0 and 1 mean that each
    // message came before its own event: logging first would give 1 and 2.
    EXPECT_EQ (eventsAtMessage, (std::vector<size_t> { 0, 1 }));
    // An ASSERT, because the two lines after it index into the list.
    ASSERT_EQ (analytics.events().size(), 2u);
    EXPECT_EQ (analytics.events()[0].name, "store sonoplate to device from editor");
    EXPECT_EQ (analytics.events()[1].name, "store sonoplate to device from detail view");

    // Only the presence of the keys cd1 to cd11 is checked, on both events; their values are left
    // open.
    for (const auto& event : analytics.events())
        for (int i = 1; i <= 11; ++i)
            EXPECT_TRUE (event.parameters.containsKey ("cd" + juce::String (i))) << event.name << " cd" << i;
}

TEST_F (UIGateway, WithoutAListenerNothingIsSentAndALineIsLogged)
{
    // gateway() sets the listener on its first call only, so it stays null through the three
    // operations below.
    gateway().listener = nullptr;
    // Made after the gateway was built, so lines logged while building it do not count towards the
    // three expected below.
    const testsupport::CapturingLogger log;

    // Besides the rename, the calls cover both ways of sending: entering board mode delivers at
    // once, the upload posts.
    gateway().renameSonoplate (fixture::userLead, "Renamed alone");
    gateway().sendEnterBoardModeMessage();
    gateway().uploadSonoplateToCloud();
    gateway().listener = &listener;
    drainQueue();

    // The listener was put back before the drain, and still nothing but the marker came: the three
    // messages were dropped, not kept for a later listener.
    EXPECT_EQ (listener.getTypes(), (std::vector<int> { 999 }));
    EXPECT_EQ (log.getLines().size(), 3);
    for (const auto& line : log.getLines())
        EXPECT_TRUE (line.startsWith ("Gateway: no listener")) << line;

    // The step itself is not the listener's: the name was stored.
    EXPECT_EQ (model().getSonoplateNameFromID (fixture::userLead), "Renamed alone");
}

//==============================================================================
namespace
{
// Texts that must be bound and stored as they are.
const juce::String quoted = "it's \"quoted\"";
// Pasted into a query, this would turn id = '' into id = '' OR '1'='1', which holds for every row.
// Bound as a value it is a plain name, or an id that matches nothing.
const juce::String injection = "' OR '1'='1";
// Written as UTF-8 bytes and read by fromUTF8, so the text does not depend on the encoding of this
// source file. It has characters of two and of three bytes.
const juce::String nonAscii = juce::String::fromUTF8 ("Kl\xc3\xa4ng \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac");
const juce::String longText = juce::String::repeatedString ("x", 10000);
} // namespace

TEST_F (UIGateway, RenameTouchesOnlyTheNamedUserPreset)
{
    struct Row
    {
        juce::String id;
        juce::String name;
        bool renamed;
    };

    // The rows run one after another on the same database, so each starts from what the earlier
    // ones left: userLead is already called "New" at the second row, and userOrphan gets four
    // names in turn.
    const std::vector<Row> table {
        { fixture::userLead, "New", true },
        { fixture::userLead, "New", true }, // the same name again still renames
        { fixture::userOrphan, quoted, true },
        { fixture::userOrphan, injection, true },
        { fixture::userOrphan, nonAscii, true },
        { fixture::userOrphan, longText, true },
        { fixture::annaLead, "Taken over", false }, // a content preset
        { fixture::templateLead, "Taken over", false },
        { "sp-nobody", "New", false },
        { injection, "New", false },
        { {}, "New", false },
    };

    for (const auto& row : table)
    {
        listener.clear();
        const auto before = rows();
        // For an id without a preset this is the model's answer to an unknown id, which a refused
        // rename must leave as it was.
        const auto oldName = model().getSonoplateNameFromID (row.id);

        gateway().renameSonoplate (row.id, row.name);
        drainQueue();

        const auto after = rows();
        // The named row is taken out on both sides, so this checks that no other preset changed;
        // the next line checks the named one.
        EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::without (after, { row.id }), gatewaytest::without (before, { row.id }))) << row.id;
        EXPECT_EQ (model().getSonoplateNameFromID (row.id), row.renamed ? row.name : oldName) << row.id;
        // A rename sends one message, "id|name"; a refused one sends none.
        EXPECT_EQ (gatewaytest::payloads (listener, MessageType::SonoplateRenamedMessage),
                   row.renamed ? std::vector<juce::String> { row.id + "|" + row.name } : std::vector<juce::String> {})
            << row.id;

        // After a refusal the named row must not differ either, so here the snapshots are compared
        // whole.
        if (! row.renamed)
            EXPECT_TRUE (gatewaytest::sameRows (after, before)) << row.id;
    }
}

TEST_F (UIGateway, DeleteRemovesOnlyAUserPresetAndSaysWhetherARowWent)
{
    struct Row
    {
        juce::String id;
        bool deleted;
    };

    // The order matters: the first row deletes userLead and the second finds it gone. The last row
    // shows that a delete still works after a run of refused ones.
    const std::vector<Row> table {
        { fixture::userLead, true },
        { fixture::userLead, false }, // gone already
        { fixture::annaLead, false },
        { fixture::templateChorus, false },
        { "sp-nobody", false },
        { injection, false },
        { longText, false },
        { {}, false },
        { fixture::userOrphan, true },
    };

    for (const auto& row : table)
    {
        listener.clear();
        const auto before = rows();

        gateway().deleteSonoplate (row.id);
        drainQueue();

        const auto after = rows();
        EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::without (after, { row.id }), gatewaytest::without (before, { row.id }))) << row.id;
        // The comparison above leaves the named row out and cannot tell whether it went. The size
        // can: it drops by one for a real delete and stays the same otherwise.
        EXPECT_EQ (after.size(), before.size() - (row.deleted ? 1 : 0)) << row.id;
        // Unlike a rename, a refused delete sends its message too, with the outcome in front:
        // "false|sp-nobody".
        EXPECT_EQ (gatewaytest::payloads (listener, MessageType::UserSonoplateDeletedMessage),
                   (std::vector<juce::String> { juce::String (row.deleted ? "true|" : "false|") + row.id }))
            << row.id;
    }
}

TEST_F (UIGateway, CopyStoresANewUserPresetWithTheSourcesData)
{
    const auto before = rows();
    const auto source = model().storage.database->getSonoplateById (fixture::annaLead);
    ASSERT_NE (source, nullptr);

    // Passed in empty, so the gateway makes an id and writes it back through the reference. An id
    // that is already filled in is kept, as the next test shows.
    juce::String newId;
    gateway().copySonoplate (fixture::annaLead, "Copy", newId);
    drainQueue();

    ASSERT_EQ (newId.length(), 32);
    EXPECT_TRUE (newId.containsOnly ("0123456789abcdef")) << newId;
    EXPECT_EQ (gatewaytest::payloads (listener, MessageType::SonoplateCopiedMessage), (std::vector<juce::String> { newId }));

    const auto after = rows();
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::without (after, { newId }), before));
    ASSERT_EQ (after.size(), before.size() + 1);

    const auto copy = model().storage.database->getSonoplateById (newId);
    ASSERT_NE (copy, nullptr);
    // The source is a content preset, the copy a user preset, which rename and delete accept. It
    // takes the new name; the fields compared below come from the source.
    EXPECT_TRUE (copy->isUser);
    EXPECT_EQ (copy->name, "Copy");
    EXPECT_EQ (copy->data, source->data);
    EXPECT_EQ (copy->modelId, source->modelId);
    EXPECT_EQ (copy->effectId, source->effectId);
    EXPECT_EQ (copy->sonoplateEffectName, source->sonoplateEffectName);
    EXPECT_EQ (copy->description, source->description);
}

TEST_F (UIGateway, CopyUnderAGivenIdKeepsTheIdAndTheNameAsTheyAre)
{
    for (const auto& name : { quoted, injection, nonAscii, longText })
    {
        listener.clear();
        // An id made from the hash gives each name its own. Using one id for all would fail from
        // the second name on, since copying onto a taken id is refused.
        auto newId = "copy-" + juce::String (name.hashCode64());
        // Kept apart because newId goes in by reference and could be written to.
        const auto expectedId = newId;

        gateway().copySonoplate (fixture::userLead, name, newId);
        drainQueue();

        EXPECT_EQ (newId, expectedId);
        EXPECT_EQ (model().getSonoplateNameFromID (newId), name);
        EXPECT_EQ (gatewaytest::payloads (listener, MessageType::SonoplateCopiedMessage), (std::vector<juce::String> { newId }));
    }
}

TEST_F (UIGateway, CopyOntoAnExistingIdOrFromAnUnknownOneChangesNothing)
{
    struct Row
    {
        juce::String source;
        juce::String newId;
    };

    // There are two reasons for refusal: the first two rows name a target id that is taken, the
    // last three a source that does not exist.
    const std::vector<Row> table {
        { fixture::annaLead, fixture::userOrphan }, // the id is taken
        { fixture::annaLead, fixture::bertClean },
        { "sp-nobody", {} },
        { injection, {} },
        { {}, {} },
    };

    for (const auto& row : table)
    {
        listener.clear();
        const auto before = rows();
        // A copy, because the row is const and copySonoplate takes the id by reference.
        auto newId = row.newId;

        gateway().copySonoplate (row.source, "Copy", newId);
        drainQueue();

        EXPECT_TRUE (gatewaytest::sameRows (rows(), before)) << row.source << " onto " << row.newId;
        // A refused copy sends nothing at all, so the marker stands alone; a refused delete does
        // send its message.
        EXPECT_EQ (listener.getTypes(), (std::vector<int> { 999 })) << row.source << " onto " << row.newId;
    }
}

TEST_F (UIGateway, SaveNewStoresTheActiveSlotAndDeliversBeforeReturning)
{
    // Saving needs an active template, which the connected product brings. Its number comes back
    // as the saved preset's modelId.
    connect (103);
    const auto templateName = model().products.getNameOfCurrentlyActiveSonoplateEffect();
    ASSERT_TRUE (templateName.isNotEmpty());
    // Read before saving, because saving changes the selected slot, as the end of this test
    // checks.
    const auto expectedData = model().connectedProduct.activeSlot.getCurrentlyActiveSonoplate ("Lead");
    const auto before = rows();

    juce::String newId;
    gateway().saveNewSonoplate ("Lead", newId);

    // There is no drain before this check on purpose: a message that was only posted would still
    // be waiting in the queue, and the list would be empty.
    ASSERT_EQ (gatewaytest::payloads (listener, MessageType::SavingUserSonoplateSucceededMessage), (std::vector<juce::String> { newId }));
    EXPECT_TRUE (gatewaytest::sameRows (gatewaytest::without (rows(), { newId }), before));

    const auto saved = model().storage.database->getSonoplateById (newId);
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->isUser);
    EXPECT_EQ (saved->name, "Lead");
    EXPECT_EQ (saved->data, expectedData);
    EXPECT_EQ (saved->modelId, 103);
    EXPECT_EQ (saved->sonoplateEffectName, templateName);
    // The effect id is not taken from the slot's data here but looked up from the template that
    // bears the active name.
    EXPECT_EQ (saved->effectId, SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName.toStdString())->contentEffectId);

    // Saving also reaches into the model: the selected slot now points to the new preset and shows
    // its editor.
    auto* slot = model().products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (slot->sonoplateId, newId);
    EXPECT_TRUE (slot->showEditor);
}

TEST_F (UIGateway, SaveNewWithoutAnActiveTemplateStoresNothing)
{
    model().setConnected (false, 0);
    // Makes sure the case is really set up; with a template still active, the save would go
    // through.
    ASSERT_TRUE (model().products.getNameOfCurrentlyActiveSonoplateEffect().isEmpty());
    const auto before = rows();

    juce::String newId;
    gateway().saveNewSonoplate ("Lead", newId);
    // Needed although nothing is expected: a message posted by mistake would only show once the
    // queue has run.
    drainQueue();

    EXPECT_TRUE (gatewaytest::sameRows (rows(), before));
    EXPECT_EQ (listener.getTypes(), (std::vector<int> { 999 }));
}

TEST_F (UIGateway, RenameBoardRenamesEveryBoardWithTheIdAndAlwaysPosts)
{
    connect (258);
    auto* product = model().products.getCurrentProduct();
    ASSERT_NE (product, nullptr);
    ASSERT_TRUE (product->hasBoards);
    ASSERT_GE (product->boards.size(), 3);
    // Boards 0 and 2 share an id, with another board between them, so a search that stopped at its
    // first match would leave board 2 with its old name.
    product->boards[0]->id = "b";
    product->boards[1]->id = "other";
    product->boards[1]->name = "Other";
    product->boards[2]->id = "b";

    gateway().renameBoard ("b", "Renamed");
    gateway().renameBoard ("none", "Nobody");
    drainQueue();

    EXPECT_EQ (product->boards[0]->name, "Renamed");
    EXPECT_EQ (product->boards[1]->name, "Other");
    EXPECT_EQ (product->boards[2]->name, "Renamed");
    // One message for each call, not for each board: "b" names two boards and is reported once,
    // and "none" is reported though it names no board.
    EXPECT_EQ (gatewaytest::payloads (listener, MessageType::BoardRenamedMessage), (std::vector<juce::String> { "b|Renamed", "none|Nobody" }));
}
