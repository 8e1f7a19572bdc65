#include "app/BriskoApplication.h"

#include "app/ApplicationCommandIds.h"
#include "app/GoogleAnalyticsDestination.h"

#include "device/JuceMidiPortBackend.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "validation/SonoplateValidator.h"

#include <juce_analytics/juce_analytics.h>

namespace
{
juce::File resolveCacheRoot (const BriskoApplicationOptions& options)
{
    return options.cacheRoot != juce::File() ? options.cacheRoot : CacheStorage::getCacheStorageRoot();
}

constexpr std::uint32_t dataModelVersion = 8;
} // namespace

BriskoApplication::BriskoApplication (BriskoApplicationOptions optionsToUse)
    : DirectoryCorrector (resolveCacheRoot (optionsToUse))
    , options (std::move (optionsToUse))
    , cacheRoot (resolveCacheRoot (options))
    , versionRequest (std::make_shared<framework::commandProtocol::command::VersionRequest> (framework::commandWrappers::context))
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The request carries the version this side speaks, whatever the context held before.
    versionRequest->datamodelVersion = dataModelVersion;

    if (options.makeAccount != nullptr)
        account = options.makeAccount();
}

BriskoApplication::~BriskoApplication()
{
    tearDown();
}

//==============================================================================
void BriskoApplication::initialise()
{
    auto& settings = dataModel->storage.settings;
    auto& userSettings = *settings.getUserSettings();

    // 1. The application's own connection record.
    credentials.sessionToken = userSettings.getValue (SettingsStorage::settingsKeyPersonalCloudAccessToken);
    credentials.serverUrl = {};
    credentials.loggedIn = false;

    // 2. The analytics user id, made once and kept.
    auto clientId = userSettings.getValue (SettingsStorage::settingsKeyCid);
    if (clientId.isEmpty())
    {
        clientId = juce::Uuid().toString();
        settings.SetSetting (SettingsStorage::settingsKeyCid, clientId);
    }

    auto* analytics = juce::Analytics::getInstance();
    analytics->setUserId (clientId);

    // 3. One user property.
    juce::StringPairArray userProperties;
    userProperties.set ("group", "beta");
    analytics->setUserProperties (userProperties);

    // 4.
    startAnalytics();

    // 5. The account worker's replies come here; it reads its configuration from the settings.
    if (account != nullptr)
    {
        account->configure (settings);
        account->setReplyListener (this);
    }

    // 6.
    importLegacyPresets();

    // 7. The content stays disabled until the content is ready.
    openMainWindow();
    views().setMainContentEnabled (false);
    views().setMessageListener (this);

    // 8.-12.
    startDeviceLink();

    // 13., 14. The content service's messages come here; its start-up sequence posts content-ready.
    if (auto* service = dataModel->serviceInterface.get())
    {
        service->setListener (this);
        if (! service->startInitThread())
            juce::Logger::writeToLog ("Start-up: the content service did not start");
    }
    else
    {
        juce::Logger::writeToLog ("Start-up: no content service");
    }

    // 16.
    logEvent ("startup");

    // 17.
    framework::commandWrappers::context.setDatamodelVersion (dataModelVersion);
}

void BriskoApplication::shutdown()
{
    if (midiConnection != nullptr)
        midiConnection->disconnect();

    logEvent ("shutdown");

    if (account != nullptr)
        account->releaseCurrentUser();
}

void BriskoApplication::startAnalytics()
{
    const auto& userSettings = *dataModel->storage.settings.getUserSettings();

    if (! cacheRoot.createDirectory().wasOk())
        juce::Logger::writeToLog ("Start-up: the cache root cannot be created; analytics events are not kept");

    auto configuration = GoogleAnalyticsDestination::applicationConfiguration (userSettings.getValue (SettingsStorage::settingsKeyAnalyticsEndpoint),
                                                                               userSettings.getValue (SettingsStorage::settingsKeyAnalyticsPropertyId),
                                                                               cacheRoot);
    configuration.applicationVersion = DataModel::getApplicationVersion();
    configuration.shutdownGracePeriodMs = options.analyticsShutdownGraceMs;

    auto destination = std::make_unique<GoogleAnalyticsDestination> (std::move (configuration));
    analyticsDestination = destination.get();
    juce::Analytics::getInstance()->addDestination (destination.release());
}

void BriskoApplication::importLegacyPresets()
{
    auto& model = dataModel.get();
    LegacyImportHooks hooks;
    hooks.expectedValueCount = [&model] (int midiId)
    { return model.products.getExpectedValueCount (midiId); };
    hooks.validate = SonoplateValidator::legacyImportValidation();
    model.storage.transferXMLsonoplatesToDb (hooks);
}

void BriskoApplication::openMainWindow()
{
    auto content = options.makeMainContent != nullptr ? options.makeMainContent() : makeEmptyMainContent();

    if (content.component == nullptr)
        content = makeEmptyMainContent();

    currentViews = std::move (content.views);
    mainWindow = std::make_unique<MainWindow> (applicationName, std::move (content.component), &dataModel->storage.settings);
    mainWindow->onCloseButton = options.requestQuit;
}

std::vector<std::pair<juce::uint16, juce::Array<juce::uint8>>> BriskoApplication::discoveryRequests (const productDefinitions::ProductTable& definitions,
                                                                                                     const std::vector<std::uint16_t>& midiIds,
                                                                                                     const framework::serializer::SerializerGeneric& request)
{
    std::vector<std::pair<juce::uint16, juce::Array<juce::uint8>>> result;

    for (const auto midiId : midiIds)
        if (auto frame = USBMidiConnection::makeDiscoveryRequest (definitions.findFirst (midiId), midiId, request); ! frame.isEmpty())
            result.emplace_back (midiId, std::move (frame));

    return result;
}

void BriskoApplication::startDeviceLink()
{
    // 8.
    if (options.portBackend == nullptr)
        ownedPortBackend = std::make_unique<JuceMidiPortBackend>();

    auto& backend = options.portBackend != nullptr ? *options.portBackend : *ownedPortBackend;
    midiConnection = std::make_unique<USBMidiConnection> (backend, options.connection);

    if (backend.getInputNames().isEmpty() || backend.getOutputNames().isEmpty())
        juce::Logger::writeToLog ("Start-up: no MIDI ports yet; a device is looked for when they appear");

    // 9.
    const auto serialised = versionRequest->getSerialized();
    const auto& products = dataModel->products;
    for (const auto& [midiId, frame] : discoveryRequests (products.getDefinitions(), products.getApplicationTable().getMidiIdsForApplication(), *serialised))
        midiConnection->addKnownProduct (midiId, frame, frame.size());

    // 10.
    midiConnection->setListener (this);

    // 11.
    commandProtocolHandler = std::make_unique<ApplicationSpecificCommandProtocolHandler> (*this, options.protocol);
    commandProtocolHandler->listener = this;
    transport = std::make_unique<CommandProtocolTransport> (*midiConnection, *commandProtocolHandler);

    // 12.
    sysexParser = std::make_unique<sysexCommandParser> (options.parser);
    sysexParser->listener = this;
}

void BriskoApplication::logEvent (const juce::String& name)
{
    juce::StringPairArray dimensions;
    dataModel->getCustomDimensions (dimensions);
    juce::Analytics::getInstance()->logEvent (name, dimensions);
}

//==============================================================================
void BriskoApplication::startApplicationTimer (int timerId)
{
    const auto& p = options.periods;

    switch (timerId)
    {
        case replyWatchdogTimerId:
            startTimer (timerId, p.replyWatchdogMs);
            break;
        case stressTestTimerId:
            startTimer (timerId, p.stressTestMs);
            break;
        case sendLockTimerId:
            startTimer (timerId, p.sendLockMs);
            break;
        case sendLockShortTimerId:
            startTimer (timerId, p.sendLockShortMs);
            break;
        case transmitTimerId:
            startTimer (timerId, p.transmitMs);
            break;
        default:
            break;
    }
}

void BriskoApplication::timerCallback (int timerId)
{
    switch (timerId)
    {
        case replyWatchdogTimerId:
            // One shot: the device had its time to send what it owes after connecting.
            if (! awaitedReplies.empty())
            {
                views().invokeCommand (ApplicationCommandIds::showSyncErrorPopup);
                deviceNotResponding = true;
            }

            awaitingReplies = false;
            stopTimer (timerId);
            break;

        case stressTestTimerId:
            break;

        case sendLockTimerId:
            // The board never acknowledged the preset: the interface comes back anyway.
            sendLocked = false;
            views().setMainContentEnabled (true);

            if (! awaitingReplies && ! stressTestRunning)
                stopTimer (timerId);
            break;

        case sendLockShortTimerId:
            stopTimer (timerId);
            break;

        default:
            break;
    }
}

void BriskoApplication::handleMessage (const juce::Message& message)
{
    // The parser's worker delivers its payloads on its own thread; what the core owns is touched only
    // on the message thread, where teardown also runs.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (transport != nullptr)
        transport->handleMessage (message);
}

void BriskoApplication::refreshLibrary()
{
    views().refreshLibrarySearch (false);
}

void BriskoApplication::refreshDeviceInfo()
{
    views().updateInfoTexts();
}

void BriskoApplication::knobPositionsChanged()
{
    views().onPotentiometerValuesChanged();
}

void BriskoApplication::parameterChanged (int effect, int parameter)
{
    views().refreshParameterControl (effect, parameter);
}

void BriskoApplication::statusParametersChanged()
{
    views().onStatusParametersReceived();
}

void BriskoApplication::editorValuesReloaded()
{
    views().reloadEditorValues();
}

void BriskoApplication::rebuildEditorModel()
{
    views().rebuildEditorModel();
}

void BriskoApplication::recreateEditor()
{
    views().createEditorContent();
    views().relayout();
}

void BriskoApplication::showLibraryDetail()
{
    views().refreshLibrarySearch (false);
    views().refreshLibraryDetail (false);
    views().setEditorVisible (false);
    views().relayout();
}

//==============================================================================
void BriskoApplication::tearDown()
{
    if (tornDown)
        return;

    tornDown = true;

    // Nothing the worker sends may reach the core from here on.
    if (account != nullptr)
        account->setReplyListener (nullptr);

    for (const auto id : { replyWatchdogTimerId, stressTestTimerId, sendLockTimerId, sendLockShortTimerId, transmitTimerId })
        stopTimer (id);

    commandProtocolHandler.reset();
    transport.reset();
    midiConnection.reset();
    sysexParser.reset();

    views().setMessageListener (nullptr);
    mainWindow.reset();
    currentViews.reset();

    // The content threads end before the model's release: its destruction runs under the shared
    // pointer's lock, which a content thread holding the model would wait on.
    if (auto* service = dataModel->serviceInterface.get())
        service->setListener (nullptr);
    dataModel->stopContentService();

    if (analyticsDestination != nullptr)
    {
        juce::Analytics::getInstance()->getDestinations().removeObject (analyticsDestination, true);
        analyticsDestination = nullptr;
    }

    account.reset();
    ownedPortBackend.reset();
}
