/*
 * Covers looking up settings by key in a SettingsGroup, turning their text into integers, and
 * carrying groups over the wire. The small builders supply the groups, and the wire cases write
 * and read them with the RecordWireHelpers functions. Byte literals fix the binary layout, round
 * trips check that no field is lost, and shortened input must be refused. The last case checks the
 * sample table of setting descriptions.
 */
#include "RecordWireHelpers.h"

#include "framework/datamodel/SettingsGroup.h"
#include "framework/datamodel/settingsMeta.h"

#include <gtest/gtest.h>

#include <climits>

using namespace framework::datamodel;
using namespace recordwire;

namespace
{
Setting setting (const std::string& key, const std::string& value)
{
    Setting s;
    s.key = key;
    s.value = value;
    return s;
}

SettingsGroup groupOf (std::vector<Setting> settings)
{
    SettingsGroup g;
    g.name = "SystemState";
    g.settings = std::move (settings);
    return g;
}

// Fills in the descriptive fields of one setting and adds a second with an empty value, so a field
// lost in a round trip shows in the comparison. It also serves as old content that a read has to
// replace.
SettingsGroup describedGroup()
{
    Setting s = setting ("bypassMode", "1");
    s.type = "enum";
    s.unit = "-";
    s.rangeMin = "0";
    s.rangeMax = "1";
    s.descriptionShort = "Bypass";
    s.descriptionLong = "How the bypass behaves";
    s.allowedValues = { { "0", "Buffered", 0 }, { "1", "True bypass", 1 } };

    SettingsGroup g = groupOf ({ s, setting ("killDry", "") });
    g.name = "ProductSettings";
    g.readonly = true;
    return g;
}
} // namespace

TEST (SettingsGroup, LookupsCompareKeysExactlyAndTakeTheFirst)
{
    // The key appears twice with different values, so "2" shows that the first entry wins.
    const auto group = groupOf ({ setting ("currentBoard", "2"), setting ("currentBoard", "5"), setting ("empty", "") });

    EXPECT_EQ (group.getSettingValue ("currentBoard"), "2");
    EXPECT_EQ (group.getSettingValue ("currentboard"), "");
    EXPECT_EQ (group.getSettingValue ("currentBoard "), "");
    EXPECT_TRUE (group.hasSetting ("currentBoard"));
    EXPECT_FALSE (group.hasSetting ("CurrentBoard"));
    // getSettingValue returns "" both for an empty value and for a missing key; only hasSetting
    // tells them apart.
    EXPECT_TRUE (group.hasSetting ("empty"));
    EXPECT_FALSE (SettingsGroup {}.hasSetting (""));
    EXPECT_EQ (SettingsGroup {}.getSettingValue ("x"), "");
}

// Leading white space and one sign are accepted, then digits up to the first other character. So
// "0x10" stops at the x and gives 0, and "+-1" gives 0 because no digit follows the first sign.
// Values beyond int stop at its limits: "2147483648" gives INT_MAX.
TEST (SettingsGroup, IntegerValueParsesLeadingNumberAndSaturates)
{
    // clang-format off
    const struct { const char* text; int value; } cases[] = {
        { "12",           12        },
        { "-3",           -3        },
        { "+4",           4         },
        { "-1",           -1        },
        { "",             -1        }, // the undefined value
        { "abc",          0         },
        { "12abc",        12        },
        { " 7",           7         },
        { "\t\n 8",       8         },
        { "  ",           0         },
        { "-",            0         },
        { "+-1",          0         },
        { "0x10",         0         },
        { "2147483647",   INT_MAX   },
        { "2147483648",   INT_MAX   },
        { "99999999999999999999999", INT_MAX },
        { "-2147483648",  INT_MIN   },
        { "-2147483649",  INT_MIN   },
        { "-99999999999999999999999", INT_MIN },
        { "007",          7         },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (groupOf ({ setting ("k", c.text) }).getSettingValueInt ("k"), c.value) << '"' << c.text << '"';

    // A missing key gives the same -1 as an empty value or the text "-1", so the result alone does
    // not show whether a setting exists.
    EXPECT_EQ (groupOf ({}).getSettingValueInt ("k"), -1);
}

TEST (SettingsGroup, IntegerWithinAcceptsOnlyPresentValuesInsideTheRange)
{
    // A device with 4 boards (counted from 1) and 3 slots (counted from 0).
    // clang-format off
    const struct { const char* board; const char* slot; bool boardOk; bool slotOk; } cases[] = {
        { "1",   "0",  true,  true  },
        { "4",   "2",  true,  true  },
        { "0",   "3",  false, false },
        { "5",   "-1", false, false },
        { "-1",  "",   false, false }, // an empty value reads as -1
        { "abc", "x",  false, true  }, // non-numbers read as 0
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto group = groupOf ({ setting ("currentBoard", c.board), setting ("currentSlot", c.slot) });
        // Both ends of the range count as inside: boards 1 and 4 are accepted, 0 and 5 are not.
        EXPECT_EQ (group.getSettingValueIntWithin ("currentBoard", 1, 4).has_value(), c.boardOk) << c.board;
        EXPECT_EQ (group.getSettingValueIntWithin ("currentSlot", 0, 2).has_value(), c.slotOk) << c.slot;
    }

    const auto group = groupOf ({ setting ("currentBoard", "3") });
    EXPECT_EQ (group.getSettingValueIntWithin ("currentBoard", 1, 4), 3);
    // The range includes -1, the value a missing key reads as, so this passes only because
    // presence is checked as well.
    EXPECT_FALSE (group.getSettingValueIntWithin ("currentSlot", -5, 5).has_value());
}

TEST (SettingsGroupWire, SixteenByteExampleReadsAndWritesBack)
{
    // In order: one group, name "A", one setting, key "k", value "1". A count or length of one is
    // the byte 04. The eight zeros are the setting's seven remaining empty fields and then the
    // group's readonly flag.
    const Bytes bytes = { 0x04, 0x04, 0x41, 0x04, 0x04, 0x6B, 0x04, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };

    // Starts with two full groups, so anything the read fails to replace would show.
    std::vector<SettingsGroup> groups { describedGroup(), describedGroup() };
    ASSERT_TRUE (read (bytes, groups));
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].name, "A");
    EXPECT_FALSE (groups[0].readonly);
    ASSERT_EQ (groups[0].settings.size(), 1u);
    EXPECT_EQ (groups[0].settings[0], setting ("k", "1"));
    EXPECT_EQ (write (groups), bytes);
}

TEST (SettingsGroupWire, ReadonlyIsOneByteAfterTheSettings)
{
    // One group with an empty name, no settings and a readonly byte of 2. That reads as true but
    // is written back as 01, so these bytes do not come back unchanged.
    const Bytes bytes = { 0x04, 0x00, 0x00, 0x02 };
    std::vector<SettingsGroup> groups;
    ASSERT_TRUE (read (bytes, groups));
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_TRUE (groups[0].readonly);
    EXPECT_EQ (hex (write (groups)), "04 00 00 01");
}

TEST (SettingsGroupWire, DescribedGroupsRoundTripInBothForms)
{
    const std::vector<SettingsGroup> groups { describedGroup(), groupOf ({}) };

    std::vector<SettingsGroup> back;
    EXPECT_TRUE (read (write (groups, 3), back, 3));
    EXPECT_EQ (back, groups);
    EXPECT_EQ (roundTripText (groups, std::vector<SettingsGroup> {}), groups);
}

TEST (SettingsGroupWire, CutShortListsAreRefusedInsideTheBytes)
{
    const auto bytes = write (std::vector<SettingsGroup> { describedGroup() });

    // Tries every proper prefix, starting with no bytes at all, so the cut falls once at each
    // position of the message.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        // Each prefix is copied into a vector of its own length, so a read past the cut cannot
        // quietly find the rest of the message.
        const Bytes prefix (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (length));
        SerializerGeneric s (prefix.data(), prefix.size());
        // Filled beforehand to show that a refused read leaves an empty list, neither the old
        // groups nor a partial one.
        std::vector<SettingsGroup> groups { describedGroup() };
        s >> groups;
        EXPECT_TRUE (s.isMalformed()) << length;
        EXPECT_TRUE (groups.empty()) << length;
    }
}

TEST (SettingsMeta, HoldsTheSampleDescriptions)
{
    const auto& table = getSettingsMeta();
    ASSERT_EQ (table.size(), 2u);
    EXPECT_TRUE (table.at ("boardSettings").empty());

    // at() throws for a missing name, which fails the test, and unlike operator[] it works on a
    // const table.
    const auto& global = table.at ("globalSettings");
    ASSERT_EQ (global.size(), 2u);
    EXPECT_EQ (global.at ("myIntSetting").valueType, 2);
    EXPECT_EQ (global.at ("myIntSetting").maximum, 100);
    EXPECT_EQ (global.at ("myStringSetting").allowedValues, (std::vector<std::string> { "allowedValue1", "allowedValue2" }));
    // Compares addresses: meta has to be the very table the function returns, not an equal copy.
    EXPECT_EQ (&meta, &table);
}
