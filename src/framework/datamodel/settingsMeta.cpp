#include "framework/datamodel/settingsMeta.h"

namespace framework::datamodel
{

const SettingsMetaMap& getSettingsMeta()
{
    // clang-format off
    static const SettingsMetaMap table {
        { "boardSettings",  {} },
        { "globalSettings", {
            { "myIntSetting",    { 2, {},                                  0, 100 } },
            { "myStringSetting", { 0, { "allowedValue1", "allowedValue2" }, 0, 0   } },
        } },
    };
    // clang-format on
    return table;
}

// Bound during static initialisation; code that runs in that phase calls getSettingsMeta() instead.
const SettingsMetaMap& meta = getSettingsMeta();

} // namespace framework::datamodel
