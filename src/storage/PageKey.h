// The key the content database's pages are encrypted with.
#pragma once

#include <string>

namespace storage
{
// The configured page key: 32 printable ASCII characters, fixed at build time. It must be the key the
// shipped content database was encrypted with. Never log, show or store it.
std::string configuredPageKey();
} // namespace storage
