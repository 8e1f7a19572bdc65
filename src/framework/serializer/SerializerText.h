// Text form of the serializer front: every value is a token followed by "#". The buffer has a fixed
// size; a token that does not fit is dropped. Reads are bounded like the binary form's.
#pragma once

#include "framework/serializer/SerializerBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework::serializer
{

class SerializerText : public SerializerBuffer<SerializerText>
{
public:
    explicit SerializerText (std::uint32_t size)
        : SerializerBuffer (size)
    {
    }

    SerializerText (const std::uint8_t* bytes, std::size_t length)
        : SerializerBuffer (bytes, length)
    {
    }

    // Without these the value operators below would hide the base's list forms.
    using SerializerBuffer::operator<<;
    using SerializerBuffer::operator>>;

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
};

} // namespace framework::serializer
