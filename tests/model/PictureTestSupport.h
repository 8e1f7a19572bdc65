// Pictures made in the test: PNG or JPEG bytes of a given size, written where a case needs them.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace modeltests
{
inline juce::MemoryBlock pictureBytes (int width, int height, bool isJpeg)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::darkseagreen);

    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    auto& format = isJpeg ? static_cast<juce::ImageFileFormat&> (jpeg) : static_cast<juce::ImageFileFormat&> (png);
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

inline juce::File writePicture (const juce::File& file, int width, int height, bool isJpeg)
{
    const auto bytes = pictureBytes (width, height, isJpeg);
    EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// The decoded size of a picture file; empty when it does not decode.
inline juce::Rectangle<int> decodedSize (const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom (file).getBounds();
}
} // namespace modeltests
