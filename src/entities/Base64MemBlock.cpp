/*
 * Decodes Base64 four characters at a time: each adds six bits to a 24-bit group, which is then
 * written out as up to three bytes.
 */
#include "entities/Base64MemBlock.h"

namespace
{
constexpr std::array<std::uint8_t, 128> makeDecodeTable()
{
    // The zero fill gives every character outside the alphabet the value 0, which is what makes
    // lookup lenient.
    std::array<std::uint8_t, 128> table {};
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char> (alphabet[i])] = static_cast<std::uint8_t> (i);

    return table;
}
} // namespace

constinit const std::array<std::uint8_t, 128> Base64MemBlock::decodeTable = makeDecodeTable();

std::uint8_t Base64MemBlock::lookup (juce::juce_wchar c) noexcept
{
    const auto code = static_cast<std::uint32_t> (c);
    return code < decodeTable.size() ? decodeTable[code] : 0;
}

juce::MemoryBlock Base64MemBlock::decode (const juce::String& text)
{
    const auto count = static_cast<size_t> (text.length());

    if (count == 0 || count % 4 != 0)
        return {};

    size_t outputSize = count / 4 * 3;

    // "==" has to be tested first because such a text also ends with "=".
    if (text.endsWith ("=="))
        outputSize -= 2;
    else if (text.endsWith ("="))
        outputSize -= 1;

    juce::MemoryBlock block (outputSize);
    auto* out = static_cast<std::uint8_t*> (block.getData());
    size_t written = 0;

    auto characters = text.getCharPointer();
    std::uint32_t group = 0;
    int inGroup = 0;

    while (! characters.isEmpty())
    {
        group = (group << 6) | lookup (characters.getAndAdvance());

        if (++inGroup == 4)
        {
            // "TWFu" gives 19, 22, 5 and 46, the bytes 4D 61 6E. "TQ==" has an output size of 1,
            // so the loop stops after 4D and the padding's zero bytes are dropped.
            for (int shift = 16; shift >= 0 && written < outputSize; shift -= 8)
                out[written++] = static_cast<std::uint8_t> (group >> shift);

            group = 0;
            inGroup = 0;
        }
    }

    return block;
}
