// The preset validator: checks a stored preset against its effect template and the product tables, keeps
// one result row per check, and prints the rows as a fixed-width report.
#pragma once

#include "model/DataModel.h"

#include "entities/BusinessEntities.h"
#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplates.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The fourteen test names: what a row reports, the keys of the failure counters and of the report's
// blocks. The texts go into reports and analytics exactly as they are, misspellings included.
namespace SPValTestNames
{
// clang-format off
inline constexpr char bassProduct[]                 = "Could not get sonoplate recipe data, but it's okay, as it's a bass product";
inline constexpr char noRecipeData[]                = "Could not get sonoplate recipe data";
inline constexpr char unknownEffectId[]             = "Unknown effect id (category)";
inline constexpr char wrongDataLength[]             = "Wrong data length";
inline constexpr char valueOutOfRange[]             = "A parameter is set to a value that exceeds the min/max range";
inline constexpr char effectIdTooHigh[]             = "An effect id is higher than the number of fxs";
inline constexpr char parameterIdTooHigh[]          = "A parameter id is higher than the number of parameters for the effect it belongs to";
inline constexpr char curvePointOutOfRange[]        = "A modifier has an assigned parameter which has a curvepoint set to a value that exceeds the min/max range";
inline constexpr char controllingParameterVisible[] = "A parameter that controls the visiblity of an(other) effect is visible in the editor";
inline constexpr char controllingValueNotBoolean[]  = "A parameter that controls the visiblity of an(other) effect does not have a boolean value";
inline constexpr char controlledEffectHidden[]      = "A modifier is set to control an effect that is not visible in the editor";
inline constexpr char drivenParameterHidden[]       = "A modifier is set to control a parameter that is not visible in the editor";
inline constexpr char artistMissing[]               = "Artist pointer is nullptr";
inline constexpr char passed[]                      = "Validation was a complete Succes";
// clang-format on

// All fourteen, in the order the checks run.
inline constexpr const char* all[] = { bassProduct,
                                       noRecipeData,
                                       unknownEffectId,
                                       wrongDataLength,
                                       valueOutOfRange,
                                       effectIdTooHigh,
                                       parameterIdTooHigh,
                                       curvePointOutOfRange,
                                       controllingParameterVisible,
                                       controllingValueNotBoolean,
                                       controlledEffectHidden,
                                       drivenParameterHidden,
                                       artistMissing,
                                       passed };
} // namespace SPValTestNames

// One result row. Numbers are kept as their decimal text; a field the test does not use is empty.
struct SPValTestInfo
{
    SPValTestInfo() = default;
    SPValTestInfo (bool passed,
                   juce::String testName,
                   juce::String idText,
                   juce::String productIdText,
                   juce::String productNameText,
                   juce::String nameText,
                   juce::String artistText,
                   juce::String templateText,
                   juce::String effectText,
                   juce::String effectCountText,
                   juce::String paramText,
                   juce::String paramCountText,
                   juce::String valueText,
                   juce::String rangeText,
                   juce::String modifierText,
                   juce::String slotText,
                   juce::String curvePointText,
                   juce::String expectedSizeText,
                   juce::String actualSizeText);

    bool passed = false;
    juce::String testName;
    juce::String idText; // "SP-ID"
    juce::String productIdText; // "PRODUCT ID"
    juce::String productNameText; // "PRODUCT NAME"
    juce::String nameText; // "SONOPLATE NAME"
    juce::String artistText; // "ARTIST NAME": the artist id or the artist's name, by test
    juce::String templateText; // "SONOPLATE EFFECT NAME": the stored template name
    juce::String effectText; // "EFFECT ID"
    juce::String effectCountText; // "NUMBER OF EFFECTS"
    juce::String paramText; // "PARAM ID"
    juce::String paramCountText; // "NUMBER OF PARAMETERS"
    juce::String valueText; // "PARAM STEP VAL"
    juce::String rangeText; // "PARAM MIN/MAX", as min/max
    juce::String modifierText; // "MOD IDX"
    juce::String slotText; // "ABC PAR IDX"
    juce::String curvePointText; // "CURVEPOINT IDX"
    juce::String expectedSizeText; // "EXPECTED DATA SIZE"
    juce::String actualSizeText; // "ACTUAL DATA SIZE"
};

// The report's row order: passing rows first, then by test name, product id (as text), template, artist
// and preset name, each ignoring letter case. Used through a stable sort, so equal rows keep the order
// they were validated in.
struct SonoplateValResultComparator
{
    static int compareElements (const SPValTestInfo& a, const SPValTestInfo& b);
};

// The tables a validator checks against; the defaults are the process-wide product and template
// tables. A test may hand in its own, for checks the shipped tables never let a preset reach.
struct SonoplateValidatorTables
{
    productDefinitions::ProductTable products { ProductDefinitions::productsDefinitions() };
    std::function<const SonoplateEffectTemplate*(std::string_view name)> findTemplate { &SonoplateEffectTemplates::getSonoplateEffectTemplate };
};

/*  The content refresh, the legacy import and the developer tools share one instance through
    juce::SharedResourcePointer<SonoplateValidator>; the beta-content removal and the converters build
    their own for one job.

    There is no lock: the shared instance is used by one thread at a time (the content-service threads,
    the message thread while importing at start-up, the developer tools' threads), and no thread may
    validate on an instance while another prints its report. */
class SonoplateValidator
{
public:
    explicit SonoplateValidator (SonoplateValidatorTables tablesToUse = {});
    ~SonoplateValidator();

    // Runs the checks in their fixed order up to the first failure and appends exactly one row; with
    // printEach the row's text also goes to resultText. True for the two passing rows. The preset is
    // never changed; a null preset is checked as one without any field set.
    bool validateSonoplate (const BE_Sonoplate::Ptr& preset, bool printEach);

    // validateSonoplate; a failure also logs the analytics event "invalid sonoplate" with the custom
    // dimensions and the preset's id, name, artist id and product id. A user preset's name stays on the
    // machine: its name parameter is "User: " alone.
    bool validateSonoplateWithGoogleAnalyticsEvent (const BE_Sonoplate::Ptr& preset, bool printEach);

    // Removes every row and sets the fourteen counters to 0 (the keys stay).
    void emptySPValTestArrays();

    // The legacy preset import's check of each preset it stores (LegacyImportHooks::validate): the
    // shared instance with the analytics event and each row's text. The hook holds the shared instance,
    // so the rows of one import stay together; the result decides nothing. Message thread.
    static std::function<void (const BE_Sonoplate::Ptr&)> legacyImportValidation();

    // Whether the product shows parameter `parameter` of the template's sub-effect `effect`. Without
    // bits for it (no list, or a list too short) the answer is `withoutBits`: a check fails a preset
    // only on positive evidence, so a caller passes the answer that lets the preset through.
    static bool isParameterShown (const productDefinitions::ProductTable& products,
                                  int midiId,
                                  const std::string& templateName,
                                  juce::int64 effect,
                                  juce::int64 parameter,
                                  bool withoutBits);

    // Starts a run from nothing: no rows, every counter 0 and an empty consoleText, whatever an earlier
    // run left (one that stopped before its report, say). The content refresh calls it first.
    void beginRun();

    //==============================================================================
    // Sorts and counts the rows, appends the report to consoleText and then empties the rows. The flag
    // has no effect; it is kept for callers that pass one. The report ends its run: consoleText holds
    // the run's logged lines and its report until the next validation, log line or report, which start
    // the next run from an empty text.
    void printCurrentResults (const juce::String& title, bool unused = false);

    // Replaces resultText by the text of one row.
    void printSingleValidationResult (const SPValTestInfo& row);

    // Appends the text and a line end to consoleText, and nowhere else.
    void logToConsole (const juce::String& text);

    // The common header line and, for a failing test with columns of its own, their headings.
    static juce::String getTestHeader (const juce::String& testName);

    // The row as one line under getTestHeader, without a line end.
    static juce::String getValidationPrintString (const SPValTestInfo& row);

    // The text brought to exactly width characters (code points): cut to width - 1 and a space, or
    // padded with spaces. Empty for a width below 1.
    static juce::String getStringWithAdaptedLength (const juce::String& text, int width);

    //==============================================================================
    juce::String resultText; // the last single row printed
    juce::String consoleText; // the current run's logged lines, then its report
    juce::HashMap<juce::String, int> failureCounters; // the fourteen test names; filled by a report only
    juce::Array<SPValTestInfo> testResults; // rows since the last emptySPValTestArrays, in validation order
    juce::SharedResourcePointer<DataModel> dataModel;

private:
    struct Check;

    // After a printed report, empties consoleText: a new run begins.
    void startRunAfterReport();

    bool reportPrinted = false;

    const SonoplateValidatorTables tables;
    const std::vector<int> knownEffectIds; // sorted content effect ids of the application's products

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateValidator)
};
