// The validator's texts for people: the fixed-width report over the collected rows and the short text of
// one row. Columns are counted in characters, so names outside ASCII keep the columns straight.
#include "validation/SonoplateValidator.h"

#include <algorithm>

namespace
{
using Field = juce::String SPValTestInfo::*;

struct Column
{
    int start;
    Field field;
};

// The six columns every row has; idText starts the line at column 0.
constexpr Column commonColumns[] = {
    { 10, &SPValTestInfo::productIdText },
    { 22, &SPValTestInfo::productNameText },
    { 50, &SPValTestInfo::artistText },
    { 70, &SPValTestInfo::nameText },
    { 95, &SPValTestInfo::templateText },
};

constexpr char commonHeader[] = "SP-ID     PRODUCT ID  PRODUCT NAME                ARTIST NAME         SONOPLATE NAME           SONOPLATE EFFECT NAME";
static_assert (sizeof (commonHeader) - 1 == 116);

constexpr int maximumFurtherColumns = 7;

// The failing tests whose rows carry columns after the template name, with the headings of those columns.
// Each suffix starts with nine spaces so that its first heading begins at column 125, like the first
// further column. Under "number of fxs" the two parameter columns start one column left of their headings.
struct FurtherColumns
{
    const char* testName;
    const char* headerSuffix;
    int numberOfColumns;
    Column columns[maximumFurtherColumns];
};

namespace T = SPValTestNames;
using R = SPValTestInfo;

// clang-format off
constexpr FurtherColumns furtherColumns[] = {
    { T::unknownEffectId,             "         EFFECT ID",                                                                                                 1, { { 125, &R::effectText } } },
    { T::wrongDataLength,             "         EXPECTED DATA SIZE  ACTUAL DATA SIZE",                                                                      2, { { 125, &R::expectedSizeText }, { 145, &R::actualSizeText } } },
    { T::effectIdTooHigh,             "         EFFECT ID      NUMBER OF EFFECTS PARAM ID  NUMBER OF PARAMETERS",                                           4, { { 125, &R::effectText }, { 140, &R::effectCountText }, { 157, &R::paramText }, { 167, &R::paramCountText } } },
    { T::valueOutOfRange,             "         EFFECT ID      PARAM ID       PARAM STEP VAL      PARAM MIN/MAX",                                           4, { { 125, &R::effectText }, { 140, &R::paramText }, { 155, &R::valueText }, { 175, &R::rangeText } } },
    { T::curvePointOutOfRange,        "         EFFECT ID      PARAM ID       PARAM STEP VAL      PARAM MIN/MAX  MOD IDX   ABC PAR IDX    CURVEPOINT IDX",  7, { { 125, &R::effectText }, { 140, &R::paramText }, { 155, &R::valueText }, { 175, &R::rangeText }, { 190, &R::modifierText }, { 200, &R::slotText }, { 215, &R::curvePointText } } },
    { T::controllingParameterVisible, "         EFFECT ID      PARAM ID",                                                                                   2, { { 125, &R::effectText }, { 140, &R::paramText } } },
    { T::drivenParameterHidden,       "         EFFECT ID      PARAM ID",                                                                                   2, { { 125, &R::effectText }, { 140, &R::paramText } } },
    { T::controllingValueNotBoolean,  "         EFFECT ID      PARAM ID       PARAM STEP VAL",                                                              3, { { 125, &R::effectText }, { 140, &R::paramText }, { 155, &R::valueText } } },
    { T::controlledEffectHidden,      "         EFFECT ID      PARAM ID       PARAM STEP VAL",                                                              3, { { 125, &R::effectText }, { 140, &R::paramText }, { 155, &R::valueText } } },
};

// The report's blocks, in their fixed order; the two passing names have none.
constexpr const char* reportOrder[] = {
    T::wrongDataLength,
    T::controlledEffectHidden,
    T::drivenParameterHidden,
    T::valueOutOfRange,
    T::unknownEffectId,
    T::effectIdTooHigh,
    T::noRecipeData,
    T::artistMissing,
    T::parameterIdTooHigh,
    T::controllingValueNotBoolean,
    T::controllingParameterVisible,
    T::curvePointOutOfRange,
};

constexpr char resultsBanner[] = "=================================================== SONOPLATE VALIDATION RESULTS ===================================================";
constexpr char endBanner[]     = "======================================================== END OF VALIDATION =========================================================";
constexpr char successLine[]   = " :D :D :D :D :D ******************* GREAT SUCCES! ALL VALIDATIONS PASSED THE TEST! ******************* :D :D :D :D :D ";
// clang-format on

constexpr int bannerWidth = 132;
static_assert (sizeof (resultsBanner) - 1 == bannerWidth && sizeof (endBanner) - 1 == bannerWidth);
static_assert (sizeof (successLine) - 1 == 118);
static_assert (std::size (reportOrder) == std::size (SPValTestNames::all) - 2);

const FurtherColumns* findFurtherColumns (const juce::String& testName)
{
    for (const auto& entry : furtherColumns)
        if (testName == entry.testName)
            return &entry;

    return nullptr;
}

// Each step cuts or pads the whole line built so far, so a long field ends where the next column starts.
void appendColumn (juce::String& line, const Column& column, const SPValTestInfo& row)
{
    line = SonoplateValidator::getStringWithAdaptedLength (line, column.start);
    line += row.*column.field;
}
} // namespace

//==============================================================================
int SonoplateValResultComparator::compareElements (const SPValTestInfo& a, const SPValTestInfo& b)
{
    if (a.passed != b.passed)
        return a.passed ? -1 : 1;

    // A text that differs only in letter case counts as equal and the next field decides; stopping at
    // such a field instead would make the order inconsistent, which the sort cannot be given.
    for (const auto field : { &SPValTestInfo::testName, &SPValTestInfo::productIdText, &SPValTestInfo::templateText, &SPValTestInfo::artistText, &SPValTestInfo::nameText })
        if (const auto order = (a.*field).compareIgnoreCase (b.*field); order != 0)
            return order;

    return 0;
}

//==============================================================================
juce::String SonoplateValidator::getStringWithAdaptedLength (const juce::String& text, int width)
{
    if (width < 1)
        return {};

    if (text.length() >= width)
        return text.substring (0, width - 1) + " ";

    return text.paddedRight (' ', width);
}

juce::String SonoplateValidator::getTestHeader (const juce::String& testName)
{
    juce::String header (commonHeader);

    if (const auto* further = findFurtherColumns (testName))
        header += further->headerSuffix;

    return header;
}

juce::String SonoplateValidator::getValidationPrintString (const SPValTestInfo& row)
{
    auto line = row.idText;

    for (const auto& column : commonColumns)
        appendColumn (line, column, row);

    if (! row.passed)
        if (const auto* further = findFurtherColumns (row.testName))
            for (int i = 0; i < further->numberOfColumns; ++i)
                appendColumn (line, further->columns[i], row);

    return line;
}

//==============================================================================
void SonoplateValidator::logToConsole (const juce::String& text)
{
    startRunAfterReport();
    consoleText << text << "\n";
}

void SonoplateValidator::beginRun()
{
    emptySPValTestArrays();
    consoleText.clear();
    reportPrinted = false;
}

void SonoplateValidator::startRunAfterReport()
{
    // The caller that printed the report has read it by now; the next run's text starts empty.
    if (reportPrinted)
    {
        consoleText.clear();
        reportPrinted = false;
    }
}

void SonoplateValidator::printSingleValidationResult (const SPValTestInfo& row)
{
    resultText = juce::String (row.passed ? "\nSonoplate validation was a succes!" : "\nSonoplate validation failed!")
                 + "\n" + row.testName
                 + "\n" + getTestHeader (row.testName)
                 + "\n" + getValidationPrintString (row)
                 + "\n";
}

void SonoplateValidator::printCurrentResults (const juce::String& title, bool)
{
    startRunAfterReport();

    // juce::Array::sort would hand the comparator copies of both rows on every comparison.
    if (testResults.size() >= 2)
        std::stable_sort (testResults.begin(), testResults.end(), [] (const SPValTestInfo& a, const SPValTestInfo& b)
                          { return SonoplateValResultComparator::compareElements (a, b) < 0; });

    int passing = 0;
    int failing = 0;

    for (const auto& row : testResults)
    {
        if (row.passed)
        {
            ++passing;
            continue;
        }

        ++failing;

        if (failureCounters.contains (row.testName))
            failureCounters.set (row.testName, failureCounters[row.testName] + 1);
    }

    // Lines are gathered first and joined once: the report of a whole refresh runs to megabytes.
    juce::StringArray lines;
    const auto equalSigns = juce::String::repeatedString ("=", bannerWidth);

    lines.addArray ({ juce::String(), equalSigns, resultsBanner, juce::String(), "! " + title + " !", juce::String() });

    if (failing == 0)
        lines.addArray ({ successLine, juce::String() });

    lines.add ("Total number of sonoplates tested:     " + juce::String (testResults.size()));
    lines.add ("Number of sonoplates failing the test: " + juce::String (failing));
    lines.add ("Number of sonoplates passing the test: " + juce::String (passing));
    lines.add ({});

    const auto numberOfBlocks = static_cast<int> (std::size (reportOrder));

    for (int k = 1; k <= numberOfBlocks; ++k)
    {
        const juce::String testName (reportOrder[k - 1]);
        const auto count = failureCounters[testName];

        lines.add (juce::String (count) + " sonoplates failed test " + juce::String (k) + "/" + juce::String (numberOfBlocks) + " due to \"" + testName + "\"");

        if (count > 0)
        {
            lines.add (getTestHeader (testName));

            for (const auto& row : testResults)
                if (! row.passed && row.testName == testName)
                    lines.add (getValidationPrintString (row));
        }

        lines.add ({});
    }

    lines.addArray ({ juce::String(), endBanner, equalSigns, juce::String() });

    consoleText += lines.joinIntoString ("\n") + "\n";
    emptySPValTestArrays();
    reportPrinted = true;
}
