// Reads the integer a device or settings text starts with, the way C's atoi does, but without its
// undefined behaviour on overflow.
#pragma once

#include <string_view>

namespace framework::text
{
// Leading white space, an optional sign, then digits up to the first other character. Text that does
// not start with a number gives 0; values beyond the int range saturate at its ends.
int parseLeadingInt (std::string_view text) noexcept;
} // namespace framework::text
