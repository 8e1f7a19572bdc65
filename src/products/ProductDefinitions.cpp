/*
 * Forwards device queries to a table object wrapped around a record list that is built once. The
 * only state that changes afterwards is a small settings block, holding the log function and the
 * page address overrides, and one mutex guards it. A preset check runs in the table; its result
 * comes back here, where a refusal becomes one log line. Page address lookups combine both sides:
 * the record decides whether the product exists, and an override, when present, wins over the
 * record's text.
 */
#include "products/ProductDefinitions.h"

#include "products/ProductTableBuilder.h"

#include <iostream>
#include <map>
#include <mutex>

using namespace productDefinitions;

namespace
{
// What may change at run time is kept here, apart from the records, so that table queries need no
// lock.
struct RunTimeSettings
{
    // Guards both members below. It is held for copying, lookup and assignment, but not while the
    // log function runs.
    std::mutex lock;
    ProductDefinitions::LogFunction log;
    // Keyed by MIDI id. The presence of an entry makes it an override, even when its text is
    // empty.
    std::map<int, std::string> productPageUrls;
};

RunTimeSettings& runTimeSettings()
{
    // A local static is constructed on the first call, so it is ready even when another file's
    // static initialisation gets here first.
    static RunTimeSettings settings;
    return settings;
}

void writeLogLine (const std::string& line)
{
    // The function is copied under the lock and called after the inner scope has released it.
    // Called under the lock, a log function that itself used setLogFunction or getProductPageUrl
    // would block on this non-recursive mutex.
    ProductDefinitions::LogFunction log;

    {
        auto& settings = runTimeSettings();
        const std::scoped_lock hold (settings.lock);
        log = settings.log;
    }

    // An empty std::function would throw when called, so this test is also what selects stderr as
    // the default.
    if (log)
        log (line);
    else
        std::cerr << line << std::endl;
}
} // namespace

const std::vector<ProductDefinition>& ProductDefinitions::productsDefinitions()
{
    // The language makes concurrent first callers wait until the list is complete.
    // buildProductTable must therefore not call back into the queries here: re-entering this
    // initialisation is undefined behaviour.
    static const std::vector<ProductDefinition> records = buildProductTable();
    return records;
}

ProductTable ProductDefinitions::table()
{
    return ProductTable (productsDefinitions());
}

int ProductDefinitions::getMidiIdForCmsProductId (int cmsProductId)
{
    return table().getMidiIdForCmsProductId (cmsProductId);
}

int ProductDefinitions::getCmsProductIdForMidiId (int midiId)
{
    const auto* definition = table().findFirst (midiId);
    return definition != nullptr ? definition->cmsProductId : -1;
}

std::string ProductDefinitions::getEffectTemplateName (int midiId, int cmsEffectId)
{
    return table().getEffectTemplateName (midiId, cmsEffectId);
}

bool ProductDefinitions::productSupportsSonoplateEffectTemplate (int midiId, std::string templateName)
{
    return table().productSupportsSonoplateEffectTemplate (midiId, std::move (templateName));
}

bool ProductDefinitions::isMultiEffect (int midiId)
{
    return table().isMultiEffect (midiId);
}

int ProductDefinitions::getNumberOfModifiers (int midiId, std::string templateName)
{
    return table().getNumberOfModifiers (midiId, std::move (templateName));
}

bool ProductDefinitions::spEffectSupportsModifier (int midiId, std::string modifierId, std::string templateName)
{
    return table().spEffectSupportsModifier (midiId, std::move (modifierId), std::move (templateName));
}

const ModifierSpecification* ProductDefinitions::getModifier (int midiId, std::string modifierId)
{
    return table().getModifier (midiId, std::move (modifierId));
}

const ModifierSpecification* ProductDefinitions::getModifier (int midiId, int modifierIndex)
{
    return table().getModifier (midiId, modifierIndex);
}

std::vector<ModifierGroup> ProductDefinitions::getModifierGroups (int midiId, std::string templateName)
{
    return table().getModifierGroups (midiId, std::move (templateName));
}

const ModifierOrderSpecification* ProductDefinitions::getModifierOrderSpecification (int midiId, std::string name)
{
    return table().getModifierOrderSpecification (midiId, std::move (name));
}

int ProductDefinitions::getMaxNumberOfParametersControlledByModifier (int midiId, std::string modifierId, std::string templateName)
{
    return table().getMaxNumberOfParametersControlledByModifier (midiId, std::move (modifierId), std::move (templateName));
}

int ProductDefinitions::getMaxNumberOfParametersControlledByModifier (int midiId, int modifierIndex, std::string templateName)
{
    return table().getMaxNumberOfParametersControlledByModifier (midiId, modifierIndex, std::move (templateName));
}

int ProductDefinitions::getNumberOfParametersForModifier (const ModifierSpecification* modifier, std::string templateName)
{
    // Works on the modifier alone, so it needs no records and is called on the class instead of on
    // table().
    return ProductTable::getNumberOfParametersForModifier (modifier, std::move (templateName));
}

int ProductDefinitions::getNumberOfParametersForModifier (int midiId, int modifierIndex, std::string templateName)
{
    return table().getNumberOfParametersForModifier (midiId, modifierIndex, std::move (templateName));
}

int ProductDefinitions::getTotalNumberOfParametersForModifiers (int midiId, std::string templateName)
{
    return table().getTotalNumberOfParametersForModifiers (midiId, std::move (templateName));
}

int ProductDefinitions::getNumberOfCurvePointsForModifier (int midiId, int modifierIndex)
{
    return table().getNumberOfCurvePointsForModifier (midiId, modifierIndex);
}

const std::vector<bool>* ProductDefinitions::getParameterVisibilityInfo (int subEffectIndex, int midiId, std::string templateName)
{
    return table().getParameterVisibilityInfo (subEffectIndex, midiId, std::move (templateName));
}

bool ProductDefinitions::validateSonoplateData (int midiId, std::string templateName, const framework::datamodel::SonoplateData& data)
{
    return validateSonoplateData (midiId, std::move (templateName), data.data);
}

bool ProductDefinitions::validateSonoplateData (int midiId, std::string templateName, const std::vector<int>& words)
{
    // The template name is passed without a move because the log text below still needs it.
    const auto result = table().checkSonoplateData (midiId, templateName, words);

    if (result.passed())
        return true;

    // With product 5, template "T" and one word too few, the line reads: Preset from device
    // dropped (product 5, template "T"): wrong number of words (33 words, expected 34).
    auto line = "Preset from device dropped (product " + std::to_string (midiId) + ", template \"" + templateName
                + "\"): " + describe (result.check);

    if (! result.detail.empty())
        line += " (" + result.detail + ")";

    writeLogLine (line);
    return false;
}

void ProductDefinitions::setLogFunction (LogFunction function)
{
    auto& settings = runTimeSettings();
    const std::scoped_lock hold (settings.lock);
    // A line already being written on another thread holds its own copy of the previous function,
    // so that one may still be called shortly after this returns.
    settings.log = std::move (function);
}

std::string ProductDefinitions::getProductPageUrl (int midiId)
{
    const auto* product = table().findLast (midiId);

    // An unknown product ends here, before the overrides are consulted.
    if (product == nullptr)
        return {};

    auto& settings = runTimeSettings();
    const std::scoped_lock hold (settings.lock);
    const auto found = settings.productPageUrls.find (midiId);
    // The returned string is copied before the lock is released, so a concurrent override cannot
    // change it midway. Testing for the entry and not for its text lets an empty override hide the
    // table's address.
    return found != settings.productPageUrls.end() ? found->second : product->productPageUrl;
}

bool ProductDefinitions::setProductPageUrl (int midiId, std::string url)
{
    // Refusing unknown ids keeps the map limited to products of the table.
    if (table().findLast (midiId) == nullptr)
        return false;

    auto& settings = runTimeSettings();
    const std::scoped_lock hold (settings.lock);
    // A second call for the same product replaces the first override.
    settings.productPageUrls[midiId] = std::move (url);
    return true;
}

void ProductDefinitions::resetProductPageUrl (int midiId)
{
    auto& settings = runTimeSettings();
    const std::scoped_lock hold (settings.lock);
    // Erasing an id without an override does nothing. Afterwards getProductPageUrl returns the
    // record's own address again.
    settings.productPageUrls.erase (midiId);
}

//==============================================================================
std::vector<std::string> ProductDefinitions::UserInterface::getModifierIDs (int midiId, std::string templateName)
{
    return table().getModifierIDs (midiId, std::move (templateName));
}

int ProductDefinitions::UserInterface::getNumberOfModifierTabs (int midiId, std::string templateName)
{
    return table().getNumberOfModifierTabs (midiId, std::move (templateName));
}

std::string ProductDefinitions::UserInterface::getModifierTabName (int midiId, int index)
{
    return table().getModifierTabName (midiId, index);
}

int ProductDefinitions::UserInterface::getNumberOfModifiersInTab (int midiId, std::string tabName, std::string templateName)
{
    return table().getNumberOfModifiersInTab (midiId, std::move (tabName), std::move (templateName));
}
