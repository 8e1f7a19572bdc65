// links: sonoplate::model
// needs: graphics
// max_len: 99999999
// The bounded picture decoders on any bytes, chosen as the library's picture cache chooses them (by the
// PNG or JPEG signature; other bytes go to both): a picture they return must have a size and stay within
// the ceiling they were given. The largest input is the largest picture file
// the program reads.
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

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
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
