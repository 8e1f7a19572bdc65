#include "storage/ContentDocument.h"
#include "entities/Utf8Text.h"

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

// JUCE's parser steps past the end of the text after a character reference in hex ("&#x", hex digits)
// that the text ends in, before its ";".
bool endsInHexReference (const char* text, size_t size)
{
    auto start = size;

    while (start > 0 && juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (text[start - 1])) >= 0)
        --start;

    return start >= 3 && text[start - 3] == '&' && text[start - 2] == '#' && (text[start - 1] == 'x' || text[start - 1] == 'X');
}

// Without a DTD, JUCE's parser reads the name of an unknown reference ("&" up to ";") as markup when it
// starts with "<", and the end of the name is then the end of a text, with the faults of the other checks.
bool referenceNamedByMarkup (const char* text, size_t size)
{
    return after (text, size, 0, "&<") != std::string::npos;
}

/*  Inside an element, JUCE's parser skips an instruction with the white space and comments after it, and
    when text follows, goes back to read the text from the instruction, which it takes for a tag: it never
    moves on. So no instruction may end with text or a comment after it. The test reads the raw bytes,
    since a broken tag can make the parser see an instruction where a tag-aware reading sees none; only
    instructions before the first tag are left alone, as the parser skips those outside any element. */
bool instructionBeforeText (const char* text, size_t size)
{
    size_t firstTag = 0;

    while (firstTag < size && ! (text[firstTag] == '<' && firstTag + 1 < size && text[firstTag + 1] != '?' && text[firstTag + 1] != '!'))
        ++firstTag;

    for (auto end = after (text, size, firstTag, "?>"); end != std::string::npos; end = after (text, size, end, "?>"))
    {
        auto next = end;

        while (next < size && juce::CharacterFunctions::isWhitespace (text[next]))
            ++next;

        if (next < size && (text[next] != '<' || startsAt (text, size, next, "<!--")))
            return true;
    }

    return false;
}
} // namespace

ContentDocumentBounds contentDocumentBoundsFor (juce::int64 packageBytes)
{
    // Records in proportion to the bytes, rounded up; the other bounds follow from the records as above.
    // No text longer than the largest int is parsed, so no package is larger.
    const auto bytes = juce::jlimit ((juce::int64) 1, (juce::int64) std::numeric_limits<int>::max(), packageBytes);
    const auto records = (largestContentPackageRecords * bytes + largestContentPackageBytes - 1) / largestContentPackageBytes;
    const auto limit = (juce::int64) std::numeric_limits<int>::max();
    const auto children = juce::jmin (limit, 2 * records);
    return { (int) children, (int) juce::jmin (limit, children * 48) };
}

juce::String whyUnsafeToParse (const juce::String& text, const ContentDocumentBounds& bounds)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);

    // JUCE's parser reads the rest of a multi-byte character without looking for the end of the text, so
    // a character cut off at the end (a truncated reply or file) would be read past the buffer.
    if (size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! utf8text::isWellFormed (bytes, size))
        return "it is no UTF-8 text";

    // Texts that make JUCE's parser hang or read past their end.
    if (instructionBeforeText (bytes, size) || endsInHexReference (bytes, size) || referenceNamedByMarkup (bytes, size))
        return "it holds markup the parser cannot read safely";

    // What the parser will make of the text, counted as it goes: elements, attributes and texts in all,
    // and the children of each element open at each level. A text run between two tags is one text
    // (comments inside it do not end it, as they do not for the parser); CDATA is one text of its own.
    int depth = 0;
    int elements = 0;
    int children[maximumContentDocumentDepth + 1] = {};
    bool tooManyChildren = false;
    bool inText = false;

    const auto add = [&] (int count)
    {
        elements += count;
        auto& siblings = children[juce::jlimit (0, maximumContentDocumentDepth, depth)];
        siblings += count;
        tooManyChildren = tooManyChildren || siblings > bounds.children;
    };
    const auto endText = [&]
    {
        if (inText)
            add (1);
        inText = false;
    };

    size_t i = 0;

    while (i < size)
    {
        if (bytes[i] != '<')
        {
            inText = inText || ! juce::CharacterFunctions::isWhitespace (bytes[i]);
            ++i;
            continue;
        }

        if (startsAt (bytes, size, i, "<!--"))
            i = after (bytes, size, i + 4, "-->");
        else if (startsAt (bytes, size, i, "<![CDATA["))
        {
            endText();
            add (1);
            i = after (bytes, size, i + 9, "]]>");
        }
        else if (startsAt (bytes, size, i, "<?"))
        {
            endText();
            i = after (bytes, size, i + 2, "?>");
        }
        else if (startsAt (bytes, size, i, "<!"))
            return "it holds a DOCTYPE or another declaration";
        else
        {
            endText();
            const bool closing = startsAt (bytes, size, i, "</");
            char quote = 0;
            int attributes = 0;
            size_t end = i + 1;

            for (; end < size; ++end)
            {
                const auto c = bytes[end];

                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                    ++attributes; // each value in quotes is one attribute to the parser
                }
                else if (c == '>')
                    break;
            }

            if (end >= size)
                return "it ends inside a tag"; // no well-formed document either

            if (closing)
                --depth;
            else
            {
                add (1 + attributes);

                if (bytes[end - 1] != '/')
                {
                    if (++depth > maximumContentDocumentDepth)
                        return "it nests elements deeper than " + juce::String (maximumContentDocumentDepth) + " levels";

                    if (depth >= 0)
                        children[depth] = 0;
                }
            }

            i = end + 1;
        }

        if (i == std::string::npos)
            return "it ends inside a comment, CDATA or an instruction";

        // Checked as the counts grow, so a flood is refused where it passes the bound.
        if (elements > bounds.elements)
            return "it holds more than " + juce::String (bounds.elements) + " elements";

        if (tooManyChildren)
            return "an element holds more than " + juce::String (bounds.children) + " children";
    }

    return {};
}

bool isSafeToParse (const juce::String& text)
{
    return whyUnsafeToParse (text).isEmpty();
}

std::unique_ptr<juce::XmlElement> parseContentDocument (const juce::String& text, juce::String* refusal, const ContentDocumentBounds& bounds)
{
    const auto why = text.isEmpty() ? juce::String ("it is empty") : whyUnsafeToParse (text, bounds);

    if (refusal != nullptr)
        *refusal = why;

    if (why.isNotEmpty())
        return nullptr;

    return juce::XmlDocument (text).getDocumentElement();
}
} // namespace appdatabase
