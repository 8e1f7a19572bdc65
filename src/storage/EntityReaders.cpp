/*
 * Answers the library's questions about artists, products and effects with rows, entities or lists
 * of ids. Each query hands its SQL to its base on construction; a call then gives readRows one
 * lambda that binds the numbered placeholders and one that reads the current row's columns. The
 * result is collected in full before deliver or a conversion passes it on, so a callback does not
 * run in the middle of the read. Placeholder numbers and column positions tie the SQL to the
 * lambdas, so a change to one needs the same change in the other.
 */
#include "storage/EntityReaders.h"

#include "storage/SonoplateReaders.h"

namespace appdatabase::request
{
namespace
{
// GetArtists and GetArtistMapSimple both read these columns as 0, 1 and 2, so a changed list must
// be followed in both.
constexpr const char* artistsSql = "SELECT creatorId, name, canBeEdited FROM artist ";

// Each effect is asked once whether a preset has it, through an index: what a level of effects costs is
// its effects, not the presets behind them.
constexpr const char* effectColumnsSql = "SELECT e.cmsId, e.name, e.description, e.locationImageCircle, e.locationImageIcon, e.locationImageBeamButton, "
                                         "e.locationImageEffectIconUpdate, e.locationImagePancakeEffectIconUpdate, e.canBeEdited "
                                         "FROM effect AS e ";

// Artists joined to their presets and to the presets' product and effect rows.
constexpr const char* artistsWithPresetsSql = "FROM artist AS a JOIN sonoplate AS t ON t.creatorId = a.creatorId "
                                              "JOIN product AS p ON p.cmsId = t.productId JOIN effect AS e ON e.cmsId = t.effectId ";

// The templates view's test, as the preset reader applies it (SonoplateQueryBase::evaluateFilters): a
// template artist's preset with read permission whose artist, product and effect are editable, so that a
// level lists only what leads to at least one preset.
std::string editableOnlySql()
{
    // With ?11 false the first half decides and the rest has no say. With it true, a preset that a
    // LEFT JOIN left without an effect row fails, because NULL>0 is not true. The enclosing
    // statement must provide the aliases t, a, p and e.
    return "(?11=false OR (t.creatorId='" + SonoplateQueryBase::templatesArtistId.toStdString()
           + "' AND t.readPermission>0 AND a.canBeEdited>0 AND p.canBeEdited>0 AND e.canBeEdited>0))";
}

juce::StringArray asStringArray (const std::vector<juce::String>& texts)
{
    juce::StringArray array;
    array.ensureStorageAllocated ((int) texts.size());

    for (const auto& text : texts)
        array.add (text);

    return array;
}

juce::Array<int> asIntArray (const std::vector<int>& numbers)
{
    // The data pointer of an empty vector may be null, so the empty case builds its array without
    // touching it.
    return numbers.empty() ? juce::Array<int>() : juce::Array<int> (numbers.data(), (int) numbers.size());
}
} // namespace

GetArtists::GetArtists (DBalSqlite3& layer)
    : QueryBase (layer, artistsSql)
{
}

void GetArtists::operator() (const std::function<void (const ArtistRow&)>& onRow)
{
    deliver (readRows (noBinding, [this]
                       { return ArtistRow { columnString (0), columnString (1), columnFlag (2) }; }),
             onRow);
}

GetArtistMapSimple::GetArtistMapSimple (DBalSqlite3& layer)
    : QueryBase (layer, artistsSql)
{
}

void GetArtistMapSimple::operator() (std::map<juce::String, BE_Artist::Ptr>& out)
{
    // Emptied before the read, so that no entity of an earlier call stays in the map whatever the
    // read yields.
    out.clear();
    const auto rows = readRows (noBinding, [this]
                                { return ArtistRow { columnString (0), columnString (1), columnFlag (2) }; });

    // These entities are light ones: only id, name and the editable flag come from the database,
    // the other constructor arguments are empty or zero. Were an id to come twice, the later row
    // would win.
    for (const auto& row : rows)
        out[row.creatorId] = new BE_Artist (row.creatorId, row.name, {}, {}, 0, {}, row.canBeEdited ? 1 : 0);
}

// Gives one row for each distinct effect, product and segment among an artist's presets: three
// presets, two of them alike in all three columns, make two rows. The LEFT JOIN keeps an artist
// without presets as a single row with those columns null. Sorting by name and then id keeps the
// rows of one artist together even when two artists share a name.
GetArtistMap::GetArtistMap (DBalSqlite3& layer)
    : QueryBase (layer,
                 "SELECT a.creatorId, a.name, a.description, a.locationImageMain, a.canBeEdited, t.effectId, t.productId, t.segment "
                 "FROM artist AS a LEFT JOIN sonoplate AS t ON t.creatorId = a.creatorId "
                 "GROUP BY a.name, a.creatorId, t.effectId, t.productId, t.segment "
                 "ORDER BY a.name, a.creatorId")
{
}

void GetArtistMap::operator() (const std::function<void (const ArtistMapRow&)>& onRow)
{
    deliver (readRows (noBinding,
                       [this]
                       {
                           ArtistMapRow row;
                           row.creatorId = columnString (0);
                           row.name = columnString (1);
                           row.description = columnString (2);
                           row.locationImageMain = columnString (3);
                           row.canBeEdited = columnFlag (4);
                           // False only when all three columns are null, as they are for an artist
                           // without presets; one value is enough to make it true. Callers need
                           // the flag because effectId and productId are plain numbers and cannot
                           // say that there was no preset.
                           row.hasPresetColumns = ! (columnIsNull (5) && columnIsNull (6) && columnIsNull (7));
                           row.effectId = columnInt (5);
                           row.productId = columnInt (6);
                           row.segment = columnString (7);
                           return row;
                       }),
             onRow);
}

GetProductMap::GetProductMap (DBalSqlite3& layer)
    : QueryBase (layer,
                 "SELECT cmsId, productTypeId, selectTypeId, name, description, locationImageProductListUpdate, locationImageProductPancakeListUpdate, "
                 "canBeEdited, isMultiEffectVersionProduct FROM product ")
{
}

void GetProductMap::operator() (const std::function<void (const ProductMapRow&)>& onRow)
{
    deliver (readRows (noBinding,
                       [this]
                       {
                           // The braces fill the row by position. Columns 3 to 6 are all texts, so
                           // two of them swapped here or in the SELECT would still compile and put
                           // a text in the wrong field.
                           return ProductMapRow { columnInt (0),
                                                  columnInt (1),
                                                  columnInt (2),
                                                  columnString (3),
                                                  columnString (4),
                                                  columnString (5),
                                                  columnString (6),
                                                  columnFlag (7),
                                                  columnFlag (8) };
                       }),
             onRow);
}

BE_Product::Ptr GetProductMap::newProduct (const ProductMapRow& row)
{
    // Works from the row alone, not from the statement, so it can be called after the read is
    // over. Fields not set here keep what the default constructor gave them.
    BE_Product::Ptr product = new BE_Product();
    product->cmsId = row.cmsId;
    product->productTypeId = row.productTypeId;
    product->selectTypeId = row.selectTypeId;
    product->name = row.name;
    product->description = row.description;
    product->locationImageProductListUpdate = row.locationImageProductListUpdate;
    product->locationImageProductPancakeListUpdate = row.locationImageProductPancakeListUpdate;
    product->canBeEdited = row.canBeEdited;
    product->isMultiEffectVersionProduct = row.isMultiEffectVersionProduct;
    return product;
}

EffectMapRow EffectColumnsQuery::effectColumns() const
{
    // Reads the statement's current row. GetEffectMap's SELECT and effectColumnsSql must both list
    // the same nine columns in this order, from cmsId at 0 to canBeEdited at 8.
    return EffectMapRow { columnInt (0),
                          columnString (1),
                          columnString (2),
                          columnString (3),
                          columnString (4),
                          columnString (5),
                          columnString (6),
                          columnString (7),
                          columnFlag (8) };
}

BE_Effect::Ptr EffectColumnsQuery::newEffect (const EffectMapRow& row)
{
    // The five image locations are passed by position in the order of the row's fields; being all
    // texts, they could be swapped without the compiler noticing.
    return new BE_Effect (row.cmsId,
                          row.name,
                          row.description,
                          row.locationImageCircle,
                          row.locationImageIcon,
                          row.locationImageBeamButton,
                          row.locationImageEffectIconUpdate,
                          row.locationImagePancakeEffectIconUpdate,
                          row.canBeEdited ? 1 : 0);
}

GetEffectMap::GetEffectMap (DBalSqlite3& layer)
    : EffectColumnsQuery (layer,
                          "SELECT cmsId, name, description, locationImageCircle, locationImageIcon, locationImageBeamButton, locationImageEffectIconUpdate, "
                          "locationImagePancakeEffectIconUpdate, canBeEdited FROM effect")
{
}

void GetEffectMap::operator() (const std::function<void (const EffectMapRow&)>& onRow)
{
    deliver (readRows (noBinding, [this]
                       { return effectColumns(); }),
             onRow);
}

GetProductTypeMap::GetProductTypeMap (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT cmsId, name, locationImageBeamButtonOverlay, locationImageSendButtonOverlay FROM productType")
{
}

void GetProductTypeMap::operator() (const std::function<void (const ProductTypeMapRow&)>& onRow)
{
    deliver (readRows (noBinding, [this]
                       { return ProductTypeMapRow { columnInt (0), columnString (1), columnString (2), columnString (3) }; }),
             onRow);
}

GetSelectTypeMap::GetSelectTypeMap (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT cmsId, description, locationImage FROM selectType")
{
}

void GetSelectTypeMap::operator() (const std::function<void (const SelectTypeMapRow&)>& onRow)
{
    deliver (readRows (noBinding, [this]
                       { return SelectTypeMapRow { columnInt (0), columnString (1), columnString (2) }; }),
             onRow);
}

// Effects that share a name come out as one: if effects 4 and 9 have the same name and both have a
// preset for the product, one row is returned, and SQLite does not promise which of the two ids it
// carries. The EXISTS test runs before the grouping, so an effect without such a preset cannot be
// the one that stands for the name.
GetEffectsForProduct::GetEffectsForProduct (DBalSqlite3& layer)
    : EffectColumnsQuery (layer, std::string (effectColumnsSql) + "WHERE EXISTS (SELECT 1 FROM sonoplate AS t WHERE t.productId=?1 AND t.effectId=e.cmsId) GROUP BY e.name")
{
}

void GetEffectsForProduct::operator() (juce::Array<BE_Effect::Ptr>& out, int productCmsId)
{
    readEffects (out, [&]
                 { bindInt (productCmsId, 1); });
}

// Artist and product must match on the same preset. An artist who used effect 5 for product 2 and
// effect 6 for product 3 yields only effect 5 when asked about product 2.
GetEffectsForProductAndArtist::GetEffectsForProductAndArtist (DBalSqlite3& layer)
    : EffectColumnsQuery (layer,
                          std::string (effectColumnsSql)
                              + "WHERE EXISTS (SELECT 1 FROM sonoplate AS t WHERE t.creatorId=?1 AND t.productId=?2 AND t.effectId=e.cmsId) GROUP BY e.name")
{
}

void GetEffectsForProductAndArtist::operator() (juce::Array<BE_Effect::Ptr>& out, const juce::String& creatorId, int productCmsId)
{
    readEffects (out,
                 [&]
                 {
                     bindString (creatorId, 1);
                     bindInt (productCmsId, 2);
                 });
}

// An artist with presets for product 7 alone is listed for 7; one more preset for product 8 takes
// the artist off the list. The IS NOT NULL test is essential: a single null in the inner list
// would keep NOT IN from ever being true, and the result would be empty.
GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID::GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID (DBalSqlite3& layer)
    : QueryBase (layer,
                 "SELECT DISTINCT a.creatorId FROM artist AS a JOIN sonoplate AS t ON t.creatorId = a.creatorId "
                 "JOIN product AS p ON p.cmsId = t.productId "
                 "WHERE t.productId=?1 AND a.creatorId NOT IN "
                 "(SELECT DISTINCT creatorId FROM sonoplate WHERE productId!=?1 AND creatorId IS NOT NULL)")
{
}

juce::StringArray GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID::operator() (int productCmsId)
{
    // One binding serves both places where ?1 stands in the statement.
    return asStringArray (readRows ([&]
                                    { bindInt (productCmsId, 1); },
                                    [this]
                                    { return columnString (0); }));
}

// Grouping reduces an artist's matching presets to one row. The inner joins of the shared text
// drop presets whose product or effect row is missing, so such a preset does not bring its artist
// onto the list.
GetArtistsForProductAndSonoplateEffect::GetArtistsForProductAndSonoplateEffect (DBalSqlite3& layer)
    : QueryBase (layer,
                 std::string ("SELECT a.creatorId ") + artistsWithPresetsSql
                     + "WHERE a.creatorId != 'local' AND t.productId=?3 AND t.sonoplateEffectName=?4 "
                       "GROUP BY a.name, a.creatorId ORDER BY a.name, a.creatorId")
{
}

juce::StringArray GetArtistsForProductAndSonoplateEffect::operator() (int productCmsId, const juce::String& sonoplateEffectName)
{
    return asStringArray (readRows (
        [&]
        {
            // The indices are the numbers written in the SQL, not the order of the calls; ?1 and
            // ?2 do not occur in this statement.
            bindInt (productCmsId, 3);
            bindString (sonoplateEffectName, 4);
        },
        [this]
        { return columnString (0); }));
}

// Works as a yes or no test: the list holds the asked id when at least one of its presets has both
// an artist and an effect row, and is empty otherwise. Grouping folds many such presets into one
// row.
GetInitializedProductCmsIDsForCmsIDs::GetInitializedProductCmsIDsForCmsIDs (DBalSqlite3& layer)
    : QueryBase (layer,
                 "SELECT p.cmsId FROM product AS p JOIN sonoplate AS t ON t.productId = p.cmsId "
                 "JOIN artist AS a ON a.creatorId = t.creatorId JOIN effect AS e ON e.cmsId = t.effectId "
                 "WHERE p.cmsId=?1 GROUP BY p.name ORDER BY p.name")
{
}

juce::Array<int> GetInitializedProductCmsIDsForCmsIDs::operator() (int productCmsId)
{
    return asIntArray (readRows ([&]
                                 { bindInt (productCmsId, 1); },
                                 [this]
                                 { return columnInt (0); }));
}

namespace
{
/*  "(t.productId=?3 OR ?4=true) AND (t.effectId=?5 OR ?6=true)", the filters and the editable-only
    test, asked of each artist once: a preset of the artist (with a product row, with or without an
    effect row) that passes, found through the library index by creator (and product when one is
    selected). The templates view asks only of the templates' artist; only its test reads the preset's
    effect, so the probe of each artist otherwise looks up no effect. The level then costs its artists,
    not their presets. */
std::string selectedArtistsSql()
{
    // Leaves the EXISTS bracket open after a trailing AND, so the caller must add a condition and
    // the closing bracket. The effect table is joined only for the editable-only form, hence
    // standardFilterSql may not name a column of e: the other form would not prepare.
    const auto presetOfArtist = [] (bool editableOnly)
    {
        return std::string ("EXISTS (SELECT 1 FROM sonoplate AS t JOIN product AS p ON p.cmsId = t.productId ")
               + (editableOnly ? "LEFT JOIN effect AS e ON e.cmsId = t.effectId " : "") + "WHERE t.creatorId = a.creatorId AND ";
    };
    const auto anyProduct = [&presetOfArtist] (bool editableOnly)
    {
        // The last bracket closes the EXISTS that presetOfArtist opened.
        const std::string rest = std::string (" AND (t.effectId=?5 OR ?6=true) AND ") + standardFilterSql + (editableOnly ? " AND " + editableOnlySql() : std::string()) + ")";
        // Splitting on ?4 gives the selected product a plain equality that an index can serve,
        // which an OR inside the probe would hinder. When all products are wanted, the 1 fills the
        // condition's place so that the chain of ANDs stays well formed.
        return "((?4=false AND " + presetOfArtist (editableOnly) + "t.productId=?3" + rest + ") OR (?4=true AND " + presetOfArtist (editableOnly) + "1" + rest + "))";
    };

    // ?11 picks exactly one side. With it false every artist but 'local' is probed; with it true
    // only the templates' artist is, and the a.canBeEdited in that probe refers to this outer
    // artist row.
    return "SELECT a.creatorId FROM artist AS a WHERE a.creatorId != 'local' AND ((?11=false AND " + anyProduct (false) + ") OR (?11=true AND a.creatorId='"
           + SonoplateQueryBase::templatesArtistId.toStdString() + "' AND " + anyProduct (true) + ")) ORDER BY a.name, a.creatorId";
}
} // namespace

GetSelectedArtists::GetSelectedArtists (DBalSqlite3& layer)
    : QueryBase (layer, selectedArtistsSql())
{
}

juce::StringArray GetSelectedArtists::operator() (const SelectionParameters& selection, const StandardFilters& standard, bool editableOnly)
{
    return asStringArray (readRows (
        [&]
        {
            // The selection's artist is not bound, because this list offers the artists to choose
            // from and is narrowed only by product, effect and filters.
            bindInt (selection.productId, 3);
            bindBool (selection.allProducts, 4);
            bindInt (selection.effectId, 5);
            bindBool (selection.allEffects, 6);
            bindStandardFilters (standard);
            // Must be bound for either value: an unbound placeholder is NULL in SQLite, then
            // neither ?11=false nor ?11=true holds and no artist is listed.
            bindBool (editableOnly, 11);
        },
        [this]
        { return columnString (0); }));
}

namespace
{
/*  "(t.creatorId=?1 OR ?2=true) AND (t.effectId=?5 OR ?6=true)", the filters and the editable-only
    test, asked of each product once: a preset of the product (with an artist row, with or without an
    effect row: a preset whose effect the content lacks, as the bass products' presets carry none, still
    leads its product onto the list) that passes. Four branches the flags make exclusive (an artist; the templates' artist
    for the templates view; an effect; neither), so that each finds its preset through the library index
    of what is selected and a level costs its products, not their presets. Every product comes once, in
    name order: products that share a name come one after the other, and the library lists them as one
    row that stands for all of them. */
std::string selectedProductsSql()
{
    // Ends inside an open EXISTS, like the artists' probe; each branch below adds its own
    // condition and then rest, which closes it.
    const std::string presetOfProduct = "EXISTS (SELECT 1 FROM sonoplate AS t JOIN artist AS a ON a.creatorId = t.creatorId LEFT JOIN effect AS e ON e.cmsId = t.effectId "
                                        "WHERE t.productId = p.cmsId AND ";
    const std::string rest = std::string (" AND (t.effectId=?5 OR ?6=true) AND ") + standardFilterSql + " AND " + editableOnlySql() + ")";
    const std::string templatesArtist = "'" + SonoplateQueryBase::templatesArtistId.toStdString() + "'";

    // For example, artist selected and ?11 false: only the first branch can hold, probing by
    // t.creatorId=?1. With ?11 true and an artist other than the templates' one, no branch holds
    // and the list is empty at once. In the third branch rest repeats the effect test, which
    // changes nothing there; the first two rely on rest for it.
    return "SELECT p.cmsId FROM product AS p WHERE "
           "(?2=false AND (?11=false OR ?1="
           + templatesArtist + ") AND " + presetOfProduct + "t.creatorId=?1" + rest + ")"
           + " OR (?2=true AND ?11=true AND " + presetOfProduct + "t.creatorId=" + templatesArtist + rest + ")"
           + " OR (?2=true AND ?11=false AND ?6=false AND " + presetOfProduct + "t.effectId=?5" + rest + ")"
           + " OR (?2=true AND ?11=false AND ?6=true AND " + presetOfProduct + "1" + rest + ")"
           + " ORDER BY p.name, p.cmsId";
}
} // namespace

GetSelectedProducts::GetSelectedProducts (DBalSqlite3& layer)
    : QueryBase (layer, selectedProductsSql())
{
}

juce::Array<int> GetSelectedProducts::operator() (const SelectionParameters& selection, const StandardFilters& standard, bool editableOnly)
{
    return asIntArray (readRows (
        [&]
        {
            // Here it is the selection's product that stays unbound: ?3 and ?4 do not occur, so
            // the list is not narrowed to the product already chosen.
            bindString (selection.creatorId, 1);
            bindBool (selection.allArtists, 2);
            bindInt (selection.effectId, 5);
            bindBool (selection.allEffects, 6);
            bindStandardFilters (standard);
            bindBool (editableOnly, 11);
        },
        [this]
        { return columnInt (0); }));
}

// The asked id comes first, since cmsId!=?1 is 0 for it and 1 for the others, which follow in
// ascending order: with 3, 7 and 9 sharing a name, asking for 7 gives 7, 3, 9. An unknown id makes
// the inner SELECT null, and as nothing equals null the list is empty.
GetProductIdsSharingItsName::GetProductIdsSharingItsName (DBalSqlite3& layer)
    : QueryBase (layer, "SELECT cmsId FROM product WHERE name=(SELECT name FROM product WHERE cmsId=?1) ORDER BY cmsId!=?1, cmsId")
{
}

juce::Array<int> GetProductIdsSharingItsName::operator() (int productCmsId)
{
    return asIntArray (readRows ([&]
                                 { bindInt (productCmsId, 1); },
                                 [this]
                                 { return columnInt (0); }));
}

// Sorted the same way, with the asked artist first. 'local' is left out even when it is the one
// asked about; the answer then holds only other artists of that name.
GetArtistIdsSharingItsName::GetArtistIdsSharingItsName (DBalSqlite3& layer)
    : QueryBase (layer,
                 "SELECT creatorId FROM artist WHERE name=(SELECT name FROM artist WHERE creatorId=?1) AND creatorId != 'local' "
                 "ORDER BY creatorId!=?1, creatorId")
{
}

juce::StringArray GetArtistIdsSharingItsName::operator() (const juce::String& creatorId)
{
    return asStringArray (readRows ([&]
                                    { bindString (creatorId, 1); },
                                    [this]
                                    { return columnString (0); }));
}
} // namespace appdatabase::request
