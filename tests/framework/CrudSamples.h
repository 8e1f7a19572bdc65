// Non-empty bodies for every body type of the create, read, update and delete messages, so that a
// message written and read back shows every field it carries.
#pragma once

#include "framework/commands/Commands.h"
#include "framework/datamodel/LiveSonoplate.h"

#include <string>
#include <vector>

namespace crudsamples
{

namespace dm = framework::datamodel;

// 300 lies above 255, so a count cut down to one byte would not come back equal.
inline void fill (unsigned int& value) { value = 300; }
// The length is passed explicitly: the three characters "sp-" plus the bytes 01 and FF make five.
// Neither extra byte is printable text.
inline void fill (std::string& value) { value = std::string ("sp-\x01\xFF", 5); }

inline void fill (dm::Effect& effect)
{
    effect = { 5, "Fuzz Face", "FF", "Distortion", "default", "SPET_FUZZ" };
}

inline void fill (dm::Sonoplate& preset)
{
    preset.spId = "3f2a";
    preset.name = "Crunch";
    dm::SonoplateData data;
    // Reaches both ends of a 32-bit int. The smallest value is written as a subtraction because
    // 2147483648 itself does not fit an int literal.
    data.data = { 1, -2, 0x7FFFFFFF, -2147483647 - 1 };
    preset.spData.set (data);
    preset.artistId = "artist-9";
    preset.artist.set ({ "artist-9", "Someone" });
    preset.effectId = 48012;
    dm::Effect effect;
    fill (effect);
    preset.effect.set (effect);
}

inline void fill (dm::SettingsGroup& group)
{
    group.name = "SystemState";
    dm::Setting setting;
    setting.key = "currentBoard";
    setting.value = "3";
    setting.type = "int";
    setting.unit = "";
    setting.rangeMin = "1";
    setting.rangeMax = "8";
    setting.descriptionShort = "board";
    setting.descriptionLong = "the current board";
    setting.allowedValues = { { "1", "One", 0 }, { "2", "Two", 1 } };
    group.settings = { setting, setting };
    group.settings[1].key = "currentSlot";
}

inline void fill (dm::MidiPCMapping& mapping) { mapping = { 1, 2, 3, 200, 1 }; }

inline void fill (dm::MidiCCMapping& mapping)
{
    mapping.ccNumber = 74;
    mapping.action = "param";
    mapping.group = 1;
    mapping.board = -2;
    mapping.slot = 3;
    mapping.modifier = 4;
    mapping.effect = 5;
    mapping.parameter = 6;
    mapping.currentValue = 127;
    // 0.5 and -1.25 are exact in binary floating point, so they can be compared for equality after
    // a round trip.
    mapping.ranges = { { "low", 0, 63, 0.5f, -1.25f } };
    mapping.outputDescription = "out";
}

inline void fill (dm::views::AssignedSonoplate& assignment) { assignment = { 1, 4, 2, "3f2a" }; }

inline void fill (dm::views::AssignedLiveSonoplate& assigned)
{
    assigned.slotNumber = 3;
    dm::LiveSonoplate live (77, "3f2a", "Crunch");
    live.sonoplateEffectTemplate = "SPET_FUZZ";
    live.effectId = 48012;
    live.productId = 258;
    live.updateType = 1;
    auto& layer = live.getLayer (dm::PersistenceLayer::layer1);
    auto* effects = layer.getEffectSectionCreateIfEmpty (0);
    effects->presetParameters = { { 0, 10 }, { 1, -20 } };
    effects->statusParameters = { { 2, 1 } };
    auto* modifiers = layer.getModifierSectionCreateIfEmpty (1);
    modifiers->potmeterValue = { 5, 6 };
    auto* modifiable = modifiers->getModifiableCreateIfEmpty (0);
    modifiable->active = true;
    modifiable->effectId = 0;
    modifiable->parameterId = 1;
    modifiable->curvepoints = { 0, 25, 50, 75, 100 };
    live.getLayer (dm::PersistenceLayer::layer2);
    assigned.liveSonoplate = live;
}

// The inner call finds only overloads declared above this template: argument-dependent lookup
// searches the namespace of the datamodel types, not this one. An overload for a new such type
// therefore belongs above here.
template <typename T>
void fill (dm::Optional<T>& optional)
{
    T element {};
    fill (element);
    optional.set (element);
}

template <typename T>
void fill (std::vector<T>& list)
{
    T element {};
    fill (element);
    // A default element sits between two filled ones, so a reader that loses its place after
    // default fields shows it in the third element.
    list = { element, T {}, element };
}

// The type picks the overload: sample<std::vector<dm::Effect>>() goes through the list template,
// which in turn calls the Effect overload for its element.
template <typename T>
T sample()
{
    T value {};
    fill (value);
    return value;
}

} // namespace crudsamples
