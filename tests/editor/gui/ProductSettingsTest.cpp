// The device-settings tab on the shipped products: its switches and their layout, the messages a press
// hands to the gateway, the pedal's calibrate button, and the rows the device describes in JSON.
#include "EditorGuiFixture.h"

#include "app/EditorMessages.h"
#include "editor/EditorDefinitions.h"
#include "editor/ProductSettings.h"
#include "products/ProductDefinitions.h"
#include "ui/BinaryDataHelper.h"

namespace editorgui
{
namespace
{
using namespace testsupport::gui;
using testsupport::pumpUntil;

// What the recorder keeps of a status toggle message. The fields are copies, so a test can read
// them after the message itself is gone.
struct StatusToggle
{
    int index;
    juce::String name;
};

// Names the setting that was sent but carries no value. A test that cares about the value has to
// read it from the model while the message is being delivered.
struct SettingSent
{
    juce::String group, key;
};
} // namespace

class ProductSettingsTest : public EditorGuiFixture
{
protected:
    void SetUp() override
    {
        EditorGuiFixture::SetUp();
        // Tries the two message classes in turn. A pointer dynamic_cast gives null for another
        // class, so any other message falls through to an empty payload and is still recorded by
        // its type.
        gateway.copyPayload = [] (const juce::Message& message) -> std::any
        {
            if (const auto* toggle = dynamic_cast<const ToggleStatusParameterMessage*> (&message))
                return StatusToggle { toggle->watchedStatusParameterIndex, toggle->watchedStatusParameterName };
            if (const auto* setting = dynamic_cast<const SendSettingToConnectedProductMessage*> (&message))
                return SettingSent { setting->groupName, setting->key };
            return {};
        };
    }

    // The first product that passes the test, connected; -1 when none does.
    template <typename Test>
    int connectFirst (Test&& test)
    {
        for (auto* product : model().products.products)
        {
            // Connecting comes before the test because a predicate may read the connected slot, as
            // statusCount() does. The product that passes stays connected for the rest of the
            // test.
            connect (product->midiId);
            if (test (*product))
                return product->midiId;
        }
        return -1;
    }

    int statusCount() { return slot().statusParametersToControl.size(); }

    // Builds the tab from the model as it stands at this call, so device values and the connection
    // must be set up beforehand. The default settings argument describes no device settings. The
    // width of 600 is what the expected bounds rest on: 600 less 32 on both sides gives switches
    // 536 wide.
    std::unique_ptr<ProductSettings> makeTab (const juce::var& settings = {})
    {
        auto tab = std::make_unique<ProductSettings> (&gateway, settings);
        tab->setSize (600, 800);
        return tab;
    }

    // Tabs hold a pointer to this listener, so it has to outlive them. As a fixture member it
    // does: tabs local to a test body are destroyed first.
    testsupport::RecordingMessageListener gateway;
};

//==============================================================================
TEST_F (ProductSettingsTest, HardwareDipSwitchesAloneShowTheDevicesPositions)
{
    // Rules out whatever else could add a control: an expression pedal brings the calibrate
    // button, status parameters bring their own switches, and a multi-effect is left out as well.
    const auto midiId = connectFirst ([&] (Product& p)
                                      { return p.hasDipSwitches && ! p.hasExpressionPedal && statusCount() == 0 && ! ProductDefinitions::isMultiEffect (p.midiId); });
    ASSERT_NE (midiId, -1);

    // The two switches get opposite values, 0 and 1 and then 1 and 0, so a tab that read one
    // position for both, or swapped them, would fail.
    for (const auto deviceValue : { 0, 1 })
    {
        SCOPED_TRACE (deviceValue);
        model().connectedProduct.dipSwitch1 = deviceValue;
        model().connectedProduct.dipSwitch2 = 1 - deviceValue;
        // A new tab for each round, built after the positions are written, so the check covers
        // what construction reads from the model.
        auto tab = makeTab();
        ASSERT_NE (tab->bypassModeSwitch, nullptr);
        ASSERT_NE (tab->killDrySwitch, nullptr);
        EXPECT_EQ (tab->bypassModeSwitch->getBounds(), juce::Rectangle<int> (32, 3, 536, 120));
        // The second switch starts 96 below the first, 3 + 96 = 99, although each is 120 high, so
        // the two boxes overlap by 24.
        EXPECT_EQ (tab->killDrySwitch->getBounds(), juce::Rectangle<int> (32, 99, 536, 120));
        EXPECT_EQ (tab->bypassModeSwitch->upperLabel.getText(), "Buffered bypass");
        EXPECT_EQ (tab->killDrySwitch->lowerLabel.getText(), "Killdry off");
        // Value 0 is the upper position.
        EXPECT_EQ (tab->bypassModeSwitch->onState, deviceValue == 0);
        // Kill-dry received 1 - deviceValue, so it holds 0, the upper position, exactly when
        // deviceValue is 1.
        EXPECT_EQ (tab->killDrySwitch->onState, deviceValue == 1);
        EXPECT_EQ (tab->calibrateButton, nullptr);
        EXPECT_TRUE (tab->statusParameterControls.empty());
    }
}

TEST_F (ProductSettingsTest, StatusSwitchesStackUnderTheDipSwitchesWithTheCalibrateButtonBelow)
{
    connect (43);
    {
        auto tab = makeTab();
        ASSERT_EQ (tab->statusParameterControls.size(), 3u);
        std::vector<int> tops;
        int dips = 0, onOffs = 0;
        for (auto& control : tab->statusParameterControls)
        {
            ASSERT_NE (control->getSwitch(), nullptr);
            tops.push_back (control->getSwitch()->getY());
            // The top is set to 0 on both sides to compare the left edge and the size alone. The
            // tops are collected separately and checked in order after the loop.
            EXPECT_EQ (control->getSwitch()->getBounds().withY (0), juce::Rectangle<int> (32, 0, 536, 120));
            dips += control->isVirtualDipSwitch ? 1 : 0;
            onOffs += control->isOnOffSwitch ? 1 : 0;
        }
        // The same step of 96 as the hardware switches use: 3, 99, 195.
        EXPECT_EQ (tops, (std::vector<int> { 3, 99, 195 }));
        EXPECT_EQ (dips, 2);
        EXPECT_EQ (onOffs, 1);
    }

    // This product has two hardware switches, which take the places at 3 and 99, so its single
    // status switch lands in the third place at 195. The inner block above has already destroyed
    // the tab of the product connected before.
    connect (41);
    auto tab = makeTab();
    ASSERT_NE (tab->bypassModeSwitch, nullptr);
    EXPECT_EQ (tab->bypassModeSwitch->getY(), 3);
    EXPECT_EQ (tab->killDrySwitch->getY(), 99);
    ASSERT_EQ (tab->statusParameterControls.size(), 1u);
    EXPECT_EQ (tab->statusParameterControls[0]->getSwitch()->getY(), 195);
    ASSERT_NE (tab->calibrateButton, nullptr);
    EXPECT_EQ (tab->calibrateButton->getBounds(), juce::Rectangle<int> (32, 310, 300, 60));
}

TEST_F (ProductSettingsTest, WithoutADeviceTheTabHoldsNoSwitch)
{
    connect (41);
    // Disconnected before the tab is built, so this covers construction without a device and not
    // the update of an open tab.
    model().setConnected (false, 0);
    auto tab = makeTab();
    EXPECT_EQ (tab->bypassModeSwitch, nullptr);
    EXPECT_TRUE (tab->statusParameterControls.empty());
    EXPECT_EQ (tab->calibrateButton, nullptr);
}

TEST_F (ProductSettingsTest, AStatusPressSendsOneToggleAndThenFlipsTheSwitch)
{
    connect (43);
    auto tab = makeTab();
    TestWindow window (*tab);

    for (size_t i = 0; i < tab->statusParameterControls.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto& control = *tab->statusParameterControls[i];
        auto* toggle = control.getSwitch();
        const auto before = toggle->onState;
        // Stays empty until a message arrives, so the last comparison fails both when nothing was
        // sent and when the switch had flipped before the sending.
        std::optional<bool> stateWhenSent;
        gateway.onMessage = [&] (const juce::Message&)
        { stateWhenSent = toggle->onState; };
        // Drops the messages of the previous round, so that the count of one below belongs to this
        // press.
        gateway.clear();

        ASSERT_TRUE (click (*toggle));
        ASSERT_TRUE (pumpUntil ([&]
                                { return toggle->onState != before; },
                                "the switch to flip"));
        // The wait above ends as soon as the switch flips. Draining the queue afterwards gives a
        // second, late message the chance to show up in the count.
        ASSERT_TRUE (drainMessages());

        const auto toggles = gateway.payloadsOf<StatusToggle> (MessageType::ToggleStatusParameterMessage);
        ASSERT_EQ (gateway.getMessages().size(), 1u);
        ASSERT_EQ (toggles.size(), 1u);
        EXPECT_EQ (toggles[0].index, control.index);
        EXPECT_EQ (toggles[0].name, control.name);
        EXPECT_EQ (stateWhenSent, std::optional<bool> (before));
    }
}

TEST_F (ProductSettingsTest, AListenerThatDeletesTheTabEndsTheHandling)
{
    connect (43);
    auto tab = makeTab();
    // Read in advance, because the tab and its switches are gone once the command has been
    // handled.
    const auto id = tab->statusParameterControls[0]->getSwitch()->commandId;
    gateway.onMessage = [&] (const juce::Message&)
    { tab.reset(); };
    juce::Component parent;
    parent.addAndMakeVisible (*tab);
    // Called directly, so the listener destroys the tab while the tab's own member function is
    // still on the stack. After sending, that function must not touch a member again.
    tab->handleCommandMessage (id);
    EXPECT_EQ (tab, nullptr);
    EXPECT_EQ (gateway.getMessages().size(), 1u);
}

TEST_F (ProductSettingsTest, TheCalibrateButtonWorksOnlyWithAPedalPluggedIn)
{
    connect (41);
    auto tab = makeTab();
    ASSERT_NE (tab->calibrateButton, nullptr);
    const auto picture = BinaryDataHelper::getDisplayDependentFromMemory ("expressionpedal_png", 0);
    ASSERT_TRUE (picture.isValid());

    // Looks at each third pixel in both directions, which is enough to find colour in a picture.
    // Fully transparent pixels are skipped since their colour is not visible; a pixel is grey when
    // red, green and blue are equal.
    const auto isGrey = [] (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0 && (c.getRed() != c.getGreen() || c.getGreen() != c.getBlue()))
                    return false;
        return true;
    };

    // The order takes the button from disabled to enabled and back again, so both changes are
    // seen. Zero and the negative value must both count as no pedal.
    for (const auto sense : { 0, 1, -1 })
    {
        SCOPED_TRACE (sense);
        model().connectedProduct.expressionPedalSense = sense;
        tab->onExpressionPedalSenseChanged();
        EXPECT_EQ (tab->calibrateButton->isEnabled(), sense > 0);
        // Comparing two juce::Image objects asks whether they share the same pixel data, not
        // whether they look alike, so the enabled button has to show the cached picture itself.
        EXPECT_EQ (tab->calibrateButton->image == picture, sense > 0);
        if (sense <= 0)
            EXPECT_TRUE (isGrey (tab->calibrateButton->image));
    }
    // Copies of a juce::Image share their pixels. Greying the button's image without duplicating
    // it first would have turned this picture grey too.
    EXPECT_FALSE (isGrey (picture)) << "the cached picture keeps its colours";
}

TEST_F (ProductSettingsTest, DeviceSettingsSwitchesWriteTheValueAndThenSendIt)
{
    connect (258);
    const auto settings = editordefinitions::settingsToShow (model().products.getDefinitions().findLast (258));
    ASSERT_GE (settings.size(), 3u);

    using framework::datamodel::Setting;
    using framework::datamodel::SettingsAllowedValue;
    using framework::datamodel::SettingsGroup;
    // The same three settings are described twice: these groups go into the model with values and
    // texts, the list goes to the tab and names just group and key. The tab has to join the two.
    std::vector<SettingsGroup> groups;
    juce::Array<juce::var> list;
    // With the allowed values "1" and "0" set below, the first setting starts on and the second
    // off. The third holds "2", which matches neither and makes its switch inert.
    const std::vector<std::string> values { "1", "0", "2" };

    for (size_t i = 0; i < 3; ++i)
    {
        SettingsGroup group;
        group.name = settings[i].groupName.toStdString();
        Setting setting;
        setting.key = settings[i].key.toStdString();
        setting.value = values[i];
        setting.allowedValues = { SettingsAllowedValue { "1", "On", 0 }, SettingsAllowedValue { "0", "Off", 1 } };
        group.settings.push_back (setting);
        groups.push_back (group);

        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty ("groupName", settings[i].groupName);
        entry->setProperty ("key", settings[i].key);
        // The var takes over the object by reference count, so the unique_ptr has to release it or
        // it would be deleted twice.
        list.add (juce::var (entry.release()));
    }
    // Entries that are no object, lack a key or name a setting without two texts build nothing.
    list.add (3);
    list.add (juce::JSON::parse ("{\"groupName\": \"x\"}"));
    list.add (juce::JSON::parse ("{\"groupName\": \"nowhere\", \"key\": \"nothing\"}"));
    // Must be in the model before the tab is built, because the tab looks up values and texts
    // there.
    model().connectedProduct.settingsGroups = groups;

    auto tab = makeTab (list);
    TestWindow window (*tab);
    ASSERT_EQ (tab->settingsControls.size(), 3);
    // The rows are 180 apart and start 100 lower when a calibrate button stands above them. Row 1
    // is therefore at 183 without the button and at 283 with it.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (tab->settingsControls[k]->getBounds(), juce::Rectangle<int> (32, 3 + 180 * k + (tab->calibrateButton != nullptr ? 100 : 0), 536, 120)) << k;

    auto& inert = *tab->settingsControls[2];
    EXPECT_FALSE (inert.hasValue);
    EXPECT_FALSE (inert.dipSwitch.onState);
    ASSERT_TRUE (click (inert.dipSwitch));
    // Drained twice, so that a message posted while the first drain runs is delivered too before
    // the list is expected to be empty.
    ASSERT_TRUE (drainMessages());
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (gateway.getMessages().empty());

    auto& live = *tab->settingsControls[0];
    EXPECT_TRUE (live.dipSwitch.onState);
    std::optional<int> valueWhenSent;
    gateway.onMessage = [&] (const juce::Message&)
    {
        // The start value of -1 is neither allowed value, so a lookup that leaves it alone cannot
        // pass for a written 0.
        int v = -1;
        model().connectedProduct.getSettingsValue (live.groupName, live.key, v);
        valueWhenSent = v;
    };
    ASSERT_TRUE (click (live.dipSwitch));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! gateway.getMessages().empty(); },
                            "the setting to be sent"));
    const auto sent = gateway.payloadsOf<SettingSent> (MessageType::SendSettingToConnectedProductMessage);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].group, live.groupName);
    EXPECT_EQ (sent[0].key, live.key);
    // The setting went from 1 to 0 in the model before the message was delivered. A status press
    // works the other way round and sends before its switch flips.
    EXPECT_EQ (valueWhenSent, std::optional<int> (0));
    EXPECT_FALSE (live.dipSwitch.onState);
}

//==============================================================================
class DeviceLayoutTest : public ProductSettingsTest
{
protected:
    void SetUp() override
    {
        ProductSettingsTest::SetUp();
        multiEffect = connectFirst ([] (Product& p)
                                    { return ProductDefinitions::isMultiEffect (p.midiId); });
        // A fatal failure in SetUp skips the test body but not TearDown. The tab is still null
        // then, and resetting it is harmless.
        ASSERT_NE (multiEffect, -1);
        tab = makeTab();
    }

    void TearDown() override
    {
        // The tab goes first, while the gateway and the state of the base fixture it was built on
        // still exist.
        tab.reset();
        ProductSettingsTest::TearDown();
    }

    // Group and control rows share one list, so the ids come out in display order with each group
    // ahead of its controls.
    std::vector<int> rowIds() const
    {
        std::vector<int> ids;
        for (auto* row : tab->layoutRows)
            ids.push_back (row->id);
        return ids;
    }

    // Each pair is a control's id and its value index. The values are pasted in as raw JSON; the
    // default holds a number and an empty text to show that 3 becomes "3" and the empty one is
    // dropped.
    static juce::String layout (int groupId, std::vector<std::pair<int, int>> controls, const char* values = "[\"A\", \"B\", 3, \"\"]")
    {
        juce::String text = "{\"Command\": \"LayoutReceived\", \"Groups\": [{\"Name\": \"Group\", \"Id\": " + juce::String (groupId) + ", \"Controls\": [";
        for (size_t i = 0; i < controls.size(); ++i)
            text << (i > 0 ? ", " : "") << "{\"Name\": \"Control " << controls[i].first << "\", \"Drop-down name\": \"Pick\", \"Id\": " << controls[i].first
                 << ", \"ValueIndex\": " << controls[i].second << ", \"Values\": " << values << "}";
        return text + "]}]}";
    }

    int multiEffect = -1;
    std::unique_ptr<ProductSettings> tab;
};

TEST_F (DeviceLayoutTest, LayoutsAppendRowsInOneRunningSequence)
{
    tab->update (layout (0, { { 1, 1 }, { 2, 0 } }));
    ASSERT_EQ (rowIds(), (std::vector<int> { 0, 1, 2 }));
    // Tops at 5, 30 and 55: a row 20 high and a gap of 5.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (tab->layoutRows[k]->getBounds(), juce::Rectangle<int> (0, 5 + 25 * k, 600, 20));

    auto& control = *tab->layoutRows[1];
    EXPECT_EQ (control.kind, "Control");
    EXPECT_EQ (control.values, juce::StringArray ("A", "B", "3"));
    // Combo box ids start at 1, since JUCE keeps 0 for no selection. Value index 1 is therefore id
    // 2, the text "B".
    EXPECT_EQ (control.comboBox.getSelectedId(), 2);
    EXPECT_EQ (control.comboBox.getBounds(), juce::Rectangle<int> (400, 0, 200, 20));
    EXPECT_EQ (tab->layoutRows[0]->nameLabel.getBounds(), juce::Rectangle<int> (10, 0, 600, 20));

    // Accepted because its ids go on where the rows ended: group 3, then control 4.
    tab->update (layout (3, { { 4, 0 } }));
    EXPECT_EQ (rowIds(), (std::vector<int> { 0, 1, 2, 3, 4 }));

    // A layout that starts again, and a control without a value index, add nothing.
    tab->update (layout (0, { { 1, 0 } }));
    // Group 5 continues the sequence and gets its row; just its control 6 is dropped for the index
    // -1.
    tab->update (layout (5, { { 6, -1 } }));
    EXPECT_EQ (rowIds(), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
}

TEST_F (DeviceLayoutTest, ValuesAndIndexesFollowTheDeviceAndBadTextsChangeNothing)
{
    tab->update (layout (0, { { 1, 0 } }));
    // Held across the updates below, so new values have to change this row in place and not
    // replace it.
    auto& row = *tab->layoutRows[1];

    tab->update ("{\"Command\": \"ValuesReceived\", \"Id\": 1, \"Values\": [\"X\", \"Y\"]}");
    EXPECT_EQ (row.values, juce::StringArray ("X", "Y"));
    EXPECT_EQ (row.comboBox.getNumItems(), 2);
    // New values clear the old selection. The row shows nothing until the device names an index
    // for the new list.
    EXPECT_EQ (row.comboBox.getSelectedId(), 0);
    EXPECT_EQ (row.comboBox.getText(), "");

    tab->update ("{\"Command\": \"ValueIndexChanged\", \"Id\": 1, \"ValueIndex\": 1}");
    EXPECT_EQ (row.comboBox.getSelectedId(), 2);

    // With two values the index 2 is one past the end and -7 lies below the range. The others have
    // an id or a list of the wrong type, an unknown command, no object at the top, or no complete
    // JSON.
    for (const auto* text : { "{\"Command\": \"ValueIndexChanged\", \"Id\": 1, \"ValueIndex\": 2}",
                              "{\"Command\": \"ValueIndexChanged\", \"Id\": 1, \"ValueIndex\": -7}",
                              "{\"Command\": \"ValueIndexChanged\", \"Id\": \"1\", \"ValueIndex\": 0}",
                              "{\"Command\": \"ValuesReceived\", \"Id\": 1, \"Values\": \"X\"}",
                              "{\"Command\": \"LayoutReceived\", \"Groups\": {\"Name\": 1}}",
                              "{\"Command\": \"Other\"}",
                              "[1, 2]",
                              "",
                              "{\"Command\": " })
    {
        SCOPED_TRACE (text);
        tab->update (text);
        EXPECT_EQ (row.comboBox.getSelectedId(), 2);
        EXPECT_EQ (row.values, juce::StringArray ("X", "Y"));
        EXPECT_EQ (tab->layoutRows.size(), 2);
    }
}

TEST_F (DeviceLayoutTest, AHugeValueListIsTakenWholeAndAnotherProductIgnoresLayouts)
{
    juce::String values = "[";
    for (int i = 0; i < 1000; ++i)
        values << (i > 0 ? ", " : "") << i;
    values << "]";
    tab->update (layout (0, { { 1, 999 } }, values.toRawUTF8()));
    ASSERT_EQ (tab->layoutRows.size(), 2);
    EXPECT_EQ (tab->layoutRows[1]->comboBox.getNumItems(), 1000);
    // The last index, 999, gives the id 1000, so neither the list nor the selection is cut short.
    EXPECT_EQ (tab->layoutRows[1]->comboBox.getSelectedId(), 1000);

    connect (41);
    // Built while the connected product is not a multi-effect; the same kind of layout that fills
    // rows above must leave this tab without any.
    auto other = makeTab();
    other->update (layout (0, { { 1, 0 } }));
    EXPECT_TRUE (other->layoutRows.isEmpty());
}
} // namespace editorgui
