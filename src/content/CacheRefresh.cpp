// The package refresh, the database update with the index rebuild, the full download and the removal of
// a content key's server presets (found here, carried out by the transfer that writes them again).
#include "content/Cache.h"

#include "content/ContentServiceConfig.h"
#include "content/ContentXmlRecords.h"
#include "products/ProductDefinitions.h"
#include "storage/ContentDocument.h"
#include "validation/SonoplateValidator.h"

#include <map>

namespace
{
// Removals go in the order of the file types.
constexpr CacheStorage::XmlFileTypes fileOrder[] = { CacheStorage::products,  CacheStorage::effects,      CacheStorage::artists,
                                                     CacheStorage::sonoplates, CacheStorage::productTypes, CacheStorage::selectTypes };

void removeTemporaries (const CacheStorage& storage)
{
    for (const auto type : fileOrder)
        storage.RemoveTmpXmlFile (type);
}

bool exitRequested (juce::Thread* thread)
{
    return thread != nullptr && thread->threadShouldExit();
}

using CoveredPairs = decltype (ServerPresetRemoval::pairs);

// False when a child of the root is no preset record: then nothing may be deleted.
bool collectCoveredPairs (const juce::XmlElement& root, CoveredPairs& pairs)
{
    for (auto* record : root.getChildIterator())
    {
        if (record->isTextElement())
            continue;

        if (! contentxml::isRecord (record, content::records::sonoplate))
        {
            juce::Logger::writeToLog ("Content removal: the preset package holds a " + record->getTagName() + " element; nothing is removed");
            return false;
        }

        const auto templateName = contentxml::textOf (*record, "a:SonoplateEffectName");
        const auto productId = contentxml::integerOf (*record, "a:ProductId");

        if (templateName.isNotEmpty() && ProductDefinitions::getMidiIdForCmsProductId (productId) > 0)
            pairs[productId].addIfNotAlreadyThere (templateName);
    }

    return true;
}
} // namespace

//==============================================================================
bool Cache::RefreshXmlOnline (bool& downloaded, bool full, juce::Thread* thread, ProgressReceiver* receiver)
{
    downloaded = false;

    // Read once per run; the current key, when set, wins over it.
    const auto baseKey = full ? juce::String() : index.getLatestUpdateTime();
    const auto currentKeyNow = getCurrentKey();
    const auto key = currentKeyNow.isNotEmpty() ? currentKeyNow : baseKey;

    bool written = false;
    bool stopped = false;

    const auto& packages = content::operations::packages;

    for (size_t i = 0; i < packages.size(); ++i)
    {
        const auto* operation = packages[i];
        const auto file = (CacheStorage::XmlFileTypes) content::operations::cacheFileOfPackage (operation);

        if (receiver != nullptr)
            receiver->sendProgressUpdate ("Downloading " + juce::String ((int) i + 1) + " of " + juce::String ((int) packages.size()) + " packages...");

        if ((i > 0 && ! written) || exitRequested (thread))
        {
            stopped = true;
            break;
        }

        juce::String reply;
        HTTPStatus status = 0;
        soapClient.SOAPRequestOverHTTP (operation, key, reply, status, thread);
        written = storage.WriteXml (file, reply);

        if (! written)
            juce::Logger::writeToLog (juce::String ("Content refresh: no usable reply to ") + operation + "; the cache files stay as they were");
    }

    if (! stopped && written)
    {
        // All six new packages or all six old ones: the transfer never reads a mix.
        bool changed = false;

        if (storage.CommitTmpXmlFiles (changed))
        {
            downloaded = changed || full;
            return true;
        }

        juce::Logger::writeToLog ("Content refresh: the packages could not be replaced; the refresh fails and the previous packages stay");
    }

    removeTemporaries (storage);
    return false;
}

bool Cache::UpdateDBAndInitBEs (bool full, juce::Thread* thread, ProgressReceiver* receiver, const ServerPresetRemoval* removal)
{
    // A thread asked to exit may be asked by the shared model's destruction: the transfer's validator
    // must not take the model then.
    if (exitRequested (thread))
        return false;

    // Readers of the index wait until the transfer and the rebuild have both ended. The storage write
    // lock comes first, as everywhere: a writer that reads a preset inside its transaction takes them so.
    const appdatabase::ScopedStorageWriteLock storageWriting (database.getWriteLock());
    const juce::ScopedWriteLock writing (index.lock);

    if (! UpdateDatabaseFromCachedXmlFiles (full, thread, receiver, removal))
        return false;

    logTiming ("update DB");
    InitBusinessEntitiesFromDatabase (thread);
    logTiming ("create business entities 2");
    return true;
}

bool Cache::ForceUpdateDataOnline (juce::Thread* thread, ProgressReceiver* receiver, bool* databaseUpdated, const ServerPresetRemoval* removal)
{
    if (databaseUpdated != nullptr)
        *databaseUpdated = false;

    if (! getVersions().serverReached)
        return true;

    bool downloaded = false;

    if (! RefreshXmlOnline (downloaded, true, thread, receiver))
        return false;

    if (receiver != nullptr)
        receiver->sendProgressUpdate ("Updating database...");

    if (! downloaded)
        return true;

    // The pictures follow whatever the transfer did; a failed transfer still fails the download.
    const auto transferred = UpdateDBAndInitBEs (true, thread, receiver, removal);

    if (databaseUpdated != nullptr)
        *databaseUpdated = transferred;

    const auto pictures = AddCachedContentRefreshIfNecessary (false, thread, receiver);
    return transferred && pictures;
}

bool Cache::RemoveDataMatchingBetaKey (juce::Thread* thread, ServerPresetRemoval& removal)
{
    removal.pairs.clear();

    if (! getVersions().serverReached)
        return false;

    bool downloaded = false;

    if (! RefreshXmlOnline (downloaded, true, thread, nullptr))
        return false;

    juce::String text;
    storage.ReadXml (CacheStorage::sonoplates, text);
    const auto root = appdatabase::parseContentDocument (text);

    if (root == nullptr)
    {
        juce::Logger::writeToLog ("Content removal: the preset package is no document; nothing is removed");
        return false;
    }

    if (exitRequested (thread))
        return false;

    CoveredPairs pairs;

    if (! collectCoveredPairs (*root, pairs))
        return false;

    removal.pairs = std::move (pairs);
    return ! removal.pairs.empty();
}

void Cache::removeServerPresets (const ServerPresetRemoval& removal, juce::Thread* thread)
{
    for (const auto& [productId, templateNames] : removal.pairs)
    {
        for (const auto& templateName : templateNames)
        {
            if (! database.deleteFactorySonoplates (productId, templateName))
                juce::Logger::writeToLog ("Content removal: the server presets of product " + juce::String (productId) + ", " + templateName + " could not be deleted");

            // The user's own presets stay whatever the validator says: one whose creator has no artist
            // entity always fails, and the user would lose it without a word.
            appdatabase::request::SonoplateList userPresets;
            database.getUserSonoplatesForProductAndSonoplateEffect (userPresets, productId, templateName);

            for (const auto& preset : userPresets)
            {
                // The validator takes the shared model: not while it may be going.
                if (preset == nullptr || ! preset->isUser || exitRequested (thread))
                    continue;

                SonoplateValidator validator;

                if (! validator.validateSonoplate (preset, false))
                    juce::Logger::writeToLog ("Content removal: user preset " + preset->id + " fails validation; it is kept");
            }
        }
    }
}
