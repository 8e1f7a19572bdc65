// The boards of a board product: filling a board from the device's message, single slots from stored
// presets, the refresh from the database, and the board selection.
#include "support/juce/DataModelFixture.h"
#include "ModelTestSupport.h"

#include "templates/SonoplateEffectTemplateNames.h"

using namespace modeltests;
namespace fixture = testsupport::fixture;

namespace
{
const juce::String phaser = "u-phaser"; // a preset of a board template, added by the fixture

// Product 52 connected (127 boards of 5 slots) over the named database plus one board preset.
class BoardFixture : public DataModelFixture
{
protected:
    // The order matters: the record needs the database in place, and the index is filled once the
    // extra preset is stored. The product is connected last. A failed ASSERT here ends SetUp, and
    // the test body is then not run.
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();

        appdatabase::UserSonoplateRecord record;
        record.id = phaser;
        record.creatorId = fixture::local;
        record.modelId = 52;
        record.sonoplateEffectName = SonoplateEffectTemplateNames::VorrinGorlin2Phaser;
        record.name = "My Phaser";
        record.created = record.updated = "2031-01-01T00:00:00.000Z";
        ASSERT_TRUE (model().storage.database->createUserSonoplate (record));

        fillEntityIndex();
        model().setConnected (true, 52);
    }

    // Dereferences the current product unchecked. Some tests call this after setConnected (false,
    // 0) and rely on the last product and its boards still being there.
    Product& product() { return *model().products.getCurrentProduct(); }
    ConnectedProduct& device() { return model().connectedProduct; }

    BE_Sonoplate::Ptr stored (const juce::String& id) { return model().storage.database->getSonoplateById (id); }

    // The device's board message, applied as its handler does: under boardLock.
    void setBoard (const juce::String& id, juce::Array<juce::String> ids, juce::Array<BE_Sonoplate::Ptr> presets, int index, int programChange = -1)
    {
        const juce::ScopedLock hold (device().boardLock);
        // The model takes the program change before the index, while this helper takes them the
        // other way round so that the program change can default to -1. Both are int, so a mix-up
        // would still compile.
        model().products.setBoard (id, "Board " + id, ids, presets, programChange, index);
    }

    // Five ids and what the database holds for them.
    void setFullBoard (const juce::String& id, int index, const juce::Array<juce::String>& ids)
    {
        // Runs parallel to ids: an id the database does not hold adds a null entry, which keeps
        // the later presets beside their ids.
        juce::Array<BE_Sonoplate::Ptr> presets;
        for (const auto& presetId : ids)
            presets.add (stored (presetId));
        setBoard (id, ids, presets, index);
    }

    // The board must already hold slot s, as nothing is checked here. Boards have no slots right
    // after connecting, so fill the board or add a record first.
    BoardSonoplateInfo& slot (int board, int s) { return *product().boards[board]->slots[s]; }
};

// Takes a single colour because both colour fields are expected to be equal. The family is
// compared with the first effect text and the type with the second.
void expectSlot (const BoardSonoplateInfo& info, const char* id, const char* name, const char* artist, const char* family, const char* type, juce::int32 colour)
{
    // The checks sit in a shared helper, so the trace adds the preset id to a failure to show
    // which call it came from.
    SCOPED_TRACE (id);
    EXPECT_EQ (info.sonoplateId, id);
    EXPECT_EQ (info.sonoplateName, name);
    EXPECT_EQ (info.artistName, artist);
    EXPECT_EQ (info.effectDisplayName1, family);
    EXPECT_EQ (info.effectDisplayName2, type);
    EXPECT_EQ (info.effectColour1, colour);
    EXPECT_EQ (info.effectColour2, colour);
}

// 0xFFFFFF33 is too large for a signed 32-bit value, hence the cast. The stored number is -205.
constexpr juce::int32 phaserColour = static_cast<juce::int32> (0xFFFFFF33);
} // namespace

TEST_F (BoardFixture, BoardMessageFillsEverySlotFromTheDatabase)
{
    // One id for each outcome: a preset with a board template, one with a colour but no effect
    // texts, an id that is not stored, a preset with an unknown template, and an empty slot.
    const juce::Array<juce::String> ids { phaser, fixture::annaLead, "not-stored", fixture::bertClean, "" };
    juce::Array<BE_Sonoplate::Ptr> presets;
    for (const auto& id : ids)
        presets.add (stored (id));
    // Makes sure the third entry really is null, otherwise the id-only slot below would not be
    // tested.
    ASSERT_EQ (presets[2], nullptr);

    setBoard ("B7", ids, presets, 7, 12);

    const auto& board = *product().boards[7];
    EXPECT_EQ (board.id, "B7");
    EXPECT_EQ (board.name, "Board B7");
    EXPECT_EQ (board.programChangeNumber, 12);
    ASSERT_EQ (board.slots.size(), 5);
    expectSlot (slot (7, 0), "u-phaser", "My Phaser", "Local User", "Gorlin", "Phaser", phaserColour);
    // The effect texts are empty although the colour is known, so a colour does not imply a family
    // or type name.
    expectSlot (slot (7, 1), "sp-anna-lead", "Lead Anna", "Anna Arc", "", "", 0x0099CCCC);
    expectSlot (slot (7, 2), "not-stored", "", "", "", "", -1); // the id alone
    expectSlot (slot (7, 3), "sp-bert-clean", "Clean Bert", "Bert Bolt", "", "", -1); // unknown template
    expectSlot (slot (7, 4), "", "", "", "", "", -1);

    EXPECT_EQ (device().getBoardSonoplateID (7, 1), fixture::annaLead);

    // A new message for the same position replaces the board.
    setFullBoard ("B7b", 7, { fixture::bertDeep, phaser, phaser, phaser, phaser });
    // The id and the first slot both change, so the second message overwrites the earlier content
    // instead of being merged with it.
    EXPECT_EQ (product().boards[7]->id, "B7b");
    EXPECT_EQ (device().getBoardSonoplateID (7, 0), fixture::bertDeep);
}

TEST_F (BoardFixture, BoardMessagesThatDoNotFitAreDropped)
{
    const juce::Array<juce::String> five { phaser, phaser, phaser, phaser, phaser };
    const juce::Array<BE_Sonoplate::Ptr> fivePresets { stored (phaser), stored (phaser), stored (phaser), stored (phaser), stored (phaser) };
    // Two short messages are built from this: four ids against five presets, where the counts
    // disagree, and four of each, where they agree but still do not make the five slots of a
    // board.
    auto four = five;
    four.removeLast();
    auto fourPresets = fivePresets;
    fourPresets.removeLast();

    // clang-format off
    const struct { const char* why; const char* id; juce::Array<juce::String> ids; juce::Array<BE_Sonoplate::Ptr> presets; int index; } cases[] = {
        { "one id fewer",      "B", four, fivePresets, 0   },
        { "four presets",      "B", four, fourPresets, 0   },
        { "empty id",          "",  five, fivePresets, 0   },
        { "negative index",    "B", five, fivePresets, -1  },
        { "index past boards", "B", five, fivePresets, 127 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        setBoard (c.id, c.ids, c.presets, c.index);
        // All cases share one product, so board 0 must stay empty throughout. For the indices -1
        // and 127 this also shows that the message is not redirected to the first board. Valid
        // indices run from 0 to 126.
        EXPECT_TRUE (product().boards.getFirst()->id.isEmpty()) << c.why;
    }

    // A product holding other than its configured number of boards is not filled.
    product().boards.removeLast();
    // This message would fit a complete product. With 126 of 127 boards left, the board count
    // alone is the reason it is dropped.
    setBoard ("B", five, fivePresets, 0);
    EXPECT_TRUE (product().boards.getFirst()->id.isEmpty());

    // Nor is a product without boards.
    model().setConnected (false, 0);
    model().setConnected (true, 16);
    setBoard ("B", five, fivePresets, 0);
    EXPECT_TRUE (model().products.getCurrentProduct()->boards.isEmpty());
}

TEST_F (BoardFixture, SlotQueriesStayInsideTheBoards)
{
    // Right after connecting no board has slots.
    EXPECT_EQ (device().getBoardSonoplateID (0, 0), "");

    setFullBoard ("B0", 0, { phaser, fixture::annaLead, fixture::annaLow, fixture::bertClean, fixture::bertDeep });
    // Board 1 gets a single record, so slot 1 is within the five configured slots but beyond what
    // the board holds. The add call returns the stored record, which lets the id be set in the
    // same statement.
    product().boards[1]->slots.add (std::make_unique<BoardSonoplateInfo>())->sonoplateId = "short";

    // clang-format off
    const struct { int board; int slot; const char* id; } cases[] = {
        { 0, 0,  "u-phaser"    },
        { 0, 4,  "sp-bert-deep" },
        { 0, 5,  ""            },
        { 0, -1, ""            },
        { -1, 0, ""            },
        { 1, 0,  "short"       },
        { 1, 1,  ""            }, // beyond what the board holds
        { 127, 0, ""           },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (device().getBoardSonoplateID (c.board, c.slot), c.id) << c.board << "/" << c.slot;

    // A slot record the board holds beyond the configured slots is not reported.
    for (int i = 0; i < 5; ++i)
        product().boards[2]->slots.add (std::make_unique<BoardSonoplateInfo>())->sonoplateId = "extra" + juce::String (i);
    // Index 5 now exists in the array, so only the limit of five configured slots can make the
    // query return an empty id.
    product().boards[2]->slots.add (std::make_unique<BoardSonoplateInfo>())->sonoplateId = "sixth";
    EXPECT_EQ (device().getBoardSonoplateID (2, 5), "");
}

TEST_F (BoardFixture, StoredPresetGoesIntoTheBoardSlot)
{
    // All five slots start with the same preset, so a write to a wrong slot shows up as a
    // different id.
    setFullBoard ("B0", 0, { fixture::annaLead, fixture::annaLead, fixture::annaLead, fixture::annaLead, fixture::annaLead });
    product().boards[3]->id = "B0"; // a second board with the id, not filled yet
    product().boards[5]->id = "Empty";

    // Boards are found by id, and every board with that id is updated: board 0 has its slot 2
    // replaced, while board 3, which has no slots, gets a new record.
    device().setSonoplateInBoard ("B0", phaser, 2);
    expectSlot (slot (0, 2), "u-phaser", "My Phaser", "Local User", "Gorlin", "Phaser", phaserColour);
    EXPECT_EQ (slot (0, 1).sonoplateId, fixture::annaLead);
    // The unfilled board takes it as its first record, whatever the slot.
    ASSERT_EQ (product().boards[3]->slots.size(), 1);
    EXPECT_EQ (product().boards[3]->slots[0]->sonoplateId, phaser);

    // Slot 4 is asked for, but the preset ends up at index 0, because the board had no records
    // before.
    device().setSonoplateInBoard ("Empty", fixture::bertClean, 4);
    ASSERT_EQ (product().boards[5]->slots.size(), 1);
    EXPECT_EQ (product().boards[5]->slots[0]->sonoplateName, "Clean Bert");

    // clang-format off
    const struct { const char* why; const char* board; juce::String preset; int slot; } ignored[] = {
        { "unknown preset", "B0", "not-stored",      3  },
        { "empty preset",   "B0", "",                3  },
        { "empty board",    "",   fixture::bertDeep, 3  },
        { "slot too high",  "B0", fixture::bertDeep, 5  },
        { "negative slot",  "B0", fixture::bertDeep, -1 },
    };
    // clang-format on

    for (const auto& c : ignored)
    {
        // Each case has one wrong argument. The counts below show that a slot number outside the
        // board does not append a record, neither to the full board 0 nor to board 3 with its
        // single record.
        device().setSonoplateInBoard (c.board, c.preset, c.slot);
        EXPECT_EQ (slot (0, 3).sonoplateId, fixture::annaLead) << c.why;
        EXPECT_EQ (product().boards[0]->slots.size(), 5) << c.why;
        EXPECT_EQ (product().boards[3]->slots.size(), 1) << c.why;
    }

    // After the disconnection the same kind of call, now with valid arguments, must change
    // nothing. The old slot can still be read through the product.
    model().setConnected (false, 0);
    device().setSonoplateInBoard ("B0", fixture::bertDeep, 3);
    EXPECT_EQ (slot (0, 3).sonoplateId, fixture::annaLead);
}

TEST_F (BoardFixture, BoardInfoIsRefreshedFromTheDatabase)
{
    setFullBoard ("B0", 0, { phaser, fixture::annaLead, fixture::annaLead, fixture::annaLead, fixture::annaLead });
    // This slot has an id the database does not know, so the refresh finds nothing to fill it
    // from.
    product().boards[1]->slots.add (std::make_unique<BoardSonoplateInfo>())->sonoplateId = "not-stored";

    // The reference is used again after updateBoardInfo, so the refresh has to rewrite the slot
    // record in place. If it replaced the record, this reference would dangle.
    auto& refreshed = slot (0, 0);
    refreshed.sonoplateName = refreshed.artistName = refreshed.effectDisplayName1 = refreshed.effectDisplayName2 = "stale";
    // 7 matches no colour expected here, so the check after the refresh proves that both colours
    // were written.
    refreshed.effectColour1 = refreshed.effectColour2 = 7;
    slot (1, 0).sonoplateName = "kept";

    device().updateBoardInfo();
    expectSlot (slot (0, 0), "u-phaser", "My Phaser", "Local User", "Gorlin", "Phaser", phaserColour);
    // An unknown preset leaves the slot's texts as they were instead of clearing them.
    EXPECT_EQ (slot (1, 0).sonoplateName, "kept");

    // Made stale a second time, so that a refresh while disconnected would be noticed. The text
    // has to survive the call.
    refreshed.sonoplateName = "stale";
    model().setConnected (false, 0);
    device().updateBoardInfo();
    EXPECT_EQ (slot (0, 0).sonoplateName, "stale");
}

TEST_F (BoardFixture, BoardSelection)
{
    // Boards 0 to 3 become B0 to B3. Boards 4 to 125 keep their empty id, which the selection of
    // the empty id further down depends on.
    for (int i = 0; i < 4; ++i)
        product().boards[i]->id = "B" + juce::String (i);
    product().boards[126]->id = "B2"; // a later board with the same id

    device().setSelectedBoard ("B2");
    EXPECT_EQ (device().getSelectedBoardID(), "B2");
    // With "B2" on boards 2 and 126, the lowest index is reported.
    EXPECT_EQ (device().getSelectedBoardIndex(), 2);

    // An id that no board has leaves the previous selection in place instead of clearing it.
    device().setSelectedBoard ("unknown");
    EXPECT_EQ (device().getSelectedBoardID(), "B2");
    EXPECT_EQ (device().getSelectedBoardIndex(), 2);

    // The selected board's id gone from the boards.
    product().boards[2]->id = "renamed";
    // The index is looked up from the selected id at each call and not remembered: once board 2 is
    // renamed, the search reaches board 126, and when that is renamed too, the result is -1.
    EXPECT_EQ (device().getSelectedBoardIndex(), 126);
    product().boards[126]->id = "renamed";
    EXPECT_EQ (device().getSelectedBoardIndex(), -1);

    // A disconnection selects the empty id wherever a board has it.
    device().setSelectedBoard ("");
    EXPECT_EQ (device().getSelectedBoardID(), "");
    // Boards 0 to 3 all have ids, so the first board with an empty one is board 4.
    EXPECT_EQ (device().getSelectedBoardIndex(), 4);

    // Products without boards.
    model().setConnected (false, 0);
    model().setConnected (true, 16);
    // The id is written straight into the product, past setSelectedBoard, so the empty result
    // below must come from the product having no boards and not from an unset field.
    model().products.getCurrentProduct()->selectedBoardId = "B1";
    device().setSelectedBoard ("B1");
    EXPECT_EQ (device().getSelectedBoardID(), "");
    EXPECT_EQ (device().getSelectedBoardIndex(), -1);
}
