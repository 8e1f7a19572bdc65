// A preset's values as the protocol carries them: the preset blob read as big-endian 32-bit words.
#pragma once

#include "framework/datamodel/BigEndianWord.h"
#include "framework/datamodel/SerializerDeclarations.h"

#include <cstdint>
#include <vector>

namespace framework::datamodel
{

struct SonoplateData
{
    struct Names
    {
        static constexpr const char* _table = "spData";
        static constexpr const char* _data = "data";
    };

    enum Endian
    {
        bigEndian = 0,
        littleEndian = 1
    };

    SonoplateData() = default;

    // Whole words only: a remainder of 1 to 3 bytes is dropped. The flag has no effect.
    SonoplateData (const unsigned char* bytes, unsigned length, bool);

    template <typename Byte = char, Endian endian = bigEndian>
    std::vector<Byte> getByteArray() const
    {
        std::vector<Byte> bytes;
        bytes.reserve (data.size() * 4);

        for (const auto word : data)
        {
            const auto wordBytes = bigEndianBytes (word);

            if constexpr (endian == bigEndian)
                for (const auto b : wordBytes)
                    bytes.push_back (static_cast<Byte> (b));
            else
                for (auto b = wordBytes.rbegin(); b != wordBytes.rend(); ++b)
                    bytes.push_back (static_cast<Byte> (*b));
        }

        return bytes;
    }

    bool operator== (const SonoplateData&) const = default;

    std::vector<int> data;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateData& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateData& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateData& record);

} // namespace framework::datamodel
