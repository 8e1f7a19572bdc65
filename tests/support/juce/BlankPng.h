// Pictures for the tests and benchmarks of the picture readers, made without a picture in memory.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>
#include <zlib.h>

namespace testsupport
{
// A blank grey PNG of width by height pixels, its rows compressed one by one, so it is never in memory
// unpacked: a picture of a few kilobytes per million pixels.
inline juce::MemoryBlock blankPng (int width, int height)
{
    juce::MemoryOutputStream png;
    png.write ("\x89PNG\r\n\x1a\n", 8);

    const auto chunk = [&png] (const char* type, const juce::MemoryBlock& data)
    {
        png.writeIntBigEndian ((int) data.getSize());
        juce::MemoryBlock typed (type, 4);
        typed.append (data.getData(), data.getSize());
        png.write (typed.getData(), typed.getSize());
        png.writeIntBigEndian ((int) crc32 (0, static_cast<const Bytef*> (typed.getData()), (uInt) typed.getSize()));
    };

    juce::MemoryOutputStream header;
    header.writeIntBigEndian (width);
    header.writeIntBigEndian (height);
    const char depthAndKind[] = { 8, 0, 0, 0, 0 }; // 8-bit grey, no interlace
    header.write (depthAndKind, sizeof (depthAndKind));
    chunk ("IHDR", header.getMemoryBlock());

    z_stream zip {};
    deflateInit (&zip, 9);
    std::vector<unsigned char> row ((size_t) width + 1, 0); // filter byte, then the samples
    std::vector<unsigned char> out (1 << 16);
    juce::MemoryOutputStream packed;

    for (int y = 0; y < height; ++y)
    {
        zip.next_in = row.data();
        zip.avail_in = (uInt) row.size();

        do
        {
            zip.next_out = out.data();
            zip.avail_out = (uInt) out.size();
            deflate (&zip, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
            packed.write (out.data(), out.size() - zip.avail_out);
        } while (zip.avail_out == 0);
    }

    deflateEnd (&zip);
    chunk ("IDAT", packed.getMemoryBlock());
    chunk ("IEND", {});
    return png.getMemoryBlock();
}

} // namespace testsupport
