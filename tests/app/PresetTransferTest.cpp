// What a preset becomes on the wire, built without a device: the edit-buffer payload, the whole-preset
// live update decoded from stored data, the preset dump whole or in pieces, the preset update and the
// board-slot assignment.
#include "app/PresetTransfer.h"

#include "device/SysexHelpers.h"
#include "framework/datamodel/LiveSonoplate.h"
#include "model/SonoplateBlob.h"
#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplates.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<int>;
namespace dm = framework::datamodel;

Bytes bytesOf (const juce::Array<juce::uint8>& bytes) { return { bytes.begin(), bytes.end() }; }

Bytes bytesOf (const juce::MemoryBlock& block)
{
    // The block is read as unsigned bytes, so values above 0x7F stay positive when widened to int.
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

juce::Array<juce::uint8> arrayOf (const Bytes& bytes)
{
    // The reverse of bytesOf; each int is cut to its low eight bits, so callers pass values from 0
    // to 255.
    juce::Array<juce::uint8> array;
    for (auto b : bytes)
        array.add ((juce::uint8) b);
    return array;
}

Bytes counting (int size)
{
    // The pattern repeats only after 256 bytes, because 7 is odd. Two neighbouring pieces of 64
    // bytes start differently, the first with 3 and the next with 195, so swapped neighbours would
    // be noticed. Values above 0x7F occur too, which exercises the packing to seven bits.
    Bytes bytes ((size_t) size);
    for (int i = 0; i < size; ++i)
        bytes[(size_t) i] = (i * 7 + 3) & 0xFF;
    return bytes;
}

TEST (EditBufferPayload, NameIdPaddedToThirtyTwoEffectIdThenTheSlotBlob)
{
    BE_Sonoplate preset;
    preset.name = "Ab";
    preset.id = "kk";
    preset.effectId = 5;

    // The name ends with a zero byte, and its length is what shifts everything after it. The two
    // id bytes and 30 spaces fill the 32, then comes the effect id in four bytes, high byte first,
    // and the blob unchanged.
    Bytes expected { 0x41, 0x62, 0x00, 0x6B, 0x6B };
    expected.insert (expected.end(), 30, 0x20);
    expected.insert (expected.end(), { 0x00, 0x00, 0x00, 0x05, 0xAA, 0xBB });

    EXPECT_EQ (bytesOf (presetTransfer::editBufferPayload (preset, arrayOf ({ 0xAA, 0xBB }))), expected);

    // A name in UTF-8, an id past 32 characters cut, a negative effect id in two's complement.
    preset.name = juce::String::fromUTF8 ("\xc3\xa9");
    preset.id = juce::String::repeatedString ("x", 40);
    preset.effectId = -2;
    const auto payload = bytesOf (presetTransfer::editBufferPayload (preset, {}));
    ASSERT_EQ (payload.size(), 3u + 32u + 4u);
    EXPECT_EQ (Bytes (payload.begin(), payload.begin() + 3), (Bytes { 0xC3, 0xA9, 0x00 }));
    EXPECT_EQ (Bytes (payload.end() - 4, payload.end()), (Bytes { 0xFF, 0xFF, 0xFF, 0xFE }));
}

//==============================================================================
struct ModifiableSeen
{
    int effectId;
    int parameterId;
    std::vector<int> points;
    // Compares the ids and the whole point list, so the zeros that fill up a short list count as
    // well.
    bool operator== (const ModifiableSeen&) const = default;
};

std::vector<ModifiableSeen> readWith (const juce::Array<int>& values, int curvePoints)
{
    // Starts from an empty layer, so whatever is found afterwards was put there by the one call to
    // addModifierSection.
    dm::LiveSonoplate live (0, {}, {});
    auto& layer = live.getLayer (dm::PersistenceLayer::layer1);
    presetTransfer::addModifierSection (layer, 3, values, curvePoints);

    std::vector<ModifiableSeen> seen;
    // A call that adds no section and a section without entries both come back as an empty list;
    // the check also keeps the access to element 0 valid.
    if (layer.modifiers.empty())
        return seen;

    // The section must carry the id passed in, which is 3 and not its position 0 in the layer.
    EXPECT_EQ (layer.modifiers[0].id, 3);
    for (const auto& m : layer.modifiers[0].parameters)
        seen.push_back ({ m.effectId, m.parameterId, m.curvepoints });
    return seen;
}

TEST (WholePresetDecoder, EachModifierIsReadInGroupsOfItsOwnPointCountPlusTwo)
{
    // Three points (a toggle switch): two groups of five.
    const juce::Array<int> threePoints { 1, 2, 10, 11, 12, 3, 4, 20, 21, 22 };
    const std::vector<ModifiableSeen> aligned { { 1, 2, { 10, 11, 12, 0, 0 } }, { 3, 4, { 20, 21, 22, 0, 0 } } };
    EXPECT_EQ (readWith (threePoints, 3), aligned);
    // A fixed group of seven would take the second assignment's ids for curve points.
    EXPECT_NE (readWith (threePoints, 5), aligned);
    // Ten values divided by seven leave one whole group, whose points would be 10, 11, 12, 3 and
    // 4.
    EXPECT_EQ (readWith (threePoints, 5).size(), 1u);

    // Five points: two groups of seven.
    const juce::Array<int> fivePoints { 1, 2, 10, 11, 12, 13, 14, 3, 4, 20, 21, 22, 23, 24 };
    EXPECT_EQ (readWith (fivePoints, 5), (std::vector<ModifiableSeen> { { 1, 2, { 10, 11, 12, 13, 14 } }, { 3, 4, { 20, 21, 22, 23, 24 } } }));

    // More points than the layer keeps: the first five; a trailing partial group: left out.
    EXPECT_EQ (readWith ({ 1, 2, 10, 11, 12, 13, 14, 15, 16, 9 }, 6), (std::vector<ModifiableSeen> { { 1, 2, { 10, 11, 12, 13, 14 } } }));
    // No values give nothing to read. In the next case a count of -1 would make a group of one
    // value, too short for the two ids, so that is refused as well.
    EXPECT_TRUE (readWith ({}, 3).empty());
    EXPECT_TRUE (readWith ({ 1, 2, 3 }, -1).empty());
}

//==============================================================================
class WholePresetUpdate : public ::testing::Test
{
protected:
    static constexpr int board = 258;

    // A preset of the board's first template whose every value is its own word number.
    BE_Sonoplate::Ptr preset (int wordsLess = 0)
    {
        const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
        const auto* definition = table.findFirst (board);
        // The name is copied into the member because the tests need it after this function and its
        // local table are gone. They must therefore call preset() before they use templateName.
        templateName = std::string (definition->effectTemplates.front());

        BE_Sonoplate::Ptr p = new BE_Sonoplate();
        p->id = "whole-1";
        p->name = "Whole";
        p->effectId = 77;
        p->productId = definition->cmsProductId;
        p->modelId = board;
        p->sonoplateEffectName = juce::String (templateName);

        // Counts the words a complete preset needs: the parameters of each effect, then those of
        // each modifier that the board offers for this template. The decoder has to arrive at the
        // same total, or it cannot cut the data.
        int values = 0;
        for (const auto& effect : SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName)->effects)
            values += effect.numberOfPresetParameters;
        for (const auto& group : ProductDefinitions::getModifierGroups (board, templateName))
            for (const auto& modifier : group.modifiers)
                values += ProductDefinitions::getNumberOfParametersForModifier (&modifier, templateName);

        juce::Array<juce::uint8> blob;
        // The header is filled with zeros; the values begin right after it.
        blob.insertMultiple (0, 0, sonoplateBlob::headerSize);
        // Word i holds 1000 + i, so a value found in the wrong section tells which word it came
        // from. A positive wordsLess leaves out that many words at the end and makes the data too
        // short for the template.
        for (int i = 0; i < values - wordsLess; ++i)
            sonoplateBlob::appendWord (blob, 1000 + i);
        p->data = juce::MemoryBlock (blob.getRawDataPointer(), (size_t) blob.size());
        return p;
    }

    std::string templateName;
};

TEST_F (WholePresetUpdate, LayerOneHoldsEveryStoredValueInItsSectionAndLayerTwoStaysEmpty)
{
    const auto p = preset();
    const auto request = presetTransfer::wholePresetUpdate (p, 2);
    ASSERT_NE (request, nullptr);

    const auto& assigned = request->payload;
    EXPECT_EQ (assigned.slotNumber, 2);
    auto live = assigned.liveSonoplate;
    EXPECT_EQ (live.spId, "whole-1");
    EXPECT_EQ (live.name, "Whole");
    EXPECT_EQ (live.effectId, 77u);
    EXPECT_EQ (live.updateType, 4u);
    // The preset does have a product id, but the update is expected to leave its own at the
    // unknown value.
    EXPECT_EQ (live.productId, dm::LiveSonoplate::unknownId);

    const auto& layer2 = live.getLayer (dm::PersistenceLayer::layer2);
    EXPECT_TRUE (layer2.effects.empty());
    EXPECT_TRUE (layer2.modifiers.empty());

    const auto& layer1 = live.getLayer (dm::PersistenceLayer::layer1);
    EXPECT_EQ (layer1.persistence, dm::PersistenceLayer::layer1);

    // Values in stored order: every sub-effect's parameters, then each modifier's groups.
    int next = 1000;
    const auto& effects = SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName)->effects;
    ASSERT_EQ (layer1.effects.size(), effects.size());

    for (size_t e = 0; e < effects.size(); ++e)
    {
        EXPECT_EQ (layer1.effects[e].id, (int) e);
        ASSERT_EQ (layer1.effects[e].presetParameters.size(), (size_t) effects[e].numberOfPresetParameters);
        for (int i = 0; i < effects[e].numberOfPresetParameters; ++i)
        {
            EXPECT_EQ (layer1.effects[e].presetParameters[(size_t) i].id, i);
            EXPECT_EQ (layer1.effects[e].presetParameters[(size_t) i].value, next++);
        }
    }

    size_t k = 0;
    // The modifiers must be visited group by group in the same order as in preset(), because the
    // sections carry no name, only a running number.
    for (const auto& group : ProductDefinitions::getModifierGroups (board, templateName))
        for (const auto& modifier : group.modifiers)
        {
            SCOPED_TRACE (modifier.id);
            const auto count = ProductDefinitions::getNumberOfParametersForModifier (&modifier, templateName);
            // Two ids come before the points. A modifier with three points has a stride of 5, so a
            // count of 10 makes two entries.
            const auto stride = modifier.numberOfCurvePoints + 2;
            ASSERT_LT (k, layer1.modifiers.size());
            const auto& section = layer1.modifiers[k];
            EXPECT_EQ (section.id, (int) k);
            ASSERT_EQ (section.parameters.size(), (size_t) (count / stride));

            for (const auto& m : section.parameters)
            {
                // With five points and next at 1040, the entry holds effect id 1040, parameter id
                // 1041 and first point 1042, and the following entry starts at 1047.
                EXPECT_EQ (m.effectId, next);
                EXPECT_EQ (m.parameterId, next + 1);
                EXPECT_EQ (m.curvepoints[0], next + 2);
                // Steps by the stored group and not by the number of points the layer keeps, so
                // the two stay aligned when they differ.
                next += stride;
            }

            ++k;
        }

    // k now equals the number of modifiers visited, so this rules out extra sections that the loop
    // would not have looked at.
    EXPECT_EQ (layer1.modifiers.size(), k);
    // After the 24 header bytes, each value takes four bytes. Equality here means every stored
    // word was placed and none was left over.
    EXPECT_EQ ((size_t) next - 1000, (p->data.getSize() - 24) / 4);
}

TEST_F (WholePresetUpdate, DataItCannotCutGivesNoUpdate)
{
    // One word is missing, so the length no longer matches the template; the result is no update
    // at all instead of a partly filled one.
    EXPECT_EQ (presetTransfer::wholePresetUpdate (preset (1), 0), nullptr);
    EXPECT_EQ (presetTransfer::wholePresetUpdate (nullptr, 0), nullptr);

    auto unknownTemplate = preset();
    // The data itself is complete here, but without a known template there is nothing that says
    // how to divide it.
    unknownTemplate->sonoplateEffectName = "No such template";
    EXPECT_EQ (presetTransfer::wholePresetUpdate (unknownTemplate, 0), nullptr);
}

//==============================================================================
struct DumpCase
{
    int payloadSize;
    bool splitLong;
    int frames; // 0: refused
    int command;
};

// The payload of each piece frame, unpacked, and the frame sizes.
std::vector<Bytes> piecesOf (const presetTransfer::DumpFrames& dump, std::vector<int>& sizes)
{
    std::vector<Bytes> pieces;
    for (const auto& frame : dump.frames)
    {
        // The size is that of the full frame with its packing and framing bytes, while the piece
        // stored below is the unpacked payload.
        sizes.push_back ((int) frame.getSize());
        auto read = SysexHelpers::readFrame (static_cast<const juce::uint8*> (frame.getData()), frame.getSize());
        EXPECT_TRUE (read.has_value());
        if (read)
        {
            EXPECT_TRUE (read->endSeen);
            // The product number given to presetDumpFrames in the test below; both have to change
            // together.
            EXPECT_EQ (read->productId, 14);
            pieces.push_back (bytesOf (read->payload));
        }
    }
    return pieces;
}

TEST (PresetDumpFrames, WholeUpToFiveHundredSeventySixBytesThenPiecesOfSixtyFourUpToTwoHundredFiftyFive)
{
    // A frame has 8 framing bytes and one extra byte for each started run of seven. 497 bytes are
    // exactly 71 runs, so 497 + 71 + 8 is 576; one byte more starts run 72 and gives 578. The
    // number of pieces is the size divided by 64, rounded up: 498 gives 8 and 600 gives 10, and
    // 16320 is exactly 255 times 64.
    const DumpCase cases[] = {
        { 497, true, 1, 0x02 }, // a frame of exactly 576 bytes
        { 498, true, 8, 0x28 }, // 578 bytes: split (no payload gives 577)
        { 600, true, 10, 0x28 },
        { 600, false, 1, 0x02 }, // a product that does not ask for pieces gets it whole
        { 16320, true, 255, 0x28 },
        { 16321, true, 0, 0 }, // the 8-bit count would wrap
        { 0, true, 0, 0 }, // it would blank the slot
        { 0, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.payloadSize) + (c.splitLong ? " split" : " whole"));
        const auto payload = counting (c.payloadSize);
        const auto dump = presetTransfer::presetDumpFrames (14, arrayOf (payload), c.splitLong);

        ASSERT_EQ (dump.frames.size(), c.frames);
        // Frames and a refusal text exclude each other: a refused dump has a reason and no frames,
        // an accepted one has frames and no reason.
        EXPECT_EQ (dump.refusal.isEmpty(), c.frames > 0);
        EXPECT_EQ (dump.split, c.command == 0x28);

        // A refused dump has no frames, and the checks below take the first and last elements,
        // which do not exist then.
        if (c.frames == 0)
            continue;

        std::vector<int> sizes;
        const auto pieces = piecesOf (dump, sizes);

        // Byte 6 follows the start byte, three manufacturer bytes and two bytes of product number.
        for (const auto& frame : dump.frames)
            EXPECT_EQ (static_cast<const juce::uint8*> (frame.getData())[6], c.command);

        if (c.command == 0x02)
        {
            EXPECT_EQ (pieces.front(), payload);
            if (c.payloadSize == 497)
                EXPECT_EQ (sizes.front(), 576);
            continue;
        }

        // Each piece: its number, the count, up to 64 payload bytes; together the payload.
        Bytes joined;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            // Number, count and at least one byte of data: a payload that is a multiple of 64 must
            // not be followed by an empty piece.
            ASSERT_GE (pieces[i].size(), 3u);
            EXPECT_EQ (pieces[i][0], (int) i + 1);
            EXPECT_EQ (pieces[i][1], c.frames);
            // A full piece is 2 + 64 = 66 bytes. For 600 bytes the nine full pieces carry 576, so
            // the tenth has 24 left and is 26 bytes long.
            EXPECT_EQ (pieces[i].size(), i + 1 < pieces.size() ? 66u : 2u + (size_t) (c.payloadSize - 64 * (c.frames - 1)));
            // 66 bytes need 10 runs of seven, so a full frame is 66 + 10 + 8 = 84 bytes. The last
            // piece of the 600 case comes to 26 + 4 + 8 = 38, checked further down.
            EXPECT_EQ (sizes[i], i + 1 < pieces.size() ? 84 : sizes[i]);
            joined.insert (joined.end(), pieces[i].begin() + 2, pieces[i].end());
        }
        EXPECT_EQ (joined, payload);

        if (c.payloadSize == 600)
            EXPECT_EQ (sizes.back(), 38);
    }
}

//==============================================================================
TEST (PresetStoreRequest, WritesNameAndWordsOfDataThatFitsTheProductAndRefusesTheRest)
{
    // A preset of the board's first template.
    const productDefinitions::ProductTable table (ProductDefinitions::productsDefinitions());
    const auto* definition = table.findFirst (258);
    ASSERT_NE (definition, nullptr);

    BE_Sonoplate::Ptr preset = new BE_Sonoplate();
    preset->id = "sp-1";
    preset->name = "Stored";
    preset->artistId = "a-1";
    preset->effectId = 12;
    preset->productId = definition->cmsProductId;
    preset->modelId = 258;
    preset->sonoplateEffectName = juce::String (std::string (definition->effectTemplates.front()));

    // With a header of 24 bytes, 25 and 27 leave part of a word behind it, and 28 holds one whole
    // word, which is not the length the template asks for.
    const std::pair<const char*, int> refused[] = { { "empty", 0 }, { "a tail of one byte", 25 }, { "a tail of three bytes", 27 }, { "wrong length", 28 } };

    for (const auto& [name, size] : refused)
    {
        SCOPED_TRACE (name);
        // The block is filled with zeros, so the length is what differs between these cases.
        preset->data = juce::MemoryBlock ((size_t) size, true);
        // Declared inside the loop, so a text from the previous case cannot make the check below
        // pass.
        juce::String refusal;
        EXPECT_EQ (presetTransfer::presetStoreRequest (preset, 258, refusal), nullptr);
        EXPECT_TRUE (refusal.isNotEmpty());
    }

    juce::String refusal;
    EXPECT_EQ (presetTransfer::presetStoreRequest (nullptr, 258, refusal), nullptr);

    // Every effect value at its lowest step and every modifier entry unassigned: accepted.
    const auto templateName = preset->sonoplateEffectName.toStdString();
    juce::Array<juce::uint8> blob;
    blob.insertMultiple (0, 0, sonoplateBlob::headerSize);
    // The minimum is the edge of what an effect value may be, so a range check that left the limit
    // itself out would refuse this data.
    for (const auto& effect : SonoplateEffectTemplates::getSonoplateEffectTemplate (templateName)->effects)
        for (int k = 0; k < effect.numberOfPresetParameters; ++k)
            sonoplateBlob::appendWord (blob, effect.presetParameters[k].min);
    // The first two words of each group are the ids, and -1 in them stands for no assignment; the
    // points are 0. With five points, v 0 and 1 give -1, 2 to 6 give 0, and 7 and 8 start the next
    // group with -1 again.
    for (const auto& group : ProductDefinitions::getModifierGroups (258, templateName))
        for (const auto& modifier : group.modifiers)
            for (int v = 0; v < ProductDefinitions::getNumberOfParametersForModifier (&modifier, templateName); ++v)
                sonoplateBlob::appendWord (blob, v % (modifier.numberOfCurvePoints + 2) < 2 ? -1 : 0);
    preset->data = juce::MemoryBlock (blob.getRawDataPointer(), (size_t) blob.size());

    // The string was already passed to a refused call, so it is emptied to show that an accepted
    // request leaves no text in it.
    refusal.clear();
    const auto request = presetTransfer::presetStoreRequest (preset, 258, refusal);
    ASSERT_NE (request, nullptr) << refusal;
    EXPECT_TRUE (refusal.isEmpty());
    EXPECT_EQ (request->query.table, "sonoplate");
    EXPECT_TRUE (request->query.filters.empty());
    EXPECT_EQ (request->query.fieldList, (std::vector<std::string> { "name", "spData" }));

    const auto& record = request->payload;
    EXPECT_EQ (record.spId, "sp-1");
    EXPECT_EQ (record.name, "Stored");
    EXPECT_EQ (record.artistId, "a-1");
    EXPECT_EQ (record.effectId, 12u);
    // The linked artist and effect records stay absent although their ids are filled in.
    EXPECT_FALSE (record.artist.isPresent());
    EXPECT_FALSE (record.effect.isPresent());
    ASSERT_TRUE (record.spData.isPresent());
    // The stored bytes are the complete blob, header included. Presence is asserted first because
    // get() is called on the field here.
    const auto bytes = record.spData.get().getByteArray<juce::uint8>();
    EXPECT_EQ (Bytes (bytes.begin(), bytes.end()), bytesOf (blob));

    // The same data for a product that does not run the template, and for an unknown one.
    EXPECT_EQ (presetTransfer::presetStoreRequest (preset, 14, refusal), nullptr);
    EXPECT_EQ (presetTransfer::presetStoreRequest (preset, 0x7777, refusal), nullptr);
}

TEST (AssignedPresetUpdate, BoardNumbersCountFromOneAndEmptyIdsOrNegativeBoardsGiveNothing)
{
    // The board index 4 counts from zero and becomes 5 in the record, while the last argument, 1,
    // is passed on as it is.
    const auto request = presetTransfer::assignedPresetUpdate ("sp-9", 4, 1);
    ASSERT_NE (request, nullptr);
    // Turned into a std::string so that the text is compared and not the addresses of two
    // character arrays.
    EXPECT_EQ (request->query.table, std::string (dm::views::AssignedSonoplate::Names::_table));
    EXPECT_TRUE (request->query.filters.empty());
    EXPECT_EQ (request->payload, (std::vector<dm::views::AssignedSonoplate> { { 0, 5, 1, "sp-9" } }));

    EXPECT_EQ (presetTransfer::assignedPresetUpdate ({}, 4, 1), nullptr);
    EXPECT_EQ (presetTransfer::assignedPresetUpdate ("sp-9", -1, 1), nullptr);
    // Board index 0 is valid and would become 1, so the refusal here comes from the negative last
    // argument alone.
    EXPECT_EQ (presetTransfer::assignedPresetUpdate ("sp-9", 0, -1), nullptr);
}
} // namespace
