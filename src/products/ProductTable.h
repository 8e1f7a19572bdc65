// Queries over a product table: lookups by MIDI or content id, templates, modifiers, modifier tabs,
// visibility bits and the preset data check. They take the table they read as a reference, so the
// same code answers for the real table (through ProductDefinitions) and for small tables in tests.
// Every query only reads; any thread may call them at once on a table nobody changes.
#pragma once

#include "products/ProductDefinition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace productDefinitions
{
struct ModifierSpecificationHelper
{
    // The modifier's maximum of driven parameters for the template: the default, replaced by every
    // alternate entry naming the template, so the last such entry wins. The modifier is never null.
    static int getMaxNumberOfParametersControlledByModifier (const ModifierSpecification* modifier, std::string templateName);

    // Whether the template is absent from the modifier's unsupported list (exact comparison).
    static bool supportsTemplate (const ModifierSpecification& modifier, const std::string& templateName);
};

// Why a preset's data was refused; `passed` when it fits.
enum class SonoplateDataCheck
{
    passed,
    unknownProduct,
    unknownTemplate,
    unsupportedTemplate,
    wrongLength,
    valueOutOfRange,
    missingParameterMeta,
    modifierTableInconsistent,
    modifierBlockPastEnd,
    effectIndexOutOfRange,
    parameterIndexOutOfRange,
    curvePointOutOfRange,
    missingVisibility,
    controllingParameterVisible,
    controlledEffectSwitchedOff,
    drivenParameterHidden
};

// A short text naming the failed check, for the log line of a dropped preset.
const char* describe (SonoplateDataCheck check);

struct SonoplateDataCheckResult
{
    SonoplateDataCheck check = SonoplateDataCheck::passed;
    std::string detail; // where the check failed (effect, parameter, modifier), empty when it passed

    bool passed() const { return check == SonoplateDataCheck::passed; }
};

// A read-only view of a product table. The table must outlive the view and every pointer it returns.
class ProductTable
{
public:
    explicit ProductTable (const std::vector<ProductDefinition>& recordsToRead)
        : records (recordsToRead)
    {
    }

    const std::vector<ProductDefinition>& getRecords() const { return records; }

    // The first / last record with the MIDI id, or null. Ids are unique in the real table, so both agree.
    const ProductDefinition* findFirst (int midiId) const;
    const ProductDefinition* findLast (int midiId) const;

    // Content product id to MIDI id: the first record with the id, its main record's id for a variant;
    // -1 when no record has it.
    int getMidiIdForCmsProductId (int cmsProductId) const;

    // Templates.
    std::string getEffectTemplateName (int midiId, int cmsEffectId) const;
    bool productSupportsSonoplateEffectTemplate (int midiId, std::string templateName) const;
    bool isMultiEffect (int midiId) const;

    // Modifiers. Indexes count every modifier of the product in group order, whatever the template.
    int getNumberOfModifiers (int midiId, std::string templateName) const;
    bool spEffectSupportsModifier (int midiId, std::string modifierId, std::string templateName) const;
    const ModifierSpecification* getModifier (int midiId, std::string modifierId) const;
    const ModifierSpecification* getModifier (int midiId, int modifierIndex) const;
    std::vector<ModifierGroup> getModifierGroups (int midiId, std::string templateName) const;
    const ModifierOrderSpecification* getModifierOrderSpecification (int midiId, std::string name) const;
    int getMaxNumberOfParametersControlledByModifier (int midiId, std::string modifierId, std::string templateName) const;
    int getMaxNumberOfParametersControlledByModifier (int midiId, int modifierIndex, std::string templateName) const;
    static int getNumberOfParametersForModifier (const ModifierSpecification* modifier, std::string templateName);
    int getNumberOfParametersForModifier (int midiId, int modifierIndex, std::string templateName) const;
    int getTotalNumberOfParametersForModifiers (int midiId, std::string templateName) const;
    int getNumberOfCurvePointsForModifier (int midiId, int modifierIndex) const;

    // Modifier tabs as the editor lays them out for one template.
    std::vector<std::string> getModifierIDs (int midiId, std::string templateName) const;
    int getNumberOfModifierTabs (int midiId, std::string templateName) const;
    std::string getModifierTabName (int midiId, int index) const;
    int getNumberOfModifiersInTab (int midiId, std::string tabName, std::string templateName) const;

    // Visibility bits of one sub-effect of a template on a product, or null.
    const std::vector<bool>* getParameterVisibilityInfo (int subEffectIndex, int midiId, std::string templateName) const;

    // Whether a preset's words fit the product and template; the result names the first failed check.
    // Fails closed: an unknown product, a template the product does not run and missing visibility bits
    // all refuse the data. Every read stays inside `words`.
    SonoplateDataCheckResult checkSonoplateData (int midiId, const std::string& templateName, const std::vector<int>& words) const;

private:
    const std::vector<ProductDefinition>& records;
};

// Turns a bit text of the data tables into bits: "0101" -> { false, true, false, true }. Any character but '1'
// is a clear bit.
std::vector<bool> bitsFromText (const char* bits);
} // namespace productDefinitions
