/*
 * Checks the byte and text forms of preset, effect and MIDI mapping records. Most tests fill a
 * record by hand, compare its written bytes with a hex string, then read it back into a target,
 * often one holding old values, and compare the whole record. Byte order is therefore fixed by the
 * hex strings, while completeness rests on the records' equality operators. The version passed to
 * the helpers decides whether an effect's template name travels, so writer and reader must be
 * given the same one.
 */
#include "RecordWireHelpers.h"

#include "framework/datamodel/MidiCCMapping.h"
#include "framework/datamodel/MidiPCMapping.h"
#include "framework/datamodel/Sonoplate.h"

#include <gtest/gtest.h>

using namespace framework::datamodel;
using namespace recordwire;

namespace
{
Effect namedEffect()
{
    Effect e;
    e.id = 48012;
    e.spFxName = "Delay";
    e.shortName = "Dly";
    e.typeName = "delay";
    e.defaultSp = "sp-1";
    e.sonoplateEffectTemplate = "TPL";
    return e;
}

// Preset with every list filled. The effectId 7 and the nested effect's id 48012 differ, so a
// mix-up of the two would show in a comparison.
Sonoplate fullPreset()
{
    Sonoplate p;
    p.spId = "0a1b";
    p.name = "Lead";
    SonoplateData d;
    // Mixes signs and sizes: 300 needs more than one byte, and INT32_MIN has no positive
    // counterpart in 32 bits.
    d.data = { 1, -1, 300, INT32_MIN };
    p.spData.set (d);
    p.artistId = "art";
    p.artist.set ({ "art", "Someone" });
    p.effectId = 7;
    p.effect.set (namedEffect());
    return p;
}
} // namespace

// The id 5 is sent as 5 * 4 = 0x14, and each empty string is a single 00 length. Versions 0 and 6
// give id plus four strings, five bytes; from 7 on, and when the version is unset, a sixth byte
// carries the empty template name.
TEST (EffectWire, TemplateNameTravelsFromVersionSeven)
{
    Effect five;
    five.id = 5;

    // clang-format off
    const struct { std::uint32_t version; const char* bytes; } cases[] = {
        { 0,     "14 00 00 00 00"    },
        { 6,     "14 00 00 00 00"    },
        { 7,     "14 00 00 00 00 00" },
        { 8,     "14 00 00 00 00 00" },
        { unset, "14 00 00 00 00 00" },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (hex (write (five, c.version)), c.bytes) << c.version;

    const auto full = namedEffect();

    for (const std::uint32_t version : { 6u, 7u, 8u, unset })
    {
        Effect back;
        // Old content in the target shows that reading below version 7, where no template bytes
        // arrive, still clears the field instead of leaving it as it was.
        back.sonoplateEffectTemplate = "stale";
        EXPECT_TRUE (read (write (full, version), back, version)) << version;

        auto expected = full;
        if (version < 7)
            expected.sonoplateEffectTemplate.clear();
        EXPECT_EQ (back, expected) << version;
    }
}

// The first string reads: spId "a", name "b", no spData (00), artistId "c", no artist (00),
// effectId 1 (04), no effect (00). Nested records travel as counted lists, so an absent one still
// costs its zero count.
TEST (SonoplateWire, FieldsTravelInOrderAndRoundTrip)
{
    Sonoplate p;
    p.spId = "a";
    p.name = "b";
    p.artistId = "c";
    p.effectId = 1;
    EXPECT_EQ (hex (write (p)), "04 61 04 62 00 04 63 00 04 00");

    // One data element holding one number gives the counts 04 04. Signed values put the sign in
    // the lowest bit: -1 becomes 1 * 2 + 1 = 3, then 3 * 4 = 0x0C.
    SonoplateData d;
    d.data = { -1 };
    p.spData.set (d);
    EXPECT_EQ (hex (write (p)), "04 61 04 62 04 04 0C 04 63 00 04 00");

    const auto full = fullPreset();
    Sonoplate back;
    // The old name and artist must be replaced, not merged or appended to, for the comparison with
    // the full preset to hold.
    back.name = "old";
    back.artist.set ({ "x", "y" });
    EXPECT_TRUE (read (write (full, 8), back, 8));
    EXPECT_EQ (back, full);
    EXPECT_EQ (roundTripText (full, Sonoplate {}), full);
    EXPECT_EQ (roundTripText (full, Sonoplate {}, 6).effect.get().sonoplateEffectTemplate, "");
}

TEST (SonoplateWire, SeveralDataElementsAreKeptAndGetTakesTheFirst)
{
    auto p = fullPreset();
    SonoplateData second;
    second.data = { 9, 9 };
    p.spData.push_back (second);

    const auto bytes = write (p);
    EXPECT_EQ (bytes[10], 0x08) << hex (bytes); // count 2 after "0a1b" and "Lead"

    const auto back = readBack (bytes, Sonoplate {});
    ASSERT_EQ (back.spData.size(), 2u);
    EXPECT_EQ (back.spData.get(), p.spData.get());
    EXPECT_EQ (back.spData.elements[1], second);
}

// Group, board, slot and direction are multiplied by four (1, 2, 3 give 04, 08, 0C), whereas the
// value 200 goes out unchanged as C8.
TEST (MidiPCMappingWire, ValueIsOnePlainByteAndDirectionIsCompact)
{
    const MidiPCMapping m { 1, 2, 3, 200, 1 };
    EXPECT_EQ (hex (write (m)), "04 08 0C C8 04");

    MidiPCMapping back;
    EXPECT_TRUE (read (write (m), back));
    EXPECT_EQ (back, m);

    // 64 * 4 = 256 no longer fits one byte, so the low bits become 01 to announce a second byte:
    // 0x0101, sent low byte first as 01 01. The value 127 stays a plain 7F.
    const MidiPCMapping wide { 64, 0, 0, 127, 0 };
    EXPECT_EQ (hex (write (wide)), "01 01 00 00 7F 00");

    // A direction beyond one byte keeps its low 8 bits.
    Bytes big = { 0x00, 0x00, 0x00, 0x05, 0x05, 0x04 }; // direction 257
    EXPECT_TRUE (read (big, back));
    EXPECT_EQ (back.direction, 1);
    EXPECT_EQ (back.pcValue, 5);

    EXPECT_EQ (roundTripText (m, MidiPCMapping {}), m);
}

// In the first string 38 is ccNumber 7 (7 * 2 * 4 = 56), 04 61 the action, then come six zero
// fields, 0C for currentValue -1, the range count 00 and last the output description.
TEST (MidiCCMappingWire, RangesPrecedeTheOutputDescription)
{
    MidiCCMapping m;
    m.ccNumber = 7;
    m.action = "a";
    m.currentValue = -1;
    m.outputDescription = "o";
    EXPECT_EQ (hex (write (m)), "38 04 61 00 00 00 00 00 00 0C 00 04 6F");

    // The limits are unsigned, so 127 becomes 127 * 4 + 1 = 0x1FD, sent as FD 01. The two floats
    // follow as raw four-byte values, low byte first: 1.5 is 0x3FC00000.
    MidiCCMapping::Range r;
    r.description = "";
    r.min = 0;
    r.max = 127;
    r.a = 1.5f;
    r.b = -2.0f;
    EXPECT_EQ (hex (write (r)), "00 00 FD 01 00 00 C0 3F 00 00 00 C0");

    m.ranges = { r, r };
    m.group = 1;
    m.board = -2;
    m.slot = 3;
    m.modifier = 4;
    m.effect = 5;
    m.parameter = 6;

    MidiCCMapping back;
    EXPECT_TRUE (read (write (m), back));
    EXPECT_EQ (back, m);
    EXPECT_EQ (roundTripText (m, MidiCCMapping {}), m);
}

// Three old elements shrink to the two that were sent, and a lone zero count empties a list that
// held one. Appending to the target would fail both checks.
TEST (RecordListsWire, ReadingReplacesTheTargetList)
{
    const std::vector<Effect> effects { namedEffect(), Effect {} };
    std::vector<Effect> back { Effect {}, Effect {}, Effect {} };
    EXPECT_TRUE (read (write (effects, 6), back, 6));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].spFxName, "Delay");
    EXPECT_EQ (back[0].sonoplateEffectTemplate, "");

    std::vector<MidiPCMapping> mappings { MidiPCMapping {} };
    EXPECT_TRUE (read (Bytes { 0x00 }, mappings));
    EXPECT_TRUE (mappings.empty());
}
