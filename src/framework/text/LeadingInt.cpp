#include "framework/text/LeadingInt.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace framework::text
{
namespace
{
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
} // namespace

int parseLeadingInt (std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && isSpace (text[i]))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    const std::int64_t limit = negative ? -static_cast<std::int64_t> (INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;

    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min<std::int64_t> (magnitude * 10 + (text[i] - '0'), limit);

    return static_cast<int> (negative ? -magnitude : magnitude);
}
} // namespace framework::text
