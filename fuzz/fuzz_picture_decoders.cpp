// links: sonoplate::model
// needs: graphics
// max_len: 99999999
// The bounded picture decoders on any bytes, chosen as the library's picture cache chooses them (by the
// PNG or JPEG signature; other bytes go to both): a picture they return must have a size and stay within
// the ceiling they were given. The largest input is the largest picture file
// the program reads.
//
// The seeds are pictures of JUCE's own encoders: run the target with SONOPLATE_WRITE_SEEDS=<folder> to
// write them there.
#include "FuzzSupport.h"
#include "model/PictureDecoder.h"
#include "model/ProfilePicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// The library's ceiling for a list or detail picture.
constexpr juce::int64 ceiling = juce::int64 (2048) * 2048;

void check (const juce::Image& image)
{
    if (image.isValid() && (image.getWidth() <= 0 || image.getHeight() <= 0 || juce::int64 (image.getWidth()) * image.getHeight() > ceiling))
        std::abort();
}
} // namespace

// A few small pictures in the forms the pictures come in: PNG with and without transparency, grey, and
// JPEG at two qualities.
static void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    const auto picture = [] (int width, int height, juce::Image::PixelFormat format)
    {
        juce::Image image (format, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::navy.withAlpha (0.5f), (float) width, (float) height, false));
        g.fillEllipse (2.0f, 2.0f, (float) width - 4, (float) height - 4);
        return image;
    };

    const auto write = [&folder] (const char* name, juce::ImageFileFormat& format, const juce::Image& image)
    {
        juce::MemoryOutputStream out;

        if (! format.writeImageToStream (image, out))
            std::abort();

        folder.getChildFile (name).replaceWithData (out.getData(), out.getDataSize());
    };

    juce::PNGImageFormat png;
    write ("transparent.png", png, picture (48, 32, juce::Image::ARGB));
    write ("opaque.png", png, picture (40, 40, juce::Image::RGB));
    write ("grey.png", png, picture (17, 33, juce::Image::SingleChannel));

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    write ("fine.jpg", jpeg, picture (48, 32, juce::Image::RGB));
    jpeg.setQuality (0.2f);
    write ("coarse.jpg", jpeg, picture (33, 17, juce::Image::RGB));
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();

    fuzzsupport::writeSeedsWhenAsked (writeSeeds);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if ((juce::int64) size > profilePicture::maximumFileBytes)
        return 0;

    // Exactly the input's bytes: the sanitizer sees any read past them.
    const juce::MemoryBlock bytes (data, size);
    const bool png = size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
    const bool jpeg = size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;

    if (png || ! jpeg)
        check (pictureDecoder::decodePng (bytes, ceiling));

    if (jpeg || ! png)
        check (pictureDecoder::decodeJpeg (bytes, ceiling));

    return 0;
}
