/*
 * Holds the application's products and answers questions about the selected slot of the current
 * one. Most calls fetch that slot first, then go down to an effect, parameter or modifier, and
 * return a neutral value such as 0, null, false or an empty list when a step finds nothing. A
 * modifier's settings are one flat list, cut into equal groups of effect id, parameter id and
 * curve points. The visible-position methods number the shown parameters across effects from 1.
 * The lock covers only reading the selection, so the pointers handed out are used after it is
 * released.
 */
#include "model/Products.h"

#include "model/SonoplateBlob.h"

#include "framework/datamodel/BigEndianWord.h"

#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ProductDefinitions.h"
#include "templates/vzq/VZQ.h"

#include <limits>

namespace
{
// An index taken unsigned, as ints: a negative index given as unsigned stays out of range (-1).
int indexFrom (unsigned int index)
{
    return index <= static_cast<unsigned int> (std::numeric_limits<int>::max()) ? static_cast<int> (index) : -1;
}

// The length of one group of a modifier's value list; 0 when the modifier drives no parameter, so it
// has no groups.
int groupLengthOf (const Modifier& modifier)
{
    // Integer division: 28 values for 4 controlled parameters give groups of 7, which is two ids
    // and five curve points.
    return modifier.maxControlledParameters > 0 ? modifier.parameters.size() / modifier.maxControlledParameters : 0;
}

// The visible preset parameters of an effect below `end`: the one visibility rule of the editor's order.
int countVisibleParameters (const Effect& effect, int end)
{
    int count = 0;

    // An end beyond the preset parameters is cut to their number, and a negative one counts
    // nothing.
    for (int p = 0; p < juce::jmin (end, effect.numberOfParameters); ++p)
        count += effect.isParameterVisible (p) ? 1 : 0;

    return count;
}

int valueAt (const Modifier& modifier, juce::int64 position)
{
    // The position is 64-bit so that a group number times a group length cannot wrap before this
    // check. A position outside the list reads 0, which differs from the -1 that marks an unused
    // group.
    return juce::isPositiveAndBelow (position, static_cast<juce::int64> (modifier.parameters.size()))
               ? modifier.parameters.getReference (static_cast<int> (position)).value
               : 0;
}
} // namespace

Products::Products()
    : Products (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()),
                ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions())
{
}

Products::Products (productDefinitions::ProductTable definitions,
                    const std::vector<ApplicationSpecificProductDefinition>& records,
                    const HardwareStatusParserFactory* parserFactory)
    : definitionTable (definitions)
    , applicationRecords (records)
{
    // The value converters' unit prefixes; rebuilding the table gives the same one.
    TXT_Init();

    const auto applicationTable = getApplicationTable();

    // Ids without a definition are skipped, so an index into products need not match the position
    // in the application's id list.
    for (const auto midiId : applicationTable.getMidiIdsForApplication())
        if (const auto* definition = definitionTable.findLast (midiId))
            products.add (std::make_unique<Product> (definitionTable, applicationTable, *definition, parserFactory));
}

Products::~Products()
{
    // The products go first, while the other members of this object still exist.
    products.clear();
}

productDefinitions::ApplicationSpecificProductTable Products::getApplicationTable() const
{
    return { applicationRecords, definitionTable.getRecords() };
}

//==============================================================================
Product* Products::getCurrentProduct()
{
    const juce::ScopedLock hold (lock);
    // An index outside the list gives null, so callers have to check the result.
    return products[currentProductIndex];
}

SonoplateEffectSlot* Products::getSelectedSlot()
{
    // Both indices are read under one hold of the lock, so product and slot belong to the same
    // selection.
    const juce::ScopedLock hold (lock);
    auto* product = products[currentProductIndex];
    return product != nullptr ? product->slots[currentSlotIndex] : nullptr;
}

int Products::getConnectedMidiId()
{
    const juce::ScopedLock hold (lock);
    // Only the low 16 bits are handed out; whatever the stored value has above them is dropped.
    return connectedMidiId & 0xFFFF;
}

const Parameter* Products::findParameter (unsigned int e, unsigned int p)
{
    auto* slot = getSelectedSlot();
    const auto* effect = slot != nullptr ? slot->getActiveEffect (indexFrom (e)) : nullptr;
    return effect != nullptr ? effect->getParameter (indexFrom (p)) : nullptr;
}

//==============================================================================
juce::String Products::getNameOfCurrentlyActiveSonoplateEffect()
{
    auto* slot = getSelectedSlot();
    const auto* instance = slot != nullptr ? slot->getActiveSonoplateEffect() : nullptr;
    return instance != nullptr ? instance->name : juce::String();
}

int Products::getParameterRangeMin (unsigned int e, unsigned int p)
{
    const auto* parameter = findParameter (e, p);
    // An unknown parameter, or one without a meta entry, reports 0 here and as its maximum, and
    // getNormalizedModifierValues treats that as an empty range.
    return parameter != nullptr && parameter->meta != nullptr ? parameter->meta->min : 0;
}

int Products::getParameterRangeMax (unsigned int e, unsigned int p)
{
    const auto* parameter = findParameter (e, p);
    return parameter != nullptr && parameter->meta != nullptr ? parameter->meta->max : 0;
}

bool Products::isSetVisiblyByParameterValue (int e)
{
    auto* slot = getSelectedSlot();
    const auto* effect = slot != nullptr ? slot->getActiveEffect (e) : nullptr;

    // An effect with no controlling parameter answers false here although it is shown;
    // isEffectShown tells the two cases apart.
    if (effect == nullptr || effect->controllingEffect < 0 || effect->controllingParameter < 0)
        return false;

    // The controlling parameter is looked up in the same selected slot. With controllingEffect 0
    // and controllingParameter 3, the effect is visible while parameter 3 of effect 0 is not 0; a
    // lookup that fails counts as not visible.
    const auto* controlling = findParameter (static_cast<unsigned int> (effect->controllingEffect),
                                             static_cast<unsigned int> (effect->controllingParameter));
    return controlling != nullptr && controlling->value != 0;
}

int Products::getStatusParameterAlgoId (int n)
{
    auto* slot = getSelectedSlot();
    // Callers cannot tell the 0 for an index outside the list from a stored 0.
    return slot != nullptr && juce::isPositiveAndBelow (n, slot->statusParametersToControl.size())
               ? slot->statusParametersToControl.getReference (n).algorithmId
               : 0;
}

int Products::getStatusParameterId (int n)
{
    auto* slot = getSelectedSlot();
    return slot != nullptr && juce::isPositiveAndBelow (n, slot->statusParametersToControl.size())
               ? slot->statusParametersToControl.getReference (n).parameterId
               : 0;
}

//==============================================================================
juce::Array<int> Products::getModifierGroupValues (const juce::String& id, int positionInGroup)
{
    juce::Array<int> values;
    auto* slot = getSelectedSlot();
    const auto* modifier = slot != nullptr ? slot->getModifier (id) : nullptr;

    if (modifier == nullptr)
        return values;

    const auto groupLength = groupLengthOf (*modifier);

    // Takes the same position out of each group: with groups of 7, position 1 of group 2 is value
    // 15. The result has one entry per controlled parameter, with 0 where the list is too short.
    for (int g = 0; g < modifier->maxControlledParameters; ++g)
        values.add (valueAt (*modifier, static_cast<juce::int64> (g) * groupLength + positionInGroup));

    return values;
}

juce::Array<int> Products::getModifierFXIds (const juce::String& id)
{
    // The effect id opens each group and the parameter id follows it, so both lists have the same
    // length and order.
    return getModifierGroupValues (id, 0);
}

juce::Array<int> Products::getModifierParIds (const juce::String& id)
{
    return getModifierGroupValues (id, 1);
}

juce::Array<float> Products::getNormalizedModifierValues (const juce::String& id)
{
    juce::Array<float> normalised;
    auto* slot = getSelectedSlot();
    const auto* modifier = slot != nullptr ? slot->getModifier (id) : nullptr;

    if (modifier == nullptr)
        return normalised;

    const auto effectIds = getModifierFXIds (id);
    const auto parameterIds = getModifierParIds (id);
    const auto groupLength = groupLengthOf (*modifier);
    const auto curvePoints = modifier->numberOfCurvePoints;

    // The result is flat, numberOfCurvePoints entries for each controlled parameter in group
    // order, so point j of parameter i lies at i * curvePoints + j.
    for (int i = 0; i < effectIds.size(); ++i)
    {
        const auto effectId = effectIds[i];
        const auto parameterId = parameterIds[i];

        if (effectId == -1 || parameterId == -1)
        {
            // Unused groups are filled with -1 rather than left out, which keeps the later groups
            // at their places.
            for (int j = 0; j < curvePoints; ++j)
                normalised.add (-1.0f);

            continue;
        }

        // Held in 64 bits because the difference of two ints can exceed an int.
        const juce::int64 min = getParameterRangeMin (static_cast<unsigned int> (effectId), static_cast<unsigned int> (parameterId));
        const juce::int64 max = getParameterRangeMax (static_cast<unsigned int> (effectId), static_cast<unsigned int> (parameterId));

        for (int j = 0; j < curvePoints; ++j)
        {
            // The 2 steps over the effect and parameter ids. In a range of -20 to 20 a value of 0
            // becomes 0.5; values outside the range are not clamped and land below 0 or above 1.
            const juce::int64 value = valueAt (*modifier, static_cast<juce::int64> (i) * groupLength + 2 + j);

            // An empty range has no position on it: these values end up as ints later, never as NaN.
            normalised.add (max != min ? static_cast<float> (value - min) / static_cast<float> (max - min) : 0.0f);
        }
    }

    return normalised;
}

int Products::getIndexOfModifierControlledParameter (const juce::String& id, int n)
{
    const auto effectIds = getModifierFXIds (id);
    const auto parameterIds = getModifierParIds (id);

    // 0 means no position, as real positions start at 1.
    if (! juce::isPositiveAndBelow (n, effectIds.size()))
        return 0;

    const auto f = effectIds[n];
    const auto q = parameterIds[n];
    auto* slot = getSelectedSlot();

    if (slot == nullptr || f < 0 || q < 0 || f >= slot->getNumberOfEffects())
        return 0;

    int position = 1;

    // Adds up the visible parameters of the shown effects ahead of f, then those ahead of q within
    // f. If effects 0 and 1 show 3 and 4 parameters and two visible ones precede q in effect 2,
    // the position is 1 + 3 + 4 + 2 = 10; with effect 1 hidden it is 6.
    for (int v = 0; v < f; ++v)
    {
        const auto* effect = slot->getActiveEffect (v);

        if (effect == nullptr)
            return 0;

        if (isEffectShown (v))
            position += countVisibleParameters (*effect, effect->numberOfParameters);
    }

    // The driven effect's own parameters count whether or not the effect is shown.
    const auto* driven = slot->getActiveEffect (f);
    // findParameterAtVisiblePosition leads back to the same parameter only when the driven effect
    // is shown and the parameter itself is visible.
    return driven != nullptr ? position + countVisibleParameters (*driven, q) : 0;
}

bool Products::isEffectShown (int e)
{
    auto* slot = getSelectedSlot();
    const auto* effect = slot != nullptr ? slot->getActiveEffect (e) : nullptr;

    if (effect == nullptr)
        return false;

    // An effect that lacks either controlling index is shown unconditionally; the others depend on
    // the current value of their controlling parameter, so positions can shift when that value
    // changes.
    return effect->controllingEffect < 0 || effect->controllingParameter < 0 || isSetVisiblyByParameterValue (e);
}

bool Products::findParameterAtVisiblePosition (int position, int& e, int& p)
{
    auto* slot = getSelectedSlot();

    if (slot == nullptr || position < 1)
        return false;

    int count = 0;

    for (int v = 0; v < slot->getNumberOfEffects(); ++v)
    {
        const auto* effect = slot->getActiveEffect (v);

        if (effect == nullptr || ! isEffectShown (v))
            continue;

        for (int q = 0; q < effect->numberOfParameters; ++q)
        {
            // The count goes up only for visible parameters, since && skips the increment for the
            // others. e and p are written on a match alone and keep their values when the result
            // is false.
            if (effect->isParameterVisible (q) && ++count == position)
            {
                e = v;
                p = q;
                return true;
            }
        }
    }

    return false;
}

//==============================================================================
bool Products::setParameterValueForEffect (unsigned int e, unsigned int p, int value)
{
    auto* slot = getSelectedSlot();
    auto* effect = slot != nullptr ? slot->getActiveEffect (indexFrom (e)) : nullptr;
    const auto parameterIndex = indexFrom (p);

    // Only preset parameters take target values here; status parameters come from the device.
    if (effect == nullptr || ! juce::isPositiveAndBelow (parameterIndex, effect->numberOfParameters))
        return false;

    auto* parameter = effect->getParameter (parameterIndex);

    // Without a meta entry there is no range to keep the value in.
    if (parameter == nullptr || parameter->meta == nullptr)
        return false;

    // When min exceeds max, min wins.
    const auto clamped = juce::jmax (juce::jmin (value, parameter->meta->max), parameter->meta->min);
    // True means the stored value really changed. With a maximum of 100 and a value already at
    // 100, asking for 120 clamps to 100 and returns false, the same answer as for a parameter that
    // cannot be set.
    const auto changed = parameter->value != clamped;
    parameter->value = clamped;
    return changed;
}

bool Products::setParameterValueForModifier (unsigned int m, unsigned int i, int value)
{
    auto* slot = getSelectedSlot();
    const auto modifierIndex = indexFrom (m);
    const auto valueIndex = indexFrom (i);

    if (slot == nullptr || ! juce::isPositiveAndBelow (modifierIndex, slot->modifiers.size()))
        return false;

    const auto& named = slot->modifiers.getReference (modifierIndex);

    // Checked against the list of the modifier at this index; the overload below checks again, as
    // the first modifier with the same id may have a shorter list.
    if (! juce::isPositiveAndBelow (valueIndex, named.parameters.size()))
        return false;

    // The value goes to the first modifier with that id, so its own list bounds the write.
    return setParameterValueForModifier (named.id, i, value);
}

bool Products::setParameterValueForModifier (const juce::String& id, unsigned int i, int value)
{
    auto* slot = getSelectedSlot();
    const auto valueIndex = indexFrom (i);
    auto* target = slot != nullptr ? slot->getModifier (id) : nullptr;

    if (target == nullptr || ! juce::isPositiveAndBelow (valueIndex, target->parameters.size()))
        return false;

    // i counts through the flat list, ids included: with groups of 7, curve point 3 of group 2 is
    // 2 * 7 + 2 + 3 = 19. The value is stored unclamped, and true means written, not changed as in
    // setParameterValueForEffect.
    target->parameters.getReference (valueIndex).value = value;
    return true;
}

bool Products::setSonoplateFromBuffer (const juce::MemoryBlock& blob)
{
    auto* slot = getSelectedSlot();
    return slot != nullptr && sonoplateBlob::load (*slot, blob);
}

int Products::getExpectedValueCount (int midiId)
{
    // Only the first product with the id is asked, and its first slot stands for all of them.
    for (auto* product : products)
    {
        if (product->midiId != midiId)
            continue;

        auto* slot = product->slots.getFirst();

        // Product::buildSlots can leave a product without slots; that gives -1, like an unknown
        // id, whereas 0 would mean a blob with a header and no values.
        if (slot == nullptr)
            return -1;

        // The blob size without its header, counted in whole words; the result is capped at the
        // largest int before it is narrowed.
        const auto values = (sonoplateBlob::getSizeFor (*slot) - sonoplateBlob::headerSize)
                            / static_cast<juce::int64> (framework::datamodel::bytesPerWord);
        return static_cast<int> (juce::jmin<juce::int64> (values, std::numeric_limits<int>::max()));
    }

    return -1;
}
