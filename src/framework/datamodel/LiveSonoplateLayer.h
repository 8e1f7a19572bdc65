// One persistence layer of a live preset: effect sections and modifier sections, plus the changes
// the application applied to it (in memory only).
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/LiveSonoplateUpdateResult.h"
#include "framework/datamodel/SonoplateEffectSection.h"
#include "framework/datamodel/SonoplateModifierSection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace framework::datamodel
{

// Held in 32 signed bits and ordered as a signed number; values other than these are kept as read.
enum class PersistenceLayer : std::int32_t
{
    unset = -1,
    layer1 = 1,
    layer2 = 2
};

struct LiveSonoplateLayer
{
    struct Names
    {
        static constexpr const char* _table = "LiveSonoplateLayer";
        static constexpr const char* _id = "id";
        static constexpr const char* _persistence = "persistence";
        static constexpr const char* _effects = "effects";
        static constexpr const char* _modifiers = "modifiers";
    };

    static constexpr std::array<PersistenceLayer, 2> allPersistenceLayers { PersistenceLayer::layer1, PersistenceLayer::layer2 };

    // The section with this id; a new one is inserted in ascending (signed) id order when there is
    // none. Earlier pointers into the same list may dangle after an insertion.
    SonoplateEffectSection* getEffectSectionCreateIfEmpty (int sectionId);
    SonoplateModifierSection* getModifierSectionCreateIfEmpty (int sectionId);

    // How many whole assignments a modifier value list of this length holds. Layers read from the
    // wire carry no per-assignment count (0) and hold none.
    std::size_t getModifiableCount (std::size_t valueCount) const noexcept
    {
        return parametersPerModifiable == 0 ? 0 : valueCount / parametersPerModifiable;
    }

    bool operator== (const LiveSonoplateLayer&) const = default;

    std::uint32_t id = 0;
    PersistenceLayer persistence = PersistenceLayer::unset;
    bool changed = false;
    std::vector<SonoplateEffectSection> effects;
    std::vector<SonoplateModifierSection> modifiers;
    LiveSonoplateUpdateResult updateResult;
    std::uint32_t modifiablesPerSection = 0;
    std::uint32_t noOfCurvepoints = 0;
    std::uint32_t parametersPerModifiable = 0;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const LiveSonoplateLayer& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, LiveSonoplateLayer& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const LiveSonoplateLayer& record);

} // namespace framework::datamodel
