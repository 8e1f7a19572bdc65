// The checksum check on files the test writes: the markers as the check finds them, the line-end and
// encoding rules of the hashed body, and files that are missing or not files.
#include "devmode/XmlChecksum.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class XmlChecksum : public ::testing::Test
{
protected:
    // The bytes go to disk as given, so line ends and byte-order marks reach the check unchanged.
    // The counter gives each call its own name, file1.xml, then file2.xml, so an earlier file in
    // the same test is never overwritten.
    juce::File write (const std::string& bytes)
    {
        auto file = folder().getChildFile ("file" + juce::String (++count) + ".xml");
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    juce::File folder() const { return juce::File (temp.path().string()); }

    testsupport::TempFolder temp { "sonoplate-checksum" };
    int count = 0;
};

std::string utf16le (const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";

    // Braces make a two-character string, the letter and a zero byte. Parentheses would pick the
    // constructor that repeats '\0' c times. Padding with zero is right for ASCII input only.
    for (const auto c : ascii)
        bytes += std::string { c, '\0' };

    return bytes;
}

const std::string comment = "<!-- checksum_b399b70ea08235cb0fd7dd6ad4a4a0d0_-->";

TEST_F (XmlChecksum, MatchesWhereTheBodyHashesToTheWrittenDigest)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool matches;
    };

    // The body ends where the opening marker starts, so its last line end is hashed too. The LF
    // and CR LF rows share one digest because both hash as CR LF. In the Windows-1252 rows the
    // byte E9 is hashed as its two-byte UTF-8 form, so the digest of the raw byte fails.
    const Case cases[] = {
        { "LF body", "<a/>\n" + comment, true },
        { "CR LF body", "<a/>\r\n" + comment, true },
        { "text after the closing marker", "<a/>\n" + comment + "\ntrailing <b/>", true },
        { "UTF-8 byte-order mark", "\xEF\xBB\xBF<a/>\n" + comment, true },
        { "UTF-16 LE", utf16le ("<a/>\n" + comment), true },
        { "upper-case digest", "<a/>\n<!-- checksum_B399B70EA08235CB0FD7DD6AD4A4A0D0_-->", false },
        { "closing marker inside the body", "<a _-->/>\n" + comment, false },
        { "no closing marker", "<a/>\n<!-- checksum_b399b70ea08235cb0fd7dd6ad4a4a0d0", false },
        { "no opening marker", "<a/>\nb399b70ea08235cb0fd7dd6ad4a4a0d0_-->", false },
        { "opening marker first, digest of nothing", "<!-- checksum_d41d8cd98f00b204e9800998ecf8427e_-->", true },
        { "Windows-1252 body hashed as UTF-8", "caf\xE9\n<!-- checksum_fd6017ba442708c87bbdfce3079066e0_-->", true },
        { "Windows-1252 body's own bytes", "caf\xE9\n<!-- checksum_9d6d419a524b95f40e9ae135c6f71568_-->", false },
        { "lone CR kept", "<a>\r<b/>\n</a>\n<!-- checksum_836fd3600e64d961fa961fb3ba66468e_-->", true },
        { "empty file", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.matches, devmode::xmlFileMatchesChecksum (write (c.bytes))) << c.name;
}

TEST_F (XmlChecksum, LineEndsBecomeCrLfAndALoneCrStays)
{
    const auto bytes = devmode::normaliseLineEnds ("a\nb\r\nc\rd\n");
    EXPECT_EQ (juce::String ("a\r\nb\r\nc\rd\r\n"), bytes.toString());
}

TEST_F (XmlChecksum, NothingToReadFails)
{
    // The file held a matching checksum before it went, so a false result can only come from its
    // absence.
    const auto deleted = write ("<a/>\n" + comment);
    ASSERT_TRUE (deleted.deleteFile());

    EXPECT_FALSE (devmode::xmlFileMatchesChecksum (juce::File()));
    EXPECT_FALSE (devmode::xmlFileMatchesChecksum (deleted));
    EXPECT_FALSE (devmode::xmlFileMatchesChecksum (folder()));
    // Checking a missing path must not create the file.
    EXPECT_FALSE (deleted.exists());
}

TEST_F (XmlChecksum, AFileOverTheLimitIsNotRead)
{
    auto file = write ("<a/>\n" + comment);

    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // The stream opens the existing file without truncating it. One byte written at offset
        // maxChecksumFileBytes makes the size exactly one over the limit, and closing the scope
        // flushes it before the size is read.
        ASSERT_TRUE (out.setPosition (devmode::maxChecksumFileBytes));
        out.writeByte (' ');
    }

    ASSERT_GT (file.getSize(), devmode::maxChecksumFileBytes);
    // The text written first is still at the start of the file, so an empty result comes from the
    // size.
    EXPECT_TRUE (devmode::readChecksumFileText (file).isEmpty());
}
} // namespace
