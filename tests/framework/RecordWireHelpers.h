// Writing records into a fresh front and reading them back from bytes, at a chosen peer version.
#pragma once

#include "framework/serializer/SerializerBinary.h"
#include "framework/serializer/SerializerGeneric.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recordwire
{

using Bytes = std::vector<std::uint8_t>;
using framework::serializer::SerializerGeneric;

inline constexpr std::uint32_t unset = framework::serializer::datamodelVersionUnset;

template <typename T>
Bytes write (const T& value, std::uint32_t version = unset)
{
    SerializerGeneric s (4);
    s.setDatamodelVersion (version);
    s << value;
    const auto used = s.getUsedBytes();
    return { used.begin(), used.end() };
}

// Reads `target` from the bytes; returns whether every byte was consumed and nothing ran out.
template <typename T>
bool read (const Bytes& bytes, T& target, std::uint32_t version = unset)
{
    SerializerGeneric s (bytes.data(), bytes.size());
    s.setDatamodelVersion (version);
    s >> target;
    return s.isCompletelyRead();
}

template <typename T>
T readBack (const Bytes& bytes, T target, std::uint32_t version = unset)
{
    read (bytes, target, version);
    return target;
}

// The text form carries the same fields as tokens; the text buffer never grows, so it starts large.
template <typename T>
T roundTripText (const T& value, T target, std::uint32_t version = unset)
{
    SerializerGeneric out (1 << 16, SerializerGeneric::SerializerType::text);
    out.setDatamodelVersion (version);
    out << value;
    const auto used = out.getUsedBytes();
    SerializerGeneric in (used.data(), used.size(), SerializerGeneric::SerializerType::text);
    in.setDatamodelVersion (version);
    in >> target;
    return target;
}

inline std::string hex (const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const auto b : bytes)
    {
        if (! text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

} // namespace recordwire
