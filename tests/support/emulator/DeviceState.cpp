/*
 * Builds the starting contents of an emulated command-protocol device from its profile and from
 * fixed tables. The presets come first, because the slot assignments, the live preset and the
 * effect's default all refer to them by id. The settings are kept as one flat table and sorted
 * into groups while the state is filled. The find methods then give callers direct access to the
 * stored records, so a change made through the returned pointer changes the device's state.
 */
#include "support/emulator/DeviceState.h"

#include "framework/datamodel/FrameworkConstants.h"
#include "framework/datamodel/LiveSonoplateLayer.h"
#include "products/ProductDefinitions.h"

#include "contentfixture/ContentFixture.h"

#include <algorithm>

namespace testsupport
{
namespace
{
namespace dm = framework::datamodel;
namespace groups = dm::keys::groupNames;
namespace keys = dm::keys::names;

// One setting with the name of its group. Rows of a group need not be adjacent, since defaultFor
// looks the group up for each row, but the order of the rows decides the order of the groups and
// of the settings inside them.
struct SettingRow
{
    const char* group;
    const char* key;
    const char* value;
};

// clang-format off
const SettingRow defaultSettings[] = {
    { groups::productInfo,     keys::productInfo::softwareVersion,                "2.1.0" },
    { groups::productInfo,     keys::productInfo::semanticVersion,                "2.1.0-emulated" },
    { groups::productInfo,     keys::productInfo::serialNumber,                   "EMU-0001" },
    { groups::productInfo,     keys::productInfo::buildShortSha,                  "0000000" },
    { groups::productInfo,     keys::productInfo::buildNumber,                    "1" },
    { groups::productInfo,     keys::productInfo::databaseVersion,                "1" },
    { groups::productInfo,     keys::productInfo::schemaVersion,                  "1" },
    { groups::productInfo,     keys::productInfo::productName,                    "Emulated device" },
    { groups::systemState,     keys::systemState::group,                          "0" },
    { groups::systemState,     keys::systemState::board,                          "1" },
    { groups::systemState,     keys::systemState::slot,                           "0" },
    { groups::systemState,     keys::systemState::bypassMode,                     "0" },
    { groups::systemState,     keys::systemState::monoStereoMode,                 "0" },
    { groups::systemState,     keys::systemState::exprPedalInserted,              "0" },
    { groups::systemState,     keys::systemState::extLoopInserted,                "0" },
    { groups::systemState,     keys::systemState::tapTempo,                       "120" },
    { groups::productSettings, keys::productSettings::tempo,                      "120" },
    { groups::productSettings, keys::productSettings::externalType,               "0" },
    { groups::productSettings, keys::productSettings::exprPedalCalibrationMode,   "0" },
    { groups::productSettings, keys::productSettings::exprPedalMax,               "1023" },
    { groups::productSettings, keys::productSettings::exprPedalMin,               "0" },
    { groups::productSettings, keys::productSettings::bypassMode,                 "0" },
    { groups::productSettings, keys::productSettings::killDry,                    "0" },
    { groups::productSettings, keys::productSettings::grabbingPots,               "0" },
    { groups::midiSettings,    keys::midi::receive,                               "1" },
    { groups::midiSettings,    keys::midi::transmit,                              "1" },
    { groups::midiSettings,    keys::midi::channelIn,                             "1" },
    { groups::midiSettings,    keys::midi::channelOut,                            "1" },
    { groups::midiSettings,    keys::midi::midiOutFunction,                       "0" },
    { groups::hardwareStatus,  keys::hardwareStatus::x,                           "0" },
};
// clang-format on

constexpr int numberOfDefaultPresets = 4;

// Gives 1 both for an id the table lacks and for a record without effects, so makePreset gets an
// effect id in either case.
std::uint32_t firstEffectIdOf (int midiId)
{
    for (const auto& record : ProductDefinitions::productsDefinitions())
        if (record.midiId == midiId)
            return record.cmsEffectIds.empty() ? 1u : static_cast<std::uint32_t> (record.cmsEffectIds.front());

    return 1u;
}

// A preset of the product's effect whose values the product's own check takes, made as the content
// fixture makes its presets: the odd numbers at every minimum, the even ones at every maximum. A product
// without a template for the effect gets a few values that no template takes.
dm::Sonoplate makePreset (int number, int midiId, std::uint32_t effectId)
{
    dm::Sonoplate preset;
    preset.spId = "emu-sp-" + std::to_string (number);
    preset.name = "Emulated " + std::to_string (number);
    preset.artistId = "local";
    preset.effectId = effectId;

    // The blob's header: the version word and the 20-byte name, all 0xFF.
    dm::SonoplateData data;
    // Six words for 24 bytes: one for the version and five for the name. A word of -1 has all its
    // bits set, which gives the 0xFF bytes.
    data.data.assign (6, -1);

    const auto templateName = ProductDefinitions::getEffectTemplateName (midiId, static_cast<int> (effectId));
    auto values = contentfixture::presetValuesFor (midiId, templateName, number % 2 != 0 ? contentfixture::PresetKind::minima : contentfixture::PresetKind::maxima);

    // The number is worked into the values so that presets stay distinguishable: preset 2 gets 200
    // to 207, preset 3 gets 300 to 307.
    if (values.empty())
        for (int value = 0; value < 8; ++value)
            values.push_back (number * 100 + value);

    // The values must follow the header, so they are appended and never overwrite its six words.
    data.data.insert (data.data.end(), values.begin(), values.end());
    preset.spData.set (std::move (data));
    return preset;
}

// Makes a live preset that carries the id, name and effect id of the stored one. Its parameter
// values are fixed here and are not taken from the preset's data, so a test must not expect the
// two to agree.
dm::views::AssignedLiveSonoplate makeLive (const dm::Sonoplate& preset)
{
    dm::views::AssignedLiveSonoplate live;
    live.slotNumber = 0;
    live.liveSonoplate = dm::LiveSonoplate (1, preset.spId, preset.name);
    live.liveSonoplate.effectId = preset.effectId;

    // Only layer 1 is filled. The sections are created on first access, so index 0 exists before
    // the lines below write to it.
    auto& layer = live.liveSonoplate.getLayer (dm::PersistenceLayer::layer1);
    auto* effect = layer.getEffectSectionCreateIfEmpty (0);
    effect->presetParameters = { { 0, 10 }, { 1, 20 }, { 2, 30 } };

    auto* modifier = layer.getModifierSectionCreateIfEmpty (0);
    auto* modifiable = modifier->getModifiableCreateIfEmpty (0);
    modifiable->active = true;
    modifiable->effectId = 0;
    modifiable->parameterId = 1;
    modifier->potmeterValue = { 512 };
    return live;
}
} // namespace

// The pointer goes straight into the vector, so it holds only until presets are added or removed.
// If two presets had the same id, the first would be found.
dm::Sonoplate* CommandProtocolState::findPreset (const std::string& spId)
{
    const auto found = std::find_if (presets.begin(), presets.end(), [&spId] (const dm::Sonoplate& p)
                                     { return p.spId == spId; });
    return found == presets.end() ? nullptr : &*found;
}

// Returns null for an unknown name, which defaultFor uses as the sign to create the group. The
// pointer becomes invalid once settingsGroups grows, as with findPreset.
dm::SettingsGroup* CommandProtocolState::findGroup (const std::string& name)
{
    const auto found = std::find_if (settingsGroups.begin(), settingsGroups.end(), [&name] (const dm::SettingsGroup& g)
                                     { return g.name == name; });
    return found == settingsGroups.end() ? nullptr : &*found;
}

// The order of the steps matters: the assignments, the live preset and the effect read ids from
// state.presets, which therefore has to be filled before them.
CommandProtocolState CommandProtocolState::defaultFor (const DeviceProfile& profile)
{
    CommandProtocolState state;
    const auto effectId = firstEffectIdOf (profile.productId);

    for (int number = 1; number <= numberOfDefaultPresets; ++number)
        state.presets.push_back (makePreset (number, profile.productId, effectId));

    // Runs on across boards instead of restarting at each one, so the presets are dealt out in
    // turn. With 2 slots per board, board 1 gets presets 1 and 2, board 2 gets 3 and 4, and board
    // 3 starts again at 1. With 1 slot per board, board 5 is the first to repeat preset 1.
    int position = 0;
    // Boards count from 1 and slots from 0. A profile of 64 boards with 2 slots yields 128
    // entries, and one without boards yields none.
    for (int board = 1; board <= profile.numberOfBoards; ++board)
    {
        for (int slot = 0; slot < profile.slotsPerBoard; ++slot)
        {
            dm::views::AssignedSonoplate entry;
            entry.boardNumber = static_cast<std::uint32_t> (board);
            entry.slotNumber = static_cast<std::uint32_t> (slot);
            entry.sonoplateId = state.presets[static_cast<std::size_t> (position++ % numberOfDefaultPresets)].spId;
            state.assignments.push_back (entry);
        }
    }

    for (const auto& row : defaultSettings)
    {
        // Looked up afresh for each row, because adding a group may move the others in memory and
        // leave an older pointer dangling.
        auto* group = state.findGroup (row.group);
        if (group == nullptr)
        {
            state.settingsGroups.push_back ({});
            group = &state.settingsGroups.back();
            group->name = row.group;
        }

        dm::Setting setting;
        setting.key = row.key;
        setting.value = row.value;
        group->settings.push_back (setting);
    }

    // The first preset serves both as the live one and, below, as the default of the effect, so
    // these ids can be resolved with findPreset.
    state.live = makeLive (state.presets.front());

    dm::Effect effect;
    effect.id = 48012;
    effect.spFxName = "Emulated effect";
    effect.shortName = "Emu";
    effect.typeName = "Delay";
    effect.defaultSp = state.presets.front().spId;
    state.effects.push_back (effect);

    // The values are given by position, so their order has to follow that of MidiPCMapping.
    state.pcMappings = { { 0, 1, 0, 0, 0 }, { 0, 2, 0, 1, 1 } };

    dm::MidiCCMapping cc;
    cc.ccNumber = 7;
    cc.action = "volume";
    cc.board = 1;
    state.ccMappings.push_back (cc);
    return state;
}
} // namespace testsupport
