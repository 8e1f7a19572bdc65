// The OS release name and hardware model, read below a root folder that each case builds.
#include "model/PlatformFacts.h"

#include "support/AllocationCount.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct Tree
{
    testsupport::TempFolder folder { "sonoplate-platform" };

    juce::File root() const { return juce::File (folder.path().string()); }

    void write (const char* path, const juce::MemoryBlock& bytes) const
    {
        const auto file = root().getChildFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    void write (const char* path, const juce::String& text) const
    {
        write (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
};
} // namespace

TEST (PlatformFacts, ReadsPrettyNameAndProductName)
{
    struct Case
    {
        const char* osRelease; // null: no file
        const char* libOsRelease;
        const char* productName;
        const char* expectedOs;
        const char* expectedModel;
    };

    const Case cases[] = {
        { "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", nullptr, "OptiPlex 7070\n", "Debian GNU/Linux 12 (bookworm)", "OptiPlex 7070" },
        { "PRETTY_NAME='Single Quoted'\n", nullptr, "  Padded Model \t\n", "Single Quoted", "Padded Model" },
        { "PRETTY_NAME=Bare\n", nullptr, "", "Bare", "" },
        { "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"\n", nullptr, nullptr, "Say \"hi\" \\ there", "" },
        { nullptr, "PRETTY_NAME=\"From usr/lib\"\n", nullptr, "From usr/lib", "" },
        { "PRETTY_NAME=\"From etc\"\n", "PRETTY_NAME=\"From usr/lib\"\n", nullptr, "From etc", "" },
        { "NAME=NoPrettyName\n", nullptr, nullptr, "Linux", "" },
        { "PRETTY_NAME=\"\"\n", nullptr, nullptr, "Linux", "" },
        { nullptr, nullptr, nullptr, "Linux", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedOs);
        Tree tree;

        if (c.osRelease != nullptr)
            tree.write ("etc/os-release", juce::String (c.osRelease));
        if (c.libOsRelease != nullptr)
            tree.write ("usr/lib/os-release", juce::String (c.libOsRelease));
        if (c.productName != nullptr)
            tree.write ("sys/class/dmi/id/product_name", juce::String (c.productName));

        const auto facts = PlatformFacts::read (tree.root());
        EXPECT_EQ (facts.osVersionText, c.expectedOs);
        EXPECT_EQ (facts.hardwareModel, c.expectedModel);
    }
}

TEST (PlatformFacts, UnreadableOrForeignFilesGiveTheFallbacks)
{
    Tree tree;

    // Not UTF-8.
    juce::MemoryBlock binary;
    for (int i = 0; i < 256; ++i)
        binary.append ("\xff\xfe\x80", 3);
    tree.write ("etc/os-release", binary);
    tree.write ("sys/class/dmi/id/product_name", binary);

    auto facts = PlatformFacts::read (tree.root());
    EXPECT_EQ (facts.osVersionText, "Linux");
    EXPECT_EQ (facts.hardwareModel, "");

    // Folders where files are expected.
    Tree folders;
    ASSERT_TRUE (folders.root().getChildFile ("etc/os-release").createDirectory().wasOk());
    ASSERT_TRUE (folders.root().getChildFile ("sys/class/dmi/id/product_name").createDirectory().wasOk());
    facts = PlatformFacts::read (folders.root());
    EXPECT_EQ (facts.osVersionText, "Linux");
    EXPECT_EQ (facts.hardwareModel, "");

    // Only the first 64 KB of a huge release file are looked at.
    Tree huge;
    huge.write ("etc/os-release", juce::String::repeatedString ("X=1\n", 20000) + "PRETTY_NAME=Far\n");
    EXPECT_EQ (PlatformFacts::read (huge.root()).osVersionText, "Linux");
}

// A release name as long as the file may be is read in one pass: indexed and appended a character at a
// time it took time in the square of its length.
TEST (PlatformFacts, AQuotedNameAsLongAsTheFileMayBeIsReadInOnePass)
{
    if (! testsupport::AllocationCount::isAvailable())
        GTEST_SKIP() << "allocations are counted through a sanitizer's allocator";

    const auto body = juce::String::repeatedString ("ab\\\"", 60 * 1024 / 4);
    Tree tree;
    tree.write ("etc/os-release", "PRETTY_NAME=\"" + body + "\"\n");

    PlatformFacts facts;
    long long allocations = 0;

    {
        testsupport::AllocationCount count;
        facts = PlatformFacts::read (tree.root());
        allocations = count.count();
    }

    EXPECT_EQ (facts.osVersionText, juce::String::repeatedString ("ab\"", 60 * 1024 / 4));
    // The file's bytes, its lines and the texts cut from them.
    EXPECT_LE (allocations, 128);
}
