/*
 * Creates a uniquely named folder with mkdtemp and removes it with its contents on destruction.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace testsupport
{
TempFolder::TempFolder (const std::string& prefix)
{
    auto pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer (pattern.begin(), pattern.end());
    buffer.push_back ('\0');

    if (::mkdtemp (buffer.data()) == nullptr)
        throw std::runtime_error ("mkdtemp failed for " + pattern);

    folder = buffer.data();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}
} // namespace testsupport
