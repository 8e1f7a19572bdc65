/*
 * Finds or starts the account test server once per process and keeps the outcome, good or bad.
 * Either way the address and application id come from an environment file, read by the same
 * function. Failures travel as text in problem instead of exceptions.
 */
#include "support/account/AccountBackend.h"

#include <cstdlib>
#include <memory>

#ifndef SONOPLATE_SOURCE_DIR
    #error "SONOPLATE_SOURCE_DIR must name the source tree"
#endif

namespace testsupport
{
namespace
{
constexpr int startTimeoutMs = 180000;

juce::File scriptFolder()
{
    return juce::File (SONOPLATE_SOURCE_DIR).getChildFile ("tests/support/parse-server");
}

// Reads NAME=value lines. Each line is split at its first "=", so a value may contain more of
// them; other names are ignored, and the last line wins for a repeated name.
AccountBackend readEnvironmentFile (const juce::File& file)
{
    AccountBackend backend;

    if (! file.existsAsFile())
    {
        backend.problem = "the account test server's file " + file.getFullPathName()
                          + " is missing: its start failed (see the ctest output of account_backend_start)";
        return backend;
    }

    juce::StringArray lines;
    file.readLines (lines);

    for (const auto& line : lines)
    {
        const auto name = line.upToFirstOccurrenceOf ("=", false, false);
        const auto value = line.fromFirstOccurrenceOf ("=", false, false);

        if (name == "SONOPLATE_ACCOUNT_SERVER_URL")
            backend.serverUrl = value;
        else if (name == "SONOPLATE_ACCOUNT_APP_ID")
            backend.applicationId = value;
    }

    if (backend.serverUrl.isEmpty() || backend.applicationId.isEmpty())
        backend.problem = file.getFullPathName() + " names no server address or application id";

    return backend;
}

// The server this process started; stopped when the process ends.
struct OwnServer
{
    // createTempFile only picks an unused path. The scripts receive it as their state folder.
    juce::File state = juce::File::createTempFile ("account-backend");

    ~OwnServer()
    {
        juce::ChildProcess stop;

        if (stop.start (juce::StringArray { "bash", scriptFolder().getChildFile ("stop.sh").getFullPathName(), state.getFullPathName() }))
            stop.waitForProcessToFinish (30000);

        state.deleteRecursively();
    }
};

AccountBackend startOwn()
{
    // Set before start.sh runs, so stop.sh runs at process exit even after a failed start.
    static std::unique_ptr<OwnServer> own;
    own = std::make_unique<OwnServer>();

    juce::ChildProcess start;
    AccountBackend backend;

    if (! start.start (juce::StringArray { "bash", scriptFolder().getChildFile ("start.sh").getFullPathName(), own->state.getFullPathName() }))
    {
        backend.problem = "cannot run " + scriptFolder().getChildFile ("start.sh").getFullPathName();
        return backend;
    }

    // Reading the output before waiting keeps a talkative script from blocking on a full pipe, and
    // supplies the text for the problem below.
    const auto output = start.readAllProcessOutput();

    if (! start.waitForProcessToFinish (startTimeoutMs) || start.getExitCode() != 0)
    {
        backend.problem = "the account test server did not start: " + output.trim();
        return backend;
    }

    return readEnvironmentFile (own->state.getChildFile ("backend.env"));
}
} // namespace

const AccountBackend& accountBackend()
{
    // The static initialiser runs once, even with several threads calling. A failure is kept too,
    // so later calls do not try again.
    static const AccountBackend backend = []
    {
        // An empty variable counts as unset.
        const auto* named = std::getenv ("SONOPLATE_ACCOUNT_BACKEND");
        return named != nullptr && *named != 0 ? readEnvironmentFile (juce::File (named)) : startOwn();
    }();

    return backend;
}

juce::String uniqueLoginName (const juce::String& prefix)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    auto& random = juce::Random::getSystemRandom();
    juce::String name = prefix + "_";

    // 36 covers the 26 letters and 10 digits and leaves out the array's terminating null.
    for (int i = 0; i < 12; ++i)
        name << letters[random.nextInt (36)];

    return name;
}
} // namespace testsupport
