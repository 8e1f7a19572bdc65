/*
 * Writes JSON text: a single quoted string, or a whole juce::var tree over several lines. The tree
 * writer recurses through arrays and objects, adding to one std::string, and escapes everything
 * outside printable ASCII; a second pass then joins the escaped surrogate pairs into real
 * characters. Objects are read through propertiesOf, so that deferred ones make their properties
 * before they are counted. The quoted form shares the short escapes but keeps characters beyond
 * ASCII as they are.
 */
#include "entities/JsonText.h"

#include "entities/CodePoints.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace jsontext
{
namespace
{
// The escapes both writers share; null for a character without a short one.
const char* shortEscape (juce::uint32 c)
{
    // clang-format off
    switch (c)
    {
        case '"':  return "\\\"";
        case '\\': return "\\\\";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\b': return "\\b";
        case '\f': return "\\f";
        default:   return nullptr;
    }
    // clang-format on
}

/*  juce::JSON's formatter writes a character at a time through a virtual stream call, which made it a
    quarter of a library list step; here a run of plain characters is one append. Numbers other than
    integers and anything that is neither text, flag, integer, array nor object are left to juce's own
    formatter. */
class MultiLineWriter
{
public:
    // The value starts where the output stands, because the caller has already written the spaces
    // or the key before it. indent is the column of its closing bracket, and its children are
    // written indentStep further in. The recursion goes as deep as the value nests.
    static void append (std::string& out, const juce::var& value, int indent)
    {
        if (value.isString())
            appendQuoted (out, value.toString().getCharPointer());
        else if (value.isVoid())
            out += "null";
        else if (value.isUndefined())
            out += "undefined";
        else if (value.isBool())
            out += (bool) value ? "true" : "false";
        else if (value.isInt() || value.isInt64())
            out += std::to_string ((juce::int64) value);
        else if (const auto* array = value.getArray())
            appendArray (out, *array, indent);
        else if (auto* object = value.getDynamicObject())
            appendObject (out, *object, indent);
        else
            out += juce::JSON::toString (value, false, 15).toStdString();
    }

private:
    static constexpr int indentStep = 2;

    static void newLine (std::string& out) { out += juce::NewLine::getDefault(); }

    static void appendArray (std::string& out, const juce::Array<juce::var>& array, int indent)
    {
        out += '[';

        // An empty array stays "[]" on one line, whereas appendObject breaks the line even between
        // the braces of an empty object. The output has to match juce's byte for byte, so the two
        // must not be made alike.
        if (! array.isEmpty())
        {
            newLine (out);

            for (int i = 0; i < array.size(); ++i)
            {
                out.append ((size_t) (indent + indentStep), ' ');
                append (out, array.getReference (i), indent + indentStep);

                if (i < array.size() - 1)
                    out += ',';

                newLine (out);
            }

            out.append ((size_t) indent, ' ');
        }

        out += ']';
    }

    static void appendObject (std::string& out, juce::DynamicObject& object, int indent)
    {
        out += '{';
        newLine (out);
        const auto& properties = propertiesOf (object);

        for (int i = 0; i < properties.size(); ++i)
        {
            out.append ((size_t) (indent + indentStep), ' ');
            appendQuoted (out, properties.getName (i).getCharPointer());
            out += ": ";
            append (out, properties.getValueAt (i), indent + indentStep);

            if (i < properties.size() - 1)
                out += ',';

            newLine (out);
        }

        out.append ((size_t) indent, ' ');
        out += '}';
    }

    static void appendEscape (std::string& out, juce::uint32 unit)
    {
        char escape[8];
        // unit is at most 0xffff at every call, so the escape is six characters and, with its
        // zero, fits the eight bytes.
        std::snprintf (escape, sizeof (escape), "\\u%04x", (unsigned) unit);
        out += escape;
    }

    // Alternates between copying a run of plain bytes in one append and escaping the one character
    // that ended the run. The text must end in a zero byte, which is what stops the loop.
    static void appendQuoted (std::string& out, juce::CharPointer_UTF8 text)
    {
        out += '"';
        const auto* bytes = text.getAddress();

        for (;;)
        {
            const auto* run = bytes;

            // The closing zero is below 32, so it ends a run as well and the scan cannot pass it.
            // Bytes from 127 up also end it, which sends DEL and each multi-byte character to the
            // escapes.
            for (auto byte = (unsigned char) *run; byte >= 32 && byte < 127 && byte != '"' && byte != '\\'; byte = (unsigned char) *run)
                ++run;

            out.append (bytes, (size_t) (run - bytes));
            bytes = run;

            if (*bytes == 0)
                break;

            // Decoded as a whole character, so that bytes moves on to the start of the next one
            // and not into the middle of a sequence.
            juce::CharPointer_UTF8 next (bytes);
            const auto c = (juce::uint32) next.getAndAdvance();
            bytes = next.getAddress();

            // juce writes BEL as "\a" (not JSON); the text keeps what it has always been.
            if (const auto* escape = c == '\a' ? "\\a" : shortEscape (c))
                out += escape;
            else if (c > 0xffff)
            {
                appendEscape (out, 0xd800 + ((c - 0x10000) >> 10));
                appendEscape (out, 0xdc00 + ((c - 0x10000) & 0x3ff));
            }
            else
            {
                appendEscape (out, c);
            }
        }

        out += '"';
    }
};

// Replaces each escaped high and low surrogate that stand together by the one character they mean,
// and copies everything else unchanged, lone surrogates included.
juce::String joinEscapedSurrogates (const juce::String& json)
{
    // One scan of the bytes for a high surrogate's escape; most texts have none.
    const std::string_view bytes (json.toRawUTF8(), json.getNumBytesAsUTF8());
    bool found = false;

    for (auto at = bytes.find ("\\ud"); at != std::string_view::npos && ! found; at = bytes.find ("\\ud", at + 3))
        found = at + 4 < bytes.size() && std::string_view ("89abAB").find (bytes[at + 4]) != std::string_view::npos;

    if (! found)
        return json;

    // Reads four hexadecimal digits from its own copy of the pointer, so the caller's position
    // stays put. Gives -1 at the first character that is not a digit, the end of the text among
    // them.
    auto hexAt = [] (juce::String::CharPointerType p) -> int
    {
        int value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance());

            if (digit < 0)
                return -1;

            value = (value << 4) + digit;
        }

        return value;
    };

    juce::MemoryOutputStream result (json.getNumBytesAsUTF8());
    auto p = json.getCharPointer();

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (c != '\\' || p.isEmpty())
        {
            result.appendUTF8Char (c);
            continue;
        }

        const auto next = p.getAndAdvance();

        // Ten characters are the four digits of this escape and a complete second one, so the
        // reads below stay within the text.
        if (next == 'u' && p.length() >= 10)
        {
            const int high = hexAt (p);
            auto low = p + 4;

            if (high >= 0xd800 && high <= 0xdbff && *low == '\\' && *(low + 1) == 'u')
            {
                const int lowValue = hexAt (low + 2);

                if (lowValue >= 0xdc00 && lowValue <= 0xdfff)
                {
                    result.appendUTF8Char ((juce::juce_wchar) (0x10000 + ((high - 0xd800) << 10) + (lowValue - 0xdc00)));
                    // p stands just after the first u: four digits, then the six characters of the
                    // second escape.
                    p += 10;
                    continue;
                }
            }
        }

        // No pair, so only the backslash and its follower are written; any digits after them are
        // copied as plain characters in the next rounds.
        result.appendUTF8Char (c);
        result.appendUTF8Char (next);
    }

    return result.toUTF8();
}
} // namespace

const juce::NamedValueSet& propertiesOf (juce::DynamicObject& object)
{
    // The cast goes sideways, to an object whose class derives from both types. It is made at
    // every call, so makeProperties has to bear being called again once the properties exist.
    if (auto* deferred = dynamic_cast<DeferredProperties*> (&object))
        deferred->makeProperties();

    return object.getProperties();
}

juce::String quote (const juce::String& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";

    // Gathered as code points and made a text once: a text that grew by each character took time in
    // the square of its length.
    codepoints::CodePoints result;
    // Room for the text and its two quotes; escapes can still make the vector grow.
    result.reserve (static_cast<size_t> (text.getNumBytesAsUTF8()) + 2);
    result.push_back ('"');

    for (auto c : text)
    {
        if (const auto* escape = shortEscape ((juce::uint32) c))
            codepoints::appendAscii (result, escape);
        else if (c < 0x20)
        {
            const char escape[] = { '\\', 'u', '0', '0', hexDigits[(c >> 4) & 0xf], hexDigits[c & 0xf], 0 };
            codepoints::appendAscii (result, escape);
        }
        else
        {
            result.push_back (c);
        }
    }

    result.push_back ('"');
    return codepoints::toString (result);
}

juce::String toLowerHex (const void* data, size_t size)
{
    static constexpr char hexDigits[] = "0123456789abcdef";

    if (data == nullptr || size == 0)
        return {};

    // Made at its full length first, so each byte sets its own two places: 0xa5 at index 1 writes
    // 'a' at 2 and '5' at 3.
    std::string text (size * 2, '0');
    auto* bytes = static_cast<const unsigned char*> (data);

    for (size_t i = 0; i < size; ++i)
    {
        text[2 * i] = hexDigits[bytes[i] >> 4];
        text[2 * i + 1] = hexDigits[bytes[i] & 0xf];
    }

    return juce::String (text);
}

juce::String multiLine (const juce::var& value, size_t sizeHint)
{
    std::string text;
    text.reserve (sizeHint);
    MultiLineWriter::append (text, value, 0);
    // The joining comes last because it works on the finished escapes.
    return joinEscapedSurrogates (juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size())));
}
} // namespace jsontext
