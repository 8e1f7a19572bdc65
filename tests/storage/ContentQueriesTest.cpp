/*
 * Drives the content queries of the database layer against a prefilled database and checks many
 * results with plain SQL, so that a mistake in a write is not hidden by the same mistake in a
 * read. The suites are aliases of one fixture class, which splits the test names by topic while
 * the tests share its db, file, folder and index members. Entities attached to a preset come from
 * the index and not from the preset's row, so one grouping test changes the index and leaves the
 * database alone. Expected orders and counts rest on the fixture's rows: a row added there shifts
 * numbers here.
 */
#include "StorageTestSupport.h"

#include "storage/ContentSchema.h"
#include "storage/TimeText.h"

namespace
{
using namespace appdatabase;
using namespace appdatabase::request;
namespace fx = testsupport::fixture;
using storagetest::NamedDatabase;

using ContentPreparation = NamedDatabase;
using ContentUpserts = NamedDatabase;
using ContentImages = NamedDatabase;
using ContentReaders = NamedDatabase;
using ContentMapping = NamedDatabase;
using ContentThreads = NamedDatabase;

// Keeps the given order and any duplicates, so a comparison with the result checks the order of a
// reader's answer as well as its members.
juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray array;

    for (const auto& item : items)
        array.add (item);

    return array;
}

// Reduces a list to its ids in list order, which lets one comparison cover both content and
// sorting. The entries must not be null, as the id is read without a check.
juce::StringArray idsOf (const SonoplateList& presets)
{
    juce::StringArray ids;

    for (const auto& preset : presets)
        ids.add (preset->id);

    return ids;
}

// ---- preparation ----

TEST_F (ContentPreparation, EveryQueryPreparesOnANewDatabaseInTheCatalogueOrder)
{
    // clang-format off
    const juce::StringArray order {
        "GetDatabaseVersion", "GetLatestUpdateTime", "AreImageLocationsInitialized", "CreateTableIndices", "CreateUserSonoplate",
        "DeleteSonoplate", "DeleteAUsersSonoplates", "DeleteFactorySonoplates", "UpdateSonoplate", "UpdateSonoplateName",
        "UpdateSonoplateDescription", "UpdateSonoplateData", "UpdateSonoplateFavorite", "UpdateSonoplateFeatured", "UpdateCloudId",
        "SonoplateNameForMidiIDIsUnique", "UpdateArtistImage", "GetArtists", "GetSonoplates", "GetCloudId", "CreateOrUpdateSonoplate",
        "CreateOrUpdateArtist", "CreateOrUpdateProduct", "CreateOrUpdateEffect", "CreateOrUpdateSelectType", "CreateOrUpdateProductType",
        "ArtistsNeedingGraphics", "ArtistsGraphicsUpdated", "ProductsNeedingGraphics", "ProductsGraphicsUpdated", "EffectsNeedingGraphics",
        "EffectsGraphicsUpdated", "ProductTypesNeedingGraphics", "ProductTypesGraphicsUpdated", "SelectTypesNeedingGraphics",
        "SelectTypesGraphicsUpdated", "GetSonoplatesForArtistGroupedByProduct", "GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect",
        "GetSonoplatesForArtistAndProduct", "GetSonoplatesForEffectAndProduct", "GetSonoplatesForEffectAndProductAndArtist",
        "GetEffectsForProduct", "GetEffectsForProductAndArtist", "GetSonoplatesForProductGroupedByArtist",
        "GetUserSonoplatesForProductAndSonoplateEffect", "GetSonoplatesForEffectGroupedByArtist",
        "GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID", "GetArtistsForProductAndSonoplateEffect",
        "GetInitializedProductCmsIDsForCmsIDs", "GetSonoplateById", "GetArtistById", "GetProductByCmsID", "GetEffectById",
        "GetSelectedSonoplates", "GetSelectedSonoplatesOfAnArtist", "GetSelectedSonoplatesOfAProduct", "GetSelectedSonoplatesOfAnEffect", "GetSelectedArtists", "GetSelectedProducts", "GetArtistMapSimple", "GetArtistMap", "GetProductMap",
        "GetEffectMap", "GetProductTypeMap", "GetSelectTypeMap", "GetFavouriteSonoplates", "GetFavouriteSonoplateRows", "GetProductNameRanks", "GetArtistNameRanks",
        "GetSonoplatesWithoutDataForArtistAndProduct", "GetFirstSonoplateEffectNameForArtistAndProduct",
        "GetSonoplateNamesForMidiIDStartingWith", "GetProductIdsSharingItsName", "GetArtistIdsSharingItsName",
        "GetFirstSonoplateEffectNameForEffectAndProduct", "GetFirstSonoplateEffectNameForEffectAndProductAndArtist",
    };
    // clang-format on

    const auto catalogue = db->catalogue();
    // The catalogue pairs names with query objects, the registered list holds the objects alone;
    // the loop below demands the same objects in the same order. A new query therefore needs its
    // name at the right place in the list above and a higher number in the three size checks.
    const auto registered = db->getRegisteredQueries();
    ASSERT_EQ (76, order.size());
    ASSERT_EQ (76u, catalogue.size());
    // The sizes are asserted before the loop because registered is indexed with the catalogue's
    // positions, and a shorter vector would be read past its end.
    ASSERT_EQ (76u, registered.size());

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        SCOPED_TRACE (catalogue[i].first);
        EXPECT_EQ (order[(int) i], catalogue[i].first);
        EXPECT_EQ (registered[i], catalogue[i].second);
        EXPECT_TRUE (catalogue[i].second->isPrepared());
    }

    EXPECT_EQ (1, db->getDatabaseVersion());
}

// A file of zero bytes is a valid, empty SQLite database, so opening it succeeds while each
// statement fails to prepare for want of its tables.
TEST_F (ContentPreparation, NoneOnAnEmptyFile)
{
    const auto empty = storagetest::asFile (folder.path() / "empty.sqlite3");
    ASSERT_TRUE (empty.create());
    {
        // The inner block ends the layer's life before the file size is read, so anything written
        // on closing would be seen too.
        DBal layer (empty.getFullPathName().toRawUTF8());

        for (const auto& [name, query] : layer.catalogue())
            EXPECT_FALSE (query->isPrepared()) << name;

        // Calls on unprepared queries must return quietly with a neutral answer: an empty list,
        // null, 0 or false. The name check is the exception in kind: it answers true, although the
        // same creator, name and model count as taken in the filled database.
        SonoplateList presets;
        layer.getSonoplates (presets, {}, 0, {});
        EXPECT_TRUE (presets.isEmpty());
        EXPECT_EQ (nullptr, layer.getSonoplateById (fx::annaLead));
        EXPECT_EQ (0, layer.createTableIndices());
        EXPECT_FALSE (layer.deleteSonoplate (fx::annaLead));
        EXPECT_TRUE (layer.sonoplateNameForMidiIDIsUnique (fx::local, "My Lead", 26));
    }
    // Still zero bytes: neither opening the file nor any of the calls above made SQLite write a
    // database header.
    EXPECT_EQ (0, empty.getSize());
}

// The table is dropped before open(), since the state of a query is settled when the layer
// prepares it against the tables that exist then.
TEST_F (ContentPreparation, AMissingTableMakesOnlyItsUsersInert)
{
    ASSERT_EQ (SQLITE_OK, exec ("DROP TABLE joinProductEffect"));
    open();

    // One comparison covers both directions: the named query must be unprepared, and the others
    // must be prepared, because the left side is false for that single name.
    for (const auto& [name, query] : db->catalogue())
        EXPECT_EQ (juce::String (name) != "GetSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect", query->isPrepared()) << name;

    // The group put in beforehand shows that an inert reader still empties its output; a caller
    // would otherwise take old groups for an answer.
    SonoplateGroups groups { { "stale", {} } };
    db->getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (groups, fx::anna, fx::ostrelPedal, {}, {});
    EXPECT_TRUE (groups.empty());
    EXPECT_NE (nullptr, db->getSonoplateById (fx::annaLead));
}

// Creating the schema on a file that exists returns false and leaves the content as it was. The
// second half guards the preset readers, whose select clause names many columns without a table:
// SQLite refuses to prepare a statement in which such a name fits two joined tables.
TEST_F (ContentPreparation, TheSchemaRefusesAnExistingFileAndNamesNoEntityColumnLikeAPresetColumn)
{
    const auto before = file.loadFileAsString();
    EXPECT_FALSE (createContentDatabase (file));
    EXPECT_EQ (before, file.loadFileAsString());

    // The readers' unqualified columns must stay unambiguous when a reader joins artist, product or effect.
    const juce::StringArray presetColumns { "id", "effectId", "productId", "modelId", "youtubeId", "videoHeadline", "videoDescription", "soundcloudId", "soundcloudType", "segment", "isFavorite", "data", "readPermission", "isUser", "cloudId", "sonoplateEffectName", "isFeatured", "artistId" };

    for (const auto* table : { "artist", "product", "effect" })
        for (const auto& column : presetColumns)
            EXPECT_EQ ("0", text ("SELECT count(*) FROM pragma_table_info('" + std::string (table) + "') WHERE name='" + column.toStdString() + "'"))
                << table << "." << column;

    // Counts the indices whose name begins with IDX; those SQLite makes itself for unique columns
    // are named sqlite_autoindex and stay out of the count.
    EXPECT_EQ ("13", text ("SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'IDX%'"));
}

// ---- upserts ----

TEST_F (ContentUpserts, TypedContentChangesOnlyWhenNewerAndKeepsCreatedAndGraphicsUpdated)
{
    // Lets one loop test four upserts that take different records. The lambdas pass name and both
    // times through, and fix the description at "new" and graphicsUpdated at the year 2099, so
    // that a column wrongly written or wrongly kept is recognisable by its value.
    struct Case
    {
        const char* table;
        std::string key; // the row's key column test
        std::function<WriteResult (const juce::String& name, const juce::String& created, const juce::String& updated)> upsert;
    };

    // clang-format off
    const Case cases[] = {
        { "product", "cmsId=" + std::to_string (fx::ostrelPedal), [this] (auto& name, auto& created, auto& updated)
            { return db->createOrUpdateProduct ({ fx::ostrelPedal, fx::boardType, fx::multiSelect, name, "new", "", "", "", false, true, created, updated, "2099-01-01T00:00:00.000Z" }); } },
        { "effect", "cmsId=" + std::to_string (fx::harmony), [this] (auto& name, auto& created, auto& updated)
            { return db->createOrUpdateEffect ({ fx::harmony, name, "new", "", "", "", "", "", false, created, updated, "2099-01-01T00:00:00.000Z" }); } },
        { "selectType", "cmsId=" + std::to_string (fx::stompSelect), [this] (auto& name, auto& created, auto& updated)
            { return db->createOrUpdateSelectType ({ fx::stompSelect, name, "new", "", created, updated, "2099-01-01T00:00:00.000Z" }); } },
        { "productType", "cmsId=" + std::to_string (fx::pedalType), [this] (auto& name, auto& created, auto& updated)
            { return db->createOrUpdateProductType ({ fx::pedalType, name, "new", "", "", created, updated, "2099-01-01T00:00:00.000Z" }); } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.table);
        const std::string where = std::string (" FROM ") + c.table + " WHERE " + c.key;
        // Gives the row a graphicsUpdated of its own, different from the delivered 2099, so the
        // last check of the loop can tell a kept value from an overwritten one.
        ASSERT_EQ (SQLITE_OK, exec (std::string ("UPDATE ") + c.table + " SET graphicsUpdated='2024-07-01T00:00:00.000Z' WHERE " + c.key));
        const auto created = text ("SELECT created" + where);
        const auto updated = juce::String (text ("SELECT updated" + where));

        // Delivers the very time the row already has. Equal does not count as newer, so the write
        // reports success with 0 changed rows and the name stays; callers that need to know
        // whether something changed must look at changedRows.
        const auto same = c.upsert ("Equal", "2000-01-01T00:00:00.000Z", updated);
        EXPECT_TRUE (same.succeeded);
        EXPECT_EQ (0, same.changedRows);
        EXPECT_NE ("Equal", text ("SELECT name" + where));

        // A later updated replaces name, description and updated. The created time of 2000 that
        // comes with it is ignored, and so is the graphicsUpdated, as the last two checks of the
        // loop show.
        const auto newer = c.upsert ("Newer", "2000-01-01T00:00:00.000Z", "2025-01-01T00:00:00.000Z");
        EXPECT_TRUE (newer.succeeded);
        EXPECT_EQ (1, newer.changedRows);
        EXPECT_EQ ("Newer", text ("SELECT name" + where));
        EXPECT_EQ ("new", text ("SELECT description" + where));
        EXPECT_EQ ("2025-01-01T00:00:00.000Z", text ("SELECT updated" + where));
        EXPECT_EQ (created, text ("SELECT created" + where));
        EXPECT_EQ ("2024-07-01T00:00:00.000Z", text ("SELECT graphicsUpdated" + where));
    }

    // Read after the loop, when the product row has taken the newer delivery: its type is the
    // delivered board type and its multi-effect flag is set.
    EXPECT_EQ ("2", text ("SELECT productTypeId FROM product WHERE cmsId=" + std::to_string (fx::ostrelPedal)));
    EXPECT_EQ ("1", text ("SELECT isMultiEffectVersionProduct FROM product WHERE cmsId=" + std::to_string (fx::ostrelPedal)));
}

TEST_F (ContentUpserts, AnArtistIsOverwrittenEvenByAnOlderDelivery)
{
    const auto where = " FROM artist WHERE creatorId='" + fx::anna.toStdString() + "'";
    const auto created = text ("SELECT created" + where);

    // Unlike the four upserts above, this one does not compare times: an updated of 2001 goes in,
    // together with the name and the editable flag. The delivered created and graphicsUpdated,
    // both 1999, must not arrive; the latter still reads as time zero, so the artist's picture
    // stays due.
    const auto result = db->createOrUpdateArtist ({ fx::anna, "Anna Again", "older news", "https://www.example.com/a", "https://img.example.com/a2.png", true, "1999-01-01T00:00:00.000Z", "2001-01-01T00:00:00.000Z", "1999-01-01T00:00:00.000Z" });
    EXPECT_TRUE (result.succeeded);
    EXPECT_EQ ("Anna Again", text ("SELECT name" + where));
    EXPECT_EQ ("1", text ("SELECT canBeEdited" + where));
    EXPECT_EQ ("2001-01-01T00:00:00.000Z", text ("SELECT updated" + where));
    EXPECT_EQ (created, text ("SELECT created" + where));
    EXPECT_EQ (timeZeroText().toStdString(), text ("SELECT graphicsUpdated" + where));
}

TEST_F (ContentUpserts, ARedeliveredPresetKeepsTheUsersColumnsAndIsReadableAgain)
{
    // Starts with the FROM part so that it can follow any SELECT. The UPDATE below cuts that part
    // off again with substr, which leaves the WHERE condition alone; the text cut must match the
    // start of this string exactly.
    const auto where = " FROM sonoplate WHERE id='" + fx::annaLead.toStdString() + "'";
    // Sets three columns to values the delivery does not carry. version and isSynced must survive
    // as 3 and 1, while readPermission has to go from 0 back to 1, which is what makes the preset
    // readable again.
    ASSERT_EQ (SQLITE_OK, exec ("UPDATE sonoplate SET readPermission=0, version=3, isSynced=1" + where.substr (std::string (" FROM sonoplate").size())));
    const auto created = text ("SELECT created" + where);

    // Differs from the stored row in the columns checked below, so for each of them it is clear
    // whether the stored or the delivered value won. isFeatured is left at the record's default,
    // which turns the stored 1 into 0.
    SonoplateRecord again;
    again.id = fx::annaLead;
    again.creatorId = fx::bert;
    again.effectId = fx::drive;
    again.modelId = 99;
    again.productId = fx::bassX;
    again.sonoplateEffectName = "Other Template";
    again.name = "Lead Renamed";
    again.segment = "Bass";
    again.data = testsupport::presetData (77);
    again.created = "2000-01-01T00:00:00.000Z";
    again.updated = "2024-12-01T00:00:00.000Z";
    ASSERT_TRUE (db->createOrUpdateSonoplate (again));

    EXPECT_EQ ("Lead Renamed", text ("SELECT name" + where));
    EXPECT_EQ (fx::bert.toStdString(), text ("SELECT creatorId" + where));
    EXPECT_EQ ("Bass", text ("SELECT segment" + where));
    EXPECT_EQ ("2024-12-01T00:00:00.000Z", text ("SELECT updated" + where));
    EXPECT_EQ ("0", text ("SELECT isFeatured" + where));
    // Kept:
    EXPECT_EQ ("1", text ("SELECT isFavorite" + where));
    EXPECT_EQ ("cloud-anna-lead", text ("SELECT cloudId" + where));
    // Effect, product, model and template name stay as first stored, although the record carries
    // other values: 99, for example, does not replace the model 26.
    EXPECT_EQ (std::to_string (fx::harmony), text ("SELECT effectId" + where));
    EXPECT_EQ (std::to_string (fx::ostrelPedal), text ("SELECT productId" + where));
    EXPECT_EQ ("26", text ("SELECT modelId" + where));
    EXPECT_EQ ("Ostrel Harmony", text ("SELECT sonoplateEffectName" + where));
    EXPECT_EQ (created, text ("SELECT created" + where));
    EXPECT_EQ ("3", text ("SELECT version" + where));
    EXPECT_EQ ("1", text ("SELECT isSynced" + where));
    // The column default:
    EXPECT_EQ ("1", text ("SELECT readPermission" + where));
}

// A row marked as the user's own is out of reach for deliveries, even under the same id and with a
// much later time.
TEST_F (ContentUpserts, ADeliveredPresetNeverOverwritesAUserPreset)
{
    const auto before = db->getSonoplateById (fx::userLead);
    ASSERT_NE (nullptr, before);

    SonoplateRecord delivered;
    delivered.id = fx::userLead;
    delivered.creatorId = fx::anna;
    delivered.name = "Server Name";
    delivered.data = testsupport::presetData (5);
    delivered.updated = "2035-01-01T00:00:00.000Z";
    const auto result = db->createOrUpdateSonoplate (delivered);

    // The refusal is not an error: the call succeeds with 0 changed rows, just like a delivery
    // that is not newer, so succeeded alone does not tell that the preset was stored.
    EXPECT_TRUE (result.succeeded);
    EXPECT_EQ (0, result.changedRows);
    const auto after = db->getSonoplateById (fx::userLead);
    ASSERT_NE (nullptr, after);
    EXPECT_EQ ("My Lead", after->name);
    EXPECT_EQ (fx::local, after->artistId);
    EXPECT_TRUE (after->isUser);
    EXPECT_EQ (before->data, after->data);
}

TEST_F (ContentUpserts, CreatingAUserPresetUnderAnExistingIdFailsAndChangesNothing)
{
    // Creating is a plain insert in effect: an id already in use makes it fail instead of
    // replacing the row, in contrast to the createOrUpdate calls.
    const auto result = db->createUserSonoplate ({ fx::annaLead, fx::local, 0, -1, 12, "T", "Stolen", "", {}, 1, false, "t", "t" });
    EXPECT_FALSE (result.succeeded);
    EXPECT_EQ ("Lead Anna", db->getSonoplateById (fx::annaLead)->name);
}

// ---- images ----

TEST_F (ContentImages, ARowStaysDueUntilItsGraphicsUpdatedReachesUpdated)
{
    // Hides the different keys and image records of the five tables behind two functions. due
    // returns the keys as text, whether they are creator ids or numbers, so one loop can search
    // them; locationColumn names one of the columns that store has to fill.
    struct Case
    {
        const char* table;
        std::string where;
        std::function<juce::StringArray()> due; // keys of the rows whose pictures are due
        std::function<WriteResult (const juce::String& graphicsUpdated)> store;
        std::string locationColumn;
    };

    const auto annaKey = fx::anna;
    // clang-format off
    const Case cases[] = {
        { "artist", "creatorId='" + annaKey.toStdString() + "'",
          [this] { juce::StringArray keys; db->artistsNeedingGraphics ([&] (const ArtistImages& row) { keys.add (row.creatorId); }); return keys; },
          [this, annaKey] (const juce::String& when) { return db->artistsGraphicsUpdated (annaKey, "anna.png", when); },
          "locationImageMain" },
        { "product", "cmsId=" + std::to_string (fx::bassX),
          [this] { juce::StringArray keys; db->productsNeedingGraphics ([&] (const ProductImages& row) { keys.add (juce::String (row.cmsId)); }); return keys; },
          [this] (const juce::String& when) { return db->productsGraphicsUpdated (fx::bassX, "pancake.png", "list.png", when); },
          "locationImageProductListUpdate" },
        { "effect", "cmsId=" + std::to_string (fx::drive),
          [this] { juce::StringArray keys; db->effectsNeedingGraphics ([&] (const EffectImages& row) { keys.add (juce::String (row.cmsId)); }); return keys; },
          [this] (const juce::String& when) { return db->effectsGraphicsUpdated (fx::drive, { "c.png", "i.png", "b.png", "u.png", "p.png" }, when); },
          "locationImagePancakeEffectIconUpdate" },
        { "productType", "cmsId=" + std::to_string (fx::boardType),
          [this] { juce::StringArray keys; db->productTypesNeedingGraphics ([&] (const ProductTypeImages& row) { keys.add (juce::String (row.cmsId)); }); return keys; },
          [this] (const juce::String& when) { return db->productTypesGraphicsUpdated (fx::boardType, "beam.png", "send.png", when); },
          "locationImageSendButtonOverlay" },
        { "selectType", "cmsId=" + std::to_string (fx::multiSelect),
          [this] { juce::StringArray keys; db->selectTypesNeedingGraphics ([&] (const SelectTypeImages& row) { keys.add (juce::String (row.cmsId)); }); return keys; },
          [this] (const juce::String& when) { return db->selectTypesGraphicsUpdated (fx::multiSelect, "select.png", when); },
          "locationImage" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.table);
        // Reads the key back through the row's own condition, in the same text form that due
        // returns. The artist table is keyed by creatorId, the other four by cmsId.
        const auto key = juce::String (text (std::string ("SELECT ") + (c.table == std::string ("artist") ? "creatorId" : "cmsId") + " FROM " + c.table + " WHERE " + c.where));
        const auto updated = juce::String (text (std::string ("SELECT updated FROM ") + c.table + " WHERE " + c.where));
        const int rowsBefore = c.due().size();
        // Before anything is stored, each row of the table is due, which gives the count that must
        // drop by exactly one below.
        EXPECT_EQ (std::stoi (text (std::string ("SELECT count(*) FROM ") + c.table)), rowsBefore);
        ASSERT_TRUE (c.due().contains (key));

        // Stores the locations with a time earlier than the row's updated. The row is written, yet
        // remains due, because pictures fetched for an older state do not settle a newer one.
        EXPECT_EQ (1, c.store ("2024-01-01T00:00:00.000Z").changedRows);
        EXPECT_TRUE (c.due().contains (key));

        // Storing the row's own updated time is enough: equal ends the need, a later time is not
        // required. A caller should therefore pass the updated value it fetched the pictures for,
        // not the current time.
        EXPECT_EQ (1, c.store (updated).changedRows);
        EXPECT_FALSE (c.due().contains (key));
        EXPECT_EQ (rowsBefore - 1, c.due().size());
        EXPECT_NE ("", text ("SELECT " + c.locationColumn + " FROM " + c.table + " WHERE " + c.where));
    }

    // Asked after the loop, when one row in each of the five tables has its locations; the answer
    // is 1 although other rows are still due.
    EXPECT_EQ (1, db->areImageLocationsInitialized());
}

TEST_F (ContentImages, DueRowsCarryTheirAddresses)
{
    // Copies the rows out of the callback, so the checks run after the query has finished.
    std::vector<EffectImages> due;
    db->effectsNeedingGraphics ([&due] (const EffectImages& row)
                                { due.push_back (row); });
    ASSERT_EQ (5u, due.size());

    const auto chorus = std::find_if (due.begin(), due.end(), [] (const auto& row)
                                      { return row.cmsId == fx::chorus; });
    ASSERT_NE (due.end(), chorus);
    // The five addresses differ from each other, so two columns swapped in the query or in the
    // mapping would show here.
    EXPECT_EQ ("https://img.example.com/e-chorus-circle.png", chorus->urlImageCircle);
    EXPECT_EQ ("https://img.example.com/e-chorus-icon.png", chorus->urlImageIcon);
    EXPECT_EQ ("https://img.example.com/e-chorus-beam.png", chorus->urlImageBeamButton);
    EXPECT_EQ ("https://img.example.com/e-chorus-update.png", chorus->urlImageEffectIconUpdate);
    EXPECT_EQ ("https://img.example.com/e-chorus-pancake.png", chorus->urlImagePancakeEffectIconUpdate);
}

// ---- readers ----

TEST_F (ContentReaders, GetSonoplatesOrdersByArtistProductNameAndNeedsBothRows)
{
    // Product name comes before preset name: Anna's "Low Anna" on "Bass X" stands ahead of "Lead
    // Anna" on "Ostrel Pedal". The two artists called "Same Name" are not kept apart by id, so the
    // product decides there as well, and the tone on "Bass X" comes first. The user's orphan
    // preset is missing because it has no product and effect to join.
    const juce::StringArray expected { fx::annaLow, fx::annaLead, fx::bertClean, fx::bertDeep, fx::userLead, fx::sameTwoTone, fx::sameOneTone, fx::templateChorus, fx::templateLead };

    // Both model numbers must give the full list, so the third argument does not narrow the result
    // for either value.
    for (const int model : { 0, 3 })
    {
        SCOPED_TRACE (model);
        // The list begins with a preset that belongs to no row, to show that the reader replaces
        // the content instead of appending to it.
        SonoplateList presets { new BE_Sonoplate() };
        db->getSonoplates (presets, {}, model, {});
        EXPECT_EQ (expected, idsOf (presets));
    }

    SonoplateList presets;
    db->getSonoplates (presets, fx::bert, 0, {});
    EXPECT_EQ (juce::StringArray (fx::bertClean, fx::bertDeep), idsOf (presets));

    db->getSonoplates (presets, {}, 0, fx::annaLead);
    EXPECT_EQ (juce::StringArray (fx::annaLead), idsOf (presets));

    // The orphan exists, but this reader needs the product and effect rows and returns nothing,
    // even when asked for it by id. The next test finds the same preset through getSonoplateById.
    db->getSonoplates (presets, {}, 0, fx::userOrphan);
    EXPECT_TRUE (presets.isEmpty());
}

TEST_F (ContentReaders, GetSonoplateByIdFindsEveryRowAndNothingElse)
{
    // An empty id and an unknown one both give null, so callers have to test the pointer before
    // use.
    EXPECT_EQ (nullptr, db->getSonoplateById (""));
    EXPECT_EQ (nullptr, db->getSonoplateById ("no-such-id"));

    // A preset whose product is unknown is stored with product id -1. It is still returned, with
    // null for product and effect but with its artist, so code that shows a single preset must
    // cope with missing entities.
    const auto orphan = db->getSonoplateById (fx::userOrphan);
    ASSERT_NE (nullptr, orphan);
    EXPECT_EQ (-1, orphan->productId);
    EXPECT_EQ (nullptr, orphan->product);
    EXPECT_EQ (nullptr, orphan->effect);
    EXPECT_NE (nullptr, orphan->artist);

    SonoplateList users;
    // The orphan can also be reached by the pair that stands in for its missing product: id -1 and
    // the name of the template.
    db->getUserSonoplatesForProductAndSonoplateEffect (users, -1, "Unknown Template");
    EXPECT_EQ (juce::StringArray (fx::userOrphan), idsOf (users));
}

TEST_F (ContentReaders, LatestUpdateTimeIsTheNewestServerContent)
{
    // The old text shows that the reader really writes its output and does not leave the argument
    // as it came.
    juce::String latest = "stale";
    db->getLatestUpdateTime (latest);
    EXPECT_EQ (fx::latestServerTime, latest);

    // A second database holds a user preset and the editable "Templates" artist, both dated 2030.
    // Neither may count as server content; otherwise the time reported would lie ahead of what the
    // server has delivered.
    const auto userOnly = storagetest::asFile (folder.path() / "user-only.sqlite3");
    ASSERT_TRUE (createContentDatabase (userOnly));
    DBal layer (userOnly.getFullPathName().toRawUTF8());
    ASSERT_TRUE (layer.createUserSonoplate ({ "u1", "local", 1, 2, 3, "T", "Mine", "", testsupport::presetData (1), 1, false, "2030-01-01T00:00:00.000Z", "2030-01-01T00:00:00.000Z" }));
    ASSERT_TRUE (layer.createOrUpdateArtist ({ "1210", "Templates", "", "", "", true, "2030-01-01T00:00:00.000Z", "2030-01-01T00:00:00.000Z", timeZeroText() }));
    layer.getLatestUpdateTime (latest);
    // The variable still held the time from the first database, so the empty text means that
    // "nothing from the server yet" is written out and not merely left unset.
    EXPECT_EQ ("", latest);
}

TEST_F (ContentReaders, ArtistMapKeepsEveryArtistOnceWithTheirRowsTogether)
{
    std::vector<ArtistMapRow> rows;
    db->getArtistMap ([&rows] (const ArtistMapRow& row)
                      { rows.push_back (row); });

    juce::StringArray order;

    // Notes an artist when the id differs from the one noted last. An artist whose rows were split
    // into two runs would appear twice in order and fail the comparison, so this checks the
    // grouping along with the sorting.
    for (const auto& row : rows)
        if (order.isEmpty() || order[order.size() - 1] != row.creatorId)
            order.add (row.creatorId);

    // One run of rows per artist, by name and then creator id; both artists named "Same Name" stay.
    EXPECT_EQ (strings ({ fx::anna, fx::bert, fx::local, fx::sameOne, fx::sameTwo, fx::templates, fx::quiet }), order);

    const auto quiet = std::count_if (rows.begin(), rows.end(), [] (const auto& row)
                                      { return row.creatorId == fx::quiet; });
    EXPECT_EQ (1, quiet);
    // The artist without presets sorts last and still has one row, as a left join gives it.
    // hasPresetColumns is what tells this row from a real preset with zeros; the artist's own
    // columns, such as the description, are filled.
    const auto& last = rows.back();
    EXPECT_FALSE (last.hasPresetColumns);
    EXPECT_EQ (0, last.effectId);
    EXPECT_EQ (0, last.productId);
    EXPECT_EQ ("", last.segment);
    EXPECT_EQ ("no presets yet", last.description);

    // Anna has two presets and gets one row for each, so a consumer of the map must merge rows
    // that share a creator id.
    const auto anna = std::count_if (rows.begin(), rows.end(), [] (const auto& row)
                                     { return row.creatorId == fx::anna && row.hasPresetColumns; });
    EXPECT_EQ (2, anna);
}

TEST_F (ContentReaders, SelectedArtistsNeverHoldLocalAndKeepSameNamedArtists)
{
    // Default selection and filters, and still two artists are missing: local, who does have a
    // preset, and the quiet one, who has none.
    const auto all = db->getSelectedArtists ({}, {}, false);
    EXPECT_EQ (strings ({ fx::anna, fx::bert, fx::sameOne, fx::sameTwo, fx::templates }), all);

    // Narrows the selection to one product by setting the id and clearing allProducts. The second
    // "Same Name" artist drops out, as that artist's presets belong to "Bass X".
    SelectionParameters ostrel;
    ostrel.productId = fx::ostrelPedal;
    ostrel.allProducts = false;
    EXPECT_EQ (strings ({ fx::anna, fx::bert, fx::sameOne, fx::templates }), db->getSelectedArtists (ostrel, {}, false));
    // The last argument leaves editable artists; in this data that is the "Templates" artist,
    // while Anna, Bert and the others are fixed.
    EXPECT_EQ (juce::StringArray (fx::templates), db->getSelectedArtists (ostrel, {}, true));

    StandardFilters favourites;
    favourites.favouritesOnly = true;
    EXPECT_EQ (strings ({ fx::anna, fx::bert }), db->getSelectedArtists ({}, favourites, false));

    // Anna's lead and the user's preset carry the template "Ostrel Harmony".
    EXPECT_EQ (strings ({ fx::bert, fx::sameOne, fx::templates }), db->getArtistsForProductAndSonoplateEffect (fx::ostrelPedal, "Template " + juce::String (fx::harmony)));
    // The user's preset carries this template too, but local stays out of this list just as it
    // does out of the selected artists.
    EXPECT_EQ (juce::StringArray (fx::anna), db->getArtistsForProductAndSonoplateEffect (fx::ostrelPedal, "Ostrel Harmony"));
}

// A name is taken when creator, name and model all match, so changing one of the three frees it.
// Upper and lower case count as different: "my lead" is free beside "My Lead". The call takes no
// product, and the last two rows find names on other products than the first ones.
TEST_F (ContentReaders, NameCheckCountsTheCreatorsPresetsOfTheModelAcrossProducts)
{
    struct Case
    {
        juce::String creator;
        juce::String name;
        int model;
        bool unique;
    };

    // clang-format off
    const Case cases[] = {
        { fx::local, "My Lead",   26, false },
        { fx::local, "My Lead",   27, true  },
        { fx::anna,  "My Lead",   26, true  },
        { fx::local, "my lead",   26, true  },
        { fx::anna,  "Low Anna",  40, false },   // Bass X
        { fx::bert,  "Deep Bert", 41, false },   // bass a
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (c.unique, db->sonoplateNameForMidiIDIsUnique (c.creator, c.name, c.model)) << c.creator << " " << c.name << " " << c.model;
}

TEST_F (ContentReaders, PlaceholdersAnswerOne)
{
    // These four take no arguments and answer a constant-looking 1 here, which says that the query
    // ran and carries no row data. On the empty file above, createTableIndices answers 0 instead.
    EXPECT_EQ (1, db->createTableIndices());
    EXPECT_EQ (1, db->getArtistById());
    EXPECT_EQ (1, db->getProductByCmsID());
    EXPECT_EQ (1, db->getEffectById());
}

TEST_F (ContentReaders, EffectsForAProductOnePerNameAndNoneWithoutPresets)
{
    // Begins with an effect that is in no table, so the empty result shows that the list was
    // cleared for a product without presets.
    juce::Array<BE_Effect::Ptr> effects { new BE_Effect() };
    db->getEffectsForProduct (effects, fx::silentBox);
    EXPECT_TRUE (effects.isEmpty());

    db->getEffectsForProduct (effects, fx::bassX);
    juce::StringArray names;

    for (const auto& effect : effects)
        names.add (effect->name);

    // The reader's order is not part of this check, so the names are sorted first, with case taken
    // into account.
    names.sort (false);
    EXPECT_EQ (strings ({ "Chorus", "Chorus Twin", "Drive" }), names);

    const auto chorus = std::find_if (effects.begin(), effects.end(), [] (const auto& e)
                                      { return e->cmsId == fx::chorus; });
    ASSERT_NE (effects.end(), chorus);
    EXPECT_FALSE ((*chorus)->canBeEdited);

    // Reuses the filled list: the three effects found for the product must give way to the single
    // one Anna used on it.
    db->getEffectsForProductAndArtist (effects, fx::anna, fx::bassX);
    ASSERT_EQ (1, effects.size());
    EXPECT_EQ (fx::drive, effects[0]->cmsId);
    EXPECT_TRUE (effects[0]->canBeEdited);
}

TEST_F (ContentReaders, ArtistMapSimpleReplacesTheWholeMap)
{
    // The entry that no table knows must be gone afterwards. If the reader merged its rows into
    // the map, artists deleted from the database would live on in the caller's copy.
    std::map<juce::String, BE_Artist::Ptr> artists { { "ghost", new BE_Artist ("ghost", "Ghost", "", {}, 0, "", 0) } };
    db->getArtistMapSimple (artists);

    EXPECT_EQ (0u, artists.count ("ghost"));
    ASSERT_EQ (7u, artists.size());
    EXPECT_EQ ("Templates", artists.at (fx::templates)->name);
    EXPECT_TRUE (artists.at (fx::templates)->canBeEdited);
    EXPECT_FALSE (artists.at (fx::anna)->canBeEdited);
}

TEST_F (ContentReaders, ProductAndTypeMapsCarryTheirColumns)
{
    // Keyed by cmsId, so a product returned twice would go unnoticed here; the type lists below
    // are vectors, whose sizes would reveal a duplicate.
    std::map<int, ProductMapRow> products;
    db->getProductMap ([&products] (const ProductMapRow& row)
                       { products[row.cmsId] = row; });
    ASSERT_EQ (4u, products.size());
    EXPECT_EQ ("bass a", products.at (fx::bassA).name);
    EXPECT_EQ (fx::boardType, products.at (fx::bassA).productTypeId);
    EXPECT_EQ (fx::multiSelect, products.at (fx::bassA).selectTypeId);
    EXPECT_TRUE (products.at (fx::bassA).isMultiEffectVersionProduct);
    EXPECT_FALSE (products.at (fx::bassA).canBeEdited);

    std::vector<SelectTypeMapRow> selectTypes;
    db->getSelectTypeMap ([&selectTypes] (const SelectTypeMapRow& row)
                          { selectTypes.push_back (row); });
    ASSERT_EQ (2u, selectTypes.size());
    // Reads by position, as productTypes[1] does below, so the two type readers have to deliver
    // their rows in the expected order.
    EXPECT_EQ ("Stomp boxes", selectTypes[0].description);

    std::vector<ProductTypeMapRow> productTypes;
    db->getProductTypeMap ([&productTypes] (const ProductTypeMapRow& row)
                           { productTypes.push_back (row); });
    ASSERT_EQ (2u, productTypes.size());
    EXPECT_EQ ("Board", productTypes[1].name);

    // Given the id of a product, the reader returns that id in a list, or an empty list, as for
    // the product that has no presets.
    EXPECT_EQ (juce::Array<int> (fx::ostrelPedal), db->getInitializedProductCmsIDsForCmsIDs (fx::ostrelPedal));
    EXPECT_TRUE (db->getInitializedProductCmsIDsForCmsIDs (fx::silentBox).isEmpty());
    // Returns artists whose presets all belong to the given product. For "bass a" nobody
    // qualifies: Bert made "Deep Bert" for it, but he also has a preset for the Ostrel pedal.
    EXPECT_EQ (juce::StringArray (fx::sameTwo), db->getArtistsWhoOnlyCreatedSonoplatesForProductsWithID (fx::bassX));
    EXPECT_TRUE (db->getArtistsWhoOnlyCreatedSonoplatesForProductsWithID (fx::bassA).isEmpty());
}

TEST_F (ContentReaders, GroupedReadersSkipPresetsWithoutTheirGroupingEntity)
{
    // A map from the artist's name to a head, which holds the group's first preset and its size
    // instead of the full list.
    appdatabase::request::SonoplateGroupHeads groups;
    db->getSonoplatesForProductGroupedByArtist (groups, fx::ostrelPedal, {}, {});
    ASSERT_EQ (4u, groups.size());
    // The second pair of parentheses is needed: the preprocessor does not treat braces as
    // grouping, so the commas in the list would otherwise split the macro's arguments. The lambda
    // collects the keys in the order of the map.
    EXPECT_EQ ((juce::StringArray { "Anna Arc", "Bert Bolt", "Same Name", "Templates" }), [&]
               {
                   juce::StringArray keys;
                   for (const auto& [key, head] : groups)
                       keys.add (key);
                   return keys; }());
    ASSERT_NE (nullptr, groups.at ("Same Name").first);
    EXPECT_EQ (fx::sameOneTone, groups.at ("Same Name").first->id);

    // Only Anna left in the index: the other presets have no key and are left out.
    const auto anna = index.getArtistById (fx::anna);
    // The artist was fetched before the clear, since the index could no longer supply it
    // afterwards. The database is left as it is, so the groups that vanish below show that the
    // keys come from the entities in the index and not from the rows.
    index.clear();
    index.addArtist (anna);
    db->getSonoplatesForProductGroupedByArtist (groups, fx::ostrelPedal, {}, {});
    ASSERT_EQ (1u, groups.size());
    ASSERT_NE (nullptr, groups.at ("Anna Arc").first);
    EXPECT_EQ (fx::annaLead, groups.at ("Anna Arc").first->id);
    // The size counts the presets that went into the group, so Anna's preset on "Bass X" is not
    // included when the query asks for the Ostrel pedal.
    EXPECT_EQ (1, groups.at ("Anna Arc").size);
}

// ---- mapping ----

TEST_F (ContentMapping, EveryColumnReachesItsField)
{
    // This preset has a value in nearly each column, so a column bound to the wrong field gives a
    // visible mismatch instead of two equal empty texts.
    const auto preset = db->getSonoplateById (fx::annaLead);
    ASSERT_NE (nullptr, preset);

    EXPECT_EQ (fx::annaLead, preset->id);
    EXPECT_EQ (fx::anna, preset->artistId);
    EXPECT_EQ (fx::harmony, preset->effectId);
    EXPECT_EQ (fx::ostrelPedal, preset->productId);
    EXPECT_EQ (26, preset->modelId);
    EXPECT_EQ ("Lead Anna", preset->name);
    EXPECT_EQ ("About Lead Anna", preset->description);
    EXPECT_EQ ("yt-anna", preset->youtubeId);
    EXPECT_EQ (juce::String::fromUTF8 ("Anna's \xe2\x80\x9clead\xe2\x80\x9d"), preset->videoHeadline);
    EXPECT_EQ ("How the lead is made", preset->videoDescription);
    EXPECT_EQ ("sc-anna", preset->soundcloudId);
    EXPECT_EQ ("track", preset->soundcloudType);
    EXPECT_EQ ("Guitar", preset->segment);
    // Derived from the segment text while mapping, not read from a column; the test after this one
    // covers how the text is judged.
    EXPECT_EQ (SegmentKind::guitar, preset->segmentKind);
    EXPECT_TRUE (preset->isFavorite);
    EXPECT_EQ (testsupport::presetData (20), preset->data);
    EXPECT_EQ (juce::Time::fromISO8601 ("2024-05-20T12:00:00.000Z"), preset->created);
    EXPECT_EQ (juce::Time::fromISO8601 (fx::latestServerTime), preset->updated);
    // The select clause has no graphicsUpdated column, so the field keeps its default time. The
    // initialized flag and the two lists at the end are likewise not filled by this reader.
    EXPECT_EQ (juce::Time(), preset->graphicsUpdated);
    EXPECT_FALSE (preset->initialized);
    EXPECT_TRUE (preset->readPermission);
    EXPECT_FALSE (preset->isUser);
    EXPECT_EQ ("cloud-anna-lead", preset->cloudId);
    EXPECT_EQ ("Ostrel Harmony", preset->sonoplateEffectName);
    EXPECT_TRUE (preset->isFeatured);
    EXPECT_TRUE (preset->textList.isEmpty());
    EXPECT_TRUE (preset->imageList.isEmpty());

    // The pointers are asserted before use, as a preset whose id has no entity in the index
    // arrives with null there.
    ASSERT_NE (nullptr, preset->artist);
    EXPECT_EQ ("Anna Arc", preset->artist->name);
    ASSERT_NE (nullptr, preset->product);
    EXPECT_EQ ("Ostrel Pedal", preset->product->name);
    ASSERT_NE (nullptr, preset->effect);
    EXPECT_EQ ("Harmony", preset->effect->name);

    // The entities are the index's own, shared.
    EXPECT_EQ (index.getProductByCmsId (fx::ostrelPedal).get(), preset->product.get());

    // The counterpart with optional columns unset: cloud id, video id and segment read as empty
    // text, and a missing segment gives the kind none.
    const auto user = db->getSonoplateById (fx::userLead);
    ASSERT_NE (nullptr, user);
    EXPECT_TRUE (user->isUser);
    EXPECT_FALSE (user->isFavorite);
    EXPECT_FALSE (user->isFeatured);
    EXPECT_EQ ("", user->cloudId);
    EXPECT_EQ ("", user->youtubeId);
    EXPECT_EQ ("", user->segment);
    EXPECT_EQ (SegmentKind::none, user->segmentKind);
}

TEST_F (ContentMapping, SegmentsGiveTheInstrument)
{
    // The word may stand anywhere in the segment and in any mix of cases. Guitar is looked for
    // first, so "guitar and bass" gives 1 and not 2; a text with neither word, or an empty one,
    // gives 0.
    const std::pair<const char*, int> cases[] = {
        { "Guitar", 1 },
        { "Bass", 2 },
        { "Electric guitar", 1 },
        { "BASS", 2 },
        { "guitar and bass", 1 },
        { "Keys", 0 },
        { "", 0 },
    };

    int n = 0;

    for (const auto& [segment, instrument] : cases)
    {
        SonoplateRecord preset;
        // A fresh id for each round makes each write an insert, so no round reads a segment left
        // by the one before.
        preset.id = "segment-" + juce::String (++n);
        preset.creatorId = fx::anna;
        preset.segment = segment;
        ASSERT_TRUE (db->createOrUpdateSonoplate (preset));

        const auto read = db->getSonoplateById (preset.id);
        ASSERT_NE (nullptr, read);
        EXPECT_EQ (instrument, read->segmentKind) << segment;
    }
}

TEST_F (ContentMapping, ValuesOfTheWrongKindReadAsEmpty)
{
    // NULLs, text in number columns, a number and words in time columns, bytes that are no UTF-8, an
    // empty blob, text in a flag column.
    ASSERT_EQ (SQLITE_OK, exec ("INSERT INTO sonoplate (id, creatorId, effectId, productId, modelId, name, description, segment, data, created, updated, isFavorite, readPermission) "
                                "VALUES ('odd', NULL, 'abc', NULL, 2.7, X'C3', X'616263', NULL, zeroblob(0), 'yesterday', 12, 'x', NULL)"));

    // SQLite stores a value of another kind in a column when it cannot convert it, so the reader
    // has to cope with such rows. It must still return the preset, with each unusable value
    // replaced by an empty one, instead of failing as a whole.
    const auto preset = db->getSonoplateById ("odd");
    ASSERT_NE (nullptr, preset);
    EXPECT_EQ ("", preset->artistId);
    EXPECT_EQ (0, preset->effectId);
    EXPECT_EQ (0, preset->productId);
    // The fraction is cut off, not rounded: 2.7 reads as 2.
    EXPECT_EQ (2, preset->modelId);
    // The name is the single byte C3, which starts a two-byte UTF-8 character that never ends, so
    // the text is dropped. The description is a blob as well, but its bytes 61 62 63 are valid
    // text and read as "abc".
    EXPECT_EQ ("", preset->name);
    EXPECT_EQ ("abc", preset->description);
    EXPECT_EQ ("", preset->segment);
    EXPECT_EQ (0u, preset->data.getSize());
    // "yesterday" and the number 12 are no ISO 8601 times, so both fields hold the default time
    // instead of a guess.
    EXPECT_EQ (juce::Time(), preset->created);
    EXPECT_EQ (juce::Time(), preset->updated);
    EXPECT_FALSE (preset->isFavorite);
    // The NULL was written explicitly, and a column default applies when a column is left out of
    // the INSERT, so this reads as false and not as the default 1.
    EXPECT_FALSE (preset->readPermission);
    EXPECT_EQ (nullptr, preset->artist);
}

TEST_F (ContentMapping, TextOfADatabaseThatStoresUtf16ReadsAsItsCharacters)
{
    // A file made elsewhere may hold its text as UTF-16: its bytes are no UTF-8 text.
    const auto table = text ("SELECT sql FROM sqlite_master WHERE name='sonoplate'");
    // The statements are taken from the fixture's own schema, so the second database has the same
    // tables without a copy of the schema in this test.
    const auto info = text ("SELECT sql FROM sqlite_master WHERE name='databaseInfo'");
    // rfind with position 0 tests for a beginning. It stops the test here when the lookup gave an
    // error text instead of a statement, which would otherwise be run as SQL further down.
    ASSERT_EQ (0u, table.rfind ("CREATE TABLE", 0)) << table;
    ASSERT_EQ (0u, info.rfind ("CREATE TABLE", 0)) << info;
    const auto widePath = folder.path() / "wide.sqlite3";
    {
        // Lives in its own block so that the connection is closed before the layer opens the same
        // file.
        const storagetest::Connection clear (widePath);
        ASSERT_EQ (SQLITE_OK, clear.openResult());
        ASSERT_EQ (SQLITE_OK,
                   sqlite3_exec (clear.handle(),
                                 ("PRAGMA encoding='UTF-16le'; " + info + "; INSERT INTO databaseInfo (version) VALUES (1); " + table + "; INSERT INTO sonoplate (id, creatorId, name, description, segment, created) "
                                                                                                                                        "VALUES ('wide', 'anna', 'Gr\xc3\xbc\xc3\x9f"
                                                                                                                                        "e \xe9\x9f\xb3', 'Hall', 'Guitar', '2024-03-01T10:30:00.000Z')")
                                     .c_str(),
                                 nullptr,
                                 nullptr,
                                 nullptr));
    }

    DBal layer (widePath.c_str());
    EXPECT_EQ ("UTF-16le", storagetest::Connection::textOn (layer.getHandle(), "PRAGMA encoding"));
    const auto preset = layer.getSonoplateById ("wide");
    ASSERT_NE (nullptr, preset);
    // The name mixes characters of two and three UTF-8 bytes with plain letters, so raw UTF-16
    // bytes taken for UTF-8, or a cut at the first zero byte, could not give this text.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                     "e \xe9\x9f\xb3")),
               preset->name);
    EXPECT_EQ ("anna", preset->artistId);
    EXPECT_EQ ("Hall", preset->description);
    EXPECT_EQ ("Guitar", preset->segment);
    // Times are stored as text too, so they need the same conversion; without it the parse would
    // fail and leave the default time.
    EXPECT_NE (juce::Time(), preset->created);
    EXPECT_EQ (juce::Time::fromISO8601 ("2024-03-01T10:30:00.000Z"), preset->created);
}

TEST_F (ContentMapping, EditableOnlyTest)
{
    const BE_Artist::Ptr editableArtist = new BE_Artist ("1210", "Templates", "", {}, 0, "", 1);
    const BE_Artist::Ptr fixedArtist = new BE_Artist ("1210", "Templates", "", {}, 0, "", 0);
    const BE_Effect::Ptr editableEffect = new BE_Effect (1, "E", "", "", "", "", "", "", 1);
    BE_Product::Ptr editableProduct = new BE_Product();
    editableProduct->canBeEdited = true;

    // Builds a preset in memory with its entities attached by hand, since the filter works on the
    // object and needs no database row.
    auto preset = [&] (const juce::String& artistId, bool readable, BE_Artist::Ptr artist, BE_Effect::Ptr effect, BE_Product::Ptr product)
    {
        BE_Sonoplate::Ptr p = new BE_Sonoplate();
        p->artistId = artistId;
        p->readPermission = readable;
        p->artist = artist;
        p->effect = effect;
        p->product = product;
        return p;
    };

    // The first row meets each condition, the next five break one at a time, and the last breaks
    // them together with null for all three entities. The row with artist 1211 has an editable
    // artist attached and is still refused, so the preset's own artist id counts as well as the
    // entity's flag.
    struct Case
    {
        const char* what;
        BE_Sonoplate::Ptr preset;
        bool passesWhenOn;
    };

    // clang-format off
    const Case cases[] = {
        { "all editable",          preset ("1210", true,  editableArtist, editableEffect, editableProduct), true  },
        { "another artist",        preset ("1211", true,  editableArtist, editableEffect, editableProduct), false },
        { "not readable",          preset ("1210", false, editableArtist, editableEffect, editableProduct), false },
        { "artist not editable",   preset ("1210", true,  fixedArtist,    editableEffect, editableProduct), false },
        { "effect missing",        preset ("1210", true,  editableArtist, nullptr,        editableProduct), false },
        { "product missing",       preset ("1210", true,  editableArtist, editableEffect, nullptr),         false },
        { "everything missing",    preset ("x",    false, nullptr,        nullptr,        nullptr),         false },
    };
    // clang-format on

    RequestFilters off;
    RequestFilters on;
    on.editableOnly = true;

    for (const auto& c : cases)
    {
        // With the filter off, even the preset without entities passes, so a missing artist,
        // product or effect matters just when editableOnly is set.
        EXPECT_TRUE (SonoplateQueryBase::evaluateFilters (c.preset, off)) << c.what;
        EXPECT_EQ (c.passesWhenOn, SonoplateQueryBase::evaluateFilters (c.preset, on)) << c.what;
    }
}

TEST_F (ContentMapping, GroupingOrdersKeysByCodePointAndKeepsRowOrder)
{
    SonoplateGroups groups;
    const BE_Sonoplate::Ptr first = new BE_Sonoplate();
    const BE_Sonoplate::Ptr second = new BE_Sonoplate();
    const BE_Sonoplate::Ptr third = new BE_Sonoplate();
    // The presets are told apart by pointer, as they are otherwise equal; the key given twice must
    // collect the first and the third in the order they were added.
    SonoplateQueryBase::addSonoplateToArrayMap (groups, "apple", first);
    SonoplateQueryBase::addSonoplateToArrayMap (groups, "Zebra", second);
    SonoplateQueryBase::addSonoplateToArrayMap (groups, "apple", third);

    ASSERT_EQ (2u, groups.size());
    // "Zebra" comes before "apple" because Z is 5A and a is 61 in code point order, with no regard
    // to case. A display that wants alphabetical order has to sort the groups itself.
    EXPECT_EQ ("Zebra", groups.begin()->first);
    EXPECT_EQ ((juce::Array<BE_Sonoplate::Ptr> { first, third }), groups.at ("apple"));
}

TEST_F (ContentMapping, TheSelectClauseIsFixedText)
{
    // Compared to the last character, the two spaces at the end included. Names that the artist
    // table has too, such as creatorId, name, created and updated, are qualified with sonoplate;
    // taking a qualifier away would make readers that join that table fail to prepare.
    EXPECT_EQ ("SELECT id, sonoplate.creatorId AS artistId, effectId, productId, modelId, sonoplate.name, sonoplate.description, youtubeId, "
               "videoHeadline, videoDescription, soundcloudId, soundcloudType, segment, isFavorite, data, sonoplate.created, sonoplate.updated, "
               "readPermission, isUser, cloudId, sonoplateEffectName, isFeatured FROM sonoplate  ",
               SonoplateQueryBase::defaultSelectClause);
}

// ---- threads ----

TEST_F (ContentThreads, FourReadersEachGetTheirOwnPreset)
{
    // Four different presets, one per thread, so a row fetched for another thread's id is noticed.
    // The orphan is among them because it still has an artist, which the check in the loop needs.
    const juce::String ids[] = { fx::annaLead, fx::bertDeep, fx::sameTwoTone, fx::userOrphan };
    std::atomic<int> wrong { 0 };
    std::vector<std::function<void()>> jobs;

    for (const auto& id : ids)
        jobs.push_back ([this, id, &wrong]
                        {
                            // The threads share one layer and its prepared statements, 8,000 reads
                            // in all. Without protection, one thread could bind its id or step the
                            // statement while another is still reading columns.
                            for (int i = 0; i < 2000; ++i)
                            {
                                const auto preset = db->getSonoplateById (id);

                                // Mistakes are counted in an atomic and compared once at the end,
                                // on the test's own thread.
                                if (preset == nullptr || preset->id != id || preset->artist == nullptr)
                                    ++wrong;
                            } });

    ASSERT_TRUE (storagetest::runConcurrently (jobs));
    EXPECT_EQ (0, wrong.load());
}

TEST_F (ContentThreads, AReaderAndAWriterHoldingTheIndexWriteLockBothFinish)
{
    std::atomic<int> wrong { 0 };
    // Makes the order certain: the reader starts once the writer has the index lock, so its first
    // read meets a lock that is already held.
    std::atomic<bool> writerHoldsTheLock { false };

    auto writer = [this, &wrong, &writerHoldsTheLock]
    {
        // Held for the whole loop. The 200 writes and reads below run on the thread that owns the
        // lock, which JUCE's lock lets in again for reading.
        const juce::ScopedWriteLock holding (index.getLock());
        writerHoldsTheLock = true;

        for (int i = 0; i < 200; ++i)
        {
            SonoplateRecord preset;
            preset.id = "written-" + juce::String (i);
            preset.creatorId = fx::anna;
            preset.productId = fx::ostrelPedal;
            preset.effectId = fx::harmony;

            if (! db->createOrUpdateSonoplate (preset))
                ++wrong;

            // The writer reads too, as the content update does, under its own write lock.
            if (db->getSonoplateById (preset.id) == nullptr)
                ++wrong;
        }
    };

    auto reader = [this, &wrong, &writerHoldsTheLock]
    {
        // Without this wait the reader could be done before the writer starts, and the test would
        // pass without the two ever meeting.
        while (! writerHoldsTheLock)
            std::this_thread::yield();

        // These reads need the index for the preset's entities. If a read kept the database to
        // itself while waiting for the index lock, the writer would wait for the database with the
        // index locked, and neither would finish.
        for (int i = 0; i < 200; ++i)
            if (db->getSonoplateById (fx::bertClean) == nullptr)
                ++wrong;
    };

    // Finishing at all is the main result here; the count afterwards adds that no write failed and
    // no read came back null on either side.
    ASSERT_TRUE (storagetest::runConcurrently ({ writer, reader }, 30000));
    EXPECT_EQ (0, wrong.load());
}
} // namespace
