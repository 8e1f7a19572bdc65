// Text form of the serializer front: every value is a token followed by "#". The buffer has a fixed
// size; a token that does not fit is dropped. Reads are bounded like the binary form's.
#pragma once

#include "framework/serializer/SerializerBinary.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framework::serializer
{

class SerializerText
{
public:
    explicit SerializerText (std::uint32_t size);
    SerializerText (const std::uint8_t* bytes, std::size_t length);

    // Appends the token and its separator when both (and a terminating zero) fit; false when dropped.
    bool addStringAndSeparator (std::string_view token);
    // The next token: the bytes up to the next "#", zero byte or the end of the data. Running out
    // of data yields an empty token and marks the serializer malformed.
    std::string readNextString() const;

    SerializerText& operator<< (std::uint32_t value);
    SerializerText& operator<< (std::int32_t value);
    SerializerText& operator<< (std::uint8_t value) { return *this << static_cast<std::int32_t> (value); }
    SerializerText& operator<< (bool value) { return *this << static_cast<std::int32_t> (value ? 1 : 0); }
    SerializerText& operator<< (float value);
    SerializerText& operator<< (std::string_view value);
    SerializerText& operator<< (const std::string& value) { return *this << std::string_view (value); }
    SerializerText& operator<< (const char* value) { return *this << std::string_view (value); }

    const SerializerText& operator>> (std::uint32_t& value) const;
    const SerializerText& operator>> (std::int32_t& value) const;
    const SerializerText& operator>> (std::uint8_t& value) const;
    const SerializerText& operator>> (bool& value) const;
    const SerializerText& operator>> (float& value) const;
    const SerializerText& operator>> (std::string& value) const;

    template <typename T>
    SerializerText& operator<< (const std::vector<T>& list)
    {
        *this << static_cast<std::uint32_t> (list.size());
        for (const auto& element : list)
            *this << element;
        return *this;
    }

    template <typename T>
    const SerializerText& operator>> (std::vector<T>& list) const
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

    // A count that the remaining bytes cannot hold (every token takes at least its separator) is refused.
    std::uint32_t readElementCount() const;

    std::span<const std::uint8_t> getUsedBytes() const noexcept { return { buffer.data(), usedLength }; }
    std::span<const std::uint8_t> getReadableBytes() const noexcept { return { buffer.data(), getReadLimit() }; }
    std::uint32_t getCapacity() const noexcept { return static_cast<std::uint32_t> (buffer.size()); }
    std::uint32_t getUsedLength() const noexcept { return usedLength; }
    std::uint32_t getReadLimit() const noexcept { return usedLength > receivedLength ? usedLength : receivedLength; }
    std::uint32_t getReadPosition() const noexcept { return readPosition; }
    std::uint32_t getRemaining() const noexcept;
    std::uint32_t getWriteLength() const noexcept { return writeLength; }
    std::uint32_t getDatamodelVersion() const noexcept { return datamodelVersion; }
    bool isMalformed() const noexcept { return malformed; }

    void setReadPosition (std::uint32_t position) const noexcept;
    void setWriteLength (std::uint32_t length) noexcept;
    void setDatamodelVersion (std::uint32_t version) noexcept { datamodelVersion = version; }
    void markMalformed() const noexcept;

private:
    std::vector<std::uint8_t> buffer;
    mutable std::uint32_t readPosition = 0;
    std::uint32_t writeLength = 0;
    std::uint32_t usedLength = 0;
    std::uint32_t receivedLength = 0;
    std::uint32_t datamodelVersion = datamodelVersionUnset;
    mutable bool malformed = false;
};

} // namespace framework::serializer
