/*
 * Turns PNG and JPEG bytes in memory into JUCE images. Both decoders read the declared size first,
 * hold it against the caller's pixel limit, and only then allocate a buffer of 8-bit samples. They
 * end in one shared step that makes premultiplied ARGB of that buffer, from four components for
 * PNG and three for JPEG.
 */
#include "model/PictureDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace pictureDecoder
{
namespace
{
bool fits (juce::int64 width, juce::int64 height, juce::int64 maximumPixels)
{
    // Each side is bounded before the multiplication, so the product stays below 2^62 and cannot
    // overflow juce::int64. With a limit of 1000000, 1000 by 1000 passes and 1001 by 1000 does
    // not.
    return width > 0 && height > 0 && width <= std::numeric_limits<int>::max() && height <= std::numeric_limits<int>::max()
           && width * height <= maximumPixels;
}

// Rows of 8-bit samples, components per pixel given, into a premultiplied ARGB image.
juce::Image imageFromRows (const juce::uint8* samples, int width, int height, int components)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* src = samples + static_cast<size_t> (y) * static_cast<size_t> (width) * static_cast<size_t> (components);

        for (int x = 0; x < width; ++x, src += components)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            // Three-component samples carry no alpha and become opaque. The colours go in
            // unscaled, since premultiply() multiplies them by the alpha set here.
            pixel->setARGB (components == 4 ? src[3] : 0xff, src[0], src[1], src[2]);
            pixel->premultiply();
        }
    }

    return image;
}

struct JpegErrors
{
    // Must stay the first member: info->err points at this manager, and jumpOut casts that address
    // to the whole JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's stock error_exit ends the process, and a replacement must not return to the library,
// so this one jumps back to the setjmp in decodeJpegSamples.
[[noreturn]] void jumpOut (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
}

void ignoreMessage (j_common_ptr, int) {}
void ignoreOutput (j_common_ptr) {}

// Plain C state only between setjmp and the end: a jump out of libjpeg skips no destructor.
bool decodeJpegSamples (const juce::uint8* data, size_t size, juce::int64 maximumPixels, juce::HeapBlock<juce::uint8>& samples, int& width, int& height)
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jumpOut;
    errors.manager.emit_message = ignoreMessage;
    errors.manager.output_message = ignoreOutput;

    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, data, static_cast<unsigned long> (size));

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK || ! fits (info.image_width, info.image_height, maximumPixels))
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    // Has to come after the header, which sets a default output colour space, and before the
    // start. Grey pictures expand to RGB; a colour space libjpeg cannot convert, such as CMYK,
    // ends in the error jump.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);

    if (info.output_components != 3 || ! fits (info.output_width, info.output_height, maximumPixels))
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    width = static_cast<int> (info.output_width);
    height = static_cast<int> (info.output_height);
    samples.malloc (static_cast<size_t> (width) * static_cast<size_t> (height) * 3);

    while (info.output_scanline < info.output_height)
    {
        // A picture 100 pixels wide takes 300 bytes a row, so scanline 2 starts at byte 600.
        // Reading advances output_scanline, which ends the loop.
        JSAMPROW row = samples.get() + static_cast<size_t> (info.output_scanline) * static_cast<size_t> (width) * 3;
        jpeg_read_scanlines (&info, &row, 1);
    }

    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}
} // namespace

juce::Image decodePng (const juce::MemoryBlock& bytes, juce::int64 maximumPixels)
{
    // The simplified reader catches every libpng error itself and reports it by its result.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&png, bytes.getData(), bytes.getSize()) == 0)
        return {};

    if (! fits (png.width, png.height, maximumPixels))
    {
        png_image_free (&png);
        return {};
    }

    png.format = PNG_FORMAT_RGBA;
    juce::HeapBlock<juce::uint8> samples (PNG_IMAGE_SIZE (png));

    // A row stride of 0 means tightly packed rows, the layout imageFromRows steps through.
    if (png_image_finish_read (&png, nullptr, samples.get(), 0, nullptr) == 0)
    {
        png_image_free (&png);
        return {};
    }

    return imageFromRows (samples.get(), static_cast<int> (png.width), static_cast<int> (png.height), 4);
}

juce::Image decodeJpeg (const juce::MemoryBlock& bytes, juce::int64 maximumPixels)
{
    juce::HeapBlock<juce::uint8> samples;
    int width = 0, height = 0;

    if (bytes.isEmpty() || ! decodeJpegSamples (static_cast<const juce::uint8*> (bytes.getData()), bytes.getSize(), maximumPixels, samples, width, height))
        return {};

    return imageFromRows (samples.get(), width, height, 3);
}
} // namespace pictureDecoder
