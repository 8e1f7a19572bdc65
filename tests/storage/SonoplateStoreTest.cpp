// The facade's operations on one preset: store, update, selection, favourite, the name check, and the
// write lock that keeps a user's save out of a content transaction.
#include "StorageTestSupport.h"

#include <optional>
#include <regex>

namespace
{
namespace fx = testsupport::fixture;
using storagetest::FacadeOnNamedDatabase;

// Works on the storage, account and text() query of the base fixture, and reads rows with plain
// SQL, so that what the facade claims is checked against the table itself.
class PresetStore : public FacadeOnNamedDatabase
{
protected:
    // Column values of the preset's row, as text.
    std::string column (const juce::String& id, const std::string& name) const
    {
        // Both values are pasted into the statement. The id must therefore hold no apostrophe, and
        // the name may be any SQL expression, such as length(data).
        return text ("SELECT " + name + " FROM sonoplate WHERE id='" + id.toStdString() + "'");
    }

    // The id goes in and out: an empty one is replaced by a new id, a given one is used as it is.
    // Everything but name and midi id is fixed, so rows made here differ only in those.
    bool store (juce::String& id, const juce::String& name, int midiId = 26)
    {
        return storage->storeSonoplate (name, id, testsupport::presetData (7), midiId, fx::harmony, "Ostrel Harmony", "described");
    }

    int presetRows() const { return std::stoi (text ("SELECT COUNT(*) FROM sonoplate")); }
};

TEST_F (PresetStore, AStoredPresetGetsANewIdAndTheRowOfAUserPreset)
{
    juce::String id;
    ASSERT_TRUE (store (id, "Fresh"));

    // The length of 32 also matters to the template check, which takes shorter ids for templates.
    EXPECT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;

    EXPECT_EQ (column (id, "creatorId"), "local");
    // The caller gave just the midi id 26; the storage finds the product that belongs to it.
    EXPECT_EQ (column (id, "productId"), "41337");
    EXPECT_EQ (column (id, "modelId"), "26");
    EXPECT_EQ (column (id, "effectId"), std::to_string (fx::harmony));
    EXPECT_EQ (column (id, "sonoplateEffectName"), "Ostrel Harmony");
    EXPECT_EQ (column (id, "version"), "1");
    EXPECT_EQ (column (id, "isSynced"), "0");
    EXPECT_EQ (column (id, "isUser"), "1");
    // One time is taken for both columns, so a preset that was never updated can be told by their
    // being equal.
    EXPECT_EQ (column (id, "created"), column (id, "updated"));
    EXPECT_TRUE (std::regex_match (column (id, "created"), std::regex (R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << column (id, "created");

    const auto stored = storage->database->getSonoplateById (id);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->data, testsupport::presetData (7));
    EXPECT_EQ (stored->description, "described");
    EXPECT_EQ (storage->getSelectedSonoplate(), nullptr); // storing selects nothing
}

TEST_F (PresetStore, AnIdThatExistsIsRefusedAndItsRowKept)
{
    juce::String id;
    ASSERT_TRUE (store (id, "First"));
    const auto before = column (id, "name") + column (id, "created");

    // A copy goes in, as the call may write to its argument; the check below shows that a refusal
    // leaves it alone.
    auto again = id;
    EXPECT_FALSE (store (again, "Second"));
    EXPECT_EQ (again, id);
    EXPECT_EQ (column (id, "name") + column (id, "created"), before);

    juce::String serverId = fx::annaLead;
    EXPECT_FALSE (store (serverId, "Over a server preset"));
    EXPECT_EQ (column (fx::annaLead, "name"), "Lead Anna");
}

TEST_F (PresetStore, AnUnknownMidiIdAndEmptyDataAreStored)
{
    juce::String id;
    ASSERT_TRUE (store (id, "Nowhere", 999));
    // A midi id without a product is no reason to refuse the save: the product becomes -1 and the
    // model number is kept.
    EXPECT_EQ (column (id, "productId"), "-1");
    EXPECT_EQ (column (id, "modelId"), "999");

    juce::String empty;
    ASSERT_TRUE (storage->storeSonoplate ("Empty", empty, {}, 26, 0, "", ""));
    // SQL's length of NULL would be NULL, so 0 shows that empty data is stored as an empty value.
    EXPECT_EQ (column (empty, "length(data)"), "0");
    EXPECT_TRUE (storage->updateSonoplate (empty, "Still empty", {}, ""));
}

TEST_F (PresetStore, HostileTextsAreStoredAndReadBackExactly)
{
    // Quotes and statement ends would break SQL put together from text, % and _ are wildcards to
    // LIKE, and the UTF-8 text has characters of two, three and four bytes. The last one is 4 *
    // 2500 = 10,000 characters long. The UTF-8 literal is split because the letter e after \x9f
    // would be read as another hex digit.
    const juce::String texts[] = {
        "it's \"quoted\"",
        "100% sure_",
        "' OR '1'='1",
        "x'); DROP TABLE sonoplate; --",
        juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"
                                "e \xe2\x9c\x93 \xf0\x9f\x8e\xb8"),
        juce::String::repeatedString ("long", 2500),
    };

    for (const auto& hostile : texts)
    {
        // The id carries the same text, so look-ups by id are tried with it too, and the ids
        // differ from one text to the next.
        auto id = "id " + hostile;
        ASSERT_TRUE (storage->storeSonoplate (hostile, id, testsupport::presetData (1), 26, fx::harmony, hostile, hostile)) << hostile;

        storage->setSelectedSonoplate (id);
        const auto stored = storage->getSelectedSonoplate();
        ASSERT_NE (stored, nullptr) << hostile;
        EXPECT_EQ (stored->id, id);
        EXPECT_EQ (stored->name, hostile);
        EXPECT_EQ (stored->description, hostile);
        EXPECT_EQ (stored->sonoplateEffectName, hostile);

        EXPECT_FALSE (storage->sonoplateNameForMidiIdIsUnique (hostile, 26));
        EXPECT_TRUE (storage->updateSonoplate (id, hostile + "!", testsupport::presetData (2), hostile));
        // No new selection is made here: updating the selected preset must refresh it by itself.
        EXPECT_EQ (storage->getSelectedSonoplate()->name, hostile + "!");
    }

    // One new row for each text and none lost, so no text acted as a statement of its own.
    EXPECT_EQ (presetRows(), fx::presetCount + (int) std::size (texts));
}

TEST_F (PresetStore, UpdatingTheSelectedPresetSelectsItAgain)
{
    storage->setSelectedSonoplate (fx::userLead);
    // Held across the update, to show that the storage puts a new object in the selection and does
    // not change the one a caller may still be reading.
    const auto before = storage->getSelectedSonoplate();
    ASSERT_NE (before, nullptr);
    const auto updatedBefore = column (fx::userLead, "updated");

    ASSERT_TRUE (storage->updateSonoplate (fx::userLead, "Renamed", testsupport::presetData (99, 40), "new words"));

    const auto after = storage->getSelectedSonoplate();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->name, "Renamed");
    EXPECT_EQ (after->description, "new words");
    EXPECT_EQ (after->data, testsupport::presetData (99, 40));
    EXPECT_EQ (before->name, "My Lead"); // a copy taken earlier stays as it was
    EXPECT_EQ (column (fx::userLead, "isSynced"), "0");
    EXPECT_NE (column (fx::userLead, "updated"), updatedBefore);
}

TEST_F (PresetStore, UpdatingAnotherPresetOrNoneLeavesTheSelection)
{
    storage->setSelectedSonoplate (fx::userLead);
    const auto selected = storage->getSelectedSonoplate();
    ASSERT_NE (selected, nullptr);

    EXPECT_TRUE (storage->updateSonoplate (fx::userOrphan, "Other", testsupport::presetData (3), ""));
    // Compares the pointers: the selection must be the same object, not a reloaded one with equal
    // content.
    EXPECT_EQ (storage->getSelectedSonoplate(), selected);

    // A save of a preset that is gone stores nothing and says so.
    const auto rows = text ("SELECT group_concat(name || updated, ',') FROM sonoplate");
    // The joined names and update times of all rows were taken before this call, so a change to
    // any other preset would show as well.
    EXPECT_FALSE (storage->updateSonoplate ("no-such-preset", "Ghost", testsupport::presetData (4), ""));
    EXPECT_EQ (text ("SELECT group_concat(name || updated, ',') FROM sonoplate"), rows);
    EXPECT_EQ (storage->getSelectedSonoplate(), selected);
}

TEST_F (PresetStore, SelectingTheEmptyOrAnUnknownIdSelectsNothing)
{
    for (const juce::String id : { "", "no-such-preset" })
    {
        // A real preset is selected before each id, so the empty selection afterwards must come
        // from the id and not from the round before.
        storage->setSelectedSonoplate (fx::annaLead);
        ASSERT_NE (storage->getSelectedSonoplate(), nullptr);
        storage->setSelectedSonoplate (id);
        EXPECT_EQ (storage->getSelectedSonoplate(), nullptr) << id;
    }

    storage->setSelectedSonoplate (fx::annaLead);
    const auto selected = storage->getSelectedSonoplate();
    EXPECT_EQ (selected->id, fx::annaLead);
    ASSERT_NE (selected->product, nullptr); // entities come from the installed cache
    EXPECT_EQ (selected->product->name, "Ostrel Pedal");
}

TEST_F (PresetStore, TemplateIdsHaveOneToThirtyOneCharacters)
{
    EXPECT_FALSE (storage->getSelectedSonoplateIsATemplate());

    // 31 characters but 62 bytes, so the limit must count characters and not bytes.
    const auto multiByte = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 31); // 62 bytes

    // 31 and 32 lie on either side of the limit. Ids the storage makes have 32 characters, so they
    // fall just outside and a user's new preset is no template.
    const struct
    {
        juce::String id;
        bool isTemplate;
    } cases[] = {
        { juce::String::repeatedString ("t", 31), true },
        { multiByte, true },
        { juce::String::repeatedString ("t", 32), false },
        { "T", true },
    };

    for (const auto& c : cases)
    {
        auto id = c.id;
        ASSERT_TRUE (store (id, "Template test"));
        storage->setSelectedSonoplate (id);
        ASSERT_NE (storage->getSelectedSonoplate(), nullptr);
        EXPECT_EQ (storage->getSelectedSonoplateIsATemplate(), c.isTemplate) << c.id;
    }

    juce::String made;
    ASSERT_TRUE (store (made, "Made here"));
    storage->setSelectedSonoplate (made);
    EXPECT_FALSE (storage->getSelectedSonoplateIsATemplate());
    EXPECT_FALSE (SonoplateStorage::isTemplateId (""));
}

TEST_F (PresetStore, AFavouriteReachesTheSelectionOnlyWhenSelectedAgain)
{
    storage->setSelectedSonoplate (fx::userLead);
    ASSERT_FALSE (storage->getSelectedSonoplate()->isFavorite);

    EXPECT_TRUE (storage->updateSonoplateFavorite (fx::userLead, true));
    // The selection is a copy taken earlier: the row already says 1 while the copy still says
    // false, until refreshSelectedSonoplate reads it again. updateSonoplate, in contrast, renews
    // the selection itself.
    EXPECT_FALSE (storage->getSelectedSonoplate()->isFavorite);
    EXPECT_EQ (column (fx::userLead, "isFavorite"), "1");

    storage->refreshSelectedSonoplate();
    EXPECT_TRUE (storage->getSelectedSonoplate()->isFavorite);

    // A toggle that stored nothing says so, so the library can take it back.
    EXPECT_FALSE (storage->updateSonoplateFavorite ("no-such-preset", true));
}

TEST_F (PresetStore, ADescriptionIsWrittenOnlyIntoAStoredUserPreset)
{
    const auto hostile = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                 "e \"x\"\\\n\t")
                         + juce::String::repeatedString ("z", 10000);
    EXPECT_TRUE (storage->updateSonoplateDescription (fx::userLead, hostile));
    EXPECT_EQ (storage->database->getSonoplateById (fx::userLead)->description, hostile);

    // The maker's preset and an unknown id change no row and say so.
    const auto before = column (fx::annaLead, "description");
    // The row exists, so the refusal rests on its not being a user preset; the same call on
    // userLead succeeds above.
    EXPECT_FALSE (storage->updateSonoplateDescription (fx::annaLead, "mine now"));
    EXPECT_EQ (column (fx::annaLead, "description"), before);
    EXPECT_FALSE (storage->updateSonoplateDescription ("no-such-preset", "x"));
    EXPECT_FALSE (storage->updateSonoplateDescription ({}, "x"));
}

TEST_F (PresetStore, TheNameCheckBelongsToTheCurrentCreator)
{
    juce::String id;
    ASSERT_TRUE (storage->storeSonoplate ("Lead", id, testsupport::presetData (5), 12, 0, "Vibrato", ""));

    EXPECT_FALSE (storage->sonoplateNameForMidiIdIsUnique ("Lead", 12));
    EXPECT_TRUE (storage->sonoplateNameForMidiIdIsUnique ("Lead", 13));
    // The check tells upper from lower case.
    EXPECT_TRUE (storage->sonoplateNameForMidiIdIsUnique ("lead", 12));

    // The stored "Lead" belongs to the local creator, so it does not count against the creator who
    // has just logged in.
    account->logIn ("user-object-42");
    EXPECT_TRUE (storage->sonoplateNameForMidiIdIsUnique ("Lead", 12));

    juce::String next;
    // The same name and midi id are now stored twice, once for each creator, and after the logout
    // the local row counts again.
    ASSERT_TRUE (storage->storeSonoplate ("Lead", next, testsupport::presetData (6), 12, 0, "Vibrato", ""));
    EXPECT_EQ (column (next, "creatorId"), "user-object-42");
    EXPECT_FALSE (storage->sonoplateNameForMidiIdIsUnique ("Lead", 12));

    account->logOut();
    EXPECT_FALSE (storage->sonoplateNameForMidiIdIsUnique ("Lead", 12));
}

TEST_F (PresetStore, AllPresetsAreThoseWithAnArtistAndAProduct)
{
    const auto presets = storage->getAllSonoplates();

    juce::StringArray ids;

    for (const auto& preset : presets)
        ids.add (preset->id);

    // The orphan has no product row; ordered by artist name, product name, preset name.
    const juce::StringArray expected { fx::annaLow, fx::annaLead, fx::bertClean, fx::bertDeep, fx::userLead, fx::sameTwoTone, fx::sameOneTone, fx::templateChorus, fx::templateLead };
    EXPECT_EQ (ids, expected);
}

// ---- the write lock ----

class WriteLock : public PresetStore
{
protected:
    appdatabase::StorageWriteLock& writeLock() { return storage->database->getWriteLock(); }

    // Waits until exactly one writer is queued on the lock, so that a test goes on only when the
    // other thread has really come to a stop there.
    bool aWriterWaits()
    {
        return storagetest::waitUntil ([this]
                                       { return writeLock().getNumWaitingWriters() == 1; });
    }
};

TEST_F (WriteLock, ASaveWaitsForAnOpenTransactionAndOutlivesItsEnd)
{
    for (const bool commit : { false, true })
    {
        SCOPED_TRACE (commit ? "committed" : "rolled back");
        const juce::String savedId = commit ? "saved-while-committing" : "saved-while-rolling-back";
        // Empty until the other thread has its answer, which tells a save that never ran from one
        // that failed. It is read only after join, so the two threads do not touch it at the same
        // time.
        std::optional<bool> saved;
        // Declared outside the block because it can be joined only after the transaction has
        // ended; a join inside would wait for a save that waits for this very transaction.
        std::thread saver;

        {
            SonoplateStorage::WriteTransaction transaction (*storage->database);
            ASSERT_TRUE (transaction.isOpen());
            ASSERT_TRUE (storage->database->updateSonoplateName (fx::annaLead, "From the package"));

            saver = std::thread ([this, &saved, savedId]
                                 {
                                     // store() writes to its id, so the thread works on a copy of
                                     // its own.
                                     auto id = savedId;
                                     saved = store (id, "The user's save"); });

            ASSERT_TRUE (aWriterWaits());
            EXPECT_EQ (storage->database->getSonoplateById (savedId), nullptr);

            if (commit)
                EXPECT_TRUE (transaction.commit());
            else
                EXPECT_TRUE (transaction.rollBack());
        }

        saver.join();
        ASSERT_TRUE (saved.has_value());
        EXPECT_TRUE (*saved);
        EXPECT_EQ (column (savedId, "name"), "The user's save");
        // The transaction's own change follows its end, while the save, made after it, stays in
        // both rounds.
        EXPECT_EQ (column (fx::annaLead, "name"), commit ? "From the package" : "Lead Anna");
        // Puts the shipped name back, so the second round starts from the same row.
        ASSERT_TRUE (storage->database->updateSonoplateName (fx::annaLead, "Lead Anna"));
    }
}

TEST_F (WriteLock, AnUnfinishedTransactionRollsBackAndNestedOnesFollowTheOuter)
{
    {
        // Neither committed nor rolled back by hand: leaving the block must undo the change.
        SonoplateStorage::WriteTransaction transaction (*storage->database);
        ASSERT_TRUE (storage->database->updateSonoplateName (fx::annaLead, "Dropped"));
    }

    EXPECT_EQ (column (fx::annaLead, "name"), "Lead Anna");

    {
        SonoplateStorage::WriteTransaction outer (*storage->database);
        ASSERT_TRUE (storage->database->updateSonoplateName (fx::annaLead, "Outer"));

        {
            SonoplateStorage::WriteTransaction inner (*storage->database);
            ASSERT_TRUE (inner.isOpen());
            ASSERT_TRUE (storage->database->updateSonoplateName (fx::bertClean, "Inner"));
            // An inner commit only hands its changes to the outer transaction. They can be read
            // from then on, yet the outer rollback below takes them back too.
            EXPECT_TRUE (inner.commit());
            EXPECT_FALSE (inner.isOpen());
        }

        {
            SonoplateStorage::WriteTransaction discarded (*storage->database);
            // An inner transaction left unfinished undoes its own change alone; what the outer one
            // and the committed inner one wrote stays until the outer one ends.
            ASSERT_TRUE (storage->database->updateSonoplateName (fx::bertDeep, "Discarded"));
        }

        EXPECT_EQ (column (fx::bertDeep, "name"), "Deep Bert");
        EXPECT_EQ (column (fx::bertClean, "name"), "Inner");
        EXPECT_TRUE (outer.rollBack());
    }

    EXPECT_EQ (column (fx::annaLead, "name"), "Lead Anna");
    EXPECT_EQ (column (fx::bertClean, "name"), "Clean Bert");
}

TEST_F (WriteLock, ReconnectingWaitsForAnOpenTransaction)
{
    std::thread reconnect;

    {
        SonoplateStorage::WriteTransaction transaction (*storage->database);
        ASSERT_TRUE (storage->database->updateSonoplateName (fx::annaLead, "Kept"));

        // Opening the database again replaces the connection the transaction runs on, so it has to
        // queue like a writer; otherwise the commit below would find its transaction gone.
        reconnect = std::thread ([this]
                                 { storage->database->openEncrypted(); });

        ASSERT_TRUE (aWriterWaits());
        EXPECT_TRUE (transaction.commit());
    }

    reconnect.join();
    EXPECT_EQ (column (fx::annaLead, "name"), "Kept");
}

// ---- a database that does not open ----

class DamagedDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory());
        juce::MemoryBlock junk = testsupport::presetData (11, 8192);
        // 8192 bytes that are no database lie under the current database's name before the storage
        // is made, so the constructor has to get through a failed open.
        ASSERT_TRUE (root.getChildFile ("databaseV1.sqlite3").replaceWithData (junk.getData(), junk.getSize()));
        // Constructed without Options, so this fixture offers it no shipped database to put in the
        // damaged one's place.
        storage = std::make_unique<SonoplateStorage> (root);
    }

    testsupport::TempFolder home { "sonoplate-damaged" };
    juce::File root = storagetest::asFile (home.path() / "SonoPlate");
    std::unique_ptr<SonoplateStorage> storage;
};

TEST_F (DamagedDatabase, WritersFailReadersFindNothingAndTheSelectionIsEmpty)
{
    juce::String id;
    EXPECT_FALSE (storage->storeSonoplate ("Lost", id, testsupport::presetData (1), 26, 0, "", ""));
    EXPECT_EQ (id.length(), 32); // the caller still learns the id it would have had
    EXPECT_FALSE (storage->updateSonoplate (fx::annaLead, "x", testsupport::presetData (1), ""));
    EXPECT_FALSE (storage->updateSonoplateFavorite (fx::annaLead, true));
    EXPECT_FALSE (storage->updateSonoplateDescription (fx::userLead, "x"));
    // Gives no result to check; the call just has to come back with no usable database behind it.
    storage->updateArtistImage (fx::local, "x.png");
    // With no row to be read, no name is taken, so the check answers as for an empty table.
    EXPECT_TRUE (storage->sonoplateNameForMidiIdIsUnique ("Lead", 26));
    EXPECT_TRUE (storage->getAllSonoplates().isEmpty());

    storage->setSelectedSonoplate (fx::annaLead);
    EXPECT_EQ (storage->getSelectedSonoplate(), nullptr);
    // Refreshing with nothing selected must leave it so, which the template check after it relies
    // on.
    storage->refreshSelectedSonoplate();
    EXPECT_FALSE (storage->getSelectedSonoplateIsATemplate());

    appdatabase::request::SonoplateList presets;
    EXPECT_TRUE (storage->getSelectedSonoplates (presets).isEmpty());
}
} // namespace
