/*
 * Builds the settings panel of the connected product and carries the user's switch and number
 * changes back to the listener. The constructor creates switches from the data model and then a
 * control for each requested protocol setting that the device describes well enough. Rows for
 * multi-effect products arrive later as JSON through update; a layout has to come before the value
 * messages, which find their rows by id. Switches and settings are matched by the command id they
 * were given at creation, and resized places whatever exists at that moment.
 */
#include "editor/ProductSettings.h"

#include "app/EditorMessages.h"
#include "app/MainWindow.h"
#include "app/ApplicationCommandIds.h"
#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"
#include "ui/BinaryDataHelper.h"
#include "ui/LayoutAreas.h"

#include <optional>
#include <utility>

namespace
{
constexpr int sideMargin = 32;
constexpr float switchStepFactor = 0.8f;
constexpr int topMargin = 3;
constexpr int calibrateButtonTop = 19; // in its strip
constexpr int calibrateButtonHeight = 60;
constexpr float calibrateButtonWidthFactor = 0.5f;
constexpr int calibrateStripHeight = 100; // keeps the settings controls clear of the button
constexpr int layoutRowsTop = 5;
constexpr int layoutRowStep = 25;
constexpr int layoutRowHeight = 20;
constexpr int headerTextX = 10;
constexpr int controlTextX = 20;

int switchStep()
{
    // Smaller than the switch itself: a height of 50 would give a step of 40, so neighbouring
    // bounds overlap by a fifth.
    return (int) ((float) ProductSettings::switchHeight * switchStepFactor);
}

// The texts of a "Values" array, empty ones dropped; nothing for anything but an array.
juce::StringArray textsOf (const juce::var& values)
{
    juce::StringArray texts;

    // getArray is null for anything but an array, so the loop is then skipped.
    if (const auto* array = values.getArray())
        for (const auto& value : *array)
            if (auto text = value.toString(); text.isNotEmpty())
                texts.add (text);

    return texts;
}

// The setting's range when the device gave both ends as whole numbers.
std::optional<std::pair<int, int>> settingRange (const framework::datamodel::Setting& setting)
{
    const auto wholeNumber = [] (const std::string& text)
    {
        const auto value = juce::String::fromUTF8 (text.c_str()).trim();
        // Surrounding blanks are trimmed, so " 12 " gives 12, while "1.5" is refused because of
        // its dot. An empty text gives no number rather than 0.
        return value.isNotEmpty() && value.length() <= 10 && value.trimCharactersAtStart ("-").containsOnly ("0123456789")
                   ? std::optional<int> (value.getIntValue())
                   : std::nullopt;
    };
    const auto low = wholeNumber (setting.rangeMin), high = wholeNumber (setting.rangeMax);

    // One readable end is not enough; callers get either a full range or none.
    if (! low.has_value() || ! high.has_value())
        return std::nullopt;

    return std::pair<int, int> { *low, *high };
}

int intOf (const juce::var& object, const char* key)
{
    const auto& value = object.getProperty (key, {});
    // Text, booleans and missing entries give -1, which the callers treat as absent. A fractional
    // number is cut off, so 2.7 gives 2.
    return value.isInt() || value.isInt64() || value.isDouble() ? (int) value : -1;
}

void invokeCommand (juce::CommandID command)
{
    // There may be no command manager, and the command is then dropped. The false makes the call
    // synchronous, so the command has run when invoke returns.
    if (auto* manager = MainWindow::getApplicationCommandManager())
        manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (command), false);
}
} // namespace

GenericControlComponentBase* StatusParameterControl::getSwitch() const
{
    // Null when the parameter has neither kind of switch, so callers test the result before using
    // it.
    if (virtualDipSwitch != nullptr)
        return virtualDipSwitch.get();

    return onOffSwitch.get();
}

//==============================================================================
productSettingsComponent::productSettingsComponent (juce::String rowKind, juce::String rowName, juce::String dropDownName, int rowId)
    : id (rowId)
    , kind (std::move (rowKind))
    , name (std::move (rowName))
{
    nameLabel.setText (name, juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (nameLabel);

    // A header row shows only its name; its combo box member is never added to the row.
    if (kind == controlKind)
    {
        comboBox.setEditableText (false);
        comboBox.setTextWhenNothingSelected ("No selection");
        comboBox.addListener (this);
        addAndMakeVisible (comboBox);

        if (dropDownName.isNotEmpty())
        {
            dropDownNameLabel.setText (dropDownName, juce::dontSendNotification);
            dropDownNameLabel.setJustificationType (juce::Justification::centredRight);
            addAndMakeVisible (dropDownNameLabel);
        }
    }
}

productSettingsComponent::~productSettingsComponent()
{
    comboBox.removeListener (this);
}

void productSettingsComponent::resized()
{
    auto area = getLocalBounds();

    if (kind == headerKind)
    {
        // withX moves the label without narrowing it.
        nameLabel.setBounds (area.withX (headerTextX));
    }
    else if (kind == controlKind)
    {
        // Three equal columns: the name, the drop-down's name, the drop-down.
        const auto t = getWidth() / 3;
        nameLabel.setBounds (area.removeFromLeft (t).withX (controlTextX));
        const auto middle = area.removeFromLeft (t);
        comboBox.setBounds (area.removeFromLeft (t));
        // The label becomes visible only when the constructor was given a drop-down name, so its
        // visibility tells whether there is a text to place.
        if (dropDownNameLabel.isVisible())
            dropDownNameLabel.setBounds (middle);
    }
}

void productSettingsComponent::setValues (const juce::StringArray& texts, int index)
{
    values = texts;

    if (index >= values.size())
        return;

    // Cleared without a notification, so emptying the list isn't reported as a choice by the user.
    comboBox.clear (juce::dontSendNotification);
    // Item ids start at 1 because a ComboBox uses 0 for "nothing selected"; value index 2
    // therefore has id 3.
    for (int i = 0; i < values.size(); ++i)
        comboBox.addItem (values[i], i + 1);

    // An index of -1 fills the list but selects nothing, and the box shows its "No selection"
    // text. The notification is asynchronous and arrives after this method has returned.
    if (index >= 0)
        comboBox.setSelectedId (index + 1, juce::sendNotificationAsync);
}

//==============================================================================
ProductSettings::ProductSettings (juce::MessageListener* gatewayListener, const juce::var& commandProtocolSettingsToShow)
    : listener (gatewayListener)
{
    auto& model = *dataModel;

    // The product's own switches and the pedal button need a connection; the protocol settings at
    // the end are attempted either way.
    if (model.connected.load())
    {
        const auto* product = model.products.getCurrentProduct();

        if (product != nullptr && product->hasDipSwitches)
        {
            const auto multiEffect = connectedToMultiEffect();
            const std::array<std::pair<const char*, const char*>, 2> texts { { { "Buffered bypass", "True bypass" }, { "Killdry on", "Killdry off" } } };
            const std::array<int, 2> deviceValues { model.connectedProduct.dipSwitch1, model.connectedProduct.dipSwitch2 };
            // Pointers to the two members, so that one loop can create both. Texts, device values
            // and switches must stay in the same order.
            std::array<std::unique_ptr<DipSwitch>*, 2> switches { &bypassModeSwitch, &killDrySwitch };

            for (size_t i = 0; i < 2; ++i)
            {
                auto& dip = *switches[i];
                dip = std::make_unique<DipSwitch>();
                dip->upperLabel.setText (texts[i].first, juce::dontSendNotification);
                dip->lowerLabel.setText (texts[i].second, juce::dontSendNotification);
                // The device value is inverted: 0 means on, anything else off.
                dip->onState = deviceValues[i] == 0;
                addAndMakeVisible (*dip);

                if (! multiEffect)
                    dip->setOnState (dip->onState);
            }
        }

        if (const auto* slot = model.products.getSelectedSlot())
        {
            auto& activeSlot = model.connectedProduct.activeSlot;
            const auto statusParameters = slot->statusParametersToControl;

            for (int i = 0; i < statusParameters.size(); ++i)
            {
                const auto& parameter = statusParameters.getReference (i);
                auto control = std::make_unique<StatusParameterControl>();
                // The index is the position in the slot's list. It addresses the active slot's
                // state here and later goes out in the toggle message.
                control->index = i;
                control->name = parameter.name;

                if (parameter.productControlType == productDefinitions::ProductControlType::virtualDipSwitch)
                {
                    control->isVirtualDipSwitch = true;
                    control->virtualDipSwitch = std::make_unique<VirtualDipSwitch> (activeSlot.getStatusParameterStateTitleOn (i), parameter.stateTitleOff);
                }
                else if (parameter.productControlType == productDefinitions::ProductControlType::onOffSwitch)
                {
                    control->isOnOffSwitch = true;
                    control->onOffSwitch = std::make_unique<GenericOnOff> (activeSlot.getStatusParameterStateTitleOn (i));
                }

                // Parameters of other control types have no switch. Their entry is still stored
                // below, and the later loops skip it.
                if (auto* control_ = control->getSwitch())
                {
                    // A fresh id per switch is what lets handleCommandMessage find the one that
                    // was operated.
                    control_->commandId = GenericControlComponentBase::nextCommandId();
                    control_->onState = activeSlot.getStatusParameterIsOn (i);
                    addAndMakeVisible (*control_);
                }

                statusParameterControls.push_back (std::move (control));
            }
        }

        if (product != nullptr && product->hasExpressionPedal)
        {
            calibrateButton = std::make_unique<ImageAndTextButtonWithBorder> ("Calibrate expression pedal");
            addAndMakeVisible (*calibrateButton);
            // Sets the picture and the enabled state from the current pedal reading. It returns
            // early without a button, so it must follow the creation.
            onExpressionPedalSenseChanged();
            calibrateButton->onClick = []
            { invokeCommand (ApplicationCommandIds::showCalibrateExpressionPedalDialog); };
        }
    }

    addCommandProtocolSettings (commandProtocolSettingsToShow);
}

ProductSettings::~ProductSettings() = default;

void ProductSettings::addCommandProtocolSettings (const juce::var& settingsToShow)
{
    const auto* entries = settingsToShow.getArray();

    // Anything but an array asks for no settings.
    if (entries == nullptr)
        return;

    for (const auto& entry : *entries)
    {
        // Incomplete entries are skipped one by one, so the remaining ones still get their
        // controls.
        if (! entry.isObject() || ! entry.hasProperty ("groupName") || ! entry.hasProperty ("key"))
            continue;

        const auto group = entry.getProperty ("groupName", {}).toString();
        const auto key = entry.getProperty ("key", {}).toString();

        if (group.isEmpty() || key.isEmpty())
            continue;

        const auto setting = dataModel->connectedProduct.getSetting (group, key);

        // Only settings the connected product knows can be shown.
        if (! setting.has_value())
            continue;

        // The device's own text names the control; a setting without one goes by its key.
        auto name = juce::String::fromUTF8 (setting->descriptionShort.c_str());
        if (name.isEmpty())
            name = juce::String::fromUTF8 (setting->descriptionLong.c_str());
        if (name.isEmpty())
            name = key;

        // Both stay empty when the setting has no texts for two values, which the check further
        // down relies on.
        juce::String first, second;
        dataModel->connectedProduct.getTwoValuesSettingAllowedValuesTexts (group, key, first, second);

        // Without names for its values, the setting's range decides its control: two values are a
        // switch, more a number.
        const auto range = settingRange (*setting);
        int value = -1;
        // A range decides alone: 0 to 1 is a switch, 0 to 5 is not. Without a range the current
        // value must be readable and be 0 or 1; a value of 7 gives no switch.
        const auto twoValues = range.has_value() ? range->first == 0 && range->second == 1
                                                 : dataModel->connectedProduct.getSettingsValue (group, key, value) && (value == 0 || value == 1);

        // Settings that name their allowed values keep those names; "On" and "Off" stand in only
        // where there are none.
        if (setting->allowedValues.empty() && twoValues)
        {
            first = "On";
            second = "Off";
        }
        else if (setting->allowedValues.empty() && range.has_value() && range->first < range->second)
        {
            // Reached for instance with a range of 0 to 127. A range with equal ends such as 5 to
            // 5 fails the condition and ends in the log message below.
            auto* number = numberControls.add (new CommandProtocolNumberSettingControl (group, key, name, range->first, range->second));
            number->commandId = GenericControlComponentBase::nextCommandId();
            number->loadValueFromDevice();
            addAndMakeVisible (*number);
            // Adding a child doesn't lay it out, so the panel arranges itself again for the new
            // control.
            resized();
            continue;
        }

        if (first.isEmpty() || second.isEmpty())
        {
            juce::Logger::writeToLog ("Product settings: no control for " + group + "/" + key + ": its values have no names and no range");
            continue;
        }

        auto* control = settingsControls.add (new CommandProtocolSettingsControl (group, key, first, second, name));
        // The id belongs to the inner switch, not to the control around it, and
        // handleCommandMessage compares it there.
        control->dipSwitch.commandId = GenericControlComponentBase::nextCommandId();
        control->loadValueFromDevice();
        addAndMakeVisible (*control);
        resized();
    }
}

bool ProductSettings::connectedToMultiEffect()
{
    const auto midiId = dataModel->products.getConnectedMidiId();
    // The ids 0 and 0xFFFF are ruled out before the product definitions are asked.
    return dataModel->connected.load() && midiId != 0 && midiId != 0xFFFF && ProductDefinitions::isMultiEffect (midiId);
}

//==============================================================================
void ProductSettings::update (juce::String json)
{
    const auto parsed = juce::JSON::parse (json);

    // Text that can't be parsed gives a void value and is dropped here, as is JSON whose top level
    // isn't an object.
    if (! parsed.isObject())
        return;

    const auto command = parsed.getProperty ("Command", {}).toString();

    // Unknown or missing commands match no branch and change nothing.
    if (command == "ValueIndexChanged")
        applyValueIndex (intOf (parsed, "Id"), intOf (parsed, "ValueIndex"));
    else if (command == "LayoutReceived")
        applyLayout (parsed.getProperty ("Groups", {}));
    else if (command == "ValuesReceived")
        applyValues (intOf (parsed, "Id"), parsed.getProperty ("Values", {}), intOf (parsed, "ValueIndex"));
}

void ProductSettings::applyValueIndex (int id, int index)
{
    if (id == -1 || index == -1)
        return;

    // A row with three values accepts indexes 0 to 2 and ignores others. Header rows hold no
    // values, so they never match.
    for (auto* row : layoutRows)
        if (row->id == id && index >= 0 && row->values.size() > index)
            row->comboBox.setSelectedId (index + 1, juce::sendNotificationAsync);
}

void ProductSettings::applyLayout (const juce::var& groups)
{
    if (! connectedToMultiEffect())
        return;

    const auto* groupList = groups.getArray();

    if (groupList == nullptr)
        return;

    // Rows are appended, never replaced, and ids run on without gaps: an empty panel expects 0,
    // one whose last row has id 6 expects 7.
    auto next = layoutRows.isEmpty() ? 0 : layoutRows.getLast()->id + 1;

    for (const auto& group : *groupList)
    {
        const auto groupName = group.getProperty ("Name", {}).toString();

        // A group with an unexpected id is skipped together with its controls, and the expected id
        // stays as it is.
        if (groupName.isEmpty() || intOf (group, "Id") != next)
            continue;

        // The header takes an id of its own: a group with id 0 and two controls uses 0, 1 and 2,
        // so the next group must have 3.
        addAndMakeVisible (layoutRows.add (new productSettingsComponent (productSettingsComponent::headerKind, groupName, {}, next)));
        ++next;

        const auto* controls = group.getProperty ("Controls", {}).getArray();

        if (controls == nullptr)
            continue;

        for (const auto& control : *controls)
        {
            const auto name = control.getProperty ("Name", {}).toString();
            const auto index = intOf (control, "ValueIndex");
            const auto& values = control.getProperty ("Values", {});

            // A rejected control doesn't advance the id. If the one with id 1 is dropped, its
            // successor with id 2 no longer matches either.
            if (name.isEmpty() || intOf (control, "Id") != next || index == -1 || ! values.isArray())
                continue;

            auto* row = layoutRows.add (new productSettingsComponent (productSettingsComponent::controlKind, name, control.getProperty ("Drop-down name", {}).toString(), next));
            row->setValues (textsOf (values), index);
            addAndMakeVisible (row);
            ++next;
        }
    }

    // One pass after all rows are in, since they had no bounds until now.
    resized();
}

void ProductSettings::applyValues (int id, const juce::var& values, int index)
{
    // The index isn't tested, because -1 is allowed: the row then gets new texts without a
    // selection.
    if (id == -1 || ! values.isArray())
        return;

    const auto texts = textsOf (values);

    for (auto* row : layoutRows)
        if (row->id == id)
            row->setValues (texts, index);
}

//==============================================================================
void ProductSettings::handleCommandMessage (int id)
{
    // The listener is called directly and may delete this panel while handling a message. The
    // pointer turns null in that case, and no member may be touched afterwards.
    const SafePointer<ProductSettings> alive (this);

    for (size_t i = 0; i < statusParameterControls.size(); ++i)
    {
        auto& control = *statusParameterControls[i];
        auto* toggle = control.getSwitch();

        if (toggle == nullptr || toggle->commandId != id)
            continue;

        if (listener != nullptr)
        {
            const ToggleStatusParameterMessage message (control.index, control.name);
            // Runs before the switch flips, so the listener is called while onState still holds
            // the old value.
            listener->handleMessage (message);

            if (alive == nullptr)
                return;
        }

        // Without a listener the switch still flips, but nobody is told.
        toggle->onState = ! toggle->onState;
        toggle->controlValueChanged();
    }

    // Returns false when the panel was deleted during the call. It uses the listener unchecked, so
    // callers must test it first.
    const auto send = [this, &alive] (const juce::String& group, const juce::String& key)
    {
        const SendSettingToConnectedProductMessage message (group, key);
        listener->handleMessage (message);
        return alive != nullptr;
    };

    for (int i = 0; i < settingsControls.size(); ++i)
    {
        auto* control = settingsControls.getUnchecked (i);

        // The order of the conditions matters: send runs only for the matching id and an existing
        // listener, and its false result ends the method at once.
        if (control->dipSwitch.commandId == id && listener != nullptr && ! send (control->groupName, control->key))
            return;
    }

    for (int i = 0; i < numberControls.size(); ++i)
    {
        auto* control = numberControls.getUnchecked (i);

        // Same pattern as above, with the id held by the number control itself.
        if (control->commandId == id && listener != nullptr && ! send (control->groupName, control->key))
            return;
    }
}

void ProductSettings::onExpressionPedalSenseChanged()
{
    const auto* product = dataModel->products.getCurrentProduct();

    // May be called before the button exists or for a product without a pedal; nothing happens
    // then.
    if (product == nullptr || ! product->hasExpressionPedal || calibrateButton == nullptr)
        return;

    const auto plugged = dataModel->connectedProduct.expressionPedalSense > 0;
    auto picture = BinaryDataHelper::getDisplayDependentFromMemory ("expressionpedal_png", 0);

    if (! plugged && picture.isValid())
    {
        // An Image is a handle to shared pixels. The copy keeps the greying away from other
        // holders of the same picture, so the coloured one is intact once a pedal is plugged in.
        picture = picture.createCopy();
        picture.desaturate();
    }

    calibrateButton->setEnabled (plugged);
    calibrateButton->setImage (picture, 0.4f);
}

void ProductSettings::resized()
{
    const auto step = switchStep();
    auto column = ui::layout::openBelow (getLocalBounds().reduced (sideMargin, 0));
    column.removeFromTop (topMargin);
    // Takes only the given height off the column but returns bounds of the full switch height, so
    // the next control starts at the step and not at the lower edge of this one.
    const auto nextSwitch = [&column] (int height)
    { return column.removeFromTop (height).withHeight (switchHeight); };

    if (bypassModeSwitch != nullptr && killDrySwitch != nullptr)
    {
        bypassModeSwitch->setBounds (nextSwitch (step));
        killDrySwitch->setBounds (nextSwitch (step));

        // Applies the stored states again now that the switches have their new bounds.
        for (auto* dip : { bypassModeSwitch.get(), killDrySwitch.get() })
            dip->setOnState (dip->onState);
    }

    for (auto& control : statusParameterControls)
    {
        // Entries without a switch take up no room in the column.
        if (auto* toggle = control->getSwitch())
        {
            toggle->setBounds (nextSwitch (step));
            toggle->dataValueChanged();
        }
    }

    if (calibrateButton != nullptr)
    {
        const auto strip = column.removeFromTop (calibrateStripHeight);
        // The button covers 19 to 79 of the strip's 100 pixels, leaving 21 below it. Its width is
        // half of the whole panel, not of the narrower column.
        calibrateButton->setBounds (strip.withTrimmedTop (calibrateButtonTop).withHeight (calibrateButtonHeight).withWidth ((int) ((float) getWidth() * calibrateButtonWidthFactor)));
    }

    // The layout rows are measured from a new area over the full width, not from what is left of
    // the column.
    auto layoutArea = ui::layout::openBelow (getLocalBounds());
    layoutArea.removeFromTop (layoutRowsTop);
    // Each row is 20 high in a step of 25, which leaves a gap of 5. The third row starts at 5 + 2
    // * 25 = 55 within this area.
    for (auto* row : layoutRows)
        row->setBounds (layoutArea.removeFromTop (layoutRowStep).withHeight (layoutRowHeight));

    // The numbers follow the switches, one step each.
    for (auto* control : settingsControls)
        control->setBounds (nextSwitch (settingsControlStep));
    for (auto* control : numberControls)
        control->setBounds (nextSwitch (settingsControlStep));
}
