// The program: the JUCE application that installs the model's environment, builds the application core
// and hands it the start-up and the shut-down.
#include "app/BriskoApplication.h"
#include "app/SingleInstanceLock.h"

#include "account/CloudUserAccount.h"
#include "content/ServiceInterface.h"
#include "devmode/DazevorAvovuDeveloperPage.h"
#include "devmode/DeveloperEditorTabs.h"
#include "device/HardwareStatusParsers.h"
#include "library/LibrarianPage.h"
#include "model/CredentialStore.h"
#include "model/ModelEnvironment.h"
#include "shell/ShellContent.h"
#include "storage/ProgramFolders.h"
#include "ui/LoginAndProfilePages.h"
#include "ui/LookAndFeel.h"

#include <BinaryData.h>

namespace
{
// The environment the program builds its model from: the user's folders, the carried resources, the
// content cache and service, the device library's hardware-status parsers, the desktop's credential
// store.
ModelEnvironment makeProgramEnvironment()
{
    ModelEnvironment environment;
    environment.contentHook = makeContentHook (&BinaryData::getNamedResource);
    environment.storage.embeddedResources = &BinaryData::getNamedResource;
    environment.parserFactory = std::make_shared<DeviceHardwareStatusParserFactory>();
    environment.credentialStore = std::make_shared<LibsecretCredentialStore>();
    environment.storage.account = makeAccountIdentity();
    return environment;
}

// The developer tabs an editor content may build, registered once for the program's life.
const DeveloperTabFactory& developerTabs()
{
    static const DeveloperTabFactory factory = []
    {
        DeveloperTabFactory made;
        registerDeveloperTabs (made);
        return made;
    }();
    return factory;
}

// The main content and what it hosts: the makers of the pages that live in later libraries go here.
ShellOptions makeShellOptions()
{
    ShellOptions options;
    options.editor.developerTabs = &developerTabs();
    options.pages.makeLibraryPage = makeProgramLibraryPage;
    options.pages.makeDeveloperPage = devmode::makeDeveloperPage;
    options.pages.makeAccountPages = makeLoginAndProfilePages;
    return options;
}

// The core's account: the shared cloud account worker.
class CloudAccount : public ApplicationAccount
{
public:
    void setReplyListener (juce::MessageListener* listener) override { worker->setReplyListener (listener); }
    void configure (SettingsStorage& settings) override { worker->configure (accountConfigurationFromSettings (settings)); }
    void releaseCurrentUser() override { worker->releaseCurrentUser(); }
    jpsdk::Credentials getCredentials() const override { return worker->getCredentials(); }

private:
    juce::SharedResourcePointer<CloudUserAccount> worker;
};

class SonoPlateApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return BriskoApplication::applicationName; }
    const juce::String getApplicationVersion() override { return SONOPLATE_VERSION_STRING; }
    // JUCE's own lock is one file in the machine's temporary folder: one instance per machine. The
    // program keeps one instance per user with its own lock below instead.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        qv_LookAndFeel::setPaletteColours (juce::LookAndFeel::getDefaultLookAndFeel());

        const auto folders = ProgramFolders::forDesktop();
        instanceLock = std::make_unique<SingleInstanceLock> (folders.data.getChildFile (SingleInstanceLock::fileName));

        // A release before this one keeps its lock in the previous folder, which this start moves: held
        // there, that one is this user's open program.
        const auto previous = ProgramFolders::previousFolder();
        if (! instanceLock->heldByAnotherProcess() && ProgramFolders::isRealFolder (previous))
            previousLock = std::make_unique<SingleInstanceLock> (previous.getChildFile (SingleInstanceLock::fileName));

        if (instanceLock->heldByAnotherProcess() || (previousLock != nullptr && previousLock->heldByAnotherProcess()))
        {
            // This user's program is already open; as with JUCE's rule, this start ends quietly.
            instanceLock.reset();
            previousLock.reset();
            quit();
            return;
        }

        // The folder migration runs in the core's construction, before the model reads the settings.
        if (! ModelEnvironment::install (makeProgramEnvironment()))
            juce::Logger::writeToLog ("Start-up: the model's environment was not installed");

        BriskoApplicationOptions options;
        options.folders = folders;
        options.requestQuit = [this]
        { systemRequestedQuit(); };
        options.makeAccount = []
        { return std::make_unique<CloudAccount>(); };
        options.makeMainContent = []
        { return makeShellMainContent (makeShellOptions()); };
        core = std::make_unique<BriskoApplication> (std::move (options));
        core->initialise();
    }

    void shutdown() override
    {
        if (core != nullptr)
            core->shutdown();

        core.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<SingleInstanceLock> instanceLock;
    std::unique_ptr<SingleInstanceLock> previousLock;
    std::unique_ptr<BriskoApplication> core;
};
} // namespace

START_JUCE_APPLICATION (SonoPlateApplication)
