// The merge of a device's settings groups: within the caps it gives what comparing every stored setting
// with every received one gave, duplicates and all; beyond them it keeps what fits and counts the rest.
#include "device/SettingsMerge.h"

#include "support/SettingsRecords.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
namespace dm = framework::datamodel;

using testsupport::group;
using testsupport::setting;

// The merge as the program made it before it had indices: every received setting looked for in every
// stored group of its name, every stored setting looked for among all received ones.
void mergeByComparingEverything (std::vector<dm::SettingsGroup>& stored, const std::vector<dm::SettingsGroup>& groups)
{
    const auto findSetting = [] (dm::SettingsGroup& g, const std::string& key) -> const dm::Setting*
    {
        for (auto& s : g.settings)
            if (s.key == key)
                return &s;
        return nullptr;
    };

    const auto findReceived = [&groups] (const std::string& name, const std::string& key) -> const dm::Setting*
    {
        for (const auto& g : groups)
            if (g.name == name)
                for (const auto& s : g.settings)
                    if (s.key == key)
                        return &s;
        return nullptr;
    };

    if (stored.empty())
    {
        stored = groups;
        return;
    }

    for (const auto& g : groups)
    {
        bool known = false;

        for (auto& storedGroup : stored)
        {
            if (storedGroup.name != g.name)
                continue;

            known = true;
            for (const auto& s : g.settings)
                if (findSetting (storedGroup, s.key) == nullptr)
                    storedGroup.settings.push_back (s);
        }

        if (! known)
            stored.push_back (g);
    }

    for (auto& storedGroup : stored)
        for (auto& s : storedGroup.settings)
            if (const auto* received = findReceived (storedGroup.name, s.key))
                s = *received;
}

TEST (SettingsMerge, WithinTheCapsItMergesAsComparingEverySettingDid)
{
    struct Case
    {
        const char* name;
        std::vector<dm::SettingsGroup> stored, received;
    };

    const std::vector<Case> cases {
        { "an empty list takes a copy, duplicates and all",
          {},
          { group ("A", { setting ("k", "1"), setting ("k", "2") }), group ("A", { setting ("j", "3") }, true) } },
        { "a known key takes every field of the first received one",
          { group ("A", { setting ("k", "0"), setting ("j", "0") }) },
          { group ("A", { setting ("k", "1", "ms"), setting ("k", "2") }), group ("A", { setting ("k", "3") }) } },
        { "new keys join their group in received order",
          { group ("A", { setting ("k", "0") }) },
          { group ("A", { setting ("n", "1"), setting ("m", "2"), setting ("n", "3") }) } },
        { "a new group is appended, and a second one of its name merges into it",
          { group ("A", { setting ("k", "0") }) },
          { group ("B", { setting ("x", "1") }), group ("B", { setting ("y", "2"), setting ("x", "9") }) } },
        { "every stored group of the name takes the new keys",
          { group ("A", { setting ("k", "0") }), group ("A", { setting ("j", "0"), setting ("j", "5") }) },
          { group ("A", { setting ("j", "1"), setting ("n", "2") }) } },
        { "stored duplicates all take the received value",
          { group ("A", { setting ("k", "0"), setting ("k", "5") }) },
          { group ("A", { setting ("k", "7") }) } },
        { "what was not sent stays",
          { group ("A", { setting ("k", "0") }), group ("B", {}) },
          { group ("C", {}) } },
        { "names and keys compare byte for byte",
          { group ("A", { setting ("k", "0") }) },
          { group ("a", { setting ("K", "1") }), group ("A", { setting ("K", "2") }) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto expected = c.stored;
        mergeByComparingEverything (expected, c.received);

        auto merged = c.stored;
        EXPECT_EQ (settingsmerge::merge (merged, c.received), 0);
        EXPECT_EQ (merged, expected);
    }
}

// Many small updates of a few names and keys, one after another, as a device sends them: the same list
// after each.
TEST (SettingsMerge, ManySmallUpdatesGiveTheSameListAsComparingEverySetting)
{
    std::mt19937 random (92);
    const auto pick = [&random] (int n)
    { return static_cast<int> (random() % static_cast<unsigned> (n)); };
    const auto randomGroups = [&]
    {
        std::vector<dm::SettingsGroup> groups ((size_t) pick (4));
        for (auto& g : groups)
        {
            g.name = std::string (1, (char) ('A' + pick (4)));
            g.readonly = pick (2) == 0;
            for (int s = pick (5); s > 0; --s)
                g.settings.push_back (setting (std::string (1, (char) ('k' + pick (6))), std::to_string (pick (100)), pick (3) == 0 ? "ms" : ""));
        }
        return groups;
    };

    for (int run = 0; run < 200; ++run)
    {
        std::vector<dm::SettingsGroup> merged, expected;

        for (int update = 0; update < 8; ++update)
        {
            const auto received = randomGroups();
            mergeByComparingEverything (expected, received);
            ASSERT_EQ (settingsmerge::merge (merged, received), 0) << "run " << run << ", update " << update;
            ASSERT_EQ (merged, expected) << "run " << run << ", update " << update;
        }
    }
}

// Two updates of 12,000 settings, all new: comparing every setting with every other held the message
// thread for over twenty seconds and kept all 24,000. Within the caps, the first that fit are kept.
TEST (SettingsMerge, TwoUpdatesOfTwelveThousandSettingsKeepWhatTheCapsAllow)
{
    const auto& limits = settingsmerge::deviceLimits;
    const auto update = [] (const std::string& prefix)
    {
        std::vector<dm::SettingsGroup> groups;
        for (int g = 0; g < 100; ++g)
        {
            groups.push_back (group (prefix + std::to_string (g), {}));
            for (int s = 0; s < 120; ++s)
                groups.back().settings.push_back (setting ("k" + std::to_string (s), std::to_string (g)));
        }
        return groups;
    };

    std::vector<dm::SettingsGroup> stored;
    const auto first = update ("G");
    EXPECT_EQ (settingsmerge::merge (stored, first), 12000 - limits.settings + (100 - limits.groups));

    const auto countSettings = [&stored]
    {
        int n = 0;
        for (const auto& g : stored)
        {
            EXPECT_LE ((int) g.settings.size(), limits.settingsPerGroup) << g.name;
            n += (int) g.settings.size();
        }
        return n;
    };

    EXPECT_EQ (countSettings(), limits.settings);
    EXPECT_EQ ((int) stored.size(), limits.groups);
    EXPECT_EQ (stored[0].settings[0].key, "k0");
    EXPECT_EQ (stored[3].name, "G3");
    EXPECT_TRUE (stored[4].settings.empty()) << "the groups beyond the settings' cap are kept without settings";

    // The same groups again, and settings of groups beyond the cap: nothing more is kept, but the
    // values of the kept ones are updated.
    auto second = update ("G");
    for (auto& g : second)
        for (auto& s : g.settings)
            s.value = "new";
    EXPECT_GT (settingsmerge::merge (stored, second), 0);
    EXPECT_EQ (countSettings(), limits.settings);
    EXPECT_EQ ((int) stored.size(), limits.groups);
    EXPECT_EQ (stored[0].settings[0].value, "new");
    EXPECT_EQ (stored[3].settings.back().value, "new");
}
} // namespace
