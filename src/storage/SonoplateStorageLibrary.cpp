// The storage facade's library selection (artist, product, effect, filters) and the queries of the
// library browser, which bind that selection into the library statements.
#include "storage/SonoplateStorage.h"

#include "templates/SharedConstants.h"

#include <algorithm>
#include <climits>

namespace
{
using appdatabase::request::standardFiltersFor;

// INT_MAX stands for "no product" or "no effect" in the int ids here. The setters turn it into a
// null selection, getSelectionParameters turns null back into it, and
// getProductIdsSharingTheNameOf passes it through as a single id, so a caller that leaves the
// product open still gets its read run.
constexpr int noneSelected = INT_MAX;

// One product carries two generations of effects; asking for one asks for its twin too.
struct TwinEffects
{
    int productId;
    int effectId;
    // getTwinEffectId looks a row up from either side, so a pair needs one row only, and it holds
    // for that row's product alone.
    int twinEffectId;
};

// clang-format off
constexpr TwinEffects twinEffects[] = {
    { 45368, 2446, 41241 },
    { 45368, 2447, 41402 },
};
// clang-format on
using appdatabase::request::SonoplateGroups;
using appdatabase::request::SonoplateList;

// A null entity counts as the empty name, so presets without a product or artist sort first
// instead of being dereferenced.
juce::String nameOf (const BE_Base* entity)
{
    return entity != nullptr ? entity->name : juce::String();
}

// The readers' orders, for presets gathered from several of them: by product name, then (for the
// selection's reader) artist name, then preset name. Byte order, as SQLite compares.
void sortPresets (SonoplateList& presets, bool byArtistToo)
{
    // Stable, so presets equal in every compared name keep the order in which the namesakes' reads
    // were gathered. The presets themselves are dereferenced unchecked: a list passed here must
    // hold no null entry.
    std::stable_sort (presets.begin(), presets.end(), [byArtistToo] (const BE_Sonoplate::Ptr& a, const BE_Sonoplate::Ptr& b)
                      {
                          if (const auto order = nameOf (a->product.get()).compare (nameOf (b->product.get())); order != 0)
                              return order < 0;
                          // True only for getSelectedSonoplates; the other merged lists go
                          // straight from product name to preset name.
                          if (byArtistToo)
                              if (const auto order = nameOf (a->artist.get()).compare (nameOf (b->artist.get())); order != 0)
                                  return order < 0;
                          return a->name.compare (b->name) < 0; });
}

// Nothing selected and favourites only: the favourites view, read through the favourites' own index.
bool isFavouritesView (const appdatabase::SelectionParameters& selection, const appdatabase::request::StandardFilters& standard)
{
    // All four conditions are needed: with one artist, product or effect chosen, the favourites
    // filter is applied by the selection's reader instead.
    return selection.allArtists && selection.allProducts && selection.allEffects && standard.favouritesOnly;
}

// Groups under the same key are joined, the later presets going behind the earlier ones; nothing
// is sorted again inside a group.
void appendGroups (SonoplateGroups& into, const SonoplateGroups& more)
{
    for (const auto& [key, group] : more)
        into[key].addArray (group);
}

// One effect per name, in name order, as the effect readers give them.
void appendEffects (juce::Array<BE_Effect::Ptr>& into, const juce::Array<BE_Effect::Ptr>& more)
{
    // The first effect of a name stays and later ones are dropped, so its id is the one callers
    // see. With A and C in the list, adding B and another C gives A, B and the first C. Null
    // entries of the added list are skipped.
    for (const auto& effect : more)
        if (effect != nullptr && std::none_of (into.begin(), into.end(), [&effect] (const BE_Effect::Ptr& e)
                                               { return e != nullptr && e->name == effect->name; }))
            into.add (effect);

    // New effects were added at the end, so the whole list has to be put back in name order after
    // each append.
    std::stable_sort (into.begin(), into.end(), [] (const BE_Effect::Ptr& a, const BE_Effect::Ptr& b)
                      { return nameOf (a.get()).compare (nameOf (b.get())) < 0; });
}
} // namespace

juce::Array<int> SonoplateStorage::getProductIdsSharingTheNameOf (int productId)
{
    // The marker for no product has no name to share, so it comes back alone and the database is
    // not asked.
    if (productId == noneSelected)
        return { productId };

    auto ids = database->getProductIdsSharingItsName (productId);

    // An id for which the database finds nothing stands for itself. The result is therefore never
    // empty, which forEachNamesake relies on to run at least one read.
    if (ids.isEmpty())
        ids.add (productId);

    return ids;
}

// An empty id means all artists and gives an array holding one empty string, not an empty array;
// queries by product alone pass {} and still get their read run.
juce::StringArray SonoplateStorage::getArtistIdsSharingTheNameOf (const juce::String& creatorId)
{
    // The user's own presets are the user's alone, whatever the user is called.
    if (creatorId.isEmpty() || isUsersOwnCreatorId (creatorId))
        return juce::StringArray (creatorId);

    auto ids = database->getArtistIdsSharingItsName (creatorId);

    // Same fallback as for products: the list keeps at least the id that was asked for.
    if (ids.isEmpty())
        ids.add (creatorId);

    return ids;
}

// Calls read once for each pair of artist and product namesakes, artists in the outer loop, and
// returns the number of pairs. Two artists and three products make six reads and return 6. Callers
// take a result above 1 as the sign that several separately ordered lists were joined and need
// sorting.
template <typename Read>
int SonoplateStorage::forEachNamesake (const juce::String& artistId, int productId, Read&& read)
{
    const auto artists = getArtistIdsSharingTheNameOf (artistId);
    const auto products = getProductIdsSharingTheNameOf (productId);

    for (const auto& artist : artists)
        for (const auto product : products)
            read (artist, product);

    return artists.size() * products.size();
}

// Finds the other effect of a pair, whichever of the two is given: for product 45368, effect 2446
// gives 41241 and effect 41402 gives 2447. Any other product or effect gives 0, which callers pass
// on as "no twin".
int SonoplateStorage::getTwinEffectId (int productId, int effectId)
{
    for (const auto& row : twinEffects)
    {
        if (row.productId != productId)
            continue;

        if (row.effectId == effectId)
            return row.twinEffectId;

        if (row.twinEffectId == effectId)
            return row.effectId;
    }

    return 0;
}

// The empty id is ruled out first because it stands for all artists; otherwise an account with an
// empty creator id would make "all artists" count as the user's own.
bool SonoplateStorage::isUsersOwnCreatorId (const juce::String& creatorId) const
{
    // "local" stays the user's after logging in: presets made before keep it.
    return creatorId.isNotEmpty() && (creatorId == userAccount->getCreatorId() || creatorId == AccountIdentity::localCreatorId);
}

void SonoplateStorage::setSelectedArtist (const juce::String& artistId)
{
    if (artistId == ID_ALL_SELECTED_STRING)
    {
        selectedArtist = nullptr;
        return;
    }

    // When the cache returns null and the id is not the user's own, the selection stays null,
    // which getSelectionParameters reads as all artists.
    selectedArtist = cache->getArtistById (artistId);

    // The logged-in user has no artist row until the content service brings one: their own id still
    // selects their presets, under the local user's name.
    if (selectedArtist == nullptr && isUsersOwnCreatorId (artistId))
    {
        const auto local = cache->getArtistById (AccountIdentity::localCreatorId);
        selectedArtist = new BE_Artist (artistId,
                                        local != nullptr ? local->name : artistId,
                                        {},
                                        {},
                                        0,
                                        local != nullptr ? local->locationImageMain : juce::String(),
                                        0);
    }
}

// A null from the cache leaves the same state as choosing no product, so the queries then cover
// all products. setSelectedEffect works the same way.
void SonoplateStorage::setSelectedProduct (int productId)
{
    selectedProduct = productId == noneSelected ? nullptr : cache->getProductByCmsId (productId);
}

void SonoplateStorage::setSelectedEffect (int effectId)
{
    selectedEffect = effectId == noneSelected ? nullptr : cache->getEffectByCmsId (effectId);
}

juce::String SonoplateStorage::getFilteringSegment() const
{
    return appdatabase::request::filteringSegment (requestFilters.listFilter);
}

appdatabase::SelectionParameters SonoplateStorage::getSelectionParameters() const
{
    appdatabase::SelectionParameters selection;
    selection.creatorId = selectedArtist != nullptr ? selectedArtist->creatorId : juce::String();
    // For the artist the flag follows the id, so a selected artist with an empty creatorId also
    // counts as all artists. Product and effect go by the pointer alone. Where a flag is set, the
    // id beside it is only a placeholder.
    selection.allArtists = selection.creatorId.isEmpty();
    selection.productId = selectedProduct != nullptr ? selectedProduct->cmsId : noneSelected;
    selection.allProducts = selectedProduct == nullptr;
    selection.effectId = selectedEffect != nullptr ? selectedEffect->cmsId : noneSelected;
    selection.allEffects = selectedEffect == nullptr;
    return selection;
}

appdatabase::request::SonoplateList& SonoplateStorage::getSelectedSonoplates (appdatabase::request::SonoplateList& out)
{
    const auto selection = getSelectionParameters();
    const auto standard = standardFiltersFor (requestFilters);

    if (isFavouritesView (selection, standard))
    {
        // This path expands no namesakes, since no artist or product is chosen, and the reader
        // fills out directly.
        database->getFavouriteSonoplates (out, selection, standard, requestFilters);
        return out;
    }

    // An artist or product stands for every one of its name.
    SonoplateList gathered;
    const auto parts = forEachNamesake (selection.creatorId, selection.productId, [&] (const juce::String& artist, int product)
                                        {
                                            // Each pair works on its own copy of the selection:
                                            // only artist and product are replaced, while the
                                            // effect and the "all" flags stay as selected.
                                            auto one = selection;
                                            one.creatorId = artist;
                                            one.productId = product;
                                            SonoplateList part;
                                            database->getSelectedSonoplates (part, one, standard, requestFilters);
                                            gathered.addArray (part); });

    // A single read already has the reader's order; only joined lists have to be sorted, here with
    // the artist name included.
    if (parts > 1)
        sortPresets (gathered, true);

    // The result replaces whatever out held; nothing is appended to it.
    out.swapWith (gathered);
    return out;
}

appdatabase::request::ListedSonoplates SonoplateStorage::getSelectedSonoplatesListed()
{
    const auto selection = getSelectionParameters();
    const auto standard = standardFiltersFor (requestFilters);

    if (isFavouritesView (selection, standard))
        return database->getFavouriteSonoplates.listed (selection, standard, requestFilters);

    // Namesakes' presets are merged in the order of their entities' names: those come whole.
    const auto artists = getArtistIdsSharingTheNameOf (selection.creatorId);
    const auto products = getProductIdsSharingTheNameOf (selection.productId);

    // One artist and one product mean one statement, whose order needs no merging, so the reader's
    // listed form can be returned as it is.
    if (artists.size() == 1 && products.size() == 1)
    {
        auto one = selection;
        one.creatorId = artists[0];
        one.productId = products[0];
        return database->getSelectedSonoplates.listed (one, standard, requestFilters);
    }

    // With several namesakes the presets are read in full, merged and sorted by
    // getSelectedSonoplates, then wrapped into the same return type.
    SonoplateList presets;
    return appdatabase::request::listedOf (getSelectedSonoplates (presets));
}

juce::Array<BE_Product::Ptr>& SonoplateStorage::getSelectedProducts (juce::Array<BE_Product::Ptr>& out)
{
    // The ids are read and the statement released first; each look-up then takes the cache's lock alone.
    const auto ids = database->getSelectedProducts (getSelectionParameters(), standardFiltersFor (requestFilters), requestFilters.editableOnly);
    out.clearQuick();

    // An id for which the cache gives no product is left out, so out can be shorter than ids; the
    // order of the ids is kept.
    for (const int id : ids)
        if (auto product = cache->getProductByCmsId (id))
            out.add (std::move (product));

    return out;
}

void SonoplateStorage::getSonoplatesForArtistGroupedByProduct (appdatabase::request::SonoplateGroups& out, const juce::String& artistId)
{
    SonoplateGroups gathered;
    // The product is left open, so the loop runs over the artist's namesakes only and the lambda
    // ignores its second argument.
    forEachNamesake (artistId, noneSelected, [&] (const juce::String& artist, int)
                     {
                         SonoplateGroups part;
                         database->getSonoplatesForArtistGroupedByProduct (part, artist, standardFiltersFor (requestFilters), requestFilters);
                         appendGroups (gathered, part); });
    out.swap (gathered);
}

void SonoplateStorage::getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (appdatabase::request::SonoplateGroups& out,
                                                                                     const juce::String& artistId,
                                                                                     int productId)
{
    SonoplateGroups gathered;
    // Runs over every pair of namesakes; presets that different pairs file under the same key end
    // up in one group.
    forEachNamesake (artistId, productId, [&] (const juce::String& artist, int product)
                     {
                         SonoplateGroups part;
                         database->getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (part, artist, product, standardFiltersFor (requestFilters), requestFilters);
                         appendGroups (gathered, part); });
    out.swap (gathered);
}

// Has to be called for each namesake pair, not once for the caller's ids: the twin effect depends
// on the product and userPresets on the artist.
appdatabase::request::ArtistAndProductSelection SonoplateStorage::getArtistAndProductSelection (const juce::String& artistId, int productId, int effectId) const
{
    appdatabase::request::ArtistAndProductSelection selection;
    selection.creatorId = artistId;
    selection.productId = productId;
    selection.effectId = effectId;
    selection.twinEffectId = getTwinEffectId (productId, effectId);
    // With no effect chosen, effectId is INT_MAX, which has no row in the twin table, so
    // twinEffectId is 0 and this flag carries the meaning.
    selection.allEffects = effectId == noneSelected;
    selection.standard = standardFiltersFor (requestFilters);
    selection.userPresets = isUsersOwnCreatorId (artistId);
    return selection;
}

// Shared by the readers with and without preset data: the caller passes the database's reader, and
// the loop over namesakes, the merging and the order are the same for both.
template <typename Reader>
void SonoplateStorage::readArtistAndProduct (Reader& reader, appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId)
{
    SonoplateList gathered;
    const auto parts = forEachNamesake (artistId, productId, [&] (const juce::String& artist, int product)
                                        {
                                            SonoplateList part;
                                            reader (part, getArtistAndProductSelection (artist, product, effectId), requestFilters);
                                            gathered.addArray (part); });

    // Sorted without the artist name: presets of artists who share a name are mixed by product
    // name and then preset name.
    if (parts > 1)
        sortPresets (gathered, false);

    out.swapWith (gathered);
}

void SonoplateStorage::getSonoplatesForArtistAndProduct (appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId)
{
    readArtistAndProduct (database->getSonoplatesForArtistAndProduct, out, artistId, productId, effectId);
}

// Same selection, merging and order as getSonoplatesForArtistAndProduct; only the database reader
// differs.
void SonoplateStorage::getSonoplatesWithoutDataForArtistAndProduct (appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId)
{
    readArtistAndProduct (database->getSonoplatesWithoutDataForArtistAndProduct, out, artistId, productId, effectId);
}

std::optional<juce::String> SonoplateStorage::getFirstSonoplateEffectNameForArtistAndProduct (const juce::String& artistId, int productId, int effectId)
{
    std::optional<juce::String> name;
    forEachNamesake (artistId, productId, [&] (const juce::String& artist, int product)
                     {
                         // The first pair that yields a name wins, in the loop's order of artists
                         // and then products. Later pairs are still visited but no longer read. If
                         // none yields one, the result stays empty.
                         if (! name.has_value())
                             name = database->getFirstSonoplateEffectNameForArtistAndProduct (getArtistAndProductSelection (artist, product, effectId), requestFilters); });
    return name;
}

void SonoplateStorage::getSonoplatesForProductGroupedByArtist (appdatabase::request::SonoplateGroupHeads& out, int productId)
{
    appdatabase::request::SonoplateGroupHeads gathered;
    // The empty artist id counts as one entry, so there is one read per product of the name; the
    // lambda ignores the artist.
    forEachNamesake ({}, productId, [&] (const juce::String&, int product)
                     {
                         appdatabase::request::SonoplateGroupHeads part;
                         database->getSonoplatesForProductGroupedByArtist (part, product, standardFiltersFor (requestFilters), requestFilters);
                         appendHeads (gathered, part); });
    out.swap (gathered);
}

void SonoplateStorage::getSonoplatesForEffectGroupedByArtist (appdatabase::request::SonoplateGroupHeads& out, int effectId, int productId)
{
    appdatabase::request::SonoplateGroupHeads gathered;
    forEachNamesake ({}, productId, [&] (const juce::String&, int product)
                     {
                         appdatabase::request::SonoplateGroupHeads part;
                         // The twin is looked up with the namesake's own id, not the caller's
                         // productId, because the table is keyed by product: one product of a name
                         // can have a twin where another gets 0.
                         database->getSonoplatesForEffectGroupedByArtist (part, effectId, getTwinEffectId (product, effectId), product, standardFiltersFor (requestFilters), requestFilters);
                         appendHeads (gathered, part); });
    out.swap (gathered);
}

void SonoplateStorage::getEffectsForProduct (juce::Array<BE_Effect::Ptr>& out, int productId)
{
    juce::Array<BE_Effect::Ptr> gathered;
    forEachNamesake ({}, productId, [&] (const juce::String&, int product)
                     {
                         juce::Array<BE_Effect::Ptr> part;
                         database->getEffectsForProduct (part, product);
                         // The first list with content is taken over in the reader's own order.
                         // Only later lists go through the name check and the sorting, so a
                         // product without namesakes costs neither.
                         if (gathered.isEmpty())
                             gathered.swapWith (part);
                         else
                             appendEffects (gathered, part); });
    out.swapWith (gathered);
}

void SonoplateStorage::getEffectsForProductAndArtist (juce::Array<BE_Effect::Ptr>& out, int productId, const juce::String& artistId)
{
    juce::Array<BE_Effect::Ptr> gathered;
    forEachNamesake (artistId, productId, [&] (const juce::String& artist, int product)
                     {
                         juce::Array<BE_Effect::Ptr> part;
                         database->getEffectsForProductAndArtist (part, artist, product);
                         // As in getEffectsForProduct, but over pairs of artist and product: an
                         // effect name found for several pairs appears once, from the first pair
                         // that had it.
                         if (gathered.isEmpty())
                             gathered.swapWith (part);
                         else
                             appendEffects (gathered, part); });
    out.swapWith (gathered);
}

juce::StringArray SonoplateStorage::getSelectedArtistIds()
{
    return database->getSelectedArtists (getSelectionParameters(), standardFiltersFor (requestFilters), requestFilters.editableOnly);
}

namespace
{
// The two effect and product readers below receive only the segment and favourites conditions, so
// the request filters are evaluated here on the presets read. The order of those that pass is
// kept.
void keepPassingPresets (appdatabase::request::SonoplateList& out, const appdatabase::RequestFilters& filters)
{
    appdatabase::request::SonoplateList passing;

    for (const auto& preset : out)
        if (appdatabase::request::SonoplateQueryBase::evaluateFilters (preset, filters))
            passing.add (preset);

    out.swapWith (passing);
}
} // namespace

void SonoplateStorage::getSonoplatesForEffectAndProduct (appdatabase::request::SonoplateList& out, int effectId, int productId)
{
    const auto standard = standardFiltersFor (requestFilters);
    SonoplateList gathered;
    const auto parts = forEachNamesake ({}, productId, [&] (const juce::String&, int product)
                                        {
                                            SonoplateList part;
                                            database->getSonoplatesForEffectAndProduct (part, effectId, product, standard.segment, standard.allSegments, standard.favouritesOnly);
                                            gathered.addArray (part); });
    // Filtering comes before sorting, so only presets that stay are compared. parts counts reads,
    // not presets, and is unaffected by what is dropped here.
    keepPassingPresets (gathered, requestFilters);

    if (parts > 1)
        sortPresets (gathered, false);

    out.swapWith (gathered);
}

void SonoplateStorage::getSonoplatesForEffectAndProductAndArtist (appdatabase::request::SonoplateList& out,
                                                                  int effectId,
                                                                  int productId,
                                                                  const juce::String& creatorId)
{
    const auto standard = standardFiltersFor (requestFilters);
    SonoplateList gathered;
    // Both artist and product are expanded, so parts exceeds 1 as soon as either name is shared,
    // and the joined list is then sorted below.
    const auto parts = forEachNamesake (creatorId, productId, [&] (const juce::String& artist, int product)
                                        {
                                            SonoplateList part;
                                            database->getSonoplatesForEffectAndProductAndArtist (part, effectId, product, artist, standard.segment, standard.allSegments, standard.favouritesOnly);
                                            gathered.addArray (part); });
    keepPassingPresets (gathered, requestFilters);

    if (parts > 1)
        sortPresets (gathered, false);

    out.swapWith (gathered);
}

namespace
{
// An empty list gives no value, which keeps "no preset" apart from a first preset whose effect
// name is empty.
std::optional<juce::String> firstTemplateNameOf (const SonoplateList& presets)
{
    return presets.isEmpty() ? std::nullopt : std::optional<juce::String> (presets.getFirst()->sonoplateEffectName);
}
} // namespace

std::optional<juce::String> SonoplateStorage::getFirstSonoplateEffectNameForEffectAndProduct (int effectId, int productId)
{
    // Products of one name merge their lists in name order, which the first of each cannot tell: then
    // the lists are read.
    if (getProductIdsSharingTheNameOf (productId).size() > 1)
    {
        SonoplateList presets;
        getSonoplatesForEffectAndProduct (presets, effectId, productId);
        return firstTemplateNameOf (presets);
    }

    // With a single product no lists have to be merged, so the database's reader for the first
    // name can answer. It receives requestFilters itself, where the list path applies them through
    // keepPassingPresets.
    const auto standard = standardFiltersFor (requestFilters);
    return database->getFirstSonoplateEffectNameForEffectAndProduct (effectId, productId, {}, standard.segment, standard.allSegments, standard.favouritesOnly, requestFilters);
}

std::optional<juce::String> SonoplateStorage::getFirstSonoplateEffectNameForEffectAndProductAndArtist (int effectId, int productId, const juce::String& creatorId)
{
    // One shared name, of the product or of the artist, is enough to need the merged list; the
    // direct read below serves one artist with one product.
    if (getProductIdsSharingTheNameOf (productId).size() > 1 || getArtistIdsSharingTheNameOf (creatorId).size() > 1)
    {
        SonoplateList presets;
        getSonoplatesForEffectAndProductAndArtist (presets, effectId, productId, creatorId);
        return firstTemplateNameOf (presets);
    }

    const auto standard = standardFiltersFor (requestFilters);
    return database->getFirstSonoplateEffectNameForEffectAndProductAndArtist (effectId,
                                                                              productId,
                                                                              creatorId,
                                                                              standard.segment,
                                                                              standard.allSegments,
                                                                              standard.favouritesOnly,
                                                                              requestFilters);
}
