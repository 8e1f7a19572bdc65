// Bytes written as hex text, for tests that compare wire bytes with the ones a protocol prescribes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport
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
} // namespace testsupport
