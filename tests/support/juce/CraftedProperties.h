// Properties files crafted against their reader, in the compressed binary form the program writes: small
// on disk, costly to a reader that trusts them.
#pragma once

#include "storage/BoundedProperties.h"

#include <zlib.h>

#include <vector>

namespace testsupport
{
// A properties file in the compressed binary form with one entry whose key is keyBytes long (a multiple
// of 1 MiB): one independently compressed 1 MiB block repeated, so the key is never in memory. The
// stream's checksum is not the key's; a reader that got that far has read it all.
inline juce::MemoryBlock compressedPropertiesWithLongKey (juce::int64 keyBytes)
{
    constexpr size_t block = 1 << 20;
    const std::vector<unsigned char> plain (block, 'k');
    z_stream zip {};
    deflateInit (&zip, 9);
    std::vector<unsigned char> out (deflateBound (&zip, block) + 64);

    const auto compressed = [&] (const unsigned char* data, size_t size, int flush)
    {
        zip.next_in = const_cast<Bytef*> (data);
        zip.avail_in = static_cast<uInt> (size);
        zip.next_out = out.data();
        zip.avail_out = static_cast<uInt> (out.size());
        deflate (&zip, flush);
        return juce::MemoryBlock (out.data(), out.size() - zip.avail_out);
    };

    juce::MemoryOutputStream file;
    file.write ("CPRP", 4);
    const auto add = [&file] (const juce::MemoryBlock& bytes) { file.write (bytes.getData(), bytes.getSize()); };

    const unsigned char count[] = { 1, 0, 0, 0 };
    add (compressed (count, sizeof (count), Z_FULL_FLUSH));
    const auto repeated = compressed (plain.data(), block, Z_FULL_FLUSH);

    for (juce::int64 i = 0; i < keyBytes / static_cast<juce::int64> (block); ++i)
        add (repeated);

    const unsigned char end[] = { 0, 'v', 0 };
    add (compressed (end, sizeof (end), Z_FINISH));
    deflateEnd (&zip);
    return file.getMemoryBlock();
}

// count entries whose keys all differ ("k" and a number) and whose values are empty: JUCE's reader
// searched every key so far for each, so 300,000 of them (650 kB) took it minutes.
inline juce::MemoryBlock compressedPropertiesWithDistinctKeys (int count)
{
    juce::StringArray keys, values;

    for (int i = 0; i < count; ++i)
    {
        keys.add ("k" + juce::String (i));
        values.add ({});
    }

    return boundedproperties::encode (keys, values);
}
} // namespace testsupport
