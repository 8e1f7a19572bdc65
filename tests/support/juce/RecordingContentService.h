// A content service that runs nothing and records every call made to it through the ContentService
// seam, in order, for tests that install it through ModelEnvironment::contentHook. Header only: the
// suites that use it link the model.
#pragma once

#include "model/ContentService.h"
#include "model/ModelEnvironment.h"
#include "storage/EntityLookup.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <string>
#include <vector>

namespace testsupport
{
class RecordingContentService : public ContentService
{
public:
    // The calls so far, each as its name with its arguments: "startActivatedBetaContentDownload A,B".
    std::vector<std::string> calls() const
    {
        const std::lock_guard<std::mutex> hold (mutex);
        return recorded;
    }

    juce::MessageListener* getListener() const
    {
        const std::lock_guard<std::mutex> hold (mutex);
        return listener;
    }

    // How many ScopedLocks hold the service now.
    int lockDepth() const
    {
        const std::lock_guard<std::mutex> hold (mutex);
        return depth;
    }

    // The answers of the calls that have one.
    bool startsSucceed = true;
    int updateState = 0;
    bool serverReached = true;
    bool transferSucceeds = true;

    void stop() override { record ("stop"); }

    void setListener (juce::MessageListener* newListener) override
    {
        {
            const std::lock_guard<std::mutex> hold (mutex);
            listener = newListener;
        }

        record ("setListener");
    }

    bool startInitThread() override { return answer ("startInitThread", startsSucceed); }
    bool startPeriodicUpdate() override { return answer ("startPeriodicUpdate", startsSucceed); }

    bool startActivatedBetaContentDownload (const juce::StringArray& keys) override
    {
        return answer ("startActivatedBetaContentDownload " + keys.joinIntoString (","), startsSucceed);
    }

    bool startAllBetaContentDownload (const juce::StringArray& keys) override
    {
        return answer ("startAllBetaContentDownload " + keys.joinIntoString (","), startsSucceed);
    }

    bool startCleanDBAndDownloadPublicContent() override { return answer ("startCleanDBAndDownloadPublicContent", startsSucceed); }
    bool startDownloadAndUpdatePublicContent() override { return answer ("startDownloadAndUpdatePublicContent", startsSucceed); }

    int CheckForUpdatesOnServer() const override { return updateState; }

    bool checkServer() override { return answer ("checkServer", serverReached); }
    bool forceTransfer (const juce::String& key) override { return answer ("forceTransfer " + key, transferSucceeds); }
    void reloadIndex() override { record ("reloadIndex"); }

protected:
    void record (const juce::String& call)
    {
        const std::lock_guard<std::mutex> hold (mutex);
        recorded.push_back (call.toStdString());
    }

    bool answer (const juce::String& call, bool result)
    {
        record (call);
        return result;
    }

private:
    void enterContentLock() override
    {
        record ("lock");
        const std::lock_guard<std::mutex> hold (mutex);
        ++depth;
    }

    void exitContentLock() override
    {
        {
            const std::lock_guard<std::mutex> hold (mutex);
            --depth;
        }

        record ("unlock");
    }

    mutable std::mutex mutex;
    std::vector<std::string> recorded;
    juce::MessageListener* listener = nullptr;
    int depth = 0;
};

// The content hook of a suite that records the service: a local entity index, and a recording service
// whose address lands in `service` when the model makes it (the pointer must outlive the model).
inline ModelEnvironment::ContentHook recordingContentHook (RecordingContentService*& service)
{
    return { [] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&) -> std::unique_ptr<appdatabase::EntityLookup>
             { return std::make_unique<appdatabase::LocalEntityIndex>(); },
             [&service] (DataModel&) -> std::unique_ptr<ContentService>
             {
                 auto made = std::make_unique<RecordingContentService>();
                 service = made.get();
                 return made;
             } };
}
} // namespace testsupport
