/*
 * Sets up a modifier from its product-table row and rebuilds its flat value list, which has to be
 * done again whenever maxControlledParameters changes.
 */
#include "model/Modifier.h"

#include "templates/SharedConstants.h"

#include <limits>

Modifier::Modifier (const productDefinitions::ModifierSpecification& definition, int positionInSlot)
    : name (stringFromUtf8 (definition.name))
    , id (stringFromUtf8 (definition.id))
    , index (positionInSlot)
    , numberOfCurvePoints (definition.numberOfCurvePoints)
    , maxControlledParameters (definition.maxNumberOfParametersControlledByModifier)
    , groupLength (definition.numberOfCurvePoints + 2)
    , hardwareStatusPackageIndex (definition.indexIntoHardwareStatusPackage)
{
    namespace T = productDefinitions::ModifierType;

    isWempSwitch = definition.type == T::wempSwitch;
    isToggleSwitch = definition.type == T::toggleSwitch;
    isExpressionPedal = definition.type == T::expressionPedal;

    // Must come after the curve-point count, the parameter limit and the index are set, since the
    // list is made from them.
    setNewParameters();
}

void Modifier::setNewParameters()
{
    // Two driven indices plus the curve points per group: 3 points and 4 parameters give 5 x 4 =
    // 20 values. The product is taken in 64 bits so that it cannot overflow before the clamp.
    const auto wanted = (static_cast<juce::int64> (numberOfCurvePoints) + 2) * maxControlledParameters;
    const auto count = static_cast<int> (juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), wanted));

    juce::Array<Parameter> values;
    values.ensureStorageAllocated (count);

    for (int i = 0; i < count; ++i)
        values.add ({ 1, static_cast<juce::uint8> (index), static_cast<juce::uint8> (i), -1, nullptr, false });

    parameters = std::move (values);
    numberOfParameters = parameters.size();
    statusParameters.clear();
    numberOfStatusParameters = 0;
}
