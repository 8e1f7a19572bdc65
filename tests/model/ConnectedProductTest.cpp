// The connected product's identity: serial number and its analytics event, the firmware texts and the
// two update checks, and the device settings accessors.
#include "support/juce/DataModelFixture.h"
#include "ModelTestSupport.h"

#include "model/FirmwareVersion.h"

#include "support/juce/RecordingAnalytics.h"

using namespace modeltests;

namespace
{
using framework::datamodel::Setting;
using framework::datamodel::SettingsGroup;

// Records the analytics events of the test.
class ConnectedProductFixture : public DataModelFixture
{
protected:
    ConnectedProduct& device() { return model().connectedProduct; }

    // As a member of the fixture it is in place before the test body makes its first call, so the
    // event counts below start from an empty list.
    testsupport::ScopedAnalyticsRecording analytics;
};

// Packs a version into a firmware word: major in the top 8 bits, minor in the next 8, build in the
// low 16. word (4, 7, 6) gives 0x04070006. Nothing is masked, so a minor above 255 or a build
// above 65535 would spill into the part above it.
juce::int32 word (int major, int minor, int build)
{
    // The shifts work on unsigned values because 255 << 24 does not fit a signed 32-bit integer.
    // The cast back may turn the word negative: word (255, 255, 65534) is 0xFFFFFFFE, which reads
    // as -2.
    return static_cast<juce::int32> ((static_cast<juce::uint32> (major) << 24) | (static_cast<juce::uint32> (minor) << 16) | static_cast<juce::uint32> (build));
}
} // namespace

//==============================================================================
TEST_F (ConnectedProductFixture, SerialNumberLogsOnlyANewNonEmptyNumber)
{
    connect (52);
    auto& d = device();

    // Nothing was set before, so the empty text equals what is stored and does not count as a
    // change.
    d.setSerialNumber ("");
    EXPECT_FALSE (d.serialNumberChanged);

    d.setSerialNumber ("SN-1");
    EXPECT_EQ (d.serialNumber, "SN-1");
    EXPECT_TRUE (d.serialNumberChanged);
    ASSERT_EQ (analytics.events().size(), 1u);
    const auto& event = analytics.events().front();
    EXPECT_EQ (event.name, "serial number received");
    // The model's dimensions, under keys that compare without case.
    EXPECT_EQ (event.parameters.getValue ("CD1", {}), "52");
    EXPECT_EQ (event.parameters.getValue ("cd10", {}), model().applicationVersionText);

    // The flag speaks about the latest call alone: the same number again turns it back to false,
    // and no second event is logged.
    d.setSerialNumber ("SN-1");
    EXPECT_FALSE (d.serialNumberChanged);
    EXPECT_EQ (analytics.events().size(), 1u);

    // Clearing the number is a change, so the flag goes up, but an event needs a non-empty number
    // and the count stays at 1.
    d.setSerialNumber ("");
    EXPECT_EQ (d.serialNumber, "");
    EXPECT_TRUE (d.serialNumberChanged);
    EXPECT_EQ (analytics.events().size(), 1u);
}

// The connected product decides how the word is written. The same 0x04070006 reads "4.7.6" for
// product 52 and as the plain decimal 67567622 (4 * 16777216 + 7 * 65536 + 6) for product 16. Only
// -1 stands for "unknown" and gives an empty text; its neighbour -2 is an ordinary value for both.
TEST_F (ConnectedProductFixture, FirmwareWordAsText)
{
    // clang-format off
    const struct { int product; juce::int32 firmware; const char* text; } cases[] = {
        { 52, -1,          ""          },
        { 52, 0x04070006,  "4.7.6"     }, // dotted product
        { 52, word (255, 255, 65534), "255.255.65534" }, // the word -2
        { 16, 0x04070006,  "67567622"  },
        { 16, -2,          "-2"        },
        { 16, -1,          ""          },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        connect (c.product);
        device().firmwareVersion = c.firmware;
        EXPECT_EQ (device().getSvnNumberString(), c.text) << c.product << " " << c.firmware;
    }
}

TEST (FirmwareVersion, TextReadsAsMajorMinorBuild)
{
    // clang-format off
    const struct { const char* text; firmwareVersion::Numbers numbers; } cases[] = {
        { "4.7.6",     { 4, 7, 6 } },
        { "4.7",       { 4, 7, 7 } },
        { "12",        { 12, 0, 12 } },
        { "",          { 0, 0, 0 } },
        { "1.2.3.4",   { 1, 2, 4 } },
        { "v1.x.9",    { 0, 0, 9 } },
        { "1..3",      { 1, 0, 3 } },
        { "99999999999.1.-99999999999", { INT_MAX, 1, INT_MIN } },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (firmwareVersion::parse (c.text), c.numbers) << c.text;

    EXPECT_TRUE (firmwareVersion::isLower ({ 1, 2, 3 }, { 1, 2, 4 }));
    // The parts are compared from the left and the first difference decides: 1.2.9 is below 1.3.0
    // because 2 < 3, whatever the builds are.
    EXPECT_TRUE (firmwareVersion::isLower ({ 1, 2, 9 }, { 1, 3, 0 }));
    EXPECT_FALSE (firmwareVersion::isLower ({ 1, 2, 4 }, { 1, 2, 4 }));
    EXPECT_FALSE (firmwareVersion::isLower ({ 2, 0, 0 }, { 1, 9, 9 }));
    // Lists of different length are not ordered: 0.0.0 is not reported as lower than a two-part
    // version, although 0 < 1.
    EXPECT_FALSE (firmwareVersion::isLower ({ 0, 0, 0 }, { 1, 2 }));
}

TEST_F (ConnectedProductFixture, FirmwareUpdateOfTheBoardAgainstItsMinimum)
{
    // Product 52 asks for 1.3.6 and shows a product page.
    connect (52);
    auto& d = device();

    // clang-format off
    const struct { juce::int32 firmware; bool needed; } cases[] = {
        { word (1, 3, 5), true  },
        { word (1, 3, 6), false },
        { word (1, 4, 0), false },
        { word (0, 9, 9), true  },
        { -1,             true  }, // unknown firmware reads as 0.0.0
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // The word is turned into numbers before the comparison, so 0.9.9 is below 1.3.6 by its
        // major number alone, and equality with the minimum is enough to pass.
        d.firmwareVersion = c.firmware;
        EXPECT_EQ (d.needsFirmwareUpdate(), c.needed) << d.getSvnNumberString();
    }

    // A version that needs the update is set again, so that the two false results below can only
    // come from the missing page and the missing connection.
    d.firmwareVersion = word (1, 3, 5);
    auto* product = model().products.getCurrentProduct();
    product->productPageUrl = juce::URL();
    EXPECT_FALSE (d.needsFirmwareUpdate());

    // The page comes back before the device is disconnected; otherwise its absence alone would
    // explain the result.
    product->productPageUrl = juce::URL ("https://example.invalid/board");
    model().setConnected (false, 0);
    EXPECT_FALSE (d.needsFirmwareUpdate());

    // A product without a minimum never needs one.
    connect (16);
    // A word of 0 is version 0.0.0, the lowest there is, so the false result comes from the absent
    // minimum and not from the version.
    d.firmwareVersion = 0;
    EXPECT_FALSE (d.needsFirmwareUpdate());
}

TEST_F (ConnectedProductFixture, CommandProtocolDeviceIsJudgedByItsVersionText)
{
    // The command-protocol board asks for 1.2.4 in these records.
    for (auto& record : environment.applicationRecords)
        if (record.midiId == 258)
            record.minimumFirmwareVersion = { 1, 2, 4 };

    // The records must be changed before this call, since the product is set up from them when it
    // connects.
    connect (258);
    auto& d = device();
    // Without a product page the check answers false whatever the version, as the board's test
    // shows.
    model().products.getCurrentProduct()->productPageUrl = juce::URL ("https://example.invalid/j2");
    // 9.0.0 lies above the minimum of 1.2.4. The rows that expect true would fail if the word were
    // still consulted.
    d.firmwareVersion = word (9, 0, 0); // the word does not count for these devices

    // clang-format off
    const struct { const char* version; bool needed; } cases[] = {
        { "1.2.3", true  },
        { "1.2.4", false },
        { "1.3.0", false },
        { "",      true  },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        d.softwareVersion = c.version;
        EXPECT_EQ (d.needsFirmwareUpdate(), c.needed) << c.version;
    }
}

TEST_F (ConnectedProductFixture, TemplatesThatNeedNewerFirmware)
{
    // Product 52 runs the phaser and the vibe from 1.2.0 on.
    connect (52);
    auto& d = device();

    // clang-format off
    const struct { juce::int32 firmware; const char* templateName; bool needed; } cases[] = {
        { word (1, 1, 9), "Vorrin Gorlin 2 Phaser", true  },
        { word (1, 1, 9), "Vorrin Harnel Vibe",     true  },
        { word (1, 2, 0), "Vorrin Gorlin 2 Phaser", false },
        { word (1, 1, 9), "Vorrin Dorvane 2 Delay", false }, // not listed
        { word (1, 1, 9), "vorrin gorlin 2 phaser", false }, // names compare exactly
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // 1.1.9 is below 1.2.0 because the minor number decides before the build; 1.2.0 itself is
        // enough.
        d.firmwareVersion = c.firmware;
        EXPECT_EQ (d.needsFirmwareUpdateForSonoplateEffect (c.templateName), c.needed) << c.templateName;
    }

    // The same version and template gave true in the first row, so only the lost connection can
    // make the answer false.
    d.firmwareVersion = word (1, 1, 9);
    model().setConnected (false, 0);
    EXPECT_FALSE (d.needsFirmwareUpdateForSonoplateEffect ("Vorrin Gorlin 2 Phaser"));
}

//==============================================================================
namespace
{
// Builds a setting as the device would describe it. The allowed values keep the order they are
// given in, which the tests of the two-value texts rely on.
Setting setting (std::string key, std::string value, std::vector<std::pair<std::string, std::string>> allowed = {})
{
    Setting s;
    s.key = std::move (key);
    s.value = std::move (value);

    for (auto& [v, name] : allowed)
        s.allowedValues.push_back ({ v, name, 0 });

    return s;
}

SettingsGroup group (std::string name, std::vector<Setting> settings)
{
    SettingsGroup g;
    g.name = std::move (name);
    g.settings = std::move (settings);
    return g;
}
} // namespace

// Group names and keys may repeat. The write goes to the first group that has both the name and
// the key, so the first "Global", which lacks "level", is passed over. Inside the chosen group
// each setting with that key is written, here the first and the third.
TEST_F (ConnectedProductFixture, SettingsAreWrittenInTheFirstGroupWithTheKey)
{
    auto& d = device();
    d.settingsGroups = {
        group ("Global", { setting ("other", "1") }),
        group ("Global", { setting ("level", "3"), setting ("mode", "2"), setting ("level", "4") }),
        group ("Global", { setting ("level", "5") }),
        group ("Audio", { setting ("level", "6") }),
    };

    EXPECT_TRUE (d.setSettingsValue ("Global", "level", -5));
    EXPECT_EQ (d.settingsGroups[1].settings[0].value, "-5");
    EXPECT_EQ (d.settingsGroups[1].settings[1].value, "2");
    EXPECT_EQ (d.settingsGroups[1].settings[2].value, "-5");
    EXPECT_EQ (d.settingsGroups[2].settings[0].value, "5");
    EXPECT_EQ (d.settingsGroups[3].settings[0].value, "6");

    // A copy of all groups, to show that a failed write changes nothing. The second attempt fails
    // only by the lower-case "g" in the group name.
    const auto before = d.settingsGroups;
    EXPECT_FALSE (d.setSettingsValue ("Global", "volume", 1));
    EXPECT_FALSE (d.setSettingsValue ("global", "level", 1));
    EXPECT_EQ (d.settingsGroups, before);

    // clang-format off
    const struct { const char* group; const char* key; bool found; int value; } reads[] = {
        { "Global", "level", true,  -5 },
        { "Audio",  "level", true,  6  },
        { "Global", "other", true,  1  },
        { "Global", "none",  false, 77 }, // untouched
        { "Video",  "level", false, 77 },
    };
    // clang-format on

    for (const auto& r : reads)
    {
        // The start value 77 occurs in no setting, so a failed read that touched the variable
        // would show.
        int value = 77;
        EXPECT_EQ (d.getSettingsValue (r.group, r.key, value), r.found) << r.group << "/" << r.key;
        EXPECT_EQ (value, r.value) << r.group << "/" << r.key;
    }

    // Empty, undefined and huge device texts.
    d.settingsGroups = { group ("Global", { setting ("empty", ""), setting ("huge", "99999999999999"), setting ("text", "on") }) };
    // The read succeeds as soon as the setting exists, whatever its text: an empty text gives -1,
    // a number too large for an int gives INT_MAX, and a text without digits gives 0.
    int value = 0;
    EXPECT_TRUE (d.getSettingsValue ("Global", "empty", value));
    EXPECT_EQ (value, -1);
    EXPECT_TRUE (d.getSettingsValue ("Global", "huge", value));
    EXPECT_EQ (value, INT_MAX);
    EXPECT_TRUE (d.getSettingsValue ("Global", "text", value));
    EXPECT_EQ (value, 0);
}

// A setting counts only if it has exactly two allowed values; others with the same key are passed
// over, within a group and across groups of the same name. The texts are matched by the values "1"
// and "0", not by position: the second "switch" of "Split" lists "1" first and still gives "Second
// on" for one.
TEST_F (ConnectedProductFixture, TwoValueSettingTexts)
{
    auto& d = device();
    d.settingsGroups = {
        group ("Global", { setting ("three", "0", { { "0", "Low" }, { "1", "Mid" }, { "2", "High" } }), setting ("switch", "1", { { "0", "Off" }, { "1", "On" } }), setting ("pair", "1", { { "5", "Five" }, { "1", "One" } }) }),
        group ("Global", { setting ("three", "0", { { "0", "Later off" }, { "1", "Later on" } }) }),
        group ("Solo", { setting ("three", "0", { { "0", "Low" }, { "1", "Mid" }, { "2", "High" } }) }),
        group ("Split", { setting ("switch", "1", { { "0", "A" }, { "1", "B" }, { "2", "C" } }), setting ("switch", "1", { { "1", "Second on" }, { "0", "Second off" } }) }),
    };

    // clang-format off
    const struct { const char* group; const char* key; const char* one; const char* zero; } cases[] = {
        { "Global", "switch", "On",        "Off"        },
        { "Global", "three",  "Later on",  "Later off"  }, // the first group's setting has three values
        { "Global", "pair",   "One",       "unchanged"  }, // no "0" among the two
        { "Split",  "switch", "Second on", "Second off" }, // the first setting with the key is passed over
        { "Solo",   "three",  "unchanged", "unchanged"  },
        { "Global", "none",   "unchanged", "unchanged"  },
        { "Other",  "switch", "unchanged", "unchanged"  },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Each output is left alone when no text is found for it, so one can be filled while the
        // other keeps its old content, as for "pair", which has "1" but no "0".
        juce::String one ("unchanged"), zero ("unchanged");
        d.getTwoValuesSettingAllowedValuesTexts (c.group, c.key, one, zero);
        EXPECT_EQ (one, c.one) << c.group << "/" << c.key;
        EXPECT_EQ (zero, c.zero) << c.group << "/" << c.key;
    }
}
