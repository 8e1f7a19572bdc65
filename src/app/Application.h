// The application object: installs the model's environment, takes the shared model, holds the account
// worker and owns the main window; later the device link and the content start-up.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "account/CloudUserAccount.h"
#include "app/MainWindow.h"
#include "storage/ShippedDatabase.h"

#include <optional>

class DataModel;
struct ModelEnvironment;

class BriskoApplication : public juce::JUCEApplication
{
public:
    // embeddedResources: the program's carried resources (BinaryData::getNamedResource in the program).
    explicit BriskoApplication (appdatabase::NamedResourceLookup embeddedResources = {});
    ~BriskoApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const juce::String&) override {}

    MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    // The environment the program builds its model from: the user's folders, these resources, the
    // content cache, the device library's hardware-status parsers.
    static ModelEnvironment makeModelEnvironment (appdatabase::NamedResourceLookup embeddedResources);

private:
    const appdatabase::NamedResourceLookup embeddedResources;
    // Held from construction, so the account worker outlives every page and the storage's use of it.
    juce::SharedResourcePointer<CloudUserAccount> accountWorker;
    std::unique_ptr<juce::SharedResourcePointer<DataModel>> dataModel;
    std::unique_ptr<MainWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BriskoApplication)
};
