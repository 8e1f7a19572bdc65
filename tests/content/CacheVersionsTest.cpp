#include "ContentTestSupport.h"

#include "content/ContentServiceConfig.h"

#include <thread>

namespace
{
namespace fx = contenttest::fx;
using Service = testsupport::LoopbackContentService;

// A cache of version 4.7.0 ("4.7.0" its tag) on the named database, asking the loopback service.
class VersionCheck : public contenttest::ContentDatabase
{
protected:
    Cache& makeVersionedCache()
    {
        auto& cache = makeLoopbackCache (service);
        cache.versionMajor = 4;
        cache.versionMinor = 7;
        cache.versionPatch = 0;
        cache.versionTag = "4.7.0";
        return cache;
    }

    void answer (const juce::String& latestVersionString, const juce::StringArray& messages1 = { fx::latestServerTime })
    {
        Service::VersionsAndInfo info;
        info.latestVersionString = latestVersionString;
        info.messages1 = messages1;
        service.setVersionsAndInfo (info);
    }

    Service service;
};

TEST_F (VersionCheck, ANewerApplicationVersionIsNoticed)
{
    auto& cache = makeVersionedCache();

    struct Case
    {
        const char* latest;
        bool newer;
    };

    // clang-format off
    const Case cases[] = {
        { "4.7.1",     true  },
        { "4.7.0",     true  }, // equal counts as newer unless the tag is "release"
        { "4.6.9",     false },
        { "3.9.9",     false },
        { "5.0.0",     true  },
        { "4.8.0",     true  },
        { " 4.8.0 ",   true  }, // read trimmed
        { "4.7",       false }, // two parts
        { "4.7.0.1",   false },
        { "x.y.z",     false }, // numbers that are none read 0
        { "",          false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.latest);
        answer (c.latest);
        cache.VersionsAndInfoCheck (false);
        const auto versions = cache.getVersions();
        EXPECT_TRUE (versions.serverReached);
        EXPECT_EQ (c.newer, versions.newerVersionAvailable);
        EXPECT_FALSE (versions.updateRequired);
        EXPECT_EQ (juce::String (c.latest).trim(), versions.latestVersionString);
    }

    cache.versionTag = "release";
    answer ("4.7.0");
    cache.VersionsAndInfoCheck (false);
    EXPECT_FALSE (cache.getVersions().newerVersionAvailable);
}

// The server's content time against the database's newest server content, as instants.
TEST_F (VersionCheck, NewerContentIsTheServersLaterTime)
{
    auto& cache = makeVersionedCache();

    struct Case
    {
        const char* serverTime;
        bool newer;
    };

    // clang-format off
    const Case cases[] = {
        { "2024-06-30T12:00:00.000Z",      false }, // the database's own time
        { "2024-06-30T14:00:00.000+02:00", false }, // the same instant with an offset
        { "2024-06-30T12:00:00.001Z",      true  },
        { "2024-06-30T12:30:00.000+02:00", false }, // later as text, earlier in time
        { "2024-06-30T11:00:00.000-02:00", true  }, // earlier as text, later in time
        { "2024-06-30T12:00:01",           true  }, // no zone: UTC
        { "2024-01-01T00:00:00.000Z",      false },
        { "not a time",                    false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.serverTime);
        answer ("4.7.0", { c.serverTime, "ignored second entry" });
        EXPECT_EQ (c.newer, cache.VersionsAndInfoCheck (false));
        EXPECT_EQ (c.serverTime, cache.getVersions().messages1[0]);
    }

    // An empty database has no time: any server time is newer.
    answer ("4.7.0", { fx::latestServerTime });
    useEmptyDatabase();
    EXPECT_TRUE (makeVersionedCache().VersionsAndInfoCheck (false));
}

TEST_F (VersionCheck, TheAnswerFillsEveryField)
{
    Service::VersionsAndInfo info;
    info.earliestCompatibleVersion = 460;
    info.latestVersion = 471;
    info.latestVersionString = "4.7.1";
    info.messages1 = { "2099-01-01T00:00:00.000Z", " with blanks " };
    info.messages2 = { "m2" };
    info.values1 = { 1, -2, 3 };
    info.values3 = { 7 };
    service.setVersionsAndInfo (info);

    auto& cache = makeVersionedCache();
    ASSERT_TRUE (cache.GetVersionsAndInfoFromServer());

    const auto versions = cache.getVersions();
    EXPECT_FALSE (versions.serverReached); // the query alone does not set it
    EXPECT_EQ (460, versions.earliestCompatibleVersion);
    EXPECT_EQ (471, versions.latestVersion);
    EXPECT_EQ ("4.7.1", versions.latestVersionString);
    EXPECT_EQ (juce::StringArray ({ "2099-01-01T00:00:00.000Z", " with blanks " }), versions.messages1);
    EXPECT_EQ (juce::StringArray ({ "m2" }), versions.messages2);
    EXPECT_TRUE (versions.messages3.isEmpty());
    EXPECT_EQ (juce::Array<int> ({ 1, -2, 3 }), versions.values1);
    EXPECT_EQ (juce::Array<int> ({ 7 }), versions.values3);
    EXPECT_EQ ((std::vector<juce::String> { content::operations::getVersionsAndInfo }), [this]
               {
                   std::vector<juce::String> operations;
                   for (const auto& r : service.getRequests())
                       operations.push_back (r.operation);
                   return operations; }());
}

// A later answer without a list keeps the previous one; a failed query keeps everything.
TEST_F (VersionCheck, MissingListsAndFailedQueriesKeepThePreviousAnswer)
{
    auto& cache = makeVersionedCache();
    answer ("4.7.1", { "2099-01-01T00:00:00.000Z" });
    EXPECT_TRUE (cache.VersionsAndInfoCheck (false));

    answer ("4.7.2", {});
    EXPECT_TRUE (cache.VersionsAndInfoCheck (false));
    EXPECT_EQ (juce::StringArray ({ "2099-01-01T00:00:00.000Z" }), cache.getVersions().messages1);
    EXPECT_EQ ("4.7.2", cache.getVersions().latestVersionString);

    // The result element's name in lower case is no answer.
    Service::Fault fault;
    fault.kind = Service::Fault::Kind::wrongCaseResult;
    service.addFault (content::operations::getVersionsAndInfo, fault);
    EXPECT_FALSE (cache.GetVersionsAndInfoFromServer());

    // Unreachable: the check reports so, and judges by the previous answer.
    service.stop();
    EXPECT_TRUE (cache.VersionsAndInfoCheck (false));
    const auto versions = cache.getVersions();
    EXPECT_FALSE (versions.serverReached);
    EXPECT_FALSE (versions.newerVersionAvailable);
    EXPECT_EQ ("4.7.2", versions.latestVersionString);
}

// While the server is asked, readers (the settings page) see the last answer; the new one replaces it
// whole once it came.
TEST_F (VersionCheck, TheLastAnswerStandsWhileTheServerIsAsked)
{
    auto& cache = makeVersionedCache();
    answer ("4.7.1");
    cache.VersionsAndInfoCheck (false);
    ASSERT_TRUE (cache.getVersions().newerVersionAvailable);

    answer ("4.6.9");
    Service::Fault slow;
    slow.kind = Service::Fault::Kind::delayHeaders;
    slow.delayMs = 1000;
    service.addFault (content::operations::getVersionsAndInfo, slow);
    const auto before = service.getRequestCount();

    std::thread asking ([&cache]
                        { cache.VersionsAndInfoCheck (false); });
    const auto asked = service.waitForRequestCount (before + 1, 10000);
    const auto during = cache.getVersions();
    asking.join();
    ASSERT_TRUE (asked);

    EXPECT_TRUE (during.serverReached);
    EXPECT_TRUE (during.newerVersionAvailable);
    EXPECT_EQ ("4.7.1", during.latestVersionString);

    const auto after = cache.getVersions();
    EXPECT_TRUE (after.serverReached);
    EXPECT_FALSE (after.newerVersionAvailable);
    EXPECT_EQ ("4.6.9", after.latestVersionString);
}

// The version reader takes the result element by its exact name and reads what is no number as 0.
TEST (VersionAnswers, AreReadByTheirExactNames)
{
    VersionsAndInfo versions;
    versions.messages1 = { "kept" };

    const auto document = Service::versionsAndInfoDocument ({});
    EXPECT_FALSE (Cache::readVersionsAndInfo (document.replace ("GetVersionsAndInfoResult", "getversionsandinforesult"), versions));
    EXPECT_FALSE (Cache::readVersionsAndInfo (document.replace ("GetVersionsAndInfoResult", "OtherResult"), versions));
    EXPECT_FALSE (Cache::readVersionsAndInfo ("<GetVersionsAndInfoResult>", versions));
    EXPECT_FALSE (Cache::readVersionsAndInfo ({}, versions));
    EXPECT_EQ (juce::StringArray ({ "kept" }), versions.messages1);

    const auto odd = "<GetVersionsAndInfoResult xmlns:a=\"x\" xmlns:b=\"y\">"
                     "<A:EARLIESTCOMPATIBLEVERSION>abc</A:EARLIESTCOMPATIBLEVERSION>"
                     "<a:LatestVersion> -12x</a:LatestVersion><a:LatestVersion>99</a:LatestVersion>"
                     "<a:Values1><b:int>7</b:int><b:int>seven</b:int><b:int>99999999999</b:int></a:Values1>"
                     "<a:Messages2><b:string>one</b:string>text between<b:string> two </b:string></a:Messages2>"
                     "</GetVersionsAndInfoResult>";

    ASSERT_TRUE (Cache::readVersionsAndInfo (odd, versions));
    EXPECT_EQ (0, versions.earliestCompatibleVersion);
    EXPECT_EQ (-12, versions.latestVersion); // the first field of a name counts
    EXPECT_EQ (juce::Array<int> ({ 7, 0, std::numeric_limits<int>::max() }), versions.values1);
    EXPECT_EQ (juce::StringArray ({ "one", " two " }), versions.messages2);
    EXPECT_EQ (juce::StringArray ({ "kept" }), versions.messages1); // no such field: kept
    EXPECT_EQ ("", versions.latestVersionString);
}
} // namespace
