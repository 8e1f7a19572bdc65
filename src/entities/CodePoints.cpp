/*
 * Turns a juce::String into a vector of code points and back, so that a text can be put together
 * in the vector and made a string once.
 */
#include "entities/CodePoints.h"

namespace codepoints
{
CodePoints of (const juce::String& text)
{
    CodePoints result;
    // A code point takes at least one UTF-8 byte, so this room is always enough.
    result.reserve (static_cast<size_t> (text.getNumBytesAsUTF8()));

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result.push_back (p.getAndAdvance());

    return result;
}

juce::String toString (const juce::juce_wchar* begin, size_t count)
{
    if (begin == nullptr || count == 0)
        return {};

    return juce::String (juce::CharPointer_UTF32 (begin), juce::CharPointer_UTF32 (begin + count));
}

void appendAscii (CodePoints& text, const char* ascii)
{
    for (; *ascii != 0; ++ascii)
        text.push_back (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*ascii)));
}
} // namespace codepoints
