// The storage facade's library selection (artist, product, effect, filters) and the queries of the
// library browser, which bind that selection into the library statements.
#include "storage/SonoplateStorage.h"

#include "templates/SharedConstants.h"

#include <climits>

namespace
{
using appdatabase::request::standardFiltersFor;

constexpr int noneSelected = INT_MAX;

// One product carries two generations of effects; asking for one asks for its twin too.
struct TwinEffects
{
    int productId;
    int effectId;
    int twinEffectId;
};

// clang-format off
constexpr TwinEffects twinEffects[] = {
    { 45368, 2446, 41241 },
    { 45368, 2447, 41402 },
};
// clang-format on
} // namespace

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

    // The favourites view: the same rows through the favourites' own index.
    if (selection.allArtists && selection.allProducts && selection.allEffects && standard.favouritesOnly)
        database->getFavouriteSonoplates (out, selection, standard, requestFilters);
    else
        database->getSelectedSonoplates (out, selection, standard, requestFilters);

    return out;
}

juce::Array<BE_Product::Ptr>& SonoplateStorage::getSelectedProducts (juce::Array<BE_Product::Ptr>& out)
{
    // The ids are read and the statement released first; each look-up then takes the cache's lock alone.
    const auto ids = database->getSelectedProducts (getSelectionParameters(), standardFiltersFor (requestFilters), requestFilters.editableOnly);
    out.clearQuick();

    for (const int id : ids)
        if (auto product = cache->getProductByCmsId (id))
            out.add (std::move (product));

    return out;
}

void SonoplateStorage::getSonoplatesForArtistGroupedByProduct (appdatabase::request::SonoplateGroups& out, const juce::String& artistId)
{
    database->getSonoplatesForArtistGroupedByProduct (out, artistId, standardFiltersFor (requestFilters), requestFilters);
}

void SonoplateStorage::getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (appdatabase::request::SonoplateGroups& out,
                                                                                     const juce::String& artistId,
                                                                                     int productId)
{
    database->getSonoplatesForArtistAndTheEffectsOfAProductGroupedByEffect (out, artistId, productId, standardFiltersFor (requestFilters), requestFilters);
}

appdatabase::request::ArtistAndProductSelection SonoplateStorage::getArtistAndProductSelection (const juce::String& artistId, int productId, int effectId) const
{
    appdatabase::request::ArtistAndProductSelection selection;
    selection.creatorId = artistId;
    selection.productId = productId;
    selection.effectId = effectId;
    selection.twinEffectId = getTwinEffectId (productId, effectId);
    selection.standard = standardFiltersFor (requestFilters);
    selection.userPresets = isUsersOwnCreatorId (artistId);
    return selection;
}

void SonoplateStorage::getSonoplatesForArtistAndProduct (appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId)
{
    database->getSonoplatesForArtistAndProduct (out, getArtistAndProductSelection (artistId, productId, effectId), requestFilters);
}

void SonoplateStorage::getSonoplatesWithoutDataForArtistAndProduct (appdatabase::request::SonoplateList& out, const juce::String& artistId, int productId, int effectId)
{
    database->getSonoplatesWithoutDataForArtistAndProduct (out, getArtistAndProductSelection (artistId, productId, effectId), requestFilters);
}

std::optional<juce::String> SonoplateStorage::getFirstSonoplateEffectNameForArtistAndProduct (const juce::String& artistId, int productId, int effectId)
{
    return database->getFirstSonoplateEffectNameForArtistAndProduct (getArtistAndProductSelection (artistId, productId, effectId), requestFilters);
}

void SonoplateStorage::getSonoplatesForProductGroupedByArtist (appdatabase::request::SonoplateGroups& out, int productId)
{
    database->getSonoplatesForProductGroupedByArtist (out, productId, standardFiltersFor (requestFilters), requestFilters);
}

void SonoplateStorage::getSonoplatesForEffectGroupedByArtist (appdatabase::request::SonoplateGroups& out, int effectId, int productId)
{
    database->getSonoplatesForEffectGroupedByArtist (out, effectId, getTwinEffectId (productId, effectId), productId, standardFiltersFor (requestFilters), requestFilters);
}

void SonoplateStorage::getEffectsForProduct (juce::Array<BE_Effect::Ptr>& out, int productId)
{
    database->getEffectsForProduct (out, productId);
}

void SonoplateStorage::getEffectsForProductAndArtist (juce::Array<BE_Effect::Ptr>& out, int productId, const juce::String& artistId)
{
    database->getEffectsForProductAndArtist (out, artistId, productId);
}

juce::StringArray SonoplateStorage::getSelectedArtistIds()
{
    return database->getSelectedArtists (getSelectionParameters(), standardFiltersFor (requestFilters), requestFilters.editableOnly);
}

namespace
{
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
    database->getSonoplatesForEffectAndProduct (out, effectId, productId, standard.segment, standard.allSegments, standard.favouritesOnly);
    keepPassingPresets (out, requestFilters);
}

void SonoplateStorage::getSonoplatesForEffectAndProductAndArtist (appdatabase::request::SonoplateList& out,
                                                                  int effectId,
                                                                  int productId,
                                                                  const juce::String& creatorId)
{
    const auto standard = standardFiltersFor (requestFilters);
    database->getSonoplatesForEffectAndProductAndArtist (out, effectId, productId, creatorId, standard.segment, standard.allSegments, standard.favouritesOnly);
    keepPassingPresets (out, requestFilters);
}

std::optional<juce::String> SonoplateStorage::getFirstSonoplateEffectNameForEffectAndProduct (int effectId, int productId)
{
    const auto standard = standardFiltersFor (requestFilters);
    return database->getFirstSonoplateEffectNameForEffectAndProduct (effectId, productId, {}, standard.segment, standard.allSegments, standard.favouritesOnly, requestFilters);
}

std::optional<juce::String> SonoplateStorage::getFirstSonoplateEffectNameForEffectAndProductAndArtist (int effectId, int productId, const juce::String& creatorId)
{
    const auto standard = standardFiltersFor (requestFilters);
    return database->getFirstSonoplateEffectNameForEffectAndProductAndArtist (effectId,
                                                                              productId,
                                                                              creatorId,
                                                                              standard.segment,
                                                                              standard.allSegments,
                                                                              standard.favouritesOnly,
                                                                              requestFilters);
}
