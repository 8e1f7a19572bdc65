#include "model/ModelEnvironment.h"

#include "model/ContentService.h"
#include "model/CredentialStore.h"

#include "products/ApplicationSpecificProductDefinitions.h"

#include <mutex>

namespace
{
struct Installed
{
    std::mutex mutex;
    ModelEnvironment environment;
    int models = 0;
};

Installed& installed()
{
    static Installed instance;
    return instance;
}
} // namespace

ModelEnvironment::ModelEnvironment()
    : applicationRecords (ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
{
}

bool ModelEnvironment::install (ModelEnvironment environment)
{
    auto& state = installed();
    const std::lock_guard<std::mutex> hold (state.mutex);

    if (state.models > 0)
        return false;

    state.environment = std::move (environment);
    return true;
}

bool ModelEnvironment::uninstall()
{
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
    --state.models;
}
