// The product table of every supported device and the queries the rest of the program asks of it.
// The table is built on first use (also when that is another file's static initialisation) and never
// changes afterwards; every query may run on any thread without a lock.
#pragma once

#include "products/ProductDefinition.h"
#include "products/ProductTable.h"

#include "framework/datamodel/SonoplateData.h"

#include <functional>
#include <string>
#include <vector>

class ProductDefinitions
{
public:
    ProductDefinitions() = delete;

    using ProductDefinition = productDefinitions::ProductDefinition;

    // The 52 records in table order. Built once, on first call; the reference stays valid for the life
    // of the process.
    static const std::vector<ProductDefinition>& productsDefinitions();

    // Content product id to MIDI id (a variant leads to its main record); -1 when no record has it.
    static int getMidiIdForCmsProductId (int cmsProductId);

    // MIDI id to content product id, of the first record with that MIDI id; -1 when there is none.
    static int getCmsProductIdForMidiId (int midiId);

    // Templates.
    static std::string getEffectTemplateName (int midiId, int cmsEffectId);
    static bool productSupportsSonoplateEffectTemplate (int midiId, std::string templateName);
    static bool isMultiEffect (int midiId);

    // Modifiers.
    static int getNumberOfModifiers (int midiId, std::string templateName);
    static bool spEffectSupportsModifier (int midiId, std::string modifierId, std::string templateName);
    static const productDefinitions::ModifierSpecification* getModifier (int midiId, std::string modifierId);
    static const productDefinitions::ModifierSpecification* getModifier (int midiId, int modifierIndex);
    static std::vector<productDefinitions::ModifierGroup> getModifierGroups (int midiId, std::string templateName);
    static const productDefinitions::ModifierOrderSpecification* getModifierOrderSpecification (int midiId, std::string name);
    static int getMaxNumberOfParametersControlledByModifier (int midiId, std::string modifierId, std::string templateName);
    static int getMaxNumberOfParametersControlledByModifier (int midiId, int modifierIndex, std::string templateName);
    static int getNumberOfParametersForModifier (const productDefinitions::ModifierSpecification* modifier, std::string templateName);
    static int getNumberOfParametersForModifier (int midiId, int modifierIndex, std::string templateName);
    static int getTotalNumberOfParametersForModifiers (int midiId, std::string templateName);
    static int getNumberOfCurvePointsForModifier (int midiId, int modifierIndex);

    // Visibility bits of one sub-effect of a template on a product, or null.
    static const std::vector<bool>* getParameterVisibilityInfo (int subEffectIndex, int midiId, std::string templateName);

    // The gate for a preset that a device sends: whether its words fit the product and template.
    // A refused preset is reported through the log function with the check that failed.
    static bool validateSonoplateData (int midiId, std::string templateName, const framework::datamodel::SonoplateData& data);
    static bool validateSonoplateData (int midiId, std::string templateName, const std::vector<int>& words);

    // Where the log line of a refused preset goes; the default writes to stderr. Pass an empty function
    // to restore the default. Set it at start-up; it is called on the thread that runs the check.
    using LogFunction = std::function<void (const std::string& line)>;
    static void setLogFunction (LogFunction function);

    // The run-time address of a product's web page: the application's override when it set one, else
    // the table's value; empty for an unknown product or one without a page.
    static std::string getProductPageUrl (int midiId);
    // Overrides the address for a product of the table (an empty text removes the page); false for an
    // unknown MIDI id.
    static bool setProductPageUrl (int midiId, std::string url);
    static void resetProductPageUrl (int midiId);

    // How the editor lays out the modifier tabs.
    class UserInterface
    {
    public:
        UserInterface() = delete;

        static std::vector<std::string> getModifierIDs (int midiId, std::string templateName);
        static int getNumberOfModifierTabs (int midiId, std::string templateName);
        static std::string getModifierTabName (int midiId, int index);
        static int getNumberOfModifiersInTab (int midiId, std::string tabName, std::string templateName);
    };

private:
    static productDefinitions::ProductTable table();
};
