// Lookups by MIDI id and content id, the template queries, and the product-page setting.
#include "ProductTestHelpers.h"

using namespace producttests;
using productDefinitions::ProductTable;

namespace
{
// Asks the product lookups for template names, ids, multi-effect state and page addresses, and
// checks the answers for known, unknown and variant records. Expected values are mostly literal
// pairs held against the real table, while small hand-built tables supply repeated ids and unknown
// template names. The page address is the one value these tests change, so they share a fixture
// that puts it back. The ids listed here belong to no record, from values outside the range to
// gaps within it, and each lookup tried with them must answer empty or false.
const std::vector<int> unknownMidiIds { 0, 65535, -1, 999, 2, 259 };
}

// A content id does not name a template by itself: 100 is the Drovan 2 Doubler on record 258 but
// the Drovan Doubler on 52 and 257. The search must therefore stay within the record's own
// templates.
TEST (ProductLookup, EffectTemplateNameByContentId)
{
    struct Case
    {
        int midiId;
        int cmsEffectId;
        const char* expected;
    };

    // The empty answers matter as much as the names. Records 14 and 29 do list the content ids 0
    // and 35726, but the name comes from the template list, which is empty for them.
    const Case cases[] = {
        { 258, 100, "Vorrin Drovan 2 Doubler" },
        { 52, 100, "Vorrin Drovan Doubler" },
        { 257, 100, "Vorrin Drovan Doubler" },
        { 52, 3, "Vorrin Insert FX Loop" },
        { 257, 3, "" },
        { 258, 48373, "" }, // the tuner exists in the template table, but not on this board
        { 52, 48000, "Vorrin Elvarn Sustainer" },
        { 115, 2447, "Dorvane J7 Delay" },
        { 9, 2447, "Dorvane J7 Delay" },
        { 115, 2448, "" },
        { 63, 48000, "Elvarn Sample Sustainer" },
        { 54, 48012, "4715 Delay" },
        { 14, 0, "" }, // bass records run no template
        { 29, 35726, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ProductDefinitions::getEffectTemplateName (c.midiId, c.cmsEffectId), c.expected) << c.midiId << " / " << c.cmsEffectId;

    for (const auto id : unknownMidiIds)
        EXPECT_EQ (ProductDefinitions::getEffectTemplateName (id, 2447), "") << id;
}

// Two of these templates share content id 2447, so records 1 and 2 differ only in order and must
// give different names. Record 3 begins with a name that no template has; the search steps over it
// and finds 2448 in second place.
TEST (ProductLookup, FirstTemplateInTheProductsOrderWinsAndUnknownNamesArePassedOver)
{
    // The real table never lists two templates with one content id; a made-up one can.
    const std::vector<ProductDefinition> records {
        product (1, { "Dorvane Delay", "Dorvane J7 Delay" }),
        product (2, { "Dorvane J7 Delay", "Dorvane Delay" }),
        product (3, { "No Such Template", "Tavril Chorus" }),
    };
    const ProductTable table (records);

    EXPECT_EQ (table.getEffectTemplateName (1, 2447), "Dorvane Delay");
    EXPECT_EQ (table.getEffectTemplateName (2, 2447), "Dorvane J7 Delay");
    EXPECT_EQ (table.getEffectTemplateName (3, 2448), "Tavril Chorus");
    EXPECT_EQ (table.getEffectTemplateName (4, 2448), "");
}

// The whole name must match: another case, a space at either end or an empty name is a different
// name. "Dorvane Delay" is refused on record 115 although it shares content id 2447 with the
// supported template.
TEST (ProductLookup, SupportsTemplateOnlyForTheExactName)
{
    EXPECT_TRUE (ProductDefinitions::productSupportsSonoplateEffectTemplate (115, "Dorvane J7 Delay"));
    EXPECT_TRUE (ProductDefinitions::productSupportsSonoplateEffectTemplate (9, "Dorvane J7 Delay"));
    EXPECT_TRUE (ProductDefinitions::productSupportsSonoplateEffectTemplate (258, "Vorrin Drovan 2 Doubler"));
    EXPECT_TRUE (ProductDefinitions::productSupportsSonoplateEffectTemplate (63, "Elvarn Sample Sustainer"));

    for (const auto* name : { "dorvane j7 delay", "Dorvane J7 Delay ", " Dorvane J7 Delay", "", "Dorvane Delay" })
        EXPECT_FALSE (ProductDefinitions::productSupportsSonoplateEffectTemplate (115, name)) << '"' << name << '"';

    EXPECT_FALSE (ProductDefinitions::productSupportsSonoplateEffectTemplate (63, "Elvarn Mini Sample Sustainer"));
    EXPECT_FALSE (ProductDefinitions::productSupportsSonoplateEffectTemplate (257, "Vorrin Drovan 2 Doubler"));

    // An empty name must not count as a match on a record whose template list is empty.
    for (const auto bass : { 14, 15, 116, 124, 125, 126, 1, 29 })
        EXPECT_FALSE (ProductDefinitions::productSupportsSonoplateEffectTemplate (bass, ""));

    for (const auto id : unknownMidiIds)
        EXPECT_FALSE (ProductDefinitions::productSupportsSonoplateEffectTemplate (id, "Dorvane J7 Delay"));
}

// Ids are collected in table order, so the expected list fixes the order too. Having boards is not
// enough to qualify: record 54 has them but runs a single template.
TEST (ProductLookup, MultiEffectExactlyForTheThreeBoards)
{
    std::vector<int> multiEffect;

    for (const auto& r : realTable())
        if (ProductDefinitions::isMultiEffect (r.midiId))
            multiEffect.push_back (r.midiId);

    EXPECT_EQ (multiEffect, (std::vector<int> { 52, 257, 258 }));
    EXPECT_FALSE (ProductDefinitions::isMultiEffect (16)); // three effect slots, one template

    for (const auto id : unknownMidiIds)
        EXPECT_FALSE (ProductDefinitions::isMultiEffect (id));
}

// The answer for no match is -1, and 0 and -1 as input are ordinary misses.
TEST (ProductLookup, ContentProductIdToMidiId)
{
    const std::vector<std::pair<int, int>> cases { { 1071, 103 }, { 34450, 14 }, { 42755, 29 }, { 3762, 115 }, { 1072, 107 }, { 47991, 258 }, { 47971, 54 }, { 0, -1 }, { -1, -1 }, { 99999, -1 } };

    for (const auto& [cmsProductId, midiId] : cases)
        EXPECT_EQ (ProductDefinitions::getMidiIdForCmsProductId (cmsProductId), midiId) << cmsProductId;

    // A first match that is a variant leads to its main record.
    auto variant = product (7);
    variant.cmsProductId = 500;
    variant.isVariant = true;
    variant.parentMidiId = 70;
    auto main = product (70);
    main.cmsProductId = 500;
    // Both records carry content product id 500 and the variant comes first, so the search meets 7
    // and must go on to its parent, 70. In the real table the main record comes first, so it takes
    // a hand-built table to reach this case.
    const std::vector<ProductDefinition> records { variant, main };
    EXPECT_EQ (ProductTable (records).getMidiIdForCmsProductId (500), 70);
    EXPECT_EQ (ProductTable ({}).getMidiIdForCmsProductId (500), -1);
}

// The first three pairs mirror pairs of the test above, so for these records the two directions
// undo each other.
TEST (ProductLookup, MidiIdToContentProductId)
{
    const std::vector<std::pair<int, int>> cases { { 103, 1071 }, { 107, 1072 }, { 258, 47991 }, { 0, -1 }, { -1, -1 }, { 99999, -1 } };

    for (const auto& [midiId, cmsProductId] : cases)
        EXPECT_EQ (ProductDefinitions::getCmsProductIdForMidiId (midiId), cmsProductId) << midiId;
}

// Takes the ids and names from the main record and asks the variant for them, so a template
// missing from the variant shows as an empty name or a false answer.
TEST (ProductLookup, VariantsAnswerAsTheirMainRecord)
{
    for (const auto& r : realTable())
    {
        if (! r.isVariant)
            continue;

        const auto& main = record (r.parentMidiId);

        for (const auto id : main.cmsEffectIds)
            EXPECT_EQ (ProductDefinitions::getEffectTemplateName (r.midiId, id), ProductDefinitions::getEffectTemplateName (main.midiId, id));

        EXPECT_EQ (ProductDefinitions::isMultiEffect (r.midiId), ProductDefinitions::isMultiEffect (main.midiId));

        for (const auto& name : main.effectTemplates)
            EXPECT_TRUE (ProductDefinitions::productSupportsSonoplateEffectTemplate (r.midiId, name));
    }
}

// Id 5 stands at positions 0 and 2, which is the only way the two searches can part; for id 6 they
// meet at one record.
TEST (ProductLookup, FirstAndLastMatchDifferOnlyWhenIdsRepeat)
{
    const std::vector<ProductDefinition> records { product (5, { "Tavril Chorus" }), product (6), product (5, { "Dorvane Delay", "Murlo Flanger" }) };
    const ProductTable table (records);

    EXPECT_EQ (table.findFirst (5), &records[0]);
    EXPECT_EQ (table.findLast (5), &records[2]);
    EXPECT_EQ (table.findFirst (6), table.findLast (6));
    EXPECT_EQ (table.findFirst (7), nullptr);
    // The answer fits the first record with id 5, which has one template, and not the last, which
    // has two. The name lookup below still finds the flanger that only the last one lists.
    EXPECT_FALSE (table.isMultiEffect (5));
    EXPECT_EQ (table.getEffectTemplateName (5, 2449), "Murlo Flanger");
}

// Puts back the addresses of the two records the tests change, since the setting outlives a single
// test.
class ProductPageSetting : public ::testing::Test
{
protected:
    // Runs after each test, also after a failed assertion. A test that sets the address of another
    // known record needs a reset for it here; 999 needs none, because setting it is refused.
    void TearDown() override
    {
        ProductDefinitions::resetProductPageUrl (52);
        ProductDefinitions::resetProductPageUrl (115);
    }
};

TEST_F (ProductPageSetting, DefaultsToTheTablesHttpsAddress)
{
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (52), productDefinitions::defaultOrbaltJ9ProductPageUrl);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the address begins with this text.
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (52).rfind ("https://", 0), 0u);
    // A known record without a page and an unknown id both read as empty; only the result of the
    // setter tells them apart.
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (115), "");
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (999), "");
}

TEST_F (ProductPageSetting, TheApplicationCanReplaceAndRestoreIt)
{
    EXPECT_TRUE (ProductDefinitions::setProductPageUrl (52, "https://example.org/j9"));
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (52), "https://example.org/j9");
    // The table itself is never written.
    EXPECT_EQ (record (52).productPageUrl, productDefinitions::defaultOrbaltJ9ProductPageUrl);

    // An empty address is a replacement like any other, so the lookup returns it and does not fall
    // back to the table. Only the reset brings the default back.
    EXPECT_TRUE (ProductDefinitions::setProductPageUrl (52, ""));
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (52), "");

    ProductDefinitions::resetProductPageUrl (52);
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (52), productDefinitions::defaultOrbaltJ9ProductPageUrl);

    // A record without an address in the table can still be given one.
    EXPECT_TRUE (ProductDefinitions::setProductPageUrl (115, "https://example.org/j7"));
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (115), "https://example.org/j7");

    // An id without a record is refused and nothing is kept for it, so the next read stays empty.
    EXPECT_FALSE (ProductDefinitions::setProductPageUrl (999, "https://example.org/none"));
    EXPECT_EQ (ProductDefinitions::getProductPageUrl (999), "");
}
