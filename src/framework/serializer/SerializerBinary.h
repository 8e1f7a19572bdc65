// Byte buffer with the command protocol's compact little-endian encodings of integers, strings and
// lists. Reads are bounded by the data the buffer holds (a received frame's length or the bytes
// written so far), never by its capacity; a read that runs out marks the serializer malformed.
#pragma once

#include "framework/serializer/SerializerBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework::serializer
{

class SerializerBinary : public SerializerBuffer<SerializerBinary>
{
public:
    // A buffer to write into, with room for `size` bytes before it first grows.
    explicit SerializerBinary (std::uint32_t size)
        : SerializerBuffer (size)
    {
    }

    // A buffer holding received bytes (a copy): every one of them is data to read.
    SerializerBinary (const std::uint8_t* bytes, std::size_t length)
        : SerializerBuffer (bytes, length)
    {
    }

    // Without these the value operators below would hide the base's list forms.
    using SerializerBuffer::operator<<;
    using SerializerBuffer::operator>>;

    // Writers (append at the write position, growing the buffer).
    SerializerBinary& operator<< (std::uint32_t value);
    SerializerBinary& operator<< (std::int32_t value);
    SerializerBinary& operator<< (std::string_view value);
    SerializerBinary& operator<< (const std::string& value) { return *this << std::string_view (value); }
    SerializerBinary& operator<< (const char* value) { return *this << std::string_view (value); }

    void serializeCompactUint (std::uint32_t value);
    void serializeCompactInt (std::int32_t value);
    // Appends the `count` low bytes of `value`, least significant first.
    void storeNumberBytewise (std::uint64_t value, unsigned count);
    void writeByte (std::uint8_t value);
    void writeBool (bool value);
    void writeFloat (float value);
    void writeBytes (const void* bytes, std::size_t count);

    // Readers: const, but they advance the read position. A read that finds too few bytes yields 0
    // (an empty string) and marks the serializer malformed; every later read yields 0 as well.
    const SerializerBinary& operator>> (std::uint32_t& value) const;
    const SerializerBinary& operator>> (std::int32_t& value) const;
    const SerializerBinary& operator>> (std::string& value) const;

    std::uint32_t readCompactUint() const;
    std::int32_t readCompactInt() const;
    std::uint32_t readUint() const; // compact or fixed, as the serializer is set
    std::int32_t readInt() const;
    std::uint8_t readByte() const;
    bool readBool() const; // any non-zero byte is true
    float readFloat() const;
    // Copies `count` bytes out; false (and malformed) when fewer remain.
    bool readBytes (void* target, std::size_t count) const;

    // State this form adds to the shared buffer.
    const std::uint8_t* getData() const noexcept { return buffer.data(); }
    std::uint32_t getReceivedLength() const noexcept { return receivedLength; }
    bool isCompact() const noexcept { return compact; }
    void setCompact (bool shouldBeCompact) noexcept { compact = shouldBeCompact; }

    // Makes room for `count` more bytes at the write position (capacity doubles from max(capacity, 1)).
    void ensureRoom (std::size_t count);

private:
    // Takes `count` bytes at the read position, or null (and malformed) when fewer remain.
    const std::uint8_t* take (std::size_t count) const noexcept;
    std::uint64_t readLittleEndian (std::size_t count) const noexcept;

    bool compact = true;
};

} // namespace framework::serializer
