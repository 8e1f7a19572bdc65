// Fixtures of the content-service tests: the shared model on an empty content database whose cache asks
// the loopback content service, with the model's content service made by a test factory (embedded
// picture archives from the test, a short minute), a recording listener, a recording progress receiver,
// and the helpers to look at the database and the cache files.
#pragma once

#include "ContentTestSupport.h"

#include "content/ContentServiceConfig.h"
#include "content/ServiceInterface.h"
#include "content/TransferTestSupport.h"
#include "support/juce/RecordingMessageListener.h"

#include <map>
#include <set>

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

// The first six presets of the content with only the artists, products and effects they name: whole
// runs of the threads with a few pictures to fetch.
inline contentfixture::Content reducedContent (const contentfixture::Content& all)
{
    contentfixture::Content small;
    small.productTypes = all.productTypes;
    small.selectTypes = all.selectTypes;
    small.presets.assign (all.presets.begin(), all.presets.begin() + (std::ptrdiff_t) juce::jmin<size_t> (6, all.presets.size()));

    std::set<juce::String> artists;
    std::set<int> products, effects;

    for (const auto& preset : small.presets)
    {
        artists.insert (preset.artistId);
        products.insert (preset.productId);
        effects.insert (preset.effectId);
    }

    for (const auto& artist : all.artists)
        if (artists.count (artist.id) > 0)
            small.artists.push_back (artist);

    for (const auto& effect : all.effects)
        if (effects.count (effect.id) > 0)
            small.effects.push_back (effect);

    for (auto product : all.products)
    {
        if (products.count (product.id) == 0)
            continue;

        std::erase_if (product.effects, [&effects] (int id)
                       { return effects.count (id) == 0; });
        small.products.push_back (product);
    }

    return small;
}

inline const contentfixture::Content& smallContent()
{
    static const auto content = reducedContent (transfertest::publicContent());
    return content;
}

inline Service::Fixture documentsOf (const contentfixture::Content& content)
{
    Service::Fixture fixture;

    for (const auto* operation : content::operations::packages)
        fixture[operation] = contentfixture::createDocument (operation, content);

    return fixture;
}

// The request path of the loopback service for a fixture picture address.
inline juce::String picturePath (const juce::String& address)
{
    return "/pictures/" + address.substring (juce::String (contentfixture::pictureBase).length());
}

class OnlineFixture : public transfertest::TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();

        // The public key serves a few presets: whole runs stay short.
        server.setFixture (content::defaultContentKey(), documentsOf (smallContent()));

        loopbackCache = [this] (SettingsStorage& settings, const juce::File& root, appdatabase::DBalQueries& database)
        {
            auto options = contenttest::pointAtLoopback (settings, server);
            options.busyRetry = busyRetry;
            return std::make_unique<Cache> (settings, root, database, options);
        };

        // The service is kept as made: the tests look at its threads and timer.
        environment.contentHook = { loopbackCache, [this] (DataModel& m) -> std::unique_ptr<ContentService>
                                    {
                                        ServiceInterfaceOptions options;
                                        options.millisecondsPerMinute = minuteMs;
                                        options.resources = [this] (const char* name, int& size) -> const char*
                                        {
                                            const auto found = archives.find (name);
                                            size = found != archives.end() ? (int) found->second.getSize() : 0;
                                            return found != archives.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
                                        };

                                        auto service = std::make_unique<ServiceInterface> (dynamic_cast<Cache&> (*m.storage.cache), m, options);
                                        made = service.get();
                                        return service;
                                    } };
    }

    ServiceInterface& contentService()
    {
        model();
        EXPECT_NE (made, nullptr);
        made->setListener (&listener);
        return *made;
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

    // An answer without a content time and with an older version: a version check finds nothing newer.
    void serverHasNothingNewer()
    {
        Service::VersionsAndInfo info;
        info.messages1 = {};
        info.latestVersionString = "4.6.9";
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
    ModelEnvironment::CacheFactory loopbackCache;
    ServiceInterface* made = nullptr; // the service the hook made, owned by the model
    Service server;
    testsupport::RecordingMessageListener listener;
};
} // namespace servicetest
