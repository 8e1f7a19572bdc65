// What a preset becomes on its way to the device: the edit-buffer payload (0x41), the whole-preset live
// update (1014) decoded from its stored data, the preset dump (0x02) whole or in numbered pieces (0x28),
// the preset update (34) and the board-slot assignment (1004). Pure builders: nothing is sent here.
#pragma once

#include "entities/BusinessEntities.h"
#include "model/SonoplateData.h"

#include "framework/commands/Commands.h"
#include "framework/datamodel/LiveSonoplateLayer.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace presetTransfer
{
//==============================================================================
// The preset's name (UTF-8, then 0), its id (32 bytes, space-padded), its content effect id (32-bit
// big-endian), then the slot blob as it is.
juce::Array<juce::uint8> editBufferPayload (const BE_Sonoplate& preset, const juce::Array<juce::uint8>& slotBlob);

//==============================================================================
// One modifier's stored values into its section of a live-preset layer: groups of curvePoints + 2
// values (driven effect, driven parameter, the points), one modifiable per whole group, id = group
// number. The layer's point entries take the group's points in order; entries past them stay 0, points
// past them are dropped. Nothing for curvePoints below 0.
void addModifierSection (framework::datamodel::LiveSonoplateLayer& layer, int sectionId, const juce::Array<int>& values, int curvePoints);

// The curve-point count of each modifier SonoplateData cut from the preset, in the same order (the
// modifiers of its model that support its template, in group order); empty when it cut nothing.
std::vector<int> curvePointsOfModifiers (const BE_Sonoplate::Ptr& preset);

// The whole preset as the device's live preset for the slot: layer 1 (persistence 1) holds one effect
// section per sub-effect with {i, value i} and one modifier section per modifier; layer 2 stays empty;
// update type 4, the preset's id, name and content effect id; the product id stays unknown. Null when
// the stored data cannot be cut (see SonoplateData).
std::shared_ptr<framework::commands::LiveSonoplateUpdateRequest> wholePresetUpdate (const BE_Sonoplate::Ptr& preset, int slot);

//==============================================================================
// The frames of one preset dump for the product, all built before any is sent.
struct DumpFrames
{
    juce::Array<juce::MemoryBlock> frames; // in sending order; empty when refused
    bool split = false; // pieces of command 0x28 rather than one 0x02 frame
    juce::String refusal; // why nothing goes out; empty when frames hold the dump
};

// The largest frame that goes whole, and the most pieces the 8-bit count can number.
inline constexpr int largestWholeDumpFrame = 576;
inline constexpr int maxDumpPieces = 255;

// The 0x02 frame of the payload; when it is longer than largestWholeDumpFrame and splitLong is set, the
// payload in pieces of 64 bytes instead, each behind its number (from 1) and the count. Refused: an
// empty payload (it would blank the slot), and more than maxDumpPieces pieces.
DumpFrames presetDumpFrames (juce::uint16 productId, const juce::Array<juce::uint8>& payload, bool splitLong);

//==============================================================================
// The preset update (34) that writes the preset's name and data on the device: its stored data, or the
// blob given in place of it (the slot's values). Refused (null, with the reason) when the data is empty,
// not whole 32-bit words, or does not fit the product and the preset's template: the protocol record
// would drop a tail silently and the device would take garbage.
std::shared_ptr<framework::commands::SonoplateUpdateRequest> presetStoreRequest (const BE_Sonoplate::Ptr& preset,
                                                                                 int midiId,
                                                                                 juce::String& refusal,
                                                                                 const juce::MemoryBlock* data = nullptr);

// The assignment (1004) of the preset to slot `slot` of board `boardIndex` (0-based; the wire counts
// boards from 1), group 0. Null for an empty id or a negative board or slot.
std::shared_ptr<framework::commands::AssignedSonoplateUpdateRequest> assignedPresetUpdate (const juce::String& presetId, int boardIndex, int slot);
} // namespace presetTransfer
