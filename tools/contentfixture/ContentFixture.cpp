/*
 * Builds a deterministic set of content from the application's own product and template tables,
 * and writes it as the XML documents the content service would answer with. Records come first:
 * baseContent makes everything but presets, presetPlans lists the product, template and value-kind
 * combinations, and makePreset turns one plan into a record with its binary blob, device dump and
 * base64 text. A record's position in its list decides its time form, picture form, texts, artist
 * and optional fields, so a changed table order changes the content. No clock or random source is
 * used. The writing half then maps an operation name to a list of records and compares each file
 * with the one on disk before replacing it.
 */
#include "contentfixture/ContentFixture.h"

#include "content/ContentServiceConfig.h"
#include "device/SysexHelpers.h"
#include "framework/datamodel/SonoplateData.h"
#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ProductDefinitions.h"
#include "storage/SonoplateNameField.h"
#include "templates/SonoplateEffectTemplates.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace contentfixture
{
namespace
{
using productDefinitions::ProductDefinition;

juce::String fromUtf8 (std::string_view text)
{
    // A string_view need not end in a null byte, so the length goes along with the pointer.
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

//==============================================================================
// Times: fixed instants written in one of the three forms, chosen by the record's position.
enum class TimeForm
{
    utc,
    offset,
    noZone
};

// Writes one instant in the wanted form. With form offset, 08:10:00 UTC becomes
// "10:10:00.250+02:00": the same moment, a quarter of a second later, on a clock two hours ahead.
// With noZone the UTC clock time stands without any marker.
juce::String timeText (std::int64_t secondsSinceEpoch, TimeForm form)
{
    using namespace std::chrono;

    const auto offset = form == TimeForm::offset ? hours (2) : hours (0);
    // The two hours are added before the split into date and clock, so a time shortly before
    // midnight UTC also moves to the next date.
    const auto instant = sys_seconds (seconds (secondsSinceEpoch)) + offset;
    // floor rounds towards the past even before 1970, which keeps the clock part between 0 and 24
    // hours.
    const auto day = floor<days> (instant);
    const year_month_day date (day);
    const hh_mm_ss clock (instant - day);

    auto text = juce::String::formatted ("%04d-%02u-%02uT%02d:%02d:%02d",
                                         static_cast<int> (date.year()),
                                         static_cast<unsigned> (date.month()),
                                         static_cast<unsigned> (date.day()),
                                         static_cast<int> (clock.hours().count()),
                                         static_cast<int> (clock.minutes().count()),
                                         static_cast<int> (clock.seconds().count()));

    switch (form)
    {
        case TimeForm::utc:
            return text + "Z";
        case TimeForm::offset:
            return text + ".250+02:00";
        case TimeForm::noZone:
            break;
    }

    return text;
}

TimeForm timeFormFor (size_t index)
{
    // Relies on the enumerators having the values 0, 1 and 2 in their declared order. Position 4
    // gives 4 % 3 = 1, the offset form. A fourth form needs a new divisor here and a new case in
    // timeText.
    return static_cast<TimeForm> (index % 3);
}

// 2023-01-10T08:00:00Z: every record time counts from here.
constexpr std::int64_t fixtureEpoch = 1673337600;
constexpr std::int64_t day = 24 * 3600;

struct RecordTimes
{
    juce::String created, updated;
};

// Spaces the creation times by step and puts the update 3 days and 30 minutes after creation. With
// the fixture epoch as start, record 0 is created on 2023-01-10 at 08:00 and updated on 2023-01-13
// at 08:30. Both texts of a record share one form.
RecordTimes recordTimes (std::int64_t firstCreated, size_t index, std::int64_t step)
{
    const auto created = firstCreated + static_cast<std::int64_t> (index) * step;
    const auto form = timeFormFor (index);
    return { timeText (created, form), timeText (created + 3 * day + 1800, form) };
}

//==============================================================================
// Picture addresses in every form a server uses, the name forms with "&" among them.
juce::String pictureAddress (const juce::String& folder, const juce::String& stem, size_t index)
{
    // "%s" is replaced as plain text and not by a printf call, so a stem may hold any characters.
    // The last form has no file extension at all. Index 8 takes form 8 % 6 = 2, with both a width
    // and a height.
    static const char* const forms[] = { "%s.png", "%s.png&size=large", "%s.png&w=300&h=200", "%s.dark.png&size=large", "%s.png?size=large", "%s&size=large" };
    const auto* form = forms[index % std::size (forms)];
    return juce::String (pictureBase) + folder + "/" + juce::String (form).replace ("%s", stem);
}

// Texts that readers and writers must carry through unchanged.
const char* const awkwardTexts[] = {
    "Crunch & Sparkle",
    "<Lead> Boost",
    "\"Clean\" 'Air'",
    "Gr\xc3\xbc\xc3\x9f"
    "e aus K\xc3\xb6ln",
    "\xe6\x9d\xb1\xe4\xba\xac Night Drive",
    "\xc3\x91\x61nd\xc3\xba \xe2\x80\x93 Ambient",
};

juce::String awkwardText (size_t index)
{
    // The bytes are UTF-8, so they go through CharPointer_UTF8; a plain char pointer given to
    // juce::String is meant for ASCII only. The index wraps round, so any position has a text.
    return juce::String (juce::CharPointer_UTF8 (awkwardTexts[index % std::size (awkwardTexts)]));
}

//==============================================================================
const ProductDefinition* firstDefinition (int midiId)
{
    // Gives the first table entry with this MIDI id, or null where there is none; presetPlans
    // skips application products without an entry.
    return productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findFirst (midiId);
}

// The two bass products whose presets carry no template data.
bool isBassProduct (int cmsProductId)
{
    return cmsProductId == 34450 || cmsProductId == 42755;
}

//==============================================================================
std::vector<ProductTypeRecord> makeProductTypes()
{
    // The position in this array fixes the id: the first name gets id 1. The productType constants
    // below repeat these ids by hand, so a name added or moved here must be matched there.
    const char* const names[] = { "Pedal", "Multi-effect board", "Bass pedal" };
    std::vector<ProductTypeRecord> records;

    for (size_t i = 0; i < std::size (names); ++i)
    {
        const auto id = static_cast<int> (i) + 1;
        const auto times = recordTimes (fixtureEpoch, i, 3600);
        // The second picture takes the next index, so the two pictures of a record differ in their
        // address form.
        records.push_back ({ id,
                             names[i],
                             pictureAddress ("producttypes", "beam-overlay-" + juce::String (id), i),
                             pictureAddress ("producttypes", "send-overlay-" + juce::String (id), i + 1),
                             times.created,
                             times.updated });
    }

    return records;
}

constexpr int productTypePedal = 1;
constexpr int productTypeBoard = 2;
constexpr int productTypeBass = 3;

std::vector<SelectTypeRecord> makeSelectTypes()
{
    // As with the product types, id is position plus one, and the selectType constants below must
    // follow this order.
    const juce::String texts[] = { "Guitar & bass", "Guitar", "Bass" };
    std::vector<SelectTypeRecord> records;

    for (size_t i = 0; i < std::size (texts); ++i)
    {
        const auto id = static_cast<int> (i) + 1;
        const auto times = recordTimes (fixtureEpoch + day, i, 3600);
        records.push_back ({ id, texts[i], pictureAddress ("selecttypes", "select-" + juce::String (id), i), times.created, times.updated });
    }

    return records;
}

constexpr int selectTypeBoth = 1;
constexpr int selectTypeGuitar = 2;
constexpr int selectTypeBass = 3;

// The instruments a product is for: bass for the bass products, both for the multi-effect boards,
// guitar for the pedals.
int selectTypeOf (int cmsProductId)
{
    // The bass test goes first, so a bass product gets the bass type whatever the multi-effect
    // lookup would say about it.
    if (isBassProduct (cmsProductId))
        return selectTypeBass;

    return ProductDefinitions::isMultiEffect (ProductDefinitions::getMidiIdForCmsProductId (cmsProductId)) ? selectTypeBoth : selectTypeGuitar;
}

// One effect per content effect id that a product or a template names, in id order, named from the
// first template with that id.
std::vector<EffectRecord> makeEffects()
{
    // An ordered set gives each id once and in rising order. That order fixes each effect's index,
    // and with it its texts, times, picture forms and editable flag.
    std::set<int> ids;

    for (const auto& record : ProductDefinitions::productsDefinitions())
        for (const auto id : record.cmsEffectIds)
            if (id > 0)
                ids.insert (id);

    for (const auto& effectTemplate : sonoplateEffectsTemplates)
        if (effectTemplate.contentEffectId > 0)
            ids.insert (effectTemplate.contentEffectId);

    std::vector<EffectRecord> records;

    for (const auto id : ids)
    {
        const auto index = records.size();
        // Several templates can share one content effect id; the first in the table lends its
        // name, family and type. An id that only products name finds no template and falls back to
        // "Effect" plus the id.
        const auto named = std::find_if (sonoplateEffectsTemplates.begin(),
                                         sonoplateEffectsTemplates.end(),
                                         [id] (const SonoplateEffectTemplate& t)
                                         { return t.contentEffectId == id; });

        EffectRecord effect;
        effect.id = id;
        effect.name = named != sonoplateEffectsTemplates.end() ? fromUtf8 (named->name) : "Effect " + juce::String (id);
        effect.description = named != sonoplateEffectsTemplates.end()
                                 ? fromUtf8 (named->family) + " " + fromUtf8 (named->type) + " \xe2\x80\x93 " + awkwardText (index)
                                 : awkwardText (index);
        const auto stem = "effect-" + juce::String (id);
        // The five pictures take five neighbouring indexes out of six address forms, so no two
        // pictures of one effect share a form.
        effect.imageCircle = pictureAddress ("effects", stem + "-circle", index);
        effect.imageIcon = pictureAddress ("effects", stem + "-icon", index + 1);
        effect.imageBeamButton = pictureAddress ("effects", stem + "-beam", index + 2);
        effect.imageEffectIconUpdate = pictureAddress ("effects", stem + "-icon-update", index + 3);
        effect.imagePancakeEffectIconUpdate = pictureAddress ("effects", stem + "-pancake", index + 4);
        // Every second effect is editable. addTemplatePresets depends on this flag and on the one
        // of the products, so changing either pattern changes which template presets exist.
        effect.canBeEdited = index % 2 == 0;
        const auto times = recordTimes (fixtureEpoch + 2 * day, index, 600);
        effect.created = times.created;
        effect.updated = times.updated;
        records.push_back (std::move (effect));
    }

    return records;
}

// One product per distinct content product id, in table order, named from its first record.
std::vector<ProductRecord> makeProducts()
{
    std::vector<ProductRecord> records;
    std::set<int> seen;

    for (const auto& definition : ProductDefinitions::productsDefinitions())
    {
        // The order of the two tests matters: insert runs only for a positive id, so entries
        // without a content id never reach the set. A repeated id fails to insert and is skipped,
        // which leaves the first record's name and effects in force.
        if (definition.cmsProductId <= 0 || ! seen.insert (definition.cmsProductId).second)
            continue;

        // The index counts the products kept so far, not the table entries passed, so skipped
        // entries leave no gaps in the times or texts.
        const auto index = records.size();
        const auto multiEffect = ProductDefinitions::isMultiEffect (definition.midiId);
        const auto bass = isBassProduct (definition.cmsProductId);

        ProductRecord product;
        product.id = definition.cmsProductId;
        product.productType = bass ? productTypeBass : (multiEffect ? productTypeBoard : productTypePedal);
        product.selectType = selectTypeOf (definition.cmsProductId);
        product.name = fromUtf8 (definition.productName);
        product.description = fromUtf8 (definition.displayName) + ": " + awkwardText (index);
        const auto page = ProductDefinitions::getProductPageUrl (definition.midiId);
        // A product without a page of its own gets an address made from its content id, so the
        // field has a value either way.
        product.websiteUrl = page.empty() ? "https://www.sonoplate.example/products/" + juce::String (definition.cmsProductId) : fromUtf8 (page);
        const auto stem = "product-" + juce::String (definition.cmsProductId);
        product.imageProductPancakeListUpdate = pictureAddress ("products", stem + "-pancake", index);
        product.imageProductListUpdate = pictureAddress ("products", stem + "-list", index + 1);
        // Products at positions 1, 4, 7 and so on are editable; together with the effects' flag
        // this selects the pairs that get a template preset.
        product.canBeEdited = index % 3 == 1;
        product.isMultiEffect = multiEffect;
        const auto times = recordTimes (fixtureEpoch + 3 * day, index, 600);
        product.created = times.created;
        product.updated = times.updated;
        product.effects = definition.cmsEffectIds;
        records.push_back (std::move (product));
    }

    return records;
}

// Makes a fixed list of artists whose ids are texts and not numbers: "0042" and "000" would lose
// their leading zeros as integers, and "artist-x7" would not convert. Names and bands hold quotes,
// angle brackets, ampersands and non-ASCII letters. Presets refer to these artists by id.
std::vector<ArtistRecord> makeArtists()
{
    struct ArtistRow
    {
        const char* id;
        const char* name;
        const char* bands; // separated by "|"; empty: none
    };

    // clang-format off
    const ArtistRow rows[] = {
        { "1001",        "Mara Quell",                           "The Quell Trio|Night Shift" },
        { "0042",        "Tove Lindqvist",                       "" },
        { "1003",        "J\xc3\xb6rg & the \"Quotes\"",         "J\xc3\xb6rg & the \"Quotes\"" },
        { "artist-x7",   "<Unnamed> Collective",                 "Collective A|Collective B|Collective C" },
        { "1005",        "\xe5\xb1\xb1\xe7\x94\xb0 Aiko",        "Tokyo Echo" },
        { "1006",        "Dev Ramirez",                          "" },
        { "000",         "Studio Presets",                       "" },
        { "1008",        "Ana\xc3\xafs Fontaine",                "Les Ondes" },
        { "1009",        "Kofi Mensah",                          "Lowlands|Accra Line" },
        { "1010",        "Bram 'Fuzz' de Wit",                   "" },
        { "1011",        "Sini \xc3\x85kesson",                  "North & South" },
        { "1012",        "Oluwaseun Adeyemi",                    "Bassline Society" },
    };
    // clang-format on

    std::vector<ArtistRecord> records;

    for (size_t i = 0; i < std::size (rows); ++i)
    {
        ArtistRecord artist;
        artist.id = rows[i].id;
        artist.name = juce::String (juce::CharPointer_UTF8 (rows[i].name));
        artist.description = "Presets by " + artist.name + ". " + awkwardText (i + 2);
        artist.websiteUrl = "https://www.sonoplate.example/artists/" + artist.id;
        artist.imageMain = pictureAddress ("artists", "artist-" + artist.id, i);
        artist.canBeEdited = i % 4 == 3;
        const auto times = recordTimes (fixtureEpoch + 4 * day, i, 600);
        artist.created = times.created;
        artist.updated = times.updated;
        // The empty last argument names no quote characters, so quotes inside a band's name are
        // ordinary text and do not hide a separator. An artist with an empty bands text ends up
        // with an empty list.
        artist.bands = juce::StringArray::fromTokens (juce::String (juce::CharPointer_UTF8 (rows[i].bands)), "|", "");
        artist.bands.removeEmptyStrings();
        records.push_back (std::move (artist));
    }

    // The artist of the templates view's presets, after the others so that their presets keep their
    // artists.
    ArtistRecord templates;
    // This record takes the position after the last row, 12, for its picture form and times, as if
    // it were one more row.
    templates.id = templatesArtistId;
    templates.name = "SonoPlate Templates";
    templates.description = "Starting points for your own SonoPlates.";
    templates.websiteUrl = "https://www.sonoplate.example/artists/" + templates.id;
    templates.imageMain = pictureAddress ("artists", "artist-" + templates.id, std::size (rows));
    templates.canBeEdited = true;
    const auto times = recordTimes (fixtureEpoch + 4 * day, std::size (rows), 600);
    templates.created = times.created;
    templates.updated = times.updated;
    records.push_back (std::move (templates));

    return records;
}

// The artists the catalogue presets are spread over: every artist but the templates' one.
std::vector<ArtistRecord> catalogueArtists (const std::vector<ArtistRecord>& artists)
{
    // makePreset picks an artist by preset index modulo the size of this list, so its order and
    // length decide who owns which preset. Leaving the templates' artist in would give it
    // catalogue presets too.
    std::vector<ArtistRecord> catalogue;
    std::copy_if (artists.begin(), artists.end(), std::back_inserter (catalogue), [] (const ArtistRecord& artist)
                  { return artist.id != templatesArtistId; });
    return catalogue;
}

//==============================================================================
// One preset to make: a product of the application, one of its templates (empty for a bass product) and
// the kind of values.
struct PresetPlan
{
    // Two application products can lead to the same content product. This id keeps them apart and
    // supplies names, while midiId is used for modifier tables, validation and the dump.
    int applicationMidiId = 0;
    int midiId = 0; // the product the dump addresses: what the content product id leads to
    int cmsProductId = 0;
    std::string templateName;
    PresetKind kind = PresetKind::minima;
    // Numbers the product and template pairs in order. The plans of one pair share it; it chooses
    // the driven parameter and is part of the encoding cache's key.
    size_t pairIndex = 0;
};

// Finds the first modifier that can control at least one parameter under this template, or null.
// It returns the pointer from getModifier and not the address of the loop's element, which belongs
// to the result of getModifierGroups. A modifier that getModifier does not know is passed over.
const productDefinitions::ModifierSpecification* firstDrivingModifier (int midiId, const std::string& templateName)
{
    for (const auto& group : ProductDefinitions::getModifierGroups (midiId, templateName))
        for (const auto& modifier : group.modifiers)
            if (ProductDefinitions::getMaxNumberOfParametersControlledByModifier (midiId, modifier.id, templateName) > 0)
                if (const auto* original = ProductDefinitions::getModifier (midiId, modifier.id))
                    return original;

    return nullptr;
}

// Addresses a parameter by effect index and by position within that effect. presetValues writes
// both numbers as they are into the first two words of a modifier slot, where -1 stands for no
// assignment.
struct DrivenParameter
{
    int effect = -1;
    int parameter = -1;
};

// The parameters a modifier may drive: shown on the product, of an effect that no other effect switches.
std::vector<DrivenParameter> drivableParameters (int midiId, const SonoplateEffectTemplate& effectTemplate)
{
    std::vector<DrivenParameter> result;
    const auto templateName = std::string (effectTemplate.name);

    for (const auto& effect : effectTemplate.effects)
    {
        // Effects with a controlling effect are left out, as are those without preset parameters.
        if (effect.controllingEffect != -1 || effect.numberOfPresetParameters <= 0)
            continue;

        // Without visibility data for this product and template the effect offers no candidates,
        // rather than counting as fully visible.
        const auto* visible = ProductDefinitions::getParameterVisibilityInfo (effect.index, midiId, templateName);

        if (visible == nullptr)
            continue;

        // Bounded by both the parameter count and the visibility list, whose lengths need not
        // agree; parameters beyond the shorter one are not offered.
        for (int p = 0; p < effect.numberOfPresetParameters && static_cast<size_t> (p) < visible->size(); ++p)
            if ((*visible)[static_cast<size_t> (p)])
                result.push_back ({ effect.index, p });
    }

    return result;
}

// Lists the presets to make, in the order of the application's products and of each product's
// templates. A bass product gives one plan, a template two or three. For one bass product followed
// by a product with two templates, both with a usable modifier, that is 1 + 3 + 3 = 7 plans with
// pair indexes 0, 1 and 2. The plans of one application product stay together, which
// buildBetaContent relies on.
std::vector<PresetPlan> presetPlans()
{
    std::vector<PresetPlan> plans;
    size_t pairIndex = 0;

    for (const auto applicationMidiId : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
    {
        const auto* definition = firstDefinition (applicationMidiId);

        if (definition == nullptr || definition->cmsProductId <= 0)
            continue;

        // The way back from the content id can lead to another MIDI id than the one started from,
        // when several products share the content id. The preset is then made for the product the
        // id leads to.
        const auto midiId = ProductDefinitions::getMidiIdForCmsProductId (definition->cmsProductId);

        if (midiId <= 0)
            continue;

        PresetPlan plan { applicationMidiId, midiId, definition->cmsProductId, {}, PresetKind::minima, 0 };

        if (isBassProduct (definition->cmsProductId))
        {
            // Bass plans keep the empty template name and the minima kind; makePreset then writes
            // a blob without any values. They still use up a pair index, which keeps the cache
            // keys distinct.
            plan.pairIndex = pairIndex++;
            plans.push_back (plan);
            continue;
        }

        for (const auto& templateName : definition->effectTemplates)
        {
            plan.templateName = templateName;
            plan.pairIndex = pairIndex++;

            // One plan object is changed and copied into the list, so kind must be set in each
            // round before the copy is taken.
            for (const auto kind : { PresetKind::minima, PresetKind::maxima, PresetKind::modifier })
            {
                plan.kind = kind;

                if (kind == PresetKind::modifier)
                {
                    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);

                    // A modifier preset needs both a modifier and a parameter to drive. Without
                    // this test presetValues would take a remainder by the size of an empty
                    // candidate list. The pair keeps its minima and maxima plans.
                    if (effectTemplate == nullptr
                        || firstDrivingModifier (midiId, templateName) == nullptr
                        || drivableParameters (midiId, *effectTemplate).empty())
                        continue;
                }

                plans.push_back (plan);
            }
        }
    }

    return plans;
}

// The difference is taken in 64 bits, since it can exceed an int: for the full int range it is
// 4294967295, half of that is 2147483647, and the result is -1. For -5 and 10 it is -5 + 15 / 2 =
// 2. The result lies between low and high, so narrowing it back to int is exact.
std::int64_t middle (int low, int high)
{
    return low + (static_cast<std::int64_t> (high) - low) / 2;
}

// The preset's values: effect parameters, then every modifier block the product has for the template.
std::vector<int> presetValues (const PresetPlan& plan, const SonoplateEffectTemplate& effectTemplate)
{
    // The words have no markers between them, so their order is the format: effects in template
    // order, then groups, modifiers and slots as the tables list them. BlobLayout in the test
    // support walks the same order to find a value.
    std::vector<int> values;

    for (const auto& effect : effectTemplate.effects)
    {
        for (int p = 0; p < effect.numberOfPresetParameters; ++p)
        {
            const auto& meta = effect.presetParameters[p];

            switch (plan.kind)
            {
                case PresetKind::minima:
                    values.push_back (meta.min);
                    break;
                case PresetKind::maxima:
                    values.push_back (meta.max);
                    break;
                case PresetKind::modifier:
                    values.push_back (static_cast<int> (middle (meta.min, meta.max)));
                    break;
            }
        }
    }

    // Null for the minima and maxima kinds, in which case every slot below is written as
    // unassigned.
    const auto* driving = plan.kind == PresetKind::modifier ? firstDrivingModifier (plan.midiId, plan.templateName) : nullptr;
    DrivenParameter driven;

    if (driving != nullptr)
    {
        // The list must not be empty here. presetPlans and presetValuesFor both check that before
        // they ask for modifier values.
        const auto candidates = drivableParameters (plan.midiId, effectTemplate);
        // Spreads the choice over the pairs, so that different presets drive different parameters:
        // with 5 candidates, pair 7 takes number 2.
        driven = candidates[plan.pairIndex % candidates.size()];
    }

    for (const auto& group : ProductDefinitions::getModifierGroups (plan.midiId, plan.templateName))
    {
        for (const auto& modifier : group.modifiers)
        {
            // A slot takes two address words and one word per curve point, so a modifier with 2
            // slots and 5 points adds 2 * 7 = 14 words. slotOffset in BlobLayout uses the same
            // stride.
            const auto slots = ProductDefinitions::getMaxNumberOfParametersControlledByModifier (plan.midiId, modifier.id, plan.templateName);
            const auto points = modifier.numberOfCurvePoints;

            for (int slot = 0; slot < slots; ++slot)
            {
                // Only the first slot of the driving modifier is assigned; its other slots and the
                // other modifiers fall through to the unassigned form.
                if (driving != nullptr && modifier.id == driving->id && slot == 0)
                {
                    // Uses the effect index as a position in the template's effect list, so the
                    // two must agree for the value range to be that of the driven parameter.
                    const auto& meta = effectTemplate.effects[static_cast<size_t> (driven.effect)].presetParameters[driven.parameter];
                    values.push_back (driven.effect);
                    values.push_back (driven.parameter);

                    // A rising curve from the minimum to the maximum.
                    for (int point = 0; point < points; ++point)
                    {
                        // The product with point is computed in 64 bits to avoid overflow, and the
                        // division comes last so that the end is hit exactly. From 0 to 127 with 3
                        // points the values are 0, 63 and 127. A single point has no rise and
                        // would divide by zero, so it takes the middle.
                        const auto span = static_cast<std::int64_t> (meta.max) - meta.min;
                        const auto value = points > 1 ? meta.min + span * point / (points - 1) : middle (meta.min, meta.max);
                        values.push_back (static_cast<int> (value));
                    }

                    continue;
                }

                // An unassigned slot keeps its full length: -1 for effect and parameter, then a
                // zero for each point. Leaving it out would shift all later values. The max guards
                // against a negative count, which would turn into a huge size.
                values.push_back (-1);
                values.push_back (-1);
                values.insert (values.end(), static_cast<size_t> (std::max (points, 0)), 0);
            }
        }
    }

    return values;
}

// Lets SonoplateData turn the words into bytes, so the fixture shares its byte layout with the
// model instead of repeating it. An empty list gives an empty block.
juce::MemoryBlock bytesOfWords (const std::vector<int>& words)
{
    framework::datamodel::SonoplateData data;
    data.data = words;
    const auto bytes = data.getByteArray<std::uint8_t>();
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

// The firmware word the preset claims to come from: unknown, or a dotted or plain version.
int versionWord (const PresetPlan& plan)
{
    // Looked up by the product the dump addresses, since that product's entry decides between the
    // dotted and the plain form.
    const auto* definition = firstDefinition (plan.midiId);

    switch (plan.kind)
    {
        case PresetKind::minima:
            return -1;
        case PresetKind::maxima:
            // The dotted form packs its parts into the bytes of one word: here 1, 4, 0 and 12,
            // which is 0x0104000C. A product without a table entry gets the plain form.
            return definition != nullptr && definition->firmwareVersionIsDotted ? (1 << 24) | (4 << 16) | 12 : 0x0105;
        case PresetKind::modifier:
            return definition != nullptr && definition->firmwareVersionIsDotted ? (2 << 24) | 7 : 0x0201;
    }

    return -1;
}

juce::String kindText (PresetKind kind)
{
    switch (kind)
    {
        case PresetKind::minima:
            return "Min";
        case PresetKind::maxima:
            return "Max";
        case PresetKind::modifier:
            return "Mod";
    }

    return {};
}

// What sets one batch of presets apart from another: the id prefix keeps ids distinct when two
// batches stand in one list, as "fx-" and "tpl-" do, and firstUpdate is the creation time of the
// batch's first preset.
struct PresetNaming
{
    juce::String idPrefix;
    juce::String namePrefix;
    std::int64_t firstUpdate = 0;
};

struct EncodedPreset
{
    juce::MemoryBlock blob, dump;
    juce::String sysexData;
};

// The bytes of a preset depend only on its plan and its 20-byte name field, so a large set that repeats
// its plans encodes each combination once.
using EncodingCache = std::map<std::tuple<size_t, int, std::string>, EncodedPreset>;

// Makes one complete record from a plan. The index drives whatever should vary between presets:
// id, name, times, artist, segment and the optional media fields. The plan and the name decide the
// bytes. A cache, if given, may serve one plan list only, because its key holds the pair index and
// not the product. Throws std::runtime_error when the product table refuses the values.
PresetRecord makePreset (const PresetPlan& plan,
                         size_t index,
                         const PresetNaming& naming,
                         const std::vector<ArtistRecord>& artists,
                         EncodingCache* cache = nullptr)
{
    // Used without a null test further down, so the plan must name a product that has a table
    // entry; presetPlans adds no others.
    const auto* product = firstDefinition (plan.applicationMidiId);
    const auto* effectTemplate = plan.templateName.empty() ? nullptr : SonoplateEffectTemplates::getSonoplateEffectTemplate (plan.templateName);

    PresetRecord preset;
    // Ids count from 1 and are padded to six digits: index 0 of the public set gives "fx-000001".
    preset.id = naming.idPrefix + juce::String (index + 1).paddedLeft ('0', 6);
    preset.kind = plan.kind;
    preset.midiId = plan.midiId;
    preset.applicationMidiId = plan.applicationMidiId;
    preset.productId = plan.cmsProductId;
    preset.sonoplateEffectName = fromUtf8 (plan.templateName);

    // A template names its effect itself. A preset without one takes the first content effect of
    // its product, and keeps the record's default if the product lists none.
    if (effectTemplate != nullptr)
        preset.effectId = effectTemplate->contentEffectId;
    else if (const auto* definition = firstDefinition (plan.midiId); definition != nullptr && ! definition->cmsEffectIds.empty())
        preset.effectId = definition->cmsEffectIds.front();

    const auto shortName = fromUtf8 (product->shortName);
    // Every fourth preset has an awkward text in place of the product and template names; index 3
    // takes text 0, index 7 text 1. The number at the end tells apart presets that are otherwise
    // named alike.
    preset.name = naming.namePrefix
                  + (index % 4 == 3 ? awkwardText (index / 4) : shortName + " " + (effectTemplate != nullptr ? fromUtf8 (effectTemplate->name) : juce::String ("Bass")))
                  + " " + kindText (plan.kind) + " " + juce::String (index + 1);
    preset.description = "Made from the tables: " + (preset.sonoplateEffectName.isEmpty() ? juce::String ("no template") : preset.sonoplateEffectName)
                         + " on " + fromUtf8 (product->productName) + ". " + awkwardText (index);

    const auto times = recordTimes (naming.firstUpdate, index, 420);
    preset.created = times.created;
    preset.updated = times.updated;
    // Goes round the artists in turn, so the list must not be empty. With 12 artists, index 12
    // returns to the first.
    preset.artistId = artists[index % artists.size()].id;

    // The segment is the instrument in the service's own words, as the library's filter compares it;
    // some presets name none. A product for one instrument has presets of that one only.
    static const char* const segments[] = { "Guitar", "Bass", "Guitar", "" };
    const auto selectType = selectTypeOf (plan.cmsProductId);
    preset.segment = segments[index % std::size (segments)];

    // A bass product overrides all four choices, the empty one included. A guitar product only has
    // "Bass" replaced, so its empty segments stay. A product for both keeps the choice as it is.
    if (selectType == selectTypeBass)
        preset.segment = "Bass";
    else if (selectType == selectTypeGuitar && preset.segment == "Bass")
        preset.segment = "Guitar";

    preset.featured = index % 5 == 0;

    // Every third preset has a video; the others leave all three video fields empty, so readers
    // meet both cases.
    if (index % 3 == 0)
    {
        preset.videoHeadline = "Demo: " + preset.name;
        // Adding the index makes each video id distinct: index 0 gives "yt5A17C0DE00", index 3
        // "yt5A17C0DE03". Only the hexadecimal part is turned to upper case.
        preset.videoYoutubeId = "yt" + juce::String::toHexString (static_cast<juce::int64> (0x5a17c0de00 + index)).toUpperCase();
        preset.videoDescription = awkwardText (index + 1) + " \xe2\x80\x94 live take";
    }

    if (index % 4 == 1)
    {
        preset.soundCloudId = juce::String (40000000 + static_cast<int> (index));
        // Of the presets with sound, those at 1, 9, 17 are tracks and those at 5, 13, 21
        // playlists. Index 9 is a multiple of 3 as well, so it has both video and sound.
        preset.soundCloudType = index % 8 == 1 ? "track" : "playlist";
    }

    const auto nameField = storage::makeSonoplateNameField (preset.name);
    // Held as a lambda so that the work is done only when the cache has no answer. It reads the
    // plan, the template and the name field by reference and must run before this call ends.
    const auto encode = [&]
    {
        // The blob: firmware word, name field, values, as the device and the model lay them out.
        EncodedPreset encoded;
        // The version word takes 4 bytes and the name field 20, so the values start at byte 24,
        // the same start that BlobLayout counts from. Without a template the blob ends there.
        const auto values = effectTemplate != nullptr ? presetValues (plan, *effectTemplate) : std::vector<int>();
        encoded.blob = bytesOfWords ({ versionWord (plan) });
        encoded.blob.append (nameField.data(), nameField.size());
        const auto valueBytes = bytesOfWords (values);
        encoded.blob.append (valueBytes.getData(), valueBytes.getSize());

        if (effectTemplate != nullptr)
        {
            const framework::datamodel::SonoplateData words (static_cast<const unsigned char*> (encoded.blob.getData()),
                                                             static_cast<unsigned> (encoded.blob.getSize()),
                                                             false);

            // Checks the finished blob against the product table, so a table change that no longer
            // fits the value layout stops the build of the content with the preset's id, product
            // and template. Cached results passed this check when they were first encoded.
            if (! ProductDefinitions::validateSonoplateData (plan.midiId, plan.templateName, words))
                throw std::runtime_error ("the product table refuses the fixture preset " + preset.id.toStdString() + " (product "
                                          + std::to_string (plan.midiId) + ", template \"" + plan.templateName + "\")");
        }

        juce::Array<juce::uint8> frame (static_cast<const juce::uint8*> (encoded.blob.getData()), static_cast<int> (encoded.blob.getSize()));
        encoded.dump = SysexHelpers::addSysexHeaderAndPackData (static_cast<juce::uint16> (plan.midiId), presetDumpCommand, frame);
        encoded.sysexData = juce::Base64::toBase64 (encoded.dump.getData(), encoded.dump.getSize());
        return encoded;
    };

    // The name field is part of the key because its bytes are part of the blob: the same plan
    // under another name gives another dump.
    const EncodingCache::key_type key { plan.pairIndex, static_cast<int> (plan.kind), std::string (nameField.begin(), nameField.end()) };
    // Without a cache this is an empty iterator that must not be compared with anything. Both
    // later conditions therefore test the cache pointer first.
    const auto cached = cache != nullptr ? cache->find (key) : EncodingCache::iterator();
    const auto encoded = cache != nullptr && cached != cache->end() ? cached->second : encode();

    // The iterator from the search still holds here, since nothing was inserted in between; only a
    // miss is stored.
    if (cache != nullptr && cached == cache->end())
        cache->emplace (key, encoded);

    preset.blob = encoded.blob;
    preset.dump = encoded.dump;
    preset.sysexData = encoded.sysexData;
    return preset;
}

// Fills in what all content sets have in common and leaves the presets empty for the caller to
// add.
Content baseContent()
{
    Content content;
    content.productTypes = makeProductTypes();
    content.selectTypes = makeSelectTypes();
    content.effects = makeEffects();
    content.products = makeProducts();
    content.artists = makeArtists();
    return content;
}

// 2023-02-01T08:00:00Z and 2023-06-01T08:00:00Z.
constexpr std::int64_t publicPresetsStart = fixtureEpoch + 22 * day;
constexpr std::int64_t betaPresetsStart = fixtureEpoch + 142 * day;
// 2023-03-03T08:00:00Z.
constexpr std::int64_t templatePresetsStart = fixtureEpoch + 52 * day;

//==============================================================================
// Writing the documents.
// An empty value is an empty element: a text node without text would not survive a read and a write.
void addField (juce::XmlElement& record, const char* name, const juce::String& value)
{
    auto* field = record.createNewChildElement (name);

    if (value.isNotEmpty())
        field->addTextElement (value);
}

void addNumber (juce::XmlElement& record, const char* name, int value)
{
    addField (record, name, juce::String (value));
}

void addFlag (juce::XmlElement& record, const char* name, bool value)
{
    addField (record, name, juce::String (value ? "true" : "false"));
}

template <typename Items, typename Text>
void addList (juce::XmlElement& record, const char* name, const char* itemTag, const Items& items, Text text)
{
    // The list element is made even when there are no items, so an artist without bands still has
    // an empty Bands element.
    auto* list = record.createNewChildElement (name);

    for (const auto& item : items)
        addField (*list, itemTag, text (item));
}

// Fields go in alphabetical order, as the service writes them.
void addFields (juce::XmlElement& e, const ProductTypeRecord& r)
{
    addField (e, "a:Created", r.created);
    addNumber (e, "a:Id", r.id);
    addField (e, "a:ImageBeamButtonOverlay", r.imageBeamButtonOverlay);
    addField (e, "a:ImageSendButtonOverlay", r.imageSendButtonOverlay);
    addField (e, "a:Name", r.name);
    addField (e, "a:Updated", r.updated);
}

void addFields (juce::XmlElement& e, const SelectTypeRecord& r)
{
    addField (e, "a:Created", r.created);
    addNumber (e, "a:Id", r.id);
    addField (e, "a:Image", r.image);
    addField (e, "a:Text", r.text);
    addField (e, "a:Updated", r.updated);
}

void addFields (juce::XmlElement& e, const EffectRecord& r)
{
    addFlag (e, "a:CanBeEdited", r.canBeEdited);
    addField (e, "a:Created", r.created);
    addField (e, "a:Description", r.description);
    addNumber (e, "a:Id", r.id);
    addField (e, "a:ImageBeamButton", r.imageBeamButton);
    addField (e, "a:ImageCircle", r.imageCircle);
    addField (e, "a:ImageEffectIconUpdate", r.imageEffectIconUpdate);
    addField (e, "a:ImageIcon", r.imageIcon);
    addField (e, "a:ImagePancakeEffectIconUpdate", r.imagePancakeEffectIconUpdate);
    addField (e, "a:Name", r.name);
    addField (e, "a:Updated", r.updated);
}

void addFields (juce::XmlElement& e, const ProductRecord& r)
{
    addFlag (e, "a:CanBeEdited", r.canBeEdited);
    addField (e, "a:Created", r.created);
    addField (e, "a:Description", r.description);
    addList (e, "a:Effects", "b:int", r.effects, [] (int id)
             { return juce::String (id); });
    addNumber (e, "a:Id", r.id);
    addField (e, "a:ImageProductListUpdate", r.imageProductListUpdate);
    addField (e, "a:ImageProductPancakeListUpdate", r.imageProductPancakeListUpdate);
    addFlag (e, "a:IsMultieffectVersionProduct", r.isMultiEffect);
    addField (e, "a:Name", r.name);
    addNumber (e, "a:ProductType", r.productType);
    addNumber (e, "a:SonoplateSelectType", r.selectType);
    addField (e, "a:Updated", r.updated);
    addField (e, "a:WebsiteUrl", r.websiteUrl);
}

void addFields (juce::XmlElement& e, const ArtistRecord& r)
{
    addList (e, "a:Bands", "b:string", r.bands, [] (const juce::String& band)
             { return band; });
    addFlag (e, "a:CanBeEdited", r.canBeEdited);
    addField (e, "a:Created", r.created);
    addField (e, "a:Description", r.description);
    addField (e, "a:Id", r.id);
    addField (e, "a:ImageMain", r.imageMain);
    addField (e, "a:Name", r.name);
    addField (e, "a:Updated", r.updated);
    addField (e, "a:WebsiteUrl", r.websiteUrl);
}

// Writes what the service would send. The kind, the two MIDI ids, the blob and the dump stay in
// memory only; of the preset's bytes, the document carries just the base64 text of the dump.
void addFields (juce::XmlElement& e, const PresetRecord& r)
{
    addField (e, "a:ArtistId", r.artistId);
    addField (e, "a:Created", r.created);
    addField (e, "a:Description", r.description);
    addNumber (e, "a:EffectId", r.effectId);
    addFlag (e, "a:Featured", r.featured);
    addField (e, "a:Id", r.id);
    addField (e, "a:Name", r.name);
    addNumber (e, "a:ProductId", r.productId);
    addField (e, "a:Segment", r.segment);
    addField (e, "a:SonoplateEffectName", r.sonoplateEffectName);
    addField (e, "a:SoundCloudId", r.soundCloudId);
    addField (e, "a:SoundCloudType", r.soundCloudType);
    addField (e, "a:SysexData", r.sysexData);
    addField (e, "a:Updated", r.updated);
    addField (e, "a:VideoDescription", r.videoDescription);
    addField (e, "a:VideoHeadline", r.videoHeadline);
    addField (e, "a:VideoYoutubeId", r.videoYoutubeId);
}

// juce::XmlElement appends a child by walking to its last one, so appending n records one after the other
// takes n squared steps: each goes in front instead, from the last to the first, which keeps their order.
template <typename Record>
void addRecords (juce::XmlElement& root, const std::vector<Record>& records, const char* tag)
{
    // For records 1, 2, 3 the children become 3, then 2 3, then 1 2 3. Going forwards here would
    // write the list in reverse.
    for (auto r = records.rbegin(); r != records.rend(); ++r)
    {
        auto* e = new juce::XmlElement (tag);
        // The root takes ownership of the new element at this point, before the fields are added,
        // so the raw pointer needs no delete.
        root.prependChildElement (e);
        addFields (*e, *r);
    }
}
} // namespace

//==============================================================================
// One template preset (at the minima) for every product and template pair whose product and effect
// are editable: what the templates view lists.
void addTemplatePresets (Content& content, const std::vector<PresetPlan>& plans)
{
    // Reads the flags of the products and effects already in the content, so those lists must be
    // filled before this call.
    const auto editable = editableIds (content);
    const auto& editableProducts = editable.products;
    const auto& editableEffects = editable.effects;

    const PresetNaming naming { "tpl-", "Template ", templatePresetsStart };
    // With a single artist, the choice by index in makePreset lands on it for every preset. Only
    // the id is needed there.
    const std::vector<ArtistRecord> templatesArtist { ArtistRecord { templatesArtistId } };
    size_t index = 0;

    for (const auto& plan : plans)
    {
        // The minima plan exists once for each pair, so this test leaves one preset per product
        // and template. Bass products pass it too, with their single plan.
        if (plan.kind != PresetKind::minima || editableProducts.count (plan.cmsProductId) == 0)
            continue;

        auto preset = makePreset (plan, index, naming, templatesArtist);

        // The effect id is settled inside makePreset, so this test can only come after the preset
        // is made.
        if (editableEffects.count (preset.effectId) == 0)
            continue;

        // A template names an instrument, so choosing one on the settings page keeps it in the tab.
        if (preset.segment.isEmpty())
            preset.segment = "Guitar";

        content.presets.push_back (std::move (preset));
        // Counts only the presets that were kept, so the ids run on without gaps even where a
        // preset was dropped.
        ++index;
    }
}

// Gives the values alone, without a version word or name, for a product and template of the
// caller's choice. The result is empty for an unknown template, and for the modifier kind when the
// product has no modifier or no parameter to drive.
std::vector<int> presetValuesFor (int midiId, const std::string& templateName, PresetKind kind)
{
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName);

    if (effectTemplate == nullptr)
        return {};

    if (kind == PresetKind::modifier && (firstDrivingModifier (midiId, templateName) == nullptr || drivableParameters (midiId, *effectTemplate).empty()))
        return {};

    const auto* definition = firstDefinition (midiId);
    // The pair index is 0, so a modifier preset drives the first candidate. The values can differ
    // from those of the public preset for the same product and template, whose pair index may be
    // another.
    const PresetPlan plan { midiId, midiId, definition != nullptr ? definition->cmsProductId : 0, templateName, kind, 0 };
    return presetValues (plan, *effectTemplate);
}

Content buildPublicContent()
{
    auto content = baseContent();
    const auto plans = presetPlans();
    const PresetNaming naming { "fx-", {}, publicPresetsStart };
    const auto artists = catalogueArtists (content.artists);

    for (size_t i = 0; i < plans.size(); ++i)
        content.presets.push_back (makePreset (plans[i], i, naming, artists));

    // The template presets follow the catalogue ones and count from zero on their own, so they
    // leave the catalogue presets' ids and artists as they are.
    addTemplatePresets (content, plans);
    return content;
}

int betaProductId()
{
    // The first product of the application with several templates, so its beta content covers more
    // than one template.
    for (const auto midiId : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
        if (const auto* definition = firstDefinition (midiId); definition != nullptr && definition->cmsProductId > 0 && definition->effectTemplates.size() >= 2)
            return definition->cmsProductId;

    // If no product has two templates, the first plan with a template decides; with none at all
    // the result is 0, which no plan carries, since plans require a positive content id.
    for (const auto& plan : presetPlans())
        if (! plan.templateName.empty())
            return plan.cmsProductId;

    return 0;
}

juce::String betaKey()
{
    // Ends in the beta product's id, so the key follows the product table and changes when another
    // product becomes the beta one.
    return "FIXTUREBETA" + juce::String (betaProductId());
}

Content buildBetaContent()
{
    auto content = baseContent();
    const auto productId = betaProductId();
    const PresetNaming naming { "beta-", "Beta ", betaPresetsStart };
    std::set<int> applicationProductDone;
    const auto artists = catalogueArtists (content.artists);
    size_t index = 0;

    // The product's presets once, even when several application products share its content id.
    for (const auto& plan : presetPlans())
    {
        if (plan.cmsProductId != productId)
            continue;

        // Ends the loop at the second application product with the same content id. If A and B
        // share it, A's plans keep the set at size 1, and B's first plan makes it 2. This works
        // because the plans of one product stand together in the list.
        if (applicationProductDone.insert (plan.applicationMidiId).second && applicationProductDone.size() > 1)
            break;

        content.presets.push_back (makePreset (plan, index++, naming, artists));
    }

    return content;
}

// Makes a set of any size by going through the plans again and again: with 7 plans, preset 9 uses
// plan 2. Repeats keep their own id, name, times and artist. A count of zero or less gives no
// presets, and no template presets are added.
Content buildScaledContent (int numberOfPresets)
{
    auto content = baseContent();
    const auto plans = presetPlans();
    const PresetNaming naming { "scaled-", {}, publicPresetsStart };

    // Lives for this one call, because its keys use pair indexes that only have a meaning within
    // this plan list.
    EncodingCache cache;
    const auto artists = catalogueArtists (content.artists);

    content.presets.reserve (static_cast<size_t> (std::max (numberOfPresets, 0)));

    // The test for an empty plan list also protects the remainder below from a division by zero.
    for (int i = 0; i < numberOfPresets && ! plans.empty(); ++i)
        content.presets.push_back (makePreset (plans[static_cast<size_t> (i) % plans.size()], static_cast<size_t> (i), naming, artists, &cache));

    return content;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> createResultElement (const juce::String& operation, const Content& content)
{
    namespace ops = content::operations;

    // An operation outside the known packages gives null, which createDocument turns into an empty
    // text.
    if (std::find (ops::packages.begin(), ops::packages.end(), operation) == ops::packages.end())
        return nullptr;

    auto root = std::make_unique<juce::XmlElement> (operation + SOAP::resultSuffix);
    // The field and list names are written with the prefixes a: and b:, so both must be declared
    // on the root for a namespace-aware parser to accept the document.
    root->setAttribute ("xmlns:a", recordNamespace);
    root->setAttribute ("xmlns:b", listNamespace);

    // Maps each operation to its list and record tag. A package added without a branch here would
    // give a root without records and no error, so the two must grow together.
    if (operation == ops::getAllProductTypesFull)
        addRecords (*root, content.productTypes, content::records::productType);
    else if (operation == ops::getAllSelectTypes)
        addRecords (*root, content.selectTypes, content::records::selectType);
    else if (operation == ops::getAllEffectsFullBeta)
        addRecords (*root, content.effects, content::records::effect);
    else if (operation == ops::getAllProductsFullBeta)
        addRecords (*root, content.products, content::records::product);
    else if (operation == ops::getAllArtistsFullBeta)
        addRecords (*root, content.artists, content::records::artist);
    else if (operation == ops::getAllSonoplatesFullBeta)
        addRecords (*root, content.presets, content::records::sonoplate);

    return root;
}

juce::String createDocument (const juce::String& operation, const Content& content)
{
    const auto root = createResultElement (operation, content);
    return root != nullptr ? root->toString() : juce::String();
}

juce::String documentFileName (const juce::String& operation)
{
    return operation + ".xml";
}

// Writes one file for each package and returns an empty text on success, or a message on the first
// failure. Files written before a failure stay in the folder.
juce::String writeDocuments (const Content& content, const juce::File& folder)
{
    if (! folder.createDirectory())
        return "cannot create " + folder.getFullPathName();

    for (const auto* operation : content::operations::packages)
    {
        const auto text = createDocument (operation, content);
        const auto file = folder.getChildFile (documentFileName (operation));
        // Takes the text as UTF-8 bytes without a terminating null, so that the same bytes are
        // compared with the old file and written to the new one.
        const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        juce::MemoryBlock existing;

        // An unchanged file keeps its time, so nothing that depends on it runs again.
        if (file.existsAsFile() && file.loadFileAsData (existing) && existing == bytes)
            continue;

        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
            return "cannot write " + file.getFullPathName();
    }

    return {};
}

// Collects each distinct picture address once, in the order of first appearance. Presets have no
// pictures of their own, so content sets that differ only in their presets give the same list.
juce::StringArray pictureAddresses (const Content& content)
{
    juce::StringArray addresses;
    const auto add = [&addresses] (std::initializer_list<juce::String> list)
    {
        for (const auto& address : list)
            if (address.isNotEmpty())
                addresses.addIfNotAlreadyThere (address);
    };

    for (const auto& r : content.productTypes)
        add ({ r.imageBeamButtonOverlay, r.imageSendButtonOverlay });
    for (const auto& r : content.selectTypes)
        add ({ r.image });
    for (const auto& r : content.effects)
        add ({ r.imageCircle, r.imageIcon, r.imageBeamButton, r.imageEffectIconUpdate, r.imagePancakeEffectIconUpdate });
    for (const auto& r : content.products)
        add ({ r.imageProductPancakeListUpdate, r.imageProductListUpdate });
    for (const auto& r : content.artists)
        add ({ r.imageMain });

    return addresses;
}
// Gathers the ids whose records carry the editable flag, as sets for quick lookup. Artists have
// such a flag too but are not part of the result.
EditableIds editableIds (const Content& content)
{
    EditableIds ids;

    for (const auto& product : content.products)
        if (product.canBeEdited)
            ids.products.insert (product.id);

    for (const auto& effect : content.effects)
        if (effect.canBeEdited)
            ids.effects.insert (effect.id);

    return ids;
}

} // namespace contentfixture
