/*
 * Builds a live preset with its two persistence layers, finds the layer that holds a wanted kind
 * of section, and moves the preset through the wire and dump serializers. The layers sit in a map
 * keyed by persistence, which the constructor fills and the getters search. The wire form grows
 * with the data-model version: writer, reader and dump apply the same two gates in the same order,
 * so they must be changed together. The section descriptions in meta and the fallback emptyLayer
 * take no part in serialization.
 */
#include "framework/datamodel/LiveSonoplate.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

namespace framework::datamodel
{

LiveSonoplate::LiveSonoplate (unsigned int liveId, const std::string& presetId, const std::string& presetName)
    : id (liveId)
    , spId (presetId)
    , name (presetName)
{
    // The in-class defaults of the counts (3, 5 and 7) are already set when this body runs, so
    // they can be copied into both layers. With 7 parameters per modifiable, a layer's
    // getModifiableCount turns a list of 21 values into 3 assignments. The order of the keys here
    // has no effect, since the map sorts them.
    for (const auto key : { PersistenceLayer::layer2, PersistenceLayer::layer1 })
    {
        // Indexing inserts the layer. Its own persistence field stays unset until getLayer is
        // called for that key.
        auto& layer = layers[key];
        layer.modifiablesPerSection = modifiablesPerSection;
        layer.noOfCurvepoints = noOfCurvepoints;
        layer.parametersPerModifiable = parametersPerModifiable;
    }
}

LiveSonoplateLayer& LiveSonoplate::getLayer (PersistenceLayer p)
{
    auto& layer = layers[p];
    // Written on each call because a layer just inserted, or one made by the constructor, does not
    // yet know its key. A layer inserted here also has counts of 0, unlike those from the
    // constructor.
    layer.persistence = p;
    return layer;
}

namespace
{
// Self is deduced as const or non-const, so one body serves both pairs of getters and the
// constness of the result follows that of the preset. If layer1 holds only effects and layer2 only
// modifiers, getEffectLayer gives layer1 and getModifierLayer gives layer2.
template <typename Self, typename HasSections>
auto& firstLayerWith (Self& self, HasSections hasSections)
{
    for (const auto p : LiveSonoplateLayer::allPersistenceLayers)
    {
        // find is needed here: indexing would insert a missing layer and does not compile for a
        // const map.
        const auto found = self.layers.find (p);

        if (found != self.layers.end() && hasSections (found->second))
            return found->second;
    }

    // This is the member itself, not a copy, so whatever a non-const caller writes to it is still
    // there at the next fallback and counts in operator==.
    return self.emptyLayer;
}

bool hasEffects (const LiveSonoplateLayer& layer) { return ! layer.effects.empty(); }
bool hasModifiers (const LiveSonoplateLayer& layer) { return ! layer.modifiers.empty(); }
} // namespace

LiveSonoplateLayer& LiveSonoplate::getEffectLayer() { return firstLayerWith (*this, hasEffects); }
LiveSonoplateLayer& LiveSonoplate::getModifierLayer() { return firstLayerWith (*this, hasModifiers); }
const LiveSonoplateLayer& LiveSonoplate::getEffectLayer() const { return firstLayerWith (*this, hasEffects); }
const LiveSonoplateLayer& LiveSonoplate::getModifierLayer() const { return firstLayerWith (*this, hasModifiers); }

namespace
{
// Data-model versions that added fields: the template name with the effect and product ids, then
// the update type. The unset version (all ones) reaches both.
constexpr std::uint32_t identityVersion = 6;
constexpr std::uint32_t updateTypeVersion = 8;
} // namespace

// The counts follow the layers on the wire although they precede them in the record.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const LiveSonoplate& record)
{
    s << record.id << record.spId << record.name;

    // The gates are cumulative: version 5 sends neither group, version 7 sends the template name
    // and both ids, and version 8 adds the update type.
    if (s.versionAtLeast (identityVersion))
        s << record.sonoplateEffectTemplate << record.effectId << record.productId;

    if (s.versionAtLeast (updateTypeVersion))
        s << record.updateType;

    return s << record.layers << record.modifiablesPerSection << record.noOfCurvepoints << record.parametersPerModifiable;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, LiveSonoplate& record)
{
    s >> record.id >> record.spId >> record.name;

    if (s.versionAtLeast (identityVersion))
    {
        s >> record.sonoplateEffectTemplate >> record.effectId >> record.productId;
    }
    else
    {
        // Fields that the older form lacks go back to their in-class defaults, so a reused record
        // does not keep the identity of the preset it held before.
        record.sonoplateEffectTemplate.clear();
        record.effectId = LiveSonoplate::unknownId;
        record.productId = LiveSonoplate::unknownId;
    }

    if (s.versionAtLeast (updateTypeVersion))
        s >> record.updateType;
    else
        record.updateType = 0;

    return s >> record.layers >> record.modifiablesPerSection >> record.noOfCurvepoints >> record.parametersPerModifiable;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const LiveSonoplate& record)
{
    using serializer::Tag;
    using N = LiveSonoplate::Names;

    d << Tag (N::_id) << record.id << Tag (N::_spId) << record.spId << Tag (N::_name) << record.name;

    if (d.versionAtLeast (identityVersion))
        d << Tag (N::_sonoplateEffectTemplate) << record.sonoplateEffectTemplate << Tag (N::_effectId) << record.effectId << Tag (N::_productId)
          << record.productId;

    if (d.versionAtLeast (updateTypeVersion))
        d << Tag (N::_updateType) << record.updateType;

    // The labels come from Names and can differ from the member names: modifiablesPerSection is
    // printed as modifPerSection.
    return d << Tag (N::_layers) << record.layers << Tag (N::_modifiablesPerSection) << record.modifiablesPerSection
             << Tag (N::_noOfCurvepoints) << record.noOfCurvepoints << Tag (N::_parametersPerModifiable) << record.parametersPerModifiable;
}

} // namespace framework::datamodel
