// The application core's test set-up: HOME in a temporary folder with the model's environment there
// (DataModelFixture), a recording content service, emulated MIDI ports, recording views, a recording
// account and short periods. The core is built on first use and torn down before the model.
#pragma once

#include "app/BriskoApplication.h"

#include "support/app/RecordingApplicationViews.h"
#include "support/app/ShortPeriods.h"
#include "support/emulator/EmulatorMidiPortBackend.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingContentService.h"
#include "support/juce/RecordingMessageListener.h"

#include <atomic>

namespace testsupport
{
// The account worker's side as the core sees it: the calls in order, and the listener it posts to.
class RecordingApplicationAccount : public ApplicationAccount
{
public:
    struct Log
    {
        juce::CriticalSection lock;
        juce::StringArray calls;
        juce::MessageListener* listener = nullptr;
        jpsdk::Credentials credentials; // what getCredentials answers
    };

    explicit RecordingApplicationAccount (std::shared_ptr<Log> l)
        : log (std::move (l))
    {
    }

    void setReplyListener (juce::MessageListener* listener) override
    {
        const juce::ScopedLock hold (log->lock);
        log->listener = listener;
        log->calls.add (listener != nullptr ? "setReplyListener core" : "setReplyListener none");
    }

    void configure (SettingsStorage&) override
    {
        const juce::ScopedLock hold (log->lock);
        log->calls.add ("configure");
    }

    void releaseCurrentUser() override
    {
        const juce::ScopedLock hold (log->lock);
        log->calls.add ("releaseCurrentUser");
    }

    jpsdk::Credentials getCredentials() const override
    {
        const juce::ScopedLock hold (log->lock);
        return log->credentials;
    }

private:
    std::shared_ptr<Log> log;
};

class ApplicationFixture : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        environment.contentHook = { [] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&)
                                    { return std::make_unique<appdatabase::LocalEntityIndex>(); },
                                    [this] (DataModel&)
                                    {
                                        auto made = std::make_unique<RecordingContentService>();
                                        contentService = made.get();
                                        return made;
                                    } };

        options.portBackend = &ports;
        options.folders = { environment.cacheRoot, environment.cacheRoot };
        options.makeMainContent = [this]
        {
            MainContent content;
            content.component = std::make_unique<juce::Component>();
            auto recording = std::make_unique<RecordingApplicationViews>();
            views = recording.get();
            content.views = std::move (recording);
            return content;
        };
        options.makeAccount = [this]
        { return std::make_unique<RecordingApplicationAccount> (accountLog); };
        options.requestQuit = [this]
        { ++quitRequests; };
        testsupport::useShortPeriods (options);
    }


    void TearDown() override
    {
        application.reset();
        views = nullptr;
        DataModelFixture::TearDown();
    }

    // Built with the options as the test left them. Unless the test already took the model, the core is
    // built before it, as in the program, so the folder migration runs before the settings are read.
    BriskoApplication& core()
    {
        if (application == nullptr)
        {
            if (holder == nullptr)
            {
                EXPECT_TRUE (ModelEnvironment::install (environment));
                application = std::make_unique<BriskoApplication> (options);
                holder = std::make_unique<juce::SharedResourcePointer<DataModel>>();
            }
            else
            {
                application = std::make_unique<BriskoApplication> (options);
            }
        }

        return *application;
    }

    // The core built and initialised, the view calls of its start-up forgotten.
    BriskoApplication& initialisedCore()
    {
        auto& app = core();
        app.initialise();
        views->calls.clear();
        return app;
    }

    juce::StringArray accountCalls()
    {
        const juce::ScopedLock hold (accountLog->lock);
        return accountLog->calls;
    }

    EmulatorMidiPortBackend ports;
    BriskoApplicationOptions options;
    RecordingApplicationViews* views = nullptr; // owned by the core
    RecordingContentService* contentService = nullptr; // owned by the model
    std::shared_ptr<RecordingApplicationAccount::Log> accountLog = std::make_shared<RecordingApplicationAccount::Log>();
    int quitRequests = 0;
    std::unique_ptr<BriskoApplication> application;
};
} // namespace testsupport
