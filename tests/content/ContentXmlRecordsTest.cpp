// The reading rules of the cached content records, and the preset dump's unpacking.
#include "content/ContentXmlRecords.h"

#include "device/SysexHelpers.h"
#include "storage/TimeText.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The fields get one a:Record root because parseXML accepts a single root element. The prefixes
// need no declaration here: JUCE's parser keeps a prefix as a plain part of the tag name.
std::unique_ptr<juce::XmlElement> record (const juce::String& fields)
{
    auto parsed = juce::parseXML ("<a:Record>" + fields + "</a:Record>");
    EXPECT_NE (parsed, nullptr);
    return parsed;
}

TEST (ContentXmlRecords, IntegersReadTheLeadingNumberAndSaturate)
{
    // Blanks before the number are skipped, one sign is accepted, and reading stops at the first
    // character that is no digit, so "  -7x" gives -7. The sign has to touch the digits: "- 5"
    // gives 0, as does text without a number. Twenty digits clamp to the nearest limit of int
    // instead of wrapping, and both limits themselves are still read exactly.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "12abc", 12 },
        { "", 0 },
        { "abc", 0 },
        { "  -7x", -7 },
        { "+5", 5 },
        { "- 5", 0 },
        { "99999999999999999999", std::numeric_limits<int>::max() },
        { "-99999999999999999999", std::numeric_limits<int>::min() },
        { "2147483647", std::numeric_limits<int>::max() },
        { "-2147483648", std::numeric_limits<int>::min() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (contentxml::integerOf (juce::String (c.text)), c.expected) << c.text;

    // The overload that takes a record and a tag reads by the same rule. A missing field gives 0,
    // so a caller can't tell it from a field that holds 0 or no number.
    EXPECT_EQ (contentxml::integerOf (*record ("<a:Id>12abc</a:Id>"), "a:Id"), 12);
    EXPECT_EQ (contentxml::integerOf (*record ("<a:Name>x</a:Name>"), "a:Id"), 0);
}

TEST (ContentXmlRecords, FieldsAreFoundIgnoringCaseAndReadAsAllTheirTextTrimmed)
{
    // The first two fields differ only in the case of their tag, so the lookup of a:Name matches
    // both. The description mixes nested elements with bare text: " one ", "two" and "three " are
    // joined in document order and only the ends are trimmed, which leaves "one twothree" with no
    // blank added between the parts.
    const auto r = record ("<A:NAME> first </A:NAME><a:Name>second</a:Name>"
                           "<a:Description>  <b:p> one </b:p>two<b:q>three </b:q>  </a:Description>"
                           "<a:Markup>&lt;b&gt; &amp; \"q\" 'a'</a:Markup>"
                           "<a:Flag>True</a:Flag><a:Other>true</a:Other>");

    EXPECT_EQ (contentxml::textOf (*r, "a:Name"), "first"); // the first match wins
    EXPECT_EQ (contentxml::textOf (*r, "a:Description"), "one twothree");
    EXPECT_EQ (contentxml::textOf (*r, "a:Markup"), "<b> & \"q\" 'a'");
    EXPECT_EQ (contentxml::textOf (*r, "a:Missing"), "");
    // The tag is matched ignoring case but the value is not: "True" reads as false, and only the
    // field with "true" reads as true. A missing field is false too.
    EXPECT_FALSE (contentxml::booleanOf (*r, "a:Flag"));
    EXPECT_TRUE (contentxml::booleanOf (*r, "a:Other"));
    EXPECT_FALSE (contentxml::booleanOf (*r, "a:Missing"));
}

TEST (ContentXmlRecords, ListsHaveOneItemPerChildOfAnyTag)
{
    // The children's tags play no part, and both order and duplicates are kept, so the result is a
    // list and not a set.
    EXPECT_EQ (contentxml::listOf (*record ("<a:Effects><b:int>1</b:int><x>2</x><b:int>1</b:int></a:Effects>"), "a:Effects"),
               juce::StringArray ({ "1", "2", "1" }));
    // Items keep their blanks, unlike the text from textOf, which is trimmed.
    EXPECT_EQ (contentxml::listOf (*record ("<a:Effects><b:int> 7 </b:int></a:Effects>"), "a:Effects"), juce::StringArray ({ " 7 " }));
    // A child without text adds no item, so a list can be shorter than the number of child
    // elements. A missing field gives the same empty list.
    EXPECT_TRUE (contentxml::listOf (*record ("<a:Effects><b:int/><b:int></b:int></a:Effects>"), "a:Effects").isEmpty());
    EXPECT_TRUE (contentxml::listOf (*record ("<a:Name>x</a:Name>"), "a:Effects").isEmpty());
}

TEST (ContentXmlRecords, NewnessComparesUtcTimesWithTheLatestUpdateTime)
{
    // Written in UTC with milliseconds, the same form that storedTimeOf gives back at the end of
    // this test.
    const juce::String latest = "2023-05-01T10:00:00.000Z";

    // A record is new only when its time is strictly later. 12:00 at +02:00 is 10:00 UTC, which
    // equals the latest time and is not new; one millisecond more is. A missing, blank or
    // unreadable time is not new, but the forced flag accepts even that, and older times as well.
    const struct
    {
        const char* fields;
        bool forced;
        bool expected;
    } cases[] = {
        { "<a:Updated>2023-05-01T10:00:00Z</a:Updated>", false, false }, // equal
        { "<a:Updated>2023-05-01T12:00:00+02:00</a:Updated>", false, false }, // the same instant
        { "<a:Updated>2023-05-01T12:00:00.001+02:00</a:Updated>", false, true },
        { "<a:Updated>2023-05-01T09:59:59Z</a:Updated>", false, false },
        { "<a:Updated>2023-05-01T10:00:01</a:Updated>", false, true }, // no zone: UTC
        { "", false, false },
        { "<a:Updated> </a:Updated>", false, false },
        { "<a:Updated>yesterday</a:Updated>", false, false },
        { "", true, true },
        { "<a:Updated>2020-01-01T00:00:00Z</a:Updated>", true, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (contentxml::isNewEnough (*record (c.fields), latest, c.forced), c.expected) << c.fields << " forced " << c.forced;

    // An empty database has no latest time: any readable time is new.
    EXPECT_TRUE (contentxml::isNewEnough (*record ("<a:Updated>1999-01-01T00:00:00Z</a:Updated>"), {}, false));
    // An unreadable time is stored as the zero time text rather than as the text found, and a
    // readable one is converted to UTC, so 12:00+02:00 is stored as 10:00Z.
    EXPECT_EQ (contentxml::storedTimeOf (*record ("<a:Updated>x</a:Updated>"), "a:Updated"), appdatabase::timeZeroText());
    EXPECT_EQ (contentxml::storedTimeOf (*record ("<a:Updated>2023-05-01T12:00:00+02:00</a:Updated>"), "a:Updated"), latest);
}

TEST (ContentXmlRecords, RecordTagsCompareExactly)
{
    // Record tags are compared with case, unlike the field tags above. A null element is simply no
    // record, so callers may pass a child pointer without checking it first.
    const auto r = record ({});
    EXPECT_TRUE (contentxml::isRecord (r.get(), "a:Record"));
    EXPECT_FALSE (contentxml::isRecord (r.get(), "a:record"));
    EXPECT_FALSE (contentxml::isRecord (nullptr, "a:Record"));
}

TEST (ContentXmlRecords, PresetDumpsUnpackBetweenHeaderAndEndByte)
{
    juce::Array<juce::uint8> payload { 0x81, 0x02, 0xFF, 0x04, 0x7F, 0x80, 0x00 };
    // The packer is handed the payload itself, so the comparison uses a copy taken before that
    // call.
    const juce::Array<juce::uint8> expected = payload;
    const auto frame = SysexHelpers::addSysexHeaderAndPackData (0x1234, 0x21, payload);
    // Seven payload bytes pack into eight, one of them carrying the seven high bits; header and
    // end byte take the other eight of the 16. The cut sizes below depend on this layout, so a
    // different size ends the test here.
    ASSERT_EQ (frame.getSize(), 16u);

    // The payload mixes bytes with and without the high bit, such as 0x81 and 0x02, so a high bit
    // that is lost or given to the wrong byte shows up in the comparison.
    const auto unpacked = contentxml::unpackPresetDump (frame);
    EXPECT_EQ (unpacked, juce::MemoryBlock (expected.getRawDataPointer(), (size_t) expected.size()));

    // Too short to hold any data byte: nothing, and nothing read past the end (the sanitizer sees it).
    for (const size_t size : { 0u, 3u, 7u, 8u, 9u })
        EXPECT_TRUE (contentxml::unpackPresetDump (juce::MemoryBlock (frame.getData(), size)).isEmpty()) << size;

    // A short last group yields the bytes it has.
    EXPECT_EQ (contentxml::unpackPresetDump (juce::MemoryBlock (frame.getData(), 12)).getSize(), 3u);
}
} // namespace
