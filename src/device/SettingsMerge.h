// The merge of the settings groups a command-protocol device sends into the list the program keeps of
// them, through indices by group and key, within caps on what is kept.
#pragma once

#include "framework/datamodel/SettingsGroup.h"

#include <vector>

namespace settingsmerge
{
// What is kept of a device's settings. The largest group a supported device sends has 8 settings, and
// its five groups hold 30 (the groups and keys of the protocol, FrameworkConstants.h); eight times that
// is the margin, for settings a newer firmware adds.
struct Limits
{
    int groups = 40;
    int settingsPerGroup = 64;
    int settings = 256;
};

inline constexpr Limits deviceLimits {};

/*  Merges received into stored, in time linear in their sizes:
    - an empty stored list becomes a copy of the received one;
    - otherwise each received group whose name no stored group has is appended as a copy, and every
      setting whose key a stored group of its name lacks is appended to that group, in received order;
      then every stored setting whose group name and key a received setting has takes all its fields,
      from the first received setting of that name and key.
    Nothing is removed. A group or setting that would take stored beyond the limits is not kept; the
    result is the count of those. Within the limits the result is the same as comparing every stored
    setting with every received one. */
int merge (std::vector<framework::datamodel::SettingsGroup>& stored,
           const std::vector<framework::datamodel::SettingsGroup>& received,
           const Limits& limits = deviceLimits);
} // namespace settingsmerge
