// A content service inside the test process: plain http on 127.0.0.1, an ephemeral port, the content
// fixture per key, pictures by GET, faults on demand, and a log of every request it received.
#pragma once

#include "support/DefaultWait.h"
#include "support/HttpFault.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace testsupport
{
class LoopbackContentService
{
public:
    // The documents of one key: package operation name -> result document (as the fixture files hold it).
    using Fixture = std::map<juce::String, juce::String>;

    // The generated fixtures in the build tree.
    static juce::File publicFixtureFolder();
    static juce::File betaFixtureFolder();

    // Reads the six package documents of a fixture folder; a missing file leaves its operation out
    // (which then answers an empty result).
    static Fixture loadFixture (const juce::File& folder);

    // Starts listening at once. The default key (content::defaultContentKey()) serves the public fixture,
    // the fixture's beta key its beta fixture; servicePath is the path the SOAP requests are posted to.
    explicit LoopbackContentService (const juce::String& servicePath = "/SonoPlateService.svc");

    // Stops the service: waits and slow bodies end at once, open connections are closed and the threads
    // joined.
    ~LoopbackContentService();

    void stop();

    // "127.0.0.1:<port>": what the client's host setting takes.
    juce::String getHost() const;
    int getPort() const;
    juce::String getServicePath() const;
    juce::String getServiceUrl() const; // http://127.0.0.1:<port><servicePath>
    juce::String getPictureBase() const; // http://127.0.0.1:<port>/pictures/
    // A second listener on another port; it answers like the first but never applies a fault.
    int getOtherPort() const;

    //==============================================================================
    // Content per key; the documents' picture addresses are moved to this service's own. An unknown key
    // gets an empty result element.
    void setFixture (const juce::String& key, Fixture fixture);
    void removeFixture (const juce::String& key);

    // The answer of "GetVersionsAndInfo". By default the server's content time lies after any content,
    // so a client always finds newer content to fetch.
    struct VersionsAndInfo
    {
        int earliestCompatibleVersion = 470;
        int latestVersion = 470;
        juce::String latestVersionString = "4.7.0";
        juce::StringArray messages1 { "2099-01-01T00:00:00.000+00:00" };
        juce::StringArray messages2, messages3;
        juce::Array<int> values1, values2, values3;
    };

    void setVersionsAndInfo (const VersionsAndInfo& info);

    // The result element of "GetVersionsAndInfo" as the service writes it.
    static juce::String versionsAndInfoDocument (const VersionsAndInfo& info);

    //==============================================================================
    // The faults of every loopback server; this one plays them all.
    using Fault = HttpFault;

    static constexpr int maximumFaultMs = HttpFault::maximumFaultMs;

    // target: an operation name, a picture path ("/pictures/..." as requested) or "*" for every request.
    // Several faults may wait on one target; the first that applies is used.
    void addFault (const juce::String& target, const Fault& fault);
    void clearFaults();

    //==============================================================================
    struct Request
    {
        int port = 0;
        juce::String method;
        juce::String target; // as requested, query included
        juce::String path; // decoded, without the query
        juce::StringPairArray headers;
        juce::MemoryBlock body; // raw
        juce::String operation; // from the SOAPAction header; empty for other requests
        juce::String key; // from the body's key element
        int status = 0;
    };

    std::vector<Request> getRequests() const;
    int getRequestCount() const;
    int countRequests (const juce::String& operationOrPath) const;
    void clearRequests();

    // Blocks until the log holds at least count requests or timeoutMs passed; whether it did.
    bool waitForRequestCount (int count, int timeoutMs = testsupport::defaultWaitMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopbackContentService)
};
} // namespace testsupport
