#include "entities/JsonText.h"

namespace jsontext
{
juce::String quote (const juce::String& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";

    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    result << '"';

    for (auto c : text)
    {
        switch (c)
        {
            case '"':  result << "\\\""; break;
            case '\\': result << "\\\\"; break;
            case '\n': result << "\\n"; break;
            case '\r': result << "\\r"; break;
            case '\t': result << "\\t"; break;
            case '\b': result << "\\b"; break;
            case '\f': result << "\\f"; break;
            default:
                if (c < 0x20)
                {
                    const char escape[] = { '\\', 'u', '0', '0', hexDigits[(c >> 4) & 0xf], hexDigits[c & 0xf], 0 };
                    result << escape;
                }
                else
                {
                    result << juce::String::charToString (c);
                }
        }
    }

    result << '"';
    return result;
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
