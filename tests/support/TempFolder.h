// A folder under the system's temp folder that lives as long as the object; tests point HOME at it.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport
{
class TempFolder
{
public:
    explicit TempFolder (const std::string& prefix = "sonoplate-test");
    ~TempFolder();

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return folder; }

private:
    std::filesystem::path folder;
};
} // namespace testsupport
