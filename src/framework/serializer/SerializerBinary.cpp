/*
 * Encodes integers, strings and raw bytes into a growing buffer and decodes them again. Written
 * values end in writeBytes, which grows the buffer and advances writeLength; reads go through
 * take, which checks the remaining bytes and advances readPosition. The `compact` flag picks
 * variable-length or fixed-width integers and is not itself written, so both sides have to agree
 * on it beforehand. A failed read leaves the malformed mark set, so a caller can test it once
 * after a series of reads.
 */
#include "framework/serializer/SerializerBinary.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace framework::serializer
{

namespace
{
// Bytes taken by a compact number whose first byte carries `code` in its low two bits.
constexpr std::size_t compactLengthForCode (unsigned code) noexcept
{
    // Code 3 means five bytes, not four: the two code bits plus a 32-bit value need 34 bits.
    constexpr std::size_t lengths[] = { 1, 2, 3, 5 };
    return lengths[code & 3u];
}

constexpr std::size_t compactUintLength (std::uint32_t value) noexcept
{
    // The code takes two bits of the first byte, which leaves 6, 14 or 22 bits for the value in
    // one, two or three bytes.
    if (value <= 0x3Fu)
        return 1;
    if (value <= 0x3FFFu)
        return 2;
    if (value <= 0x3FFFFFu)
        return 3;
    return 5;
}
} // namespace

void SerializerBinary::ensureRoom (std::size_t count)
{
    const std::size_t capacity = buffer.size();
    if (capacity - writeLength >= count)
        return;

    if (count > maxLength - writeLength)
        throw std::bad_alloc();

    // Doubling from 0 would never end, so growth starts from one byte.
    std::size_t newCapacity = std::max<std::size_t> (capacity, 1);
    // With capacity 4, 3 bytes written and 6 wanted, a capacity of 8 leaves room for just 5, so it
    // goes on to 16.
    while (newCapacity - writeLength < count)
        newCapacity *= 2;

    buffer.resize (std::min<std::size_t> (newCapacity, maxLength));
}

void SerializerBinary::writeBytes (const void* bytes, std::size_t count)
{
    if (count == 0)
        return;
    // This may move the buffer, so `bytes` must not point into it.
    ensureRoom (count);
    std::memcpy (buffer.data() + writeLength, bytes, count);
    writeLength += static_cast<std::uint32_t> (count);
    // setWriteLength can step back to overwrite earlier bytes; the maximum keeps the data after
    // them counted as used.
    usedLength = std::max (usedLength, writeLength);
}

void SerializerBinary::storeNumberBytewise (std::uint64_t value, unsigned count)
{
    std::uint8_t bytes[8];
    count = std::min (count, 8u);
    // Shifting, unlike copying the integer's memory, gives the same byte order on any host.
    for (unsigned i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t> (value >> (8 * i));
    writeBytes (bytes, count);
}

void SerializerBinary::serializeCompactUint (std::uint32_t value)
{
    // Widened first, as a 32-bit shift would lose the top two bits. The first two-byte value is
    // 64: 64 * 4 + 1 = 257, stored as the bytes 01 01.
    const auto shifted = static_cast<std::uint64_t> (value) << 2;
    switch (compactUintLength (value))
    {
        case 1:
            writeByte (static_cast<std::uint8_t> (shifted));
            break;
        case 2:
            storeNumberBytewise (shifted | 1u, 2);
            break;
        case 3:
            storeNumberBytewise (shifted | 2u, 3);
            break;
        default:
            storeNumberBytewise (shifted | 3u, 5);
            break;
    }
}

void SerializerBinary::serializeCompactInt (std::int32_t value)
{
    const bool negative = value < 0;
    // Computed in unsigned arithmetic so the most negative value has a magnitude too.
    const auto magnitude = negative ? 0u - static_cast<std::uint32_t> (value) : static_cast<std::uint32_t> (value);
    // Non-negative values move to the next length one step earlier than negative ones: -31 fits
    // one byte (FC) and so does 30 (F0), but 31 takes two (F9 00). Bit 2 holds the sign and the
    // magnitude starts at bit 3.
    const auto m = negative ? magnitude : magnitude + 1u;
    const auto stored = (static_cast<std::uint64_t> (magnitude) << 3) | (negative ? 4u : 0u);

    if (m <= 31u)
        writeByte (static_cast<std::uint8_t> (stored));
    else if (m <= 8191u)
        storeNumberBytewise (stored | 1u, 2);
    else if (m <= 0x1FFFFFu)
        storeNumberBytewise (stored | 2u, 3);
    else
        storeNumberBytewise (stored | 3u, 5);
}

void SerializerBinary::writeByte (std::uint8_t value)
{
    writeBytes (&value, 1);
}

void SerializerBinary::writeBool (bool value)
{
    writeByte (value ? 1 : 0);
}

void SerializerBinary::writeFloat (float value)
{
    storeNumberBytewise (std::bit_cast<std::uint32_t> (value), 4);
}

SerializerBinary& SerializerBinary::operator<< (std::uint32_t value)
{
    if (compact)
        serializeCompactUint (value);
    else
        storeNumberBytewise (value, 4);
    return *this;
}

SerializerBinary& SerializerBinary::operator<< (std::int32_t value)
{
    if (compact)
        serializeCompactInt (value);
    else
        storeNumberBytewise (static_cast<std::uint32_t> (value), 4);
    return *this;
}

SerializerBinary& SerializerBinary::operator<< (std::string_view value)
{
    if (compact)
    {
        const auto length = static_cast<std::uint32_t> (std::min<std::size_t> (value.size(), maxLength));
        // Room for the whole prefix (five bytes for the longest strings) and the bytes at once.
        ensureRoom (std::max<std::size_t> (std::size_t (length) + 3, compactUintLength (length) + std::size_t (length)));
        // Room was made first, so a failed growth leaves no prefix without its text.
        serializeCompactUint (length);
        writeBytes (value.data(), length);
    }
    else
    {
        // The fixed form's prefix has 16 bits: a longer text is cut so that prefix and bytes agree.
        const auto length = std::min<std::size_t> (value.size(), 0xFFFF);
        ensureRoom (length + 3);
        storeNumberBytewise (length, 2);
        writeBytes (value.data(), length);
    }
    return *this;
}

//==============================================================================
const std::uint8_t* SerializerBinary::take (std::size_t count) const noexcept
{
    if (malformed || count > getRemaining())
    {
        // Also moves the read position to the end, so leftover bytes are not taken for the next
        // value.
        markMalformed();
        return nullptr;
    }
    const auto* bytes = buffer.data() + readPosition;
    readPosition += static_cast<std::uint32_t> (count);
    return bytes;
}

std::uint64_t SerializerBinary::readLittleEndian (std::size_t count) const noexcept
{
    const auto* bytes = take (count);
    if (bytes == nullptr)
        return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t> (bytes[i]) << (8 * i);
    return value;
}

bool SerializerBinary::readBytes (void* target, std::size_t count) const
{
    // Handled before take, which may return null for zero bytes of an empty buffer.
    if (count == 0)
        return ! malformed;
    const auto* bytes = take (count);
    if (bytes == nullptr)
        return false;
    std::memcpy (target, bytes, count);
    return true;
}

std::uint32_t SerializerBinary::readCompactUint() const
{
    if (malformed || getRemaining() == 0)
    {
        markMalformed();
        return 0;
    }
    // Peeks at the first byte without consuming it, since readLittleEndian takes it again as part
    // of the number.
    const auto length = compactLengthForCode (buffer[readPosition]);
    return static_cast<std::uint32_t> (readLittleEndian (length) >> 2);
}

std::int32_t SerializerBinary::readCompactInt() const
{
    if (malformed || getRemaining() == 0)
    {
        markMalformed();
        return 0;
    }
    const auto length = compactLengthForCode (buffer[readPosition]);
    const auto number = readLittleEndian (length);
    // The single byte FC (252) gives 252 >> 3 = 31 with the sign bit set, hence -31.
    const auto magnitude = static_cast<std::uint32_t> (number >> 3);
    // Negating in unsigned arithmetic lets the magnitude 0x80000000 come back as the most negative
    // value.
    return static_cast<std::int32_t> ((number & 4u) != 0 ? 0u - magnitude : magnitude);
}

std::uint32_t SerializerBinary::readUint() const
{
    return compact ? readCompactUint() : static_cast<std::uint32_t> (readLittleEndian (4));
}

std::int32_t SerializerBinary::readInt() const
{
    return compact ? readCompactInt() : static_cast<std::int32_t> (static_cast<std::uint32_t> (readLittleEndian (4)));
}

std::uint8_t SerializerBinary::readByte() const
{
    return static_cast<std::uint8_t> (readLittleEndian (1));
}

bool SerializerBinary::readBool() const
{
    return readByte() != 0;
}

float SerializerBinary::readFloat() const
{
    return std::bit_cast<float> (static_cast<std::uint32_t> (readLittleEndian (4)));
}

const SerializerBinary& SerializerBinary::operator>> (std::uint32_t& value) const
{
    value = readUint();
    return *this;
}

const SerializerBinary& SerializerBinary::operator>> (std::int32_t& value) const
{
    value = readInt();
    return *this;
}

const SerializerBinary& SerializerBinary::operator>> (std::string& value) const
{
    // A failed length read gives 0, yet take still returns null because the malformed mark is set.
    const auto length = compact ? readCompactUint() : static_cast<std::uint32_t> (readLittleEndian (2));
    const auto* bytes = take (length);
    if (bytes == nullptr)
        value.clear();
    else
        value.assign (reinterpret_cast<const char*> (bytes), length);
    return *this;
}

} // namespace framework::serializer
