// One modifier of a live preset (a knob, pedal or switch) with its assignments and positions.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/SonoplateModifiableParameter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace framework::datamodel
{

struct SonoplateModifierSection
{
    struct Names
    {
        static constexpr const char* _table = "spModifierSection";
        static constexpr const char* _id = "id";
        static constexpr const char* _parameters = "parameters";
        static constexpr const char* _potmeterValue = "potmeterValue";
        static constexpr const char* _previousPotmeterValue = "previousPotmeterValue";
    };

    SonoplateModifierSection() = default;
    explicit SonoplateModifierSection (int sectionId)
        : id (sectionId)
    {
    }

    SonoplateModifierSection (const SonoplateModifierSection&) = default;
    SonoplateModifierSection (SonoplateModifierSection&&) noexcept = default;
    SonoplateModifierSection& operator= (const SonoplateModifierSection&) = default;
    SonoplateModifierSection& operator= (SonoplateModifierSection&&) noexcept = default;

    // The assignment with this id; a new one is inserted in ascending (unsigned) id order when there
    // is none. Earlier pointers into `parameters` may dangle after an insertion.
    SonoplateModifiableParameter* getModifiableCreateIfEmpty (unsigned int modifiableId);

    // The modifier's position: the low 16 bits of the first position value, nothing when the
    // device sent none.
    std::optional<std::uint16_t> getPosition() const;

    bool operator== (const SonoplateModifierSection&) const = default;

    int id = 0;
    std::vector<SonoplateModifiableParameter> parameters;
    std::vector<std::uint32_t> potmeterValue;
    std::vector<std::uint32_t> previousPotmeterValue;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SonoplateModifierSection& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SonoplateModifierSection& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SonoplateModifierSection& record);

} // namespace framework::datamodel
