// The list and detail documents of the library views: what each level shows, built from the
// storage's selection and the connected device.
#include "library/LibraryViewModel.h"

#include "app/LibraryMessages.h"
#include "entities/JsonText.h"
#include "library/LibraryBoardCopy.h"
#include "templates/SonoplateEffectTemplates.h"

#include <algorithm>
#include <set>

namespace Library
{
namespace
{
// Held by a counted pointer, so a row dropped halfway frees itself, and a var made from it takes
// its own reference.
juce::DynamicObject::Ptr newItem()
{
    return new juce::DynamicObject();
}

// Replaces each occurrence of the mark, matching case; text without the mark comes back unchanged.
// With the name "X1", "Tap [productname]" becomes "Tap X1".
juce::String replaceProductName (const juce::String& text, const juce::String& productName)
{
    return text.replace ("[productname]", productName);
}

// A board's slot as the row shows it; the artist name only in the board detail.
juce::var boardSlotObject (const BoardSonoplateInfo* slot, bool withArtistName)
{
    auto object = newItem();
    const BoardSonoplateInfo empty;
    const auto& info = slot != nullptr ? *slot : empty;
    object->setProperty (jsonKeyBoardSonoplateId, info.sonoplateId);
    object->setProperty (jsonKeyBoardSonoplateName, info.sonoplateName);

    if (withArtistName)
        object->setProperty (jsonKeyBoardSonoplateArtistName, info.artistName);

    object->setProperty (jsonKeyBoardSonoplateEffectDisplayName1, info.effectDisplayName1);
    object->setProperty (jsonKeyBoardSonoplateEffectDisplayName2, info.effectDisplayName2);
    object->setProperty (jsonKeyBoardSonoplateEffectColour1, (int) info.effectColour1);
    object->setProperty (jsonKeyBoardSonoplateEffectColour2, (int) info.effectColour2);
    return object.get();
}
} // namespace

// Wraps the rows with their content type and the view's state. The button flags, frame and scroll
// position are read from the model at this moment, so a list method that changes them must do so
// before calling this. The old result is replaced whole, also when there are no rows.
void LibraryViewModel::buildTopLevelJsonObj (juce::Array<juce::var>& items, const juce::String& contentType, juce::var& result)
{
    auto uiState = newItem();
    uiState->setProperty ("visibleFavoriteButton", visibleFavoriteButton);
    uiState->setProperty ("visibleBackButton", visibleBackButton);
    uiState->setProperty ("textContentFrame", textContentFrame);
    uiState->setProperty ("listYPos", listYPos);

    auto top = newItem();
    top->setProperty (jsonKeyContentType, contentType);
    top->setProperty (jsonKeyItems, juce::var (items));
    top->setProperty (jsonKeyUiState, uiState.get());
    result = top.get();
}

// What consecutive rows are likely to share, so that it is looked up once for a run of them. Each
// kind remembers just the last product, effect, artist, template or model asked for; a different
// one overwrites it. The connection state is taken once at construction, so all rows made with one
// object agree about the device.
struct LibraryViewModel::RowParts
{
    explicit RowParts (LibraryViewModel& model)
        : owner (model)
        , connected (model.isConnected())
        , connectedMidi (model.connectedMidiId())
    {
        // With no device the editor flag stays false and the entity null. Both are read only
        // behind a test of connected, so these defaults are not mistaken for facts about a device.
        if (! connected)
            return;

        const auto* current = model.dataModel->products.getCurrentProduct();
        const auto* definition = current != nullptr ? current->getDefinition() : nullptr;
        currentHasEditor = definition != nullptr && definition->hasSonoplateEditor;
        // Kept in a counted pointer, so the entity lives as long as these parts do. It is null
        // when the cache has no product of that id, and then no row counts as being for the
        // connected product.
        connectedEntity = model.storage->cache->getProductByCmsId (model.connectedContentProductId());
    }

    // The texts are kept as vars, ready to be copied into a row, so the image paths and the
    // replaced type text are not put together again for each preset.
    struct ForProduct
    {
        bool held = false;
        int productId = 0;
        const BE_Product* entity = nullptr;
        int midiId = -1;
        bool needsConnection = false;
        juce::var image, pancakeImage, name, selectTypeText, selectTypeImage, productType;
        bool multiEffectVersion = false;
        bool multiEffect = false;
    };

    struct ForEffect
    {
        // Tells "nothing looked up yet" from "looked up, and there is no entity". Without it a
        // first preset with no effect would match the initial null and get void values instead of
        // the empty-path ones.
        bool held = false;
        const BE_Effect* entity = nullptr;
        juce::var icon, pancake;
    };

    struct ForArtist
    {
        bool held = false;
        const BE_Artist* entity = nullptr;
        juce::var image;
    };

    struct ForTemplate
    {
        bool held = false;
        juce::String name;
        bool disabled = false;
        bool withoutParameters = false;
        bool needsFirmwareUpdate = false;
    };

    struct ForModel
    {
        bool held = false;
        int modelId = 0;
        bool deviceIsModel = false;
        bool settingsEnabled = true;
    };

    // The id and the entity must both match. Presets may share a product id while one has its
    // entity and another has none; by the id alone the second would get the first one's images and
    // name.
    const ForProduct& productOf (const BE_Sonoplate& preset)
    {
        if (product.held && product.productId == preset.productId && product.entity == preset.product.get())
            return product;

        const auto* entity = preset.product.get();
        // Cleared first because the loop below sets needsConnection only on a match; otherwise a
        // product with no runtime entry would inherit the flag of the product before it.
        product = {};
        product.held = true;
        product.productId = preset.productId;
        product.entity = entity;
        product.midiId = owner.midiIdOfContentProduct (preset.productId);

        // The first runtime product with this device id decides; the flag stays false when there
        // is none.
        for (const auto* runtime : owner.dataModel->products.products)
            if (runtime != nullptr && runtime->midiId == product.midiId)
            {
                product.needsConnection = runtime->sonoplatesNeedConnection;
                break;
            }

        const auto productName = entity != nullptr ? entity->name : juce::String();
        // Choosing between a member and a temporary gives a new pointer, and binding it to a const
        // reference keeps it alive to the end of the method. So a missing entity and an entity
        // without a type both end as a plain null below.
        const auto& selectType = entity != nullptr ? entity->selectType : BE_SelectType::Ptr();
        const auto& productType = entity != nullptr ? entity->productType : BE_ProductType::Ptr();
        product.image = BE_Base::addImageDir (entity != nullptr ? entity->locationImageProductListUpdate : juce::String());
        product.pancakeImage = BE_Base::addImageDir (entity != nullptr ? entity->locationImageProductPancakeListUpdate : juce::String());
        product.name = productName;
        product.selectTypeText = selectType != nullptr ? replaceProductName (selectType->description, productName) : juce::String();
        product.selectTypeImage = BE_Base::addImageDir (selectType != nullptr ? selectType->locationImage : juce::String());
        product.productType = productType != nullptr ? productType->name : juce::String();
        product.multiEffectVersion = entity != nullptr && entity->isMultiEffectVersionProduct;
        product.multiEffect = owner.isMultiEffectProduct (preset.productId);
        return product;
    }

    // Compared by entity address, so a run of presets with one effect builds its two image paths
    // once. A null effect is remembered as well, with the paths made from an empty string.
    const ForEffect& effectOf (const BE_Sonoplate& preset)
    {
        const auto* entity = preset.effect.get();

        if (effect.held && effect.entity == entity)
            return effect;

        effect.held = true;
        effect.entity = entity;
        effect.icon = BE_Base::addImageDir (entity != nullptr ? entity->locationImageEffectIconUpdate : juce::String());
        effect.pancake = BE_Base::addImageDir (entity != nullptr ? entity->locationImagePancakeEffectIconUpdate : juce::String());
        return effect;
    }

    // As for effects: one entry, compared by entity address. In a list sorted by artist each image
    // path is made once per run of rows.
    const ForArtist& artistOf (const BE_Sonoplate& preset)
    {
        const auto* entity = preset.artist.get();

        if (artist.held && artist.entity == entity)
            return artist;

        artist.held = true;
        artist.entity = entity;
        artist.image = BE_Base::addImageDir (entity != nullptr ? entity->locationImageMain : juce::String());
        return artist;
    }

    // Keyed by the effect name, since the three answers depend on nothing else of the preset. The
    // returned reference shows the next template's values once another name is asked for, so a
    // caller must finish with one preset before taking the next.
    const ForTemplate& templateOf (const BE_Sonoplate& preset)
    {
        if (templateParts.held && templateParts.name == preset.sonoplateEffectName)
            return templateParts;

        templateParts.held = true;
        templateParts.name = preset.sonoplateEffectName;
        templateParts.disabled = owner.isEffectDisabled (preset.sonoplateEffectName);

        // The two device-related flags stay false with no connection. When connected, both are
        // written on each new name, so nothing of the previous template is left in them even
        // though the struct is not cleared.
        if (connected)
        {
            templateParts.withoutParameters = SonoplateEffectTemplates::getNumberOfParametersForEffect (preset.sonoplateEffectName.toStdString()) == 0;
            templateParts.needsFirmwareUpdate = owner.dataModel->connectedProduct.needsFirmwareUpdateForSonoplateEffect (preset.sonoplateEffectName);
        }

        return templateParts;
    }

    // Whether the connected device is the preset's model, and whether the row's settings button
    // works. The button is off in one case: the model's definition mirrors the library on the
    // device and that device is not the connected one.
    const ForModel& modelOf (const BE_Sonoplate& preset)
    {
        if (model.held && model.modelId == preset.modelId)
            return model;

        model = {};
        model.held = true;
        model.modelId = preset.modelId;
        // The connection is tested as well as the id, so a preset cannot match by an id reported
        // while no device is there.
        model.deviceIsModel = connected && connectedMidi == preset.modelId;

        for (const auto* runtime : owner.dataModel->products.products)
            if (runtime != nullptr && runtime->midiId == preset.modelId)
            {
                const auto* definition = runtime->getDefinition();

                // For a preset of model 5 with device 7 connected, a mirroring model 5 gives false
                // and any other kind keeps the default true. With device 5 connected both give
                // true.
                if (definition != nullptr && definition->mirrorsLibraryOnDevice)
                    model.settingsEnabled = model.deviceIsModel;

                break;
            }

        return model;
    }

    LibraryViewModel& owner;
    const bool connected;
    const int connectedMidi;
    bool currentHasEditor = false;
    BE_Product::Ptr connectedEntity;
    // Made once per list: copying a juce::String shares its text, so thousands of rows cost no
    // further allocation for it.
    const juce::String userPresetText { "User SonoPlate" };

private:
    ForProduct product;
    ForEffect effect;
    ForArtist artist;
    ForTemplate templateParts;
    ForModel model;
};

// For a single item, such as the detail. It makes its own parts, with the lookups about the device
// that this takes, so a loop over presets should share one RowParts and call the other overload. A
// null item or preset changes nothing.
void LibraryViewModel::jsonAddSonoplateBasics (juce::DynamicObject* item, const BE_Sonoplate::Ptr& preset)
{
    if (item == nullptr || preset == nullptr)
        return;

    RowParts parts (*this);
    jsonAddSonoplateBasics (item, *preset, parts);
}

// Fills in what list rows and the detail have in common. The references taken from the parts stay
// valid here because every call asks about the same preset; asking about another one in between
// would change what they refer to.
void LibraryViewModel::jsonAddSonoplateBasics (juce::DynamicObject* item, const BE_Sonoplate& preset, RowParts& parts)
{
    const auto& artist = preset.artist;
    const auto& product = preset.product;
    const auto& effect = preset.effect;
    const auto& forProduct = parts.productOf (preset);
    const auto& forEffect = parts.effectOf (preset);
    const auto& forTemplate = parts.templateOf (preset);

    // The null tests come first, so a preset lacking its artist, effect or product counts as not
    // editable. Otherwise all three entities and the preset's own read permission must allow it.
    bool canBeEdited = artist != nullptr && effect != nullptr && product != nullptr && artist->canBeEdited && effect->canBeEdited
                       && product->canBeEdited && preset.readPermission;
    bool forConnectedProduct = false;

    if (parts.connected)
    {
        // A connected device can only take the right to edit away, never grant it: its product
        // must have an editor and the effect at least one parameter. With no device the
        // permissions above decide alone.
        if (! parts.currentHasEditor || forTemplate.withoutParameters)
            canBeEdited = false;

        // A preset whose effect needs newer firmware does not count as being for the connected
        // product, even when the product ids match. The detail relies on this flag before it sends
        // anything to the pedal.
        if (parts.connectedEntity != nullptr && parts.connectedEntity->cmsId == preset.productId && ! forTemplate.needsFirmwareUpdate)
            forConnectedProduct = true;
    }

    // Every row of a list has these: made at once, in the order the document keeps, where one
    // property at a time searched the ones before it and grew the set.
    juce::NamedValueSet basics {
        { jsonKeySonoplateId, preset.id },
        { jsonKeyArtistId, preset.artistId },
        { jsonKeyProductCmsID, preset.productId },
        { jsonKeyEffectId, preset.effectId },
        { jsonKeySonoPlateEffectName, preset.sonoplateEffectName },
        { jsonKeySonoPlateEffectIsDisabled, forTemplate.disabled },
        { jsonKeySonoPlateNeedsConnection, forProduct.needsConnection },
        { jsonKeyArtistImage, parts.artistOf (preset).image },
        { jsonKeyEffectIconUpdate, forEffect.icon },
        { jsonKeyPancakeEffectIconUpdate, forEffect.pancake },
        { jsonKeyProductImage, forProduct.image },
        { jsonKeyProductPancakeImage, forProduct.pancakeImage },
        { jsonKeySonoplateIsUser, preset.isUser },
        { jsonKeySonoplateCanBeEdited, canBeEdited },
        { jsonKeySonoplateIsForConnectedProduct, forConnectedProduct },
        { jsonKeyProductIsMultiEffectVersion, forProduct.multiEffectVersion },
        { jsonKeyProductName, forProduct.name },
        { jsonKeyProductIsMultiEffect, forProduct.multiEffect },
        { jsonKeyCurrentBrowseConfiguration, browseConfiguration },
    };

    auto& properties = item->getProperties();

    // A fresh item takes the prepared set whole, by a move. An item that already has properties
    // goes through the loop below, so that they are kept.
    if (properties.isEmpty())
    {
        properties = std::move (basics);
        return;
    }

    // Setting a key that is already there replaces its value and leaves its place. A listed row
    // comes here with its id already in first position, and so ends with the same key order as a
    // row built whole.
    for (const auto& property : basics)
        properties.set (property.name, property.value);
}

//==============================================================================
int LibraryViewModel::rowProductOf (const juce::Array<BE_Product::Ptr>& products, int first)
{
    // The row of products that share a name stands for them all; it carries the connected one's id
    // when that is among them, else the first shown.
    const int connectedCms = isConnected() ? connectedContentProductId() : -1;
    // Stays at this value when every product of the name is left out, which tells the caller to
    // make no row.
    int chosen = noneSelected;

    // Walks from the first product to the end of its run and stops at a null or another name. It
    // finds all products of the name only because equal names stand next to each other in the
    // array.
    for (int i = first; i < products.size() && products.getReference (i) != nullptr && products.getReference (i)->name == products.getReference (first)->name; ++i)
    {
        const auto& product = products.getReference (i);

        if (! keepsHiddenProductRow (product->cmsId, midiIdOfContentProduct (product->cmsId) == connectedMidiId()))
            continue;

        // With ids 11, 12 and 13 under one name and 12 connected, 11 is taken first, 12 replaces
        // it and 13 changes nothing, so the row carries 12. With none of them connected it stays
        // 11.
        if (chosen == noneSelected || product->cmsId == connectedCms)
            chosen = product->cmsId;
    }

    return chosen;
}

// One row per product name. The returned reference is to listDocument, which the next list method
// overwrites, so a caller that needs the rows for longer has to copy the var.
const juce::var& LibraryViewModel::listProductsOnly (const juce::Array<BE_Product::Ptr>& products)
{
    juce::Array<juce::var> rows;

    for (int i = 0; i < products.size(); ++i)
    {
        const auto& product = products.getReference (i);

        // Products of one name come one after the other: one row for them, at the first.
        if (product == nullptr || (i > 0 && products.getReference (i - 1) != nullptr && products.getReference (i - 1)->name == product->name))
            continue;

        const auto shown = rowProductOf (products, i);

        if (shown == noneSelected)
            continue;

        auto row = newItem();
        row->setProperty (jsonKeyProductCmsID, shown);
        row->setProperty (jsonKeyPrimaryText, product->name);
        row->setProperty (jsonKeySecondaryText, "All SonoPlates for " + product->name);
        row->setProperty (jsonKeyProductImage, BE_Base::addImageDir (product->locationImageProductListUpdate));
        // Compares the id chosen for the whole name. As the connected product's id is preferred
        // there, the row is marked even when another product of that name comes first.
        row->setProperty (jsonKeySonoplateIsForConnectedProduct, isConnected() && connectedContentProductId() == shown);
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyProductListItems.toString(), listDocument);
    return listDocument;
}

// Lists the effects of the selected product. The two arrays run side by side: the template name at
// an index belongs to the effect at that index, so they must be built and filtered together.
const juce::var& LibraryViewModel::listEffectsOnly (const juce::Array<BE_Effect::Ptr>& effects, const juce::StringArray& templateNames)
{
    juce::Array<juce::var> rows;
    const auto& table = dataModel->products.getDefinitions();
    const auto& selected = storage->selectedProduct;
    const int productId = selectedProductId();
    // Null when the table has no entry for the selected product's device id; the loop then leaves
    // out every effect that has a template.
    const auto* definition = table.findLast (midiIdOfContentProduct (productId));
    const auto productName = selected != nullptr ? selected->name : juce::String();
    const bool connectedToSelected = isConnected() && connectedContentProductId() == productId;

    for (int i = 0; i < effects.size(); ++i)
    {
        const auto& effect = effects.getReference (i);

        if (effect == nullptr)
            continue;

        // Indexed by the effect's own position, which is why null effects are skipped without
        // closing the gap. An index past the end of the names gives an empty string, not an error.
        const auto name = templateNames[i];
        const auto nameText = name.toStdString();

        // Hiding applies only to effects the program has a template for. An effect without one is
        // listed whatever the definition says.
        if (SonoplateEffectTemplates::getSonoplateEffectTemplate (nameText) != nullptr)
        {
            const bool hidden = definition == nullptr
                                || std::find (definition->libraryHiddenTemplates.begin(), definition->libraryHiddenTemplates.end(), nameText)
                                       != definition->libraryHiddenTemplates.end();

            if (hidden)
                continue;
        }

        auto row = newItem();
        row->setProperty (jsonKeyEffectId, effect->cmsId);
        row->setProperty (jsonKeyPrimaryText, effect->name);
        row->setProperty (jsonKeySonoPlateEffectIsDisabled, isEffectDisabled (name));
        row->setProperty (jsonKeySecondaryText, "All " + effect->name + " SonoPlates for " + productName);
        row->setProperty (jsonKeyEffectIconUpdate, BE_Base::addImageDir (effect->locationImageEffectIconUpdate));
        // Both must hold: the selected product is the connected one, and its firmware already
        // knows the effect. This matches the rule for preset rows.
        row->setProperty (jsonKeySonoplateIsForConnectedProduct,
                          connectedToSelected && ! dataModel->connectedProduct.needsFirmwareUpdateForSonoplateEffect (name));
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyEffectListItems.toString(), listDocument);
    return listDocument;
}

// Rows for the user's own presets. They are put together here and not from the shared basics, with
// fewer ids and with the type text and settings state that the other rows lack.
const juce::var& LibraryViewModel::listUserSonoplates (const PresetList& presets)
{
    // Set before the rows are wrapped, because the wrapper copies both flags into the document's
    // view state.
    visibleFavoriteButton = false;
    visibleBackButton = true;
    juce::Array<juce::var> rows;
    rows.ensureStorageAllocated (presets.size());
    RowParts parts (*this);

    for (const auto& preset : presets)
    {
        if (preset == nullptr)
            continue;

        // Both references stay good for the whole row: the template and effect lookups further
        // down write to their own entries and not to these two.
        const auto& forProduct = parts.productOf (*preset);
        const auto& forModel = parts.modelOf (*preset);

        auto row = newItem();
        row->setProperty (jsonKeyPrimaryText, preset->name);
        row->setProperty (jsonKeySonoplateId, preset->id);
        row->setProperty (jsonKeySecondaryText, parts.userPresetText);
        row->setProperty (jsonKeyProductImage, forProduct.image);
        // Set to false here to fix the key's place in the row; the test further down overwrites
        // the value without moving it.
        row->setProperty (jsonKeySonoplateIsForConnectedProduct, false);
        row->setProperty (jsonKeySonoplateSelectTypeText, forProduct.selectTypeText);
        row->setProperty (jsonKeySonoplateSelectTypeImage, forProduct.selectTypeImage);
        row->setProperty (jsonKeyProductType, forProduct.productType);
        row->setProperty (jsonKeySonoplateIsUser, preset->isUser);
        row->setProperty (jsonKeySonoPlateEffectIsDisabled, parts.templateOf (*preset).disabled);
        row->setProperty (jsonKeyEffectIconUpdate, parts.effectOf (*preset).icon);
        row->setProperty (jsonKeyProductIsMultiEffect, forProduct.multiEffect);

        // Goes by the device's model, unlike the basics, which compare content product ids and
        // also ask about firmware. A user preset of the connected model is therefore marked even
        // if its effect needs an update.
        if (forModel.deviceIsModel)
            row->setProperty (jsonKeySonoplateIsForConnectedProduct, true);

        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        row->setProperty (jsonKeySettingsButtonIsEnabled, forModel.settingsEnabled);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyUserSonoplateListItems.toString(), listDocument);
    return listDocument;
}

// The complete content of a preset row, shared by the list built at once and the one filled on
// demand. A key added here must also be added to ListedRows::isFilledKey, or a row not yet filled
// will report it as missing.
void LibraryViewModel::addListedRowParts (juce::DynamicObject& row, const BE_Sonoplate& preset, RowParts& parts)
{
    jsonAddSonoplateBasics (&row, preset, parts);
    // Written straight into the property set, because setProperty on a ListedRow is overridden to
    // fill the row first, and this method is what does the filling.
    row.getProperties().set (jsonKeyPrimaryText, preset.name);
    row.getProperties().set (jsonKeySecondaryText, "by " + (preset.artist != nullptr ? preset.artist->name : juce::String()));
}

// Builds every row at once from presets already loaded. The overload that takes ListedSonoplates
// gives rows with the same content but reads each preset when its row is first needed.
const juce::var& LibraryViewModel::listSonoplates (const PresetList& presets)
{
    juce::Array<juce::var> rows;
    rows.ensureStorageAllocated (presets.size());
    RowParts parts (*this);

    for (const auto& preset : presets)
    {
        // Null presets are skipped, so a row's position need not equal the preset's position in
        // the array.
        if (preset == nullptr)
            continue;

        // A row the list leaves out is not built.
        if (! keepsHiddenProductRow (preset->productId, preset->modelId == connectedMidiId()))
            continue;

        auto row = newItem();
        addListedRowParts (*row, *preset, parts);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeySonoplateListItems.toString(), listDocument);
    return listDocument;
}

/*  What the rows of one list share: the model that builds them, while it lives, and the parts it made
    for them, as the list stood when it was made. Message thread only, as the model. */
class LibraryViewModel::ListedRows : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ListedRows>;

    // Takes the connection and the browse configuration now. Rows filled much later still describe
    // the device and the view as they were when the list was made, and so agree with rows filled
    // earlier.
    explicit ListedRows (LibraryViewModel& model)
        : owner (&model)
        , parts (model)
        , browse (model.browseConfiguration)
    {
    }

    // The row's parts from its preset as stored now; a preset gone since keeps its id alone.
    void fill (juce::DynamicObject& row, const juce::String& id)
    {
        // The parts hold a plain reference to the model, so the weak one must be asked first. Once
        // the model, its storage or the database is gone the row stays as it is, with its id
        // alone.
        auto* model = owner.get();

        if (model == nullptr || model->storage == nullptr || model->storage->database == nullptr)
            return;

        // One lookup by id per filled row. If 20 rows of a list of 3000 are read, 20 presets are
        // fetched.
        const auto preset = model->storage->database->getSonoplateById (id);

        if (preset == nullptr)
            return;

        model->addListedRowParts (row, *preset, parts);
        // The basics have just written the model's present configuration, which may have changed
        // since the list was made; this puts the list's own value back.
        row.getProperties().set (jsonKeyCurrentBrowseConfiguration, browse);
    }

    // Whether the key is one the filled row has: only those need the row filled to be answered.
    static bool isFilledKey (const juce::Identifier& key)
    {
        // The keys that addListedRowParts writes, without the preset id, which a row answers by
        // itself. The table is built on the first call and then reused.
        static const juce::Identifier keys[] {
            jsonKeyArtistId,
            jsonKeyProductCmsID,
            jsonKeyEffectId,
            jsonKeySonoPlateEffectName,
            jsonKeySonoPlateEffectIsDisabled,
            jsonKeySonoPlateNeedsConnection,
            jsonKeyArtistImage,
            jsonKeyEffectIconUpdate,
            jsonKeyPancakeEffectIconUpdate,
            jsonKeyProductImage,
            jsonKeyProductPancakeImage,
            jsonKeySonoplateIsUser,
            jsonKeySonoplateCanBeEdited,
            jsonKeySonoplateIsForConnectedProduct,
            jsonKeyProductIsMultiEffectVersion,
            jsonKeyProductName,
            jsonKeyProductIsMultiEffect,
            jsonKeyCurrentBrowseConfiguration,
            jsonKeyPrimaryText,
            jsonKeySecondaryText,
        };
        // A linear search is enough: identifiers are pooled, so each comparison is between two
        // pointers and not two texts.
        return std::find (std::begin (keys), std::end (keys), key) != std::end (keys);
    }

private:
    // Weak because documents are vars that others may keep, so rows can outlive the model that
    // made them.
    juce::WeakReference<LibraryViewModel> owner;
    RowParts parts;
    const juce::String browse;
};

/*  A listed preset's row: its id at once, the rest from its preset when any of it is first read, whether
    through a property, a copy or its JSON. The list's own scans (the picked row, the detail's preset)
    read only the id, so rows off screen are never built. Until then the id is held apart: a property set
    costs an allocation of its own, for each of thousands of rows. */
class LibraryViewModel::ListedRow : public juce::DynamicObject
    , public jsontext::DeferredProperties
{
public:
    // Takes the id over by moving it and reads nothing else, so making a row costs no database
    // access and leaves the property set empty.
    ListedRow (ListedRows::Ptr sharedParts, juce::String&& presetId)
        : rows (std::move (sharedParts))
        , id (std::move (presetId))
    {
    }

    // While rows is set the row has not been filled, and the id is known to exist without filling
    // it. Asking for the id of every row in a scan therefore fills none of them.
    bool hasProperty (const juce::Identifier& key) const override
    {
        if (rows != nullptr && key == jsonKeySonoplateId)
            return true;

        // A key the filled row would not have, such as the "is multiple" one, leaves the row
        // unfilled; the base class then answers from the still empty set.
        fillFor (key);
        return DynamicObject::hasProperty (key);
    }

    const juce::var& getProperty (const juce::Identifier& key) const override
    {
        // Returns the separately held id. It is const and lives as long as the row, so a reference
        // taken before the fill remains valid after it.
        if (rows != nullptr && key == jsonKeySonoplateId)
            return id;

        fillFor (key);
        return DynamicObject::getProperty (key);
    }

    // Filled first, as a later fill would write over the new value: a primary text set on an
    // unfilled row would turn back into the preset's name at the next read.
    void setProperty (const juce::Identifier& key, const juce::var& value) override
    {
        fill();
        DynamicObject::setProperty (key, value);
    }

    // Filled first for the same reason: a key removed from an unfilled row would come back with
    // the fill.
    void removeProperty (const juce::Identifier& key) override
    {
        fill();
        DynamicObject::removeProperty (key);
    }

    // The base class copies the property set, which is empty until the fill. The copy is a plain
    // object that no longer depends on the shared parts.
    Ptr clone() override
    {
        fill();
        return DynamicObject::clone();
    }

    // The base class writes out the property set directly and not through getProperty, so nothing
    // else would cause the fill here.
    void writeAsJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int maximumDecimalPlaces) override
    {
        fill();
        DynamicObject::writeAsJSON (out, indentLevel, allOnOneLine, maximumDecimalPlaces);
    }

    // For code that walks the property set itself. getProperties is not virtual, so the row cannot
    // notice such a read and must be asked to fill beforehand.
    void makeProperties() override { fill(); }

private:
    // Reading has to fill the row, yet the getters are const. The cast is allowed because the rows
    // are created as non-const objects, and a caller sees the same values as if they had been
    // there from the start.
    void fillFor (const juce::Identifier& key) const
    {
        if (rows != nullptr && ListedRows::isFilledKey (key))
            const_cast<ListedRow*> (this)->fill();
    }

    void fill()
    {
        // A null pointer marks a row as filled or being filled, so the work is done at most once,
        // even when the preset was not found.
        if (rows == nullptr)
            return;

        // Let go first: a property read while filling finds the row as it is. The id comes first, as in
        // the row built whole; the one held apart stays, for whoever holds a reference to it.
        const auto sharedParts = std::move (rows);
        getProperties().set (jsonKeySonoplateId, id);
        // The local pointer keeps the shared parts alive during this call. If this was the last
        // row holding them, they are freed when the method ends.
        sharedParts->fill (*this, id.toString());
    }

    // Null once the row has been filled; this is the row's only state, and the getters test it.
    ListedRows::Ptr rows;
    const juce::var id;
};

// Makes a light row for each preset and leaves the rest to the first read. The ids are moved out
// of the argument, so the caller cannot use its list afterwards.
const juce::var& LibraryViewModel::listSonoplates (appdatabase::request::ListedSonoplates&& listed)
{
    juce::Array<juce::var> rows;
    // Room for the largest possible number; rows left out below just leave some of it unused.
    rows.ensureStorageAllocated ((int) listed.size());
    // One object for all rows of this list, freed with the last row that still needs it. Rows read
    // one after the other then share its last product, effect and artist.
    const ListedRows::Ptr sharedParts (new ListedRows (*this));
    const int connectedMidi = connectedMidiId();

    // Moved, an id's text is not touched: read in the list's order, thousands of them lie all over memory.
    for (auto& preset : listed)
        if (keepsHiddenProductRow (preset.productId, preset.modelId == connectedMidi))
            rows.add (new ListedRow (sharedParts, std::move (preset.id)));

    buildTopLevelJsonObj (rows, jsonKeySonoplateListItems.toString(), listDocument);
    return listDocument;
}

// False puts the artist in the secondary text and keeps the groups of hidden products.
const juce::var& LibraryViewModel::listSonoplatesGroupedByArtistShowWithProduct (const PresetGroupHeads& groups)
{
    return listSonoplateGroups (groups, false);
}

// True puts the product in the secondary text and leaves out groups of hidden products.
const juce::var& LibraryViewModel::listSonoplatesGroupedByProduct (const PresetGroupHeads& groups)
{
    return listSonoplateGroups (groups, true);
}

// One row per group, from what the group's head holds: its first preset and its size. Ids, images
// and flags are the first preset's, also when the group has more, so the page has to look at the
// "is multiple" property before it treats the row as one preset.
const juce::var& LibraryViewModel::listSonoplateGroups (const PresetGroupHeads& groups, bool byProduct)
{
    juce::Array<juce::var> rows;
    RowParts parts (*this);

    for (const auto& [key, group] : groups)
    {
        const auto& first = group.first;

        if (first == nullptr)
            continue;

        // A group of one shows its preset's own name, a group of three "Multiple sonoplates".
        const bool single = group.size == 1;
        const auto primaryText = single ? first->name : juce::String ("Multiple sonoplates");
        auto row = newItem();
        jsonAddSonoplateBasics (row.get(), *first, parts);

        // The key order stays as the page has always received it.
        if (byProduct)
        {
            row->setProperty (jsonKeySecondaryText, "for " + (first->product != nullptr ? first->product->name : juce::String()));
            row->setProperty (jsonKeyPrimaryText, primaryText);
        }
        else
        {
            row->setProperty (jsonKeyPrimaryText, primaryText);
            row->setProperty (jsonKeySecondaryText, "by " + (first->artist != nullptr ? first->artist->name : juce::String()));
        }

        row->setProperty (jsonKeySonoplateIsMultiple, ! single);
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);

        // Artist groups show every product; product groups hide the rows of hidden products.
        if (! byProduct || keepsHiddenProductRow (first->productId, first->modelId == connectedMidiId()))
            rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeySonoplateListItems.toString(), listDocument);
    return listDocument;
}

// Lists the selected artists in the order the storage gives their ids. The first artist kept for a
// name supplies the row's id and image.
const juce::var& LibraryViewModel::listArtists()
{
    const auto ids = storage->getSelectedArtistIds();
    const int connectedCms = connectedContentProductId();
    juce::Array<juce::var> rows;

    // Looked up per artist: a list of the names so far made the level cost the square of its artists.
    std::set<juce::String> listedNames;

    for (const auto& id : ids)
    {
        const auto artist = storage->cache->getArtistById (id);

        if (artist == nullptr)
            continue; // not yet in the content index

        // A hidden artist is still shown when the connected product is among the artist's
        // products: with products 4 and 9 it appears while 9 is connected. The -1 test keeps an
        // unknown content product from matching. This comes before the name test so that a hidden
        // artist does not use up a name that a visible one shares.
        if (hiddenArtistIds.contains (artist->creatorId)
            && ! (isConnected() && connectedCms != -1 && artist->productIds.contains (connectedCms)))
            continue;

        // One row per artist name, as per product name: it stands for every artist of the name.
        if (! listedNames.insert (artist->name).second)
            continue;

        auto row = newItem();
        row->setProperty (jsonKeyArtistId, artist->creatorId);
        row->setProperty (jsonKeyPrimaryText, artist->name);
        row->setProperty (jsonKeySecondaryText, "All SonoPlates by " + artist->name);
        row->setProperty (jsonKeyArtistImage, BE_Base::addImageDir (artist->locationImageMain));
        row->setProperty (jsonKeyCurrentBrowseConfiguration, browseConfiguration);
        rows.add (row.get());
    }

    buildTopLevelJsonObj (rows, jsonKeyArtistListItems.toString(), listDocument);
    return listDocument;
}

// Seven rows for fourteen boards: a row pairs board i, as its A side, with board i + 7, as its B
// side. A device without the command protocol, or no device, gives a document with no rows.
const juce::var& LibraryViewModel::listBoardsOJ2()
{
    visibleBackButton = false;
    juce::Array<juce::var> rows;
    const auto* definition = connectedDefinition (false);

    if (definition != nullptr && definition->usesCommandProtocol)
    {
        const int selectedIndex = dataModel->connectedProduct.getSelectedBoardIndex();

        for (int i = 0; i < 7; ++i)
        {
            BoardCopy boardA, boardB;
            // Row 2 needs boards 2 and 9, and if either cannot be copied neither is shown. Each
            // copy takes the lock by itself, so the lock is free while rows are built.
            const bool available = copyBoard (*dataModel, i, boardA) && copyBoard (*dataModel, i + 7, boardB);
            auto row = newItem();

            if (! available || boardA.id.isEmpty() || boardB.id.isEmpty())
            {
                // A row with an empty id keeps the place of a pair not yet read, so the rows after
                // it do not move up.
                row->setProperty (jsonKeyBoardId, juce::String());
                rows.add (row.get());
                continue;
            }

            juce::Array<juce::var> slots;
            // Each side shows its board's first slot. A board without slots gives null here, which
            // becomes an object with default values.
            slots.add (boardSlotObject (boardA.slots.getFirst(), false));
            slots.add (boardSlotObject (boardB.slots.getFirst(), false));

            // Either half makes the pair active. With board 9 selected, row 2 is active and its
            // side is "B", since 9 is above 6; with board 2 selected the same row shows "A". Other
            // rows get an empty side.
            const bool active = selectedIndex == i || selectedIndex == i + 7;
            row->setProperty (jsonKeyBoardId, boardA.id);
            row->setProperty (jsonKeyBoardName, juce::String());
            row->setProperty (jsonKeyPrimaryText, juce::String (i + 1));
            row->setProperty (jsonKeySecondaryText, juce::String());
            row->setProperty (jsonKeyBoardItems, slots);
            row->setProperty (jsonKeyBoardIsActiveBoard, active);
            row->setProperty (jsonKeyBoardCanBeDragged, definition->boardsCanBeDragged);
            row->setProperty (jsonKeyBoardHasTwoSlotABmode, true);
            row->setProperty (jsonKeyBoardTwoSlotABmodeActiveSlot, active ? juce::String (selectedIndex <= 6 ? "A" : "B") : juce::String());
            rows.add (row.get());
        }
    }

    buildTopLevelJsonObj (rows, jsonKeyBoardsListItems.toString(), listDocument);
    return listDocument;
}

// One row per board of the connected device, in index order, for devices whose boards are not
// shown as A and B pairs.
const juce::var& LibraryViewModel::listBoardsGeneric()
{
    juce::Array<juce::var> rows;
    const auto* definition = connectedDefinition (true);
    auto& connectedProduct = dataModel->connectedProduct;

    // A device with the command protocol gets its rows before the boards are all read, as
    // placeholders that copyBoard's refusal produces. Other devices show nothing until everything
    // has been received.
    if (isConnected() && ((definition != nullptr && definition->usesCommandProtocol) || connectedProduct.allBoardsReceived))
    {
        int numberOfBoards = 0;
        bool leftToRight = true;

        {
            // Both values are read in one hold of the lock, so they belong to the same state of
            // the product. With no product the count stays 0 and the loop makes no rows.
            const juce::ScopedLock hold (connectedProduct.boardLock);

            if (const auto* product = dataModel->products.getCurrentProduct())
            {
                numberOfBoards = product->numberOfBoards;
                leftToRight = product->boardSignalChainDirectionIsLeftToRight;
            }
        }

        const int selectedIndex = connectedProduct.getSelectedBoardIndex();

        for (int index = 0; index < numberOfBoards; ++index)
        {
            BoardCopy board;
            auto row = newItem();

            // As in the paired list, a board that cannot be copied or has no id still takes its
            // place, with an empty id and no other keys.
            if (! copyBoard (*dataModel, index, board) || board.id.isEmpty())
            {
                row->setProperty (jsonKeyBoardId, juce::String());
                rows.add (row.get());
                continue;
            }

            juce::Array<juce::var> slots;

            for (const auto* slot : board.slots)
                slots.add (boardSlotObject (slot, false));

            // For a signal chain running right to left the slots are listed back to front: 1, 2, 3
            // become 3, 2, 1. Only the row's own array is turned; the device's board keeps its
            // order.
            if (! leftToRight && slots.size() >= 2)
                std::reverse (slots.begin(), slots.end());

            row->setProperty (jsonKeyBoardId, board.id);
            row->setProperty (jsonKeyBoardName, board.name);
            row->setProperty (jsonKeyPrimaryText, juce::String (index + 1));
            row->setProperty (jsonKeySecondaryText, board.name);
            row->setProperty (jsonKeyBoardItems, slots);
            row->setProperty (jsonKeyBoardIsActiveBoard, index == selectedIndex);
            row->setProperty (jsonKeyBoardCanBeDragged, definition != nullptr && definition->boardsCanBeDragged);
            // These two keep the keys the same as in the paired list, with values that say there
            // are no A and B sides.
            row->setProperty (jsonKeyBoardHasTwoSlotABmode, false);
            row->setProperty (jsonKeyBoardTwoSlotABmodeActiveSlot, juce::String());
            rows.add (row.get());
        }
    }

    buildTopLevelJsonObj (rows, jsonKeyBoardsListItems.toString(), listDocument);
    return listDocument;
}

// Shows the selected board in the detail, with the artist names that the list rows leave out. It
// writes detailDocument, so the list's document is untouched.
const juce::var& LibraryViewModel::showBoardDetail()
{
    juce::Array<juce::var> items;
    const int selectedIndex = dataModel->connectedProduct.getSelectedBoardIndex();
    BoardCopy board;

    // A negative index means no board is selected. In that case, or when the board cannot be read,
    // the document goes out with no items but still with the board content type.
    if (selectedIndex >= 0 && copyBoard (*dataModel, selectedIndex, board) && board.id.isNotEmpty())
    {
        juce::Array<juce::var> slots;

        for (const auto* slot : board.slots)
            slots.add (boardSlotObject (slot, true));

        auto item = newItem();
        item->setProperty (jsonKeyBoardId, board.id);
        item->setProperty (jsonKeyBoardName, board.name);
        // Counted from one for the user: index 2 reads "Board 3".
        item->setProperty (jsonKeyPrimaryText, "Board " + juce::String (selectedIndex + 1));
        item->setProperty (jsonKeySecondaryText, board.name);
        item->setProperty (jsonKeyBoardItems, slots);
        items.add (item.get());
    }

    buildTopLevelJsonObj (items, jsonKeyBoardItem.toString(), detailDocument);
    return detailDocument;
}

// Builds the detail of the selected preset and, when send is true and the device fits, asks for
// the preset to be sent to the pedal. With send false it only refreshes the document.
const juce::var& LibraryViewModel::showSonoplate (bool send)
{
    juce::Array<juce::var> items;
    const auto preset = storage->getSelectedSonoplate();

    // Nothing selected gives a document without items, and nothing is sent.
    if (preset == nullptr || preset->id.isEmpty())
    {
        buildTopLevelJsonObj (items, jsonKeySonoplateItem.toString(), detailDocument);
        return detailDocument;
    }

    const auto& artist = preset->artist;
    const auto& product = preset->product;
    const auto productName = product != nullptr ? product->name : juce::String();
    const auto& selectType = product != nullptr ? product->selectType : BE_SelectType::Ptr();
    const auto& productType = product != nullptr ? product->productType : BE_ProductType::Ptr();
    auto& connectedProduct = dataModel->connectedProduct;

    auto item = newItem();
    // Must come before the decision about sending, which reads two of the flags written here back
    // from the item.
    jsonAddSonoplateBasics (item.get(), preset);

    auto description = preset->description;

    // Tells the user why nothing happens on the pedal: with the update missing, the item is not
    // marked as being for the connected product and the sending below is passed over. The text is
    // added to a local copy, so the stored description stays as it was.
    if (isConnected() && connectedContentProductId() == preset->productId
        && connectedProduct.needsFirmwareUpdateForSonoplateEffect (preset->sonoplateEffectName))
        description = "!! Your pedal needs an update to use this effect !!\n\n" + description;

    item->setProperty (jsonKeySonoplateDescription, description);
    item->setProperty (jsonKeySonoplateYouTubeId, preset->youtubeId);
    item->setProperty (jsonKeyArtistBiography, artist != nullptr ? artist->description : juce::String());
    item->setProperty (jsonKeySonoplateVideoDescription, preset->videoDescription);
    item->setProperty (jsonKeySonoplateIsFavorite, preset->isFavorite);
    item->setProperty (jsonKeyProductType, productType != nullptr ? productType->name : juce::String());
    item->setProperty (jsonKeyProductFormType, productType != nullptr ? productType->urlImageBeamButtonOverlay : juce::String());
    item->setProperty (jsonKeyProductName, productName);
    item->setProperty (jsonKeySonoplateSelectTypeText, selectType != nullptr ? replaceProductName (selectType->description, productName) : juce::String());
    item->setProperty (jsonKeySonoplateSelectTypeImage, BE_Base::addImageDir (selectType != nullptr ? selectType->locationImage : juce::String()));
    item->setProperty (jsonKeyPrimaryText, preset->name);
    item->setProperty (jsonKeySecondaryText, artist != nullptr ? artist->name : juce::String());

    bool shouldSend = false;

    // This flag already covers the connection, the matching product and the firmware, so none of
    // them is tested again here.
    if ((bool) item->getProperty (jsonKeySonoplateIsForConnectedProduct))
    {
        auto& products = dataModel->products;
        const auto* current = products.getCurrentProduct();
        // A product with a single slot has no doubt about the target. With more slots both switch
        // positions must have been reported, -1 meaning unknown: a two-slot pedal with positions 0
        // and -1 gets nothing sent.
        const bool positionsKnown = current != nullptr
                                    && (current->slots.size() == 1 || (connectedProduct.toggleSwitch1 != -1 && connectedProduct.toggleSwitch2 != -1));
        const int midiId = connectedMidiId();

        if (positionsKnown)
        {
            // On a multi-effect device a disabled effect is not sent; on other devices the
            // caller's wish decides alone.
            if (midiId != 0 && products.getDefinitions().isMultiEffect (midiId))
                shouldSend = send && ! (bool) item->getProperty (jsonKeySonoPlateEffectIsDisabled);
            else
                shouldSend = send;
        }
    }

    if (shouldSend)
    {
        // With no current slot, marked by -1, there is no editor state to reset. Otherwise the
        // editor is switched off before the new preset is asked for.
        if (dataModel->products.currentSlotIndex != -1)
            connectedProduct.activeSlot.setStateValueShowEditor (false);

        // Posted, not called: the message is handled after this method has returned, when the
        // detail document is complete. Without a listener the preset is shown but not sent.
        if (sendToPedalListener != nullptr)
            sendToPedalListener->postMessage (new SendSonoPlateToPedalMessage());
    }

    items.add (item.get());
    buildTopLevelJsonObj (items, jsonKeySonoplateItem.toString(), detailDocument);
    return detailDocument;
}
} // namespace Library
