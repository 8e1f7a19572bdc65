/*
 * Takes a snapshot of one parameter's range and value from the model and keeps the list of
 * modifiers that control it, widest mapping curve first once sorted. The copies do not follow the
 * model: updateModifierRanges reads the curve ends again and then restores the order, while
 * addModifier only appends.
 */
#include "editor/ParameterInfo.h"

int ParameterControllingModifierComparator::compareElements (const ParameterControllingModifier* first, const ParameterControllingModifier* second)
{
    // A curve from 0 to 100 comes before one from 20 to 60, because 100 > 40 returns -1.
    const auto a = first->maximum - first->minimum;
    const auto b = second->maximum - second->minimum;
    return a > b ? -1 : (a < b ? 1 : 0);
}

ParameterInfo::ParameterInfo (int effect, int parameter, const juce::String& parameterName)
    : effectIndex (effect)
    , parameterIndex (parameter)
    , name (parameterName)
{
    auto& products = dataModel->products;
    // Converted directly, an index of -1 would become a huge unsigned number; clamped, it reads
    // the range at index 0.
    const auto e = static_cast<unsigned int> (juce::jmax (0, effect));
    const auto p = static_cast<unsigned int> (juce::jmax (0, parameter));
    minimum = products.getParameterRangeMin (e, p);
    maximum = products.getParameterRangeMax (e, p);
    value = dataModel->connectedProduct.activeSlot.getParameterValue (effect, parameter);
}

void ParameterInfo::addModifier (const juce::String& modifierId, bool visible)
{
    const auto& slot = dataModel->connectedProduct.activeSlot;
    auto* m = modifiers.add (new ParameterControllingModifier());
    m->modifierId = modifierId;
    m->colour = dataModel->getModifierColor (modifierId);
    m->visible = visible;
    m->curveNumber = slot.getControllingCurveNumber (effectIndex, parameterIndex);
    m->minimum = slot.getModifierMappingCurveMinimumValue (effectIndex, parameterIndex, modifierId);
    m->maximum = slot.getModifierMappingCurveMaximumValue (effectIndex, parameterIndex, modifierId);
}

// Colour, visibility and curve number stay as addModifier set them.
void ParameterInfo::updateModifierRanges()
{
    const auto& slot = dataModel->connectedProduct.activeSlot;

    for (auto* m : modifiers)
    {
        m->minimum = slot.getModifierMappingCurveMinimumValue (effectIndex, parameterIndex, m->modifierId);
        m->maximum = slot.getModifierMappingCurveMaximumValue (effectIndex, parameterIndex, m->modifierId);
    }

    sortModifiers();
}

void ParameterInfo::sortModifiers()
{
    if (modifiers.size() < 2)
        return;

    ParameterControllingModifierComparator comparator;
    // Modifiers with equal spans may change places, since the sort is not asked to keep their
    // order.
    modifiers.sort (comparator);
}

bool ParameterInfo::hasVisibleModifier() const
{
    for (const auto* m : modifiers)
        if (m->visible)
            return true;

    return false;
}
