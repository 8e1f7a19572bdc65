/*
 * Checks the rules the content entities apply to their own data: segment kinds, editable artists,
 * picture names, preset export and the product maps, along with the JSON quoting the export
 * depends on. Export and quoting are tested both ways, first against the exact text written and
 * then by reading it back with juce's parser. The picture directory and the product maps are
 * static and shared by the whole process, so the tests that set them put the directory back or
 * clear the maps when they are done.
 */
#include "entities/BusinessEntities.h"
#include "entities/JsonText.h"

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

namespace
{
TEST (SegmentKind, FromTheSegmentText)
{
    // Case does not matter and the word may stand anywhere in the text. A text with both words,
    // "bass guitar", counts as guitar.
    const std::pair<const char*, int> cases[] = {
        { "guitar", SegmentKind::guitar },
        { "bass guitar", SegmentKind::guitar },
        { "BASS", SegmentKind::bass },
        { "Electric Guitar", SegmentKind::guitar },
        { "Keys", SegmentKind::none },
        { "", SegmentKind::none },
    };

    for (const auto& [text, kind] : cases)
    {
        BE_Sonoplate preset;
        preset.segment = text;
        // Assigning the segment text does not by itself set the kind; this call derives it.
        preset.updateSegmentKind();
        EXPECT_EQ (preset.segmentKind, kind) << text;
    }
}

TEST (BE_Artist, CanBeEditedOnlyForPositiveArguments)
{
    const std::pair<int, bool> cases[] = { { 2, true }, { 1, true }, { 0, false }, { -1, false } };

    for (const auto& [argument, expected] : cases)
    {
        const BE_Artist::Ptr artist = new BE_Artist ("07", "Name", "", {}, 0, "", argument);
        EXPECT_EQ (artist->canBeEdited, expected) << argument;
        // The creator id stays text, so its leading zero is kept.
        EXPECT_EQ (artist->creatorId, "07");
        EXPECT_FALSE (artist->initialized);
        EXPECT_EQ (artist->segmentKind, 0);
    }
}

// One rule decides which names are pictures: a name the download stores is a name the views show.
TEST (BE_Base, ImageDirShowsExactlyTheUsablePictureNames)
{
    // Kept for the last line of the test. The checks in between are non-fatal, so a failing case
    // still reaches the restore.
    const auto previous = BE_Base::imageDir;
    BE_Base::imageDir = "/cache/img";

    struct Case
    {
        juce::String name;
        bool usable;
    };

    // A leading dot, a slash or backslash and control characters rule a name out, while dots
    // further in are fine, as in "logo..png". The limit is 255 bytes of UTF-8, not characters: 128
    // two-byte letters make 256 and are refused.
    const Case cases[] = {
        { "photo.png", true },
        { "logo_sizelarge.dark.png", true },
        { "logo..png", true },
        { "~user.png", true },
        { juce::String::repeatedString ("x", 255), true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../secret", false },
        { ".hidden.png", false },
        { "a/b.png", false },
        { "a\\b.png", false },
        { "a\nb.png", false },
        { juce::String ("del") + juce::String::charToString (0x7f), false },
        { juce::String::repeatedString ("x", 256), false },
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 128), false }, // 256 bytes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.quoted());
        EXPECT_EQ (BE_Base::isUsablePictureFileName (c.name), c.usable);
        // An unusable name yields the bare directory with its closing slash, so no part of the
        // name gets into the path.
        EXPECT_EQ (BE_Base::addImageDir (c.name), c.usable ? "/cache/img/" + c.name : juce::String ("/cache/img/"));
    }

    BE_Base::imageDir = previous;
}

BE_Sonoplate::Ptr makePreset (const char* id, int effectId, const char* name, std::vector<unsigned char> data)
{
    BE_Sonoplate::Ptr preset = new BE_Sonoplate();
    preset->id = id;
    preset->effectId = effectId;
    preset->artistId = "12";
    preset->modelId = 5;
    preset->sonoplateEffectName = "T";
    preset->name = name;
    // The memory block copies the bytes, so the preset does not depend on the vector passed in.
    preset->data = juce::MemoryBlock (data.data(), data.size());
    return preset;
}

TEST (BE_Sonoplate, ExportDocumentHasItsFixedForm)
{
    // The preset's artist id 12 is not exported: the document says "local". The model id 5 appears
    // as "midiId", numbers are written as quoted text and the data as lower-case hex, two digits a
    // byte.
    EXPECT_EQ (makePreset ("A1", 7, "N", { 0x00, 0xff })->toImportExportJson(),
               R"({ "sonoplateId" : "A1", "effectId" : "7", "artistId" : "local", "midiId" : "5", )"
               R"("sonoplateEffectTemplate" : "T", "sonoplateName" : "N", "description" : "", "sonoplateData" : "00ff" })");

    const auto empty = makePreset ("A1", -3, "N", {})->toImportExportJson();
    EXPECT_TRUE (empty.endsWith (R"("sonoplateData" : "" })")) << empty;
    EXPECT_TRUE (empty.contains (R"("effectId" : "-3")")) << empty;
}

TEST (BE_Sonoplate, ExportedNamesReadBackExactly)
{
    const juce::String names[] = {
        juce::String ("say \"hi\" \\ there"),
        juce::String ("bell") + juce::String::charToString (7) + "end",
        juce::String ("two\nlines\r\tand\b\f"),
        juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac")),
    };

    for (const auto& name : names)
    {
        auto preset = makePreset ("A1", 7, "", { 1 });
        preset->name = name;
        const auto document = preset->toImportExportJson();
        // Control characters must appear only as escapes, so the document stays on one line
        // whatever the name holds.
        EXPECT_FALSE (document.containsAnyOf (juce::String::charToString (7) + "\n\r")) << document;

        const auto parsed = juce::JSON::parse (document);
        ASSERT_TRUE (parsed.isObject()) << document;
        EXPECT_EQ (parsed["sonoplateName"].toString(), name);
    }
}

TEST (JsonText, ControlCharactersUseShortFormsOrUnicodeEscapes)
{
    // A bell is written here as a Unicode escape, while the multi-line writer tested below keeps
    // juce's short form for it.
    EXPECT_EQ (jsontext::quote (juce::String::charToString (7)), "\"\\u0007\"");
    EXPECT_EQ (jsontext::quote (juce::String::charToString (0x1f)), "\"\\u001f\"");
    EXPECT_EQ (jsontext::quote ("\t"), "\"\\t\"");
    EXPECT_EQ (jsontext::quote ("/"), "\"/\"");
}

// The multi-line writer keeps juce's layout, escapes included, and writes a character outside the basic
// plane as itself, which juce::JSON::parse then reads back whole.
TEST (JsonText, TheMultiLineWriterJoinsOnlyEscapedSurrogatePairs)
{
    struct Case
    {
        juce::String text;
        const char* written;
    };
    const Case cases[] = {
        { juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"), "\"\xf0\x9f\x8e\xb8\"" },
        { juce::String::fromUTF8 ("a\xf0\x9f\x8e\xb8\xc3\xa9"), "\"a\xf0\x9f\x8e\xb8\\u00e9\"" },
        { juce::String::fromUTF8 ("\xc3\xa9\x07\""), "\"\\u00e9\\a\\\"\"" },
        { "\\ud83c\\udfb8", "\"\\\\ud83c\\\\udfb8\"" }, // the text of an escape is not joined
    };

    for (const auto& c : cases)
    {
        const auto written = jsontext::multiLine (c.text);
        EXPECT_EQ (written, juce::String::fromUTF8 (c.written)) << written;
        // Wrapped in an array because juce's parser expects an object or an array at the top
        // level.
        EXPECT_EQ (juce::JSON::parse ("[" + written + "]")[0].toString(), c.text) << written;
    }
}

// A long text from the content service is quoted in one pass: built a character at a time it was copied
// again every few characters.
TEST (JsonText, ALongTextIsQuotedInOnePass)
{
    // Without a counting allocator the limit at the end would prove nothing, so the test is
    // skipped, not passed.
    if (! testsupport::AllocationCount::isAvailable())
        GTEST_SKIP() << "allocations are counted through a sanitizer's allocator";

    const auto text = juce::String::repeatedString (juce::String::fromUTF8 ("a\"\n\xc3\xa9"), 16 * 1024);
    juce::String quoted;
    long long allocations = 0;

    {
        // The inner scope limits the count to the quoting; building the input and parsing the
        // result stay outside it.
        testsupport::AllocationCount count;
        quoted = jsontext::quote (text);
        allocations = count.count();
    }

    // Each group of four characters becomes six, as the quote and the line break each gain a
    // backslash: 16384 * 6 plus the two outer quotes is 98306.
    EXPECT_EQ (quoted.length(), 2 + 16 * 1024 * 6);
    // The final "a" is written as \x61 because a plain one would be read as another digit of the
    // hex escape before it.
    EXPECT_TRUE (quoted.startsWith (juce::String::fromUTF8 ("\"a\\\"\\n\xc3\xa9\x61")));
    EXPECT_TRUE (quoted.endsWith (juce::String::fromUTF8 ("\xc3\xa9\"")));
    juce::var back;
    ASSERT_TRUE (juce::JSON::parse ("[" + quoted + "]", back).wasOk());
    EXPECT_EQ (back[0].toString(), text);
    // The code point list, which grows by doubling, and the text.
    EXPECT_LE (allocations, 64);
}

TEST (BE_Product, MapsAreReadAsCopies)
{
    BE_Effect::Ptr effect = new BE_Effect (41348, "Fx", "", "", "", "", "", "", 1);
    // Sets both maps together: product to effect entities and product to effect ids. A product
    // found in neither, such as 1 below, reads as empty.
    BE_Product::setProductMaps ({ { 41337, { effect } } }, { { 41337, { 41348 } } });

    auto effects = BE_Product::getEffectsForProduct (41337);
    ASSERT_EQ (effects.size(), 1);
    EXPECT_EQ (effects[0]->cmsId, 41348);
    EXPECT_EQ (BE_Product::getEffectIdsForProduct (41337), juce::Array<int> { 41348 });
    EXPECT_TRUE (BE_Product::getEffectIdsForProduct (1).isEmpty());

    // The array fetched above holds its own references, so clearing the maps empties later reads
    // but not that copy.
    BE_Product::clearProductMaps();
    EXPECT_TRUE (BE_Product::getEffectsForProduct (41337).isEmpty());
    EXPECT_EQ (effects[0]->name, "Fx"); // a copy taken before the clear keeps its entities alive
}
} // namespace
