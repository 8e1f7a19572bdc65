/*
 * Looks up settings by key and converts their text to numbers, then streams the whole group. The
 * look-ups share one linear search, and the integer forms build on the text form.
 */
#include "framework/datamodel/SettingsGroup.h"

#include "framework/datamodel/FrameworkConstants.h"
#include "framework/text/LeadingInt.h"

#include "framework/serializer/SerializerDump.h"
#include "framework/serializer/SerializerGeneric.h"

#include <algorithm>

namespace framework::datamodel
{

namespace
{
// The pointer refers into the caller's vector, so it holds only until that vector changes; null
// means no match.
const Setting* findSetting (const std::vector<Setting>& settings, const std::string& key)
{
    const auto found = std::find_if (settings.begin(), settings.end(), [&key] (const Setting& s)
                                     { return s.key == key; });
    return found == settings.end() ? nullptr : &*found;
}
} // namespace

std::string SettingsGroup::getSettingValue (std::string key) const
{
    const auto* setting = findSetting (settings, key);
    return setting != nullptr ? setting->value : std::string (undefinedSetting);
}

bool SettingsGroup::hasSetting (const std::string& key) const
{
    return findSetting (settings, key) != nullptr;
}

int SettingsGroup::getSettingValueInt (std::string key) const
{
    const auto text = getSettingValue (std::move (key));

    // Tested before parsing so that absence gives -1. A stored text of "-1" gives the same result,
    // so callers needing the difference must ask hasSetting.
    if (text == undefinedSetting)
        return -1;

    return text::parseLeadingInt (text);
}

std::optional<int> SettingsGroup::getSettingValueIntWithin (const std::string& key, int minimum, int maximum) const
{
    // Without this check, an absent key would read as -1 and pass whenever the range includes -1.
    if (! hasSetting (key))
        return std::nullopt;

    const int value = getSettingValueInt (key);

    // Both bounds are allowed: for 0 to 3, a stored "3" is returned and "5" gives nullopt.
    if (value < minimum || value > maximum)
        return std::nullopt;

    return value;
}

// On the wire `readonly` follows the settings although it precedes them in the record.
serializer::SerializerGeneric& operator<< (serializer::SerializerGeneric& s, const SettingsGroup& record)
{
    return s << record.name << record.settings << record.readonly;
}

serializer::SerializerGeneric& operator>> (serializer::SerializerGeneric& s, SettingsGroup& record)
{
    return s >> record.name >> record.settings >> record.readonly;
}

serializer::SerializerDump& operator<< (serializer::SerializerDump& d, const SettingsGroup& record)
{
    using serializer::Tag;
    using N = SettingsGroup::Names;

    return d << Tag (N::_name) << record.name << Tag (N::_settings) << record.settings << Tag (N::_readonly) << record.readonly;
}

} // namespace framework::datamodel
