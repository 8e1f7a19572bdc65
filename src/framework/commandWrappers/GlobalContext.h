// The one protocol context of the process. It is constant-initialised (no constructor runs), so
// requests built during the static initialisation of any translation unit already take their
// session identifiers from it, in the order they are built.
#pragma once

#include "framework/commandProtocol/Context.h"

namespace framework::commandWrappers
{

inline constinit commandProtocol::ContextObj contextState {};
inline constinit commandProtocol::Context context { contextState };

} // namespace framework::commandWrappers
