// The content fixture's records as the entities the validator checks; the validator tests and the
// validator benchmark share them.
#pragma once

#include "contentfixture/ContentFixture.h"
#include "entities/BusinessEntities.h"

namespace validatortests
{
inline BE_Artist::Ptr artistFrom (const contentfixture::ArtistRecord& record)
{
    return new BE_Artist (record.id, record.name, record.description, record.bands, record.bands.size(), {}, record.canBeEdited ? 1 : 0);
}

// The preset entity as the content import makes it from a record, with its artist and product entities.
inline BE_Sonoplate::Ptr presetFrom (const contentfixture::PresetRecord& record, const contentfixture::Content& content)
{
    BE_Sonoplate::Ptr preset (new BE_Sonoplate());
    preset->id = record.id;
    preset->name = record.name;
    preset->description = record.description;
    preset->artistId = record.artistId;
    preset->productId = record.productId;
    preset->effectId = record.effectId;
    preset->sonoplateEffectName = record.sonoplateEffectName;
    preset->modelId = record.midiId;
    preset->segment = record.segment;
    preset->data = record.blob;

    for (const auto& artist : content.artists)
        if (artist.id == record.artistId)
            preset->artist = artistFrom (artist);

    BE_Product::Ptr product (new BE_Product());
    product->cmsId = record.productId;
    preset->product = product;
    return preset;
}
} // namespace validatortests
