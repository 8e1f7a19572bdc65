// The hit lines and batch bodies built from logged events, without a network.

#include "AnalyticsTestHelpers.h"

#include <gtest/gtest.h>

#include <set>

using namespace analyticstest;

namespace
{
// The startup test writes this id and the version out again inside its expected string, so a
// change to either value has to be made there too.
const juce::String trackingId = "TEST-ID-000001";
const juce::String version = "4.7.0";

// An event that yields no line fails the test here but still returns an empty list, so valueOf
// gives "<absent>" for any key and the remaining checks run on. Callers that index into the pairs
// have to assert the size first, since an empty list would otherwise be read out of range.
Pairs lineOf (const Event& event)
{
    // Built by itself rather than through buildBatchBody, so a missing line shows as an empty
    // optional and not merely as an empty body.
    const auto line = analytics::buildHitLine (event, trackingId, version);
    EXPECT_TRUE (line.has_value()) << event.name;
    return line ? splitLine (*line) : Pairs {};
}
} // namespace

TEST (AnalyticsHits, StartupEventGivesOneLineWithEveryPairInOrder)
{
    // The only test that compares a whole body as text. It therefore pins what splitLine hides:
    // the order of the pairs, the space written as %20, and a single hit ending without a line
    // break.
    const auto body = analytics::buildBatchBody ({ makeEvent ("startup", customDimensions(), "0123abcd") }, trackingId, version);

    juce::String expected = "v=1&tid=TEST-ID-000001&t=event&";
    // The dimensions cd1 to cd11 sit between the fixed head and the event's own pairs, so i = 3
    // adds "cd3=dimension%203&".
    for (int i = 1; i <= 11; ++i)
        expected << "cd" << i << "=dimension%20" << i << "&";
    expected << "ec=info&ea=appStarted&el=appStarted&cid=0123abcd&an=SonoPlate&av=4.7.0";

    EXPECT_EQ (body, expected);
}

TEST (AnalyticsHits, AbsentParametersGiveEmptyValues)
{
    // This event takes its label from the "el" parameter, so without parameters the label has
    // nothing to fall back on and must be empty.
    const auto pairs = lineOf (makeEvent ("midi connected"));

    // The pairs stay in the line even when they have no value: 3 at the head, 11 dimensions, then
    // ec, ea, el, cid, an and av make 20.
    ASSERT_EQ (pairs.size(), 20u);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ (valueOf (pairs, "cd" + juce::String (i)), "");
    EXPECT_EQ (valueOf (pairs, "el"), "");
}

// Every row of the event table: the parameters each row may read, then what the hit carries.
TEST (AnalyticsHits, EveryKnownEventGivesItsCategoryActionLabelAndValue)
{
    const juce::String ui = "on screen user interaction";
    // Each row gets all three parameters, whichever it reads. A row that picked the wrong one, or
    // read one where its label is fixed, would show a different label.
    const Pairs parameters { { "el", "label from caller" }, { "seconds", "0.75" }, { "number of user sonoplates", "7" } };

    struct Row
    {
        // A value of "<absent>" is what valueOf returns for a missing key, so such a row states
        // that the hit has no "ev" pair at all, which differs from having an empty one.
        juce::String name, category, action, label, value;
    };

    // clang-format off
    const std::vector<Row> rows {
        { "startup",                                             "info",   "appStarted",                             "appStarted",                              "<absent>" },
        { "shutdown",                                            "info",   "appStopped",                             "appStopped",                              "<absent>" },
        { "midi connected",                                      "midi",   "midi connected",                         "label from caller",                       "<absent>" },
        { "midi disconnected",                                   "midi",   "midi disconnected",                      "midi disconnected",                       "<absent>" },
        { "serial number received",                              "midi",   "serial number received",                 "serial number received",                  "<absent>" },
        { "invalid sonoplate",                                   "errors", "invalid sonoplate",                      "invalid sonoplate data",                  "<absent>" },
        { "editor became visible by selecting a template",       ui,       "editor became visible - template",       "editor became visible - template",        "<absent>" },
        { "editor became visible by selecting a user sonoplate", ui,       "editor became visible - user sonoplate", "editor became visible - user sonoplate",  "<absent>" },
        { "send sonoplate to pedal",                             ui,       "send sonoplate to pedal",                "send sonoplate to pedal",                 "<absent>" },
        { "send user sonoplate to pedal",                        ui,       "send user sonoplate to pedal",           "send user sonoplate to pedal",            "<absent>" },
        { "store sonoplate to device from editor",               ui,       "store sonoplate to device from editor",  "store sonoplate to device from editor",   "<absent>" },
        { "store sonoplate to device from detail view",          ui,       "store sonoplate to device from detail view", "store sonoplate to device from detail view", "<absent>" },
        { "save sonoplate to disk",                              ui,       "save sonoplate to disk",                 "Total number of user sonoplates:7",       "<absent>" },
        { "beam user sonoplate",                                 ui,       "beam user sonoplate",                    "label from caller",                       "<absent>" },
        { "beam artist sonoplate",                               ui,       "beam artist sonoplate",                  "label from caller",                       "<absent>" },
        { "orientation change",                                  ui,       "orientation change",                     "label from caller",                       "<absent>" },
        { "update check",                                        "timing", "update check",                           "0.75",                                    "0.75" },
        { "unpack content",                                      "timing", "unpack content",                         "0.75",                                    "0.75" },
        { "get xml",                                             "timing", "get xml",                                "0.75",                                    "0.75" },
        { "create business entities",                            "timing", "create business entities",               "0.75",                                    "0.75" },
        { "resolve cached images 1",                             "timing", "resolve cached images 1",                "0.75",                                    "0.75" },
        { "get missing images",                                  "timing", "get missing images",                     "0.75",                                    "0.75" },
        { "resolve cached images 2",                             "timing", "resolve cached images 2",                "0.75",                                    "0.75" },
        { "cache init total",                                    "timing", "cache init total",                       "0.75",                                    "0.75" },
    };
    // clang-format on

    std::set<std::string> covered;

    for (const auto& row : rows)
    {
        // Names the row in each failure message, as the checks below are the same for all rows.
        SCOPED_TRACE (row.name);
        const auto pairs = lineOf (makeEvent (row.name, parameters));

        EXPECT_EQ (valueOf (pairs, "ec"), row.category);
        EXPECT_EQ (valueOf (pairs, "ea"), row.action);
        EXPECT_EQ (valueOf (pairs, "el"), row.label);
        EXPECT_EQ (valueOf (pairs, "ev"), row.value);
        // The "ev" pair is the only one that comes and goes: 20 pairs without it, 21 with it.
        EXPECT_EQ (pairs.size(), row.value == "<absent>" ? 20u : 21u);
        covered.insert (row.name.toStdString());
    }

    // Keeps the rows and the application's table in step. The loop fails for a table entry that
    // has no row here, and the size comparison fails when either side has more entries, so a new
    // event needs a row in this test.
    for (const auto& row : analytics::hitTable())
        EXPECT_EQ (covered.count (std::string (row.name)), 1u) << "no expectation for " << row.name;
    EXPECT_EQ (analytics::hitTable().size(), rows.size());
}

TEST (AnalyticsHits, TimingEventCarriesItsSecondsAsLabelAndValueAfterTheLabel)
{
    // The seconds go in as text and come out as the same text, in the label and in the value
    // alike.
    const auto pairs = lineOf (makeEvent ("get xml", withDimensions ({ { "seconds", "2.5" } })));

    ASSERT_EQ (pairs.size(), 21u);
    // Positions counted from zero: the head takes 0 to 2, the dimensions 3 to 13, ec 14 and ea 15,
    // which puts el at 16, ev at 17 and cid at 18.
    EXPECT_EQ (pairs[16], (std::pair<juce::String, juce::String> ("el", "2.5")));
    EXPECT_EQ (pairs[17], (std::pair<juce::String, juce::String> ("ev", "2.5")));
    EXPECT_EQ (pairs[18].first, "cid");
}

TEST (AnalyticsHits, SavedToDiskLabelCountsTheUserPresetsEscaped)
{
    // The raw line is searched instead of split pairs, because splitLine removes the escapes this
    // test is about: spaces become %20 and the colon before the 12 becomes %3A.
    const auto line = analytics::buildHitLine (makeEvent ("save sonoplate to disk", withDimensions ({ { "number of user sonoplates", "12" } })), trackingId, version);

    ASSERT_TRUE (line.has_value());
    EXPECT_TRUE (line->contains ("&el=Total%20number%20of%20user%20sonoplates%3A12&")) << *line;
}

TEST (AnalyticsHits, InvalidPresetReplacesThePresetDimensionsInPlace)
{
    // The event carries cd1 to cd11 as well as the four sonoplate parameters, so this shows which
    // side wins: the sonoplate values take the places of cd4 to cd7, whose "dimension 4" to
    // "dimension 7" must not appear.
    const auto pairs = lineOf (makeEvent ("invalid sonoplate",
                                          withDimensions ({ { "sonoplate_cmsId", "cms 42" },
                                                            { "sonoplate_name", "Crunch" },
                                                            { "sonoplate_artist", "Some Artist" },
                                                            { "sonoplate_product", "Pedal X" } })));

    ASSERT_EQ (pairs.size(), 20u);
    const std::vector<juce::String> expected { "dimension 1", "dimension 2", "dimension 3", "cms 42", "Crunch", "Some Artist", "Pedal X", "dimension 8", "dimension 9", "dimension 10", "dimension 11" };

    for (size_t i = 0; i < expected.size(); ++i)
    {
        // The first three pairs are the head, so i = 3 looks at pairs[6], which must be cd4 with
        // "cms 42". Key and value are both checked, since a replacement must not move or rename a
        // dimension.
        EXPECT_EQ (pairs[i + 3].first, "cd" + juce::String (static_cast<int> (i) + 1));
        EXPECT_EQ (pairs[i + 3].second, expected[i]);
    }
}

TEST (AnalyticsHits, ValuesSplitOnlyAtTheLinesOwnSeparators)
{
    // Holds both separators, a plus, a line break, a two-byte character and a literal "%20". The
    // last has to come back as those three characters and not as a space, so the percent sign
    // itself must be escaped.
    const auto awkward = juce::String::fromUTF8 ("a b&c=d+e%20f\xc3\xa9\nnext?#/");
    // customDimensions already supplies cd3; the pair given here is set after it and replaces
    // "dimension 3".
    auto event = makeEvent ("midi connected", withDimensions ({ { "el", awkward }, { "cd3", "x=y&z" } }), "id & more=");

    const auto line = analytics::buildHitLine (event, "tid&t=1", "4.7 beta&1");
    ASSERT_TRUE (line.has_value());
    // A raw line break would cut the hit in two within a batch, and a raw plus would be turned
    // into a space when the value is unescaped.
    EXPECT_FALSE (line->containsAnyOf (" \n+"));

    const auto pairs = splitLine (*line);
    // Still 20 pairs, so no "&" from a value has begun a pair of its own.
    ASSERT_EQ (pairs.size(), 20u);
    EXPECT_EQ (valueOf (pairs, "tid"), "tid&t=1");
    EXPECT_EQ (valueOf (pairs, "el"), awkward);
    EXPECT_EQ (valueOf (pairs, "cd3"), "x=y&z");
    EXPECT_EQ (valueOf (pairs, "cid"), "id & more=");
    EXPECT_EQ (valueOf (pairs, "av"), "4.7 beta&1");
}

TEST (AnalyticsHits, UnknownEventsProduceNoLine)
{
    // "Startup" is there to show that names are matched with their case: it counts as unknown
    // although "startup" is known.
    const auto mixed = analytics::buildBatchBody ({ makeEvent ("startup"), makeEvent ("not an event"), makeEvent ("Startup"), makeEvent ("shutdown") }, trackingId, version);
    const auto lines = linesOf (mixed);

    ASSERT_EQ (lines.size(), 2);
    // Checked on the body itself, because linesOf drops empty strings and would hide a line break
    // at the end.
    EXPECT_FALSE (mixed.endsWithChar ('\n'));
    EXPECT_TRUE (lines[0].contains ("&ea=appStarted&"));
    EXPECT_TRUE (lines[1].contains ("&ea=appStopped&"));

    // An empty name is unknown like any other, and a batch without a single known event gives an
    // empty body.
    EXPECT_EQ (analytics::buildBatchBody ({ makeEvent ("not an event"), makeEvent ("") }, trackingId, version), "");
}
