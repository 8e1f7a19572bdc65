// The buffer state and bounded-read bookkeeping that the binary and text serializers share. Each
// serializer derives from SerializerBuffer<itself> and adds its own encodings of values; the list
// reads and writes here go through the derived class's value operators.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace framework::serializer
{

// The peer version that selects the newest layout of every record.
inline constexpr std::uint32_t datamodelVersionUnset = 0xFFFFFFFFu;

template <typename Derived>
class SerializerBuffer
{
public:
    // Lists: the element count, then each element in its own form.
    template <typename T>
    Derived& operator<< (const std::vector<T>& list)
    {
        auto& self = derived();
        self << static_cast<std::uint32_t> (list.size());
        for (const auto& element : list)
            self << element;
        return self;
    }

    template <typename T>
    const Derived& operator>> (std::vector<T>& list) const
    {
        const auto& self = derived();
        list.clear();
        const auto count = readElementCount();
        for (std::uint32_t i = 0; i < count && ! malformed; ++i)
        {
            T element {};
            self >> element;
            if (malformed)
                break;
            list.push_back (std::move (element));
        }
        return self;
    }

    // Reads a list or map count and refuses one that the remaining bytes cannot hold (every element
    // takes at least one byte: a binary value or a text token's separator), so a forged count never
    // drives a long loop or a large allocation.
    std::uint32_t readElementCount() const
    {
        std::uint32_t count = 0;
        derived() >> count;
        if (count > getRemaining())
        {
            markMalformed();
            return 0;
        }
        return count;
    }

    // The serialised bytes: the first usedLength bytes.
    std::span<const std::uint8_t> getUsedBytes() const noexcept { return { buffer.data(), usedLength }; }
    // The bytes that reads may take: the received bytes or the bytes written, whichever is longer.
    std::span<const std::uint8_t> getReadableBytes() const noexcept { return { buffer.data(), getReadLimit() }; }
    std::uint32_t getCapacity() const noexcept { return static_cast<std::uint32_t> (buffer.size()); }
    std::uint32_t getUsedLength() const noexcept { return usedLength; }
    std::uint32_t getReadLimit() const noexcept { return usedLength > receivedLength ? usedLength : receivedLength; }
    std::uint32_t getReadPosition() const noexcept { return readPosition; }

    std::uint32_t getRemaining() const noexcept
    {
        const auto limit = getReadLimit();
        return readPosition < limit ? limit - readPosition : 0;
    }

    std::uint32_t getWriteLength() const noexcept { return writeLength; }
    std::uint32_t getDatamodelVersion() const noexcept { return datamodelVersion; }
    bool isMalformed() const noexcept { return malformed; }

    // Moving the read position starts a new parse: it also clears the malformed mark.
    void setReadPosition (std::uint32_t position) const noexcept
    {
        readPosition = position;
        malformed = false;
    }

    void setWriteLength (std::uint32_t length) noexcept { writeLength = std::min (length, getCapacity()); }
    void setDatamodelVersion (std::uint32_t version) noexcept { datamodelVersion = version; }

    // Records the failure of a read made above this class (a nesting limit, a value out of range).
    void markMalformed() const noexcept
    {
        malformed = true;
        readPosition = std::max (readPosition, getReadLimit());
    }

protected:
    // Positions and lengths are 32-bit, so a longer buffer cannot be addressed.
    static constexpr std::uint32_t maxLength = std::numeric_limits<std::uint32_t>::max();

    // A buffer to write into, with `size` bytes of room.
    explicit SerializerBuffer (std::uint32_t size)
        : buffer (size)
    {
    }

    // A buffer holding received bytes (a copy): every one of them is data to read.
    SerializerBuffer (const std::uint8_t* bytes, std::size_t length)
    {
        length = std::min<std::size_t> (length, maxLength);
        if (bytes == nullptr)
            length = 0;
        buffer.assign (bytes, bytes + length);
        receivedLength = static_cast<std::uint32_t> (length);
    }

    // Only the derived serializers copy, move and destroy the shared part.
    SerializerBuffer (const SerializerBuffer&) = default;
    SerializerBuffer (SerializerBuffer&&) = default;
    SerializerBuffer& operator= (const SerializerBuffer&) = default;
    SerializerBuffer& operator= (SerializerBuffer&&) = default;
    ~SerializerBuffer() = default;

    std::vector<std::uint8_t> buffer;
    mutable std::uint32_t readPosition = 0;
    std::uint32_t writeLength = 0;
    std::uint32_t usedLength = 0;
    std::uint32_t receivedLength = 0;
    std::uint32_t datamodelVersion = datamodelVersionUnset;
    mutable bool malformed = false;

private:
    Derived& derived() noexcept { return static_cast<Derived&> (*this); }
    const Derived& derived() const noexcept { return static_cast<const Derived&> (*this); }
};

} // namespace framework::serializer
