// The earlier installation's folder: each file moves alone and never over a current one; the folder goes
// only when both moved, and links in it are not followed.
#include "app/DirectoryCorrector.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
class EarlierInstallation : public ::testing::Test
{
protected:
    juce::File file (const juce::String& relative) const { return base.getChildFile (relative); }

    static void write (const juce::File& f, const juce::String& text)
    {
        ASSERT_TRUE (f.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (f.replaceWithText (text));
    }

    testsupport::TempFolder folder { "sonoplate-migration" };
    const juce::File base { juce::String (folder.path().string()) };
    const juce::File root = file ("Application Support/SonoPlate");
    const juce::File earlier = file ("Application Support/SonoPlateEditor");
    const juce::File earlierPresets = earlier.getChildFile ("SonoPlates.settings");
    const juce::File earlierSettings = earlier.getChildFile ("SonoPlateEditor.settings");
    const juce::File presets = root.getChildFile ("SonoPlate.UserSonoPlates");
    const juce::File settings = root.getChildFile ("SonoPlate.Properties");
};
} // namespace

TEST_F (EarlierInstallation, NoneMovesNothing)
{
    DirectoryCorrector corrector (root);
    EXPECT_TRUE (corrector.corrected);
    EXPECT_FALSE (presets.exists());
    EXPECT_FALSE (settings.exists());
}

TEST_F (EarlierInstallation, BothFilesMoveUnderTheCurrentNamesAndTheFolderGoes)
{
    write (earlierPresets, "presets");
    write (earlierSettings, "settings");
    write (earlier.getChildFile ("other.txt"), "other");

    DirectoryCorrector corrector (root);

    EXPECT_TRUE (corrector.corrected);
    EXPECT_EQ (presets.loadFileAsString(), "presets");
    EXPECT_EQ (settings.loadFileAsString(), "settings");
    EXPECT_FALSE (earlier.exists());
}

TEST_F (EarlierInstallation, EachFileMovesAloneAndTheFolderStaysUnlessBothMoved)
{
    // Settings file only (the first file missing): it moves, the folder stays.
    write (earlierSettings, "settings");
    EXPECT_TRUE (DirectoryCorrector::migrate (root));
    EXPECT_EQ (settings.loadFileAsString(), "settings");
    EXPECT_FALSE (presets.exists());
    EXPECT_TRUE (earlier.isDirectory());

    // Presets file only.
    write (earlierPresets, "presets");
    EXPECT_TRUE (DirectoryCorrector::migrate (root));
    EXPECT_EQ (presets.loadFileAsString(), "presets");
    EXPECT_TRUE (earlier.isDirectory());
}

TEST_F (EarlierInstallation, ACurrentFileIsNeverReplaced)
{
    write (settings, "current settings");
    write (earlierSettings, "earlier settings");
    write (earlierPresets, "earlier presets");

    EXPECT_TRUE (DirectoryCorrector::migrate (root));

    EXPECT_EQ (settings.loadFileAsString(), "current settings");
    EXPECT_EQ (earlierSettings.loadFileAsString(), "earlier settings");
    EXPECT_EQ (presets.loadFileAsString(), "earlier presets");
    EXPECT_TRUE (earlier.isDirectory());
}

TEST_F (EarlierInstallation, LinksInTheFolderAreNotFollowed)
{
    const auto outside = file ("outside");
    write (outside.getChildFile ("keep.txt"), "keep");
    write (earlierPresets, "presets");
    write (earlierSettings, "settings");
    ASSERT_TRUE (outside.createSymbolicLink (earlier.getChildFile ("linked"), true));

    EXPECT_TRUE (DirectoryCorrector::migrate (root));

    EXPECT_FALSE (earlier.exists());
    EXPECT_EQ (outside.getChildFile ("keep.txt").loadFileAsString(), "keep");
}

TEST_F (EarlierInstallation, AnEarlierFolderThatIsALinkIsLeftAlone)
{
    const auto elsewhere = file ("elsewhere");
    write (elsewhere.getChildFile ("SonoPlates.settings"), "presets");
    write (elsewhere.getChildFile ("SonoPlateEditor.settings"), "settings");
    ASSERT_TRUE (root.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.createSymbolicLink (earlier, true));

    EXPECT_TRUE (DirectoryCorrector::migrate (root));

    EXPECT_FALSE (presets.exists());
    EXPECT_TRUE (elsewhere.getChildFile ("SonoPlates.settings").existsAsFile());
}
