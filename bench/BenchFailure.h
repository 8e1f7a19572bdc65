// A benchmark whose set-up fails stops at once: a figure measured on a broken fixture would mislead.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace benchsupport
{
[[noreturn]] inline void fail (const char* why)
{
    std::fprintf (stderr, "%s\n", why);
    std::abort();
}
} // namespace benchsupport
