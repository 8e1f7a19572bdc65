// Indented, human-readable rendering of messages and records for logs and diagnostic views.
//
// A record takes part by defining, in its own namespace (found by argument-dependent lookup):
//     SerializerDump& operator<< (SerializerDump& d, const Record& r)
//     {
//         return d << Tag (Record::Names::_id) << r.id << Tag (Record::Names::_name) << r.name;
//     }
// Its fields print one per line; lists, Optional values and maps of it then print as block
// containers headed by the record's mangled type name. A free operator<< for a list of records is
// preferred to the member template: write one only when the list needs text of its own, and never
// stream the same list type from inside it (that calls itself). The text is the same on every machine:
// numbers never go through the locale.
#pragma once

#include "framework/datamodel/Optional.h"
#include "framework/serializer/SerializerBinary.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace framework::serializer
{

// Names the value that follows it in a dump.
struct Tag
{
    explicit Tag (std::string_view tagName) noexcept
        : name (tagName)
    {
    }

    std::string_view name;
};

// The label of a value's type: the scalar labels, else the mangled name the run-time type information gives.
template <typename T>
std::string dumpTypeLabel()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return "uint8";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "int32";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "uint32";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return typeid (T).name();
}

class SerializerDump
{
public:
    SerializerDump (bool showNames = true, bool showTypes = true, bool showValues = true, bool multiLine = true);

    // Ends an open line and begins a new one, indented by the nesting depth (not inside inline lists).
    void beginLineAlways();
    // Prints what precedes a value: its type label, the pending name and "=".
    void dumpUpToValue (std::string_view label);

    SerializerDump& operator<< (const Tag& tag);

    SerializerDump& operator<< (bool value);
    SerializerDump& operator<< (std::uint8_t value);
    SerializerDump& operator<< (std::int32_t value);
    SerializerDump& operator<< (std::uint32_t value);
    SerializerDump& operator<< (float value);
    SerializerDump& operator<< (const std::string& value);
    SerializerDump& operator<< (const char* value);

    // An enumeration prints as a uint32 of its numeric value.
    template <typename E>
        requires std::is_enum_v<E>
    SerializerDump& operator<< (E value)
    {
        return *this << static_cast<std::uint32_t> (static_cast<std::underlying_type_t<E>> (value));
    }

    // Lists of numbers print inline: {1,2,3}.
    SerializerDump& operator<< (const std::vector<std::uint32_t>& list);
    SerializerDump& operator<< (const std::vector<std::int32_t>& list);

    // Lists of strings and of records print as blocks, one braced element after the other.
    SerializerDump& operator<< (const std::vector<std::string>& list) { return blockList (list); }

    template <typename T>
    SerializerDump& operator<< (const std::vector<T>& list)
    {
        return blockList (list);
    }

    // An Optional is a block list of zero or one element.
    template <typename T>
    SerializerDump& operator<< (const datamodel::Optional<T>& optional)
    {
        return blockList (optional.elements);
    }

    // Each entry in key order: its key as a uint32, then the value's fields.
    template <typename K, typename V, typename C, typename A>
    SerializerDump& operator<< (const std::map<K, V, C, A>& map)
    {
        containerHeader ("map<" + dumpTypeLabel<K>() + "," + dumpTypeLabel<V>() + ">", map.size());
        if (! openContainer (map.size()))
            return *this;

        bool first = true;
        for (const auto& [key, value] : map)
        {
            if (! first)
                stream += ',';
            first = false;
            beginLineAlways();
            ++depth;
            stream += '{';
            writeKey (key);
            stream += ',';
            *this << value;
            --depth;
            if (! lineOpen)
                beginLineAlways();
            stream += '}';
        }
        return closeContainer();
    }

    std::string toString() const { return stream; }

    std::uint32_t getMaxDepth() const noexcept { return maxDepth; }
    std::uint32_t getMaxElements() const noexcept { return maxElements; }
    void setMaxDepth (std::uint32_t newMaxDepth) noexcept { maxDepth = newMaxDepth; }
    void setMaxElements (std::uint32_t newMaxElements) noexcept { maxElements = newMaxElements; }
    std::uint32_t getDepth() const noexcept { return depth; }

    // Record dumps choose their layout like the record serialisers; nothing sets it, so a dump
    // shows the newest layout.
    std::uint32_t getDatamodelVersion() const noexcept { return datamodelVersion; }
    void setDatamodelVersion (std::uint32_t version) noexcept { datamodelVersion = version; }
    bool versionAtLeast (std::uint32_t version) const noexcept { return datamodelVersion >= version; }

private:
    template <typename T>
    SerializerDump& blockList (const std::vector<T>& list)
    {
        containerHeader ("vector<" + dumpTypeLabel<T>() + ">", list.size());
        if (! openContainer (list.size()))
            return *this;

        bool first = true;
        for (const auto& element : list)
        {
            if (! first)
                stream += ',';
            first = false;
            beginLineAlways();
            ++depth;
            stream += '{';
            *this << element;
            --depth;
            if (! lineOpen)
                beginLineAlways();
            stream += '}';
        }
        return closeContainer();
    }

    template <typename K>
    void writeKey (const K& key)
    {
        if constexpr (std::is_enum_v<K>)
            *this << static_cast<std::uint32_t> (static_cast<std::underlying_type_t<K>> (key));
        else
            *this << key;
    }

    template <typename T>
    SerializerDump& inlineList (const std::vector<T>& list);

    void scalar (std::string_view label, std::string_view value);
    void endLine();
    // "<type>[count] ", the pending name, " = ".
    void containerHeader (const std::string& type, std::size_t count);
    // Prints "{}" for an empty container (false), or begins its block: "{" and one level deeper,
    // with "..." (and false) when the level or the element count is beyond the limits.
    bool openContainer (std::size_t count);
    // One level up, "}" on a line of its own.
    SerializerDump& closeContainer();

    bool showNames;
    bool showTypes;
    bool showValues;
    bool multiLine;
    bool lineOpen = false;
    bool tagPending = false;
    bool inlineElements = false;
    std::string tag;
    std::uint32_t depth = 0;
    std::uint32_t maxDepth = 6;
    std::uint32_t maxElements = 4;
    std::string stream;
    std::uint32_t datamodelVersion = datamodelVersionUnset;
};

} // namespace framework::serializer
