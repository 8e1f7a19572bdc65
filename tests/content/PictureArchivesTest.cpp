// Unpacking the carried picture archives into the image folder.
#include "content/PictureArchives.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The archives live in a map in memory and reach the code under test through a lookup function, so
// each test decides which numbers exist and what bytes they hold. Unpacking goes to a real folder
// below a temporary one.
class PictureArchives : public ::testing::Test
{
protected:
    // An archive of the named files, each holding its name as text.
    static juce::MemoryBlock archiveOf (const juce::StringArray& names)
    {
        juce::ZipFile::Builder builder;

        // The builder takes ownership of each stream. The stream keeps its own copy of the text,
        // so it doesn't depend on the name once it is made.
        for (const auto& name : names)
            builder.addEntry (new juce::MemoryInputStream (name.toRawUTF8(), name.getNumBytesAsUTF8(), true), 9, name, juce::Time());

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    // Stored under the resource name made from the number, which is the name the unpacking asks
    // for.
    void carry (int number, juce::MemoryBlock bytes) { resources[content::pictureArchiveResourceName (number).toStdString()] = std::move (bytes); }

    appdatabase::NamedResourceLookup lookup()
    {
        // The lambda reads the map at the time of the call, so archives carried later are found
        // too. The pointer it returns belongs to the map and is good only while that entry stays
        // unchanged; an unknown name gives null and size 0.
        return [this] (const char* name, int& size) -> const char*
        {
            const auto found = resources.find (name);
            size = found != resources.end() ? (int) found->second.getSize() : 0;
            return found != resources.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
        };
    }

    juce::String textOf (const juce::String& name) const { return images.getChildFile (name).loadFileAsString(); }

    // Declared before images, whose initialiser uses its path. The img folder itself is not
    // created here, so tests that don't make it start without one.
    testsupport::TempFolder folder { "sonoplate-archives" };
    juce::File images = juce::File (juce::String (folder.path().string())).getChildFile ("img");
    std::map<std::string, juce::MemoryBlock> resources;
};

TEST_F (PictureArchives, NamesFollowTheNumber)
{
    // The file name has a dot where the resource name has an underscore, and the number is not
    // padded.
    EXPECT_EQ ("zip_img1.zip", content::pictureArchiveFileName (1));
    EXPECT_EQ ("zip_img10_zip", content::pictureArchiveResourceName (10));
}

TEST_F (PictureArchives, EveryArchiveUpToTheFirstMissingOneIsUnpackedOverTheFolder)
{
    ASSERT_TRUE (images.createDirectory());
    // Every archived file holds its own name as text, so reading "a.png" back instead of "old"
    // proves the file was replaced.
    ASSERT_TRUE (images.getChildFile ("a.png").replaceWithText ("old"));
    carry (1, archiveOf ({ "a.png", "b.png" }));
    carry (2, archiveOf ({ "c.png" }));
    carry (4, archiveOf ({ "after-a-gap.png" }));

    // Number 3 is missing, so the count ends at 2 and archive 4 is not reached.
    EXPECT_EQ (2, content::unpackPictureArchives (lookup(), images));

    EXPECT_EQ ("a.png", textOf ("a.png"));
    EXPECT_EQ ("c.png", textOf ("c.png"));
    EXPECT_FALSE (images.getChildFile ("after-a-gap.png").exists());
}

TEST_F (PictureArchives, AnEmptyOrDamagedArchiveStopsTheUnpacking)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock second;
    };

    // Both cases sit between two good archives: the first must still count, and the third must
    // stay untouched although it is valid.
    for (auto& c : { Case { "empty", {} }, Case { "not an archive", juce::MemoryBlock ("not a zip file", 14) } })
    {
        SCOPED_TRACE (c.what);
        // Folder and map are emptied for each case, or files from the previous case could satisfy
        // or spoil the checks.
        images.deleteRecursively();
        resources.clear();
        carry (1, archiveOf ({ "a.png" }));
        carry (2, c.second);
        carry (3, archiveOf ({ "c.png" }));

        EXPECT_EQ (1, content::unpackPictureArchives (lookup(), images));
        EXPECT_TRUE (images.getChildFile ("a.png").existsAsFile());
        EXPECT_FALSE (images.getChildFile ("c.png").exists());
    }
}

TEST_F (PictureArchives, AnEntryOutsideTheFolderStopsTheUnpackingAndWritesNothingThere)
{
    // The bad entry stands between two good ones, and the whole archive then counts as not
    // unpacked: the result is 0 and archive 2 is not tried.
    carry (1, archiveOf ({ "a.png", "../outside.png", "z.png" }));
    carry (2, archiveOf ({ "c.png" }));

    EXPECT_EQ (0, content::unpackPictureArchives (lookup(), images));

    EXPECT_FALSE (images.getSiblingFile ("outside.png").exists());
    EXPECT_FALSE (images.getChildFile ("c.png").exists());
}

TEST_F (PictureArchives, AnEntryThatIsNoPictureNameOrCannotBeWrittenStopsTheUnpacking)
{
    // A folder with something in it takes the place of blocked.png, so a file of that name can't
    // be written.
    ASSERT_TRUE (images.getChildFile ("blocked.png").getChildFile ("inside").create().wasOk());

    // The three names fail for different reasons: the target is a folder, the name has a path in
    // it, or it starts with a dot.
    for (const auto& name : { juce::String ("blocked.png"), juce::String ("sub/b.png"), juce::String (".hidden.png") })
    {
        SCOPED_TRACE (name);
        resources.clear();
        // The file from the previous round has to go, so that finding it below shows this round
        // wrote it. Entries before the bad one stay on disk although their archive isn't counted.
        images.getChildFile ("a.png").deleteFile();
        carry (1, archiveOf ({ "a.png", name, "z.png" }));
        carry (2, archiveOf ({ "c.png" }));

        EXPECT_EQ (0, content::unpackPictureArchives (lookup(), images));
        EXPECT_TRUE (images.getChildFile ("a.png").existsAsFile());
        EXPECT_FALSE (images.getChildFile ("z.png").exists());
        EXPECT_FALSE (images.getChildFile ("sub").exists());
        EXPECT_FALSE (images.getChildFile ("c.png").exists());
    }
}

TEST_F (PictureArchives, NoLookupUnpacksNothing)
{
    // A null lookup is accepted and means that there are no archives.
    EXPECT_EQ (0, content::unpackPictureArchives (nullptr, images));
}
} // namespace
