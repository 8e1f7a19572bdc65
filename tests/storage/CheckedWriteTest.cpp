// The one writer of the program's files: a write that cannot be completed in any way leaves the old file
// as it was and no temporary beside it, and says so; a complete one replaces the file in one rename.
#include "storage/CheckedWrite.h"

#include "support/SmallDisk.h"
#include "support/TempFolder.h"
#include "support/juce/FaultyFiles.h"
#include "support/juce/FolderEntries.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace
{
using testsupport::FaultyFiles;
using testsupport::FileFault;
using testsupport::namesIn;

juce::MemoryBlock patternOf (size_t size, int seed)
{
    juce::MemoryBlock block (size);
    juce::Random random (seed);

    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (block.getData())[i] = (char) random.nextInt (256);

    return block;
}

// A block's bytes, comparable also when there are none.
std::string asBytes (const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return asBytes (bytes);
}

class CheckedWrite : public ::testing::Test
{
protected:
    testsupport::TempFolder temp { "sonoplate-checked-write" };
    const juce::File folder { juce::String (temp.path().string()) };
    const juce::File target = folder.getChildFile ("products.xml");
};
} // namespace

TEST_F (CheckedWrite, AWholeWriteReplacesTheFileAndLeavesNothingBeside)
{
    const auto old = patternOf (5000, 1);
    ASSERT_TRUE (checkedwrite::write (target, old).wasOk());
    EXPECT_EQ (bytesOf (target), asBytes (old));

    for (const size_t size : { (size_t) 0, (size_t) 1, (size_t) 204814 })
    {
        const auto content = patternOf (size, (int) size + 2);
        const auto result = checkedwrite::write (target, content);
        EXPECT_TRUE (result.wasOk()) << result.message;
        EXPECT_EQ (target.getSize(), (juce::int64) size);
        EXPECT_EQ (bytesOf (target), asBytes (content));
        EXPECT_EQ (namesIn (folder), juce::StringArray ("products.xml"));
    }

    // Text goes as its UTF-8 bytes, nothing added.
    const auto text = juce::String::fromUTF8 ("<a>Gr\xc3\xbc\xc3\x9f"
                                              "e</a>\r\n");
    ASSERT_TRUE (checkedwrite::writeText (target, text).wasOk());
    EXPECT_EQ (bytesOf (target), text.toStdString());
}

// A disk that refuses a write, one that takes part of the bytes without a word, a sync that fails, a
// file that cannot be created, a temporary that vanishes before the rename: at any byte, the old file
// stays whole, nothing is left beside it and the result names what happened.
TEST_F (CheckedWrite, AnyFailureLeavesTheOldFileAndNoTemporary)
{
    const auto old = patternOf (3000, 7);
    const auto content = patternOf (204814, 8);

    struct Row
    {
        FileFault fault;
        juce::int64 afterBytes;
        checkedwrite::Outcome outcome;
        const char* says;
    };

    const Row rows[] = {
        { FileFault::refuseAfter, 0, checkedwrite::Outcome::writeFailed, "refused a write" },
        { FileFault::refuseAfter, 1, checkedwrite::Outcome::writeFailed, "refused a write" },
        { FileFault::refuseAfter, 16384, checkedwrite::Outcome::writeFailed, "refused a write" },
        { FileFault::refuseAfter, 204813, checkedwrite::Outcome::writeFailed, "refused a write" },
        { FileFault::keepOnlyFirst, 0, checkedwrite::Outcome::incomplete, "only 0 of 204814 bytes" },
        { FileFault::keepOnlyFirst, 16384, checkedwrite::Outcome::incomplete, "only 16384 of 204814 bytes" },
        { FileFault::keepOnlyFirst, 204813, checkedwrite::Outcome::incomplete, "only 204813 of 204814 bytes" },
        { FileFault::failSync, 0, checkedwrite::Outcome::syncFailed, "synced" },
        { FileFault::cannotCreate, 0, checkedwrite::Outcome::cannotOpen, "created" },
        { FileFault::vanishBeforeRename, 0, checkedwrite::Outcome::incomplete, "bytes reached the disk" },
    };

    for (const bool hadFile : { true, false })
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String ((int) row.fault) + " after " + juce::String (row.afterBytes) + (hadFile ? " over a file" : " with no file"));
            target.deleteFile();

            if (hadFile)
            {
                ASSERT_TRUE (checkedwrite::write (target, old).wasOk());
            }

            const FaultyFiles faults (row.fault, row.afterBytes);
            checkedwrite::Options options;
            options.open = faults.opener();

            const auto result = checkedwrite::write (target, content, options);
            EXPECT_FALSE (result.wasOk());
            EXPECT_EQ (result.outcome, row.outcome);
            EXPECT_TRUE (result.message.contains (row.says)) << result.message;
            EXPECT_TRUE (result.message.contains (target.getFullPathName())) << result.message;
            EXPECT_GE (faults.getStrikes(), 1);

            EXPECT_EQ (target.existsAsFile(), hadFile);
            if (hadFile)
            {
                EXPECT_EQ (bytesOf (target), asBytes (old));
            }
            EXPECT_EQ (namesIn (folder), hadFile ? juce::StringArray ("products.xml") : juce::StringArray());
        }
    }
}

TEST_F (CheckedWrite, AFillerThatGivesUpWritesNothing)
{
    ASSERT_TRUE (checkedwrite::writeText (target, "old").wasOk());

    const auto result = checkedwrite::write (target, [] (juce::OutputStream& out)
                                             { return out.write ("new", 3) && false; });
    EXPECT_EQ (result.outcome, checkedwrite::Outcome::abandoned);
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (namesIn (folder), juce::StringArray ("products.xml"));

    // A missing folder cannot take a temporary.
    const auto nowhere = folder.getChildFile ("missing").getChildFile ("x.xml");
    EXPECT_EQ (checkedwrite::writeText (nowhere, "x").outcome, checkedwrite::Outcome::cannotOpen);
    EXPECT_FALSE (nowhere.getParentDirectory().exists());
}

// createOnly never touches what stands at the name: a file, a link to a file elsewhere, a dangling
// link, or a file that appears while the write runs.
TEST_F (CheckedWrite, CreateOnlyLeavesAnythingAtTheNameAlone)
{
    testsupport::TempFolder elsewhereFolder { "sonoplate-checked-elsewhere" };
    const juce::File elsewhere (juce::String (elsewhereFolder.path().string()));
    checkedwrite::Options createOnly;
    createOnly.placement = checkedwrite::Placement::createOnly;

    ASSERT_TRUE (elsewhere.getChildFile ("theirs").replaceWithText ("theirs"));
    ASSERT_TRUE (elsewhere.getChildFile ("theirs").createSymbolicLink (folder.getChildFile ("link"), false));
    ASSERT_TRUE (elsewhere.getChildFile ("gone").createSymbolicLink (folder.getChildFile ("dangling"), false));
    ASSERT_TRUE (folder.getChildFile ("file").replaceWithText ("mine"));

    for (const auto* name : { "link", "dangling", "file" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (checkedwrite::writeText (folder.getChildFile (name), "new", createOnly).outcome, checkedwrite::Outcome::targetTaken);
    }

    EXPECT_EQ (elsewhere.getChildFile ("theirs").loadFileAsString(), "theirs");
    EXPECT_FALSE (elsewhere.getChildFile ("gone").exists());
    EXPECT_EQ (folder.getChildFile ("file").loadFileAsString(), "mine");

    // The name taken while the bytes were written.
    const auto racing = folder.getChildFile ("racing");
    createOnly.open = [racing, real = checkedwrite::fileStreamOpener()] (const juce::File& temporary)
    {
        racing.replaceWithText ("raced");
        return real (temporary);
    };
    EXPECT_EQ (checkedwrite::writeText (racing, "new", createOnly).outcome, checkedwrite::Outcome::targetTaken);
    EXPECT_EQ (racing.loadFileAsString(), "raced");
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "dangling", "file", "link", "racing" }));

    // A free name is written.
    createOnly.open = nullptr;
    ASSERT_TRUE (checkedwrite::writeText (folder.getChildFile ("free"), "new", createOnly).wasOk());
    EXPECT_EQ (folder.getChildFile ("free").loadFileAsString(), "new");
}

TEST_F (CheckedWrite, CopiesFilesAndFoldersAndRemovesWhatACrashLeft)
{
    const auto source = folder.getChildFile ("source");
    ASSERT_TRUE (source.getChildFile ("sub").createDirectory().wasOk());
    const auto big = patternOf (300000, 3);
    ASSERT_TRUE (source.getChildFile ("a.png").replaceWithData (big.getData(), big.getSize()));
    ASSERT_TRUE (source.getChildFile ("sub").getChildFile ("b.jpg").replaceWithText ("b"));

    // A write a crash cut short left its temporary; the copy leaves it out and the clean-up removes it.
    const auto leftover = source.getChildFile (".a.png.0123abcd.partial");
    ASSERT_TRUE (leftover.replaceWithText ("cut"));
    EXPECT_TRUE (checkedwrite::isTemporaryName (leftover.getFileName()));
    for (const auto* name : { "a.png", ".a.png", ".a.png.partial", ".a.png.0123abcX.partial", ".0123abcd.partial" })
        EXPECT_FALSE (checkedwrite::isTemporaryName (name)) << name;

    const auto copy = folder.getChildFile ("copy");
    ASSERT_TRUE (checkedwrite::copyFolder (source, copy).wasOk());
    EXPECT_EQ (bytesOf (copy.getChildFile ("a.png")), asBytes (big));
    EXPECT_EQ (copy.getChildFile ("sub").getChildFile ("b.jpg").loadFileAsString(), "b");
    EXPECT_EQ (namesIn (copy), juce::StringArray ({ "a.png", "sub" }));

    checkedwrite::removeLeftovers (source);
    EXPECT_EQ (namesIn (source), juce::StringArray ({ "a.png", "sub" }));

    // A copy that fails half-way keeps the target as it was.
    const FaultyFiles faults (FileFault::keepOnlyFirst, 1000);
    checkedwrite::Options options;
    options.open = faults.opener();
    ASSERT_TRUE (checkedwrite::writeText (target, "old").wasOk());
    EXPECT_EQ (checkedwrite::copy (source.getChildFile ("a.png"), target, options).outcome, checkedwrite::Outcome::incomplete);
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (checkedwrite::copy (folder.getChildFile ("none"), target).outcome, checkedwrite::Outcome::abandoned);
}

// The same on a real disk that fills: at every level of free space a write either fits whole or
// leaves the old file; once there is room again, it is written.
TEST (CheckedWriteOnASmallDisk, AFillingDiskNeverLeavesACutFile)
{
    testsupport::SmallDisk disk (1024 * 1024);
    SONOPLATE_NEEDS_SMALL_DISK (disk);

    const juce::File folder (juce::String (disk.path().string()));
    const auto target = folder.getChildFile ("sonoplates.xml");
    const auto old = patternOf (20000, 11);
    const auto content = patternOf (204814, 12);

    for (const std::uint64_t pagesLeft : { 0, 1, 4, 5, 20, 49, 50, 51, 52, 60 })
    {
        SCOPED_TRACE ("pages left: " + juce::String ((int) pagesLeft));
        disk.makeRoom();
        ASSERT_TRUE (checkedwrite::write (target, old).wasOk());
        ASSERT_TRUE (disk.fillLeaving (pagesLeft * 4096));

        const auto result = checkedwrite::write (target, content);
        const auto now = bytesOf (target);

        if (result.wasOk())
            EXPECT_TRUE (now == asBytes (content)) << now.size();
        else
            EXPECT_TRUE (now == asBytes (old)) << now.size() << " bytes: " << result.message;

        EXPECT_EQ (namesIn (folder), juce::StringArray ({ ".filler", "sonoplates.xml" }));
    }

    disk.makeRoom();
    ASSERT_TRUE (checkedwrite::write (target, content).wasOk());
    EXPECT_EQ (bytesOf (target), asBytes (content));
}

TEST (CheckedWriteOnASmallDisk, AReadOnlyDiskIsRefusedAndLeftAsItWas)
{
    testsupport::SmallDisk disk (256 * 1024);
    SONOPLATE_NEEDS_SMALL_DISK (disk);

    const juce::File folder (juce::String (disk.path().string()));
    const auto target = folder.getChildFile ("SonoPlate.Properties");
    ASSERT_TRUE (checkedwrite::writeText (target, "old").wasOk());
    ASSERT_EQ (::mount ("tmpfs", disk.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror (errno);

    const auto result = checkedwrite::writeText (target, "new");
    EXPECT_EQ (result.outcome, checkedwrite::Outcome::cannotOpen);
    EXPECT_EQ (target.loadFileAsString(), "old");
}
