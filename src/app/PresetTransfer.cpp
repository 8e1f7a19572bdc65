/*
 * Builds what carries a preset to a device, as a payload, as SysEx frames or as request objects,
 * and leaves the sending to its callers. A preset that cannot be carried gives a null request or
 * empty frames, in some cases with a refusal text for the log. The whole-preset update joins two
 * lists by position, the modifier values cut from the preset and the curve point counts from the
 * product definitions, so both must keep the same modifier order.
 */
#include "app/PresetTransfer.h"

#include "device/SysexHelpers.h"
#include "model/EffectRecords.h"
#include "model/LargeSonoPlate.h"
#include "model/SonoplateBlob.h"
#include "model/SonoplatePayloadHelpers.h"

#include "framework/commandWrappers/CommandWrappers.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "framework/datamodel/LiveSonoplate.h"
#include "products/ProductDefinitions.h"

namespace presetTransfer
{
namespace
{
using framework::datamodel::LiveSonoplate;
using framework::datamodel::LiveSonoplateLayer;
using framework::datamodel::PersistenceLayer;

// The update type of a whole preset.
constexpr std::uint32_t wholePresetUpdateType = 4;

juce::String templateNameOf (const BE_Sonoplate::Ptr& preset)
{
    return SonoplateEffect::getSonoplateEffectName (preset);
}
} // namespace

//==============================================================================
juce::Array<juce::uint8> editBufferPayload (const BE_Sonoplate& preset, const juce::Array<juce::uint8>& slotBlob)
{
    juce::Array<juce::uint8> payload;
    SonoplatePayloadHelpers::addStringPreserveUTF8Encoding (payload, preset.name);
    SonoplatePayloadHelpers::addStringSpacePadded (payload, preset.id, SonoplatePayloadHelpers::fixedFieldWidth);
    sonoplateBlob::appendWord (payload, static_cast<juce::int32> (preset.effectId));

    // The preset gives only its name and ids. The values are those of the slot, so edits made
    // there travel under the preset's identity.
    payload.addArray (slotBlob);
    return payload;
}

//==============================================================================
void addModifierSection (LiveSonoplateLayer& layer, int sectionId, const juce::Array<int>& values, int curvePoints)
{
    // A negative count would spoil the arithmetic below: -2 makes the stride 0 and the division
    // invalid, and -1 makes groups of one value although two are read from each.
    if (curvePoints < 0)
        return;

    // The group length comes from the modifier's own point count: a fixed length would misread every
    // modifier whose count differs and shift the groups after it.
    const auto stride = curvePoints + 2;
    // Whole groups only. With 3 curve points the stride is 5, so 12 values give 2 groups and the
    // last 2 values are left out.
    const auto groups = values.size() / stride;
    // The section is created before the loop, so a modifier without a complete group still appears
    // in the update, with nothing controlled.
    auto* section = layer.getModifierSectionCreateIfEmpty (sectionId);

    for (int j = 0; j < groups; ++j)
    {
        const auto first = j * stride;
        auto* modifiable = section->getModifiableCreateIfEmpty (static_cast<unsigned int> (j));
        modifiable->effectId = values[first];
        modifiable->parameterId = values[first + 1];

        // With 3 curve points, group 1 starts at value 5 and takes its points from values 7, 8 and
        // 9; the remaining places become 0. Points beyond the list's length are not sent, but the
        // stride still steps over them, so the next group stays aligned.
        for (size_t i = 0; i < modifiable->curvepoints.size(); ++i)
            modifiable->curvepoints[i] = static_cast<int> (i) < curvePoints ? values[first + 2 + static_cast<int> (i)] : 0;
    }
}

std::vector<int> curvePointsOfModifiers (const BE_Sonoplate::Ptr& preset)
{
    // One count per modifier, flattened across the groups, so that the index here can serve as the
    // section id. Without a template name the list stays empty.
    std::vector<int> points;
    const auto templateName = templateNameOf (preset).toStdString();

    if (preset != nullptr && ! templateName.empty())
        for (const auto& group : ProductDefinitions::getModifierGroups (preset->modelId, templateName))
            for (const auto& modifier : group.modifiers)
                points.push_back (modifier.numberOfCurvePoints);

    return points;
}

std::shared_ptr<framework::commands::LiveSonoplateUpdateRequest> wholePresetUpdate (const BE_Sonoplate::Ptr& preset, int slot)
{
    if (preset == nullptr)
        return nullptr;

    const SonoplateData values (preset);

    if (values.isEmpty())
        return nullptr;

    const auto points = curvePointsOfModifiers (preset);

    // The counts are looked up by position. A different number of modifiers would pair values with
    // the wrong count or read past the end of points, so the whole update is given up.
    if (points.size() != static_cast<size_t> (values.modifierValues.size()))
        return nullptr;

    framework::datamodel::views::AssignedLiveSonoplate assigned;
    assigned.slotNumber = slot;
    auto& live = assigned.liveSonoplate;
    live = LiveSonoplate (0, {}, {});
    live.spId = preset->id.toStdString();
    live.name = preset->name.toStdString();
    live.updateType = wholePresetUpdateType;
    live.effectId = static_cast<std::uint32_t> (preset->effectId);

    // Only layer1 is filled here, whereas the single-value updates write to each layer numbered
    // above 0.
    auto& layer = live.getLayer (PersistenceLayer::layer1);

    for (int e = 0; e < values.effectValues.size(); ++e)
    {
        // The position in the list is the parameter id: effect values 10 and 20 become the pairs
        // 0, 10 and 1, 20.
        auto* section = layer.getEffectSectionCreateIfEmpty (e);
        const auto& effect = values.effectValues.getReference (e);

        for (int i = 0; i < effect.size(); ++i)
            section->presetParameters.push_back ({ i, effect[i] });
    }

    // Section ids as the single-value updates number them: the modifier's place among those of the
    // preset's product that support its template, which is the order SonoplateData cut them in.
    for (int k = 0; k < values.modifierValues.size(); ++k)
        addModifierSection (layer, k, values.modifierValues.getReference (k), points[(size_t) k]);

    return std::make_shared<framework::commands::LiveSonoplateUpdateRequest> (framework::commandWrappers::context, std::move (assigned));
}

//==============================================================================
DumpFrames presetDumpFrames (juce::uint16 productId, const juce::Array<juce::uint8>& payload, bool splitLong)
{
    DumpFrames result;

    if (payload.isEmpty())
    {
        result.refusal = "the preset holds no data";
        return result;
    }

    // The packing helper works on a copy because the unpacked payload is needed again if the dump
    // has to be split.
    auto framed = payload;
    const auto whole = SysexHelpers::addSysexHeaderAndPackData (productId, SysexHelpers::presetDumpCommand, framed);

    // The limit applies to the finished frame, packed and with its header, not to the payload.
    // Without splitLong a dump of any length goes out as one frame.
    if (! splitLong || whole.getSize() <= static_cast<size_t> (largestWholeDumpFrame))
    {
        result.frames.add (whole);
        return result;
    }

    LargeSonoPlate dump (whole);
    dump.unpackedData = payload;
    dump.remaining = dump.unpackedData.size();
    // Rounds up: a payload that exactly fills one piece needs 1, and a single byte more needs 2.
    const auto pieces = (dump.remaining + LargeSonoPlate::dataBytesPerPiece - 1) / LargeSonoPlate::dataBytesPerPiece;

    // The piece number and the piece count each travel in one byte, so this check must come before
    // the cast to uint8 below, which would otherwise wrap.
    if (pieces > maxDumpPieces)
    {
        result.refusal = juce::String (payload.size()) + " bytes need " + juce::String (pieces) + " pieces, more than " + juce::String (maxDumpPieces);
        return result;
    }

    result.split = true;
    dump.pieceCount = static_cast<juce::uint8> (pieces);
    const auto* source = static_cast<const juce::uint8*> (whole.getData());

    for (int number = 1; number <= pieces; ++number)
    {
        // The last piece takes whatever is left. With n data bytes per piece and 2n + 3 bytes in
        // all, the pieces start at 0, n and 2n and take n, n and 3 bytes.
        const auto taken = juce::jmin (dump.remaining, LargeSonoPlate::dataBytesPerPiece);
        const auto offset = dump.unpackedData.size() - dump.remaining;

        dump.piece.clearQuick();
        // Numbers start at 1, so the last piece carries its number equal to the count: 1 3, 2 3, 3
        // 3 for three pieces. Both bytes stand ahead of the data and are packed with it.
        dump.piece.add (static_cast<juce::uint8> (number), dump.pieceCount);
        dump.piece.addArray (dump.unpackedData.getRawDataPointer() + offset, taken);
        dump.remaining -= taken;

        // Each piece is packed on its own, not cut from the packed whole, so its packing does not
        // depend on the piece before it.
        SysexHelpers::Drv8x7Pack (dump.packedPiece, dump.piece);

        // The whole dump's frame start (F0, maker id, product id), the piece command, the packed piece, F7.
        dump.pieceFrame.setSize (0);
        dump.pieceFrame.append (source, 6);
        dump.pieceFrame.append (&LargeSonoPlate::pieceCommand, 1);
        dump.pieceFrame.append (dump.packedPiece.getRawDataPointer(), static_cast<size_t> (dump.packedPiece.size()));
        dump.pieceFrame.append (&SysexHelpers::sysexEnd, 1);
        dump.frames.add (dump.pieceFrame);
    }

    dump.nextPiece = 0;
    result.frames = dump.frames;
    return result;
}

//==============================================================================
std::shared_ptr<framework::commands::SonoplateUpdateRequest> presetStoreRequest (const BE_Sonoplate::Ptr& preset,
                                                                                 int midiId,
                                                                                 juce::String& refusal,
                                                                                 const juce::MemoryBlock* data)
{
    if (preset == nullptr)
    {
        refusal = "no preset";
        return nullptr;
    }

    // Data handed in replaces only the stored values; the id, name, artist and effect id below
    // still come from the preset. Empty data handed in is refused and does not fall back to the
    // stored data.
    const auto& blob = data != nullptr ? *data : preset->data;
    const auto size = blob.getSize();

    if (size == 0)
    {
        refusal = "the preset holds no data";
        return nullptr;
    }

    if (size % framework::datamodel::bytesPerWord != 0)
    {
        refusal = "its " + juce::String ((int) size) + " bytes are not whole words";
        return nullptr;
    }

    const framework::datamodel::SonoplateData words (static_cast<const unsigned char*> (blob.getData()), static_cast<unsigned> (size), true);
    const auto templateName = templateNameOf (preset).toStdString();

    // The check is made against the product the caller names, not the preset's own modelId, while
    // the template name comes from the preset even when the data was handed in.
    if (templateName.empty() || ! ProductDefinitions::validateSonoplateData (midiId, templateName, words))
    {
        refusal = "its data does not fit product " + juce::String (midiId) + " and template \"" + juce::String (templateName) + "\"";
        return nullptr;
    }

    framework::datamodel::Sonoplate record;
    record.spId = preset->id.toStdString();
    record.name = preset->name.toStdString();
    record.spData.set (words);
    record.artistId = preset->artistId.toStdString();
    record.effectId = static_cast<std::uint32_t> (preset->effectId);

    // On success refusal is left as it came in, so callers must go by the returned pointer and not
    // by the text.
    return framework::commandWrappers::sonoplateUpdate (record, true);
}

std::shared_ptr<framework::commands::AssignedSonoplateUpdateRequest> assignedPresetUpdate (const juce::String& presetId, int boardIndex, int slot)
{
    // Tested while still signed: after the casts below, slot -1 would become 4294967295 and board
    // index -1 would become board 0.
    if (presetId.isEmpty() || boardIndex < 0 || slot < 0)
        return nullptr;

    framework::datamodel::views::AssignedSonoplate entry;
    entry.groupNumber = 0;
    // Boards count from 1 in the request and from 0 in the caller, so index 0 is sent as board 1.
    // The slot number goes unchanged.
    entry.boardNumber = static_cast<std::uint32_t> (boardIndex + 1);
    entry.slotNumber = static_cast<std::uint32_t> (slot);
    entry.sonoplateId = presetId.toStdString();

    return std::make_shared<framework::commands::AssignedSonoplateUpdateRequest> (framework::commandWrappers::context,
                                                                                  std::vector<framework::datamodel::views::AssignedSonoplate> { entry });
}
} // namespace presetTransfer
