// Texts in device payloads: where each ends, which bytes refuse it, how Latin-1 reads, and that a text
// as long as a megabyte is built once from its bytes instead of a character at a time.
#include "device/SysexText.h"

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
juce::Array<juce::uint8> bytesOf (const std::string& text)
{
    return juce::Array<juce::uint8> (reinterpret_cast<const juce::uint8*> (text.data()), static_cast<int> (text.size()));
}

TEST (SysexText, AsciiTextsEndAtTheFirstZeroByteAndRefuseAByteOf128OrMore)
{
    struct Case
    {
        std::string payload;
        int from;
        std::optional<juce::String> text;
    };

    const Case cases[] = {
        { "", 0, juce::String() },
        { "Preset: 07", 0, juce::String ("Preset: 07") },
        { std::string ("ab\0cd", 5), 0, juce::String ("ab") },
        { std::string ("ab\0cd", 5), 3, juce::String ("cd") },
        { std::string ("ab\0\xff", 4), 0, juce::String ("ab") }, // after the zero byte nothing is looked at
        { "ab\x80", 0, std::nullopt },
        { "\xff", 0, std::nullopt },
        { "\x7f\x01", 0, juce::String::charToString (0x7f) + juce::String::charToString (1) },
        { "abc", 1, juce::String ("bc") },
        { "abc", 3, juce::String() },
        { "abc", 9, juce::String() }, // past the end
        { "abc", -4, juce::String ("abc") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.payload) + " from " + std::to_string (c.from));
        EXPECT_EQ (sysextext::asciiText (bytesOf (c.payload), c.from), c.text);
    }
}

TEST (SysexText, Latin1TextsStopAtTheirLengthTheZeroByteAndOptionallyASpace)
{
    struct Case
    {
        std::string payload;
        int from, length;
        bool stopAtSpace;
        juce::String text;
    };

    const Case cases[] = {
        { "3 board", 0, 32, false, "3 board" },
        { "3 board", 0, 32, true, "3" },
        { "abcdef", 2, 3, false, "cde" },
        { "abcdef", 4, 32, false, "ef" }, // never beyond the payload
        { std::string ("ab\0cd", 5), 0, 5, false, "ab" },
        { "caf\xe9", 0, 4, false, juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },
        { "\xff\x80", 0, 2, false, juce::String::charToString (0xff) + juce::String::charToString (0x80) },
        { "abc", 3, 5, false, "" },
        { "abc", 0, 0, false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.payload));
        EXPECT_EQ (sysextext::latin1Text (bytesOf (c.payload), c.from, c.length, c.stopAtSpace), c.text);
    }
}

TEST (SysexText, TextEndIsTheFirstZeroByteOrTheSize)
{
    const auto payload = bytesOf (std::string ("ab\0c\0", 5));
    EXPECT_EQ (sysextext::textEnd (payload, 0), 2);
    EXPECT_EQ (sysextext::textEnd (payload, 3), 4);
    EXPECT_EQ (sysextext::textEnd (payload, 5), 5);
    EXPECT_EQ (sysextext::textEnd (payload, -1), 2);
    EXPECT_EQ (sysextext::textEnd (bytesOf ("abc"), 0), 3);
}

// A character at a time, a text was copied again every four characters: 65,536 allocations for this one
// of a quarter megabyte, and seconds of the message thread.
TEST (SysexText, ALongTextIsBuiltOnceFromItsBytes)
{
    if (! testsupport::AllocationCount::isAvailable())
        GTEST_SKIP() << "allocations are counted through a sanitizer's allocator";

    constexpr size_t length = 256 * 1024;
    std::string long1 (length, 'x');
    long1.replace (long1.size() - 10, 10, "Preset: 42");
    auto latin = std::string (length, '\xe9');
    const auto ascii = bytesOf (long1);
    const auto latin1 = bytesOf (latin);

    testsupport::AllocationCount count;
    const auto text = sysextext::asciiText (ascii, 0);
    const auto asciiAllocations = count.count();
    const auto name = sysextext::latin1Text (latin1, 0, latin1.size(), false);
    const auto allAllocations = count.count();

    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (text->length(), (int) length);
    EXPECT_TRUE (text->endsWith ("Preset: 42"));
    EXPECT_EQ (name.length(), (int) length);
    EXPECT_EQ (name.getLastCharacter(), 0xe9);
    EXPECT_LE (asciiAllocations, 4);
    EXPECT_LE (allAllocations - asciiAllocations, 4);
}
} // namespace
