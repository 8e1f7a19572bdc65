/*
 * Keeps one process-wide environment that models copy when they are built. A lease takes the copy
 * and raises the model count under the same mutex that install holds, so the environment cannot
 * change between the two steps or while a lease lives. The storage helpers fill in the program's
 * folders where the environment names none.
 */
#include "model/ModelEnvironment.h"

#include "model/ContentService.h"
#include "model/CredentialStore.h"

#include "products/ApplicationSpecificProductDefinitions.h"
#include "storage/ProgramFolders.h"

#include <mutex>

namespace
{
struct Installed
{
    // Guards both the environment and the count below.
    std::mutex mutex;
    ModelEnvironment environment;
    int models = 0;
};

Installed& installed()
{
    // Built on first use, which C++ makes thread-safe, so no static initialisation order matters.
    static Installed instance;
    return instance;
}
} // namespace

ModelEnvironment::ModelEnvironment()
    : applicationRecords (ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
{
}

ModelEnvironment::ContentHook::ContentHook (CacheFactory cacheFactory, ContentServiceFactory serviceFactory)
    : makeCache (std::move (cacheFactory))
    , makeService (std::move (serviceFactory))
{
}

juce::File ModelEnvironment::storageRoot() const
{
    return cacheRoot != juce::File() ? cacheRoot : ProgramFolders::inUse().data;
}

SonoplateStorage::Options ModelEnvironment::storageOptions() const
{
    auto options = storage;
    options.makeCache = contentHook.getCacheFactory();

    // A named cache root without a settings folder leaves the folder invalid, so a test's settings
    // do not land in the program's own folder.
    if (cacheRoot == juce::File() && options.settingsFolder == juce::File())
        options.settingsFolder = ProgramFolders::inUse().settings;

    return options;
}

bool ModelEnvironment::install (ModelEnvironment environment)
{
    auto& state = installed();
    const std::lock_guard<std::mutex> hold (state.mutex);

    if (state.models > 0)
        return false;

    if (environment.storage.makeCache != nullptr)
    {
        juce::Logger::writeToLog ("Model environment: a cache factory goes in with the content hook; the environment was not installed");
        return false;
    }

    state.environment = std::move (environment);
    return true;
}

bool ModelEnvironment::uninstall()
{
    // Goes through install, so it is refused in the same way while a model exists.
    return install (ModelEnvironment());
}

bool ModelEnvironment::modelExists()
{
    auto& state = installed();
    const std::lock_guard<std::mutex> hold (state.mutex);
    return state.models > 0;
}

//==============================================================================
ModelEnvironmentLease::ModelEnvironmentLease()
{
    auto& state = installed();
    const std::lock_guard<std::mutex> hold (state.mutex);
    environment = state.environment;
    ++state.models;
}

ModelEnvironmentLease::~ModelEnvironmentLease()
{
    auto& state = installed();
    const std::lock_guard<std::mutex> hold (state.mutex);
    // Once the count is back at 0, install works again.
    --state.models;
}
