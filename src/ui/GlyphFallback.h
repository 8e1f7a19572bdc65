// Characters a face lacks drawn from an installed face that has them: JUCE's text layout takes every glyph
// of a string from one typeface, so the fallback lives inside a typeface.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// A typeface that draws every character the primary face has exactly as the primary draws it, and each
// other character with the first installed face that has it (asked of fontconfig on first need, in the
// primary's weight), scaled to the primary's em. fontData is the primary's font file and must outlive the
// typeface (embedded data does). A character no installed face has keeps the primary's missing-glyph box.
// Returns the primary itself when the font data cannot be read.
juce::Typeface::Ptr makeTypefaceWithFallback (juce::Typeface::Ptr primary, const void* fontData, size_t fontDataSize);

// The family of the installed face that draws the character when a face lacks it; empty when none has it.
juce::String findFallbackFamilyFor (juce::juce_wchar character, bool bold = false);
} // namespace ui
