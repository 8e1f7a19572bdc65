// Every record read from every cut-short prefix of its bytes: the reader stops inside the bytes
// (the sanitizers watch) and the front reports that the data ran out.
#include "RecordWireHelpers.h"

#include "framework/datamodel/MidiCCMapping.h"
#include "framework/datamodel/MidiPCMapping.h"
#include "framework/datamodel/Sonoplate.h"
#include "framework/datamodel/views/AssignedLiveSonoplate.h"
#include "framework/datamodel/views/AssignedSonoplate.h"

#include <gtest/gtest.h>

using namespace framework::datamodel;
using namespace recordwire;

namespace
{
// Serialises the record once, then reads it back at each length from zero to one byte short of the
// whole. A four-byte record is tried at lengths 0, 1, 2 and 3. The caller supplies makeEmpty, so
// each attempt starts with a fresh target and the type needs no default constructor.
template <typename T, typename MakeEmpty>
void expectEveryPrefixRefusedInto (const T& full, MakeEmpty makeEmpty, std::uint32_t version = unset)
{
    const auto bytes = write (full, version);
    // With no bytes the loop below would not run, and nothing about prefixes would have been
    // checked.
    ASSERT_FALSE (bytes.empty());

    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        // The prefix gets storage of its own, so a read past its end leaves that buffer. A pointer
        // into the full bytes would let such a read land on valid memory.
        const Bytes prefix (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (length));
        SerializerGeneric s (prefix.data(), prefix.size());
        s.setDatamodelVersion (version);
        auto target = makeEmpty();
        s >> target;
        EXPECT_TRUE (s.isMalformed()) << "length " << length << " of " << bytes.size();
        EXPECT_LE (s.getReadPosition(), length);
    }

    // The uncut bytes must still read completely; otherwise a reader that fails on everything
    // would pass the loop above.
    auto target = makeEmpty();
    EXPECT_TRUE (read (bytes, target, version));
}

template <typename T>
void expectEveryPrefixRefused (const T& full, std::uint32_t version = unset)
{
    expectEveryPrefixRefusedInto (
        full,
        []
        { return T {}; },
        version);
}

Sonoplate preset()
{
    Sonoplate p;
    p.spId = "id";
    p.name = "name";
    SonoplateData d;
    // As compact signed numbers these take one, three and five bytes, so cuts can fall inside
    // numbers of different lengths.
    d.data = { 1, -70000, INT32_MAX };
    p.spData.set (d);
    p.artistId = "a";
    p.artist.set ({ "a", "b" });
    p.effectId = 0x12345678;
    Effect e;
    e.id = 5;
    e.spFxName = "fx";
    e.sonoplateEffectTemplate = "t";
    p.effect.set (e);
    return p;
}

views::AssignedLiveSonoplate assignedLive()
{
    views::AssignedLiveSonoplate a;
    a.slotNumber = 2;
    auto& live = a.liveSonoplate;
    live.spId = "sp";
    live.name = "n";
    live.sonoplateEffectTemplate = "t";
    auto& layer = live.getLayer (PersistenceLayer::layer1);
    // An empty list is a bare count, so the lists are given entries to let cuts fall inside nested
    // elements.
    layer.getEffectSectionCreateIfEmpty (1)->presetParameters = { { 0, 1 }, { 1, 2 } };
    layer.getEffectSectionCreateIfEmpty (1)->statusParameters = { { 0, -3 } };
    auto* modifier = layer.getModifierSectionCreateIfEmpty (0);
    modifier->getModifiableCreateIfEmpty (0)->active = true;
    modifier->potmeterValue = { 512 };
    modifier->previousPotmeterValue = { 1 };
    return a;
}
} // namespace

TEST (RecordTruncation, PresetRecords)
{
    expectEveryPrefixRefused (preset());
    expectEveryPrefixRefused (preset(), 6);
    expectEveryPrefixRefused (preset().effect.get(), 7);
    expectEveryPrefixRefused (preset().spData.get());
    // With two elements a cut can come after a complete first preset, where the list count still
    // promises another.
    expectEveryPrefixRefused (std::vector<Sonoplate> { preset(), preset() });
}

TEST (RecordTruncation, MidiMappings)
{
    expectEveryPrefixRefused (MidiPCMapping { 64, 1, 2, 200, 1 });

    MidiCCMapping cc;
    cc.action = "act";
    cc.ranges = { { "r", 0, 127, 0.5f, 1.0f } };
    cc.outputDescription = "out";
    expectEveryPrefixRefused (cc);
    expectEveryPrefixRefused (std::vector<MidiCCMapping> { cc, cc });
}

TEST (RecordTruncation, LivePresetsAndViews)
{
    const auto a = assignedLive();
    expectEveryPrefixRefused (a);
    expectEveryPrefixRefused (a, 5);
    // LiveSonoplate is built with arguments here, so it goes through the form that takes a
    // factory.
    expectEveryPrefixRefusedInto (a.liveSonoplate, []
                                  { return LiveSonoplate (0, "", ""); });
    expectEveryPrefixRefused (std::vector<views::AssignedLiveSonoplate> { a, a });
    expectEveryPrefixRefused (std::vector<views::AssignedSonoplate> { { 0, 1, 2, "ab" }, { 0, 2, 0, "" } });
}

TEST (RecordTruncation, ForgedCountsStopAtTheEndOfTheBytes)
{
    // A preset list claiming 2^32 - 1 presets, an effect-section list claiming a million entries.
    const Bytes hugeList = { 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00 };
    std::vector<Sonoplate> presets;
    SerializerGeneric s (hugeList.data(), hugeList.size());
    s >> presets;
    EXPECT_TRUE (s.isMalformed());
    EXPECT_TRUE (presets.empty());

    // Read as a compact unsigned number, 02 24 F4 is 0xF42402 shifted right by two bits, or
    // 4,000,000, with a single byte following it.
    const Bytes hugeSections = { 0x00, 0x04, 0x02, 0x24, 0xF4, 0x00 };
    LiveSonoplateLayer layer;
    SerializerGeneric t (hugeSections.data(), hugeSections.size());
    t >> layer;
    EXPECT_TRUE (t.isMalformed());
    EXPECT_TRUE (layer.effects.empty());
}
