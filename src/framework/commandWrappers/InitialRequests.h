// The requests sent to a command-protocol device right after it connects, built once by the
// application-specific product table during static initialisation and kept for the whole run.
//
// Every request takes the next session id of the global context when it is built. The product
// table builds the delay's list first and the board's list right after, before anything else in
// the process builds a request, so the delay's seven carry session ids 2 to 8 and the board's four
// 9 to 12. Both functions only touch constant-initialised state (the global context, the record
// names, selectAll), so they are safe to call from any translation unit's static initialiser.
#pragma once

#include "framework/commandProtocol/CommandProtocolBase.h"

#include <memory>
#include <vector>

namespace framework::commandWrappers
{

using InitialRequests = std::vector<std::shared_ptr<commandProtocol::CommandProtocolBase>>;

// The delay with boards (MIDI product id 54): 112, 1012 (layer 2), 52, 102 (direction 0),
// 102 (direction 1), 92 (three named columns of the settings), 1002.
InitialRequests buildDelayWithBoardsInitialRequests();

// The smallest multi-effect board (MIDI product id 258): event 13, 1012 (layer 2),
// 92 (every column of the settings and their allowed values), 1002.
InitialRequests buildMultiEffectBoardInitialRequests();

} // namespace framework::commandWrappers
