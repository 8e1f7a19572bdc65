// What one transmitted value becomes on the wire: the 0x0D SysEx payload, or a command-protocol live
// preset update (1014) for one effect parameter or for one controlled parameter of a modifier.
#pragma once

#include "model/EffectRecords.h"

#include "framework/commandProtocol/CommandProtocolBase.h"
#include "products/ProductTable.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace parameterUpdates
{
// The selected preset's content-server ids, sent in the payload on a multi-effect board.
struct PresetIds
{
    int productId = 0;
    int effectId = 0;
};

// 0, kind, effect, parameter, [product id, effect id: low 16 bits big-endian], value (32-bit big-endian).
juce::Array<juce::uint8> parameterPayload (const Parameter& parameter, std::optional<PresetIds> preset);

// The live-preset update of one preset parameter in layers 1 and 2 for the slot.
std::shared_ptr<framework::commandProtocol::CommandProtocolBase> liveParameterUpdate (int slot, int effect, int parameter, int value);

// The modifier section id: the number of the modifier among the product's modifier specifications that
// support the template, in group order; -1 when none has the id.
int modifierSectionId (const productDefinitions::ProductDefinition* definition, const std::string& modifierId, const std::string& templateName);

// The live-preset update of controlled parameter `controlled` of a modifier in layers 1 and 2: the
// driven effect and parameter, then up to five curve points (the rest stay 0).
std::shared_ptr<framework::commandProtocol::CommandProtocolBase> liveModifierUpdate (int slot, int sectionId, int controlled, int effect, int parameter, const std::vector<int>& curvePoints);
} // namespace parameterUpdates
