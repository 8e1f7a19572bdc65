// The record names travel in queries as table, column and include names: they must be exact.
#include "framework/datamodel/Board.h"
#include "framework/datamodel/LiveSonoplate.h"
#include "framework/datamodel/MidiCCMapping.h"
#include "framework/datamodel/MidiPCMapping.h"
#include "framework/datamodel/SettingsGroup.h"
#include "framework/datamodel/Slot.h"
#include "framework/datamodel/Sonoplate.h"
#include "framework/datamodel/SystemState.h"
#include "framework/datamodel/views/AssignedLiveSonoplate.h"
#include "framework/datamodel/views/AssignedSonoplate.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace framework::datamodel;
using namespace framework::datamodel::views;

// Usable while other tables are still being built: the names are constant expressions.
static_assert (std::string_view (Sonoplate::Names::_table) == "sonoplate");
// This name has no line in the dump of AssignedLiveSonoplate, yet queries filter on it as a
// column, so a wrong spelling would not show up in the dumped text.
static_assert (std::string_view (AssignedLiveSonoplate::Names::_layer) == "layer");
// Capitalised, unlike the table name "liveSonoplate" of the record that contains it. The
// string_view is needed for the comparison to look at the characters; comparing the bare names
// with == would compare addresses.
static_assert (std::string_view (LiveSonoplateLayer::Names::_table) == "LiveSonoplateLayer");

// Pairs name constants with the literal text they must hold. Many values cannot be derived from
// the constant's identifier: _pcValue is "pcvalue", _sonoplateEffectTemplate is "spet",
// _footswitchBehaviour is "fswBehaviour" and _noOfCurvepoints is "curvepoints". Capitals vary
// between tables as well, as in "MidiPCMapping" beside "midiCCMapping", so tidying them up would
// change what queries send. The loop sees only the rows listed, so a new name needs its own row.
// Converting one side to std::string makes the check compare text and not pointers, and a mismatch
// does not stop the remaining rows.
TEST (RecordNames, EveryNameHasItsProtocolValue)
{
    // clang-format off
    const struct { const char* name; const char* value; } rows[] = {
        { Sonoplate::Names::_table,                             "sonoplate" },
        { Sonoplate::Names::_spId,                              "spId" },
        { Sonoplate::Names::_name,                              "name" },
        { Sonoplate::Names::_spData,                            "spData" },
        { Sonoplate::Names::_artistId,                          "artistId" },
        { Sonoplate::Names::_artist,                            "artist" },
        { Sonoplate::Names::_effectId,                          "effectId" },
        { Sonoplate::Names::_effect,                            "effect" },
        { SonoplateData::Names::_table,                         "spData" },
        { SonoplateData::Names::_data,                          "data" },
        { Artist::Names::_table,                                "artist" },
        { Artist::Names::_id,                                   "id" },
        { Artist::Names::_name,                                 "name" },
        { Effect::Names::_table,                                "effect" },
        { Effect::Names::_id,                                   "id" },
        { Effect::Names::_spFxName,                             "spFxName" },
        { Effect::Names::_shortName,                            "shortName" },
        { Effect::Names::_typeName,                             "typeName" },
        { Effect::Names::_defaultSp,                            "defaultSp" },
        { Effect::Names::_sonoplateEffectTemplate,              "spet" },
        { MidiPCMapping::Names::_table,                         "MidiPCMapping" },
        { MidiPCMapping::Names::_group,                         "group" },
        { MidiPCMapping::Names::_board,                         "board" },
        { MidiPCMapping::Names::_slot,                          "slot" },
        { MidiPCMapping::Names::_pcValue,                       "pcvalue" },
        { MidiPCMapping::Names::_direction,                     "direction" },
        { MidiCCMapping::Names::_table,                         "midiCCMapping" },
        { MidiCCMapping::Names::_ccNumber,                      "ccNumber" },
        { MidiCCMapping::Names::_action,                        "action" },
        { MidiCCMapping::Names::_group,                         "group" },
        { MidiCCMapping::Names::_board,                         "board" },
        { MidiCCMapping::Names::_slot,                          "slot" },
        { MidiCCMapping::Names::_modifier,                      "modifier" },
        { MidiCCMapping::Names::_effect,                        "effect" },
        { MidiCCMapping::Names::_parameter,                     "parameter" },
        { MidiCCMapping::Names::_currentValue,                  "currentValue" },
        { MidiCCMapping::Names::_ranges,                        "ranges" },
        { MidiCCMapping::Names::_outputDescription,             "outputDescription" },
        { MidiCCMapping::Range::Names::_description,            "description" },
        { MidiCCMapping::Range::Names::_min,                    "min" },
        { MidiCCMapping::Range::Names::_max,                    "max" },
        { MidiCCMapping::Range::Names::_a,                      "a" },
        { MidiCCMapping::Range::Names::_b,                      "b" },
        { SettingsGroup::Names::_table,                         "settingsGroup" },
        { SettingsGroup::Names::_name,                          "name" },
        { SettingsGroup::Names::_settings,                      "settings" },
        { SettingsGroup::Names::_readonly,                      "readonly" },
        { Setting::Names::_table,                               "setting" },
        { Setting::Names::_key,                                 "key" },
        { Setting::Names::_value,                               "value" },
        { Setting::Names::_type,                                "type" },
        { Setting::Names::_unit,                                "unit" },
        { Setting::Names::_rangeMin,                            "rangeMin" },
        { Setting::Names::_rangeMax,                            "rangeMax" },
        { Setting::Names::_descriptionShort,                    "descriptionShort" },
        { Setting::Names::_descriptionLong,                     "descriptionLong" },
        { Setting::Names::_allowedValues,                       "allowedValues" },
        { SettingsAllowedValue::Names::_table,                  "settingsAllowedValue" },
        { SettingsAllowedValue::Names::_value,                  "value" },
        { SettingsAllowedValue::Names::_name,                   "name" },
        { SettingsAllowedValue::Names::_order,                  "order" },
        { LiveSonoplate::Names::_table,                         "liveSonoplate" },
        { LiveSonoplate::Names::_id,                            "id" },
        { LiveSonoplate::Names::_spId,                          "spId" },
        { LiveSonoplate::Names::_name,                          "name" },
        { LiveSonoplate::Names::_sonoplateEffectTemplate,       "spet" },
        { LiveSonoplate::Names::_effectId,                      "effectId" },
        { LiveSonoplate::Names::_productId,                     "productId" },
        { LiveSonoplate::Names::_updateType,                    "updateType" },
        { LiveSonoplate::Names::_layers,                        "layers" },
        { LiveSonoplate::Names::_modifiablesPerSection,         "modifPerSection" },
        { LiveSonoplate::Names::_noOfCurvepoints,               "curvepoints" },
        { LiveSonoplate::Names::_parametersPerModifiable,       "parmsPerModif" },
        { LiveSonoplateLayer::Names::_table,                    "LiveSonoplateLayer" },
        { LiveSonoplateLayer::Names::_id,                       "id" },
        { LiveSonoplateLayer::Names::_persistence,              "persistence" },
        { LiveSonoplateLayer::Names::_effects,                  "effects" },
        { LiveSonoplateLayer::Names::_modifiers,                "modifiers" },
        { SonoplateEffectSection::Names::_table,                "spEffectSection" },
        { SonoplateEffectSection::Names::_id,                   "id" },
        { SonoplateEffectSection::Names::_presetParameters,     "presetParameters" },
        { SonoplateEffectSection::Names::_statusParameters,     "statusParameters" },
        { SonoplateParameter::Names::_table,                    "spParameter" },
        { SonoplateParameter::Names::_id,                       "id" },
        { SonoplateParameter::Names::_value,                    "value" },
        { SonoplateModifierSection::Names::_table,              "spModifierSection" },
        { SonoplateModifierSection::Names::_id,                 "id" },
        { SonoplateModifierSection::Names::_parameters,         "parameters" },
        { SonoplateModifierSection::Names::_potmeterValue,      "potmeterValue" },
        { SonoplateModifierSection::Names::_previousPotmeterValue, "previousPotmeterValue" },
        { SonoplateModifiableParameter::Names::_table,          "spModifiableParameter" },
        { SonoplateModifiableParameter::Names::_id,             "id" },
        { SonoplateModifiableParameter::Names::_active,         "active" },
        { SonoplateModifiableParameter::Names::_effectId,       "effectId" },
        { SonoplateModifiableParameter::Names::_parameterId,    "parameterId" },
        { SonoplateModifiableParameter::Names::_curvepoints,    "curvepoints" },
        { SonoplateModifiableParameter::Names::_parameterValue, "parameterValue" },
        { AssignedSonoplate::Names::_table,                     "AssignedSonoplate" },
        { AssignedSonoplate::Names::_groupNumber,               "groupNumber" },
        { AssignedSonoplate::Names::_boardNumber,               "boardNumber" },
        { AssignedSonoplate::Names::_slotNumber,                "slotNumber" },
        { AssignedSonoplate::Names::_sonoplateId,               "sonoplateId" },
        { AssignedLiveSonoplate::Names::_table,                 "AssignedLiveSonoplate" },
        { AssignedLiveSonoplate::Names::_slotNumber,            "slotNumber" },
        { AssignedLiveSonoplate::Names::_liveSonoplate,         "liveSonoplate" },
        { AssignedLiveSonoplate::Names::_layer,                 "layer" },
        { Board::Names::_table,                                 "board" },
        { Board::Names::_id,                                    "id" },
        { Board::Names::_number,                                "number" },
        { Board::Names::_name,                                  "name" },
        { Board::Names::_currentSlot,                           "currentSlot" },
        { Board::Names::_slots,                                 "slots" },
        { Board::Names::_boardTapTempo,                         "boardTapTempo" },
        { Slot::Names::_table,                                  "slot" },
        { Slot::Names::_number,                                 "number" },
        { Slot::Names::_spId,                                   "spId" },
        { Slot::Names::_liveSonoplate,                          "liveSonoplate" },
        { Slot::Names::_sonoplate,                              "sonoplate" },
        { Slot::Names::_footswitchBehaviour,                    "fswBehaviour" },
        { SystemState::Names::_table,                           "systemState" },
        { SystemState::Names::_currentBoard,                    "currentBoard" },
        { SystemState::Names::_bypassMode,                      "bypassMode" },
        { SystemState::Names::_exprPedalInserted,               "exprPedalInserted" },
        { SystemState::Names::_extLoopInserted,                 "extLoopInserted" },
        { SystemState::Names::_monoStereoMode,                  "monoStereoMode" },
    };
    // clang-format on

    for (const auto& row : rows)
        EXPECT_EQ (std::string (row.name), row.value);
}
