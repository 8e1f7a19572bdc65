// An environment variable set (or removed) for the life of the object, and put back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{
class ScopedEnvironment
{
public:
    // value null: the variable is removed.
    ScopedEnvironment (const char* nameToSet, const char* value)
        : name (nameToSet)
    {
        if (const auto* previous = std::getenv (name.c_str()))
            saved = previous;

        if (value != nullptr)
            ::setenv (name.c_str(), value, 1);
        else
            ::unsetenv (name.c_str());
    }

    ~ScopedEnvironment()
    {
        if (saved.has_value())
            ::setenv (name.c_str(), saved->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> saved;
};
} // namespace testsupport
