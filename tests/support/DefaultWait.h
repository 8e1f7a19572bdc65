// How long a test waits for a state unless it says otherwise.
#pragma once

namespace testsupport
{
// Far longer than any state takes to come about on a loaded machine, so that only a state that never
// comes runs into it.
inline constexpr int defaultWaitMs = 20000;
} // namespace testsupport
