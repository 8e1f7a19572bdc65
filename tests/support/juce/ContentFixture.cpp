/*
 * Builds SQLite content databases for tests through the catalogue's own write calls and reads such
 * a database back into an entity index. Both builders create the schema first, then open a Filler
 * on the file and pass it the outcome of their writes; its flag turns false at the first failure
 * and decides what the builder returns. Rows go in before the rows or updates that refer to them:
 * types, then products, effects and artists, then presets. The synthetic builder derives its ids
 * by arithmetic that syntheticOfferedEffects repeats without opening a database, so the two have
 * to change together.
 */
#include "support/juce/ContentFixture.h"

#include "storage/ContentSchema.h"
#include "storage/TimeText.h"

namespace testsupport
{
namespace
{
using namespace appdatabase;

// Holds the open database together with one success flag for a whole series of writes, so a
// builder can list its rows without a branch after each.
class Filler
{
public:
    explicit Filler (const juce::File& file)
        : db (file.getFullPathName().toRawUTF8())
    {
    }

    // A failure sticks: once ok is false, no later success sets it back. The write has already run
    // when its result arrives here, so writes after a failed one are still attempted.
    void check (request::WriteResult result) { ok = ok && result.succeeded; }

    // Writes the link row with a statement of its own, and its outcome goes into the same flag as
    // the other writes.
    void joinProductEffect (int productId, int effectId)
    {
        const int rc = db.withConnection ([productId, effectId] (sqlite3* connection)
                                          {
                                              // Starts as null so that the finalize below is valid
                                              // even when prepare fails; sqlite3_finalize does
                                              // nothing with a null pointer.
                                              sqlite3_stmt* statement = nullptr;
                                              int result = sqlite3_prepare_v2 (connection, "INSERT INTO joinProductEffect (effectId, productId) VALUES (?1, ?2)", -1, &statement, nullptr);

                                              if (result == SQLITE_OK)
                                              {
                                                  // The statement's first placeholder is the effect
                                                  // and its second the product, the reverse of this
                                                  // method's parameters.
                                                  sqlite3_bind_int (statement, 1, effectId);
                                                  sqlite3_bind_int (statement, 2, productId);
                                                  result = sqlite3_step (statement);
                                              }

                                              sqlite3_finalize (statement);
                                              return result; });
        // An INSERT that ran ends in SQLITE_DONE, not SQLITE_OK. A failed prepare or a violated
        // constraint leaves another code in rc and so clears the flag.
        ok = ok && rc == SQLITE_DONE;
    }

    DBal db;
    bool ok = true;
};

// Noon on a day of 2024, padded to fixed width: (6, 2) gives "2024-06-02T12:00:00.000Z". The
// padding makes text order equal time order. Month and day are not checked.
juce::String dayIn2024 (int month, int day)
{
    return juce::String::formatted ("2024-%02d-%02dT12:00:00.000Z", month, day);
}
} // namespace

// Generates repeatable bytes: the same seed and size always give the same block, so a test can
// compute the expected blob again instead of storing it.
juce::MemoryBlock presetData (int seed, int size)
{
    // A negative size becomes an empty block; without the clamp the cast to size_t would ask for
    // an enormous one.
    juce::MemoryBlock data ((size_t) juce::jmax (0, size));
    // The arithmetic is unsigned, so overflow wraps by definition and the bytes are the same on
    // every platform. Seed 0 starts at 1.
    auto value = (juce::uint32) seed * 2654435761u + 1u;

    for (size_t i = 0; i < data.getSize(); ++i)
    {
        value = value * 1103515245u + 12345u;
        // Takes the top byte, as the low bits of such a generator repeat after short periods. For
        // seed 0 the first value is 1103527590, whose top byte is 65.
        data[i] = (char) (value >> 24);
    }

    return data;
}

// Writes without a transaction around the whole, so a false return can leave a partly filled file
// behind.
bool createNamedFixtureDatabase (const juce::File& file)
{
    using namespace fixture;

    if (! createContentDatabase (file))
        return false;

    Filler f (file);
    auto& db = f.db;
    const auto zero = timeZeroText();
    // Creation time shared by the types, products, effects and artists. Products, effects and
    // artists get an update day of their own from 2 to 16 June, apart from the templates artist,
    // so a test can tell from a time which row it came from.
    const auto early = dayIn2024 (6, 1);

    f.check (db.createOrUpdateProductType ({ pedalType, "Pedal", "single pedals", "https://img.example.com/pt-pedal-beam.png", "https://img.example.com/pt-pedal-send.png", early, early, zero }));
    f.check (db.createOrUpdateProductType ({ boardType, "Board", "pedal boards", "https://img.example.com/pt-board-beam.png", "https://img.example.com/pt-board-send.png", early, early, zero }));
    f.check (db.createOrUpdateSelectType ({ stompSelect, "", "Stomp boxes", "https://img.example.com/st-stomp.png", early, early, zero }));
    f.check (db.createOrUpdateSelectType ({ multiSelect, "", "Multi effects", "https://img.example.com/st-multi.png", early, early, zero }));

    // clang-format off
    const ProductRecord products[] = {
        { ostrelPedal, pedalType, stompSelect, "Ostrel Pedal", "harmony pedal", "https://www.example.com/ostrel", "https://img.example.com/p-ostrel-pancake.png", "https://img.example.com/p-ostrel-list.png", true,  false, early, dayIn2024 (6, 2), zero },
        { bassX,       pedalType, stompSelect, "Bass X",       "bass pedal",    "https://www.example.com/bassx",  "https://img.example.com/p-bassx-pancake.png",  "https://img.example.com/p-bassx-list.png",  true,  false, early, dayIn2024 (6, 3), zero },
        { bassA,       boardType, multiSelect, "bass a",       "bass board",    "https://www.example.com/bassa",  "https://img.example.com/p-bassa-pancake.png",  "https://img.example.com/p-bassa-list.png",  false, true,  early, dayIn2024 (6, 4), zero },
        { silentBox,   pedalType, stompSelect, "Silent Box",   "no presets",    "https://www.example.com/silent", "https://img.example.com/p-silent-pancake.png", "https://img.example.com/p-silent-list.png", false, false, early, dayIn2024 (6, 5), zero },
    };

    const EffectRecord effects[] = {
        { harmony,    "Harmony",     "pitch harmony", "https://img.example.com/e-harmony-circle.png", "https://img.example.com/e-harmony-icon.png", "https://img.example.com/e-harmony-beam.png", "https://img.example.com/e-harmony-update.png", "https://img.example.com/e-harmony-pancake.png", true,  early, dayIn2024 (6, 6), zero },
        { drive,      "Drive",       "overdrive",     "https://img.example.com/e-drive-circle.png",   "https://img.example.com/e-drive-icon.png",   "https://img.example.com/e-drive-beam.png",   "https://img.example.com/e-drive-update.png",   "https://img.example.com/e-drive-pancake.png",   true,  early, dayIn2024 (6, 7), zero },
        { driveTwin,  "Drive Twin",  "overdrive",     "https://img.example.com/e-drive2-circle.png",  "https://img.example.com/e-drive2-icon.png",  "https://img.example.com/e-drive2-beam.png",  "https://img.example.com/e-drive2-update.png",  "https://img.example.com/e-drive2-pancake.png",  true,  early, dayIn2024 (6, 8), zero },
        { chorus,     "Chorus",      "chorus",        "https://img.example.com/e-chorus-circle.png",  "https://img.example.com/e-chorus-icon.png",  "https://img.example.com/e-chorus-beam.png",  "https://img.example.com/e-chorus-update.png",  "https://img.example.com/e-chorus-pancake.png",  false, early, dayIn2024 (6, 9), zero },
        { chorusTwin, "Chorus Twin", "chorus",        "https://img.example.com/e-chorus2-circle.png", "https://img.example.com/e-chorus2-icon.png", "https://img.example.com/e-chorus2-beam.png", "https://img.example.com/e-chorus2-update.png", "https://img.example.com/e-chorus2-pancake.png", false, early, dayIn2024 (6, 10), zero },
    };

    // Two artists share the name "Same Name" and differ in id, so code that identifies artists by
    // name alone would merge them.
    const ArtistRecord artists[] = {
        { anna,      "Anna Arc",   "plays harmonies", "https://www.example.com/anna",  "https://img.example.com/a-anna.png",  false, early, dayIn2024 (6, 11), zero },
        { bert,      "Bert Bolt",  "plays bass",      "https://www.example.com/bert",  "https://img.example.com/a-bert.png",  false, early, dayIn2024 (6, 12), zero },
        { sameOne,   "Same Name",  "the first",       "https://www.example.com/same1", "https://img.example.com/a-same1.png", false, early, dayIn2024 (6, 13), zero },
        { sameTwo,   "Same Name",  "the second",      "https://www.example.com/same2", "https://img.example.com/a-same2.png", false, early, dayIn2024 (6, 14), zero },
        { quiet,     "Zed Quiet",  "no presets yet",  "https://www.example.com/quiet", "https://img.example.com/a-quiet.png", false, early, dayIn2024 (6, 15), zero },
        { templates, "Templates",  "starting points", "",                              "",                                    true,  early, templatesArtistTime, zero },
        { local,     "Local User", "",                "",                              "",                                    false, early, dayIn2024 (6, 16), zero },
    };
    // clang-format on

    for (const auto& product : products)
        f.check (db.createOrUpdateProduct (product));

    for (const auto& effect : effects)
        f.check (db.createOrUpdateEffect (effect));

    for (const auto& artist : artists)
        f.check (db.createOrUpdateArtist (artist));

    // clang-format off
    const std::pair<int, int> offered[] = {
        { ostrelPedal, harmony },
        { bassX, drive }, { bassX, driveTwin }, { bassX, chorus }, { bassX, chorusTwin },
        { bassA, drive },
    };
    // clang-format on

    for (const auto& [product, effect] : offered)
        f.joinProductEffect (product, effect);

    // Builds a preset from the values that vary and derives the rest from day: 21 gives created 21
    // May, updated 21 June and the blob of seed 21. Different days therefore keep times and data
    // distinct. Fields not assigned here keep the record's defaults.
    auto serverPreset = [] (const juce::String& id, const juce::String& creator, int product, int effect, int model, const juce::String& name, const juce::String& segment, int day)
    {
        SonoplateRecord preset;
        preset.id = id;
        preset.creatorId = creator;
        preset.effectId = effect;
        preset.modelId = model;
        preset.productId = product;
        preset.sonoplateEffectName = "Template " + juce::String (effect);
        preset.name = name;
        preset.description = "About " + name;
        preset.segment = segment;
        preset.data = presetData (day);
        preset.created = dayIn2024 (5, day);
        preset.updated = dayIn2024 (6, day);
        return preset;
    };

    // Starts as an ordinary server preset, then replaces the derived template name and update time
    // and fills the optional columns.
    auto lead = serverPreset (annaLead, anna, ostrelPedal, harmony, 26, "Lead Anna", "Guitar", 20);
    lead.sonoplateEffectName = "Ostrel Harmony";
    lead.youtubeId = "yt-anna";
    // The escapes are the UTF-8 bytes of curly quotation marks, so the text must go through
    // fromUTF8; juce::String's plain char constructor expects ASCII. The "l" after the first mark
    // also ends its hex escape, as it is no hex digit.
    lead.videoHeadline = juce::String::fromUTF8 ("Anna's \xe2\x80\x9clead\xe2\x80\x9d");
    lead.videoDescription = "How the lead is made";
    lead.soundcloudId = "sc-anna";
    lead.soundcloudType = "track";
    lead.isFeatured = true;
    // Replaces 20 June with 30 June, later than the other server presets, which end at 27 June.
    lead.updated = latestServerTime;
    f.check (db.createOrUpdateSonoplate (lead));

    // Built ahead of the table because its featured flag has to be set and the table's elements
    // are const.
    auto sameTwoPreset = serverPreset (sameTwoTone, sameTwo, bassX, chorusTwin, 40, "Twin Tone", "Bass", 25);
    sameTwoPreset.isFeatured = true;

    // clang-format off
    const SonoplateRecord others[] = {
        serverPreset (annaLow,        anna,      bassX,       drive,   40, "Low Anna",    "Bass",   21),
        serverPreset (bertClean,      bert,      ostrelPedal, harmony, 26, "Clean Bert",  "Guitar", 22),
        serverPreset (bertDeep,       bert,      bassA,       drive,   41, "Deep Bert",   "Bass",   23),
        serverPreset (sameOneTone,    sameOne,   ostrelPedal, harmony, 26, "Same Tone",   "Guitar", 24),
        sameTwoPreset,
        serverPreset (templateLead,   templates, ostrelPedal, harmony, 26, "Lead Start",  "Guitar", 26),
        serverPreset (templateChorus, templates, bassX,       chorus,  40, "Chorus Start", "Bass",  27),
    };
    // clang-format on

    for (const auto& preset : others)
        f.check (db.createOrUpdateSonoplate (preset));

    // Favourites and the cloud id are set by preset id through separate update calls, so the
    // presets have to be stored by now.
    f.check (db.updateSonoplateFavorite (annaLead, true));
    f.check (db.updateSonoplateFavorite (bertDeep, true));
    f.check (db.updateCloudId (annaLead, "cloud-anna-lead"));

    // Later than the server presets and even the templates artist's 2030, so user times cannot be
    // confused with those.
    const auto userTime = juce::String ("2031-02-03T04:05:06.789Z");
    // Effect 0 and product -1 match no row written above, which gives tests a preset whose lookups
    // find nothing. The record takes the effect before the product, unlike serverPreset.
    f.check (db.createUserSonoplate ({ userOrphan, local, 0, -1, 999, "Unknown Template", "Orphan", "no product", presetData (30), 1, false, userTime, userTime }));
    f.check (db.createUserSonoplate ({ userLead, local, harmony, ostrelPedal, 26, "Ostrel Harmony", "My Lead", "mine", presetData (31), 1, false, userTime, userTime }));
    return f.ok;
}

bool createSyntheticDatabase (const juce::File& file, int presetCount)
{
    // Default extras mean 1000 user presets, no template presets and an artist count derived from
    // presetCount.
    return createSyntheticDatabase (file, presetCount, SyntheticExtras());
}

namespace
{
// Shared by the builder and syntheticOfferedEffects, so that both arrive at the same product and
// effect ids.
constexpr int syntheticProductCount = 40;
constexpr int syntheticEffectsPerProduct = 3;
} // namespace

// Computes the offer from the id scheme alone: product 30001 gets effects 20003, 20004 and 20005.
// Products come in ascending id order, and no effect belongs to two of them.
std::vector<std::pair<int, std::vector<int>>> syntheticOfferedEffects()
{
    std::vector<std::pair<int, std::vector<int>>> offered;

    for (int p = 0; p < syntheticProductCount; ++p)
    {
        offered.push_back ({ 30000 + p, {} });

        for (int e = 0; e < syntheticEffectsPerProduct; ++e)
            offered.back().second.push_back (20000 + p * syntheticEffectsPerProduct + e);
    }

    return offered;
}

// Puts all rows in one transaction, so a failed write costs the whole content rather than leaving
// part of it. The row values follow from the loop counters, so equal arguments give equal content.
bool createSyntheticDatabase (const juce::File& file, int presetCount, const SyntheticExtras& extras)
{
    constexpr int productCount = syntheticProductCount;
    constexpr int effectsPerProduct = syntheticEffectsPerProduct;
    constexpr int typeCount = 3;

    if (! createContentDatabase (file))
        return false;

    Filler f (file);
    auto& db = f.db;
    const auto zero = timeZeroText();
    const auto when = dayIn2024 (3, 1);
    // An artist count of zero or less means derive it: 10000 presets give 200 artists. With 20
    // presets the division gives 0, and the minimum of 1 keeps the modulo in the preset loop from
    // dividing by zero.
    const int artistCount = extras.artistCount > 0 ? extras.artistCount : juce::jmax (1, presetCount / 50);

    // One transaction lets SQLite commit once instead of after each row, which matters with many
    // thousand presets. A failed BEGIN clears the flag from the start.
    f.ok = db.execute ("BEGIN") == SQLITE_OK;

    for (int type = 1; type <= typeCount; ++type)
    {
        f.check (db.createOrUpdateProductType ({ type, "Type " + juce::String (type), "", "https://img.example.com/pt" + juce::String (type) + ".png", "", when, when, zero }));
        f.check (db.createOrUpdateSelectType ({ type, "", "Select " + juce::String (type), "https://img.example.com/st" + juce::String (type) + ".png", when, when, zero }));
    }

    for (int p = 0; p < productCount; ++p)
    {
        const int productId = 30000 + p;
        const auto tag = juce::String (p);
        // Types cycle through 1 to 3. Every fourth product is editable, and those whose number
        // ends in 9 get the second flag; these numbers are odd, so no product has both.
        f.check (db.createOrUpdateProduct ({ productId, 1 + p % typeCount, 1 + p % typeCount, "Product " + tag, "", "", "https://img.example.com/pp" + tag + ".png", "https://img.example.com/pl" + tag + ".png", p % 4 == 0, p % 10 == 9, when, when, zero }));

        for (int e = 0; e < effectsPerProduct; ++e)
        {
            // Each product owns a block of three consecutive ids: product number 2 has 20006 to
            // 20008. An effect is editable exactly when its product is.
            const int effectId = 20000 + p * effectsPerProduct + e;
            const auto effectTag = juce::String (effectId);
            f.check (db.createOrUpdateEffect ({ effectId, "Effect " + effectTag, "", "https://img.example.com/ec" + effectTag + ".png", "", "", "", "", p % 4 == 0, when, when, zero }));
            f.joinProductEffect (productId, effectId);
        }
    }

    for (int a = 0; a < artistCount; ++a)
    {
        // The same four-digit format builds creatorId in the preset loop; the two must match or
        // presets would name artists that have no row.
        const auto tag = juce::String::formatted ("%04d", a);
        f.check (db.createOrUpdateArtist ({ "artist-" + tag, "Artist " + tag, "", "", "https://img.example.com/a" + tag + ".png", false, when, when, zero }));
    }

    for (int i = 0; i < presetCount; ++i)
    {
        const int product = i % productCount;
        SonoplateRecord preset;
        preset.id = juce::String::formatted ("syn-%06d", i);
        preset.creatorId = juce::String::formatted ("artist-%04d", i % artistCount);
        preset.productId = 30000 + product;
        // The product changes with each preset and the effect after each round of 40, always
        // within the product's own block. Preset 85 goes to product 30005 and, as 85 / 40 is 2, to
        // effect 20017. After 120 presets every pair has been used once.
        preset.effectId = 20000 + product * effectsPerProduct + (i / productCount) % effectsPerProduct;
        preset.modelId = 10 + product;
        preset.sonoplateEffectName = "Template " + juce::String (preset.effectId);
        preset.name = "Preset " + juce::String (i);
        preset.description = "Synthetic preset " + juce::String (i);
        // Of ten presets in a row, numbers 4 and 9 have no segment, 0, 2, 6 and 8 are guitar, and
        // 1, 3, 5 and 7 are bass. The test for 4 comes first, so an even number can still end up
        // without a segment.
        preset.segment = i % 5 == 4 ? juce::String() : (i % 2 == 0 ? juce::String ("Guitar") : juce::String ("Bass"));
        preset.data = presetData (i);
        // Every eleventh preset is featured and every seventh a favourite, so the two overlap at
        // multiples of 77, starting with preset 0.
        preset.isFeatured = i % 11 == 0;
        preset.created = when;
        preset.updated = when;
        f.check (db.createOrUpdateSonoplate (preset));

        if (i % 7 == 0)
            f.check (db.updateSonoplateFavorite (preset.id, true));
    }

    // The user's own presets, all for the first product and its first effect, and their artist row.
    f.check (db.createOrUpdateArtist ({ "local", "Local User", "", "", "", false, when, when, zero }));

    // Effect 20000, product 30000 and model 10 are the values the loops above give product number
    // 0. The seeds start at 0 again, so a user preset has the same blob as the synthetic preset of
    // equal number.
    for (int i = 0; i < extras.userPresetCount; ++i)
        f.check (db.createUserSonoplate ({ juce::String::formatted ("user-%06d", i), "local", 20000, 30000, 10, "Template 20000", "User preset " + juce::String (i), "", presetData (i), 1, false, when, when }));

    if (extras.templatePresets)
    {
        f.check (db.createOrUpdateArtist ({ "1210", "Templates", "starting points", "", "", true, when, when, zero }));

        // The step of 4 mirrors the p % 4 == 0 that marks products editable above; change both
        // together. Ten products with three effects each give 30 presets.
        for (int p = 0; p < productCount; p += 4) // the editable products
            for (int e = 0; e < effectsPerProduct; ++e)
            {
                const int effectId = 20000 + p * effectsPerProduct + e;
                SonoplateRecord preset;
                // The effect id makes the preset id unique, as each effect belongs to one product:
                // effect 20012 gives "tpl-020012".
                preset.id = juce::String::formatted ("tpl-%06d", effectId);
                preset.creatorId = "1210";
                preset.productId = 30000 + p;
                preset.effectId = effectId;
                preset.modelId = 10 + p;
                preset.sonoplateEffectName = "Template " + juce::String (effectId);
                preset.name = "Template start " + juce::String (effectId);
                preset.description = "Starting point";
                preset.data = presetData (effectId);
                preset.created = when;
                preset.updated = when;
                f.check (db.createOrUpdateSonoplate (preset));
            }
    }

    // Any failure so far undoes all rows, while the schema, created before BEGIN, stays in the
    // file. A COMMIT that fails also makes the result false.
    const bool committed = db.execute (f.ok ? "COMMIT" : "ROLLBACK") == SQLITE_OK;
    return f.ok && committed;
}

// Adds to whatever the index already holds; nothing is cleared first. Artists are collected in a
// map and then added, while products and effects are converted and added row by row in the query's
// callback.
void fillEntityIndex (appdatabase::LocalEntityIndex& index, appdatabase::DBalQueries& database)
{
    std::map<juce::String, BE_Artist::Ptr> artists;
    database.getArtistMapSimple (artists);

    for (const auto& [id, artist] : artists)
        index.addArtist (artist);

    database.getProductMap ([&index] (const appdatabase::ProductMapRow& row)
                            { index.addProduct (appdatabase::request::GetProductMap::newProduct (row)); });

    database.getEffectMap ([&index] (const appdatabase::EffectMapRow& row)
                           { index.addEffect (appdatabase::request::EffectColumnsQuery::newEffect (row)); });
}
} // namespace testsupport
