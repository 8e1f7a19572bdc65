// links: sonoplate::framework
// max_len: 57345
// Arbitrary bytes into every data-model record reader, in binary and text form, at every layout.
// A record that reads completely must write back to bytes that read again to the same bytes.
// The largest input is the choice byte and what a 64 KiB SysEx frame unpacks to (7 bytes of every 8):
// the program bounds a frame from the pedal by nothing of its own, far beyond what a product sends.
#include "framework/datamodel/MidiCCMapping.h"
#include "framework/datamodel/MidiPCMapping.h"
#include "framework/datamodel/SettingsGroup.h"
#include "framework/datamodel/Sonoplate.h"
#include "framework/datamodel/views/AssignedLiveSonoplate.h"
#include "framework/datamodel/views/AssignedSonoplate.h"
#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace framework::datamodel;
using framework::serializer::SerializerDump;
using framework::serializer::SerializerGeneric;

namespace
{
using Type = SerializerGeneric::SerializerType;

template <typename T>
std::vector<std::uint8_t> writeOut (const T& value, std::uint32_t version, Type type)
{
    SerializerGeneric s (type == Type::binary ? 16u : 1u << 20, type);
    s.setDatamodelVersion (version);
    s << value;
    const auto used = s.getUsedBytes();
    return { used.begin(), used.end() };
}

template <typename T>
void exercise (const std::uint8_t* data, std::size_t size, std::uint32_t version, Type type, const T& blank)
{
    SerializerGeneric in (data, size, type);
    in.setDatamodelVersion (version);
    T record = blank;
    in >> record;

    SerializerDump dump;
    dump.setDatamodelVersion (version);
    dump << record;
    (void) dump.toString();

    if (in.isMalformed())
        return;

    // Text tokens that do not fit are dropped, so only the binary form promises a stable round trip.
    if (type != Type::binary)
        return;

    const auto first = writeOut (record, version, type);
    SerializerGeneric again (first.data(), first.size(), type);
    again.setDatamodelVersion (version);
    T reread = blank;
    again >> reread;

    if (! again.isCompletelyRead() || writeOut (reread, version, type) != first)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;

    const std::uint8_t selector = data[0];
    ++data;
    --size;

    static constexpr std::uint32_t versions[] = { 5, 6, 7, 8, 0xFFFFFFFFu };
    const std::uint32_t version = versions[(selector >> 4) % 5];
    const Type type = (selector & 0x80) != 0 ? Type::text : Type::binary;

    switch (selector & 0x0F)
    {
        case 0:
            exercise (data, size, version, type, Sonoplate {});
            break;
        case 1:
            exercise (data, size, version, type, std::vector<Sonoplate> {});
            break;
        case 2:
            exercise (data, size, version, type, std::vector<Effect> {});
            break;
        case 3:
            exercise (data, size, version, type, std::vector<MidiPCMapping> {});
            break;
        case 4:
            exercise (data, size, version, type, std::vector<MidiCCMapping> {});
            break;
        case 5:
            exercise (data, size, version, type, std::vector<SettingsGroup> {});
            break;
        case 6:
            exercise (data, size, version, type, std::vector<views::AssignedSonoplate> {});
            break;
        case 7:
            exercise (data, size, version, type, views::AssignedLiveSonoplate {});
            break;
        case 8:
            exercise (data, size, version, type, std::vector<views::AssignedLiveSonoplate> {});
            break;
        case 9:
            exercise (data, size, version, type, LiveSonoplateLayer {});
            break;
        case 10:
            exercise (data, size, version, type, SonoplateModifierSection {});
            break;
        default:
            exercise (data, size, version, type, LiveSonoplate (0, {}, {}));
            break;
    }

    return 0;
}
