// The database transfer's writers of effects, products, artists and presets.
#include "content/BEindex.h"

#include "content/ContentServiceConfig.h"
#include "content/ContentXmlRecords.h"
#include "content/ProgressReceiver.h"
#include "entities/Base64MemBlock.h"
#include "products/ProductDefinitions.h"
#include "storage/TimeText.h"
#include "templates/SonoplateEffectTemplates.h"
#include "validation/SonoplateValidator.h"

#include <vector>

namespace
{
using namespace contentxml;

// Keeps the record's order and any repeats; a record without items gives an empty list.
juce::Array<int> effectIdsOf (const juce::XmlElement& record)
{
    juce::Array<int> ids;

    // Each item's whole text, untrimmed: the integer rule skips leading white space itself.
    for (const auto& item : listOf (record, "a:Effects"))
        ids.add (integerOf (item));

    return ids;
}

// The product's effect-list rows replaced by ids, in a savepoint of the file's transaction. Rows the table
// refuses are left out; the rest still go in.
void rewriteEffectList (appdatabase::DBalSqlite3& layer, int productId, const juce::Array<int>& ids, BusyRetry retry)
{
    ContentTransaction transaction (layer, retry);

    // Without an open savepoint nothing is touched, and the product keeps the rows it has.
    if (! transaction.isOpen())
        return;

    layer.withConnection ([productId, &ids] (sqlite3* db)
                          {
                              sqlite3_stmt* remove = nullptr;

                              // The old rows go first, so effects the delivery no longer lists
                              // disappear and those it still lists are inserted afresh. An empty
                              // id list therefore leaves the product with no rows.
                              if (sqlite3_prepare_v2 (db, "DELETE FROM joinProductEffect WHERE productId=?1", -1, &remove, nullptr) == SQLITE_OK)
                              {
                                  sqlite3_bind_int64 (remove, 1, productId);
                                  sqlite3_step (remove);
                              }

                              // Finalizing a null statement does nothing in SQLite, so this also
                              // covers a failed prepare. The same holds for the insert below.
                              sqlite3_finalize (remove);

                              sqlite3_stmt* insert = nullptr;

                              if (sqlite3_prepare_v2 (db, "INSERT INTO joinProductEffect (effectId, productId) VALUES (?1, ?2)", -1, &insert, nullptr) == SQLITE_OK)
                              {
                                  // One prepared statement serves every id; both parameters are
                                  // bound again for each row.
                                  for (const auto effectId : ids)
                                  {
                                      sqlite3_bind_int64 (insert, 1, effectId);
                                      sqlite3_bind_int64 (insert, 2, productId);

                                      // A refused row is only logged and the loop goes on, so one
                                      // bad effect id does not cost the product its other effects.
                                      if (sqlite3_step (insert) != SQLITE_DONE)
                                          juce::Logger::writeToLog ("Content import: an effect-list row of product " + juce::String (productId) + " was refused");

                                      // The statement must be reset after each step, a failed one
                                      // included, before it can be bound and run again.
                                      sqlite3_reset (insert);
                                  }
                              }

                              sqlite3_finalize (insert);
                              return true; });

    // Ends the savepoint with the delete and the inserts together; whether they last still depends
    // on the file's transaction around it.
    transaction.commit();
}

//==============================================================================
// Presets whose template is known and has no sub-effects are neither counted nor summarised.
bool isCountedTemplate (const juce::String& templateName)
{
    // An unknown template counts as well: the null test comes first and also keeps the pointer
    // from being followed.
    const auto* found = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName.toStdString());
    return found == nullptr || ! found->effects.empty();
}

juce::String templateTextOf (const juce::String& templateName)
{
    const auto* found = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName.toStdString());

    if (found == nullptr)
        return {};

    return juce::String (std::string (found->family)) + " " + juce::String (std::string (found->type));
}

// Shared by the step total and the progress messages, so the two stay on the same scale.
constexpr int presetsPerProgressStep = 500;

// The times come in as text instead of being taken from the preset, whose own times are juce::Time
// values. The database thus gets the stored text form unchanged, with no conversion back.
appdatabase::SonoplateRecord recordOf (const BE_Sonoplate& preset, const juce::String& created, const juce::String& updated)
{
    appdatabase::SonoplateRecord record;
    record.id = preset.id;
    record.creatorId = preset.artistId;
    record.effectId = preset.effectId;
    record.modelId = preset.modelId;
    record.productId = preset.productId;
    record.sonoplateEffectName = preset.sonoplateEffectName;
    record.name = preset.name;
    record.description = preset.description;
    record.youtubeId = preset.youtubeId;
    record.videoHeadline = preset.videoHeadline;
    record.videoDescription = preset.videoDescription;
    record.soundcloudId = preset.soundcloudId;
    record.soundcloudType = preset.soundcloudType;
    record.segment = preset.segment;
    record.data = preset.data;
    record.isFeatured = preset.isFeatured;
    record.isUser = preset.isUser;
    record.created = created;
    record.updated = updated;
    return record;
}

juce::String summaryOf (const std::vector<CreateOrUpdateSonoplateResult>& results, int updated)
{
    juce::String summary;

    // One line per entry in the order the entries were added. Without entries the text is only the
    // closing line, for example "Updated 0 existing SonoPlates".
    for (const auto& result : results)
    {
        summary << "Added " << result.count << " new " << (result.count == 1 ? "SonoPlate" : "SonoPlates") << " for " << result.productName;

        // Only a multi-effect product names the template's family and type. Two templates of
        // another product still make two lines, which then differ at most in their counts.
        if (ProductDefinitions::isMultiEffect (result.midiId))
            summary << ", " << result.templateText;

        summary << "\n";
    }

    // The count of updated presets is one figure for the whole run, not split by product, and ends
    // without a line break.
    return summary + "Updated " + juce::String (updated) + " existing SonoPlates";
}
} // namespace

//==============================================================================
void BEindex::updateDBEffect (juce::XmlElement* first, bool forced)
{
    // The latest update time is fetched once, before the walk, so all records of the delivery are
    // measured against the same time whatever the upserts write meanwhile.
    forEachNewRecord (first, content::records::effect, getLatestUpdateTimeAsRead(), forced, [this] (const juce::XmlElement& record)
                      {
                       appdatabase::EffectRecord effect;
                       effect.cmsId = integerOf (record, "a:Id");
                       effect.name = textOf (record, "a:Name");
                       effect.description = textOf (record, "a:Description");
                       effect.urlImageCircle = textOf (record, "a:ImageCircle");
                       effect.urlImageIcon = textOf (record, "a:ImageIcon");
                       effect.urlImageBeamButton = textOf (record, "a:ImageBeamButton");
                       effect.urlImageEffectIconUpdate = textOf (record, "a:ImageEffectIconUpdate");
                       effect.urlImagePancakeEffectIconUpdate = textOf (record, "a:ImagePancakeEffectIconUpdate");
                       effect.canBeEdited = booleanOf (record, "a:CanBeEdited");
                       effect.created = storedTimeOf (record, "a:Created");
                       effect.updated = storedTimeOf (record, "a:Updated");
                       // The graphics time is not read from the record; the zero time is passed in
                       // its place, here and for products and artists.
                       effect.graphicsUpdated = appdatabase::timeZeroText();
                       database.createOrUpdateEffect (effect); });
}

void BEindex::updateDBProduct (juce::XmlElement* first, bool forced)
{
    forEachNewRecord (first, content::records::product, getLatestUpdateTimeAsRead(), forced, [this] (const juce::XmlElement& record)
                      {
                       // Read once and used twice below, for the map in memory and for the table,
                       // so both get the same ids in the same order.
                       const auto effectIds = effectIdsOf (record);

                       appdatabase::ProductRecord product;
                       product.cmsId = integerOf (record, "a:Id");
                       product.productTypeId = integerOf (record, "a:ProductType");
                       product.selectTypeId = integerOf (record, "a:SonoplateSelectType");
                       product.name = textOf (record, "a:Name");
                       product.description = textOf (record, "a:Description");
                       product.urlWebsite = textOf (record, "a:WebsiteUrl");
                       product.urlImageProductPancakeListUpdate = textOf (record, "a:ImageProductPancakeListUpdate");
                       product.urlImageProductListUpdate = textOf (record, "a:ImageProductListUpdate");
                       product.canBeEdited = booleanOf (record, "a:CanBeEdited");
                       product.isMultiEffectVersionProduct = booleanOf (record, "a:IsMultieffectVersionProduct");
                       product.created = storedTimeOf (record, "a:Created");
                       product.updated = storedTimeOf (record, "a:Updated");
                       product.graphicsUpdated = appdatabase::timeZeroText();

                       // This happens before the upsert and whatever its result, so the map in
                       // memory follows the delivered record even when the stored row stays. It
                       // writes a static map of BE_Product, which is why the caller must hold the
                       // index lock for writing.
                       BE_Product::setEffectIdsForProduct (product.cmsId, effectIds);

                       const auto written = database.createOrUpdateProduct (product);

                       // A stored row that was newer stays, and so do its effect-list rows.
                       if (written.succeeded && written.changedRows > 0)
                           rewriteEffectList (database, product.cmsId, effectIds, busyRetry); });
}

void BEindex::updateDBArtist (juce::XmlElement* first, bool forced)
{
    forEachNewRecord (first, content::records::artist, getLatestUpdateTimeAsRead(), forced, [this] (const juce::XmlElement& record)
                      {
                       // The bands are read by the record's rules but stored nowhere.
                       appdatabase::ArtistRecord artist;
                       // The creator id is text, unlike the whole-number ids of effects and
                       // products, and is passed on as read.
                       artist.creatorId = textOf (record, "a:Id");
                       artist.name = textOf (record, "a:Name");
                       artist.description = textOf (record, "a:Description");
                       artist.urlWebsite = textOf (record, "a:WebsiteUrl");
                       artist.urlImageMain = textOf (record, "a:ImageMain");
                       artist.canBeEdited = booleanOf (record, "a:CanBeEdited");
                       artist.created = storedTimeOf (record, "a:Created");
                       artist.updated = storedTimeOf (record, "a:Updated");
                       artist.graphicsUpdated = appdatabase::timeZeroText();
                       database.createOrUpdateArtist (artist); });
}

//==============================================================================
void BEindex::updateDBSonoplate (juce::XmlElement* root, bool forced, ProgressReceiver* receiver)
{
    if (root == nullptr)
        return;

    // Taken once for the whole run, so presets written early do not change which later ones count
    // as new.
    const auto latest = getLatestUpdateTimeAsRead();
    // The shared pointer keeps one validator alive for the whole run, so it is not built again for
    // each preset.
    const juce::SharedResourcePointer<SonoplateValidator> validator;

    int total = 0;

    if (receiver != nullptr)
    {
        // A separate pass, because the total has to be known before the first progress message. It
        // leaves out templates that are not counted but does not look at the update time, so
        // presets that are skipped later as too old are part of the total.
        for (auto* child : root->getChildIterator())
            if (isRecord (child, content::records::sonoplate) && isCountedTemplate (textOf (*child, "a:SonoplateEffectName")))
                ++total;

        // Adds to the steps already set instead of replacing them. With 1700 counted presets the
        // division gives 3, so 2 steps are added.
        receiver->totalSteps += total / presetsPerProgressStep - 1;
    }

    int examined = 0;
    int updated = 0;
    std::vector<CreateOrUpdateSonoplateResult> added;

    // Handles one record. A return in here skips only that preset, and the loop below goes on with
    // the next; the counters and the result list are captured by reference and so build up over
    // the run.
    const auto writePreset = [&] (const juce::XmlElement& record)
    {
        if (! isNewEnough (record, latest, forced))
            return;

        BE_Sonoplate::Ptr preset (new BE_Sonoplate());
        preset->id = textOf (record, "a:Id");
        preset->name = textOf (record, "a:Name");
        preset->sonoplateEffectName = textOf (record, "a:SonoplateEffectName");
        preset->productId = integerOf (record, "a:ProductId");
        // The record names its product by content id, while the summary, the product names and the
        // multi-effect test work with the MIDI id. A result of 0 or less means there is no usable
        // device for the preset, and it is dropped below.
        preset->modelId = ProductDefinitions::getMidiIdForCmsProductId (preset->productId);
        const auto sysex = textOf (record, "a:SysexData");

        // These checks need only a few fields, so an unusable record is left before its data is
        // decoded and validated. Nothing is logged or counted for it.
        if (preset->modelId <= 0 || preset->id.isEmpty() || preset->name.isEmpty() || sysex.isEmpty())
            return;

        // Each time is kept in two forms: the text goes to the database record, the parsed
        // juce::Time into the preset that the validator sees.
        const auto created = storedTimeOf (record, "a:Created");
        const auto updatedTime = storedTimeOf (record, "a:Updated");
        preset->description = textOf (record, "a:Description");
        preset->created = juce::Time::fromISO8601 (created);
        preset->updated = juce::Time::fromISO8601 (updatedTime);
        preset->artistId = textOf (record, "a:ArtistId");
        preset->effectId = integerOf (record, "a:EffectId");
        preset->segment = textOf (record, "a:Segment");
        preset->videoHeadline = textOf (record, "a:VideoHeadline");
        preset->youtubeId = textOf (record, "a:VideoYoutubeId");
        preset->videoDescription = textOf (record, "a:VideoDescription");
        preset->soundcloudId = textOf (record, "a:SoundCloudId");
        preset->soundcloudType = textOf (record, "a:SoundCloudType");
        preset->isFeatured = booleanOf (record, "a:Featured");
        preset->readPermission = true;
        preset->updateSegmentKind();

        const auto dump = Base64MemBlock::decode (sysex);
        // An empty decode result gives the preset an empty block without trying to unpack it. The
        // preset is not dropped here; the validator below decides.
        preset->data = dump.isEmpty() ? juce::MemoryBlock() : unpackPresetDump (dump);

        // The map is read directly because the transfer already holds the index lock for writing.
        // Using find instead of the index operator matters: an unknown creator id leaves the
        // preset with a null artist and adds no empty entry to the map.
        const auto artist = artists.find (preset->artistId);
        preset->artist = artist != artists.end() ? artist->second : nullptr;

        // Must come before the upsert: a preset that fails is neither stored nor counted, and the
        // import carries on.
        if (! validator->validateSonoplateWithGoogleAnalyticsEvent (preset, false))
            return;

        // Counting serves only the receiver's summary. Without a receiver this is false, which
        // also spares the look-up on the next line.
        const bool counted = receiver != nullptr && isCountedTemplate (preset->sonoplateEffectName);
        // Has to be asked before the upsert, because afterwards the row is there in both cases and
        // new could not be told from updated.
        const bool existed = counted && database.getSonoplateById (preset->id) != nullptr;
        // Runs for presets that are not counted too; they are stored like the others and only
        // missing from the summary.
        const auto written = database.createOrUpdateSonoplate (recordOf (*preset, created, updatedTime));

        // No row changed: the id belongs to a user preset, which a delivery never replaces.
        if (! counted || written.changedRows == 0)
            return;

        if (existed)
        {
            ++updated;
            return;
        }

        // New presets are grouped by MIDI id and template name. Three new presets of one product,
        // two with template A and one with template B, give two entries with the counts 2 and 1.
        for (auto& result : added)
        {
            if (result.midiId == preset->modelId && result.templateName == preset->sonoplateEffectName)
            {
                ++result.count;
                return;
            }
        }

        // The first preset of a group opens its entry with the count 1. Product name and template
        // text are looked up only here, since they are the same for the whole group.
        added.push_back ({ validator->dataModel->getProductName (preset->modelId),
                           preset->modelId,
                           preset->sonoplateEffectName,
                           templateTextOf (preset->sonoplateEffectName),
                           1 });
    };

    for (auto* child : root->getChildIterator())
    {
        // Anything but a preset record ends the list, and the run makes no summary.
        if (! isRecord (child, content::records::sonoplate))
            return;

        // Counts each preset record reached, including those that writePreset then skips, so
        // progress moves on even when a delivery holds little that is new.
        ++examined;
        writePreset (*child);

        // Sent after records 500, 1000 and so on; a list of 499 presets sends no message from
        // here.
        if (receiver != nullptr && examined % presetsPerProgressStep == 0)
            receiver->sendProgressUpdate (juce::String (examined) + " of " + juce::String (total) + " SonoPlates loaded. Still loading...");
    }

    // Without a receiver nobody reads a summary, and the presets are already written at this
    // point.
    if (receiver == nullptr)
        return;

    const auto summary = summaryOf (added, updated);
    // Text from an earlier step is kept, with the new summary after a blank line; an empty text is
    // simply replaced, so it does not start with blank lines.
    receiver->resultInfo = receiver->resultInfo.isEmpty() ? summary : receiver->resultInfo + "\n\n" + summary;
}
