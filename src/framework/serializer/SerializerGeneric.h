// The serializer front through which every message and record is written and read. It forwards each
// value to its binary (or text) serializer and builds lists, optionals and maps from the values.
//
// A record takes part by defining, in its own namespace (found by argument-dependent lookup):
//     SerializerGeneric& operator<< (SerializerGeneric&, const Record&);   // fields in wire order
//     SerializerGeneric& operator>> (SerializerGeneric&, Record&);         // the same order
// after which lists, Optional values and maps of it work as well. A field added by a later data-model
// version is guarded by `if (s.versionAtLeast (7))` in both. Reads never fail loudly: when the bytes
// run out the front turns malformed (isMalformed()) and every further read yields 0 or empty.
#pragma once

#include "framework/datamodel/Optional.h"
#include "framework/serializer/SerializerBinary.h"
#include "framework/serializer/SerializerText.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace framework::serializer
{

class SerializerGeneric
{
public:
    enum class SerializerType
    {
        binary = 0,
        text = 1
    };

    // Deepest nesting of lists and maps a reader follows; deeper data is malformed.
    static constexpr std::uint32_t maxReadNesting = 64;

    // A front to write into: a new buffer of `size` bytes.
    explicit SerializerGeneric (std::uint32_t size, SerializerType type = SerializerType::binary);
    // A front holding a copy of received bytes; all of them are data to read.
    SerializerGeneric (const std::uint8_t* bytes, std::size_t length, SerializerType type = SerializerType::binary);
    explicit SerializerGeneric (std::span<const std::uint8_t> bytes, SerializerType type = SerializerType::binary);

    // A new front with a copy of this one's buffer whose data is this one's readable bytes.
    std::shared_ptr<SerializerGeneric> copyReceived() const;

    SerializerType getType() const noexcept { return type; }
    const std::shared_ptr<SerializerBinary>& getBinary() const noexcept { return binary; }
    const std::shared_ptr<SerializerText>& getText() const noexcept { return text; }

    //==============================================================================
    SerializerGeneric& operator<< (std::uint32_t value);
    SerializerGeneric& operator<< (std::int32_t value);
    SerializerGeneric& operator<< (std::uint8_t value);
    SerializerGeneric& operator<< (bool value);
    SerializerGeneric& operator<< (float value);
    SerializerGeneric& operator<< (const std::string& value);
    SerializerGeneric& operator<< (const char* value); // without it a literal would go out as a bool

    // An enumeration travels as a u32 of its numeric value (its 32 bits when signed).
    template <typename E>
        requires std::is_enum_v<E>
    SerializerGeneric& operator<< (E value)
    {
        return *this << static_cast<std::uint32_t> (static_cast<std::underlying_type_t<E>> (value));
    }

    template <typename T>
    SerializerGeneric& operator<< (const std::vector<T>& list)
    {
        *this << static_cast<std::uint32_t> (list.size());
        for (const auto& element : list)
            *this << element;
        return *this;
    }

    template <typename T>
    SerializerGeneric& operator<< (const datamodel::Optional<T>& optional)
    {
        return *this << optional.elements;
    }

    // The entry count, then each entry in ascending key order: the key, then the value.
    template <typename K, typename V, typename C, typename A>
    SerializerGeneric& operator<< (const std::map<K, V, C, A>& map)
    {
        *this << static_cast<std::uint32_t> (map.size());
        for (const auto& [key, value] : map)
            *this << key << value;
        return *this;
    }

    // Writes a list, an Optional or a map through the front.
    template <typename Container>
    SerializerGeneric& trivialStreamLeft (const Container& container)
    {
        return *this << container;
    }

    //==============================================================================
    SerializerGeneric& operator>> (std::uint32_t& value);
    SerializerGeneric& operator>> (std::int32_t& value);
    SerializerGeneric& operator>> (std::uint8_t& value);
    SerializerGeneric& operator>> (bool& value);
    SerializerGeneric& operator>> (float& value);
    SerializerGeneric& operator>> (std::string& value);

    template <typename E>
        requires std::is_enum_v<E>
    SerializerGeneric& operator>> (E& value)
    {
        std::uint32_t number = 0;
        *this >> number;
        value = static_cast<E> (static_cast<std::underlying_type_t<E>> (number));
        return *this;
    }

    // Empties the list, then appends as many elements as the count says, each read into a fresh
    // default element. When the bytes run out the element being read is dropped and reading stops.
    template <typename T>
    SerializerGeneric& operator>> (std::vector<T>& list)
    {
        list.clear();
        const NestingScope scope (*this);
        if (! scope.entered)
            return *this;
        const auto count = readElementCount();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            T element {};
            *this >> element;
            if (isMalformed())
                break;
            list.push_back (std::move (element));
        }
        return *this;
    }

    template <typename T>
    SerializerGeneric& operator>> (datamodel::Optional<T>& optional)
    {
        return *this >> optional.elements;
    }

    // Empties the map, then assigns each entry read; a repeated key keeps the value read last.
    template <typename K, typename V, typename C, typename A>
    SerializerGeneric& operator>> (std::map<K, V, C, A>& map)
    {
        map.clear();
        const NestingScope scope (*this);
        if (! scope.entered)
            return *this;
        const auto count = readElementCount();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            K key {};
            *this >> key;
            V value {};
            *this >> value;
            if (isMalformed())
                break;
            map.insert_or_assign (std::move (key), std::move (value));
        }
        return *this;
    }

    // A list or map count, refused (0 and malformed) when the remaining bytes cannot hold that many elements.
    std::uint32_t readElementCount();

    //==============================================================================
    // The peer's data-model version, compared unsigned: the unset value counts as newest.
    std::uint32_t getDatamodelVersion() const noexcept;
    void setDatamodelVersion (std::uint32_t version) noexcept;
    bool versionAtLeast (std::uint32_t version) const noexcept { return getDatamodelVersion() >= version; }

    // Set when a read ran out of bytes (or went too deep); cleared by setReadPosition.
    bool isMalformed() const noexcept;
    void markMalformed() noexcept;
    // Every read since the last setReadPosition was satisfied and no readable byte is left over.
    bool isCompletelyRead() const noexcept { return ! isMalformed() && getRemaining() == 0; }

    std::uint32_t getReadPosition() const noexcept;
    // Starts a new parse at `position`: clears the malformed mark.
    void setReadPosition (std::uint32_t position) noexcept;
    std::uint32_t getWriteLength() const noexcept;
    void setWriteLength (std::uint32_t length) noexcept;
    std::uint32_t getUsedLength() const noexcept;
    std::uint32_t getCapacity() const noexcept;
    std::uint32_t getRemaining() const noexcept;
    // The serialised bytes (the first usedLength bytes of the buffer).
    std::span<const std::uint8_t> getUsedBytes() const noexcept;
    // The bytes a parse may read.
    std::span<const std::uint8_t> getReadableBytes() const noexcept;

private:
    struct NestingScope
    {
        explicit NestingScope (SerializerGeneric& s) noexcept;
        ~NestingScope();
        NestingScope (const NestingScope&) = delete;
        NestingScope& operator= (const NestingScope&) = delete;

        SerializerGeneric& owner;
        bool entered;
    };

    SerializerType type;
    std::shared_ptr<SerializerBinary> binary;
    std::shared_ptr<SerializerText> text;
    std::uint32_t readNesting = 0;
};

} // namespace framework::serializer
