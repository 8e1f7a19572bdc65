// The database transfer: the six cached content packages into the content database.
#include "content/Cache.h"

#include "content/ContentServiceConfig.h"
#include "content/ContentXmlRecords.h"
#include "storage/ContentDocument.h"
#include "storage/TimeText.h"
#include "validation/SonoplateValidator.h"

namespace
{
using namespace contentxml;

void writeProductTypes (const juce::XmlElement& root, appdatabase::DBalQueries& database, const juce::String& latest, bool forced)
{
    forEachNewRecord (root.getFirstChildElement(), content::records::productType, latest, forced, [&database] (const juce::XmlElement& record)
                      {
        appdatabase::ProductTypeRecord productType;
        productType.cmsId = integerOf (record, "a:Id");
        productType.name = textOf (record, "a:Name");
        productType.urlImageBeamButtonOverlay = textOf (record, "a:ImageBeamButtonOverlay");
        productType.urlImageSendButtonOverlay = textOf (record, "a:ImageSendButtonOverlay");
        productType.created = storedTimeOf (record, "a:Created");
        productType.updated = storedTimeOf (record, "a:Updated");
        productType.graphicsUpdated = appdatabase::timeZeroText();
        database.createOrUpdateProductType (productType); });
}

void writeSelectTypes (const juce::XmlElement& root, appdatabase::DBalQueries& database, const juce::String& latest, bool forced)
{
    forEachNewRecord (root.getFirstChildElement(), content::records::selectType, latest, forced, [&database] (const juce::XmlElement& record)
                      {
        // A select type has no name: its text is the description.
        appdatabase::SelectTypeRecord selectType;
        selectType.cmsId = integerOf (record, "a:Id");
        selectType.description = textOf (record, "a:Text");
        selectType.urlImage = textOf (record, "a:Image");
        selectType.created = storedTimeOf (record, "a:Created");
        selectType.updated = storedTimeOf (record, "a:Updated");
        selectType.graphicsUpdated = appdatabase::timeZeroText();
        database.createOrUpdateSelectType (selectType); });
}

constexpr CacheStorage::XmlFileTypes transferOrder[] = { CacheStorage::productTypes,
                                                         CacheStorage::selectTypes,
                                                         CacheStorage::effects,
                                                         CacheStorage::products,
                                                         CacheStorage::artists,
                                                         CacheStorage::sonoplates };
} // namespace

bool Cache::UpdateDatabaseFromCachedXmlFiles (bool forced, juce::Thread* thread, ProgressReceiver* receiver, const ServerPresetRemoval* removal)
{
    if (receiver != nullptr)
        receiver->sendProgressUpdate ("Loading artists and SonoPlates into database...");

    // The storage write lock first, then the index's: the one order of every writer.
    const appdatabase::ScopedStorageWriteLock storageWriting (database.getWriteLock());
    const juce::ScopedWriteLock writing (index.lock);

    // Held for the whole run, so the report below covers every preset validated in it, and no other.
    const juce::SharedResourcePointer<SonoplateValidator> validator;
    validator->beginRun();

    const auto latest = index.getLatestUpdateTime();

    // The product writer changes BE_Product's effect lists and the artist map is reloaded in its short
    // form on the way: a run that ends after either leaves the whole index rebuilt from the database,
    // before the lock is released.
    bool indexChanged = false;
    const juce::ScopeGuard rebuildAfterFailure { [this, &indexChanged, thread]
                                                 {
                                                     if (indexChanged)
                                                         InitBusinessEntitiesFromDatabase (thread);
                                                 } };

    for (const auto type : transferOrder)
    {
        const auto fileName = CacheStorage::xmlFileName (type);
        juce::String text;
        storage.ReadXml (type, text);

        juce::String refusal;
        auto root = appdatabase::parseContentDocument (text, &refusal, appdatabase::contentDocumentBoundsFor (options.largestPackageBytes));

        if (root == nullptr)
        {
            juce::Logger::writeToLog ("Content import: " + fileName + " is missing or no content document"
                                      + (refusal.isNotEmpty() ? " (" + refusal + ")" : juce::String()) + "; the import stops");
            return false;
        }

        if (thread != nullptr && thread->threadShouldExit())
            return false;

        {
            // One transaction per file: a user's save on another thread waits for its commit.
            ContentTransaction transaction (database, options.busyRetry);

            if (! transaction.isOpen())
                return false;

            switch (type)
            {
                case CacheStorage::productTypes:
                    writeProductTypes (*root, database, latest, forced);
                    break;
                case CacheStorage::selectTypes:
                    writeSelectTypes (*root, database, latest, forced);
                    break;
                case CacheStorage::effects:
                    index.updateDBEffect (root->getFirstChildElement(), forced);
                    break;
                case CacheStorage::products:
                    indexChanged = true;
                    index.updateDBProduct (root->getFirstChildElement(), forced);
                    break;
                case CacheStorage::artists:
                    index.updateDBArtist (root->getFirstChildElement(), forced);
                    break;
                case CacheStorage::sonoplates:
                    // Deleted in the transaction that writes the new ones: both are committed or neither.
                    if (removal != nullptr)
                        removeServerPresets (*removal, thread);

                    index.updateDBSonoplate (root.get(), forced, receiver);
                    break;
            }

            if (! transaction.commit())
            {
                juce::Logger::writeToLog ("Content import: " + fileName + " could not be committed; the import stops");
                return false;
            }
        }

        root.reset();

        // The preset writer finds each preset's artist in this map.
        if (type == CacheStorage::artists)
            index.initializeArtistIndexFromDBSimple();
    }

    // The default key carries the access code: it is never printed.
    const auto key = getCurrentKey();
    validator->printCurrentResults ("Validate online content from XML to Database update with beta key: " + (key == defaultKey ? juce::String() : key));

    // The caller rebuilds the index after a run that succeeded.
    indexChanged = false;
    return true;
}
