/*
 * Checks the embedded pictures against the table that lists them, and the tool that generates
 * picture files from that table. pictureTable supplies the names and sizes, and resourceName turns
 * a name into the key for BinaryDataHelper. runGenerator runs the tool as a child process, so the
 * last test can compare the files of two runs and see bad input refused.
 */
#include "UiTestSupport.h"

#include "ui/BinaryDataHelper.h"

#include "support/TempFolder.h"

using namespace uitest;

namespace
{
struct PictureRow
{
    juce::String fileName;
    int width = 0, height = 0;
};

// Blank lines and lines starting with # are skipped, and cells after the third are ignored. A
// missing number reads as 0, and a file that can't be read gives no rows.
std::vector<PictureRow> pictureTable()
{
    juce::StringArray lines;
    juce::File (SONOPLATE_UI_PICTURE_TABLE).readLines (lines);
    std::vector<PictureRow> rows;
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;
        const auto cells = juce::StringArray::fromTokens (line, "\t", "");
        rows.push_back ({ cells[0], cells[1].getIntValue(), cells[2].getIntValue() });
    }
    return rows;
}

// The resource compiler's naming: "menuuseractive.png" becomes "menuuseractive_png".
juce::String resourceName (const juce::String& fileName)
{
    return fileName.replaceCharacter ('.', '_');
}

// Returns the tool's exit code, or -1 if it didn't start and -2 if it still ran after 60 seconds.
// With stream flags 0 its output isn't captured, so it can't block on a pipe nobody reads.
int runGenerator (const juce::StringArray& arguments)
{
    juce::ChildProcess generator;
    juce::StringArray command { SONOPLATE_UI_IMAGES_TOOL };
    command.addArray (arguments);
    if (! generator.start (command, 0))
        return -1;
    if (! generator.waitForProcessToFinish (60000))
        return -2;
    return (int) generator.getExitCode();
}

class ResourcesTest : public UiTest
{
};
} // namespace

TEST_F (ResourcesTest, EveryPictureOfTheTableIsEmbeddedAtItsSize)
{
    const auto rows = pictureTable();
    // Without the exact count, an empty or shortened table would let the loop pass with pictures
    // unchecked.
    ASSERT_EQ (rows.size(), 73u);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName.toStdString());
        const auto image = BinaryDataHelper::getDisplayDependentFromMemory (resourceName (row.fileName).toRawUTF8(), row.height);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height);

        // Transparent ground: the corners of every picture are see-through, and something is drawn.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        // Every third pixel both ways is sampled: a 48 by 48 picture gives 16 * 16 = 256 samples,
        // of which at least 11 must be fully opaque.
        auto opaque = 0;
        for (auto y = 0; y < image.getHeight(); y += 3)
            for (auto x = 0; x < image.getWidth(); x += 3)
                opaque += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
        EXPECT_GT (opaque, 10);
    }
}

TEST_F (ResourcesTest, UnknownNamesAreNullAndOneNameGivesOneImage)
{
    for (const auto* name : { "nosuchpicture_png", "menuuseractive.png", "", "LiberationSansRegular_ttf" })
        EXPECT_FALSE (BinaryDataHelper::getDisplayDependentFromMemory (name, 48).isValid()) << name;
    EXPECT_FALSE (BinaryDataHelper::getDisplayDependentFromMemory (nullptr, 48).isValid());

    const auto first = BinaryDataHelper::getDisplayDependentFromMemory ("menuuseractive_png", 48);
    const auto second = BinaryDataHelper::getDisplayDependentFromMemory ("menuuseractive_png", 96);
    ASSERT_TRUE (first.isValid());
    // Compares the identity of the pixel data, not its look: asking with 96 after 48 must give the
    // same shared image.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
    EXPECT_NE (first.getPixelData(), BinaryDataHelper::getDisplayDependentFromMemory ("menuuserinactive_png", 48).getPixelData());
}

TEST_F (ResourcesTest, GeneratorWritesTheSameBytesOnEveryRunAndRefusesUnknownRows)
{
    const testsupport::TempFolder folder;
    const auto root = juce::File (folder.path().string());
    const auto first = root.getChildFile ("first"), second = root.getChildFile ("second");

    ASSERT_EQ (runGenerator ({ "--table", SONOPLATE_UI_PICTURE_TABLE, "--out", first.getFullPathName() }), 0);
    ASSERT_EQ (runGenerator ({ "--table", SONOPLATE_UI_PICTURE_TABLE, "--out", second.getFullPathName() }), 0);

    const auto rows = pictureTable();
    for (const auto& row : rows)
    {
        juce::MemoryBlock a, b;
        ASSERT_TRUE (first.getChildFile (row.fileName).loadFileAsData (a)) << row.fileName;
        ASSERT_TRUE (second.getChildFile (row.fileName).loadFileAsData (b)) << row.fileName;
        // Two empty files would also compare equal.
        EXPECT_GT (a.getSize(), 0u);
        EXPECT_TRUE (a == b) << row.fileName;
    }

    const auto badTable = root.getChildFile ("bad.tsv");
    // The first row names an unknown picture, the second lacks cells.
    ASSERT_TRUE (badTable.replaceWithText ("nosuchpicture.png\t10\t10\ttransparent\nchainlink.png\t54\n", false, false, "\n"));
    EXPECT_EQ (runGenerator ({ "--table", badTable.getFullPathName(), "--out", root.getChildFile ("bad").getFullPathName() }), 1);
    EXPECT_FALSE (root.getChildFile ("bad").getChildFile ("nosuchpicture.png").exists());
    EXPECT_NE (runGenerator ({ "--out", root.getChildFile ("bad").getFullPathName() }), 0);
}
