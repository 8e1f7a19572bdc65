// Editing a preset of the connected device in the whole application: the editor opened from the pane, a
// knob turned with the mouse, the way back to the pane through the preset's row, Store, an unplug and a
// replug at each step, and the device's own settings; real clicks, the device emulator on the other side.
#include "LibraryInTheApplication.h"

#include "app/SysexCommandBytes.h"
#include "framework/datamodel/FrameworkConstants.h"
#include "editor/ParameterControls.h"

namespace
{
class EditingInTheApplication : public LibraryInTheApplication
{
protected:
    juce::Button* editButton()
    {
        auto* pane = dynamic_cast<DetailViewPane*> (page->detailPane.get());
        return pane != nullptr ? dynamic_cast<juce::Button*> (gui::findByName (pane->detailView.getSonoplateView(), "editButton")) : nullptr;
    }

    bool editorShown() { return content->editor.isVisible() && content->editor.getContent() != nullptr; }

    // A template of the connected product from the Templates tab, in the editor.
    void openATemplateInTheEditor()
    {
        ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[2]));
        ASSERT_TRUE (gui::settle());
        openAPresetForTheConnectedProduct();
        if (HasFatalFailure())
            return;
        openTheEditor();
    }

    // The pane's edit button, then the editor on screen.
    void openTheEditor()
    {
        auto* edit = editButton();
        ASSERT_NE (edit, nullptr);
        ASSERT_TRUE (edit->isShowing());
        ASSERT_TRUE (edit->isEnabled());
        ASSERT_TRUE (gui::click (*edit));
        ASSERT_TRUE (testsupport::pumpUntil ([this]
                                             { return editorShown() && content->editor.getContent()->isShowing(); },
                                             "the editor"));
        ASSERT_TRUE (gui::settle());
    }

    // A knob that takes a drag: each tab of the editor in turn, clicked, until one shows an enabled
    // knob, scrolled into view. A tab whose knobs a switch holds off has its first switch clicked on.
    ParameterControlComponentSlider* aKnobToTurn()
    {
        auto* editorContent = content->editor.getContent();
        if (editorContent == nullptr)
            return nullptr;

        const auto enabledKnob = [editorContent]() -> ParameterControlComponentSlider*
        {
            for (auto* knob : gui::findAllOfType<ParameterControlComponentSlider> (*editorContent))
                if (knob->isShowing() && knob->slider.isEnabled())
                    return knob;
            return nullptr;
        };

        auto& bar = editorContent->tabs.getTabbedButtonBar();
        for (int tab = 0; tab < bar.getNumTabs(); ++tab)
        {
            if (auto* button = bar.getTabButton (tab); button == nullptr || ! gui::click (*button) || ! gui::settle())
                return nullptr;

            auto* knob = enabledKnob();
            if (knob == nullptr)
                for (auto* toggle : gui::findAllOfType<ParameterControlComponentOnOff> (*editorContent))
                    if (toggle->isShowing() && ! toggle->onOff.onState && gui::click (toggle->onOff) && gui::settle())
                        if ((knob = enabledKnob()) != nullptr)
                            break;

            if (knob == nullptr)
                continue;

            if (auto* viewport = knob->findParentComponentOfClass<juce::Viewport>())
                viewport->setViewPosition (0, juce::jmax (0, gui::boundsRelativeTo (*knob, *viewport->getViewedComponent()).getY() - 20));

            return gui::settle() ? knob : nullptr;
        }
        return nullptr;
    }

    // The knob of the parameter in the editor on show; null when it has none.
    ParameterControlComponentSlider* knobOf (int effect, int parameter)
    {
        auto* editorContent = content->editor.getContent();
        if (editorContent == nullptr)
            return nullptr;
        for (auto* knob : gui::findAllOfType<ParameterControlComponentSlider> (*editorContent))
            if (knob->getInfo().effectIndex == effect && knob->getInfo().parameterIndex == parameter)
                return knob;
        return nullptr;
    }

    int modelValue (int effect, int parameter) { return app->core().model().connectedProduct.activeSlot.getParameterValue (effect, parameter); }

    // Everything that reached the device and sets its values: parameter values, presets into the edit
    // buffer, the request for every value, dumps and command-protocol preset and live updates.
    int valueWritesReceived()
    {
        int count = 0;
        for (const auto& frame : app->emulator()->getReceived())
        {
            if (! frame.forThisDevice)
                continue;
            switch (frame.command)
            {
                case sysexcommand::parameterValue:
                case sysexcommand::sendAllParameters:
                case DeviceEmulator::editBuffer:
                case DeviceEmulator::presetDump:
                case DeviceEmulator::presetDumpPiece:
                    ++count;
                    break;
                default:
                    if (frame.commandProtocol
                        && (dynamic_cast<const framework::commands::SonoplateUpdateRequest*> (frame.message.get()) != nullptr
                            || dynamic_cast<const framework::commands::LiveSonoplateUpdateRequest*> (frame.message.get()) != nullptr))
                        ++count;
            }
        }
        return count;
    }

    juce::String portName() const
    {
        return juce::String (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findLast (app->emulator()->getProfile().productId)->displayName);
    }
};
} // namespace

TEST_F (EditingInTheApplication, AnUnplugDuringAnEditLeavesTheMessageThatAsksForTheDevice)
{
    constexpr int pedal = 105;
    start (testsupport::DeviceProfile::fromProductTable (pedal));
    auto& model = app->core().model();
    auto& empty = page->getEmptyContentViewComponent();
    openATemplateInTheEditor();
    if (HasFatalFailure())
        return;
    gui::snapshot (*content, "editing");
    auto* knob = aKnobToTurn();
    ASSERT_NE (knob, nullptr);
    ASSERT_TRUE (gui::drag (knob->slider, { 0, -30 }));

    // Unplugged mid-edit: the editor goes, and the page left asks for the device.
    app->ports().removePorts (portName());
    ASSERT_TRUE (testsupport::pumpUntil ([&model]
                                         { return ! model.connected.load(); },
                                         "the pedal gone",
                                         10000));
    ASSERT_TRUE (gui::settle());
    EXPECT_FALSE (content->editor.isVisible());
    EXPECT_FALSE (page->getDetailViewComponent().isVisible());
    ASSERT_TRUE (empty.isVisible());
    auto* message = gui::findByText (empty, "Connect your SonoPlate product to your Mac or PC using Bluetooth (if available) or USB.");
    ASSERT_NE (message, nullptr);
    EXPECT_TRUE (message->isShowing());
    gui::snapshot (*content, "unplugged");

    // Plugged in again: the session resumes, and the message makes way for what is picked.
    app->ports().addDevice (portName(), *app->emulator());
    ASSERT_TRUE (testsupport::pumpUntil ([&model]
                                         { return model.connected.load(); },
                                         "the pedal back",
                                         10000));
    app->core().views().mainContent().setMainContentEnabled (true);
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (gui::findByText (empty, "Connect your SonoPlate product to your Mac or PC using Bluetooth (if available) or USB."), nullptr);
    openAPresetForTheConnectedProduct();
    if (HasFatalFailure())
        return;
    openTheEditor();
    if (HasFatalFailure())
        return;

    // Unplugged with the template save dialog open, which is answered afterwards: nothing breaks,
    // nothing is sent, and the page still asks for the device.
    MainContentComponent::invokeCommand (ApplicationCommandIds::showTemplateSaveDialog);
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->dialogs.get<TemplateSaveDialog>(); },
                                         "the save dialog"));
    app->ports().removePorts (portName());
    ASSERT_TRUE (testsupport::pumpUntil ([&model]
                                         { return ! model.connected.load(); },
                                         "the pedal gone again",
                                         10000));
    const auto writes = valueWritesReceived();
    if (content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->dialogs.get<TemplateSaveDialog>())
    {
        ASSERT_TRUE (gui::typeText ("After the unplug"));
        ASSERT_TRUE (gui::click (*content->dialogs.get<TemplateSaveDialog>().buttons[1]));
    }
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (valueWritesReceived(), writes);
    EXPECT_FALSE (content->editor.isVisible());
    ASSERT_TRUE (empty.isVisible());
    EXPECT_NE (gui::findByText (empty, "Connect your SonoPlate product to your Mac or PC using Bluetooth (if available) or USB."), nullptr);
}

namespace
{
// The devices that edit: a SysEx pedal, a SysEx multi-effect board and the command-protocol board.
class TheWayBackToThePane : public EditingInTheApplication
    , public ::testing::WithParamInterface<int>
{
protected:
    bool commandProtocol() const { return app->emulator()->getProfile().usesCommandProtocol; }

    // Whether the last value of the parameter that reached the device is value: in a 0x0D frame, or in
    // an effect section of a command-protocol live update (whole presets included).
    bool deviceLastGot (int effect, int parameter, int value)
    {
        std::optional<int> last;

        for (const auto& frame : app->emulator()->getReceived())
        {
            if (! frame.forThisDevice)
                continue;

            if (const auto* update = frame.commandProtocol ? dynamic_cast<const framework::commands::LiveSonoplateUpdateRequest*> (frame.message.get()) : nullptr)
            {
                for (const auto& [persistence, layer] : update->payload.liveSonoplate.layers)
                    for (const auto& section : layer.effects)
                        for (const auto& sent : section.presetParameters)
                            if (section.id == effect && sent.id == parameter)
                                last = sent.value;
            }
            else if (frame.command == sysexcommand::parameterValue && frame.payload.size() >= 8 && frame.payload[1] == 0
                     && frame.payload[2] == effect && frame.payload[3] == parameter)
            {
                const auto n = frame.payload.size();
                last = (int) ((juce::uint32) frame.payload[n - 4] << 24 | (juce::uint32) frame.payload[n - 3] << 16
                              | (juce::uint32) frame.payload[n - 2] << 8 | frame.payload[n - 1]);
            }
        }
        return last == value;
    }

    // A template of the connected product, opened in the pane. The content offers none for some
    // products (the multi-effect boards): their presets are made editable in the database, and the
    // program started again on it, which then opens one from the Library tab.
    void openAnEditablePresetForTheConnectedProduct()
    {
        ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[2]));
        ASSERT_TRUE (gui::settle());
        bool offered = false;
        for (int i = 0; i < list().getNumRows(); ++i)
            offered = offered || (bool) list().getItem (i)[Library::jsonKeySonoplateIsForConnectedProduct];

        if (! offered)
        {
            const auto product = juce::String (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findLast (app->emulator()->getProfile().productId)->cmsProductId);
            waitForTheStartUpThread();
            execute (("UPDATE product SET canBeEdited=1 WHERE cmsId=" + product).toRawUTF8());
            execute ("UPDATE artist SET canBeEdited=1");
            execute (("UPDATE effect SET canBeEdited=1 WHERE cmsId IN (SELECT effectId FROM sonoplate WHERE productId=" + product + ")").toRawUTF8());
            execute (("UPDATE sonoplate SET readPermission=1 WHERE productId=" + product).toRawUTF8());
            const auto device = app->emulator()->getProfile();
            app->shutdown();
            app.reset();
            start (device);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
            ASSERT_TRUE (gui::settle());
        }

        openAPresetForTheConnectedProduct();
    }

    int pollsReceived()
    {
        int count = 0;
        for (const auto& frame : app->emulator()->getReceived())
            count += frame.forThisDevice && frame.command == DeviceEmulator::statusPoll ? 1 : 0;
        return count;
    }

    // Whatever a step sent has reached the device: the session has no request open, and on a SysEx
    // device two more status polls came, so transmission ticks ran in between.
    void waitForTheDeviceToCatchUp()
    {
        if (commandProtocol())
        {
            ASSERT_TRUE (testsupport::pumpUntil ([this]
                                                 {
                                                     const auto* handler = app->core().getCommandProtocolHandler();
                                                     return handler != nullptr && handler->getState() == CommandProtocolHandler::idle; },
                                                 "the session idle",
                                                 10000));
        }
        else
        {
            const auto polls = pollsReceived();
            ASSERT_TRUE (testsupport::pumpUntil ([this, polls]
                                                 { return pollsReceived() >= polls + 2; },
                                                 "two more status polls",
                                                 10000));
        }
        ASSERT_TRUE (gui::settle());
    }

    // The data of the last store that reached the device, as the preset blob: a dump's payload after its
    // multi-effect header, or the words of a command-protocol preset update.
    juce::MemoryBlock lastStoredBlob (std::size_t blobSize)
    {
        juce::MemoryBlock stored;
        for (const auto& frame : app->emulator()->getReceived())
        {
            const auto* update = frame.forThisDevice && frame.commandProtocol ? dynamic_cast<const framework::commands::SonoplateUpdateRequest*> (frame.message.get()) : nullptr;
            if (update == nullptr || ! update->payload.spData.isPresent())
                continue;
            const auto bytes = update->payload.spData.get().getByteArray();
            stored.replaceAll (bytes.data(), bytes.size());
        }

        const auto dumps = app->emulator()->getStoredDumps();
        if (stored.isEmpty() && ! dumps.empty() && dumps.back().payload.size() >= blobSize)
            stored.append (dumps.back().payload.data() + dumps.back().payload.size() - blobSize, blobSize);
        return stored;
    }
};
} // namespace

TEST_P (TheWayBackToThePane, ThroughThePresetsRowKeepsTheEditOnTheDeviceAndStoreStoresIt)
{
    start (testsupport::DeviceProfile::fromProductTable (GetParam()));
    openAnEditablePresetForTheConnectedProduct();
    if (HasFatalFailure())
        return;
    auto& model = app->core().model();
    const auto picked = model.storage.getSelectedSonoplate();
    ASSERT_NE (picked, nullptr);
    // The preset's own row, or the connected product's row that leads straight to it.
    auto row = rowOf (picked->id);
    for (int i = 0; i < list().getNumRows() && row < 0; ++i)
        if ((bool) list().getItem (i)[Library::jsonKeySonoplateIsForConnectedProduct])
            row = i;
    ASSERT_GE (row, 0);

    // The editor, a knob turned with the mouse, the value on the device.
    openTheEditor();
    if (HasFatalFailure())
        return;
    auto* knob = aKnobToTurn();
    ASSERT_NE (knob, nullptr);
    const auto effect = knob->getInfo().effectIndex, parameter = knob->getInfo().parameterIndex;
    const auto before = modelValue (effect, parameter);
    ASSERT_TRUE (gui::drag (knob->slider, { 0, -40 }));
    const auto turned = modelValue (effect, parameter);
    ASSERT_NE (turned, before);
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return deviceLastGot (effect, parameter, turned); },
                                         "the turned value on the device",
                                         10000));
    waitForTheDeviceToCatchUp();
    if (HasFatalFailure())
        return;
    const auto shown = model.connectedProduct.activeSlot.getCurrentlyActiveSonoplate (picked->name);
    ASSERT_NE (shown, picked->data) << "the edit is in the slot's values";

    // Back to the pane through the preset's row: the pane, and nothing sent.
    const auto writes = valueWritesReceived();
    ASSERT_TRUE (clickRow (row));
    ASSERT_TRUE (gui::settle());
    EXPECT_TRUE (page->getDetailViewComponent().isVisible());
    EXPECT_FALSE (content->editor.isVisible());
    waitForTheDeviceToCatchUp();
    if (HasFatalFailure())
        return;
    EXPECT_EQ (valueWritesReceived(), writes) << "the row click sent something";
    EXPECT_EQ (modelValue (effect, parameter), turned);
    EXPECT_TRUE (deviceLastGot (effect, parameter, turned));
    EXPECT_EQ (model.storage.getSelectedSonoplate()->id, picked->id);
    gui::snapshot (*content, "the-pane-again");

    // Store stores what the editor showed.
    auto* store = storeButton();
    ASSERT_NE (store, nullptr);
    ASSERT_TRUE (store->isEnabled()) << store->getButtonText();
    ASSERT_EQ (storesReceived(), 0);
    ASSERT_TRUE (gui::click (*store));
    ASSERT_TRUE (testsupport::pumpUntil ([this]
                                         { return storesReceived() == 1; },
                                         "the store at the device",
                                         10000));
    waitForTheDeviceToCatchUp();
    if (HasFatalFailure())
        return;
    EXPECT_EQ (lastStoredBlob (shown.getSize()), shown);
    EXPECT_EQ (storesReceived(), 1);
    EXPECT_TRUE (deviceLastGot (effect, parameter, turned));

    // The editor opens again on the same values.
    openTheEditor();
    if (HasFatalFailure())
        return;
    auto* again = knobOf (effect, parameter);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ ((int) again->slider.getValue(), turned);
    EXPECT_EQ (modelValue (effect, parameter), turned);
    gui::snapshot (*content, "the-editor-again");

    // Picking another preset of the device sends it, as before.
    const auto writesBeforeAnother = valueWritesReceived();
    ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
    ASSERT_TRUE (gui::settle());
    openAPresetForTheConnectedProduct();
    if (HasFatalFailure())
        return;
    for (int i = 0; i < list().getNumRows() && model.storage.getSelectedSonoplate()->id == picked->id; ++i)
        if ((bool) list().getItem (i)[Library::jsonKeySonoplateIsForConnectedProduct] && list().getItem (i)[Library::jsonKeySonoplateId].toString() != picked->id)
        {
            ASSERT_TRUE (clickRow (i));
            ASSERT_TRUE (gui::settle());
        }
    ASSERT_NE (model.storage.getSelectedSonoplate()->id, picked->id);
    // The emulated SysEx board never sends every reply a board owes after connecting, and a board that
    // still owes them takes no preset from the library.
    if (app->core().replyGate().awaitedReplies().empty())
        EXPECT_TRUE (testsupport::pumpUntil ([this, writesBeforeAnother]
                                             { return valueWritesReceived() > writesBeforeAnother; },
                                             "the other preset sent",
                                             10000));
}

INSTANTIATE_TEST_SUITE_P (EditingDevices,
                          TheWayBackToThePane,
                          ::testing::Values (105, 52, 258),
                          [] (const ::testing::TestParamInfo<int>& info)
                          { return std::to_string (info.param); });

TEST_F (EditingInTheApplication, EveryDeviceSettingIsNamedAndHasAControlOfItsKind)
{
    constexpr int commandProtocolBoard = 258;
    start (testsupport::DeviceProfile::fromProductTable (commandProtocolBoard));
    auto* emulator = app->emulator();

    // The board describes its settings: the device's own names, value names for one, a range of two
    // values for the next and of three for the last.
    namespace dm = framework::datamodel;
    namespace keys = dm::keys::names::productSettings;
    const auto setting = [] (const char* key, const char* name, const char* value, const char* low, const char* high, std::vector<dm::SettingsAllowedValue> allowed)
    {
        dm::Setting made;
        made.key = key;
        made.value = value;
        made.descriptionShort = name;
        made.rangeMin = low;
        made.rangeMax = high;
        made.allowedValues = std::move (allowed);
        return made;
    };
    dm::SettingsGroup group;
    group.name = dm::keys::groupNames::productSettings;
    group.settings = { setting (keys::bypassMode, "Bypass mode", "1", "", "", { { "1", "On", 0 }, { "0", "Off", 1 } }),
                       setting (keys::killDry, "Kill dry", "0", "0", "1", {}),
                       setting (keys::grabbingPots, "Knob pickup", "1", "0", "2", {}) };
    const auto before = emulator->getDeviceRequests().size();
    emulator->sendSettingsUpdate ({ group });
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         {
                                             const auto requests = emulator->getDeviceRequests();
                                             return requests.size() > before && requests.back().answered; },
                                         "the settings taken",
                                         10000));

    // The device-settings tab of the editor.
    openATemplateInTheEditor();
    if (HasFatalFailure())
        return;
    auto* editorContent = content->editor.getContent();
    auto& bar = editorContent->tabs.getTabbedButtonBar();
    auto* tabButton = gui::findByText (bar, "PRODUCT SETTINGS");
    ASSERT_NE (tabButton, nullptr);
    ASSERT_TRUE (gui::click (*tabButton));
    ASSERT_TRUE (gui::settle());
    auto* tab = editorContent->productSettings.get();
    ASSERT_NE (tab, nullptr);
    ASSERT_TRUE (tab->isShowing());
    gui::snapshot (*content, "device-settings");

    // Two switches under their names, and a number.
    ASSERT_EQ (tab->settingsControls.size(), 2);
    const struct
    {
        const char* name;
        bool on;
    } switches[] = { { "Bypass mode", true }, { "Kill dry", false } };
    for (int k = 0; k < 2; ++k)
    {
        auto& control = *tab->settingsControls[k];
        EXPECT_EQ (control.nameLabel.getText().toStdString(), switches[k].name);
        EXPECT_TRUE (control.nameLabel.isShowing());
        EXPECT_TRUE (control.hasValue) << switches[k].name;
        EXPECT_EQ (control.dipSwitch.onState, switches[k].on) << switches[k].name;
        EXPECT_EQ (control.dipSwitch.upperText, "On");
        EXPECT_EQ (control.dipSwitch.lowerText, "Off");
        // The name stands clear of the switch's texts.
        EXPECT_LE (control.nameLabel.getBottom(), control.dipSwitch.upperLabel.getY()) << switches[k].name;
    }
    ASSERT_EQ (tab->numberControls.size(), 1);
    auto& number = *tab->numberControls[0];
    EXPECT_EQ (number.nameLabel.getText().toStdString(), "Knob pickup");
    EXPECT_TRUE (number.number.isShowing());
    EXPECT_EQ ((int) number.number.getValue(), 1);
    EXPECT_EQ (number.number.getMinimum(), 0.0);
    EXPECT_EQ (number.number.getMaximum(), 2.0);

    // Each works: the switch and the number write the device's setting.
    const auto sentValueOf = [emulator] (const char* key)
    {
        juce::String value;
        if (auto* settings = emulator->commandProtocolState().findGroup (dm::keys::groupNames::productSettings))
            for (const auto& s : settings->settings)
                if (s.key == key)
                    value = juce::String (s.value);
        return value;
    };
    ASSERT_TRUE (gui::click (tab->settingsControls[1]->dipSwitch));
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return sentValueOf (keys::killDry) == "1"; },
                                         "kill dry on at the board",
                                         10000));
    auto* up = gui::findAllOfType<juce::Button> (number.number).front();
    for (auto* button : gui::findAllOfType<juce::Button> (number.number))
        if (button->getY() < up->getY() || button->getX() > up->getX())
            up = button;
    ASSERT_TRUE (gui::click (*up));
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return sentValueOf (keys::grabbingPots) == "2"; },
                                         "knob pickup 2 at the board",
                                         10000));
    gui::snapshot (*tab, "device-settings-changed");
}
