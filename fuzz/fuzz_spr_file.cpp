// links: sonoplate::entities
// max_len: 65538
// The exported preset file's reader, on any bytes: a file it accepts must have the checksum of its body,
// and its text must parse through the bounded reader or be refused; a text written out again with the
// same key must read back unchanged.
// The largest input is the largest file the import decodes: the checksum and the JSON reader's 64 KiB.
#include "FuzzSupport.h"
#include "entities/BoundedJson.h"
#include "entities/SprFile.h"
#include "templates/Crc16.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
const std::array<std::uint8_t, 5> key { 0x5a, 0x00, 0xff, 0x13, 0x80 };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Exactly the input's bytes: the sanitizer sees any read past them.
    const juce::MemoryBlock bytes (data, size);
    const auto decoded = sprfile::decode (bytes, key);

    if (decoded.result.failed())
    {
        if (decoded.text.isNotEmpty() || decoded.result.getErrorMessage().isEmpty())
            std::abort();
        return 0;
    }

    if (size < sprfile::minimumFileSize || crc16Modbus (data + 2, size - 2) != ((data[0] << 8) | data[1]))
        std::abort();

    juce::var document;
    boundedjson::parse (decoded.text, document);

    // The text written again with the key gives the same file.
    if (sprfile::encode (decoded.text, key) != bytes)
        std::abort();

    return 0;
}
