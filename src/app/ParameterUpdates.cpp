/*
 * Turns one changed value into the form a device takes it in: a plain byte payload, or a request
 * object that updates the live preset of a slot. Both kinds of request go through one shared
 * builder, which starts from an empty live preset, lets its caller fill the layers and wraps the
 * result. The section number a modifier request needs is worked out separately, from the product
 * definition. Nothing is sent or remembered here.
 */
#include "app/ParameterUpdates.h"

#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"
#include "framework/datamodel/LiveSonoplate.h"
#include "framework/datamodel/SonoplateEffectSection.h"
#include "framework/datamodel/SonoplateModifiableParameter.h"
#include "framework/datamodel/SonoplateModifierSection.h"
#include "framework/datamodel/SonoplateParameter.h"

namespace parameterUpdates
{
namespace
{
using framework::datamodel::LiveSonoplate;
using framework::datamodel::LiveSonoplateLayer;

void addBigEndian (juce::Array<juce::uint8>& bytes, juce::uint32 value, int count)
{
    // Starts at the highest of the count bytes: with count 2, 0x1234 gives 0x12, 0x34. Higher bits
    // are dropped, so 0x12345 gives 0x23, 0x45.
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8)
        bytes.add (static_cast<juce::uint8> ((value >> shift) & 0xFF));
}

// fill runs once for each layer numbered above 0, so it must write the same content each time and
// not move from its captures. It is finished before the return, which makes capturing by reference
// fine.
template <typename Fill>
std::shared_ptr<framework::commandProtocol::CommandProtocolBase> update (int slot, Fill&& fill)
{
    framework::datamodel::views::AssignedLiveSonoplate assigned;
    assigned.slotNumber = slot;
    assigned.liveSonoplate = LiveSonoplate (0, {}, {});

    for (const auto layer : LiveSonoplateLayer::allPersistenceLayers)
        if (static_cast<int> (layer) > 0)
            fill (assigned.liveSonoplate.getLayer (layer));

    return std::make_shared<framework::commands::LiveSonoplateUpdateRequest> (framework::commandWrappers::context, std::move (assigned));
}
} // namespace

juce::Array<juce::uint8> parameterPayload (const Parameter& parameter, std::optional<PresetIds> preset)
{
    juce::Array<juce::uint8> payload { 0x00, parameter.kind, parameter.effectIndex, parameter.parameterIndex };

    if (preset.has_value())
    {
        addBigEndian (payload, static_cast<juce::uint32> (preset->productId), 2);
        addBigEndian (payload, static_cast<juce::uint32> (preset->effectId), 2);
    }

    // A negative value goes as two's complement: -1 becomes FF FF FF FF.
    addBigEndian (payload, static_cast<juce::uint32> (parameter.value), 4);
    return payload;
}

std::shared_ptr<framework::commandProtocol::CommandProtocolBase> liveParameterUpdate (int slot, int effect, int parameter, int value)
{
    return update (slot, [&] (LiveSonoplateLayer& layer)
                   {
                       auto* section = layer.getEffectSectionCreateIfEmpty (effect);
                       // Assigning replaces the list, so the section carries this one parameter
                       // and no other.
                       section->presetParameters = { { parameter, value } }; });
}

int modifierSectionId (const productDefinitions::ProductDefinition* definition, const std::string& modifierId, const std::string& templateName)
{
    if (definition == nullptr)
        return -1;

    int number = 0;

    for (const auto& group : definition->modifierGroups)
        for (const auto& modifierDefinition : group.modifiers)
        {
            // Skipped modifiers do not use up a number. If the first and third of three support
            // the template, they get 0 and 1, and asking for the second gives -1.
            if (! productDefinitions::ModifierSpecificationHelper::supportsTemplate (modifierDefinition, templateName))
                continue;

            if (modifierDefinition.id == modifierId)
                return number;

            ++number;
        }

    return -1;
}

std::shared_ptr<framework::commandProtocol::CommandProtocolBase> liveModifierUpdate (int slot, int sectionId, int controlled, int effect, int parameter, const std::vector<int>& curvePoints)
{
    return update (slot, [&] (LiveSonoplateLayer& layer)
                   {
                       auto* section = layer.getModifierSectionCreateIfEmpty (sectionId);
                       auto* modifiable = section->getModifiableCreateIfEmpty (static_cast<unsigned int> (controlled));
                       modifiable->effectId = effect;
                       modifiable->parameterId = parameter;

                       // Points are written only when the list has the layer's expected length.
                       // Places beyond the given points become 0, and surplus points are ignored.
                       if (modifiable->curvepoints.size() == layer.noOfCurvepoints)
                           for (size_t i = 0; i < modifiable->curvepoints.size(); ++i)
                               modifiable->curvepoints[i] = i < curvePoints.size() ? curvePoints[i] : 0; });
}
} // namespace parameterUpdates
