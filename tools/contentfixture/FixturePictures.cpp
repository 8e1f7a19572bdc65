/*
 * Draws a two-colour pattern for each picture address and writes it as a PNG. A 64-bit hash of the
 * address supplies both colours, the cell size and the choice between diagonal stripes and a
 * chequerboard, so no state is kept between pictures. writePictures maps each address to a file
 * below the folder, renders it and stops at the first failure, leaving the files already written
 * in place.
 */
#include "contentfixture/FixturePictures.h"

#include <juce_graphics/juce_graphics.h>

namespace contentfixture
{
namespace
{
// FNV-1a over the address's UTF-8 bytes: a fixed spread of bits for the colours and the pattern.
juce::uint64 hashOf (const juce::String& address)
{
    juce::uint64 hash = 14695981039346656037ull;

    for (auto* c = address.toRawUTF8(); *c != 0; ++c)
    {
        hash ^= static_cast<juce::uint8> (*c);
        hash *= 1099511628211ull;
    }

    return hash;
}

juce::Colour colourFrom (juce::uint64 bits)
{
    return juce::Colour (static_cast<juce::uint8> (bits), static_cast<juce::uint8> (bits >> 8), static_cast<juce::uint8> (bits >> 16));
}
} // namespace

juce::MemoryBlock renderPicture (const juce::String& address)
{
    const auto hash = hashOf (address);
    const auto background = colourFrom (hash);
    const auto foreground = colourFrom (hash >> 24);
    // The remainder 0..6 plus 2 gives cells of 2 to 8 pixels, so at least four fit across the
    // 32-pixel picture.
    const auto cell = 2 + static_cast<int> ((hash >> 48) % 7);
    const auto diagonal = ((hash >> 56) & 1) != 0;

    // Pixels are set one by one: no rendering engine and no anti-aliasing that could vary.
    juce::Image image (juce::Image::RGB, pictureSize, pictureSize, false, juce::SoftwareImageType());

    for (int y = 0; y < pictureSize; ++y)
    {
        for (int x = 0; x < pictureSize; ++x)
        {
            // Integer division numbers the bands, and even and odd ones alternate. With cell 4,
            // pixel (3, 3) is in diagonal band 6 / 4 = 1, the foreground, but in chequerboard band
            // 0 + 0 = 0, the background.
            const auto band = diagonal ? (x + y) / cell : (x / cell + y / cell);
            image.setPixelAt (x, y, band % 2 == 0 ? background : foreground);
        }
    }

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    return png.getMemoryBlock();
}

juce::String writePictures (const juce::StringArray& addresses, const juce::String& base, const juce::File& folder)
{
    for (const auto& address : addresses)
    {
        // An address outside the base is skipped and is not an error.
        if (! address.startsWith (base))
            continue;

        const auto relative = address.substring (base.length());

        // Keeps the target below the folder: ".." would climb out of it, and getChildFile would
        // take a leading slash as an absolute path.
        if (relative.isEmpty() || relative.contains ("..") || relative.startsWithChar ('/'))
            return "refusing the picture path " + relative;

        const auto target = folder.getChildFile (relative);
        const auto bytes = renderPicture (address);

        if (! target.getParentDirectory().createDirectory() || ! target.replaceWithData (bytes.getData(), bytes.getSize()))
            return "cannot write " + target.getFullPathName();
    }

    return {};
}
} // namespace contentfixture
