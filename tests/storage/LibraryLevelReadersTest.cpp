// The library's level readers against the statements they replaced: each database is copied before the
// readers run, the copy loses the two library indices (its schema as it was) and the earlier statements
// run on it, word for word; both must give the same rows in the same order, for every selection and
// every filter, at several sizes and on a database of awkward rows.
#include "StorageTestSupport.h"

#include "storage/ContentSchema.h"
#include "storage/PageKey.h"

#include <sqlite3.h>

#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace
{
namespace fx = testsupport::fixture;
using appdatabase::RequestFilters;
using appdatabase::request::SonoplateGroups;
using appdatabase::request::SonoplateList;
using appdatabase::request::SonoplateQueryBase;
using appdatabase::request::StandardFilters;

// ---- the statements as they were ----

const std::string presetColumns = "id, sonoplate.creatorId AS artistId, effectId, productId, modelId, sonoplate.name, sonoplate.description, youtubeId, "
                                  "videoHeadline, videoDescription, soundcloudId, soundcloudType, segment, isFavorite, data, sonoplate.created, "
                                  "sonoplate.updated, readPermission, isUser, cloudId, sonoplateEffectName, isFeatured";
// The trailing spaces let a JOIN or WHERE clause be appended directly. Readers of these rows go by
// position, so the column order in presetColumns is part of the contract: readPermission is column
// 17 and sonoplateEffectName column 20, counted from zero.
const std::string defaultSelect = "SELECT " + presetColumns + " FROM sonoplate  ";
// Each test comes with a switch that turns it off. With ?9 bound to 0, "isFavorite=true OR
// ?9=false" holds for any row; with 1 the row itself has to be a favourite. Numbers 7 to 10 are
// reserved for this fragment, so a statement that appends it must use other numbers for its own
// parameters.
const std::string standard = "(segment=?7 OR ?8=true) AND (isFavorite=true OR ?9=false) AND (isFeatured=true OR ?10=false)";
// Needs the aliases t, a, p and e of artistsWithListedPresets. A preset whose effect has no row
// gets NULL for e.canBeEdited, and NULL>0 is not true, so it drops out once ?11 is 1 and stays in
// while ?11 is 0.
const std::string editableOnly = "(?11=false OR (t.creatorId='1210' AND t.readPermission>0 AND a.canBeEdited>0 AND p.canBeEdited>0 AND e.canBeEdited>0))";
// The inner join on product drops presets whose product has no row, while the left join keeps
// those whose effect has none.
const std::string artistsWithListedPresets = "FROM artist AS a JOIN sonoplate AS t ON t.creatorId = a.creatorId "
                                             "JOIN product AS p ON p.cmsId = t.productId LEFT JOIN effect AS e ON e.cmsId = t.effectId ";

// The three branches exclude one another through ?2 (all artists) and ?6 (all effects), so UNION
// ALL repeats no preset. With all artists and effect 20000, ?2 is 1 and ?6 is 0, and the second
// branch alone can return rows. The selected product, ?3 and ?4, plays no part. The outer GROUP BY
// folds the one row per preset into one per product, keeping products of the same name apart by
// cmsId.
std::string oldSelectedProducts()
{
    const std::string start = "SELECT p.cmsId AS cmsId, p.name AS name " + artistsWithListedPresets + "WHERE ";
    // Shared by the three branches, so it repeats the effect test even where a branch has already
    // fixed ?5; there it changes nothing.
    const std::string end = " AND (t.effectId=?5 OR ?6=true) AND " + standard + " AND " + editableOnly;
    return "SELECT cmsId FROM (" + start + "?2=false AND t.creatorId=?1" + end + " UNION ALL " + start + "?2=true AND ?6=false AND t.effectId=?5" + end
           + " UNION ALL " + start + "?2=true AND ?6=true" + end + ") GROUP BY name, cmsId ORDER BY name, cmsId";
}

// Uses neither ?1 nor ?2: the list of artists ignores which artist is selected. Grouping by name
// and then id keeps two artists of one name as two rows, in a defined order.
const std::string oldSelectedArtists = "SELECT a.creatorId " + artistsWithListedPresets
                                       + "WHERE a.creatorId != 'local' AND (t.productId=?3 OR ?4=true) AND (t.effectId=?5 OR ?6=true) AND " + standard + " AND "
                                       + editableOnly + " GROUP BY a.name, a.creatorId ORDER BY a.name, a.creatorId";

// Four branches, of which one can return rows for a given set of switches: artist chosen; else
// product chosen; else effect chosen; else nothing chosen. The ORDER BY goes by position: after
// the 22 preset columns, 23 is product.name and 24 artist.name, and 6 is the preset's own name. A
// column added to presetColumns would shift these numbers.
std::string oldSelectedSonoplates()
{
    // The left join keeps presets whose creator has no artist row, and the WHERE clause then lets
    // them through if they are user presets. A preset whose product has no row is already gone by
    // the inner join.
    const std::string start = "SELECT " + presetColumns + ", product.name, artist.name FROM sonoplate "
                              + "JOIN product ON sonoplate.productId=product.cmsId LEFT JOIN artist ON sonoplate.creatorId=artist.creatorId "
                              + "WHERE (artist.creatorId IS NOT NULL OR sonoplate.isUser=1) AND ";
    // Applies when all artists are shown: user presets then stay out unless their creator is ?1.
    // The branch for a chosen artist leaves it off, so that artist's user presets are listed.
    const std::string anyArtist = " AND (sonoplate.creatorId=?1 OR isUser=false)";
    const std::string end = " AND (productId=?3 OR ?4=true) AND (effectId=?5 OR ?6=true) AND " + standard;
    return start + "?2=false AND sonoplate.creatorId=?1" + end + " UNION ALL " + start + "?2=true AND ?4=false AND productId=?3" + anyArtist + end
           + " UNION ALL " + start + "?2=true AND ?4=true AND ?6=false AND effectId=?5" + anyArtist + end + " UNION ALL " + start
           + "?2=true AND ?4=true AND ?6=true" + anyArtist + end + " ORDER BY 23, 24, 6";
}

// Parameter numbers differ from the selection statements: ?3 is a model here and ?5 a preset id.
// The order differs as well, with the artist's name before the product's.
const std::string oldAllSonoplates = defaultSelect + "LEFT JOIN artist ON sonoplate.creatorId=artist.creatorId JOIN product ON productId=product.cmsId "
                                     + "WHERE (artist.creatorId IS NOT NULL OR sonoplate.isUser=1) "
                                     + "AND (sonoplate.creatorId=?1 OR ?2=true) AND (modelId=?3 OR ?4=true) AND (id=?5 OR ?6=true) "
                                     + "ORDER BY artist.name, product.name, sonoplate.name";

// The join yields a row per preset, and the GROUP BY e.name appended below folds them to one per
// name, so effects sharing a name count as one. An effect without presets for the product does not
// appear.
const std::string effectColumns = "SELECT e.cmsId, e.name FROM effect AS e JOIN sonoplate AS t ON e.cmsId = t.effectId ";
const std::string oldEffectsForProduct = effectColumns + "WHERE t.productId=?1 GROUP BY e.name";
const std::string oldEffectsForProductAndArtist = effectColumns + "WHERE t.creatorId=?1 AND t.productId=?2 GROUP BY e.name";

// Takes the effect ?3 or its twin ?4, or any effect if ?6 is 1. The user's presets and the content
// presets are kept apart by ?12, so one run returns one kind or the other.
const std::string oldArtistAndProduct = defaultSelect + "JOIN product ON sonoplate.productId=product.cmsId "
                                        + "WHERE sonoplate.creatorId=?1 AND productId=?2 AND (effectId=?3 OR effectId=?4 OR ?6=true) AND " + standard
                                        + " AND isUser=?12 ORDER BY product.name, sonoplate.name";
// Has its own numbering: ?3 and ?4 are the segment and its switch and ?5 the favourites switch, so
// standardBinding does not fit. Featured presets get no test of their own here.
const std::string oldEffectAndProduct = defaultSelect + "JOIN product ON sonoplate.productId=product.cmsId "
                                        + "WHERE (effectId=?1 AND productId=?2) AND (segment=?3 OR ?4) AND (isFavorite=true OR ?5=false) AND isUser=false "
                                        + "ORDER BY product.name, sonoplate.name";
// The artist takes ?3, which moves the segment and favourites parameters up by one compared with
// the statement above. artistId is the alias from presetColumns, which SQLite accepts in a WHERE
// clause.
const std::string oldEffectProductAndArtist = defaultSelect + "JOIN product ON sonoplate.productId=product.cmsId "
                                              + "WHERE (effectId=?1 AND productId=?2 AND artistId=?3) AND (segment=?4 OR ?5) AND (isFavorite=true OR ?6=false) "
                                              + "AND isUser=false ORDER BY product.name, sonoplate.name";

// Has no isUser condition, unlike the other grouped statements, so user presets of the artist are
// grouped too.
const std::string oldArtistGroupedByProduct = defaultSelect + "JOIN product ON sonoplate.productId=product.cmsId WHERE (artistId=?1) AND " + standard
                                              + " ORDER BY product.name, sonoplate.name";
// Without a join to product or effect, a preset comes through even if those rows are missing,
// provided joinProductEffect pairs its effect with the product. The rows arrive by effect id;
// oldGroups later files them by effect name, and the SQL order matters within a group.
const std::string oldArtistAndProductGroupedByEffect = defaultSelect
                                                       + "WHERE artistId=?1 AND effectId IN (SELECT effectId FROM joinProductEffect WHERE productId=?2) "
                                                       + "AND productId=?2 AND " + standard + " AND isUser=FALSE ORDER BY effectId, sonoplate.name";
// The inner join on artist leaves out presets whose creator has no artist row, and isUser=FALSE
// leaves out the user's own.
const std::string oldProductGroupedByArtist = defaultSelect
                                              + "JOIN product ON sonoplate.productId=product.cmsId JOIN artist ON sonoplate.creatorId=artist.creatorId "
                                              + "WHERE productId=?1 AND " + standard + " AND isUser=FALSE ORDER BY artist.name, product.name";
// Unlike the grouping by product above, it joins effect as an inner join, so an effect id without
// a row gives no groups at all. Ordering by effect name decides whether an effect's or its twin's
// preset comes first under an artist.
const std::string oldEffectGroupedByArtist = defaultSelect
                                             + "JOIN effect ON sonoplate.effectId=effect.cmsId JOIN artist ON sonoplate.creatorId=artist.creatorId "
                                             + "WHERE (effectId=?1 OR effectId=?2) AND productId=?3 AND " + standard
                                             + " AND isUser=FALSE ORDER BY artist.name, effect.name";

// ---- running them on the copy ----

using Binding = std::map<int, std::variant<int, juce::String>>;

// What the earlier readers took of a preset row: enough to test it and to group it as they did.
struct OldRow
{
    juce::String id;
    BE_Sonoplate::Ptr preset; // artist, product, effect, read permission and template, entities attached
};

// Runs the earlier SQL on the copied file through a connection of its own, so nothing it does
// passes through the storage under test. Rows come back as plain texts or as presets rebuilt from
// the columns the filters need.
class OldDatabase
{
public:
    // The copy is a byte copy of the storage's file, so it has to be opened with the same
    // configured page key.
    explicit OldDatabase (const juce::File& copy)
        : connection (copy.getFullPathName().toStdString(), storage::configuredPageKey())
    {
    }

    bool opened() const { return connection.openResult() == SQLITE_OK; }
    int exec (const std::string& sql) const { return connection.exec (sql); }

    // Every row of sql under binding; each value of the first column goes to onRow with the statement.
    void read (const std::string& sql, const Binding& binding, const std::function<void (sqlite3_stmt*)>& onRow) const
    {
        // ASSERT_EQ returns from the function, which is why rows are handed to a callback and the
        // function returns void. After a failed prepare there is no statement to finalize, and
        // onRow is not called.
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ (sqlite3_prepare_v2 (connection.handle(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg (connection.handle()) << "\n"
                                                                                                              << sql;

        // The results of the bind calls are not checked, so a binding may hold more numbers than
        // the statement has. For example, oldSelectedSonoplates ends at ?10 and is given ?11 too;
        // SQLite refuses that one and the rest stand. A parameter left out would be NULL, and
        // comparisons with it would not hold.
        for (const auto& [index, value] : binding)
        {
            // Numbers are bound as integers because the switches are compared with true and false,
            // which are 1 and 0 in SQLite. Texts go in with SQLITE_TRANSIENT, so SQLite copies
            // them and does not depend on the string's buffer.
            if (const auto* number = std::get_if<int> (&value))
                sqlite3_bind_int (statement, index, *number);
            else
                sqlite3_bind_text (statement, index, std::get<juce::String> (value).toRawUTF8(), -1, SQLITE_TRANSIENT);
        }

        int rc = SQLITE_ROW;

        while ((rc = sqlite3_step (statement)) == SQLITE_ROW)
            onRow (statement);

        // EXPECT rather than ASSERT, so a step that ends in an error is reported and the statement
        // is still finalized below.
        EXPECT_EQ (rc, SQLITE_DONE) << sql;
        sqlite3_finalize (statement);
    }

    static juce::String text (sqlite3_stmt* statement, int column)
    {
        // The text is fetched before its length: sqlite3_column_text may convert the value to
        // UTF-8, and sqlite3_column_bytes then gives the length of the converted form. A NULL
        // column becomes an empty string, so the two cannot be told apart afterwards.
        const auto* value = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
        return value != nullptr ? juce::String::fromUTF8 (value, sqlite3_column_bytes (statement, column)) : juce::String();
    }

    juce::StringArray texts (const std::string& sql, const Binding& binding) const
    {
        juce::StringArray values;
        read (sql, binding, [&values] (sqlite3_stmt* s)
              { values.add (text (s, 0)); });
        return values;
    }

    // The preset rows of a statement of the 22 preset columns.
    std::vector<OldRow> presets (const std::string& sql, const Binding& binding) const
    {
        std::vector<OldRow> rows;
        read (sql, binding, [&rows] (sqlite3_stmt* s)
              {
                  // Fills just what filtering, grouping and the template name need; the other
                  // fields keep their defaults, so these presets must not be compared field by
                  // field with stored ones.
                  BE_Sonoplate::Ptr preset = new BE_Sonoplate();
                  preset->id = text (s, 0);
                  preset->artistId = text (s, 1);
                  preset->effectId = sqlite3_column_int (s, 2);
                  preset->productId = sqlite3_column_int (s, 3);
                  // A NULL permission reads as 0 and so counts as not readable.
                  preset->readPermission = sqlite3_column_int (s, 17) > 0;
                  preset->sonoplateEffectName = text (s, 20);
                  // Has to follow the id assignments, as the entities are attached according to
                  // them.
                  SonoplateQueryBase::joinEntities (*preset);
                  rows.push_back ({ preset->id, preset }); });
        return rows;
    }

private:
    storagetest::Connection connection;
};

Binding standardBinding (const StandardFilters& filters)
{
    // Pairs the four standard filters with ?7 to ?10 of the standard fragment. The switches go in
    // as exactly 1 or 0, since SQLite's "?8=true" compares with the integer 1.
    return { { 7, filters.segment }, { 8, filters.allSegments ? 1 : 0 }, { 9, filters.favouritesOnly ? 1 : 0 }, { 10, filters.featuredOnly ? 1 : 0 } };
}

Binding with (Binding binding, const Binding& more)
{
    // Works on its own copy of the first binding, so the shared standard binding stays as it was.
    // On a number present in both, the second one wins; adding { 1, artist } to the standard four
    // gives five entries.
    for (const auto& [index, value] : more)
        binding[index] = value;

    return binding;
}

juce::StringArray passingIds (const std::vector<OldRow>& rows, const RequestFilters& filters)
{
    juce::StringArray ids;

    // The SQL narrows by segment, favourite and featured, and this second step applies the filters
    // the statement does not express, on the attached entities. Row order and repeats are kept, so
    // a preset returned twice would show in the comparison.
    for (const auto& row : rows)
        if (SonoplateQueryBase::evaluateFilters (row.preset, filters))
            ids.add (row.id);

    return ids;
}

// The earlier grouping: by the name of the attached entity, in code-point order, rows in their order; a
// preset without the entity or failing the editable-only test is left out.
std::map<juce::String, juce::StringArray> oldGroups (const std::vector<OldRow>& rows, const RequestFilters& filters, int groupBy)
{
    // Being keyed by name, the map merges entities that share one: presets of two artists with the
    // same name end up in a single group, in the order the statement returned them.
    std::map<juce::String, juce::StringArray> groups;

    for (const auto& row : rows)
    {
        if (! SonoplateQueryBase::evaluateFilters (row.preset, filters))
            continue;

        // 0 groups by product and 1 by effect; any other value groups by artist, for which the
        // callers pass 2.
        const BE_Base* entity = groupBy == 0 ? (const BE_Base*) row.preset->product.get() : groupBy == 1 ? (const BE_Base*) row.preset->effect.get()
                                                                                                         : (const BE_Base*) row.preset->artist.get();

        if (entity != nullptr)
            groups[entity->name].add (row.id);
    }

    return groups;
}

juce::String describeOldGroups (const std::vector<OldRow>& rows, const RequestFilters& filters, int groupBy)
{
    juce::StringArray parts;

    // Has to print exactly as storagetest::describe does for the new readers' groups. Ids x and y
    // under A and z under B read "A: x y | B: z".
    for (const auto& [key, ids] : oldGroups (rows, filters, groupBy))
        parts.add (key + ": " + ids.joinIntoString (" "));

    return parts.joinIntoString (" | ");
}

// The same groups as a level shows them: the first preset of each and how many there are.
juce::String describeOldHeads (const std::vector<OldRow>& rows, const RequestFilters& filters, int groupBy)
{
    juce::StringArray parts;

    // A group comes into being when its first id is added, so ids[0] exists. The example above
    // reads "A: x (2) | B: z (1)" here.
    for (const auto& [key, ids] : oldGroups (rows, filters, groupBy))
        parts.add (key + ": " + ids[0] + " (" + juce::String (ids.size()) + ")");

    return parts.joinIntoString (" | ");
}

using storagetest::describe;
using storagetest::idsOf;

// Every column but the data, as a reader of full rows gives it.
juce::String describeWithoutData (const BE_Sonoplate& p)
{
    // Joined with a bar and compared as one string, so a difference in any field shows in the
    // failure message next to its neighbours.
    juce::StringArray fields { p.id, p.artistId, p.name, p.description, p.sonoplateEffectName, p.segment, p.cloudId, p.youtubeId, p.videoHeadline, p.videoDescription };
    fields.addArray (juce::StringArray { p.soundcloudId, p.soundcloudType, p.created.toISO8601 (true), p.updated.toISO8601 (true) });
    fields.add (juce::String::formatted ("%d %d %d %d", p.productId, p.effectId, p.modelId, p.segmentKind));
    fields.add (juce::String::formatted ("%d %d %d %d", (int) p.readPermission, (int) p.isUser, (int) p.isFavorite, (int) p.isFeatured));
    // Entities are compared by address: both presets must point to the same artist, product and
    // effect objects, and equal contents in separate objects would fail.
    fields.add (juce::String::formatted ("%p %p %p", (const void*) p.artist.get(), (const void*) p.product.get(), (const void*) p.effect.get()));
    return fields.joinIntoString ("|");
}

// The preset as a plain list reads it: what its row shows, tests and orders by, nothing else.
BE_Sonoplate asListed (const BE_Sonoplate& p)
{
    // Built field by field from a default preset, so the description, video, soundcloud and cloud
    // fields stay at their defaults. If a list reader begins to read another column that
    // describeWithoutData prints, it has to be copied here too.
    BE_Sonoplate listed;
    listed.id = p.id;
    listed.artistId = p.artistId;
    listed.name = p.name;
    listed.sonoplateEffectName = p.sonoplateEffectName;
    listed.segment = p.segment;
    listed.productId = p.productId;
    listed.effectId = p.effectId;
    listed.modelId = p.modelId;
    listed.segmentKind = p.segmentKind;
    listed.readPermission = p.readPermission;
    listed.isUser = p.isUser;
    listed.isFavorite = p.isFavorite;
    listed.isFeatured = p.isFeatured;
    listed.artist = p.artist;
    listed.product = p.product;
    listed.effect = p.effect;
    // Both times are printed by describeWithoutData, so they are set to the zero time explicitly;
    // a list that did read the stored times would then differ.
    listed.created = listed.updated = juce::Time();
    return listed;
}

// Five list filters on their own, then three combined with one of the switches. Each set repeats
// the whole comparison, so one more costs as many selections as artists times products times
// effects: 6 x 6 x 6 = 216 in the sized test.
const RequestFilters filterSets[] = { { 0, false, false }, { 1, false, false }, { 2, false, false }, { 3, false, false }, { 4, false, false }, { 3, true, false }, { 0, false, true }, { 1, false, true } };

// ---- the databases ----

struct Choices
{
    // The list needs its "none" entry, as products need INT_MAX: compareSelection checks the lists
    // of artists and of products only at those values.
    std::vector<juce::String> artists; // "" for none
    std::vector<int> products; // INT_MAX for none
    std::vector<int> effects; // INT_MAX for none
};

// The storage on a database the test makes, and the earlier statements on a copy of it.
class LibraryLevelReaders : public storagetest::FacadeOnNamedDatabase
{
protected:
    // Makes just the directory. A test first writes its database to databaseFile() and then calls
    // open(), which brings up the copy and the storage.
    void SetUp() override { ASSERT_TRUE (root.createDirectory()); }

    void TearDown() override
    {
        // Releases the copy's connection before the base class's teardown runs; left to the
        // member's destructor it would go after it.
        old.reset();
        FacadeOnNamedDatabase::TearDown();
    }

    // The storage on the database made, and the copy with the schema as it was.
    void open()
    {
        // Copied before openStorage(), so the earlier statements see the rows and schema as the
        // test made them, whatever opening the storage does to its own file.
        const auto copy = storagetest::asFile (home.path()).getChildFile ("as-it-was.sqlite3");
        ASSERT_TRUE (databaseFile().copyFileTo (copy));
        old = std::make_unique<OldDatabase> (copy);
        ASSERT_TRUE (old->opened());

        // Walks the schema's own list of indices and picks out the library's by prefix, so a new
        // index named that way is dropped from the copy too. DROP INDEX without IF EXISTS fails on
        // a missing index, which shows that the database made by the test did have it.
        for (const auto& index : appdatabase::contentIndices)
        {
            if (juce::String (index.name).startsWith ("IDXSpLibrary"))
            {
                ASSERT_EQ (old->exec ("DROP INDEX " + std::string (index.name)), SQLITE_OK);
            }
        }

        // Comes last, when the copy no longer depends on the storage's file.
        openStorage();
    }

    // Every reader the library's levels use, against the statement it replaced, for every filter and
    // every combination of the choices. Returns how many answers held rows, so a caller can tell the
    // comparisons were not all of empty lists.
    int compareEverything (const Choices& choices)
    {
        // The list of all presets, which the library's readers share their order with.
        EXPECT_EQ (idsOf (storage->getAllSonoplates()), old->texts (oldAllSonoplates, { { 1, juce::String() }, { 2, 1 }, { 3, 0 }, { 4, 1 }, { 5, juce::String() }, { 6, 1 } }));
        // Counts answers with rows, not rows. Two empty lists compare equal, so without a floor on
        // this count a fixture that matched nothing would pass.
        int nonEmpty = 0;

        for (const auto& filters : filterSets)
        {
            // The storage's getters take the filters from here, while the database readers get
            // them as arguments. Both have to be the same set, or the checks between getter and
            // reader would compare different questions.
            storage->requestFilters = filters;
            const auto standardFilters = appdatabase::request::standardFiltersFor (filters);
            const auto standardBound = standardBinding (standardFilters);

            // The full cross product, in which "" and INT_MAX stand for no choice, so each mix of
            // chosen and open artist, product and effect is covered.
            for (const auto& artist : choices.artists)
                for (const int product : choices.products)
                    for (const int effect : choices.effects)
                        nonEmpty += compareSelection (filters, standardBound, artist, product, effect);

            // These levels loop over the effects themselves, so they are called once per product
            // and once per artist and product instead of once per selection.
            for (const int product : choices.products)
            {
                nonEmpty += compareProductLevels (filters, standardBound, product, choices);

                for (const auto& artist : choices.artists)
                    nonEmpty += compareArtistLevels (filters, standardBound, artist, product, choices);
            }
        }

        return nonEmpty;
    }

    // Goes into SCOPED_TRACE, so that a failure deep in a helper names the selection and filters
    // that led to it.
    static juce::String trace (const RequestFilters& filters, const juce::String& artist, int product, int effect)
    {
        return "artist '" + artist + "' product " + juce::String (product) + " effect " + juce::String (effect) + " list filter " + juce::String (filters.listFilter)
               + (filters.ignoreSegment ? " ignoring segments" : "") + (filters.editableOnly ? " editable only" : "");
    }

    // The readers themselves: the storage's getters go on to the namesakes of an artist or product.
    appdatabase::DBalQueries& db() { return *storage->database; }

    // The selection's presets, products and artists (the levels of the by-product and by-artist roots,
    // the favourites and the by-artist presets).
    int compareSelection (const RequestFilters& filters, const Binding& standardBound, const juce::String& artist, int product, int effect)
    {
        SCOPED_TRACE (trace (filters, artist, product, effect).toStdString());
        // Set on the storage as well, since its getters work on its current selection and take no
        // such arguments.
        storage->setSelectedArtist (artist);
        storage->setSelectedProduct (product);
        storage->setSelectedEffect (effect);

        appdatabase::SelectionParameters selection;
        // Read back from the storage and not taken from the arguments: if the storage holds no
        // artist, product or effect after the calls above, both the new reader and the old
        // statement run with the matching "all" switch.
        selection.creatorId = storage->selectedArtist != nullptr ? storage->selectedArtist->creatorId : juce::String();
        selection.allArtists = selection.creatorId.isEmpty();
        // INT_MAX is a filler that no test looks at while allProducts is set; the switch decides,
        // not the number.
        selection.productId = storage->selectedProduct != nullptr ? storage->selectedProduct->cmsId : INT_MAX;
        selection.allProducts = storage->selectedProduct == nullptr;
        selection.effectId = storage->selectedEffect != nullptr ? storage->selectedEffect->cmsId : INT_MAX;
        selection.allEffects = storage->selectedEffect == nullptr;
        const auto standardFilters = appdatabase::request::standardFiltersFor (filters);
        // One binding serves the three selection statements: products, artists and presets. Each
        // uses its part of the numbers and the rest have no effect.
        const auto bound = with (standardBound,
                                 { { 1, selection.creatorId },
                                   { 2, selection.allArtists ? 1 : 0 },
                                   { 3, selection.productId },
                                   { 4, selection.allProducts ? 1 : 0 },
                                   { 5, selection.effectId },
                                   { 6, selection.allEffects ? 1 : 0 },
                                   { 11, filters.editableOnly ? 1 : 0 } });

        SonoplateList presets;
        // The reader applies the filters itself, so its output is compared with the old rows after
        // passingIds, not with the raw result of the SQL.
        db().getSelectedSonoplates (presets, selection, standardFilters, filters);
        const auto expectedPresets = passingIds (old->presets (oldSelectedSonoplates(), bound), filters);
        EXPECT_EQ (idsOf (presets), expectedPresets);
        expectListRowsAsStored (presets);
        // Listed, as the plain lists read them: the same presets in the same order.
        EXPECT_EQ (idsOf (db().getSelectedSonoplates.listed (selection, standardFilters, filters), &db()), expectedPresets);

        // The favourites view's own reader gives the same as the selection's without a selection, whole
        // and listed (ordered by the names' ranks rather than by SQLite).
        if (selection.allArtists && selection.allProducts && selection.allEffects && standardFilters.favouritesOnly)
        {
            // Reached only with nothing selected and a filter set that asks for favourites. The
            // expected ids are the ones already worked out for the selection, so the two readers
            // are held to each other as well as to the old statement.
            SonoplateList favourites;
            db().getFavouriteSonoplates (favourites, selection, standardFilters, filters);
            EXPECT_EQ (idsOf (favourites), expectedPresets);
            expectListRowsAsStored (favourites);
            EXPECT_EQ (idsOf (db().getFavouriteSonoplates.listed (selection, standardFilters, filters), &db()), expectedPresets);
        }

        // The storage's getter, over the namesakes of the artist and product too.
        {
            // Here the storage's two getters are compared with each other: widened to namesakes,
            // their result can hold more than the old statement returns for one id.
            SonoplateList whole;
            EXPECT_EQ (idsOf (storage->getSelectedSonoplatesListed()), idsOf (storage->getSelectedSonoplates (whole)));
        }

        int nonEmpty = presets.isEmpty() ? 0 : 1;

        // Products do not depend on the selected product, artists not on the selected artist.
        if (product == INT_MAX)
        {
            juce::Array<BE_Product::Ptr> products;
            storage->getSelectedProducts (products);
            juce::StringArray productIds, expectedProductIds;

            for (const auto& p : products)
                productIds.add (juce::String (p->cmsId));

            // The getter hands out product objects, so ids the index cannot resolve are taken out
            // of the expected list. The order of the others is kept and compared.
            for (const auto& id : old->texts (oldSelectedProducts(), bound))
                if (index->getProductByCmsId (id.getIntValue()) != nullptr)
                    expectedProductIds.add (id);

            EXPECT_EQ (productIds, expectedProductIds);
            nonEmpty += products.isEmpty() ? 0 : 1;
        }

        if (artist.isEmpty())
        {
            // The ids come back as text in both cases and need no lookup, so the old statement's
            // result is compared as it is.
            const auto artists = storage->getSelectedArtistIds();
            EXPECT_EQ (artists, old->texts (oldSelectedArtists, bound));
            nonEmpty += artists.isEmpty() ? 0 : 1;
        }

        return nonEmpty;
    }

    // The effects of a product and, for each effect, the first template name and the artists' groups.
    int compareProductLevels (const RequestFilters& filters, const Binding& standardBound, int product, const Choices& choices)
    {
        // No special case for INT_MAX as the product: it goes to both sides as an ordinary id, and
        // they must agree on what it gives.
        int nonEmpty = 0;
        const auto standardFilters = appdatabase::request::standardFiltersFor (filters);
        juce::Array<BE_Effect::Ptr> effects;
        db().getEffectsForProduct (effects, product);
        juce::StringArray found;

        for (const auto& e : effects)
            found.add (juce::String (e->cmsId) + " " + e->name);

        juce::StringArray expected;
        // Id and name are joined per row, so the comparison covers which effects are found, their
        // order, and the id shown where effects share a name.
        old->read (oldEffectsForProduct, { { 1, product } }, [&expected] (sqlite3_stmt* s)
                   { expected.add (OldDatabase::text (s, 0) + " " + OldDatabase::text (s, 1)); });
        EXPECT_EQ (found, expected) << "effects of product " << product;
        nonEmpty += found.isEmpty() ? 0 : 1;

        appdatabase::request::SonoplateGroupHeads productHeads;
        db().getSonoplatesForProductGroupedByArtist (productHeads, product, standardFilters, filters);
        // 2 groups the old rows by artist. The level shows a head and a count per artist, so the
        // old rows are reduced to the same before comparing.
        EXPECT_EQ (describe (productHeads), describeOldHeads (old->presets (oldProductGroupedByArtist, with (standardBound, { { 1, product } })), filters, 2))
            << trace (filters, {}, product, INT_MAX);
        expectRowsAsStored (productHeads);

        for (const int effect : choices.effects)
        {
            // The statements below have no "all effects" switch, so there is nothing to compare
            // without an effect.
            if (effect == INT_MAX)
                continue;

            SCOPED_TRACE (trace (filters, {}, product, effect).toStdString());
            // Bound by hand because oldEffectAndProduct numbers these three from ?3, not from ?7.
            const auto segmentBinding = Binding { { 3, standardFilters.segment }, { 4, standardFilters.allSegments ? 1 : 0 }, { 5, standardFilters.favouritesOnly ? 1 : 0 } };
            const auto rows = old->presets (oldEffectAndProduct, with (segmentBinding, { { 1, effect }, { 2, product } }));
            const auto first = firstPassingName (rows, filters);
            // Both sides turn "no preset passes" into "(none)". A preset that passes but has an
            // empty template name gives an empty string, so the two cases stay distinct.
            EXPECT_EQ (db().getFirstSonoplateEffectNameForEffectAndProduct (effect, product, {}, standardFilters.segment, standardFilters.allSegments, standardFilters.favouritesOnly, filters)
                           .value_or ("(none)"),
                       first);
            // The storage's shortcut must agree with the first entry of the list it stands for,
            // whatever namesakes the storage adds to both.
            expectFirstAsTheStoragesList (storage->getFirstSonoplateEffectNameForEffectAndProduct (effect, product), [&] (SonoplateList& list)
                                          { storage->getSonoplatesForEffectAndProduct (list, effect, product); });
            nonEmpty += first == "(none)" ? 0 : 1;

            // The grouping by artist covers the effect and its twin together, as ?1 and ?2; the
            // first name above was asked for the effect alone.
            const auto twin = SonoplateStorage::getTwinEffectId (product, effect);
            appdatabase::request::SonoplateGroupHeads heads;
            db().getSonoplatesForEffectGroupedByArtist (heads, effect, twin, product, standardFilters, filters);
            EXPECT_EQ (describe (heads), describeOldHeads (old->presets (oldEffectGroupedByArtist, with (standardBound, { { 1, effect }, { 2, twin }, { 3, product } })), filters, 2));
            expectRowsAsStored (heads);
            nonEmpty += heads.empty() ? 0 : 1;
        }

        return nonEmpty;
    }

    // The levels below an artist and a product: its effects, its groups, its lists and first names.
    int compareArtistLevels (const RequestFilters& filters, const Binding& standardBound, const juce::String& artist, int product, const Choices& choices)
    {
        // Without an artist there is no level below it to read, and 0 leaves the count of
        // non-empty answers unchanged.
        if (artist.isEmpty())
            return 0;

        int nonEmpty = 0;
        const auto standardFilters = appdatabase::request::standardFiltersFor (filters);
        juce::Array<BE_Effect::Ptr> effects;
        db().getEffectsForProductAndArtist (effects, artist, product);
        juce::StringArray found, expected;

        // Compared as id and name, in order. The effects and groups of this method are checked but
        // not counted; its return value counts the preset lists below.
        for (const auto& e : effects)
            found.add (juce::String (e->cmsId) + " " + e->name);

        old->read (oldEffectsForProductAndArtist, { { 1, artist }, { 2, product } }, [&expected] (sqlite3_stmt* s)
                   { expected.add (OldDatabase::text (s, 0) + " " + OldDatabase::text (s, 1)); });
        EXPECT_EQ (found, expected) << "effects of " << artist << " for product " << product;

        SonoplateGroups groups;
        // Depends on the artist alone, so it is run again with the same answer for each product in
        // the choices.
        db().getSonoplatesForArtistGroupedByProduct (groups, artist, standardFilters, filters);
        EXPECT_EQ (describe (groups), describeOldGroups (old->presets (oldArtistGroupedByProduct, with (standardBound, { { 1, artist } })), filters, 0))
            << trace (filters, artist, INT_MAX, INT_MAX);
        expectRowsAsStored (groups);

        // groups still holds the product groups from the call above, so the comparison passes only
        // if the reader replaces what it is given and does not add to it.
        db().getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (groups, artist, product, standardFilters, filters);
        EXPECT_EQ (describe (groups), describeOldGroups (old->presets (oldArtistAndProductGroupedByEffect, with (standardBound, { { 1, artist }, { 2, product } })), filters, 1))
            << trace (filters, artist, product, INT_MAX);
        expectRowsAsStored (groups);

        // Every effect as well: no effect selected reads the presets of all of them.
        for (const int effect : choices.effects)
        {
            SCOPED_TRACE (trace (filters, artist, product, effect).toStdString());
            appdatabase::request::ArtistAndProductSelection selection;
            selection.creatorId = artist;
            selection.productId = product;
            selection.effectId = effect;
            // Asked for INT_MAX too; the value then has no influence, since allEffects lets any
            // effect through.
            selection.twinEffectId = SonoplateStorage::getTwinEffectId (product, effect);
            selection.allEffects = effect == INT_MAX;
            selection.standard = standardFilters;
            // Decides whether the user's or the content presets are read: it goes to the reader in
            // the selection and to the old statement as ?12.
            selection.userPresets = storage->isUsersOwnCreatorId (artist);
            const auto listBinding = with (standardBound,
                                           { { 1, artist },
                                             { 2, product },
                                             { 3, effect },
                                             { 4, selection.twinEffectId },
                                             { 6, selection.allEffects ? 1 : 0 },
                                             { 12, selection.userPresets ? 1 : 0 } });
            // The same rows serve the list and the first name below, so both readers are measured
            // against a single run of the old statement.
            const auto rows = old->presets (oldArtistAndProduct, listBinding);

            SonoplateList presets;
            db().getSonoplatesWithoutDataForArtistAndProduct (presets, selection, filters);
            EXPECT_EQ (idsOf (presets), passingIds (rows, filters));
            expectRowsAsStored (presets);
            EXPECT_EQ (db().getFirstSonoplateEffectNameForArtistAndProduct (selection, filters).value_or ("(none)"), firstPassingName (rows, filters));
            nonEmpty += presets.isEmpty() ? 0 : 1;

            if (effect == INT_MAX)
                continue;

            // The artist occupies ?3 in oldEffectProductAndArtist, so the segment starts at ?4
            // here, one higher than in compareProductLevels.
            const auto segmentBinding = Binding { { 4, standardFilters.segment }, { 5, standardFilters.allSegments ? 1 : 0 }, { 6, standardFilters.favouritesOnly ? 1 : 0 } };
            const auto contentRows = old->presets (oldEffectProductAndArtist, with (segmentBinding, { { 1, effect }, { 2, product }, { 3, artist } }));
            EXPECT_EQ (db().getFirstSonoplateEffectNameForEffectAndProductAndArtist (effect, product, artist, standardFilters.segment, standardFilters.allSegments, standardFilters.favouritesOnly, filters)
                           .value_or ("(none)"),
                       firstPassingName (contentRows, filters));
            // Checks the storage's getter against its own list for the same effect, product and
            // artist, as compareProductLevels does without the artist.
            expectFirstAsTheStoragesList (storage->getFirstSonoplateEffectNameForEffectAndProductAndArtist (effect, product, artist), [&] (SonoplateList& list)
                                          { storage->getSonoplatesForEffectAndProductAndArtist (list, effect, product, artist); });
        }

        return nonEmpty;
    }

    // The storage's first template name of an effect level, namesakes and all, against the first of the
    // storage's own list.
    template <typename ReadList>
    static void expectFirstAsTheStoragesList (const std::optional<juce::String>& first, ReadList&& readList)
    {
        SonoplateList list;
        readList (list);
        // The list is tested for being empty before getFirst() is dereferenced; an empty list must
        // go with an empty optional.
        EXPECT_EQ (first.value_or ("(none)"), list.isEmpty() ? juce::String ("(none)") : list.getFirst()->sonoplateEffectName);
    }

    static juce::String firstPassingName (const std::vector<OldRow>& rows, const RequestFilters& filters)
    {
        // Stops at the first row that passes, so the old statement's ORDER BY decides which name
        // is expected.
        for (const auto& row : rows)
            if (SonoplateQueryBase::evaluateFilters (row.preset, filters))
                return row.preset->sonoplateEffectName;

        return "(none)";
    }

    // A list's presets are the stored rows, read by id, but for their data, which a list never reads.
    void expectRowsAsStored (const SonoplateList& presets)
    {
        for (const auto& preset : presets)
        {
            // Looked up again by id as a full row, so a list that mixed up its columns is caught
            // even when its ids and order are right.
            const auto stored = storage->database->getSonoplateById (preset->id);
            ASSERT_NE (stored, nullptr) << preset->id;
            EXPECT_EQ (describeWithoutData (*preset), describeWithoutData (*stored));
            EXPECT_EQ (preset->data.getSize(), 0u) << preset->id;
        }
    }

    // The presets of a plain list: the columns a list reads, as stored, and nothing else.
    void expectListRowsAsStored (const SonoplateList& presets)
    {
        for (const auto& preset : presets)
        {
            const auto stored = storage->database->getSonoplateById (preset->id);
            ASSERT_NE (stored, nullptr) << preset->id;
            // The stored row is cut down to the listed columns first. A list that left out one of
            // those, or filled in one of the others, differs from it.
            EXPECT_EQ (describeWithoutData (*preset), describeWithoutData (asListed (*stored)));
            EXPECT_EQ (preset->data.getSize(), 0u) << preset->id;
        }
    }

    void expectRowsAsStored (const SonoplateGroups& groups)
    {
        for (const auto& [key, presets] : groups)
            expectRowsAsStored (presets);
    }

    void expectRowsAsStored (const appdatabase::request::SonoplateGroupHeads& heads)
    {
        // Each head pairs a group's first preset with its count. The count was compared through
        // describe; here the preset's own fields are.
        for (const auto& [key, head] : heads)
        {
            ASSERT_NE (head.first, nullptr) << key;
            // Wrapped in a list of one so the same check serves lists, groups and heads.
            expectRowsAsStored (SonoplateList { head.first });
        }
    }

    std::unique_ptr<OldDatabase> old;
};

// Synthetic databases of three sizes: artists of about fifty presets, forty products of three effects, user
// presets and templates; at 1,000 each artist's presets lie in two products, at the others in many.
class LibraryLevelReadersAtSize : public LibraryLevelReaders
    , public ::testing::WithParamInterface<int>
{
};

TEST_P (LibraryLevelReadersAtSize, GiveWhatTheStatementsTheyReplacedGave)
{
    const int presets = GetParam();
    testsupport::SyntheticExtras extras;
    // A third as many user presets on top: 100, 333 and 800 for the three sizes.
    extras.userPresetCount = presets / 3;
    extras.templatePresets = true;
    ASSERT_TRUE (testsupport::createSyntheticDatabase (databaseFile(), presets, extras));
    open();

    // 300 presets give 6 artists, 1,000 give 20 and 2,400 give 48. The choices take the first, the
    // middle and the last, at 300 artist-0000, artist-0003 and artist-0005; the floor of 1 keeps
    // the last number from going below 0.
    const int artists = juce::jmax (1, presets / 50);
    Choices choices;
    choices.artists = { "", fx::local, fx::templates, "artist-0000", juce::String::formatted ("artist-%04d", artists / 2), juce::String::formatted ("artist-%04d", artists - 1) };
    choices.products = { INT_MAX, 30000, 30001, 30004, 30039, 45368 };
    choices.effects = { INT_MAX, 20000, 20001, 20004, 20012, 20119 };

    // Six artists, products and effects under eight filter sets make 1,728 selections. Most may be
    // empty; the floor makes sure that a good number are not.
    EXPECT_GT (compareEverything (choices), 300);
}

INSTANTIATE_TEST_SUITE_P (Sizes, LibraryLevelReadersAtSize, ::testing::Values (300, 1000, 2400));

// The named fixture with the rows a library at scale holds: names of every script, an artist with many
// presets (of the same name twice, in several segments), presets whose effect is unknown, a product
// with no presets, the user's own presets of the twin effects.
TEST_F (LibraryLevelReaders, GiveWhatTheStatementsTheyReplacedGaveOnAwkwardRows)
{
    ASSERT_TRUE (testsupport::createNamedFixtureDatabase (databaseFile()));

    {
        // The inner block ends this connection before open() copies the file, so the copy is taken
        // from a database nobody is writing to.
        appdatabase::DBal db (databaseFile().getFullPathName().toRawUTF8());
        const juce::String names[] = { juce::String::fromUTF8 ("\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1"), // Greek
                                       juce::String::fromUTF8 ("\xe6\x9d\xb1\xe4\xba\xac"), // Japanese
                                       juce::String::fromUTF8 ("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"), // Arabic
                                       juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8 Riff"), // outside the basic plane
                                       "Zed",
                                       "zed",
                                       "Same",
                                       "Same" };
        // Two of the segments differ in case alone and one is empty, so a reader that compared
        // segments in another way than the old SQL would pick other rows.
        const juce::String segments[] = { "Guitar", "Bass", "", "guitar" };
        const int effects[] = { fx::drive, fx::driveTwin, fx::chorus, fx::chorusTwin, 99999 }; // 99999: no effect row
        // One transaction for all the rows, which spares a commit per insert.
        ASSERT_TRUE (db.execute ("BEGIN") == SQLITE_OK);

        // The remainders spread the rows over the combinations. Row 17 goes to bassX (17 % 3 is 2)
        // with chorus (17 % 5 is 2), template "Tpl 1", the Japanese name without a suffix (17 % 16
        // is 1) and the segment "Bass".
        for (int i = 0; i < 160; ++i)
        {
            appdatabase::SonoplateRecord preset;
            preset.id = "many-" + juce::String (i);
            preset.creatorId = fx::bert;
            preset.productId = i % 3 == 0 ? fx::bassA : fx::bassX;
            preset.effectId = effects[i % 5];
            preset.modelId = 40;
            preset.sonoplateEffectName = "Tpl " + juce::String (i % 4);
            // The first eight of each sixteen keep the bare name and the other eight get a number:
            // row 6 is "Same" and row 14 "Same 2". Rows 7 and 22 are both "Same" in bassX, so
            // names alone do not settle their order.
            preset.name = names[i % 8] + (i % 16 < 8 ? juce::String() : juce::String (" ") + juce::String (i % 3));
            preset.segment = segments[i % 4];
            preset.data = testsupport::presetData (i);
            preset.isFeatured = i % 6 == 0;
            // 1 + i % 9 stays between 1 and 9, so the day has one digit after the fixed zero and
            // the text remains a valid date.
            preset.created = preset.updated = "2024-05-0" + juce::String (1 + i % 9) + "T10:00:00.000Z";
            ASSERT_TRUE (db.createOrUpdateSonoplate (preset));

            // Rows 1, 6, 11 and so on, 32 in all. These are the rows with effects[1], so the
            // favourites made here all belong to driveTwin.
            if (i % 5 == 1)
            {
                ASSERT_TRUE (db.updateSonoplateFavorite (preset.id, true));
            }
        }

        // Even numbers get drive and odd ones its twin. i / 8 makes the names differ between
        // rounds, except that rows 6 and 7 are both "Same 0", one on each of the two effects.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE (db.createUserSonoplate ({ "mine-" + juce::String (i), fx::local, i % 2 == 0 ? fx::drive : fx::driveTwin, fx::bassX, 40, "Tpl " + juce::String (i % 3), names[i % 8] + " " + juce::String (i / 8), "", testsupport::presetData (i), 1, false, "", "" }));

        // Favourites that the joins decide: a product without a row, a creator without an artist row (a
        // content preset, left out, and the user's own, kept), no name at all, an artist row without a
        // name, and an artist who shares another's name.
        const auto favourite = [&] (const juce::String& id, const juce::String& creator, int product, const char* name, int isUser)
        {
            // The name is spliced in as SQL text, so callers pass their own quotes, or NULL
            // without them. Plain SQL is used because these rows leave columns unset.
            return db.execute (("INSERT INTO sonoplate (id, creatorId, effectId, productId, modelId, sonoplateEffectName, name, segment, isFavorite, isUser) VALUES ('" + id + "', '"
                                + creator + "', " + juce::String (fx::drive) + ", " + juce::String (product) + ", 40, 'Tpl 0', " + name + ", 'Bass', 1, " + juce::String (isUser) + ")")
                                   .toRawUTF8());
        };
        ASSERT_EQ (favourite ("fav-no-product", fx::bert, 88888, "'Lost'", 0), SQLITE_OK);
        // Together with the next row it tests both halves of "artist.creatorId IS NOT NULL OR
        // sonoplate.isUser=1".
        ASSERT_EQ (favourite ("fav-no-artist", "a-nobody", fx::bassX, "'Nobody'", 0), SQLITE_OK);
        ASSERT_EQ (favourite ("fav-no-artist-mine", fx::local, fx::bassX, "'Mine'", 1), SQLITE_OK);
        // SQLite sorts NULL before any text, and a reader that orders by rank has to put this
        // preset where the old ORDER BY does.
        ASSERT_EQ (favourite ("fav-no-name", fx::bert, fx::bassX, "NULL", 0), SQLITE_OK);
        ASSERT_EQ (favourite ("fav-nameless-artist", "a-nameless", fx::bassX, "'Nameless'", 0), SQLITE_OK);
        // Shares product and preset name with row 6 above, so the artist's name is what would
        // separate them in the order.
        ASSERT_EQ (favourite ("fav-bert-twin", "a-bert-twin", fx::bassA, "'Same'", 0), SQLITE_OK);
        // The artist row with a NULL name still has a creatorId, so its preset passes the join's
        // test and sorts by a missing name.
        ASSERT_EQ (db.execute ("INSERT INTO artist (creatorId, name) VALUES ('a-nameless', NULL), ('a-bert-twin', 'Bert Bolt')"), SQLITE_OK);

        ASSERT_TRUE (db.execute ("COMMIT") == SQLITE_OK);
    }

    open();
    Choices choices;
    // Seven artists, six products and seven effects: 294 selections per filter set, 2,352 in all.
    choices.artists = { "", fx::local, fx::templates, fx::anna, fx::bert, fx::sameOne, fx::quiet };
    choices.products = { INT_MAX, fx::ostrelPedal, fx::bassX, fx::bassA, fx::silentBox, 77777 };
    // 99999 is the effect of 32 of the rows above but has no row of its own, so it reaches the
    // statements with a left join or no join on effect and gives nothing where the join is an
    // inner one.
    choices.effects = { INT_MAX, fx::harmony, fx::drive, fx::driveTwin, fx::chorus, fx::chorusTwin, 99999 };

    EXPECT_GT (compareEverything (choices), 300);
}
} // namespace
