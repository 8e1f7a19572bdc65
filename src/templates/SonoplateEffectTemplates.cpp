/*
 * Finds rows of the constant template table by name, counts their preset parameters and compares
 * meta tables. Both counting methods start from the same row lookup and turn its null result into
 * 0. The comparison works on the caller's arrays and does not touch the template table.
 */
#include "templates/SonoplateEffectTemplates.h"

#include <cstring>

const SonoplateEffectTemplate* SonoplateEffectTemplates::getSonoplateEffectTemplate (std::string_view name)
{
    // Bound by reference because the address of the element is returned; with a copy, the pointer
    // would dangle after the loop.
    for (const auto& effectTemplate : sonoplateEffectsTemplates)
        if (effectTemplate.name == name)
            return &effectTemplate;

    return nullptr;
}

int SonoplateEffectTemplates::getNumberOfParametersForEffect (std::string_view templateName)
{
    const auto* effectTemplate = getSonoplateEffectTemplate (templateName);

    if (effectTemplate == nullptr)
        return 0;

    int total = 0;

    // Status parameters stay out of the sum.
    for (const auto& effect : effectTemplate->effects)
        total += effect.numberOfPresetParameters;

    return total;
}

int SonoplateEffectTemplates::getNumberOfParametersForSubEffect (std::string_view templateName, std::string_view effectName)
{
    const auto* effectTemplate = getSonoplateEffectTemplate (templateName);

    if (effectTemplate == nullptr)
        return 0;

    for (const auto& effect : effectTemplate->effects)
        if (effect.name == effectName)
            return effect.numberOfPresetParameters;

    return 0;
}

bool SonoplateEffectTemplates::canAssumeThatTheseMetaModelsAreAlike (const tVZQSpecProp* a, int countA, const tVZQSpecProp* b, int countB)
{
    if (countA != countB || countA <= 0 || a == nullptr || b == nullptr)
        return false;

    for (int k = 0; k < countA; ++k)
    {
        // A null name is a table's terminating entry: a count that reaches it claims more parameters than
        // the table has, and nothing after it may be read.
        if (a[k].name == nullptr || b[k].name == nullptr)
            return false;

        // Only names decide: numbers, limits and labels may differ between tables reported as
        // alike.
        if (std::strcmp (a[k].name, b[k].name) != 0)
            return false;
    }

    return true;
}
