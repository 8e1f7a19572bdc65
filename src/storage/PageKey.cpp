#include "storage/PageKey.h"

#include <cstddef>

// Configuration, not a secret of the source: release builds pass their key with the CMake cache variable
// SONOPLATE_DB_PAGE_KEY, which defines the macro below. The value here is the development default that
// local builds, the tests and the development content database use.
#ifndef SONOPLATE_DB_PAGE_KEY
    #define SONOPLATE_DB_PAGE_KEY "kWQ6K16CGcW8hTbk2AMZR6FGMHOudKnW"
#endif

namespace storage
{
namespace
{
constexpr char pageKey[] = SONOPLATE_DB_PAGE_KEY;

constexpr bool isPrintableAscii (const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] < 0x21 || text[i] > 0x7e)
            return false;

    return true;
}

static_assert (sizeof (pageKey) - 1 == 32 && isPrintableAscii (pageKey, sizeof (pageKey) - 1),
               "SONOPLATE_DB_PAGE_KEY must be 32 printable ASCII characters without spaces");
} // namespace

std::string configuredPageKey()
{
    return std::string (pageKey, sizeof (pageKey) - 1);
}
} // namespace storage
