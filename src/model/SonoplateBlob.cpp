/*
 * Converts a slot's values to and from the bytes of a preset. countValues supplies the size for
 * getSizeFor, write and load, and all of them walk the same order: the effects with their
 * parameters, then the modifiers with theirs. No value carries a tag, so its position alone tells
 * where it belongs, and write and load must change together.
 */
#include "model/SonoplateBlob.h"

#include "framework/datamodel/BigEndianWord.h"
#include "storage/SonoplateNameField.h"

#include <limits>

namespace sonoplateBlob
{
namespace
{
constexpr auto wordSize = static_cast<juce::int64> (framework::datamodel::bytesPerWord);

// A null instance adds nothing, leaving the modifier values alone. Effects with 3 and 5 parameters
// and one modifier with 8 make 16 values, so getSizeFor gives 24 + 4 x 16 = 88 bytes.
juce::int64 countValues (const SonoplateEffect* instance, const juce::Array<Modifier>& modifiers)
{
    juce::int64 values = 0;

    if (instance != nullptr)
        for (const auto& effect : instance->effects)
            values += effect.parameters.size();

    for (const auto& modifier : modifiers)
        values += modifier.parameters.size();

    return values;
}
} // namespace

juce::int64 getSizeFor (SonoplateEffectSlot& slot)
{
    return headerSize + wordSize * countValues (slot.getActiveSonoplateEffect(), slot.modifiers);
}

void appendWord (juce::Array<juce::uint8>& bytes, juce::int32 word)
{
    for (const auto b : framework::datamodel::bigEndianBytes (word))
        bytes.add (b);
}

void write (SonoplateEffectSlot* slot, juce::int32 firmwareVersion, const juce::String& name, juce::Array<juce::uint8>& out)
{
    out.clear();

    // The instance is taken once: its shape never changes, so every value comes from one template even
    // when the active one is switched meanwhile.
    const auto* instance = slot != nullptr ? slot->getActiveSonoplateEffect() : nullptr;
    const auto size = headerSize + (slot != nullptr ? wordSize * countValues (instance, slot->modifiers) : 0);
    // This only reserves memory, so limiting the size to the int range changes no byte of the
    // output.
    out.ensureStorageAllocated (static_cast<int> (juce::jmin<juce::int64> (size, std::numeric_limits<int>::max())));

    appendWord (out, firmwareVersion);

    for (const auto b : storage::makeSonoplateNameField (name))
        out.add (b);

    if (slot == nullptr)
        return;

    if (instance != nullptr)
        for (const auto& effect : instance->effects)
            for (const auto& parameter : effect.parameters)
                appendWord (out, parameter.value);

    for (const auto& modifier : slot->modifiers)
        for (const auto& parameter : modifier.parameters)
            appendWord (out, parameter.value);
}

bool load (SonoplateEffectSlot& slot, const juce::MemoryBlock& blob)
{
    auto* instance = slot.getActiveSonoplateEffect();

    if (instance == nullptr)
        return false;

    // Counted on the same instance that is filled below, so the size checked fits the values
    // stored.
    const auto expected = headerSize + wordSize * countValues (instance, slot.modifiers);

    if (static_cast<juce::int64> (blob.getSize()) < expected)
        return false;

    const auto* position = static_cast<const unsigned char*> (blob.getData()) + headerSize;
    // Each call consumes one word, so the loops below must visit the values in the order write
    // appends them.
    const auto next = [&position]
    {
        const auto word = framework::datamodel::readBigEndianWord (position);
        position += wordSize;
        return word;
    };

    for (auto& effect : instance->effects)
        for (auto& parameter : effect.parameters)
            parameter.value = next();

    for (auto& modifier : slot.modifiers)
    {
        // With a groupLength of 4, values 1, 5 and 9 are parameter indices and 0, 4 and 8 the
        // effect indices before them. A length below 2 has no such pair, and testing that first
        // also keeps the modulo from dividing by zero.
        const auto groupLength = modifier.groupLength;
        auto& values = modifier.parameters;

        for (int i = 0; i < values.size(); ++i)
        {
            values.getReference (i).value = next();

            // A group that names an effect but no parameter of it drives nothing: it loads unassigned.
            const bool isParameterIndex = groupLength >= 2 && i % groupLength == 1;

            // The effect index was stored one step earlier, so it can still be changed here: the
            // pair 3, -1 becomes -1, -1.
            if (isParameterIndex && values.getReference (i).value < 0 && values.getReference (i - 1).value >= 0)
                values.getReference (i - 1).value = -1;
        }
    }

    return true;
}
} // namespace sonoplateBlob
