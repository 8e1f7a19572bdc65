// Byte buffer with the command protocol's compact little-endian encodings of integers, strings and
// lists. Reads are bounded by the data the buffer holds (a received frame's length or the bytes
// written so far), never by its capacity; a read that runs out marks the serializer malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framework::serializer
{

// The peer version that selects the newest layout of every record.
inline constexpr std::uint32_t datamodelVersionUnset = 0xFFFFFFFFu;

class SerializerBinary
{
public:
    // A buffer to write into, with room for `size` bytes before it first grows.
    explicit SerializerBinary (std::uint32_t size);

    // A buffer holding received bytes (a copy): every one of them is data to read.
    SerializerBinary (const std::uint8_t* bytes, std::size_t length);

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

    // Lists: the element count, then each element in its own form.
    template <typename T>
    SerializerBinary& operator<< (const std::vector<T>& list)
    {
        *this << static_cast<std::uint32_t> (list.size());
        for (const auto& element : list)
            *this << element;
        return *this;
    }

    template <typename T>
    const SerializerBinary& operator>> (std::vector<T>& list) const
    {
        list.clear();
        const auto count = readElementCount();
        for (std::uint32_t i = 0; i < count && ! malformed; ++i)
        {
            T element {};
            *this >> element;
            if (malformed)
                break;
            list.push_back (std::move (element));
        }
        return *this;
    }

    // Reads a list or map count and refuses one that the remaining bytes cannot hold (every element
    // takes at least one byte), so a forged count never drives a long loop or a large allocation.
    std::uint32_t readElementCount() const;

    // State.
    const std::uint8_t* getData() const noexcept { return buffer.data(); }
    // The serialised bytes: the first usedLength bytes.
    std::span<const std::uint8_t> getUsedBytes() const noexcept { return { buffer.data(), usedLength }; }
    // The bytes that reads may take: the received bytes or the bytes written, whichever is longer.
    std::span<const std::uint8_t> getReadableBytes() const noexcept { return { buffer.data(), getReadLimit() }; }
    std::uint32_t getCapacity() const noexcept { return static_cast<std::uint32_t> (buffer.size()); }
    std::uint32_t getUsedLength() const noexcept { return usedLength; }
    std::uint32_t getReceivedLength() const noexcept { return receivedLength; }
    std::uint32_t getReadLimit() const noexcept { return usedLength > receivedLength ? usedLength : receivedLength; }
    std::uint32_t getReadPosition() const noexcept { return readPosition; }
    std::uint32_t getRemaining() const noexcept;
    std::uint32_t getWriteLength() const noexcept { return writeLength; }
    std::uint32_t getDatamodelVersion() const noexcept { return datamodelVersion; }
    bool isCompact() const noexcept { return compact; }
    bool isMalformed() const noexcept { return malformed; }

    // Moving the read position starts a new parse: it also clears the malformed mark.
    void setReadPosition (std::uint32_t position) const noexcept;
    void setWriteLength (std::uint32_t length) noexcept;
    void setDatamodelVersion (std::uint32_t version) noexcept { datamodelVersion = version; }
    void setCompact (bool shouldBeCompact) noexcept { compact = shouldBeCompact; }
    // Records the failure of a read made above this class (a nesting limit, a value out of range).
    void markMalformed() const noexcept;

    // Makes room for `count` more bytes at the write position (capacity doubles from max(capacity, 1)).
    void ensureRoom (std::size_t count);

private:
    // Takes `count` bytes at the read position, or null (and malformed) when fewer remain.
    const std::uint8_t* take (std::size_t count) const noexcept;
    std::uint64_t readLittleEndian (std::size_t count) const noexcept;

    std::vector<std::uint8_t> buffer;
    mutable std::uint32_t readPosition = 0;
    std::uint32_t writeLength = 0;
    std::uint32_t usedLength = 0;
    std::uint32_t receivedLength = 0;
    std::uint32_t datamodelVersion = datamodelVersionUnset;
    bool compact = true;
    mutable bool malformed = false;
};

} // namespace framework::serializer
