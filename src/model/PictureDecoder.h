// Decodes PNG and JPEG bytes that come from outside (files the user picks, downloads) without trusting
// them: the system's libpng and libjpeg with their errors caught here. JUCE's loaders, built against the
// system libraries, return from the libraries' error handlers, so a damaged file can crash them.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pictureDecoder
{
// The decoded picture (ARGB, premultiplied), or an invalid Image when the bytes do not decode as that
// format, or declare more than maximumPixels pixels (checked before the pixels are allocated).
juce::Image decodePng (const juce::MemoryBlock& bytes, juce::int64 maximumPixels);
juce::Image decodeJpeg (const juce::MemoryBlock& bytes, juce::int64 maximumPixels);
} // namespace pictureDecoder
