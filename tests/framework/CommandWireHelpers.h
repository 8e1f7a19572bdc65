// Byte helpers for the request, response and query tests: hex text in and out, and writing a value
// into a fresh front.
#pragma once

#include "support/HexBytes.h"

#include "framework/serializer/SerializerGeneric.h"

#include <cstdint>
#include <string>
#include <vector>

namespace commandwire
{

using testsupport::Bytes;
using testsupport::fromHex;
using testsupport::toHex;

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
