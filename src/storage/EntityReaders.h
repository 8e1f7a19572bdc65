// Readers of artists, products, effects and their types: the maps the content index is built from,
// the effects of a product, and the id lists of the library's navigation.
#pragma once

#include "entities/BusinessEntities.h"
#include "storage/ContentRows.h"
#include "storage/QueryBase.h"
#include "storage/RequestFilters.h"

#include <functional>
#include <map>

namespace appdatabase::request
{
// Every artist (creator id, name, editable flag).
class GetArtists : public QueryBase
{
public:
    explicit GetArtists (DBalSqlite3& layer);
    void operator() (const std::function<void (const ArtistRow&)>& onRow);
};

// Replaces the content of out by every artist, keyed by creator id.
class GetArtistMapSimple : public QueryBase
{
public:
    explicit GetArtistMapSimple (DBalSqlite3& layer);
    void operator() (std::map<juce::String, BE_Artist::Ptr>& out);
};

// One row per artist and distinct (effect, product, segment) of its presets; the rows of one artist come
// one after the other, artists ordered by name and then creator id (two artists of one name stay two).
class GetArtistMap : public QueryBase
{
public:
    explicit GetArtistMap (DBalSqlite3& layer);
    void operator() (const std::function<void (const ArtistMapRow&)>& onRow);
};

class GetProductMap : public QueryBase
{
public:
    explicit GetProductMap (DBalSqlite3& layer);
    void operator() (const std::function<void (const ProductMapRow&)>& onRow);

    // The product entity of a row: its columns set, addresses empty, no type links, no effects.
    static BE_Product::Ptr newProduct (const ProductMapRow& row);
};

// The nine effect columns (content id, name, description, the five picture names, editable flag) of
// the effect readers.
class EffectColumnsQuery : public QueryBase
{
protected:
    using QueryBase::QueryBase;

    EffectMapRow effectColumns() const;

    // Binds with bind, reads every row, and puts one new effect entity per row into out (emptied first).
    template <typename Bind>
    void readEffects (juce::Array<BE_Effect::Ptr>& out, Bind&& bind)
    {
        out.clearQuick();

        for (const auto& row : readRows (bind, [this]
                                         { return effectColumns(); }))
            out.add (newEffect (row));
    }

public:
    // The effect entity of a row: content id, name, description, the five picture names, editable flag.
    static BE_Effect::Ptr newEffect (const EffectMapRow& row);
};

class GetEffectMap : public EffectColumnsQuery
{
public:
    explicit GetEffectMap (DBalSqlite3& layer);
    void operator() (const std::function<void (const EffectMapRow&)>& onRow);
};

class GetProductTypeMap : public QueryBase
{
public:
    explicit GetProductTypeMap (DBalSqlite3& layer);
    void operator() (const std::function<void (const ProductTypeMapRow&)>& onRow);
};

class GetSelectTypeMap : public QueryBase
{
public:
    explicit GetSelectTypeMap (DBalSqlite3& layer);
    void operator() (const std::function<void (const SelectTypeMapRow&)>& onRow);
};

// New effect entities, one per effect name that has presets for the product (empties out first).
class GetEffectsForProduct : public EffectColumnsQuery
{
public:
    explicit GetEffectsForProduct (DBalSqlite3& layer);
    void operator() (juce::Array<BE_Effect::Ptr>& out, int productCmsId);
};

// The same for the presets of one artist.
class GetEffectsForProductAndArtist : public EffectColumnsQuery
{
public:
    explicit GetEffectsForProductAndArtist (DBalSqlite3& layer);
    void operator() (juce::Array<BE_Effect::Ptr>& out, const juce::String& creatorId, int productCmsId);
};

// Creator ids of the artists whose presets are all for this product.
class GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID : public QueryBase
{
public:
    explicit GetArtistsWhoOnlyCreatedSonoplatesForProductsWithID (DBalSqlite3& layer);
    juce::StringArray operator() (int productCmsId);
};

// Creator ids (never "local") with presets of this product and template, ordered by artist name.
class GetArtistsForProductAndSonoplateEffect : public QueryBase
{
public:
    explicit GetArtistsForProductAndSonoplateEffect (DBalSqlite3& layer);
    juce::StringArray operator() (int productCmsId, const juce::String& sonoplateEffectName);
};

// The id once when the product has a preset whose artist and effect rows exist; else empty.
class GetInitializedProductCmsIDsForCmsIDs : public QueryBase
{
public:
    explicit GetInitializedProductCmsIDsForCmsIDs (DBalSqlite3& layer);
    juce::Array<int> operator() (int productCmsId);
};

// Creator ids (never "local") with presets matching the product and effect selection (?3 to ?6) and
// the filters (?7 to ?11), a preset without an effect row included, ordered by artist name and id.
class GetSelectedArtists : public QueryBase
{
public:
    explicit GetSelectedArtists (DBalSqlite3& layer);
    juce::StringArray operator() (const SelectionParameters& selection, const StandardFilters& standard, bool editableOnly);
};

// Product ids with presets matching the artist and effect selection (?1, ?2, ?5, ?6) and the filters
// (?7 to ?11), a preset without an effect row included, ordered by name and id: products of one name
// come one after the other.
class GetSelectedProducts : public QueryBase
{
public:
    explicit GetSelectedProducts (DBalSqlite3& layer);
    juce::Array<int> operator() (const SelectionParameters& selection, const StandardFilters& standard, bool editableOnly);
};

// The content ids of the products named as this one: this one first, then by id; none without its row.
class GetProductIdsSharingItsName : public QueryBase
{
public:
    explicit GetProductIdsSharingItsName (DBalSqlite3& layer);
    juce::Array<int> operator() (int productCmsId);
};

// The creator ids (never "local") of the artists named as this one: this one first, then by id; none
// without its row.
class GetArtistIdsSharingItsName : public QueryBase
{
public:
    explicit GetArtistIdsSharingItsName (DBalSqlite3& layer);
    juce::StringArray operator() (const juce::String& creatorId);
};
} // namespace appdatabase::request
