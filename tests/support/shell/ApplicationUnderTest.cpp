/*
 * Builds the application core for a test from the chosen options, starts it and takes it down
 * again. The emulated device is plugged in at construction; start installs the model environment
 * before it creates the core, and shutdown undoes this in reverse. Both do nothing when there is
 * nothing to do, so the destructor can always call shutdown, and a start after a shutdown builds a
 * new core on the same ports and content service.
 */
#include "support/shell/ApplicationUnderTest.h"

#include "content/Cache.h"
#include "content/ServiceInterface.h"
#include "device/HardwareStatusParsers.h"
#include "products/ProductDefinitions.h"
#include "shell/ShellContent.h"
#include "support/app/ShortPeriods.h"

#include <BinaryData.h>

namespace testsupport
{
ApplicationUnderTest::ApplicationUnderTest (Options o)
    : options (std::move (o))
{
    if (options.device.has_value())
    {
        device = std::make_unique<DeviceEmulator> (*options.device);
        const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
        // The port carries the display name from the product table, or "Device" when the table has
        // no entry for the product id.
        const auto* definition = table.findLast (options.device->productId);
        portBackend.addDevice (definition != nullptr ? juce::String (definition->displayName) : juce::String ("Device"), *device);
    }
}

ApplicationUnderTest::~ApplicationUnderTest()
{
    shutdown();
}

ModelEnvironment ApplicationUnderTest::environment()
{
    ModelEnvironment made;
    made.storage.embeddedResources = &BinaryData::getNamedResource;
    made.storage.account = std::make_shared<LocalAccountIdentity>();
    made.parserFactory = std::make_shared<DeviceHardwareStatusParserFactory>();
    made.credentialStore = std::make_shared<InMemoryCredentialStore>();

    if (options.contentService)
    {
        const auto host = contentService.getHost();
        // Drops the path's first character, so "/content" would be stored as "content".
        const auto path = contentService.getServicePath().substring (1);
        // Host and path are captured by value, so the hook does not reach back into this object
        // when the model calls it. Both settings are written before the cache is built on the same
        // settings object.
        made.contentHook = { [host, path] (SettingsStorage& settings, const juce::File& root, appdatabase::DBalQueries& database)
                             {
                                 settings.SetSetting (SettingsStorage::settingsKeyWebserver, host);
                                 settings.SetSetting (SettingsStorage::settingsKeyWebservice, path);
                                 CacheOptions cacheOptions;
                                 cacheOptions.allowLoopbackHttp = true;
                                 return std::make_unique<Cache> (settings, root, database, cacheOptions);
                             },
                             makeContentServiceFactory (&BinaryData::getNamedResource) };
    }

    return made;
}

void ApplicationUnderTest::start()
{
    if (application != nullptr)
        return;

    // The environment has to be in place before the core exists, since the model takes its
    // storage, credentials and content hooks from it. The result is kept so that shutdown
    // uninstalls only what was really installed.
    installed = ModelEnvironment::install (environment());
    EXPECT_TRUE (installed) << "the model's environment was not installed (a model still exists?)";

    BriskoApplicationOptions coreOptions;
    coreOptions.portBackend = &portBackend;
    testsupport::useShortPeriods (coreOptions, options.replyWatchdogMs);
    // A request to quit does nothing here, so it cannot end the test process; the test ends the
    // core through shutdown.
    coreOptions.requestQuit = [] {};

    if (options.realViews)
    {
        coreOptions.makeMainContent = [this]
        { return makeShellMainContent (options.shell); };
    }
    else
    {
        coreOptions.makeMainContent = [this]
        {
            MainContent content;
            content.component = std::make_unique<juce::Component>();
            auto recording = std::make_unique<RecordingApplicationViews>();
            // The raw pointer is taken before ownership moves into the content, and stays valid
            // only as long as the core keeps the views.
            views = recording.get();
            content.views = std::move (recording);
            return content;
        };
    }

    application = std::make_unique<BriskoApplication> (std::move (coreOptions));
    application->initialise();
}

void ApplicationUnderTest::shutdown()
{
    if (application != nullptr)
    {
        // The core shuts down while it still exists and is then destroyed along with its recording
        // views, so the pointer to them is cleared at once. Only after that can the environment
        // go, as uninstalling is expected to succeed with the model gone.
        application->shutdown();
        application.reset();
        views = nullptr;
    }

    if (installed)
    {
        EXPECT_TRUE (ModelEnvironment::uninstall());
        installed = false;
    }
}

MainContentComponent* ApplicationUnderTest::mainContent() const
{
    auto* shown = window();
    // The cast also gives null for the plain page, whose component is not a MainContentComponent.
    return shown != nullptr ? dynamic_cast<MainContentComponent*> (shown->getMainContent()) : nullptr;
}

} // namespace testsupport
