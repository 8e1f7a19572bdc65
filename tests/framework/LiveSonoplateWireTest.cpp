/*
 * Pins the byte layout of live presets and slot assignments, and checks that what is written reads
 * back equal. Filled presets go through write and read, or through the text round trip, and are
 * compared with the copy made by asReceived, where the layer fields that are not sent are reset.
 * In the expected bytes a small unsigned number or count is four times its value, so 3 is 0C. A
 * small signed one is eight times its magnitude, plus four when negative, so 3 is 18 and -1 is 0C.
 * Lists, maps and strings start with their count.
 */
#include "RecordWireHelpers.h"

#include "framework/datamodel/LiveSonoplate.h"
#include "framework/datamodel/views/AssignedLiveSonoplate.h"
#include "framework/datamodel/views/AssignedSonoplate.h"

#include <gtest/gtest.h>

using namespace framework::datamodel;
using namespace recordwire;
using framework::datamodel::views::AssignedLiveSonoplate;
using framework::datamodel::views::AssignedSonoplate;

namespace
{
// The numbers run from 1 to 4 and the strings differ, so a swapped field changes the bytes.
// Clearing the layers leaves a single 00 for the map.
LiveSonoplate identityOnly()
{
    LiveSonoplate live (1, "a", "b");
    live.sonoplateEffectTemplate = "t";
    live.effectId = 2;
    live.productId = 3;
    live.updateType = 4;
    live.layers.clear();
    return live;
}

// A live preset as the device might send it: both layers filled, modifiers with curves and positions.
LiveSonoplate filledLive()
{
    LiveSonoplate live (12, "sp-9", "Crunch");
    live.sonoplateEffectTemplate = "TPL";
    live.effectId = 48012;
    live.productId = 258;
    live.updateType = 4;

    auto& one = live.getLayer (PersistenceLayer::layer1);
    one.id = 3;
    auto* effect = one.getEffectSectionCreateIfEmpty (2);
    effect->presetParameters = { { 0, 10 }, { 1, -20 }, { 2, 70000 } };
    effect->statusParameters = { { 0, 1 } };
    auto* modifier = one.getModifierSectionCreateIfEmpty (1);
    modifier->potmeterValue = { 0x10020u };
    modifier->previousPotmeterValue = { 5u, 6u };
    auto* modifiable = modifier->getModifiableCreateIfEmpty (0);
    modifiable->active = true;
    modifiable->effectId = 2;
    modifiable->parameterId = 1;
    modifiable->curvepoints = { 0, 25, 50, 75, 100 };

    live.getLayer (PersistenceLayer::layer2).getEffectSectionCreateIfEmpty (0)->presetParameters = { { 4, 4 } };
    return live;
}

// What a reader rebuilds: layers carry only their wire fields.
LiveSonoplate asReceived (LiveSonoplate live)
{
    // Works on a by-value copy, so the caller's preset keeps its in-memory state. The preset's own
    // three counts stay, since they travel after the layers; only those inside the layers are
    // zeroed.
    for (auto& [key, layer] : live.layers)
    {
        layer.changed = false;
        layer.updateResult = {};
        layer.modifiablesPerSection = 0;
        layer.noOfCurvepoints = 0;
        layer.parametersPerModifiable = 0;
    }
    return live;
}
} // namespace

TEST (LiveSonoplateWire, NewModifiableAndSmallLayerBytes)
{
    SonoplateModifierSection section (0);
    // Id 3, inactive, effect -1, parameter -1, then five zero curve points (count 14) and one
    // value of -1 (count 04).
    EXPECT_EQ (hex (write (*section.getModifiableCreateIfEmpty (3))), "0C 00 0C 0C 14 00 00 00 00 00 04 0C");

    LiveSonoplateLayer layer;
    layer.persistence = PersistenceLayer::layer1;
    layer.getEffectSectionCreateIfEmpty (0)->presetParameters.push_back ({ 2, 5 });
    // Id 0, persistence 1, one effect section with id 0 holding one preset pair, 2 and 5 as 10 and
    // 28, then no status pairs and no modifier sections.
    EXPECT_EQ (hex (write (layer)), "00 04 04 00 04 10 28 00 00");

    // In-memory state never reaches the wire.
    layer.changed = true;
    layer.parametersPerModifiable = 7;
    layer.updateResult.addChangedModifiable (0, 0, 0, 1);
    EXPECT_EQ (hex (write (layer)), "00 04 04 00 04 10 28 00 00");
}

// Below 6 the record goes from the name, 04 62, straight to the layer count 00. From 6 on, the
// template 04 74, effect id 08 and product id 0C come between, and from 8 on the update type 10 as
// well. An unset version gives the same bytes as 8 and 9. The trailing 0C 14 1C are the counts 3,
// 5 and 7.
TEST (LiveSonoplateWire, VersionSelectsTheIdentityAndUpdateTypeFields)
{
    // clang-format off
    const struct { std::uint32_t version; const char* bytes; bool identity; bool updateType; } cases[] = {
        { 0,     "04 04 61 04 62 00 0C 14 1C",                   false, false },
        { 5,     "04 04 61 04 62 00 0C 14 1C",                   false, false },
        { 6,     "04 04 61 04 62 04 74 08 0C 00 0C 14 1C",       true,  false },
        { 7,     "04 04 61 04 62 04 74 08 0C 00 0C 14 1C",       true,  false },
        { 8,     "04 04 61 04 62 04 74 08 0C 10 00 0C 14 1C",    true,  true  },
        { 9,     "04 04 61 04 62 04 74 08 0C 10 00 0C 14 1C",    true,  true  },
        { unset, "04 04 61 04 62 04 74 08 0C 10 00 0C 14 1C",    true,  true  },
    };
    // clang-format on

    const auto live = identityOnly();

    for (const auto& c : cases)
    {
        const auto bytes = write (live, c.version);
        EXPECT_EQ (hex (bytes), c.bytes) << c.version;

        // The target holds other values first: the layout's fields overwrite them, the others reset.
        auto back = filledLive();
        // filledLive already holds update type 4, the very value sent, so without this change a
        // reader that skipped the field would pass unnoticed.
        back.updateType = 99;
        EXPECT_TRUE (read (bytes, back, c.version)) << c.version;
        EXPECT_EQ (back.id, 1u);
        EXPECT_EQ (back.spId, "a");
        EXPECT_EQ (back.name, "b");
        EXPECT_EQ (back.sonoplateEffectTemplate, c.identity ? "t" : "");
        EXPECT_EQ (back.effectId, c.identity ? 2u : 0x7FFFFFFFu);
        EXPECT_EQ (back.productId, c.identity ? 3u : 0x7FFFFFFFu);
        EXPECT_EQ (back.updateType, c.updateType ? 4u : 0u);
        // The map is replaced, not merged into: the target held two layers before.
        EXPECT_TRUE (back.layers.empty());
        EXPECT_EQ (back.modifiablesPerSection, 3u);
        EXPECT_EQ (back.noOfCurvepoints, 5u);
        EXPECT_EQ (back.parametersPerModifiable, 7u);
    }
}

TEST (LiveSonoplateWire, FilledPresetRoundTripsInBothForms)
{
    const auto live = filledLive();

    // Both layouts carry all the identity fields and the update type; below 8 the update type
    // would come back as 0 instead of 4.
    for (const std::uint32_t version : { 8u, unset })
    {
        LiveSonoplate back (0, "", "");
        EXPECT_TRUE (read (write (live, version), back, version));
        EXPECT_EQ (back, asReceived (live));
    }

    EXPECT_EQ (roundTripText (live, LiveSonoplate (0, "", "")), asReceived (live));
}

TEST (LiveSonoplateWire, OddLayerKeysAndPersistenceAreKeptAndARepeatedKeyKeepsTheLast)
{
    // Map of three entries: key 1 (id 5), key 7 with persistence -1, key 1 again (id 6).
    const Bytes bytes = {
        0x04,
        0x04,
        0x61,
        0x04,
        0x62,
        0x04,
        0x74,
        0x08,
        0x0C,
        0x10, // identity, update type
        0x0C, // three entries
        0x04,
        0x14,
        0x04,
        0x00,
        0x00, // key 1: id 5, persistence 1, no sections
        0x1C,
        0x00,
        0xFF,
        0xFF,
        0xFF,
        0xFF,
        0x03,
        0x00,
        0x00, // key 7: id 0, persistence -1 as 32 bits
        0x04,
        0x18,
        0x08,
        0x00,
        0x00, // key 1 again: id 6, persistence 2
        0x0C,
        0x14,
        0x1C,
    };

    LiveSonoplate back (0, "", "");
    ASSERT_TRUE (read (bytes, back));
    // Three entries give two layers, because the second key 1 replaces the first.
    ASSERT_EQ (back.layers.size(), 2u);
    EXPECT_EQ (back.layers.at (PersistenceLayer::layer1).id, 6u);
    // Key and persistence are separate fields and need not agree: the entry under layer1 says
    // layer2.
    EXPECT_EQ (back.layers.at (PersistenceLayer::layer1).persistence, PersistenceLayer::layer2);
    EXPECT_EQ (back.layers.at (PersistenceLayer (7)).persistence, PersistenceLayer::unset);

    // Written back, the odd key and its persistence survive unchanged.
    LiveSonoplate again (0, "", "");
    EXPECT_TRUE (read (write (back), again));
    EXPECT_EQ (again, back);
}

TEST (LiveSonoplateWire, ActiveByteAnyNonZeroIsTrue)
{
    const Bytes bytes = { 0x00, 0x02, 0x0C, 0x0C, 0x00, 0x00 };
    SonoplateModifiableParameter back;
    EXPECT_TRUE (read (bytes, back));
    EXPECT_TRUE (back.active);
    EXPECT_TRUE (back.curvepoints.empty());
    EXPECT_TRUE (back.parameterValue.empty());
    // The 2 that came in goes out as 1. Index 1 is the active byte because the id 0 before it
    // takes one byte.
    EXPECT_EQ (write (back)[1], 0x01);
}

TEST (AssignedSonoplateWire, ListBytesAndEmptyList)
{
    const std::vector<AssignedSonoplate> one { { 0, 1, 2, "ab" } };
    // Count 04, then 0, 1 and 2 as 00 04 08, then length 08 for the two letters.
    EXPECT_EQ (hex (write (one)), "04 00 04 08 08 61 62");

    // The target starts with another element, so a reader that appended would leave two.
    std::vector<AssignedSonoplate> back { { 9, 9, 9, "x" } };
    EXPECT_TRUE (read (write (one), back));
    EXPECT_EQ (back, one);

    EXPECT_EQ (hex (write (std::vector<AssignedSonoplate> {})), "00");
    EXPECT_TRUE (read (Bytes { 0x00 }, back));
    EXPECT_TRUE (back.empty());

    const std::vector<AssignedSonoplate> several { { 0, 1, 0, "a" }, { 3, 4, 5, "" }, { 0, 0xFFFFFFFFu, 64, "long id" } };
    EXPECT_EQ (roundTripText (several, std::vector<AssignedSonoplate> {}), several);
}

TEST (AssignedSonoplate, OnlyInsideTheProductsBoardsAndSlots)
{
    // clang-format off
    const struct { std::uint32_t board; std::uint32_t slot; bool within; } cases[] = {
        { 1,           0,           true  },
        { 4,           2,           true  },
        { 0,           0,           false }, // boards count from 1
        { 5,           0,           false },
        { 1,           3,           false },
        { 0xFFFFFFFFu, 0,           false }, // -1 sent as an unsigned number
        { 1,           0xFFFFFFFFu, false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const AssignedSonoplate a { 0, c.board, c.slot, "id" };
        // Four boards allow 1 to 4 and three slots allow 0 to 2. The huge values catch wrapping: a
        // check written as slot + 1 <= 3 would turn 0xFFFFFFFF into 0 and accept it.
        EXPECT_EQ (a.isWithin (4, 3), c.within) << c.board << " " << c.slot;
    }
}

TEST (AssignedLiveSonoplateWire, SlotThenLivePresetAtEveryVersion)
{
    AssignedLiveSonoplate assigned;
    assigned.slotNumber = 3;
    assigned.liveSonoplate = filledLive();
    EXPECT_EQ (write (assigned).front(), 0x18);

    AssignedLiveSonoplate back;
    EXPECT_TRUE (read (write (assigned), back));
    EXPECT_EQ (back.slotNumber, 3);
    EXPECT_EQ (back.liveSonoplate, asReceived (assigned.liveSonoplate));

    assigned.slotNumber = -1;
    const std::vector<AssignedLiveSonoplate> list { assigned, AssignedLiveSonoplate {} };
    std::vector<AssignedLiveSonoplate> oldPeer { AssignedLiveSonoplate {} };
    // The version reaches through the list and the assignment to the nested preset. Version 5 does
    // not send the identity fields or the update type, so even the filled element must come back
    // with the defaults checked below.
    EXPECT_TRUE (read (write (list, 5), oldPeer, 5));
    ASSERT_EQ (oldPeer.size(), 2u);

    for (const auto& element : oldPeer)
    {
        EXPECT_EQ (element.liveSonoplate.sonoplateEffectTemplate, "");
        EXPECT_EQ (element.liveSonoplate.effectId, 0x7FFFFFFFu);
        EXPECT_EQ (element.liveSonoplate.productId, 0x7FFFFFFFu);
        EXPECT_EQ (element.liveSonoplate.updateType, 0u);
    }
    EXPECT_EQ (oldPeer[0].slotNumber, -1);
    // Layers are part of version 5 as well, so the filled ones still arrive.
    EXPECT_EQ (oldPeer[0].liveSonoplate.layers, asReceived (assigned.liveSonoplate).layers);

    EXPECT_EQ (hex (write (std::vector<AssignedLiveSonoplate> {})), "00");
}
