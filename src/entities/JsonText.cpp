#include "entities/JsonText.h"

#include "entities/CodePoints.h"

namespace jsontext
{
juce::String quote (const juce::String& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";

    // Gathered as code points and made a text once: a text that grew by each character took time in
    // the square of its length.
    codepoints::CodePoints result;
    result.reserve (static_cast<size_t> (text.getNumBytesAsUTF8()) + 2);
    result.push_back ('"');

    for (auto c : text)
    {
        // clang-format off
        switch (c)
        {
            case '"':  codepoints::appendAscii (result, "\\\""); break;
            case '\\': codepoints::appendAscii (result, "\\\\"); break;
            case '\n': codepoints::appendAscii (result, "\\n"); break;
            case '\r': codepoints::appendAscii (result, "\\r"); break;
            case '\t': codepoints::appendAscii (result, "\\t"); break;
            case '\b': codepoints::appendAscii (result, "\\b"); break;
            case '\f': codepoints::appendAscii (result, "\\f"); break;
            default:
                if (c < 0x20)
                {
                    const char escape[] = { '\\', 'u', '0', '0', hexDigits[(c >> 4) & 0xf], hexDigits[c & 0xf], 0 };
                    codepoints::appendAscii (result, escape);
                }
                else
                {
                    result.push_back (c);
                }
        }
        // clang-format on
    }

    result.push_back ('"');
    return codepoints::toString (result);
}

juce::String toLowerHex (const void* data, size_t size)
{
    static constexpr char hexDigits[] = "0123456789abcdef";

    if (data == nullptr || size == 0)
        return {};

    std::string text (size * 2, '0');
    auto* bytes = static_cast<const unsigned char*> (data);

    for (size_t i = 0; i < size; ++i)
    {
        text[2 * i] = hexDigits[bytes[i] >> 4];
        text[2 * i + 1] = hexDigits[bytes[i] & 0xf];
    }

    return juce::String (text);
}
} // namespace jsontext
