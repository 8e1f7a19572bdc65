// Byte helpers for the request, response and query tests: hex text in and out, and writing a value
// into a fresh front.
#pragma once

#include "framework/serializer/SerializerGeneric.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace commandwire
{

using Bytes = std::vector<std::uint8_t>;

// "0C 61 62 63" -> { 0x0C, 0x61, 0x62, 0x63 }
inline Bytes fromHex (const std::string& text)
{
    Bytes bytes;
    std::istringstream in (text);
    std::string token;
    while (in >> token)
        bytes.push_back (static_cast<std::uint8_t> (std::stoul (token, nullptr, 16)));
    return bytes;
}

inline std::string toHex (const Bytes& bytes)
{
    std::string text;
    char digits[4];
    for (const auto byte : bytes)
    {
        std::snprintf (digits, sizeof (digits), "%02X", byte);
        if (! text.empty())
            text += ' ';
        text += digits;
    }
    return text;
}

inline Bytes usedBytes (const framework::serializer::SerializerGeneric& s)
{
    const auto used = s.getUsedBytes();
    return { used.begin(), used.end() };
}

// The string's wire form: compact length, then the bytes.
inline Bytes stringBytes (const std::string& text)
{
    framework::serializer::SerializerGeneric s (8);
    s << text;
    return usedBytes (s);
}

template <typename T>
Bytes write (const T& value)
{
    framework::serializer::SerializerGeneric s (8);
    s << value;
    return usedBytes (s);
}

inline void append (Bytes& target, const Bytes& more)
{
    target.insert (target.end(), more.begin(), more.end());
}

} // namespace commandwire
