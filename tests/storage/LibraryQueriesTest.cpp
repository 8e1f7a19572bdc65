// The library's selection and filters on the storage facade, and the getters that bind them.
#include "StorageTestSupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <tuple>

namespace
{
namespace fx = testsupport::fixture;
using appdatabase::request::SonoplateGroups;
using appdatabase::request::SonoplateList;

using storagetest::describe;
using storagetest::idsOf;

// Keeps the array's order, so a test can compare names and sorting in one go. A null entry becomes
// "(null)", which makes the comparison fail with readable text where following the pointer would
// crash.
juce::StringArray namesOf (const juce::Array<BE_Product::Ptr>& products)
{
    juce::StringArray names;

    for (const auto& product : products)
        names.add (product != nullptr ? product->name : juce::String ("(null)"));

    return names;
}

juce::StringArray namesOf (const juce::Array<BE_Effect::Ptr>& effects)
{
    juce::StringArray names;

    for (const auto& effect : effects)
        names.add (effect != nullptr ? effect->name : juce::String ("(null)"));

    return names;
}

// Adds helpers over the facade fixture. They change three separate things: the filters on the
// storage object, the rows in the database, and the cache held by index. A test has to know which
// of them it has touched, because a change to one is not carried into the others by these helpers.
class LibraryQueries : public storagetest::FacadeOnNamedDatabase
{
protected:
    juce::StringArray selectedIds()
    {
        SonoplateList presets;
        presets.add (nullptr); // the getter empties its result first
        // The ids are taken from what the getter returns, not from the local list, so the helper
        // exercises the return value as well as the emptying.
        return idsOf (storage->getSelectedSonoplates (presets));
    }

    // Writes all three filters on each call, so an argument left out switches its filter off. For
    // example, setFilters (0) after setFilters (0, false, true) ends the editable-only view. The
    // selected artist, product and effect are left as they were.
    void setFilters (int listFilter, bool ignoreSegment = false, bool editableOnly = false)
    {
        storage->requestFilters.listFilter = listFilter;
        storage->requestFilters.ignoreSegment = ignoreSegment;
        storage->requestFilters.editableOnly = editableOnly;
    }

    // The name is built from the id, so added presets sort by id among themselves and ahead of
    // names with a later initial: "Added sp-anna-again" comes before "Low Anna". A failed ASSERT
    // leaves only this helper; the calling test carries on after it.
    void addServerPreset (const juce::String& id, const juce::String& creator, int product, int effect, const juce::String& segment)
    {
        // Fields not assigned below keep the record's defaults, so a test that depends on the
        // model or the template name has to build its own record.
        appdatabase::SonoplateRecord preset;
        preset.id = id;
        preset.creatorId = creator;
        preset.productId = product;
        preset.effectId = effect;
        preset.name = "Added " + id;
        preset.segment = segment;
        preset.data = testsupport::presetData (3);
        ASSERT_TRUE (storage->database->createOrUpdateSonoplate (preset));
    }

    // Creates a preset owned by fx::local. Names are "User " plus the id, so the readers' name
    // order equals id order here: "u-drive" comes before "u-twin".
    void addUserPreset (const juce::String& id, int product, int effect)
    {
        // The initialiser is positional and takes the effect before the product, the reverse of
        // this helper's own parameters. Both are plain ints, so swapping them would still compile.
        appdatabase::UserSonoplateRecord preset { id, fx::local, effect, product, 52, "Template", "User " + id, "", testsupport::presetData (4), 1, false, "", "" };
        ASSERT_TRUE (storage->database->createUserSonoplate (preset));
    }

    // Fills the cache again, without the product.
    void dropProductFromCache (int productId)
    {
        // Only the cache is emptied and refilled; the product's row and its presets stay in the
        // database. That sets up the case where a query finds a product that the cache cannot
        // resolve.
        index->clear();
        std::map<juce::String, BE_Artist::Ptr> artists;
        storage->database->getArtistMapSimple (artists);

        for (const auto& [id, artist] : artists)
            index->addArtist (artist);

        storage->database->getEffectMap ([this] (const appdatabase::EffectMapRow& row)
                                         { index->addEffect (appdatabase::request::EffectColumnsQuery::newEffect (row)); });
        storage->database->getProductMap ([this, productId] (const appdatabase::ProductMapRow& row)
                                          {
                                              // Leaving the callback early skips just this row;
                                              // the products after it are still added.
                                              if (row.cmsId == productId)
                                                  return;

                                              // Only the id, the name and the editable flag are
                                              // copied. A test that uses this helper cannot rely
                                              // on other product fields afterwards.
                                              BE_Product::Ptr product = new BE_Product();
                                              product->cmsId = row.cmsId;
                                              product->name = row.name;
                                              product->canBeEdited = row.canBeEdited;
                                              index->addProduct (product); });
    }
};

TEST_F (LibraryQueries, TheFilteringSegmentOfEachListFilter)
{
    // Only 3 and 4 name a segment. The other values, including the out-of-range 5 and -1, give an
    // empty string, which the filter rule treats as no restriction by segment.
    const std::pair<int, const char*> cases[] = { { 0, "" }, { 1, "" }, { 2, "" }, { 3, "Guitar" }, { 4, "Bass" }, { 5, "" }, { -1, "" } };

    for (const auto& [listFilter, segment] : cases)
    {
        setFilters (listFilter);
        EXPECT_EQ (storage->getFilteringSegment(), segment) << listFilter;
    }
}

TEST_F (LibraryQueries, WithoutSelectionEveryServerPresetInProductArtistAndNameOrder)
{
    // Product names in code-point order: "Bass X", "Ostrel Pedal", "bass a"; user presets never.
    const juce::StringArray expected { fx::annaLow, fx::sameTwoTone, fx::templateChorus, fx::annaLead, fx::bertClean, fx::sameOneTone, fx::templateLead, fx::bertDeep };
    EXPECT_EQ (selectedIds(), expected);
}

TEST_F (LibraryQueries, TheStandardFiltersOfEachListFilter)
{
    // The full list in the readers' order: three presets of Bass X, four of Ostrel Pedal, one of
    // bass a. Within a product the artists follow by name, so for Bass X that is Anna Arc, Same
    // Name, Templates.
    const juce::StringArray all { fx::annaLow, fx::sameTwoTone, fx::templateChorus, fx::annaLead, fx::bertClean, fx::sameOneTone, fx::templateLead, fx::bertDeep };

    // The two segment rows split the full list without overlap: four presets for filter 3 and four
    // for filter 4 make the eight of "all". With ignoreSegment set, the same filters give all
    // eight again. Filter 1 keeps favourites and filter 2 keeps featured presets, whatever their
    // segment.
    const struct
    {
        int listFilter;
        bool ignoreSegment;
        juce::StringArray expected;
    } cases[] = {
        { 0, false, all },
        { 5, false, all },
        { 3, true, all },
        { 4, true, all },
        { 1, false, { fx::annaLead, fx::bertDeep } },
        { 2, false, { fx::sameTwoTone, fx::annaLead } },
        { 3, false, { fx::annaLead, fx::bertClean, fx::sameOneTone, fx::templateLead } },
        { 4, false, { fx::annaLow, fx::sameTwoTone, fx::templateChorus, fx::bertDeep } },
    };

    for (const auto& c : cases)
    {
        setFilters (c.listFilter, c.ignoreSegment);
        EXPECT_EQ (selectedIds(), c.expected) << "list filter " << c.listFilter << (c.ignoreSegment ? " ignoring the segment" : "");
    }
}

TEST_F (LibraryQueries, TheSelectionNarrowsAndAnUnknownIdWidensAgain)
{
    // The selection stays on the storage object between calls, so each step below builds on the
    // one before. Anna alone gives two presets; adding the Ostrel Pedal leaves one.
    storage->setSelectedArtist (fx::anna);
    EXPECT_EQ (selectedIds(), (juce::StringArray { fx::annaLow, fx::annaLead }));

    storage->setSelectedProduct (fx::ostrelPedal);
    EXPECT_EQ (selectedIds(), (juce::StringArray { fx::annaLead }));

    // An empty id clears the artist only. The Ostrel Pedal is still selected, so together with
    // Harmony the result is that product's four server presets.
    storage->setSelectedArtist ("");
    storage->setSelectedEffect (fx::harmony);
    EXPECT_EQ (selectedIds(), (juce::StringArray { fx::annaLead, fx::bertClean, fx::sameOneTone, fx::templateLead }));

    // The user's own presets only under their own creator.
    storage->setSelectedArtist (fx::local);
    EXPECT_EQ (selectedIds(), (juce::StringArray { fx::userLead }));

    // INT_MAX stands for no selection and 99999 is an id without a product or effect. Both must
    // end in a null selection, not keep the previous one.
    for (const int unknown : { INT_MAX, 99999 })
    {
        // A known product is selected first, and checked, so that the null found after the unknown
        // id proves a change and was not there already.
        storage->setSelectedProduct (fx::bassX);
        ASSERT_NE (storage->selectedProduct, nullptr);
        storage->setSelectedProduct (unknown);
        EXPECT_EQ (storage->selectedProduct, nullptr) << unknown;

        storage->setSelectedEffect (fx::drive);
        storage->setSelectedEffect (unknown);
        EXPECT_EQ (storage->selectedEffect, nullptr) << unknown;
    }

    // The loop has left product and effect null, so an unknown artist now leaves nothing selected
    // and the count returns to all server presets.
    storage->setSelectedArtist ("nobody");
    EXPECT_EQ (storage->selectedArtist, nullptr);
    EXPECT_EQ (selectedIds().size(), fx::serverPresetCount);
}

// Every combination of selection and filters against the rule worked out here over every preset.
TEST_F (LibraryQueries, EverySelectionGivesThePresetsAndProductsOfTheRule)
{
    // The added rows fill gaps in the fixture: a user preset on a second product, a Guitar preset
    // on a product that otherwise has a Bass one, and a preset without a segment.
    addUserPreset ("u-bass-x", fx::bassX, fx::drive);
    addServerPreset ("sp-anna-deep", fx::anna, fx::bassA, fx::drive, "Guitar");
    // An empty segment equals neither "Guitar" nor "Bass", so this preset must vanish under list
    // filters 3 and 4 and come back when the segment is ignored. Featuring it below also puts it
    // in the list of filter 2.
    addServerPreset ("sp-no-segment", fx::bert, fx::bassX, fx::chorusTwin, "");
    ASSERT_TRUE (storage->database->updateSonoplateFeatured ("sp-no-segment", true));
    // Read once, after the inserts and before the loops, since the expected lists are built from
    // this snapshot. A preset added later would be in the getters' results but not in the
    // expectation. User presets are included; the rule below sorts them out.
    const auto all = storage->getAllSonoplates();

    // The empty string and INT_MAX stand for "any". With seven filter sets, five artists, four
    // products and four effects the loops run 7 x 5 x 4 x 4 = 560 combinations.
    const juce::String artists[] = { "", fx::anna, fx::bert, fx::local, fx::templates };
    const int products[] = { INT_MAX, fx::ostrelPedal, fx::bassX, fx::bassA };
    const int effects[] = { INT_MAX, fx::harmony, fx::drive, fx::chorus };
    const appdatabase::RequestFilters filterSets[] = { { 0, false, false }, { 1, false, false }, { 2, false, false }, { 3, false, false }, { 4, false, false }, { 3, true, false }, { 0, false, true } };

    // Counts combinations with at least one expected preset. Without it, a rule and a getter that
    // both gave nothing would agree everywhere and the test would still pass.
    int nonEmpty = 0;

    for (const auto& filters : filterSets)
    {
        storage->requestFilters = filters;
        // Has to follow the assignment above, because the segment is derived from the filters
        // currently set on the storage object.
        const auto segment = storage->getFilteringSegment();

        // Three independent conditions joined by "and". Each one is lifted when its filter is not
        // in use: the segment when ignored or empty, the favourite test unless the list filter is
        // 1, the featured test unless it is 2.
        const auto passesFilters = [&] (const BE_Sonoplate& p)
        {
            return (p.segment == segment || filters.ignoreSegment || segment.isEmpty())
                   && (p.isFavorite || filters.listFilter != 1) && (p.isFeatured || filters.listFilter != 2);
        };

        for (const auto& artist : artists)
        {
            for (const int product : products)
            {
                for (const int effect : effects)
                {
                    // All three are set in each round, "any" values included, because a selection
                    // left from the previous combination would otherwise narrow this one.
                    storage->setSelectedArtist (artist);
                    storage->setSelectedProduct (product);
                    storage->setSelectedEffect (effect);

                    std::vector<BE_Sonoplate::Ptr> expected;

                    // Without an artist the user's own presets are left out; with fx::local
                    // selected they are matched by artist id like anyone's. The editable-only part
                    // is taken from the query class's evaluateFilters, while the rest of the rule
                    // is spelled out here.
                    for (const auto& p : all)
                        if ((artist.isEmpty() ? ! p->isUser : p->artistId == artist) && (product == INT_MAX || p->productId == product)
                            && (effect == INT_MAX || p->effectId == effect) && passesFilters (*p)
                            && appdatabase::request::SonoplateQueryBase::evaluateFilters (p, filters))
                            expected.push_back (p);

                    // The stable sort keeps presets with an equal key in the order of the
                    // snapshot, so the expected order is defined for ties too.
                    std::stable_sort (expected.begin(), expected.end(), [] (const auto& a, const auto& b)
                                      {
                                          // Product name comes first, then artist name, then
                                          // preset name. The key follows the product and artist
                                          // pointers, so each preset that reaches the sort must
                                          // have both set.
                                          const auto key = [] (const BE_Sonoplate& p)
                                          { return std::make_tuple (p.product->name, p.artist->name, p.name); };
                                          return key (*a) < key (*b); });

                    juce::StringArray expectedIds;

                    for (const auto& p : expected)
                        expectedIds.add (p->id);

                    // The loops share their EXPECT lines, so a failure can be placed only by this
                    // text, which spells out the selection and the filters in force.
                    const auto trace = "artist '" + artist + "' product " + juce::String (product) + " effect " + juce::String (effect) + " list filter "
                                       + juce::String (filters.listFilter) + (filters.ignoreSegment ? " ignoring segments" : "") + (filters.editableOnly ? " editable only" : "");
                    EXPECT_EQ (selectedIds(), expectedIds) << trace;
                    nonEmpty += expectedIds.isEmpty() ? 0 : 1;

                    // Products: the selected artist's (any creator's without one) and effect's, with or
                    // without an effect row, each once, by name; editable only asks for a preset that passes
                    // the presets' own editable-only test, so that every product listed leads to one.
                    if (product != INT_MAX)
                        continue;

                    // Unlike the preset rule above, this one does not exclude user presets when no
                    // artist is selected: a product counts even if only the user has a preset of
                    // it. It ignores the product selection, so it is checked once per filter set,
                    // artist and effect, which makes 140 comparisons.
                    juce::StringArray expectedProducts;

                    for (const auto& p : all)
                        if ((artist.isEmpty() || p->artistId == artist) && (effect == INT_MAX || p->effectId == effect)
                            && passesFilters (*p)
                            && appdatabase::request::SonoplateQueryBase::evaluateFilters (p, filters))
                            expectedProducts.addIfNotAlreadyThere (p->product->name);

                    // False means case-sensitive, which matches the order the getter is held to:
                    // "Ostrel Pedal" before "bass a". Ignoring case would put "bass a" first.
                    expectedProducts.sort (false);
                    juce::Array<BE_Product::Ptr> found;
                    EXPECT_EQ (namesOf (storage->getSelectedProducts (found)), expectedProducts) << trace;
                }
            }
        }
    }

    EXPECT_GT (nonEmpty, 100); // the combinations are not all empty
}

TEST_F (LibraryQueries, SelectedProductsByNameOnlyEditableWhenAskedAndOnlyThoseTheCacheHolds)
{
    juce::Array<BE_Product::Ptr> products;
    EXPECT_EQ (namesOf (storage->getSelectedProducts (products)), (juce::StringArray { "Bass X", "Ostrel Pedal", "bass a" }));

    // Only the templates' harmony preset has an editable artist, product and effect.
    setFilters (0, false, true);
    EXPECT_EQ (namesOf (storage->getSelectedProducts (products)), (juce::StringArray { "Ostrel Pedal" }));

    // Turns editable-only off again, so that only the artist narrows the next list: Bert has one
    // preset on the Ostrel Pedal and one on bass a.
    setFilters (0);
    storage->setSelectedArtist (fx::bert);
    EXPECT_EQ (namesOf (storage->getSelectedProducts (products)), (juce::StringArray { "Ostrel Pedal", "bass a" }));

    // Bert's preset of bass a is still in the database, but the product can no longer be resolved,
    // so it is left out of the list and no null entry appears. Bass X stays out as well, which
    // shows that the selected artist survives the refill.
    dropProductFromCache (fx::bassA);
    EXPECT_EQ (namesOf (storage->getSelectedProducts (products)), (juce::StringArray { "Ostrel Pedal" }));
}

TEST_F (LibraryQueries, EditableOnlyListsAProductOrArtistOnlyWhenOneOfItsPresetsIsShown)
{
    setFilters (0, false, true);
    juce::Array<BE_Product::Ptr> products;
    SonoplateList presets;
    // Starting point for the changes below: one preset is shown, and the product and artist lists
    // hold exactly that preset's product and artist.
    ASSERT_EQ (idsOf (storage->getSelectedSonoplates (presets)), (juce::StringArray { fx::templateLead }));
    EXPECT_EQ (namesOf (storage->getSelectedProducts (products)), (juce::StringArray { "Ostrel Pedal" }));
    EXPECT_EQ (storage->getSelectedArtistIds(), (juce::StringArray { fx::templates }));

    // The template without read permission is not shown, so nothing leads to it; another editable
    // artist's preset is no template either.
    const auto run = [this] (const char* sql)
    {
        // Runs the statement directly on the connection, so it changes the tables and nothing
        // else. The ASSERT leaves only the inner lambda, so a failed statement is reported while
        // the test goes on.
        storage->database->withConnection ([sql] (sqlite3* connection)
                                           { ASSERT_EQ (sqlite3_exec (connection, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; });
    };
    // Takes away the one preset that was shown. The three lists must then become empty together,
    // since a product or artist still listed would lead to an empty page.
    run ("UPDATE sonoplate SET readPermission=0 WHERE creatorId='1210'");
    run ("UPDATE artist SET canBeEdited=1 WHERE creatorId='a-anna'");
    EXPECT_TRUE (storage->getSelectedSonoplates (presets).isEmpty());
    EXPECT_TRUE (storage->getSelectedProducts (products).isEmpty());
    EXPECT_TRUE (storage->getSelectedArtistIds().isEmpty());
}

TEST_F (LibraryQueries, ArtistAndProductListsTheTwinEffectAndTheUsersOwnPresetsOnlyForLocal)
{
    // Each of the two products gets the same pair, one preset on Drive and one on its twin. Any
    // difference in the results therefore comes from the product: Bass X returns both for either
    // effect, bass a returns only the one asked for.
    addUserPreset ("u-twin", fx::bassX, fx::driveTwin);
    addUserPreset ("u-drive", fx::bassX, fx::drive);
    addUserPreset ("u-a-drive", fx::bassA, fx::drive);
    addUserPreset ("u-a-twin", fx::bassA, fx::driveTwin);

    SonoplateList presets;
    storage->getSonoplatesForArtistAndProduct (presets, fx::local, fx::bassX, fx::drive);
    EXPECT_EQ (idsOf (presets), (juce::StringArray { "u-drive", "u-twin" }));

    storage->getSonoplatesForArtistAndProduct (presets, fx::local, fx::bassX, fx::driveTwin);
    EXPECT_EQ (idsOf (presets), (juce::StringArray { "u-drive", "u-twin" }));

    // No twins for another product.
    storage->getSonoplatesForArtistAndProduct (presets, fx::local, fx::bassA, fx::drive);
    EXPECT_EQ (idsOf (presets), (juce::StringArray { "u-a-drive" }));

    // Any other artist lists content presets only.
    storage->getSonoplatesForArtistAndProduct (presets, fx::anna, fx::bassX, fx::driveTwin);
    // Anna's preset is stored under Drive and is found here by asking for the twin, so the pairing
    // covers content presets too. The user's two presets on the same product and effects stay out.
    EXPECT_EQ (idsOf (presets), (juce::StringArray { fx::annaLow }));

    // The function takes the product as well as the effect, because the pairing depends on both:
    // Chorus has a twin on Bass X and none on bass a. Zero is the answer for "no twin".
    EXPECT_EQ (SonoplateStorage::getTwinEffectId (fx::bassX, fx::chorus), fx::chorusTwin);
    EXPECT_EQ (SonoplateStorage::getTwinEffectId (fx::bassX, fx::harmony), 0);
    EXPECT_EQ (SonoplateStorage::getTwinEffectId (fx::bassA, fx::chorus), 0);
}

// The effects level asks only for the first preset's template name and the presets level reads no data:
// both must give what the full reader gives, in its order and with its editable-only test.
TEST_F (LibraryQueries, ArtistAndProductFirstTemplateNameAndPresetsWithoutDataMatchTheFullReader)
{
    // Each pair inserted against name order, so only the ORDER BY puts the first name first.
    const auto addUser = [this] (const juce::String& id, int effect, const juce::String& templateName, const juce::String& name)
    {
        // Positional as in addUserPreset, with the effect before the product; here the template
        // name and the preset name are chosen by the caller, so that order and template can be
        // checked apart.
        appdatabase::UserSonoplateRecord preset { id, fx::local, effect, fx::bassX, 40, templateName, name, "", testsupport::presetData (7), 1, false, "", "" };
        ASSERT_TRUE (storage->database->createUserSonoplate (preset));
    };
    // "B Drive" goes in before "A Twin", and the two sit on different twin effects. A reader that
    // took the first row inserted, or only the requested effect's rows, would return "Drive Tpl B"
    // where "Twin Tpl A" is expected.
    addUser ("u-1", fx::drive, "Drive Tpl B", "B Drive");
    addUser ("u-2", fx::driveTwin, "Twin Tpl A", "A Twin");

    // Separate from addServerPreset because the template name is what is under test here. The
    // segment is fixed at "Bass", which has no influence since the cases below run with list
    // filter 0.
    const auto addContent = [this] (const juce::String& id, const juce::String& creator, int effect, const juce::String& templateName, const juce::String& name)
    {
        appdatabase::SonoplateRecord preset;
        preset.id = id;
        preset.creatorId = creator;
        preset.productId = fx::bassX;
        preset.effectId = effect;
        preset.modelId = 40;
        preset.sonoplateEffectName = templateName;
        preset.name = name;
        preset.segment = "Bass";
        preset.data = testsupport::presetData (8);
        ASSERT_TRUE (storage->database->createOrUpdateSonoplate (preset));
    };
    addContent ("sp-local-content", fx::local, fx::drive, "Content Tpl", "0 Content"); // not the user's own: isUser is 0
    // "B Open" is inserted before "A Locked". Without editable-only the first name is therefore
    // "Locked Tpl" of T-9; with it T-9 drops out and "Open Tpl" of T-2 takes its place.
    addContent ("T-2", fx::templates, fx::driveTwin, "Open Tpl", "B Open");
    addContent ("T-9", fx::templates, fx::drive, "Locked Tpl", "A Locked");

    // The template first in name order fails the editable-only test; the one after it passes.
    storage->database->withConnection ([] (sqlite3* connection)
                                       { ASSERT_EQ (sqlite3_exec (connection, "UPDATE sonoplate SET readPermission=0 WHERE id='T-9'", nullptr, nullptr, nullptr), SQLITE_OK); });

    // The ids are written out in reading order, so the full reader is itself checked before the
    // other two getters are measured against it. The cases cover twins asked for from either side,
    // editable-only, and combinations without a preset.
    const struct
    {
        juce::String artist;
        int product;
        int effect;
        bool editableOnly;
        juce::StringArray ids;
        juce::String firstTemplateName; // empty: none
    } cases[] = {
        // clang-format off
        { fx::local,     fx::bassX,       fx::drive,     false, { "u-2", "u-1" },          "Twin Tpl A" },
        { fx::local,     fx::bassX,       fx::driveTwin, false, { "u-2", "u-1" },          "Twin Tpl A" },
        { fx::local,     fx::bassX,       fx::drive,     true,  {},                        "" },
        { fx::local,     fx::bassX,       fx::chorus,    false, {},                        "" },
        { fx::local,     fx::ostrelPedal, fx::harmony,   false, { fx::userLead },          "Ostrel Harmony" },
        { fx::anna,      fx::bassX,       fx::driveTwin, false, { fx::annaLow },           "Template 2446" },
        { fx::anna,      fx::bassA,       fx::drive,     false, {},                        "" },
        { fx::templates, fx::bassX,       fx::drive,     false, { "T-9", "T-2" },          "Locked Tpl" },
        { fx::templates, fx::bassX,       fx::drive,     true,  { "T-2" },                 "Open Tpl" },
        { fx::templates, fx::bassX,       fx::driveTwin, true,  { "T-2" },                 "Open Tpl" },
        { fx::templates, fx::bassX,       fx::chorus,    false, { fx::templateChorus },    "Template 2447" },
        { fx::templates, fx::bassX,       fx::chorus,    true,  {},                        "" },
        { fx::templates, fx::ostrelPedal, fx::harmony,   true,  { fx::templateLead },      "Template 41348" },
        { fx::templates, fx::silentBox,   fx::harmony,   false, {},                        "" },
        // clang-format on
    };

    // Every column but the data.
    const auto describeWithoutData = [] (const BE_Sonoplate& p)
    {
        juce::StringArray fields { p.id, p.artistId, p.name, p.description, p.sonoplateEffectName, p.segment, p.cloudId };
        fields.addArray (juce::StringArray { p.youtubeId, p.videoHeadline, p.videoDescription, p.soundcloudId, p.soundcloudType });
        fields.addArray (juce::StringArray { p.created.toISO8601 (true), p.updated.toISO8601 (true) });
        // The flags on the next line are cast to int because formatted takes C-style variable
        // arguments, whose types must match the %d placeholders.
        fields.add (juce::String::formatted ("%d %d %d", p.productId, p.effectId, p.modelId));
        fields.add (juce::String::formatted ("%d %d %d %d", (int) p.readPermission, (int) p.isUser, (int) p.isFavorite, (int) p.isFeatured));
        return fields.joinIntoString ("|");
    };

    for (const auto& c : cases)
    {
        const auto trace = c.artist + " product " + juce::String (c.product) + " effect " + juce::String (c.effect) + (c.editableOnly ? " editable only" : "");
        SCOPED_TRACE (trace.toStdString());
        setFilters (0, false, c.editableOnly);

        SonoplateList full;
        storage->getSonoplatesForArtistAndProduct (full, c.artist, c.product, c.effect);
        // An ASSERT, as the checks below use this list as their yardstick and would only add noise
        // if it were wrong.
        ASSERT_EQ (idsOf (full), c.ids);

        const auto firstName = storage->getFirstSonoplateEffectNameForArtistAndProduct (c.artist, c.product, c.effect);
        // The optional must be empty exactly when there is no preset. That keeps "nothing to show"
        // apart from a preset whose template name happens to be empty.
        EXPECT_EQ (firstName.has_value(), ! full.isEmpty());

        // getFirst gives nothing usable on an empty list, so the names are compared only when
        // there is a preset. value_or turns an absent name into "(none)", which fails the
        // comparison without reading an empty optional.
        if (! full.isEmpty())
        {
            EXPECT_EQ (firstName.value_or ("(none)"), full.getFirst()->sonoplateEffectName);
            EXPECT_EQ (firstName.value_or ("(none)"), c.firstTemplateName);
        }

        SonoplateList withoutData;
        withoutData.add (nullptr); // the getter empties its result first
        storage->getSonoplatesWithoutDataForArtistAndProduct (withoutData, c.artist, c.product, c.effect);
        // Must stop the test on a mismatch: the loop below pairs the two lists by index and would
        // follow entries that do not exist if this one were shorter.
        ASSERT_EQ (idsOf (withoutData), c.ids);

        for (int i = 0; i < full.size(); ++i)
        {
            // Both sides are needed. The full reader having data shows that the rows do hold some,
            // so a size of zero in the other list means it was left out on purpose.
            EXPECT_GT (full[i]->data.getSize(), 0u);
            EXPECT_EQ (withoutData[i]->data.getSize(), 0u);
            EXPECT_EQ (describeWithoutData (*withoutData[i]), describeWithoutData (*full[i]));
            // Compared as pointers: both readers must hand out the same artist, product and effect
            // objects, not equal copies.
            EXPECT_EQ (withoutData[i]->artist, full[i]->artist);
            EXPECT_EQ (withoutData[i]->product, full[i]->product);
            EXPECT_EQ (withoutData[i]->effect, full[i]->effect);
        }
    }
}

TEST_F (LibraryQueries, TheUsersOwnPresetIsInEveryGetterLoggedInOrNot)
{
    // The user's own presets of the Ostrel Pedal's Harmony, by the four getters the library lists them with.
    const auto ownIds = [this] (const juce::String& creatorId)
    {
        storage->requestFilters.ignoreSegment = true; // the user-presets view
        juce::StringArray found[4];

        SonoplateGroups groups;
        storage->getSonoplatesForArtistGroupedByProduct (groups, creatorId);
        found[0] = idsOf (groups["Ostrel Pedal"]);

        SonoplateList presets;
        storage->getSonoplatesForArtistAndProduct (presets, creatorId, fx::ostrelPedal, fx::harmony);
        found[1] = idsOf (presets);

        storage->setSelectedArtist (creatorId);
        storage->setSelectedProduct (fx::ostrelPedal);
        storage->setSelectedEffect (fx::harmony);
        found[2] = idsOf (storage->getSelectedSonoplates (presets));

        // The fourth route has no selection of its own, so the artist, product and effect are
        // matched by hand over the full list.
        for (const auto& preset : storage->getAllSonoplates())
            if (preset->artistId == creatorId && preset->productId == fx::ostrelPedal && preset->effectId == fx::harmony)
                found[3].add (preset->id);

        // Starts at 1 because entry 0 is the reference. The ids are joined into one string, so the
        // order is compared as well as the content.
        for (int getter = 1; getter < 4; ++getter)
            EXPECT_EQ (found[getter].joinIntoString (" "), found[0].joinIntoString (" ")) << "getter " << getter << " for " << creatorId;

        return found[0];
    };

    juce::String localId;
    // The id is handed back through localId, which starts empty and is needed for the expected
    // lists. Nobody is logged in yet, so the preset is stored under fx::local, next to the
    // fixture's own user preset.
    ASSERT_TRUE (storage->storeSonoplate ("Before", localId, testsupport::presetData (5), 26, fx::harmony, "Ostrel Harmony", ""));
    EXPECT_EQ (ownIds (fx::local), (juce::StringArray { localId, fx::userLead }));

    // Logged in: the account has no artist row, and its presets are listed all the same.
    account->logIn ("u8Xk2");
    juce::String mineId;
    ASSERT_TRUE (storage->storeSonoplate ("Mine", mineId, testsupport::presetData (6), 26, fx::harmony, "Ostrel Harmony", ""));
    // Under the account's id only the preset stored after logging in is found; the two made before
    // it stay under fx::local.
    EXPECT_EQ (ownIds ("u8Xk2"), (juce::StringArray { mineId }));
    // The lambda has just selected the account's id, which has no artist row. The selection must
    // still be an artist object, named like the local user, and not null.
    EXPECT_EQ (storage->selectedArtist->name, "Local User");
    EXPECT_EQ (ownIds (fx::local), (juce::StringArray { localId, fx::userLead })); // presets made before stay the user's

    account->logOut();
    // Logging out neither moves nor adds anything: the preset stored under the account does not
    // turn up under fx::local.
    EXPECT_EQ (ownIds (fx::local), (juce::StringArray { localId, fx::userLead }));
}

TEST_F (LibraryQueries, GroupedGettersKeyByNameAndHoldOnlyTheirLastRun)
{
    SonoplateGroups groups;
    // Heads carry less than groups: for each key one preset and a count, printed as "sp-same-2
    // (1)", where a group prints all its preset ids.
    appdatabase::request::SonoplateGroupHeads heads;

    // Fills the heads with Drive presets, Anna's among them, and checks that something is there.
    // The next call reuses the same object, so the missing "Anna Arc" in its result proves that
    // the earlier run was cleared.
    storage->getSonoplatesForEffectGroupedByArtist (heads, fx::drive, fx::bassX);
    ASSERT_FALSE (heads.empty());
    storage->getSonoplatesForEffectGroupedByArtist (heads, fx::chorusTwin, fx::bassX);
    // T-CHORUS belongs to Chorus, as the grouping by effect further down shows, yet it is listed
    // when the twin is asked for. Grouped readers follow the twins too.
    EXPECT_EQ (describe (heads), "Same Name: sp-same-2 (1) | Templates: T-CHORUS (1)");

    storage->getSonoplatesForProductGroupedByArtist (heads, fx::ostrelPedal);
    EXPECT_EQ (describe (heads), "Anna Arc: sp-anna-lead (1) | Bert Bolt: sp-bert-clean (1) | Same Name: sp-same-1 (1) | Templates: T-LEAD (1)");

    storage->getSonoplatesForProductGroupedByArtist (heads, fx::bassA);
    EXPECT_EQ (describe (heads), "Bert Bolt: sp-bert-deep (1)");

    storage->getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (groups, fx::templates, fx::bassX);
    EXPECT_EQ (describe (groups), "Chorus: T-CHORUS");

    // Upper-case letters sort before lower-case ones: two keys, "Bass X" first.
    addServerPreset ("sp-anna-deep", fx::anna, fx::bassA, fx::drive, "Bass");
    storage->getSonoplatesForArtistGroupedByProduct (groups, fx::anna);
    EXPECT_EQ (describe (groups), "Bass X: sp-anna-low | Ostrel Pedal: sp-anna-lead | bass a: sp-anna-deep");

    // List filter 3 asks for the Guitar segment. Of Anna's three presets only sp-anna-lead has it,
    // and the products left without a preset lose their key instead of keeping an empty group.
    setFilters (3);
    storage->getSonoplatesForArtistGroupedByProduct (groups, fx::anna);
    EXPECT_EQ (describe (groups), "Ostrel Pedal: sp-anna-lead");

    // A preset whose product the cache lacks has no key.
    setFilters (0);
    // The preset sp-anna-deep is still in the database; only its product's name can no longer be
    // looked up, and that name would have been the key.
    dropProductFromCache (fx::bassA);
    storage->getSonoplatesForArtistGroupedByProduct (groups, fx::anna);
    EXPECT_EQ (describe (groups), "Bass X: sp-anna-low | Ostrel Pedal: sp-anna-lead");
}

TEST_F (LibraryQueries, EffectListsIgnoreTheFilters)
{
    // Both a segment and editable-only are set, so a reader that applied either would fall short.
    // The one server preset of bass a, for instance, is in the Bass segment, and its Drive is
    // still expected.
    setFilters (3, false, true);
    juce::Array<BE_Effect::Ptr> effects;

    storage->getEffectsForProduct (effects, fx::bassA);
    EXPECT_EQ (namesOf (effects), (juce::StringArray { "Drive" }));

    storage->getEffectsForProduct (effects, fx::bassX);
    EXPECT_EQ (namesOf (effects), (juce::StringArray { "Chorus", "Chorus Twin", "Drive" }));

    storage->getEffectsForProductAndArtist (effects, fx::bassX, fx::anna);
    EXPECT_EQ (namesOf (effects), (juce::StringArray { "Drive" }));

    // Anna has no preset of this product. The array still holds "Drive" from the call before, so
    // an empty result also shows that the getter clears it.
    storage->getEffectsForProductAndArtist (effects, fx::silentBox, fx::anna);
    EXPECT_TRUE (effects.isEmpty());
}
} // namespace

namespace
{
// The product and artist lists as their readers read before a list row stood for every product of its
// name: one product per name, and only presets with an effect row counted.
const juce::String formerListSql = "FROM artist AS a JOIN sonoplate AS t ON t.creatorId = a.creatorId "
                                   "JOIN product AS p ON p.cmsId = t.productId JOIN effect AS e ON e.cmsId = t.effectId ";
// Parameter 11 switches the test off when it is false. Otherwise the preset must belong to the
// template creator and be readable, and its artist, product and effect must all be editable.
const juce::String formerEditableOnlySql = "(?11=false OR (t.creatorId='1210' AND t.readPermission>0 AND a.canBeEdited>0 AND p.canBeEdited>0 AND e.canBeEdited>0))";

// Three branches that exclude one another through ?2 (all artists) and ?6 (all effects): a given
// artist, any artist with a given effect, and neither. For any selection only one yields rows, so
// UNION ALL adds no duplicates. GROUP BY name then keeps a single id for each name, so of two
// products called the same only one is returned.
juce::String formerProductsSql()
{
    const auto start = "SELECT p.cmsId AS cmsId, p.name AS name " + formerListSql + "WHERE ";
    const auto end = juce::String (" AND (t.effectId=?5 OR ?6=true) AND ") + appdatabase::request::standardFilterSql + " AND " + formerEditableOnlySql;
    return "SELECT cmsId FROM (" + start + "?2=false AND t.creatorId=?1" + end + " UNION ALL " + start + "?2=true AND ?6=false AND t.effectId=?5" + end
           + " UNION ALL " + start + "?2=true AND ?6=true" + end + ") GROUP BY name ORDER BY name";
}

// Groups by name and creator id, so two artists with the same name remain two rows, unlike
// products above. The selected artist has no part in it, while product and effect narrow the list,
// and the local user is left out.
juce::String formerArtistsSql()
{
    return "SELECT a.creatorId " + formerListSql + "WHERE a.creatorId != 'local' AND (t.productId=?3 OR ?4=true) AND (t.effectId=?5 OR ?6=true) AND "
           + appdatabase::request::standardFilterSql + " AND " + formerEditableOnlySql + " GROUP BY a.name, a.creatorId ORDER BY a.name, a.creatorId";
}
} // namespace

TEST_F (LibraryQueries, TheProductAndArtistListsGiveWhatTheirFormerReadersGaveWhereNamesAreUniqueAndEffectsKnown)
{
    // The first column of every row of the former statement, with the selection and filters bound.
    const auto former = [this] (const juce::String& sql, const appdatabase::SelectionParameters& selection, const appdatabase::request::StandardFilters& standard, bool editableOnly)
    {
        juce::StringArray rows;
        storage->database->withConnection ([&] (sqlite3* connection)
                                           {
            sqlite3_stmt* statement = nullptr;
            // On failure this returns from the inner lambda alone. The outer one then gives back
            // an empty list, and the SQL printed here explains the mismatch that may follow.
            ASSERT_EQ (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr), SQLITE_OK) << sql;
            // Looks the parameter up by its name, since neither statement uses all eleven numbers:
            // the product text has no ?3 and the artist text no ?1. SQLite answers 0 for a name it
            // does not find, and the value is then skipped. SQLITE_TRANSIENT makes it copy the
            // text, which may not outlive this call.
            const auto bindText = [statement] (int index, const juce::String& text)
            {
                if (const auto at = sqlite3_bind_parameter_index (statement, ("?" + juce::String (index)).toRawUTF8()); at > 0)
                    sqlite3_bind_text (statement, at, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
            };
            const auto bindInt = [statement] (int index, int value)
            {
                if (const auto at = sqlite3_bind_parameter_index (statement, ("?" + juce::String (index)).toRawUTF8()); at > 0)
                    sqlite3_bind_int (statement, at, value);
            };
            // The numbers are shared by both statements and by the standard filter SQL they embed,
            // so they must stay in step with the placeholders there. Booleans go in as 0 or 1,
            // which is how SQLite represents false and true.
            bindText (1, selection.creatorId);
            bindInt (2, selection.allArtists);
            bindInt (3, selection.productId);
            bindInt (4, selection.allProducts);
            bindInt (5, selection.effectId);
            bindInt (6, selection.allEffects);
            bindText (7, standard.segment);
            bindInt (8, standard.allSegments);
            bindInt (9, standard.favouritesOnly);
            bindInt (10, standard.featuredOnly);
            bindInt (11, editableOnly);
            while (sqlite3_step (statement) == SQLITE_ROW)
                rows.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 0)));
            // Releases the statement while the connection is still held. It also covers the normal
            // end of the loop, which stops at the first result that is not a row.
            sqlite3_finalize (statement); });
        return rows;
    };
    // The former reader returns its column as text, even for numeric ids, so the current reader's
    // ints are turned into decimal strings before the two are compared.
    const auto texts = [] (const juce::Array<int>& ids)
    {
        juce::StringArray made;
        for (const auto id : ids)
            made.add (juce::String (id));
        return made;
    };

    const juce::String artists[] = { "", fx::anna, fx::bert, fx::local, fx::templates, fx::sameTwo };
    const int products[] = { INT_MAX, fx::ostrelPedal, fx::bassX, fx::bassA };
    const int effects[] = { INT_MAX, fx::harmony, fx::drive, fx::chorusTwin };
    const appdatabase::RequestFilters filterSets[] = { { 0, false, false }, { 1, false, false }, { 2, false, false }, { 3, false, false }, { 4, false, false }, { 0, false, true } };
    // Counts the combinations with at least one product out of 6 x 6 x 4 x 4 = 576, so that
    // agreement on empty lists alone cannot pass the test.
    int compared = 0;

    for (const auto& filters : filterSets)
        for (const auto& artist : artists)
            for (const auto product : products)
                for (const auto effect : effects)
                {
                    // Each value travels with a flag that says "all". When the flag is set the
                    // value beside it, an empty string or INT_MAX, is only a placeholder. The
                    // database is asked directly here, so the selection on the storage object
                    // plays no part.
                    const appdatabase::SelectionParameters selection { artist, artist.isEmpty(), product, product == INT_MAX, effect, effect == INT_MAX };
                    const auto standard = appdatabase::request::standardFiltersFor (filters);
                    const auto trace = "artist '" + artist + "' product " + juce::String (product) + " effect " + juce::String (effect) + " filter " + juce::String (filters.listFilter) + (filters.editableOnly ? " editable" : "");
                    // Hides the array of product ids for the rest of this block. The loops are not
                    // affected, because the range being walked was bound outside it.
                    const auto products = texts (storage->database->getSelectedProducts (selection, standard, filters.editableOnly));
                    EXPECT_EQ (products, former (formerProductsSql(), selection, standard, filters.editableOnly)) << trace;
                    EXPECT_EQ (storage->database->getSelectedArtists (selection, standard, filters.editableOnly), former (formerArtistsSql(), selection, standard, filters.editableOnly)) << trace;
                    compared += products.isEmpty() ? 0 : 1;
                }

    EXPECT_GT (compared, 50);

    // A second product named "Bass X", and a preset of it whose effect the content lacks: both products
    // are listed, one after the other; the former reader listed one of them.
    constexpr int bassXAgain = 45370;
    // Copies the row of product 45368 under a new id, so name and editable flag are the same and
    // only the id tells them apart. The id is written out in the SQL as well as in the constant
    // above; the two must agree.
    storage->database->withConnection ([] (sqlite3* connection)
                                       { ASSERT_EQ (sqlite3_exec (connection, "INSERT INTO product (cmsId, productTypeId, selectTypeId, name, canBeEdited) SELECT 45370, productTypeId, selectTypeId, name, canBeEdited FROM product WHERE cmsId=45368", nullptr, nullptr, nullptr), SQLITE_OK); });
    // No effect row has the id 777. The former statement joins the effect table, so this preset
    // does not count there, while the current reader lists its product regardless.
    addServerPreset ("sp-again", fx::bert, bassXAgain, 777, "Bass");
    // A default-made selection stands for everything: no artist, product or effect narrows the
    // lists.
    const appdatabase::SelectionParameters everything;
    const auto standard = appdatabase::request::standardFiltersFor ({});
    EXPECT_EQ (texts (storage->database->getSelectedProducts (everything, standard, false)),
               (juce::StringArray { juce::String (fx::bassX), juce::String (bassXAgain), juce::String (fx::ostrelPedal), juce::String (fx::bassA) }));
    // Three names, hence three rows: the two products called "Bass X" fall into one group.
    EXPECT_EQ (former (formerProductsSql(), everything, standard, false).size(), 3);
    EXPECT_TRUE (storage->database->getSelectedArtists (everything, standard, false).contains (fx::bert));
}

TEST_F (LibraryQueries, AProductOrArtistStandsForEveryOneOfItsName)
{
    // A second "Bass X" with a preset of Anna's, and Bert renamed to the name the two "Same Name"
    // artists share.
    constexpr int bassXAgain = 45370;
    storage->database->withConnection ([] (sqlite3* connection)
                                       { ASSERT_EQ (sqlite3_exec (connection, "INSERT INTO product (cmsId, productTypeId, selectTypeId, name, canBeEdited) SELECT 45370, productTypeId, selectTypeId, name, canBeEdited FROM product WHERE cmsId=45368", nullptr, nullptr, nullptr), SQLITE_OK); });
    addServerPreset ("sp-anna-again", fx::anna, bassXAgain, fx::drive, "Bass");
    // The row in the database is not enough for the facade, which lists only products that the
    // cache holds, so the second product is added there too.
    BE_Product::Ptr again = new BE_Product();
    again->cmsId = bassXAgain;
    again->name = "Bass X";
    index->addProduct (again);

    // The id asked for comes first and the others of its name follow, so the order differs with
    // the question. Ids that share their name with nobody, or have no row, come back alone and
    // never as an empty list.
    EXPECT_EQ (storage->getProductIdsSharingTheNameOf (fx::bassX), (juce::Array<int> { fx::bassX, bassXAgain }));
    EXPECT_EQ (storage->getProductIdsSharingTheNameOf (bassXAgain), (juce::Array<int> { bassXAgain, fx::bassX }));
    EXPECT_EQ (storage->getProductIdsSharingTheNameOf (fx::bassA), (juce::Array<int> { fx::bassA }));
    EXPECT_EQ (storage->getProductIdsSharingTheNameOf (99999), (juce::Array<int> { 99999 })); // no row: alone
    EXPECT_EQ (storage->getArtistIdsSharingTheNameOf (fx::sameTwo), (juce::StringArray { fx::sameTwo, fx::sameOne }));
    EXPECT_EQ (storage->getArtistIdsSharingTheNameOf (fx::local), (juce::StringArray { fx::local })); // the user's own
    EXPECT_EQ (storage->getArtistIdsSharingTheNameOf (""), (juce::StringArray { "" }));

    // Either "Bass X" reads the presets of both, in the readers' order.
    SonoplateList presets;
    // Both ids must give the same result, by the direct getter and by the selection. Anna has one
    // preset on each product, and both are expected each time.
    for (const auto product : { fx::bassX, bassXAgain })
    {
        storage->getSonoplatesForArtistAndProduct (presets, fx::anna, product, fx::drive);
        EXPECT_EQ (idsOf (presets), (juce::StringArray { "sp-anna-again", fx::annaLow })) << product; // "Added sp-anna-again" before "Low Anna"
        storage->setSelectedArtist (fx::anna);
        storage->setSelectedProduct (product);
        // Clears the effect so that only artist and product decide here. It stays cleared for the
        // checks on the artists further down.
        storage->setSelectedEffect (INT_MAX);
        EXPECT_EQ (idsOf (storage->getSelectedSonoplates (presets)), (juce::StringArray { "sp-anna-again", fx::annaLow })) << product;
    }

    // No effect selected: every effect's presets.
    storage->getSonoplatesForArtistAndProduct (presets, fx::sameTwo, fx::bassX, INT_MAX);
    EXPECT_EQ (idsOf (presets), (juce::StringArray { fx::sameTwoTone }));

    // Either "Same Name" artist reads the presets of both.
    for (const auto& artist : { fx::sameOne, fx::sameTwo })
    {
        storage->setSelectedArtist (artist);
        // The loop above left the second "Bass X" selected. Without this line the selection would
        // hide the preset on the Ostrel Pedal.
        storage->setSelectedProduct (INT_MAX);
        EXPECT_EQ (idsOf (storage->getSelectedSonoplates (presets)), (juce::StringArray { fx::sameTwoTone, fx::sameOneTone })) << artist; // Bass X, then Ostrel Pedal
        SonoplateGroups groups;
        storage->getSonoplatesForArtistGroupedByProduct (groups, artist);
        EXPECT_EQ (describe (groups), "Bass X: " + fx::sameTwoTone + " | Ostrel Pedal: " + fx::sameOneTone) << artist;
    }

    // Grouped by artist, one group holds both artists' presets of the product.
    appdatabase::request::SonoplateGroupHeads heads;
    storage->getSonoplatesForProductGroupedByArtist (heads, fx::ostrelPedal);
    // Checks only the start of the entry, the shared name and its first preset, so the count
    // behind it is left open. The other artist of that name has its preset on Bass X, which is why
    // sp-same-1 is the head.
    EXPECT_TRUE (describe (heads).contains ("Same Name: " + fx::sameOneTone)) << describe (heads);
}
