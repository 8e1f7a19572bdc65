// Ready-to-send preset requests with their queries filled. Every request takes its header and the
// next session id from the global context at the moment it is built.
#pragma once

#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"

#include <memory>
#include <string>

namespace framework::commandWrappers
{

// Reads one preset by id (32) with its values attached, and its artist as well when
// `includeArtist` is set. An empty id is sent as it is.
std::shared_ptr<commands::SonoplateReadRequest> getSonoplate (const std::string& spId, bool includeArtist);

// Writes a preset to the device (34). The name is always written; the values only when `writeData`
// is set. The request keeps its own copy of the preset.
std::shared_ptr<commands::SonoplateUpdateRequest> sonoplateUpdate (const datamodel::Sonoplate& sonoplate, bool writeData);

} // namespace framework::commandWrappers
