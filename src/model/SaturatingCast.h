// Float to int cuts of values that may lie anywhere: curve values are stored unclamped, so a derived
// height or value can leave the int range, where a plain cast is undefined.
#pragma once

#include <cmath>
#include <limits>

// Cut toward zero, saturating at the int range; not a number gives 0.
inline int truncateSaturating (double value) noexcept
{
    if (std::isnan (value))
        return 0;

    if (value >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    if (value <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();

    return static_cast<int> (value);
}
