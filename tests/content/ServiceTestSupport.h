// Fixtures of the content-service tests: the shared model on an empty content database whose cache asks
// the loopback content service, with the model's content service made by a test factory (embedded
// picture archives from the test, a short minute), a recording listener, a recording progress receiver,
// and the helpers to look at the database and the cache files.
#pragma once

#include "content/ContentServiceConfig.h"
#include "content/ServiceInterface.h"
#include "content/TransferTestSupport.h"
#include "support/juce/RecordingMessageListener.h"

#include <map>

namespace servicetest
{
using Service = testsupport::LoopbackContentService;
using Fault = Service::Fault;
using Kind = Fault::Kind;

// A content thread's stand-in for the cache operations: only its exit flag is used.
struct IdleThread : juce::Thread
{
    IdleThread()
        : juce::Thread ("content test")
    {
    }

    void run() override {}
};

struct StepRecorder : ProgressReceiver
{
    explicit StepRecorder (int budget = 12)
        : ProgressReceiver (budget)
    {
    }

    void onProgressUpdate (float, juce::String text) override
    {
        texts.add (text);

        if (onStep != nullptr)
            onStep (text);
    }

    juce::StringArray texts;
    std::function<void (const juce::String&)> onStep;
};

// A ZIP archive of the given entries (name -> bytes), as the application embeds them.
inline juce::MemoryBlock zipArchive (const std::map<juce::String, juce::String>& entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8(), true), 9, name, juce::Time::getCurrentTime());

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

class OnlineFixture : public transfertest::TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();

        environment.storage.makeCache = [this] (SettingsStorage& settings, const juce::File& root, appdatabase::DBalQueries& database)
        {
            settings.SetSetting (SettingsStorage::settingsKeyWebserver, server.getHost());
            settings.SetSetting (SettingsStorage::settingsKeyWebservice, server.getServicePath().substring (1));

            CacheOptions options;
            options.allowLoopbackHttp = true;
            options.maximumReplyBytes = 16 * 1024 * 1024;
            options.replyTimeoutMs = 30000;
            options.maximumPictureBytes = 1024 * 1024;
            options.pictureTimeoutMs = 30000;
            options.busyRetry = busyRetry;
            return std::make_unique<Cache> (settings, root, database, options);
        };

        environment.contentServiceFactory = [this] (DataModel& m) -> std::unique_ptr<ContentService>
        {
            ServiceInterfaceOptions options;
            options.millisecondsPerMinute = minuteMs;
            options.resources = [this] (const char* name, int& size) -> const char*
            {
                const auto found = archives.find (name);
                size = found != archives.end() ? (int) found->second.getSize() : 0;
                return found != archives.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
            };

            return std::make_unique<ServiceInterface> (dynamic_cast<Cache&> (*m.storage.cache), m, options);
        };
    }

    ServiceInterface& contentService()
    {
        auto& service = dynamic_cast<ServiceInterface&> (*model().serviceInterface);
        service.setListener (&listener);
        return service;
    }

    // Waits (pumping the message loop) until the thread has ended.
    static bool finished (juce::Thread& thread, int timeoutMs = 120000)
    {
        return testsupport::pumpUntil ([&thread]
                                       { return ! thread.isThreadRunning(); },
                                       timeoutMs);
    }

    bool received (int type, int count = 1, int timeoutMs = 10000)
    {
        return testsupport::pumpUntil ([this, type, count]
                                       { return listener.countOf (type) >= count; },
                                       timeoutMs);
    }

    testsupport::RecordedMessage lastOf (int type) const
    {
        testsupport::RecordedMessage found;

        for (const auto& message : listener.getMessages())
            if (message.type == type)
                found = message;

        return found;
    }

    int packageRequests() const
    {
        int requests = 0;

        for (const auto* operation : content::operations::packages)
            requests += server.countRequests (operation);

        return requests;
    }

    // The server's content time before any content, so a version check finds nothing newer.
    void serverHasNothingNewer()
    {
        Service::VersionsAndInfo info;
        info.messages1 = { "2000-01-01T00:00:00.000Z" };
        server.setVersionsAndInfo (info);
    }

    void serverUnreachable()
    {
        Fault fault;
        fault.kind = Kind::serverErrorPage;
        server.addFault ("*", fault);
    }

    // A version query that reached the loopback service.
    void checkServer() { ASSERT_TRUE (cache().GetVersionsAndInfoFromServer()); cache().setServerReached (true); }

    int serverPresets() { return count ("sonoplate WHERE isUser = 0"); }

    juce::File imageFolder() { return cache().storage.getImgFolder(); }

    int minuteMs = 60000;
    std::map<juce::String, juce::MemoryBlock> archives;
    Service server;
    testsupport::RecordingMessageListener listener;
};
} // namespace servicetest
