// A value that may be absent, held as a list of zero or one element: on the wire and in dumps it is
// exactly that list (count 0 when absent, count 1 and the element when present).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace framework::datamodel
{

template <typename T>
class Optional
{
public:
    using value_type = T;

    Optional() = default;
    explicit Optional (T value) { elements.push_back (std::move (value)); }

    bool isPresent() const noexcept { return ! elements.empty(); }
    bool empty() const noexcept { return elements.empty(); }
    std::size_t size() const noexcept { return elements.size(); }

    // The first element, or one shared default element when there is none. Callers only read
    // through it; the shared default is built once, safely against concurrent first calls.
    const T& get() const
    {
        if (! elements.empty())
            return elements.front();
        static const T absent {};
        return absent;
    }

    void set (T value)
    {
        elements.clear();
        elements.push_back (std::move (value));
    }

    void clear() noexcept { elements.clear(); }
    void push_back (T value) { elements.push_back (std::move (value)); }

    auto begin() noexcept { return elements.begin(); }
    auto end() noexcept { return elements.end(); }
    auto begin() const noexcept { return elements.begin(); }
    auto end() const noexcept { return elements.end(); }

    bool operator== (const Optional&) const = default;

    // Zero or one element in everything the system builds; a received list may hold more.
    std::vector<T> elements;
};

} // namespace framework::datamodel
