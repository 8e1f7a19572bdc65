// The exported preset file's name in the chosen folder and its checked write.
#include "library/SonoplateExport.h"

#include "entities/SprFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
const std::array<std::uint8_t, 3> key { 0x41, 0x42, 0x43 };

// A JSON text long enough for a readable file.
juce::String presetText (const juce::String& name = "x")
{
    return "{ \"sonoplateName\" : \"" + name + "\", \"sonoplateData\" : \"" + juce::String::repeatedString ("00", 150) + "\" }";
}

// A stream that accepts limit bytes and then refuses every write.
class FailingStream : public checkedwrite::Stream
{
public:
    explicit FailingStream (size_t limitToUse)
        : limit (limitToUse)
    {
    }

    bool sync() override { return true; }
    bool write (const void*, size_t bytes) override
    {
        if (written + bytes > limit)
            return false;
        written += bytes;
        return true;
    }

private:
    size_t limit = 0, written = 0;
};

// Whether the file the writer opens is the temporary of target.
bool isTemporaryOf (const juce::File& opened, const juce::File& target)
{
    return opened.getParentDirectory() == target.getParentDirectory() && opened.getFileName().startsWith ("." + target.getFileName() + ".");
}

class ExportFile : public ::testing::Test
{
protected:
    testsupport::TempFolder temp { "sonoplate-export" };
    const juce::File folder { temp.path().string() };
};
} // namespace

TEST_F (ExportFile, RepeatedNamesTakeTheNextNumberInBrackets)
{
    const auto write = [this] (const juce::String& name)
    {
        juce::File file;
        EXPECT_EQ (sonoplateexport::exportToFolder (folder, name, presetText (name), key, sonoplateexport::fileStreamOpener(), &file), sonoplateexport::Outcome::written);
        return file.getFileName();
    };

    EXPECT_EQ (write ("My Tone"), "My Tone.spr");
    EXPECT_EQ (write ("My Tone"), "My Tone(2).spr");
    EXPECT_EQ (write ("My Tone"), "My Tone(3).spr");

    // A name ending in a bracketed number goes on from it, whatever its digits (no integer holds some).
    const juce::String nines = juce::String::repeatedString ("9", 100);
    const std::pair<juce::String, juce::String> numbered[] = {
        { "Lead (3)", "Lead (4).spr" },
        { "Lead (007)", "Lead (8).spr" },
        { "Lead ()", "Lead (1).spr" },
        { "Lead (12345678901)", "Lead (12345678902).spr" },
        { "Lead (9223372036854775807)", "Lead (9223372036854775808).spr" },
        { "Lead (99999999999999999999)", "Lead (100000000000000000000).spr" },
        { "Lead (" + nines + ")", "Lead (1" + juce::String::repeatedString ("0", 100) + ").spr" },
    };

    for (const auto& [name, next] : numbered)
    {
        ASSERT_TRUE (folder.getChildFile (name + ".spr").create().wasOk()) << name;
        EXPECT_EQ (write (name), next) << name;
    }
}

TEST_F (ExportFile, NamesBecomeLegalFileNamesDirectlyInTheFolder)
{
    const auto euros = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), 300);
    struct Row
    {
        juce::String name;
        juce::String expected; // empty: only checked for its size
    };
    const Row rows[] = {
        { "../../x", "....x.spr" },
        { "///", "SonoPlate.spr" },
        { "", "SonoPlate.spr" },
        { "..", "SonoPlate.spr" },
        { "a\\b:c?\"d\"", "abcd.spr" },
        { euros, {} },
    };

    for (const auto& row : rows)
    {
        const auto file = sonoplateexport::candidateFile (folder, row.name, 1);
        EXPECT_EQ (file.getParentDirectory(), folder) << row.name;
        if (row.expected.isNotEmpty())
        {
            EXPECT_EQ (file.getFileName(), row.expected) << row.name;
        }

        // Room for the highest bracketed number a folder could need.
        EXPECT_LE ((int) (file.getFileNameWithoutExtension() + "(2147483647).spr").getNumBytesAsUTF8(), sonoplateexport::maximumFileNameBytes) << row.name;
        ASSERT_TRUE (file.create().wasOk()) << row.name;
        file.deleteFile();
    }

    const auto cut = sonoplateexport::baseFileName (euros);
    EXPECT_TRUE (cut.containsOnly (juce::String::fromUTF8 ("\xe2\x82\xac")));
    EXPECT_GT (cut.length(), 70);
}

TEST_F (ExportFile, AWrittenFileReadsBackWithTheKey)
{
    const auto file = folder.getChildFile ("a.spr");
    const auto text = presetText (juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                          "e \\\"x\\\"\\n"));
    ASSERT_EQ (sonoplateexport::writeFile (file, text, key, sonoplateexport::fileStreamOpener()), sonoplateexport::Outcome::written);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto decoded = sprfile::decode (bytes, key);
    ASSERT_TRUE (decoded.result.wasOk()) << decoded.result.getErrorMessage();
    EXPECT_EQ (decoded.text, text);
}

TEST_F (ExportFile, OnlyACompleteWriteLeavesAFile)
{
    const auto file = folder.getChildFile ("b.spr");
    const auto text = presetText();

    // The stream refuses after part of the file: the part is removed.
    const sonoplateexport::StreamOpener failing = [] (const juce::File& target) -> std::unique_ptr<checkedwrite::Stream>
    {
        target.create();
        return std::make_unique<FailingStream> (10);
    };
    EXPECT_EQ (sonoplateexport::writeFile (file, text, key, failing), sonoplateexport::Outcome::writeFailed);
    EXPECT_FALSE (file.exists());

    const sonoplateexport::StreamOpener unopenable = [] (const juce::File&)
    { return std::unique_ptr<checkedwrite::Stream>(); };
    EXPECT_EQ (sonoplateexport::writeFile (file, text, key, unopenable), sonoplateexport::Outcome::cannotOpen);
    EXPECT_FALSE (file.exists());

    // A folder that is not there cannot be opened.
    const auto inMissingFolder = folder.getChildFile ("missing").getChildFile ("c.spr");
    EXPECT_EQ (sonoplateexport::writeFile (inMissingFolder, text, key, sonoplateexport::fileStreamOpener()), sonoplateexport::Outcome::cannotOpen);
    EXPECT_FALSE (inMissingFolder.exists());

    // An existing file is never appended to.
    ASSERT_TRUE (file.replaceWithText ("keep"));
    EXPECT_EQ (sonoplateexport::writeFile (file, text, key, sonoplateexport::fileStreamOpener()), sonoplateexport::Outcome::nameTaken);
    EXPECT_EQ (file.loadFileAsString(), "keep");
}

// Whatever stands at a name, or appears there between the choice of the name and the open, is left as it
// is and the next name is taken.
TEST_F (ExportFile, NothingAtTheNameIsWrittenThroughOrAppendedTo)
{
    testsupport::TempFolder elsewhere { "sonoplate-export-elsewhere" };
    const juce::File outside { elsewhere.path().string() };
    const auto text = presetText ("My Tone");

    // A dangling link and a link to a file outside the folder.
    ASSERT_TRUE (outside.getChildFile ("nowhere.spr").createSymbolicLink (folder.getChildFile ("My Tone.spr"), false));
    ASSERT_TRUE (outside.getChildFile ("kept.spr").replaceWithText ("theirs"));
    ASSERT_TRUE (outside.getChildFile ("kept.spr").createSymbolicLink (folder.getChildFile ("My Tone(2).spr"), false));

    // A file that appears while the next free name is written.
    const auto racing = folder.getChildFile ("My Tone(3).spr");
    const auto realOpen = sonoplateexport::fileStreamOpener();
    const sonoplateexport::StreamOpener racedOpen = [&] (const juce::File& opened)
    {
        if (isTemporaryOf (opened, racing) && ! racing.exists())
            racing.replaceWithText ("raced");
        return realOpen (opened);
    };

    juce::File written;
    ASSERT_EQ (sonoplateexport::exportToFolder (folder, "My Tone", text, key, racedOpen, &written), sonoplateexport::Outcome::written);
    EXPECT_EQ (written, folder.getChildFile ("My Tone(4).spr"));

    EXPECT_FALSE (outside.getChildFile ("nowhere.spr").exists());
    EXPECT_EQ (outside.getChildFile ("kept.spr").loadFileAsString(), "theirs");
    EXPECT_EQ (racing.loadFileAsString(), "raced");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (written.loadFileAsData (bytes));
    EXPECT_EQ (sprfile::decode (bytes, key).text, text);

    // The opener alone refuses a link and an existing file.
    EXPECT_EQ (realOpen (folder.getChildFile ("My Tone.spr")), nullptr);
    EXPECT_EQ (realOpen (racing), nullptr);
}

TEST_F (ExportFile, TextsTheReaderWouldRefuseAreNotWritten)
{
    const auto file = folder.getChildFile ("d.spr");
    const auto huge = presetText (juce::String::repeatedString ("y", 64 * 1024));
    EXPECT_EQ (sonoplateexport::writeFile (file, huge, key, sonoplateexport::fileStreamOpener()), sonoplateexport::Outcome::textTooLarge);
    EXPECT_EQ (sonoplateexport::writeFile (file, "{ }", key, sonoplateexport::fileStreamOpener()), sonoplateexport::Outcome::textTooShort);
    EXPECT_EQ (sonoplateexport::writeFile (file, presetText(), {}, sonoplateexport::fileStreamOpener()), sonoplateexport::Outcome::noKey);
    EXPECT_FALSE (file.exists());
}
