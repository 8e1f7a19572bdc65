// The version and build texts of any build values, the values this build carries, the release record
// of the what's-new notice and the export key.
#include "model/ApplicationVersion.h"
#include "model/DataModel.h"

#include <gtest/gtest.h>

namespace
{
// Only the build number has no default, so a case names just what it varies. The version numbers
// stay at 4, 7, 0.
applicationVersion::BuildValues values (int build, juce::String branch = "4.7.0", juce::String hash = "1a2b3c4d")
{
    // Positional initialisation, so the order major, minor, revision, build, branch, hash has to
    // match the fields of BuildValues.
    return { 4, 7, 0, build, branch, hash };
}
} // namespace

TEST (ApplicationVersion, TextsFollowTheBuildValues)
{
    struct Case
    {
        applicationVersion::BuildValues values;
        const char* version;
        const char* build;
        bool isPublic;
    };

    // The revision is padded to two digits (0 gives "00", 123 stays) and the build to four (6
    // gives "0006", 12345 stays). Build 0 drops the hash from the build text. A public branch is
    // recognised in any case, but only the lower-case spelling removes the branch from the version
    // text.
    const Case cases[] = {
        { values (6), "4.7.00-4.7.0", "0006 - 1a2b3c4d", false },
        { values (6, "release-public"), "4.7.00", "0006 - 1a2b3c4d", true },
        { values (6, "Public"), "4.7.00-Public", "0006 - 1a2b3c4d", true }, // the version text looks for "public" as written
        { values (0), "4.7.00-4.7.0", "0000", false },
        { values (12345), "4.7.00-4.7.0", "12345 - 1a2b3c4d", false },
        { values (6, "4.7.0", "1a2b3c4d5e6f"), "4.7.00-4.7.0", "0006 - 1a2b3c4d", false }, // hash cut to 8 digits
        { { 10, 12, 123, 7, "main", "abcdef01" }, "10.12.123-main", "0007 - abcdef01", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.values.branch + " " + juce::String (c.values.build));
        EXPECT_EQ (applicationVersion::versionText (c.values), c.version);
        EXPECT_EQ (applicationVersion::buildNumberText (c.values), c.build);
        EXPECT_EQ (applicationVersion::isPublicVersion (c.values), c.isPublic);
    }
}

TEST (ApplicationVersion, ThisBuildIsRelease4706)
{
    const auto& build = applicationVersion::thisBuild();
    EXPECT_EQ (build.major, 4);
    EXPECT_EQ (build.minor, 7);
    EXPECT_EQ (build.revision, 0);
    EXPECT_EQ (build.build, 6);
    EXPECT_EQ (build.branch, "4.7.0");
    // The hash is checked by form, not by value. The length check is needed because containsOnly
    // also accepts an empty text.
    EXPECT_EQ (build.shortHash.length(), 8);
    EXPECT_TRUE (build.shortHash.containsOnly ("0123456789abcdef"));

    // These texts must agree with the values above: branch "4.7.0" is not public, so it is
    // appended to "4.7.00".
    EXPECT_EQ (DataModel::getApplicationVersion(), "4.7.00-4.7.0");
    EXPECT_EQ (DataModel::getApplicationBuildNumber(), "0006 - " + build.shortHash);
    EXPECT_FALSE (DataModel::isThisBuiltOnMasterBranchAndAPublicVersion());

    EXPECT_EQ (DataModel::applicationVersionInfo.major, 4);
    EXPECT_EQ (DataModel::applicationVersionInfo.minor, 7);
    EXPECT_EQ (DataModel::applicationVersionInfo.revision, 0);
    EXPECT_EQ (DataModel::applicationVersionInfo.text,
               "Welcome to version 4.7.0 of the SonoPlate App.\n\n New in version 4.7.0: \n\n"
               " Added sonoplate 'save to file' and\n 'load from file' on Windows and Mac");
}

TEST (ApplicationVersion, StoredVersionIsComparedNumberByNumber)
{
    const auto release = values (6);

    struct Case
    {
        std::array<int, 4> stored;
        bool older;
    };

    const Case cases[] = {
        { { 4, 1, 10, 0 }, true }, // the settings' fallback on a first start
        { { 4, 7, 0, 5 }, true },
        { { 4, 6, 9, 9 }, true },
        { { 0, 0, 0, 0 }, true },
        { { 4, 7, 0, 6 }, false },
        { { 4, 7, 1, 0 }, false },
        { { 5, 0, 0, 0 }, false },
        { { 4, 8, -1, 0 }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (applicationVersion::isOlderThan (c.stored, release), c.older)
            << c.stored[0] << "." << c.stored[1] << "." << c.stored[2] << "." << c.stored[3];
}

TEST (ApplicationVersion, BuildSettingsHaveTheirForm)
{
    const auto key = applicationVersion::exportKeyText();
    // Length and alphabet are checked without writing the key into the test. The alphabet has no
    // "=", so padding would fail.
    EXPECT_EQ (key.length(), 141);
    EXPECT_TRUE (key.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
    EXPECT_TRUE (applicationVersion::privacyPolicyUrl().startsWith ("https://"));
    EXPECT_TRUE (applicationVersion::editorHelpUrl().startsWith ("https://"));
}
