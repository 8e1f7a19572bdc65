// The TrueType faces embedded from the Debian font packages, made into typefaces on first use and
// released with JUCE's other singletons at shutdown.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
enum class EmbeddedFace
{
    sansRegular,
    sansBold,
    sansItalic,
    sansBoldItalic,
    monoRegular,
    serifItalic,
    condensedBold
};

// A null pointer only when the embedded data cannot be read as a font.
juce::Typeface::Ptr getEmbeddedTypeface (EmbeddedFace face);

// The same face with the characters it lacks drawn from installed faces that have them (GlyphFallback.h):
// the face the program draws with.
juce::Typeface::Ptr getEmbeddedTypefaceWithFallback (EmbeddedFace face);
} // namespace ui
