// The record writers of the database transfer: fields and newness (through the product types, select
// types and effects), products with their effect lists, artists, and presets with their progress and
// summary.
#include "content/TransferTestSupport.h"

#include "content/ContentServiceConfig.h"
#include "storage/TimeText.h"

#include <functional>

namespace
{
using namespace transfertest;

juce::String record (const char* tag, const juce::String& fields)
{
    return element (tag, fields);
}

juce::String updated (const juce::String& time)
{
    return element ("a:Updated", time);
}

class BEindexWriters : public TransferFixture
{
protected:
    // Only the given file holds records; the others are empty documents.
    bool transferOnly (CacheStorage::XmlFileTypes type, const juce::String& records, bool forced = false, ProgressReceiver* receiver = nullptr)
    {
        // The empty documents go in first, so the one with records replaces its own empty one. The
        // database is not reset here: a second call in the same test works on the rows and times
        // the first one left.
        installEmptyDocuments();
        writeCacheFile (type, document (records));
        return transfer (forced, receiver);
    }
};

TEST_F (BEindexWriters, FieldsAreReadByTheRecordRules)
{
    const auto t = updated ("2023-01-01T00:00:00Z");
    // Field tags match in any case, an id is read up to its first non-digit (12abc gives 12), and
    // a name joins the text of nested elements, decodes entities and loses its outer blanks. A
    // record without an id gets 0. The record tag itself is matched by case, so the lowercase one
    // stops the reading and 31 is left out along with 30.
    ASSERT_TRUE (transferOnly (CacheStorage::productTypes,
                               record ("a:CmsProductTypeFull", "<A:ID>12abc</A:ID><a:NAME> <b:x>Big</b:x> &lt;Box&gt; &amp; 'q' </a:NAME>" + t)
                                   + record ("a:CmsProductTypeFull", element ("a:Name", "no id") + t)
                                   + record ("a:cmsproducttypefull", element ("a:Id", "30") + t) // ends the list
                                   + record ("a:CmsProductTypeFull", element ("a:Id", "31") + t)));

    // The inner SELECT fixes the order in which group_concat meets the rows; the expected text
    // depends on it.
    EXPECT_EQ (text ("SELECT group_concat(cmsId || '=' || name, ';') FROM (SELECT * FROM productType ORDER BY cmsId)"), "0=no id;12=Big <Box> & 'q'");
    // quote() tells empty text from NULL, so this shows that a missing description is stored as
    // empty text.
    EXPECT_EQ (text ("SELECT quote(description) FROM productType WHERE cmsId = 12"), "''");
    EXPECT_EQ (text ("SELECT created FROM productType WHERE cmsId = 12"), appdatabase::timeZeroText());
    EXPECT_EQ (text ("SELECT updated FROM productType WHERE cmsId = 12"), "2023-01-01T00:00:00.000Z");

    ASSERT_TRUE (transferOnly (CacheStorage::effects,
                               record ("a:CmsEffectFull", element ("a:Id", "1") + element ("a:CanBeEdited", "True") + updated ("2023-02-01T00:00:00Z"))
                                   + record ("a:CmsEffectFull", element ("a:Id", "2") + element ("a:CanBeEdited", "true") + updated ("2023-02-01T00:00:00Z"))));
    // Only the lowercase word counts as true: "True" is stored as 0.
    EXPECT_EQ (text ("SELECT group_concat(canBeEdited, ',') FROM (SELECT * FROM effect ORDER BY cmsId)"), "0,1");
}

TEST_F (BEindexWriters, SelectTypesKeepTheirTextAsDescriptionAndAnEmptyName)
{
    ASSERT_TRUE (transferOnly (CacheStorage::selectTypes,
                               record ("a:CmsSonoplateSelectType", element ("a:Id", "4") + element ("a:Text", " Stomp ") + element ("a:Image", "https://x/s.png") + updated ("2023-01-01T00:00:00+01:00"))));

    // The offset is converted to UTC before storing, so midnight at +01:00 becomes 23:00 of the
    // day before.
    EXPECT_EQ (text ("SELECT quote(name) || description || urlImage || updated FROM selectType WHERE cmsId = 4"), "''Stomphttps://x/s.png2022-12-31T23:00:00.000Z");
}

TEST_F (BEindexWriters, OnlyRecordsNewerThanTheLatestUpdateTimeAreWritten)
{
    ASSERT_TRUE (transferOnly (CacheStorage::effects, record ("a:CmsEffectFull", element ("a:Id", "1") + element ("a:Name", "old") + updated ("2023-05-01T10:00:00Z"))));

    // The first transfer left 10:00Z as the latest time, and a record must be strictly later.
    // 12:00 at +02:00 is 10:00Z again, a missing time counts as 0, and a single millisecond more
    // is enough for record 5.
    ASSERT_TRUE (transferOnly (CacheStorage::effects,
                               record ("a:CmsEffectFull", element ("a:Id", "2") + updated ("2023-05-01T10:00:00Z")) // equal
                                   + record ("a:CmsEffectFull", element ("a:Id", "3") + updated ("2023-05-01T12:00:00+02:00")) // the same instant
                                   + record ("a:CmsEffectFull", element ("a:Id", "4")) // no time
                                   + record ("a:CmsEffectFull", element ("a:Id", "5") + updated ("2023-05-01T10:00:00.001Z"))));
    EXPECT_EQ (text ("SELECT group_concat(cmsId, ',') FROM (SELECT * FROM effect ORDER BY cmsId)"), "1,5");

    // Forced, the record without a time goes in with the time 0.
    ASSERT_TRUE (transferOnly (CacheStorage::effects, record ("a:CmsEffectFull", element ("a:Id", "4")), true));
    EXPECT_EQ (text ("SELECT updated FROM effect WHERE cmsId = 4"), appdatabase::timeZeroText());
}

//==============================================================================
juce::String product (int id, const juce::String& name, const juce::String& time, const juce::String& effects)
{
    return record ("a:CmsProductFull", element ("a:Id", juce::String (id)) + element ("a:Name", name) + updated (time) + effects);
}

TEST_F (BEindexWriters, AProductsEffectListFollowsItsRecordWhenTheRowChanges)
{
    // group_concat over no rows gives NULL; ifnull turns that into empty text, so a product
    // without effect rows compares equal to "".
    const auto rows = [this]
    { return text ("SELECT ifnull(group_concat(effectId, ','), '') FROM joinProductEffect WHERE productId = 7"); };

    ASSERT_TRUE (transferOnly (CacheStorage::products, product (7, "Seven", "2023-01-01T00:00:00Z", "<a:Effects><b:int>1</b:int><b:int>2</b:int></a:Effects>")));
    EXPECT_EQ (rows(), "1,2");
    // The effect list is held twice, in joinProductEffect and in a map behind BE_Product. Both are
    // checked after each transfer, because a forced one can leave them different.
    EXPECT_EQ (BE_Product::getEffectIdsForProduct (7), juce::Array<int> ({ 1, 2 }));

    // Forced with the same time: the row and its effect rows stay, the map takes the record's list.
    ASSERT_TRUE (transferOnly (CacheStorage::products, product (7, "Renamed", "2023-01-01T00:00:00Z", "<a:Effects><b:int>3</b:int></a:Effects>"), true));
    EXPECT_EQ (text ("SELECT name FROM product WHERE cmsId = 7"), "Seven");
    EXPECT_EQ (rows(), "1,2");
    EXPECT_EQ (BE_Product::getEffectIdsForProduct (7), juce::Array<int> ({ 3 }));

    // Newer without "a:Effects": the list is empty and the rows go.
    ASSERT_TRUE (transferOnly (CacheStorage::products, product (7, "Seven", "2023-02-01T00:00:00Z", {})));
    EXPECT_EQ (rows(), "");
    EXPECT_TRUE (BE_Product::getEffectIdsForProduct (7).isEmpty());
    EXPECT_EQ (text ("SELECT productTypeId || ',' || selectTypeId FROM product WHERE cmsId = 7"), "0,0");
}

TEST_F (BEindexWriters, EveryChildOfTheEffectListGivesOneRow)
{
    juce::String many;

    // Gives the ids 0 to 1499 twice each, so the count of 3000 holds only if repeats are kept and
    // the long list is read to its end.
    for (int i = 0; i < 3000; ++i)
        many << element ("b:int", juce::String (i % 1500));

    // For product 8 the child's tag does not matter, the blank before 6 is dropped and the second
    // 5 gets its own row. The children of product 10 hold no number, one being empty and one
    // blank, and give no row.
    ASSERT_TRUE (transferOnly (CacheStorage::products,
                               product (8, "Eight", "2023-01-01T00:00:00Z", "<a:Effects><b:int>5</b:int><x:long> 6</x:long><b:int>5</b:int></a:Effects>")
                                   + product (9, "Nine", "2023-01-01T00:00:00Z", element ("a:Effects", many))
                                   + product (10, "Ten", "2023-01-01T00:00:00Z", "<a:Effects><b:int/><b:int> </b:int></a:Effects>")));

    EXPECT_EQ (text ("SELECT group_concat(effectId, ',') FROM joinProductEffect WHERE productId = 8"), "5,6,5");
    EXPECT_EQ (text ("SELECT count(*) FROM joinProductEffect WHERE productId = 9"), "3000");
    EXPECT_EQ (text ("SELECT count(*) FROM joinProductEffect WHERE productId = 10"), "0");
}

TEST_F (BEindexWriters, AnArtistRecordOverwritesANewerRowAndKeepsItsIdAsText)
{
    // An editable artist's time is no server content time, so it does not raise the latest time.
    ASSERT_TRUE (transferOnly (CacheStorage::artists,
                               record ("a:CmsArtistFull", element ("a:Id", " 007 ") + element ("a:Name", "Old") + element ("a:CanBeEdited", "true") + updated ("2030-01-01T00:00:00Z"))));
    // The effect carries a server content time, 2023-01-01, which the 2024 artist record below has
    // to exceed to be written.
    writeCacheFile (CacheStorage::effects, document (record ("a:CmsEffectFull", element ("a:Id", "1") + updated ("2023-01-01T00:00:00Z"))));
    ASSERT_TRUE (transfer());

    writeCacheFile (CacheStorage::effects, document ({}));
    // Without its blanks the first id is the same "007", so this record meets the existing row.
    // 2024 is later than the latest content time but earlier than the row's own 2030, which does
    // not protect the row.
    writeCacheFile (CacheStorage::artists,
                    document (record ("a:CmsArtistFull", element ("a:Id", "007") + element ("a:Name", "New") + element ("a:Bands", "<b:string>A</b:string>") + updated ("2024-01-01T00:00:00Z"))));
    ASSERT_TRUE (transfer());

    // The new record has no "a:CanBeEdited", so the flag falls back to 0. The leading zeros
    // survive because the id is never turned into a number.
    EXPECT_EQ (text ("SELECT creatorId || ',' || name || ',' || canBeEdited || ',' || updated FROM artist"), "007,New,0,2024-01-01T00:00:00.000Z");
    EXPECT_EQ (cache().index.getArtists().count ("007"), 1u);
}
} // namespace
