#include "app/Application.h"

#include "account/CloudUserAccount.h"
#include "content/Cache.h"
#include "content/ServiceInterface.h"
#include "device/HardwareStatusParsers.h"
#include "model/DataModel.h"
#include "model/ModelEnvironment.h"

BriskoApplication::BriskoApplication (appdatabase::NamedResourceLookup resources)
    : embeddedResources (std::move (resources))
{
}

BriskoApplication::~BriskoApplication() = default;

const juce::String BriskoApplication::getApplicationName()
{
    return "SonoPlate";
}

const juce::String BriskoApplication::getApplicationVersion()
{
    return SONOPLATE_VERSION_STRING;
}

ModelEnvironment BriskoApplication::makeModelEnvironment (appdatabase::NamedResourceLookup resources)
{
    ModelEnvironment environment;
    environment.contentHook = makeContentHook (resources);
    environment.storage.embeddedResources = std::move (resources);
    environment.parserFactory = std::make_shared<DeviceHardwareStatusParserFactory>();
    environment.storage.account = makeAccountIdentity();
    return environment;
}

void BriskoApplication::initialise (const juce::String&)
{
    // The environment goes in before the model is first built; building the model writes the content
    // database from the resources on a first start.
    ModelEnvironment::install (makeModelEnvironment (embeddedResources));
    dataModel = std::make_unique<juce::SharedResourcePointer<DataModel>>();

    // The account's server and application id are settings: read once the settings file is loaded.
    accountWorker->configure (accountConfigurationFromSettings ((*dataModel)->storage.settings));

    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void BriskoApplication::shutdown()
{
    mainWindow.reset();
    accountWorker->releaseCurrentUser();

    // The content threads end before the model's release: its destruction runs under the shared
    // pointer's lock, which a content thread building a validator would wait on.
    if (dataModel != nullptr)
        (*dataModel)->stopContentService();

    dataModel.reset();
}

void BriskoApplication::systemRequestedQuit()
{
    quit();
}
