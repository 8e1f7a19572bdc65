#include "storage/ContentDocument.h"

#include <cstring>
#include <limits>
#include <string>

namespace appdatabase
{
namespace
{
// Position after the first occurrence of token at or after from, or npos.
size_t after (const char* text, size_t size, size_t from, const char* token)
{
    const auto length = std::strlen (token);

    for (auto i = from; i + length <= size; ++i)
        if (std::memcmp (text + i, token, length) == 0)
            return i + length;

    return std::string::npos;
}

bool startsAt (const char* text, size_t size, size_t at, const char* token)
{
    const auto length = std::strlen (token);
    return at + length <= size && std::memcmp (text + at, token, length) == 0;
}
} // namespace

bool isSafeToParse (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);

    // JUCE's parser reads the rest of a multi-byte character without looking for the end of the text, so
    // a character cut off at the end (a truncated reply or file) would be read past the buffer.
    if (size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! juce::CharPointer_UTF8::isValidString (bytes, static_cast<int> (size)))
        return false;

    // JUCE's parser never moves past an instruction inside an element when text follows it, and a broken
    // tag can hide where an element starts, so the XML declaration at the start is the only one allowed.
    {
        size_t start = 0;

        while (start < size && juce::CharacterFunctions::isWhitespace (bytes[start]))
            ++start;

        const auto declarationEnd = startsAt (bytes, size, start, "<?") ? after (bytes, size, start + 2, "?>") : start;

        if (declarationEnd == std::string::npos || after (bytes, size, declarationEnd, "<?") != std::string::npos)
            return false;
    }

    int depth = 0;
    size_t i = 0;

    while (i < size)
    {
        if (bytes[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsAt (bytes, size, i, "<!--"))
            i = after (bytes, size, i + 4, "-->");
        else if (startsAt (bytes, size, i, "<![CDATA["))
            i = after (bytes, size, i + 9, "]]>");
        else if (startsAt (bytes, size, i, "<?"))
            i = after (bytes, size, i + 2, "?>");
        else if (startsAt (bytes, size, i, "<!"))
            return false; // DOCTYPE and its declarations
        else
        {
            const bool closing = startsAt (bytes, size, i, "</");
            char quote = 0;
            size_t end = i + 1;

            for (; end < size; ++end)
            {
                const auto c = bytes[end];

                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }

            if (end >= size)
                return false; // an unclosed tag: no well-formed document either

            if (closing)
                --depth;
            else if (bytes[end - 1] != '/' && ++depth > maximumContentDocumentDepth)
                return false;

            i = end + 1;
        }

        if (i == std::string::npos)
            return false; // an unclosed comment, CDATA section or instruction
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseContentDocument (const juce::String& text)
{
    if (text.isEmpty() || ! isSafeToParse (text))
        return nullptr;

    return juce::XmlDocument (text).getDocumentElement();
}
} // namespace appdatabase
