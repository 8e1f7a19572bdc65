// The file of unsent events: its XML, the escaped keys, appending, restoring and its bounds.

#include "AnalyticsTestHelpers.h"
#include "app/AnalyticsEventsFile.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"
#include "support/juce/FaultyFiles.h"

#include "support/AllocationCount.h"

#include <gtest/gtest.h>

using namespace analyticstest;
using analytics::AnalyticsEventsFile;

namespace
{
// Writes events through AnalyticsEventsFile, then reads them back either by restoring, which takes
// them out of the file, or by parsing the XML directly, which leaves it in place. The key tests
// cover the escaping that lets free text serve as attribute names. The remaining tests cover the
// format, foreign files, bad numbers and the limits on count and bytes. The last two make writes
// fail, by injected faults and on a small full disk, and check that the file keeps its old events
// while the new ones wait in the object for its next append.
juce::String describe (const juce::StringPairArray& pairs)
{
    return pairs.getDescription();
}

// Compares field by field with EXPECT, so one run reports every field that was lost or changed on
// the way through the file.
void expectSameEvent (const Event& actual, const Event& expected)
{
    EXPECT_EQ (actual.name, expected.name);
    EXPECT_EQ (actual.eventType, expected.eventType);
    EXPECT_EQ (actual.timestamp, expected.timestamp);
    EXPECT_EQ (actual.userID, expected.userID);
    EXPECT_TRUE (actual.parameters == expected.parameters) << describe (actual.parameters) << " vs " << describe (expected.parameters);
    EXPECT_TRUE (actual.userProperties == expected.userProperties) << describe (actual.userProperties) << " vs " << describe (expected.userProperties);
}

// The second argument is a count, not an end: (4, 2) gives "event 4" and "event 5". The number in
// the name is what the order and trimming checks rely on.
std::deque<Event> numberedEvents (int first, int count)
{
    std::deque<Event> events;
    for (int i = first; i < first + count; ++i)
        events.push_back (makeEvent ("event " + juce::String (i)));
    return events;
}

// The names of the events the file holds, in order, read without removing it; "unreadable" when it
// does not parse.
juce::StringArray namesInFile (const juce::File& file)
{
    // Parsed here and not through restoreInto, which would remove the file that the test wants to
    // look at again.
    const auto root = juce::parseXML (file);
    if (root == nullptr)
        return { "unreadable" };

    juce::StringArray names;
    for (const auto* element : root->getChildIterator())
        names.add (element->getStringAttribute ("name"));
    return names;
}

juce::StringArray namesOf (const std::deque<Event>& events)
{
    juce::StringArray names;
    for (const auto& event : events)
        names.add (event.name);
    return names;
}

class AnalyticsEventsFileTest : public ::testing::Test
{
protected:
    testsupport::TempFolder folder;
    // Nothing in the fixture creates the "cache" folder, so a first append has to create it. The
    // members are built in this order because the file's path needs the folder and the events
    // object needs the file.
    juce::File file { juce::File (folder.path().string()).getChildFile ("cache").getChildFile ("analytics_events.xml") };
    AnalyticsEventsFile events { file, 1000 };

    // Starts from an empty queue, so the result is just what the file held. A successful restore
    // deletes the file, so a second call returns nothing.
    std::deque<Event> restore() const
    {
        std::deque<Event> queue;
        events.restoreInto (queue);
        return queue;
    }

    // ASSERT needs a void function and leaves only this helper when it fails; the calling test
    // carries on.
    void writeFile (const juce::String& text) const
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (text));
    }
};
} // namespace

TEST (AnalyticsEventKeys, KeysThatAreNoXmlNamesAreEscapedReversibly)
{
    struct Row
    {
        juce::String key, name;
    };

    // A character that may not stand at its place in a name becomes _x, its code in hex and an
    // underscore; codes above FFFF take eight digits. Digits, '-' and '.' are escaped only at the
    // start. An underscore is escaped only where the result could be misread: in "_x0020 " the
    // escaped space supplies the closing underscore, so without _x005F_ the key would read back as
    // a space followed by "x0020_". In "_ " no such clash arises and the underscore stays.
    const std::vector<Row> rows {
        { "cd1", "cd1" },
        { "sonoplate_cmsId", "sonoplate_cmsId" },
        { "Some-key.v2", "Some-key.v2" },
        { "number of user sonoplates", "number_x0020_of_x0020_user_x0020_sonoplates" },
        { "1st", "_x0031_st" },
        { "-a", "_x002D_a" },
        { ".a", "_x002E_a" },
        { "a:b", "a_x003A_b" },
        { "a&b=\"c\"<", "a_x0026_b_x003D__x0022_c_x0022__x003C_" },
        { juce::String::fromUTF8 ("caf\xc3\xa9"), "caf_x00E9_" },
        { juce::String::fromUTF8 ("\xf0\x9f\x98\x80!"), "_x0001F600__x0021_" },
        { "a_x0020_b", "a_x005F_x0020_b" },
        { "_x0020 ", "_x005F_x0020_x0020_" },
        { "_ ", "__x0020_" },
        { "x_", "x_" },
        { "", "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.key);
        const auto name = analytics::escapeKeyAsXmlName (row.key);

        EXPECT_EQ (name, row.name);
        EXPECT_EQ (analytics::unescapeKeyFromXmlName (name), row.key);
        // An empty key is left out because an empty string is not a valid XML name.
        if (row.key.isNotEmpty())
        {
            EXPECT_TRUE (juce::XmlElement::isValidXmlName (name));
        }
    }
}

TEST (AnalyticsEventKeys, NamesThatAreNoEscapesReadAsThey)
{
    // Each only resembles an escape: digits that are not hex, code zero, no closing underscore, a
    // lone surrogate, a code above 10FFFF, and a bare _x. They must come back unchanged, neither
    // dropped nor turned into an invalid character.
    for (const juce::String name : { "_x00zz_", "_x0000_", "_x0020", "_xD800_", "_x00110000_", "a_b_x" })
        EXPECT_EQ (analytics::unescapeKeyFromXmlName (name), name);

    // The writer uses capital hex digits, but the reader takes small ones as well.
    EXPECT_EQ (analytics::unescapeKeyFromXmlName ("caf_x00e9_"), juce::String::fromUTF8 ("caf\xc3\xa9"));
}

// A long key is escaped and read back in one pass: built a character at a time it was copied again
// every few characters, and the file may hold a key of most of its megabyte.
TEST (AnalyticsEventKeys, ALongKeyIsEscapedAndReadInOnePass)
{
    if (! testsupport::AllocationCount::isAvailable())
        GTEST_SKIP() << "allocations are counted through a sanitizer's allocator";

    // 32768 repeats of three characters make a key of 98304. Each space grows to seven characters,
    // so the escaped name has 32768 * 9 = 294912.
    const auto key = juce::String::repeatedString ("a b", 96 * 1024 / 3);
    juce::String name, back;
    long long allocations = 0;

    {
        // The counter lives only in this block, so building the key and the checks below are not
        // counted. Reaching 294912 entries by doubling takes about 19 steps, while growing every
        // few characters would take thousands.
        testsupport::AllocationCount count;
        name = analytics::escapeKeyAsXmlName (key);
        back = analytics::unescapeKeyFromXmlName (name);
        allocations = count.count();
    }

    EXPECT_TRUE (name.startsWith ("a_x0020_ba_x0020_b"));
    EXPECT_EQ (back, key);
    // The code point lists, which grow by doubling, and the two texts.
    EXPECT_LE (allocations, 64);
}

TEST_F (AnalyticsEventsFileTest, AppendWritesOneElementPerEventInJucesDefaultTextFormat)
{
    auto event = makeEvent ("save sonoplate to disk", { { "cd1", "Pedal & Co" }, { "number of user sonoplates", "12" } }, "0123abcd");
    event.eventType = 3;
    // Above 2147483647, the largest signed 32-bit value, so a timestamp written as a signed int
    // would show up as negative.
    event.timestamp = 4000000000u;

    ASSERT_TRUE (events.append ({ event }));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "events");
    // ASSERT, because the first child is dereferenced next.
    ASSERT_EQ (root->getNumChildElements(), 1);

    const auto* element = root->getFirstChildElement();
    EXPECT_EQ (element->getTagName(), "google_analytics_event");
    EXPECT_EQ (element->getStringAttribute ("name"), "save sonoplate to disk");
    EXPECT_EQ (element->getStringAttribute ("type"), "3");
    EXPECT_EQ (element->getStringAttribute ("timestamp"), "4000000000");
    EXPECT_EQ (element->getStringAttribute ("user_id"), "0123abcd");

    const auto* parameters = element->getChildByName ("parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getNumAttributes(), 2);
    EXPECT_EQ (parameters->getStringAttribute ("cd1"), "Pedal & Co");
    EXPECT_EQ (parameters->getStringAttribute ("number_x0020_of_x0020_user_x0020_sonoplates"), "12");

    const auto* properties = element->getChildByName ("user_properties");
    ASSERT_NE (properties, nullptr);
    // The test sets no user properties itself; this one comes with makeEvent.
    EXPECT_EQ (properties->getStringAttribute ("group"), "beta");
}

TEST_F (AnalyticsEventsFileTest, EventsComeBackInOrderAfterThoseAlreadySavedAndTheFileGoes)
{
    // Values that are easily damaged: a raw line break or tab in an attribute is read back as a
    // space unless it is written as a character reference. The key "a_x0020_b" must not turn into
    // "a b", and "1st" must survive although its value is empty.
    auto awkward = makeEvent ("midi connected",
                              { { "number of user sonoplates", "3" }, { "el", "line 1\nline 2 <&> \"quoted\"\ttab" }, { "a_x0020_b", "literal" }, { "1st", "" } },
                              "user \"one\"");
    awkward.userProperties.set ("beta group", juce::String::fromUTF8 ("caf\xc3\xa9"));
    // The largest 32-bit timestamp together with a negative type, so both the range and the sign
    // have to survive.
    awkward.timestamp = 0xffffffffu;
    awkward.eventType = -7;

    const std::deque<Event> first { makeEvent ("startup"), awkward };
    const std::deque<Event> second { makeEvent ("shutdown", customDimensions(), "other user") };

    ASSERT_TRUE (events.append (first));
    // The second append must add to the saved events and not replace them.
    ASSERT_TRUE (events.append (second));

    // An event already in the queue shows that restoring adds behind what is there, without
    // clearing or reordering it.
    std::deque<Event> queue { makeEvent ("already queued") };
    events.restoreInto (queue);

    ASSERT_EQ (queue.size(), 4u);
    EXPECT_EQ (queue[0].name, "already queued");
    expectSameEvent (queue[1], first[0]);
    expectSameEvent (queue[2], first[1]);
    expectSameEvent (queue[3], second[0]);
    // The file goes once its events are in the queue; otherwise the next restore would deliver
    // them twice.
    EXPECT_FALSE (file.exists());

    EXPECT_TRUE (restore().empty());
}

TEST_F (AnalyticsEventsFileTest, FilesThatAreNotOursAreNeitherReadNorDeleted)
{
    const juce::String valid = "<?xml version=\"1.0\"?>\r\n<events><google_analytics_event name=\"startup\"/></events>\r\n";

    struct Row
    {
        const char* what;
        juce::String text;
    };

    // One bad spot refuses the whole file: the cut-off rows begin with a complete event, yet
    // nothing is restored from them. The too large row is still well-formed, since the added
    // megabyte is only spaces inside the root, so its size alone is the reason.
    const std::vector<Row> rows {
        { "another root", "<?xml version=\"1.0\"?>\r\n<settings><google_analytics_event name=\"startup\"/></settings>\r\n" },
        { "the root in other case", "<EVENTS><google_analytics_event name=\"startup\"/></EVENTS>" },
        { "cut off inside an attribute", "<events><google_analytics_event name=\"startup\"/><google_analytics_event name=\"sh" },
        { "cut off before the end tag", "<events><google_analytics_event name=\"startup\"/>" },
        { "not XML", "startup,shutdown" },
        { "too large", valid.replace ("<events>", "<events>" + juce::String::repeatedString (" ", 1024 * 1024)) },
        // The bounded parser's refusals: entities that expand, and nesting that would recurse deeply.
        { "a DTD with entities", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE events [<!ENTITY a \"startup\">]>\r\n<events><google_analytics_event name=\"&a;\"/></events>\r\n" },
        { "nested too deep", "<events>" + juce::String::repeatedString ("<google_analytics_event>", 5000) + juce::String::repeatedString ("</google_analytics_event>", 5000) + "</events>" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        writeFile (row.text);

        EXPECT_TRUE (restore().empty());
        // A refused file must be left exactly as it was, as it may belong to something else. Only
        // the append that follows replaces it.
        EXPECT_EQ (file.loadFileAsString(), row.text);

        // The next save starts the file afresh.
        ASSERT_TRUE (events.append ({ makeEvent ("shutdown") }));
        // Only the new event comes back, so nothing of the refused text was carried over. This
        // restore also removes the file before the next row.
        const auto restored = restore();
        ASSERT_EQ (restored.size(), 1u);
        EXPECT_EQ (restored[0].name, "shutdown");
    }

    // The counterpart to the rows above: the same text without the padding is accepted.
    writeFile (valid);
    EXPECT_EQ (restore().size(), 1u);
}

TEST_F (AnalyticsEventsFileTest, MissingPartsAndBadNumbersRestoreAsEmptyOrZero)
{
    // The numbers sit at the limits: -2147483649 and 4294967296 lie one outside their ranges and
    // give 0, while -2147483648 and 4294967295 just fit and are kept. A timestamp of -1 gives 0
    // and does not wrap round, and "12abc" gives 0, not 12.
    writeFile ("<?xml version=\"1.0\"?>\r\n"
               "<events>\r\n"
               "  <google_analytics_event name=\"startup\" type=\"2\" timestamp=\"99\" user_id=\"u\"/>\r\n"
               "  <google_analytics_event/>\r\n"
               "  <google_analytics_event name=\"a\" type=\"-2147483649\" timestamp=\"4294967296\"/>\r\n"
               "  <google_analytics_event name=\"b\" type=\"-2147483648\" timestamp=\"-1\"/>\r\n"
               "  <google_analytics_event name=\"c\" type=\"12abc\" timestamp=\"4294967295\"><parameters el=\"x\"/></google_analytics_event>\r\n"
               "</events>\r\n");

    const auto queue = restore();

    // The element without attributes counts as well: missing parts do not make an event disappear.
    ASSERT_EQ (queue.size(), 5u);
    EXPECT_EQ (queue[0].name, "startup");
    EXPECT_EQ (queue[0].eventType, 2);
    EXPECT_EQ (queue[0].timestamp, 99u);
    EXPECT_EQ (queue[0].userID, "u");
    EXPECT_EQ (queue[0].parameters.size(), 0);
    EXPECT_EQ (queue[0].userProperties.size(), 0);

    EXPECT_EQ (queue[1].name, "");
    EXPECT_EQ (queue[1].eventType, 0);
    EXPECT_EQ (queue[1].timestamp, 0u);

    EXPECT_EQ (queue[2].eventType, 0);
    EXPECT_EQ (queue[2].timestamp, 0u);
    EXPECT_EQ (queue[3].eventType, std::numeric_limits<int>::min());
    EXPECT_EQ (queue[3].timestamp, 0u);
    EXPECT_EQ (queue[4].eventType, 0);
    EXPECT_EQ (queue[4].timestamp, 4294967295u);
    EXPECT_EQ (queue[4].parameters["el"], "x");
}

TEST_F (AnalyticsEventsFileTest, TheFileKeepsTheNewestThousandEvents)
{
    ASSERT_TRUE (events.append (numberedEvents (0, 990)));
    // 990 + 15 is 1005, five over the limit of 1000, so events 0 to 4 give way and event 5 becomes
    // the first. The limit covers old and new events together, not each append alone.
    ASSERT_TRUE (events.append (numberedEvents (990, 15)));

    const auto queue = restore();

    ASSERT_EQ (queue.size(), 1000u);
    EXPECT_EQ (queue.front().name, "event 5");
    EXPECT_EQ (queue.back().name, "event 1004");
}

TEST_F (AnalyticsEventsFileTest, LargeEventsGiveWayOldestFirstSoTheFileStaysReadable)
{
    std::deque<Event> large;
    // 300 values of 8000 characters come to 2.4 million, far more than the file may hold, though
    // the count is well below 1000. Here the byte limit does the trimming.
    for (int i = 0; i < 300; ++i)
        large.push_back (makeEvent ("event " + juce::String (i), { { "el", juce::String::repeatedString ("x", 8000) } }));

    // Dropping old events to fit still counts as success.
    ASSERT_TRUE (events.append (large));
    EXPECT_LE (file.getSize(), AnalyticsEventsFile::maximumFileBytes);

    const auto queue = restore();
    ASSERT_GT (queue.size(), 100u);
    ASSERT_LT (queue.size(), 300u);
    EXPECT_EQ (queue.back().name, "event 299");
    // The survivors must be an unbroken run up to the newest: with 129 left, the first would be
    // event 171.
    EXPECT_EQ (queue.front().name, "event " + juce::String (300 - static_cast<int> (queue.size())));
}

// An append the disk refuses, takes only in part, cannot sync, or whose file cannot be created: the file
// keeps the events it had and reads back; the new events wait, and the next append writes them after
// those, before its own.
TEST_F (AnalyticsEventsFileTest, AnAppendTheDiskCannotTakeKeepsTheFileAndTheNewEventsWait)
{
    const struct
    {
        testsupport::FileFault fault;
        juce::int64 afterBytes;
    } faults[] = {
        { testsupport::FileFault::keepOnlyFirst, 100 },
        { testsupport::FileFault::keepOnlyFirst, 600 },
        { testsupport::FileFault::refuseAfter, 100 },
        { testsupport::FileFault::failSync, 0 },
        { testsupport::FileFault::cannotCreate, 0 },
        { testsupport::FileFault::vanishBeforeRename, 0 },
    };

    for (const auto& f : faults)
    {
        SCOPED_TRACE ((int) f.fault);
        // Each fault starts from a file with just events 1 to 3, written by the fixture's own
        // object, which no fault touches.
        file.deleteFile();
        ASSERT_TRUE (events.append (numberedEvents (1, 3)));

        // Declared before the object that uses its opener, so it is destroyed after it.
        testsupport::FaultyFiles files (f.fault, f.afterBytes);
        const AnalyticsEventsFile failing (file, 1000, files.opener());

        EXPECT_FALSE (failing.append (numberedEvents (4, 2)));
        // Shows that the injected fault was really hit, so the append did not fail for some other
        // reason.
        EXPECT_GE (files.getStrikes(), 1);
        EXPECT_EQ (namesInFile (file), namesOf (numberedEvents (1, 3)));
        // Events 4 and 5 are held by this object, not by the file, so they have to be written
        // through the same object later.
        EXPECT_EQ (failing.getNumWaitingEvents(), 2);

        // Still no room: the waiting events wait on, with the newer ones behind them.
        EXPECT_FALSE (failing.append (numberedEvents (6, 1)));
        EXPECT_EQ (failing.getNumWaitingEvents(), 3);
        EXPECT_EQ (namesInFile (file), namesOf (numberedEvents (1, 3)));

        files.set (testsupport::FileFault::none);
        // One append now writes the waiting events 4, 5 and 6 and then its own event 7. Together
        // with the three in the file that gives 1 to 7, with no gap and no duplicate.
        EXPECT_TRUE (failing.append (numberedEvents (7, 1)));
        EXPECT_EQ (failing.getNumWaitingEvents(), 0);
        EXPECT_EQ (namesInFile (file), namesOf (numberedEvents (1, 7)));
    }
}

// The same on a real disk that fills, at every level of free space: the file is the old one or the
// whole new one, always readable, and with room again every event is in it.
TEST (AnalyticsEventsFileOnASmallDisk, AFillingDiskNeverCutsTheFile)
{
    testsupport::SmallDisk disk (512 * 1024);
    SONOPLATE_NEEDS_SMALL_DISK (disk);

    const auto file = juce::File (juce::String (disk.path().string())).getChildFile ("analytics_events.xml");
    std::deque<Event> large;

    // The long values alone come to 60 * 400 = 24000 bytes, nearly six pages of 4096, so the
    // levels from 0 to 12 pages reach from no room at all to twice that amount.
    for (int i = 0; i < 60; ++i)
        large.push_back (makeEvent ("large " + juce::String (i), withDimensions ({ { "el", juce::String::repeatedString ("x", 400) } })));

    for (int pagesLeft = 0; pagesLeft <= 12; ++pagesLeft)
    {
        SCOPED_TRACE ("pages left: " + juce::String (pagesLeft));
        // The round before left the disk full, so space is freed before the three starting events
        // are written.
        disk.makeRoom();
        file.deleteFile();
        ASSERT_TRUE (AnalyticsEventsFile (file, 1000).append (numberedEvents (1, 3)));
        ASSERT_TRUE (disk.fillLeaving ((std::uint64_t) pagesLeft * 4096));

        // One object for the whole round: if its first append fails, it holds the 60 events until
        // the append at the end.
        const AnalyticsEventsFile events (file, 1000);
        const auto appended = events.append (large);
        const auto names = namesInFile (file);

        ASSERT_NE (names, juce::StringArray ("unreadable"));
        // Either outcome is accepted at each level, but it has to match the return value: 3 + 60
        // events after success, the old 3 after failure, nothing in between.
        EXPECT_EQ (names.size(), appended ? 63 : 3);
        EXPECT_EQ (names[0], "event 1");

        disk.makeRoom();
        // An empty append still writes what is waiting. If the first one failed, the 60 events go
        // in now; if it succeeded, nothing is added, so both ways end at 63.
        EXPECT_TRUE (events.append ({}));
        EXPECT_EQ (namesInFile (file).size(), 63);
    }
}
