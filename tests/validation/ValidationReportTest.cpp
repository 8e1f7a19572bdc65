// The validator's report and single-row text, character for character.
#include "ValidatorTestSupport.h"

namespace
{
using namespace validatortests;
namespace T = SPValTestNames;

// The heading text is 116 characters long. The test's own headings in this file follow after nine
// more spaces, so they begin at column 125, the same column as the first of the test's own fields
// in a row.
constexpr char commonHeader[] = "SP-ID     PRODUCT ID  PRODUCT NAME                ARTIST NAME         SONOPLATE NAME           SONOPLATE EFFECT NAME";

// A row whose every field names itself, so a test can find each at its column.
SPValTestInfo labelledRow (const char* testName, bool passed = false)
{
    // The values fill the struct by position, so the order of its fields matters here. Name comes
    // before artist in the struct, while the printed row has artist at column 50 and name at
    // column 70.
    return { passed, testName, "id", "pid", "pname", "name", "artist", "tmpl", "eff", "effN", "par", "parN", "val", "rng", "mod", "slot", "cp", "exp", "act" };
}

// Builds a failing row that differs from the labelled one only in test name, product id and name,
// the fields the ordering test varies.
SPValTestInfo rowOf (const char* testName, const juce::String& productId, const juce::String& name)
{
    auto row = labelledRow (testName);
    row.productIdText = productId;
    row.nameText = name;
    return row;
}

// The tests set no starting state of their own and expect the fixture to supply a validator with
// no rows and no text. The exact comparison of the empty report depends on that.
class ValidationReportTest : public ValidatorFixture
{
protected:
    // The lines the last report appended, without the final line end.
    juce::StringArray reportLines (const juce::String& consoleBefore = {}) const
    {
        // With the default argument nothing is skipped and the whole console text is split. The
        // last line end is dropped because fromLines would turn it into an extra empty line. The
        // check is an EXPECT because a fatal ASSERT can't be used in a function that returns a
        // value.
        auto text = validator->consoleText.substring (consoleBefore.length());
        EXPECT_TRUE (text.endsWith ("\n"));
        return juce::StringArray::fromLines (text.dropLastCharacters (1));
    }
};

//==============================================================================
TEST_F (ValidationReportTest, AnEmptyReportReadsExactly)
{
    validator->printCurrentResults ("Validate entire database.", true);

    // The first piece has to be a juce::String so that each + joins text; two plain literals can't
    // be added. With no rows, the success banner still appears and all twelve tests are still
    // listed in their fixed order, each with a zero count and a blank line after it.
    const juce::String expected = juce::String ("\n")
                                  + "====================================================================================================================================\n"
                                  + "=================================================== SONOPLATE VALIDATION RESULTS ===================================================\n"
                                  + "\n"
                                  + "! Validate entire database. !\n"
                                  + "\n"
                                  + " :D :D :D :D :D ******************* GREAT SUCCES! ALL VALIDATIONS PASSED THE TEST! ******************* :D :D :D :D :D \n"
                                  + "\n"
                                  + "Total number of sonoplates tested:     0\n"
                                  + "Number of sonoplates failing the test: 0\n"
                                  + "Number of sonoplates passing the test: 0\n"
                                  + "\n"
                                  + "0 sonoplates failed test 1/12 due to \"Wrong data length\"\n\n"
                                  + "0 sonoplates failed test 2/12 due to \"A modifier is set to control an effect that is not visible in the editor\"\n\n"
                                  + "0 sonoplates failed test 3/12 due to \"A modifier is set to control a parameter that is not visible in the editor\"\n\n"
                                  + "0 sonoplates failed test 4/12 due to \"A parameter is set to a value that exceeds the min/max range\"\n\n"
                                  + "0 sonoplates failed test 5/12 due to \"Unknown effect id (category)\"\n\n"
                                  + "0 sonoplates failed test 6/12 due to \"An effect id is higher than the number of fxs\"\n\n"
                                  + "0 sonoplates failed test 7/12 due to \"Could not get sonoplate recipe data\"\n\n"
                                  + "0 sonoplates failed test 8/12 due to \"Artist pointer is nullptr\"\n\n"
                                  + "0 sonoplates failed test 9/12 due to \"A parameter id is higher than the number of parameters for the effect it belongs to\"\n\n"
                                  + "0 sonoplates failed test 10/12 due to \"A parameter that controls the visiblity of an(other) effect does not have a boolean value\"\n\n"
                                  + "0 sonoplates failed test 11/12 due to \"A parameter that controls the visiblity of an(other) effect is visible in the editor\"\n\n"
                                  + "0 sonoplates failed test 12/12 due to \"A modifier has an assigned parameter which has a curvepoint set to a value that exceeds the min/max range\"\n\n"
                                  + "\n"
                                  + "======================================================== END OF VALIDATION =========================================================\n"
                                  + "====================================================================================================================================\n"
                                  + "\n";

    EXPECT_EQ (validator->consoleText, expected);
}

TEST_F (ValidationReportTest, PassingRowsCountButAreNeverPrinted)
{
    validator->testResults.add (labelledRow (T::passed, true));
    // A second test name with the passed flag set shows that a pass isn't tied to one name: both
    // rows are counted as passing.
    validator->testResults.add (labelledRow (T::bassProduct, true));
    validator->printCurrentResults ("t");

    const auto lines = reportLines();
    EXPECT_TRUE (lines.contains (" :D :D :D :D :D ******************* GREAT SUCCES! ALL VALIDATIONS PASSED THE TEST! ******************* :D :D :D :D :D "));
    EXPECT_TRUE (lines.contains ("Total number of sonoplates tested:     2"));
    EXPECT_TRUE (lines.contains ("Number of sonoplates failing the test: 0"));
    EXPECT_TRUE (lines.contains ("Number of sonoplates passing the test: 2"));
    // A missing column header means no block listed a row, and "pname" is the labelled row's
    // product name, so its absence shows the row text wasn't printed elsewhere either.
    EXPECT_FALSE (validator->consoleText.contains (commonHeader));
    EXPECT_FALSE (validator->consoleText.contains ("pname"));
}

TEST_F (ValidationReportTest, AFailingRowIsPrintedInItsBlockUnderItsHeader)
{
    // The nine empty values are the effect, parameter and modifier fields that this test doesn't
    // print. The last two are the expected and the actual data size.
    SPValTestInfo row (false, T::wrongDataLength, "sp-1", "1071", "Dorvane", "Warm", "artist-1", "Dorvane Delay", {}, {}, {}, {}, {}, {}, {}, {}, {}, "468", "467");
    validator->testResults.add (row);
    validator->testResults.add (labelledRow (T::passed, true));
    validator->printCurrentResults ("Update");

    const auto lines = reportLines();
    EXPECT_FALSE (lines.contains (" :D :D :D :D :D ******************* GREAT SUCCES! ALL VALIDATIONS PASSED THE TEST! ******************* :D :D :D :D :D "));
    EXPECT_TRUE (lines.contains ("Number of sonoplates failing the test: 1"));
    EXPECT_TRUE (lines.contains ("Number of sonoplates passing the test: 1"));

    // indexOf matches a whole line and gives -1 when there is none. The ASSERT stops the test
    // there, since the offsets from block would otherwise read unrelated lines.
    const auto block = lines.indexOf ("1 sonoplates failed test 1/12 due to \"Wrong data length\"");
    ASSERT_GE (block, 0);
    // 116 characters of common header and nine spaces reach column 125. "EXPECTED DATA SIZE" takes
    // 18 more and two spaces follow, so the second heading starts at 145, where the row's actual
    // size is read below.
    EXPECT_EQ (lines[block + 1], juce::String (commonHeader) + "         EXPECTED DATA SIZE  ACTUAL DATA SIZE");

    const auto& line = lines[block + 2];
    EXPECT_EQ (line.substring (0, 10), "sp-1      ");
    EXPECT_EQ (line.substring (10, 22).trimEnd(), "1071");
    EXPECT_EQ (line.substring (95, 125).trimEnd(), "Dorvane Delay");
    EXPECT_EQ (line.substring (125, 145), "468                 ");
    // Reading to the end of the line also proves that the last column has no padding after it,
    // unlike the 20-character column before it.
    EXPECT_EQ (line.substring (145), "467");
    // A block is its count line, the header, one line for each failing row and a blank line. With
    // one row the blank is at block + 3 and the next test's count line at block + 4.
    EXPECT_EQ (lines[block + 3], "");
    EXPECT_EQ (lines[block + 4], "0 sonoplates failed test 2/12 due to \"A modifier is set to control an effect that is not visible in the editor\"");
}

TEST_F (ValidationReportTest, EveryTestsColumnsStartWhereItsHeadingsSay)
{
    struct Case
    {
        const char* testName;
        std::vector<std::pair<int, const char*>> columns; // start, text of the labelled row
    };

    // The six common columns, then each test's own.
    const std::vector<std::pair<int, const char*>> common { { 0, "id" }, { 10, "pid" }, { 22, "pname" }, { 50, "artist" }, { 70, "name" }, { 95, "tmpl" } };
    // An empty column list means the row ends after the six common columns, even though it failed.
    const Case cases[] = {
        { T::unknownEffectId, { { 125, "eff" } } },
        { T::wrongDataLength, { { 125, "exp" }, { 145, "act" } } },
        { T::effectIdTooHigh, { { 125, "eff" }, { 140, "effN" }, { 157, "par" }, { 167, "parN" } } },
        { T::valueOutOfRange, { { 125, "eff" }, { 140, "par" }, { 155, "val" }, { 175, "rng" } } },
        { T::curvePointOutOfRange, { { 125, "eff" }, { 140, "par" }, { 155, "val" }, { 175, "rng" }, { 190, "mod" }, { 200, "slot" }, { 215, "cp" } } },
        { T::controllingParameterVisible, { { 125, "eff" }, { 140, "par" } } },
        { T::drivenParameterHidden, { { 125, "eff" }, { 140, "par" } } },
        { T::controllingValueNotBoolean, { { 125, "eff" }, { 140, "par" }, { 155, "val" } } },
        { T::controlledEffectHidden, { { 125, "eff" }, { 140, "par" }, { 155, "val" } } },
        { T::parameterIdTooHigh, {} },
        { T::artistMissing, {} },
        { T::noRecipeData, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.testName);
        auto columns = common;
        columns.insert (columns.end(), c.columns.begin(), c.columns.end());

        const auto line = SonoplateValidator::getValidationPrintString (labelledRow (c.testName));
        juce::String expected;

        // Pads up to each start and then adds the field, so the final field stays unpadded. For
        // the wrong data length row, "tmpl" ends at 99, padding leads to 125, "exp" ends at 128,
        // padding leads to 145, and "act" ends the line at 148.
        for (const auto& [start, text] : columns)
            expected = expected.paddedRight (' ', start) + text;

        EXPECT_EQ (line, expected);

        // The header's headings begin at the same columns, but for the two shifted ones.
        const auto header = SonoplateValidator::getTestHeader (c.testName);
        EXPECT_TRUE (header.startsWith (commonHeader));

        // Only the test's own columns are checked here, because the startsWith check above already
        // fixes the common headings.
        for (const auto& [start, text] : c.columns)
        {
            // "NUMBER OF EFFECTS" is 17 characters and fills columns 140 to 156 completely. The
            // space after it moves the next heading to 158 while its field stays at 157, and the
            // last heading is at 168 for a field at 167.
            const auto headingStart = c.testName == juce::String (T::effectIdTooHigh) && start > 140 ? start + 1 : start;
            // A non-blank character with a blank just before it means a heading begins exactly
            // here, not merely that some heading covers this column.
            EXPECT_NE (header[headingStart], ' ') << start;
            EXPECT_EQ (header[headingStart - 1], ' ') << start;
        }
    }

    // The loop checks only where headings start, so the full wording is pinned for the header with
    // shifted headings and for the one with the most columns.
    EXPECT_EQ (SonoplateValidator::getTestHeader (T::effectIdTooHigh), juce::String (commonHeader) + "         EFFECT ID      NUMBER OF EFFECTS PARAM ID  NUMBER OF PARAMETERS");
    EXPECT_EQ (SonoplateValidator::getTestHeader (T::curvePointOutOfRange),
               juce::String (commonHeader) + "         EFFECT ID      PARAM ID       PARAM STEP VAL      PARAM MIN/MAX  MOD IDX   ABC PAR IDX    CURVEPOINT IDX");

    // Names without headings of their own, including one that is no test at all, get the plain
    // common header and not an empty string.
    for (const auto* name : { T::passed, T::bassProduct, T::artistMissing, "anything else" })
        EXPECT_EQ (SonoplateValidator::getTestHeader (name), commonHeader);

    // The passed flag wins over the test name: this row names a test with two extra columns but
    // prints neither. Its last common field starts at 95 and "tmpl" adds four characters, giving
    // 99.
    EXPECT_EQ (SonoplateValidator::getValidationPrintString (labelledRow (T::wrongDataLength, true)).length(), 95 + 4) << "a passing row has the common columns only";
}

TEST_F (ValidationReportTest, FieldsAreCutOrPaddedToTheirColumns)
{
    struct Case
    {
        juce::String text;
        int width;
        juce::String expected;
    };

    // A width of n keeps at most n - 1 characters and ends in a blank, so neighbouring columns
    // never touch. That is why ten characters at width 10 lose their last one, width 1 leaves only
    // the blank and width 0 leaves nothing. The last two cases count characters, not bytes: the
    // city name with the euro sign has 8 characters in 11 bytes and gets two blanks.
    const Case cases[] = {
        { "0123456789AB", 10, "012345678 " },
        { "", 10, "          " },
        { "0123456789", 10, "012345678 " },
        { "012345678", 10, "012345678 " },
        { "abc", 1, " " },
        { "abc", 0, "" },
        { juce::String::fromUTF8 ("Z\xc3\xbcrich \xe2\x82\xac"), 10, juce::String::fromUTF8 ("Z\xc3\xbcrich \xe2\x82\xac  ") },
        { juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"), 3, juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9 ") },
    };

    for (const auto& c : cases)
    {
        const auto adapted = SonoplateValidator::getStringWithAdaptedLength (c.text, c.width);
        EXPECT_EQ (adapted, c.expected) << c.text << " at " << c.width;
        EXPECT_EQ (adapted.length(), juce::jmax (0, c.width));
    }

    // A 40-character product name ends before the artist column.
    auto row = labelledRow (T::passed, true);
    row.productNameText = juce::String::repeatedString ("P", 40);
    row.idText = "0123456789AB";
    const auto line = SonoplateValidator::getValidationPrintString (row);
    EXPECT_EQ (line.substring (0, 10), "012345678 ");
    // The product name column runs from 22 to 50, which is 28 characters: 27 of the name and the
    // closing blank.
    EXPECT_EQ (line.substring (22, 50), juce::String::repeatedString ("P", 27) + " ");
    EXPECT_EQ (line.substring (50, 56), "artist");

    // Columns count characters: a name outside ASCII does not shift the next column.
    row.productNameText = juce::String::fromUTF8 ("Pr\xc3\xa4zisions-Hall \xe2\x82\xac");
    // This name has 17 characters in 20 bytes. Padding by bytes would add 8 blanks where 11 are
    // needed, and the artist would start at 47.
    EXPECT_EQ (SonoplateValidator::getValidationPrintString (row).substring (50, 56), "artist");
}

TEST_F (ValidationReportTest, RowsAreOrderedPassingFirstThenByTextAndStable)
{
    auto passing = rowOf (T::passed, "1", "pass");
    passing.passed = true;

    // These two rows separate text order from number order: "10010" sorts before "9000" because
    // '1' comes before '9'. Their names would sort the other way round, so the result shows that
    // the product id decides first.
    validator->testResults.add (rowOf (T::wrongDataLength, "9000", "nine thousand"));
    validator->testResults.add (rowOf (T::wrongDataLength, "10010", "ten thousand ten"));
    validator->testResults.add (rowOf (T::unknownEffectId, "1", "Tone"));
    validator->testResults.add (passing);
    validator->testResults.add (rowOf (T::unknownEffectId, "1", "tone"));
    validator->testResults.add (rowOf (T::unknownEffectId, "1", "TONE"));

    // Sorting a copy leaves the validator's own rows in the order they were added, so the report
    // printed further down has to do its own sorting.
    auto sorted = validator->testResults;
    SonoplateValResultComparator comparator;
    // The second argument asks JUCE to keep the order of rows that compare equal. Without it, the
    // order of the three spellings of "tone" would not be fixed.
    sorted.sort (comparator, true);

    juce::StringArray names;
    for (const auto& row : sorted)
        names.add (row.nameText);

    EXPECT_EQ (names.joinIntoString ("|"), "pass|Tone|tone|TONE|ten thousand ten|nine thousand") << "test names in text order; product ids as text; letter case keeps the validation order";

    EXPECT_LT (SonoplateValResultComparator::compareElements (passing, rowOf (T::wrongDataLength, "1", "x")), 0);
    EXPECT_GT (SonoplateValResultComparator::compareElements (rowOf (T::wrongDataLength, "1", "x"), passing), 0);
    // Names that differ only in letter case must compare as equal, because the stable sort keeps
    // the order of rows only when the comparator returns 0.
    EXPECT_EQ (SonoplateValResultComparator::compareElements (rowOf (T::wrongDataLength, "1", "x"), rowOf (T::wrongDataLength, "1", "X")), 0);

    validator->printCurrentResults ("order");
    const auto lines = reportLines();
    const auto first = lines.indexOf (SonoplateValidator::getValidationPrintString (rowOf (T::wrongDataLength, "10010", "ten thousand ten")));
    const auto second = lines.indexOf (SonoplateValidator::getValidationPrintString (rowOf (T::wrongDataLength, "9000", "nine thousand")));
    ASSERT_GE (first, 0);
    // The two rows are adjacent in their block, in the reverse of the order they were added.
    EXPECT_EQ (second, first + 1);
}

TEST_F (ValidationReportTest, AReportConsumesItsRows)
{
    validator->testResults.add (labelledRow (T::artistMissing));
    validator->testResults.add (labelledRow (T::artistMissing));
    validator->printCurrentResults ("first");

    EXPECT_TRUE (validator->testResults.isEmpty());
    // The counters must return to zero along with the rows, or the next report would add this
    // run's failures to its own.
    for (const auto* name : T::all)
        EXPECT_EQ (validator->failureCounters[name], 0) << name;

    // The printed text outlives the rows and counters it was made from, so the caller can still
    // read the report here.
    EXPECT_TRUE (reportLines().contains ("2 sonoplates failed test 8/12 due to \"Artist pointer is nullptr\""));

    // Each report is its run's alone: the first one stayed with the caller that printed it.
    validator->printCurrentResults ("second");
    const auto second = reportLines();
    EXPECT_FALSE (validator->consoleText.contains ("! first !"));
    EXPECT_TRUE (second.contains ("! second !"));
    EXPECT_TRUE (second.contains ("Total number of sonoplates tested:     0"));
    EXPECT_TRUE (second.contains ("0 sonoplates failed test 8/12 due to \"Artist pointer is nullptr\""));

    // A line logged after a report begins the next run's text.
    validator->logToConsole ("a line");
    validator->logToConsole ("another");
    // Only the first line after a report clears the old text. The second is appended to it, as
    // both lines are still here.
    EXPECT_EQ (validator->consoleText, "a line\nanother\n");

    validator->printCurrentResults ("third");
    // The logged lines have already opened this run's text, so the report is added after them. The
    // empty line before the rule is the report's own first character.
    EXPECT_TRUE (validator->consoleText.startsWith ("a line\nanother\n\n====")) << "a run's lines stay with its report";
}

TEST_F (ValidationReportTest, ARunThatStoppedBeforeItsReportLeavesNothingToTheNext)
{
    // A validation after a report begins a new text too.
    validator->printCurrentResults ("done");
    // Even a null sonoplate is enough to discard the finished report's text, and the call leaves
    // nothing in the console text itself.
    validator->validateSonoplate (nullptr, false);
    EXPECT_TRUE (validator->consoleText.isEmpty());

    // This run stops without a report; the next one begins afresh.
    validator->logToConsole ("stopped early");
    validator->testResults.add (labelledRow (T::artistMissing));
    // Logging clears old text only after a report, so a run that ended without one needs this
    // call. Otherwise its line and its row would both go into the next report.
    validator->beginRun();
    EXPECT_TRUE (validator->consoleText.isEmpty());
    EXPECT_TRUE (validator->testResults.isEmpty());

    validator->testResults.add (labelledRow (T::passed, true));
    validator->printCurrentResults ("next");
    const auto lines = reportLines();
    EXPECT_FALSE (validator->consoleText.contains ("stopped early"));
    // A total of 1 and a zero count for the missing artist show that the abandoned row was neither
    // counted nor listed.
    EXPECT_TRUE (lines.contains ("Total number of sonoplates tested:     1"));
    EXPECT_TRUE (lines.contains ("0 sonoplates failed test 8/12 due to \"Artist pointer is nullptr\""));
}

TEST_F (ValidationReportTest, OneRowsTextReplacesTheLast)
{
    auto row = labelledRow (T::passed, true);
    // The failing row goes first so that the comparison below would show any of its text left
    // behind by the second call.
    validator->printSingleValidationResult (labelledRow (T::wrongDataLength));
    validator->printSingleValidationResult (row);

    const auto commonColumns = SonoplateValidator::getValidationPrintString (row);
    EXPECT_EQ (commonColumns, "id        pid         pname                       artist              name                     tmpl");
    EXPECT_EQ (validator->resultText, "\nSonoplate validation was a succes!\nValidation was a complete Succes\n" + juce::String (commonHeader) + "\n" + commonColumns + "\n");

    validator->printSingleValidationResult (labelledRow (T::unknownEffectId));
    // The labelled rows share their first six fields, so the passing row's text serves as the
    // start of this one. Padding it from 99 to 125 characters puts "eff" at its column.
    EXPECT_EQ (validator->resultText,
               "\nSonoplate validation failed!\nUnknown effect id (category)\n" + SonoplateValidator::getTestHeader (T::unknownEffectId) + "\n"
                   + commonColumns.paddedRight (' ', 125) + "eff\n");
    // Single results go only to resultText, so printing them adds nothing to the console text of a
    // run.
    EXPECT_TRUE (validator->consoleText.isEmpty());
}
} // namespace
