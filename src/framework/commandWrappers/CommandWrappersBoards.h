// Ready-to-send requests about the device's boards: which preset sits in which slot, and the live
// preset of the device. Every request takes the next session id of the global context.
#pragma once

#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"
#include "framework/datamodel/LiveSonoplateLayer.h"

#include <memory>

namespace framework::commandWrappers
{

// Reads every board assignment (1002).
std::shared_ptr<commands::AssignedSonoplateReadRequest> boardPreview();

// Reads the live preset of one persistence layer (1012), with its layer, effect sections and
// parameters, and modifier sections and modifiable parameters. The device answers for the slot it
// is playing: `slotNumber` does not enter the request.
std::shared_ptr<commands::LiveSonoplateReadRequest> liveSonoplateGet (int slotNumber, datamodel::PersistenceLayer layer);

} // namespace framework::commandWrappers
