/*
 * Copies the fixture's package documents into a cache's XML folder, then runs the cache's own
 * update to move them into a newly created database. The order matters: the database file comes
 * first, then a model if none exists, then the cache objects in an inner scope, and last the model
 * and its environment are taken down. Failures come back as text, and a database file already
 * created stays on disk.
 */
#include "support/content/ContentTransfer.h"

#include "content/Cache.h"
#include "content/ContentServiceConfig.h"
#include "contentfixture/ContentFixture.h"
#include "model/DataModel.h"
#include "model/ModelEnvironment.h"
#include "storage/ContentSchema.h"

#include <memory>
#include <optional>

namespace testsupport
{
bool installFixtureDocuments (const juce::File& fixtureFolder, const CacheStorage& storage)
{
    for (const auto* operation : content::operations::packages)
    {
        const auto source = fixtureFolder.getChildFile (contentfixture::documentFileName (operation));
        const auto target = storage.getXmlFolder().getChildFile (CacheStorage::xmlFileName ((CacheStorage::XmlFileTypes) content::operations::cacheFileOfPackage (operation)));

        // Stops at the first document that is missing or fails to copy, leaving the earlier copies
        // in the folder.
        if (! source.existsAsFile() || ! source.copyFileTo (target))
            return false;
    }

    return true;
}

juce::String fillDatabaseFromContentFixture (const juce::File& databaseFile, const juce::File& cacheRoot, const juce::File& fixtureFolder)
{
    if (databaseFile.exists())
        return "the database file exists already: " + databaseFile.getFullPathName();

    if (! appdatabase::createContentDatabase (databaseFile))
        return "the database could not be made: " + databaseFile.getFullPathName();

    // The validator's model, on an environment that writes nothing outside cacheRoot.
    const bool ownModel = ! ModelEnvironment::modelExists();
    std::optional<juce::SharedResourcePointer<DataModel>> model;

    if (ownModel)
    {
        ModelEnvironment environment;
        environment.cacheRoot = cacheRoot.getChildFile ("model");
        environment.platformRoot = environment.cacheRoot;

        if (! ModelEnvironment::install (environment))
            return "the model environment could not be installed";

        // Built only after the install, so that the model starts on the environment below
        // cacheRoot.
        model.emplace();
    }

    juce::String error;

    {
        // The scope destroys the cache, then the settings, then the database, before the model is
        // released below.
        appdatabase::DBal database (databaseFile.getFullPathName().toRawUTF8());
        SettingsStorage settings (cacheRoot, 60000);
        Cache cache (settings, cacheRoot, database);

        if (! installFixtureDocuments (fixtureFolder, cache.storage))
            error = "the fixture documents could not be copied from " + fixtureFolder.getFullPathName();
        else if (! cache.UpdateDatabaseFromCachedXmlFiles (false, nullptr, nullptr))
            error = "the transfer failed";
    }

    if (ownModel)
    {
        // The model must be released before its environment is uninstalled.
        model.reset();
        ModelEnvironment::uninstall();
    }

    return error;
}
} // namespace testsupport
