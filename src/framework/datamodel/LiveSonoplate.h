// The preset a device is playing, value by value, in persistence layers.
#pragma once

#include "framework/datamodel/SerializerDeclarations.h"
#include "framework/datamodel/LiveSonoplateLayer.h"
#include "framework/datamodel/LiveSonoplateMeta.h"

#include <cstdint>
#include <map>
#include <string>

namespace framework::datamodel
{

struct LiveSonoplate
{
    struct Names
    {
        static constexpr const char* _table = "liveSonoplate";
        static constexpr const char* _id = "id";
        static constexpr const char* _spId = "spId";
        static constexpr const char* _name = "name";
        static constexpr const char* _sonoplateEffectTemplate = "spet";
        static constexpr const char* _effectId = "effectId";
        static constexpr const char* _productId = "productId";
        static constexpr const char* _updateType = "updateType";
        static constexpr const char* _layers = "layers";
        static constexpr const char* _modifiablesPerSection = "modifPerSection";
        static constexpr const char* _noOfCurvepoints = "curvepoints";
        static constexpr const char* _parametersPerModifiable = "parmsPerModif";
    };

    using Layers = std::map<PersistenceLayer, LiveSonoplateLayer>;

    static constexpr std::uint32_t unknownId = 0x7FFFFFFF;

    LiveSonoplate (unsigned int liveId, const std::string& presetId, const std::string& presetName);

    // The layer of key p, inserted as a default layer when missing; its persistence becomes p.
    LiveSonoplateLayer& getLayer (PersistenceLayer p);

    // The first layer (in the order of allPersistenceLayers) that holds effect, respectively
    // modifier, sections; `emptyLayer` when none does. Nothing is inserted.
    LiveSonoplateLayer& getEffectLayer();
    LiveSonoplateLayer& getModifierLayer();
    const LiveSonoplateLayer& getEffectLayer() const;
    const LiveSonoplateLayer& getModifierLayer() const;

    bool operator== (const LiveSonoplate&) const = default;

    std::uint32_t id = 0;
    std::string spId;
    std::string name;
    std::string sonoplateEffectTemplate;
    std::uint32_t effectId = unknownId;
    std::uint32_t productId = unknownId;
    std::uint32_t updateType = 0;
    std::uint32_t modifiablesPerSection = 3;
    std::uint32_t noOfCurvepoints = 5;
    std::uint32_t parametersPerModifiable = 7;
    Layers layers;
    LiveSonoplateMeta meta;
    LiveSonoplateLayer emptyLayer;
};

// Wire form (binary or text, through the front) in field order.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const LiveSonoplate& record);
serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, LiveSonoplate& record);

// Field by field, labelled with the Names strings, for logs.
serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const LiveSonoplate& record);

} // namespace framework::datamodel
