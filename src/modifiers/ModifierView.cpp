/*
 * Runs one modifier tab: the user picks a modifier, one of its three curves and the parameter it
 * drives, and edits the curve by dragging or by typing point values. The curve editor works on the
 * tab's own record array, whose flags say which modifier and curve are active; click handlers
 * carry the button states over into those flags and refill texts and boxes from the model. Edits
 * are announced by synchronous commands that may destroy the view, so code after them checks that
 * it still exists. Layout starts from the modifier buttons' positions, and painting uses the
 * bounds that resized has set.
 */
#include "modifiers/ModifierView.h"

#include "app/MainWindow.h"
#include "app/ApplicationCommandIds.h"
#include "templates/SharedConstants.h"
#include "ui/BinaryDataHelper.h"
#include "ui/LookAndFeel.h"

namespace
{
namespace GroupType = productDefinitions::ModifierGroupType;
namespace Type = productDefinitions::ModifierType;

// The fixed colour is given to widgets when they are built, while the id is looked up with
// findColour during painting and so follows the look and feel.
const juce::Colour wireColour (qv_colours::disabled);
constexpr int wireColourId = qv_ColourIds::disabledColourId;
const juce::Colour lightColour (qv_colours::text);
constexpr int lightColourId = qv_ColourIds::textColourId;
constexpr int iconColourId = qv_ColourIds::brightTextColourId;
const juce::Colour editorBackground (qv_colours::panel);
const juce::Rectangle<int> largeControlBounds (0, 100, 180, 59);

juce::Image picture (const char* name)
{
    return BinaryDataHelper::getDisplayDependentFromMemory (name, 0);
}

void loadPictures (juce::OwnedArray<juce::Image>& into, const char* stem, int count)
{
    // A stem of "modifierknob" with a count of 5 loads modifierknob0_png to modifierknob4_png. The
    // raw text pointer belongs to a temporary string, which lives until the end of this full
    // expression and so covers the call.
    for (int i = 0; i < count; ++i)
        into.add (new juce::Image (picture ((juce::String (stem) + juce::String (i) + "_png").toRawUTF8())));
}

// The picture in all three states, rescaled with the button and keeping its proportions.
void showPicture (juce::ImageButton& button, const juce::Image& image, juce::Colour overlay)
{
    // The leading false keeps the button from taking the image's size, since callers set the
    // bounds themselves. A transparent overlay leaves the picture as it is; any other colour is
    // laid over its shape.
    button.setImages (false, true, true, image, 1.0f, overlay, image, 1.0f, overlay, image, 1.0f, overlay);
}

std::unique_ptr<juce::Label> makeLabel (const juce::String& text, const juce::Font& font, juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setEditable (false);
    label->setFont (font);
    label->setJustificationType (justification);
    return label;
}

int toInt (float value)
{
    return (int) value; // truncation towards zero, as the layout's products are taken
}
} // namespace

// Builds the fixed widgets; the modifier buttons come later from populateModifierSelectionUi, the
// records and point labels from appendModifierRecord. The editor keeps a pointer to
// modifierRecords, so that array has to remain the same object for as long as the editor exists.
ModifierView::ModifierView (juce::String name, int index)
    : tabName (std::move (name))
    , tabIndex (index)
{
    linkIcon = picture ("chainlink_png");

    for (auto* box : { &parameterBox1, &parameterBox2, &parameterBox3 })
    {
        *box = std::make_unique<juce::ComboBox> (juce::String());
        (*box)->setEditableText (false);
        (*box)->setTextWhenNothingSelected ("No selection");
        (*box)->addListener (this);
        addAndMakeVisible (**box);
    }

    // Counts along with the loop to give each button the colour of its curve, in the same order as
    // the editor's colour table. The radio group keeps at most one of the three on.
    int curve = 0;
    for (auto* button : { &curveButton1, &curveButton2, &curveButton3 })
    {
        *button = std::make_unique<MappingCurveSelectButton>();
        (*button)->setClickingTogglesState (true);
        (*button)->setRadioGroupId (curveButtonGroup);
        (*button)->onClick = [this]
        { parameterSelectionButtonClicked(); };
        (*button)->buttonColour = juce::Colour (ModifierMappingWindow::curveColours[(size_t) curve++]);
        addAndMakeVisible (**button);
    }

    // A footswitch tab on a product without that modifier gets no editor at all. curveEditor then
    // stays null, which the code using it has to test for.
    if (tabName != GroupType::wemp)
        curveEditor = std::make_unique<PotentiometerMappingWindow> (modifierRecords);
    else if (dataModel->connectedProduct.supportsWempModifier())
        curveEditor = std::make_unique<WempMappingWindow> (modifierRecords);

    if (curveEditor != nullptr)
    {
        curveEditor->setSize (289, 195);
        addAndMakeVisible (*curveEditor);
    }

    maximumLabel = makeLabel ("Max", juce::Font ("Arial", 12.0f, juce::Font::plain), juce::Justification::right);
    minimumLabel = makeLabel ("Min", juce::Font ("Arial", 12.0f, juce::Font::plain), juce::Justification::right);
    for (auto* label : { maximumLabel.get(), minimumLabel.get() })
    {
        label->setSize (80, 20);
        label->setColour (juce::Label::textColourId, lightColour);
        addAndMakeVisible (*label);
    }

    mappingHeading = makeLabel ("KNOB MAPPING", juce::Font ("Helvetica Neue", 16.0f, juce::Font::plain), juce::Justification::left);
    rangeHeading = makeLabel ("KNOB RANGE", juce::Font ("Helvetica Neue", 16.0f, juce::Font::plain), juce::Justification::left);
    addAndMakeVisible (*mappingHeading);
    addAndMakeVisible (*rangeHeading);

    loadPictures (knobPictures, "modifierknob", 5);
    loadPictures (togglePictures, "modifiertoggle", 3);
    loadPictures (footswitchPictures, "modifierfootswitch", 5);
    loadPictures (pedalPictures, "modifierpedal", 5);
}

ModifierView::~ModifierView()
{
    for (auto* box : { parameterBox1.get(), parameterBox2.get(), parameterBox3.get() })
        box->removeListener (this);

    for (auto* label : pointValueLabels)
        label->removeListener (this);
}

//==============================================================================
void ModifierView::appendModifierRecord (const juce::String& id, const juce::String& type)
{
    auto record = modifiers::makeModifierRecord (id, type, dataModel->products.getNormalizedModifierValues (id));
    const auto first = modifierRecords.isEmpty();

    // The first record becomes the active modifier with curve 0, and later ones arrive without a
    // flag. That matches populateModifierSelectionUi, which switches the first button on.
    if (first)
    {
        record.curveActive[0] = true;
        if (curveEditor != nullptr)
            curveEditor->setLiveValue (dataModel->connectedProduct.getPotentiometerNormalizedMidiValue (id));
    }

    modifierRecords.add (record);

    // Must follow the add above: addLabels looks up the active record in the array to learn the
    // number of points, and before the add it would find none and create no labels.
    if (first)
        addLabels();

    if (curveEditor != nullptr)
        curveEditor->setEnabled (true);

    // Called by hand because the new labels need positions although the view's size has not
    // changed.
    resized();
    repaint();
}

void ModifierView::setParameterNames (const juce::StringArray& names)
{
    for (auto* box : { parameterBox1.get(), parameterBox2.get(), parameterBox3.get() })
    {
        // Item ids start at 1 because a combo box uses 0 for nothing selected: "No selection" is 1
        // and names[0] is 2. comboBoxChanged subtracts 1 again, so there 0 means no selection and
        // 1 the first name. Clearing without notification keeps that handler from treating the
        // refill as a choice.
        box->clear (juce::dontSendNotification);
        box->addItem ("No selection", 1);
        for (int k = 0; k < names.size(); ++k)
            box->addItem (names[k], k + 2);
    }
}

void ModifierView::onWempSwitchStateChanged()
{
    auto& connected = dataModel->connectedProduct;

    // Acts on a tab that holds exactly one button and one footswitch record, so it has an effect
    // once both populateModifierSelectionUi and appendModifierRecord have run.
    if (! connected.supportsWempModifier() || modifierButtons.size() != 1 || modifierRecords.size() != 1
        || ! modifierRecords.getReference (0).isWempSwitch)
        return;

    auto* button = modifierButtons.getFirst();
    showPicture (*button, picture (connected.getWempSwitchEnabled() ? "footswitchlightgrey_png" : "footswitchdarkslate_png"), juce::Colours::transparentBlack);
    button->setBounds (largeControlBounds);
}

//==============================================================================
void ModifierView::populateModifierSelectionUi()
{
    // Without a current product the list stays empty, and the mapping tab ends up with no buttons.
    std::vector<productDefinitions::ProductKnobData> knobs;
    if (auto* product = dataModel->products.getCurrentProduct())
        knobs = product->knobs;

    modifierButtons.clear();
    inactiveKnobButtons.clear();
    knobNameLabels.clear();

    auto& slot = dataModel->connectedProduct.activeSlot;

    if (tabName == GroupType::mapping)
    {
        // j counts all knobs of the product, k just those that become modifier buttons: kinds 0,
        // 1, 2 give k = 0 for the first knob and k = 1 for the third. Elsewhere button k is taken
        // to stand for record k, so the records have to be appended in this same order.
        int k = 0;

        for (size_t j = 0; j < knobs.size(); ++j)
        {
            const auto& knob = knobs[j];
            // Scales the product's coordinates to the tab and shifts them: a knob at 100, 100
            // lands at x = 135 + 7 = 142 and y = 135 - 55 = 80.
            const auto x = toInt ((float) knob.x * 1.35f) + 7;
            const auto y = toInt ((float) knob.y * 1.35f) - 55;
            const auto name = slot.getKnobName ((int) j);

            if (knob.kind == 0 || knob.kind == 2)
            {
                const auto id = slot.getModifierIdForTab (tabIndex, k);
                const auto toggle = slot.modifierIsAToggleSwitch (id);
                const auto size = toggle ? 17 : 54;
                const auto fontSize = toggle ? 11.0f : 14.0f;

                auto* button = modifierButtons.add (new juce::ImageButton());
                showPicture (*button, picture (toggle ? "toggleswitch_png" : "knobactive_png"), juce::Colours::transparentBlack);
                button->setClickingTogglesState (true);
                button->setBounds (x, y, size, size);
                button->onClick = [this]
                { modifierSelectionButtonClicked(); };
                button->setRadioGroupId (modifierButtonGroup);
                // Switched on silently, as a notification would run the click handler while the
                // buttons are still being built.
                if (k == 0)
                    button->setToggleState (true, juce::dontSendNotification);
                ++k;

                auto* label = knobNameLabels.add (makeLabel (name.toUpperCase(), juce::Font ("Arial", fontSize, juce::Font::plain), juce::Justification::horizontallyCentred).release());
                label->setName (name);
                label->setColour (juce::Label::textColourId, juce::Colours::white);
                // The name is centred above its button and reaches 25 pixels past it on both
                // sides, so a 54 pixel knob gets a label 104 wide.
                label->setBounds (x - 25, y - 30, size + 50, 30);
            }
            else if (knob.kind == 1)
            {
                // These knobs get no click handler and stay out of modifierButtons, so they do not
                // shift the button indexes. They still count in resized when it measures the
                // button area.
                auto* button = inactiveKnobButtons.add (new juce::ImageButton());
                showPicture (*button, picture ("knobinactive_png"), wireColour);
                button->setBounds (x, y, 54, 54);

                auto* label = knobNameLabels.add (makeLabel (name.toUpperCase(), juce::Font ("Arial", 14.0f, juce::Font::plain), juce::Justification::horizontallyCentred).release());
                label->setName (name);
                label->setColour (juce::Label::textColourId, wireColour);
                label->setBounds (x - 25, y - 30, 104, 30);
            }
        }

        for (auto* button : modifierButtons)
            addAndMakeVisible (button);
        for (auto* label : knobNameLabels)
            addAndMakeVisible (label);
        for (auto* button : inactiveKnobButtons)
            addAndMakeVisible (button);
    }
    else if (tabName == GroupType::wemp || tabName == GroupType::expressionPedal)
    {
        const auto wemp = tabName == GroupType::wemp;
        mappingHeading->setText (wemp ? "WEMP MAPPING" : "EXPRESSION PEDAL MAPPING", juce::dontSendNotification);
        rangeHeading->setText (wemp ? "WEMP RANGE" : "EXPRESSION PEDAL RANGE", juce::dontSendNotification);

        auto* button = modifierButtons.add (new juce::ImageButton());
        showPicture (*button, picture (wemp ? "footswitchlightgrey_png" : "pedallightgrey_png"), juce::Colours::transparentBlack);
        button->setBounds (wemp ? largeControlBounds : juce::Rectangle<int> (0, 100, 152, 50));
        button->onClick = [this]
        { modifierSelectionButtonClicked(); };
        // Clicking does not toggle this button, since that mode is not switched on here; it stays
        // on, and modifierSelectionButtonClicked finds it selected whenever it is pressed.
        button->setRadioGroupId (modifierButtonGroup);
        button->setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (button);
    }

    repaint();
}

// Creates one value label and one unit label per point of the active curve, or none when it has
// fewer than two points. It appends without clearing, so a caller replacing labels has to run
// deletePointLabels first and resized afterwards to place the new ones.
void ModifierView::addLabels()
{
    int m = -1, c = -1;
    getIndexesForActiveTabParameter (m, c);

    if (m < 0 || c < 0 || m >= modifierRecords.size() || c > 2)
        return;

    const auto n = modifierRecords.getReference (m).curveValues[(size_t) c].size();

    if (n < 2)
        return;

    for (int k = 0; k < n; ++k)
    {
        // The end labels are aligned outwards and the ones between centred, to go with the x
        // positions that resized gives them.
        const auto justification = k == 0 ? juce::Justification::centredLeft : (k == n - 1 ? juce::Justification::centredRight : juce::Justification::centred);

        auto* unit = pointUnitLabels.add (makeLabel ({}, juce::Font ("Arial", 12.0f, juce::Font::plain), justification).release());
        unit->setColour (juce::TextEditor::backgroundColourId, editorBackground);
        unit->setColour (juce::TextEditor::focusedOutlineColourId, editorBackground);
        unit->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (qv_colours::softText));
        unit->setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
        unit->addListener (this);
        addAndMakeVisible (unit);

        auto* value = pointValueLabels.add (makeLabel ({}, juce::Font ("Arial", 12.0f, juce::Font::plain), justification).release());
        // Editing starts on a double click, and leaving the field commits the text instead of
        // discarding it, which then reaches labelTextChanged.
        value->setEditable (false, true, false);
        value->setColour (juce::TextEditor::backgroundColourId, editorBackground);
        value->setColour (juce::TextEditor::focusedOutlineColourId, editorBackground);
        value->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
        value->addListener (this);
        addAndMakeVisible (value);
    }
}

void ModifierView::updateMappingWindowValueLabels (const juce::StringArray& pointTexts, const juce::String& minimumText, const juce::String& maximumText)
{
    int m = -1, c = -1;
    getIndexesForActiveTabParameter (m, c);
    const auto n = juce::isPositiveAndBelow (m, modifierRecords.size()) && juce::isPositiveAndBelow (c, 3)
                       ? modifierRecords.getReference (m).curveValues[(size_t) c].size()
                       : 0;

    // Texts that do not match the points one for one cannot be assigned, so the labels are blanked
    // instead of keeping the previous curve's values. With no active curve n is 0 and just the
    // minimum and maximum change.
    if (pointTexts.isEmpty() || pointTexts.size() != n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (auto* value = pointValueLabels[i])
                value->setText ({}, juce::dontSendNotification);
            if (auto* unit = pointUnitLabels[i])
                unit->setText ({}, juce::dontSendNotification);
        }
    }
    else if (n >= 2)
    {
        // The label arrays return null past their end, so having fewer labels than points is
        // tolerated. The texts are set without notification, otherwise labelTextChanged would take
        // them for user input and write them back to the model.
        for (int i = 0; i < n; ++i)
        {
            const auto [value, unit] = splitPointText (pointTexts[i]);

            if (auto* label = pointValueLabels[i])
            {
                label->setText (value, juce::dontSendNotification);
                label->setColour (juce::Label::textColourId, lightColour);
            }
            if (auto* label = pointUnitLabels[i])
            {
                label->setText (unit, juce::dontSendNotification);
                label->setColour (juce::Label::textColourId, lightColour);
            }
        }
    }

    minimumLabel->setText (minimumText, juce::dontSendNotification);
    maximumLabel->setText (maximumText, juce::dontSendNotification);
    repaint();
}

// Splits behind the last digit or decimal point and drops the one character that follows as the
// separator: in "12.5 dB" that digit is at index 3, giving "12.5" and, from index 5, "dB". A sign
// in front stays with the value, and a text without digits is returned whole with an empty unit.
std::pair<juce::String, juce::String> ModifierView::splitPointText (const juce::String& text)
{
    if (! text.containsAnyOf ("0123456789"))
        return { text, {} };

    int k = -1;
    for (int i = text.length(); --i >= 0;)
        if (juce::String ("0123456789.").containsChar (text[i]))
        {
            k = i;
            break;
        }

    return { text.substring (0, k + 1), text.substring (k + 2) };
}

//==============================================================================
juce::String ModifierView::getActiveModifierId() const
{
    // Goes by the curve flags, whereas getSelectedModifierID goes by the buttons. The two can
    // differ after a button click until modifierSelectionButtonClicked has moved the flags, so
    // code that runs on a click asks for the selected one.
    const auto m = modifiers::indexOfActiveModifier (modifierRecords);
    return m >= 0 ? modifierRecords.getReference (m).modifierId : juce::String();
}

int ModifierView::indexOfFirstModifierButtonOn() const
{
    for (int i = 0; i < modifierButtons.size(); ++i)
        if (modifierButtons.getUnchecked (i)->getToggleState())
            return i;

    return -1;
}

juce::String ModifierView::getSelectedModifierID() const
{
    // The button index is used as the record index. A button whose record has not been appended
    // yet gives an empty id.
    const auto i = indexOfFirstModifierButtonOn();
    return juce::isPositiveAndBelow (i, modifierRecords.size()) ? modifierRecords.getReference (i).modifierId : juce::String();
}

int ModifierView::getSelectedParameter() const
{
    if (curveButton1->getToggleState())
        return 0;
    if (curveButton2->getToggleState())
        return 1;
    if (curveButton3->getToggleState())
        return 2;
    // The constructor switches no curve button on, so before the first click curve 0 is assumed,
    // the one appendModifierRecord flags.
    return 0;
}

void ModifierView::getIndexesForActiveTabParameter (int& modifierIndex, int& curveIndex) const
{
    const auto m = modifiers::indexOfActiveModifier (modifierRecords);

    // The outputs are left untouched when no modifier is active, which is why callers preset them
    // to -1.
    if (m < 0)
        return;

    modifierIndex = m;
    curveIndex = modifiers::activeCurveOf (modifierRecords.getReference (m));
}

void ModifierView::setActiveParameter (int curve)
{
    // Moves the flag within a record that already has one, so the active modifier stays the same:
    // curve 1 turns its flags into false, true, false. With no active record nothing is set.
    for (auto& record : modifierRecords)
        if (modifiers::activeCurveOf (record) >= 0)
            record.curveActive = { curve == 0, curve == 1, curve == 2 };

    repaint();
}

//==============================================================================
bool ModifierView::invokeCommand (juce::CommandID command)
{
    // The command runs synchronously, and its handler may delete this view before invoke returns.
    // On false the caller must return at once without touching a member; local copies remain
    // usable.
    const SafePointer<ModifierView> alive (this);

    if (auto* manager = MainWindow::getApplicationCommandManager())
        manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (command), false);

    return alive != nullptr;
}

juce::ComboBox* ModifierView::boxForCurve (int curve) const
{
    const std::array<juce::ComboBox*, 3> boxes { parameterBox1.get(), parameterBox2.get(), parameterBox3.get() };
    return juce::isPositiveAndBelow (curve, 3) ? boxes[(size_t) curve] : nullptr;
}

MappingCurveSelectButton* ModifierView::buttonForCurve (int curve) const
{
    const std::array<MappingCurveSelectButton*, 3> buttons { curveButton1.get(), curveButton2.get(), curveButton3.get() };
    return juce::isPositiveAndBelow (curve, 3) ? buttons[(size_t) curve] : nullptr;
}

void ModifierView::showTextsOf (const juce::String& id, int curve)
{
    auto& slot = dataModel->connectedProduct.activeSlot;
    // The dashes are what is shown unless the slot overwrites them through the reference.
    juce::String minimum ("-"), maximum ("-");
    slot.getModifierMinimumValue (id, curve, minimum);
    slot.getModifierMaximumValue (id, curve, maximum);
    updateMappingWindowValueLabels (slot.getModifierCurvePointValueAndUnitTexts (id, curve), minimum, maximum);
}

void ModifierView::selectBoxesFromModel (const juce::String& id)
{
    // Adding 1 turns a list position into an item id, the reverse of the subtraction in
    // comboBoxChanged: position 0 selects "No selection". Should a position be -1, the id becomes
    // 0 and the box shows nothing selected. Without the silent mode, filling the boxes would write
    // to the model.
    for (int k = 0; k < 3; ++k)
        boxForCurve (k)->setSelectedId (dataModel->products.getIndexOfModifierControlledParameter (id, k) + 1, juce::dontSendNotification);
}

void ModifierView::deletePointLabels()
{
    for (auto* label : pointValueLabels)
        label->removeListener (this);

    pointValueLabels.clear();
    pointUnitLabels.clear();
}

void ModifierView::modifierSelectionButtonClicked()
{
    for (int b = 0; b < modifierButtons.size(); ++b)
    {
        if (! modifierButtons.getUnchecked (b)->getToggleState())
            continue;

        // Taken before the flags and labels change. c is the curve whose button is still on from
        // the previous modifier, so the texts set below may belong to another curve than 0 until
        // the triggered click at the end brings them into line.
        const auto c = getSelectedParameter();
        const auto id = getSelectedModifierID();
        const auto f = indexOfFirstModifierButtonOn();

        // Clearing the flags of the whole array before setting one keeps a single active modifier;
        // indexOfActiveModifier would otherwise stop at the earlier of two.
        for (auto& record : modifierRecords)
            record.curveActive = {};
        if (juce::isPositiveAndBelow (f, modifierRecords.size()))
            modifierRecords.getReference (f).curveActive[0] = true;

        // The new modifier may have another number of points, so its labels are rebuilt. The order
        // matters: addLabels counts the points of the record flagged just above, resized places
        // the labels, and showTextsOf can then fill them.
        deletePointLabels();
        addLabels();
        resized();
        repaint();

        showTextsOf (id, c);
        selectBoxesFromModel (id);

        // When the view is gone even the loop condition would read freed memory, so the handler
        // leaves at once.
        if (! invokeCommand (ApplicationCommandIds::modifierValuesHasChanged))
            return;

        // Asynchronous: the new modifier opens on curve 0 once this click has been handled.
        curveButton1->triggerClick();
    }

    repaint();
}

// The point labels are filled again but not rebuilt. That works because the three curves of a
// record have equal lengths: splitIntoCurves cuts them so, and comboBoxChanged refills a curve
// with the number of points it had.
void ModifierView::parameterSelectionButtonClicked()
{
    const auto c = getSelectedParameter();
    const auto id = getSelectedModifierID();

    showTextsOf (id, c);
    selectBoxesFromModel (id);
    setActiveParameter (c);

    if (curveEditor != nullptr)
        curveEditor->setLiveValue (dataModel->connectedProduct.getPotentiometerNormalizedMidiValue (id));

    repaint();
}

void ModifierView::comboBoxChanged (juce::ComboBox* box)
{
    int c = -1;
    for (int k = 0; k < 3; ++k)
        if (box != nullptr && box == boxForCurve (k))
            c = k;

    if (c < 0)
        return;

    // Choosing a parameter also selects its curve. The button is switched silently, so the work of
    // parameterSelectionButtonClicked on texts, boxes and flags is done at the end of this method,
    // after the model has been written.
    buttonForCurve (c)->setToggleState (true, juce::dontSendNotification);

    const auto id = getActiveModifierId();
    const auto s = box->getSelectedId() - 1;

    if (s < 0)
        return; // nothing chosen: the box was emptied

    // The walk the boxes' names follow; "No selection" still needs a visible parameter to be written.
    auto& products = dataModel->products;
    // A curve's block in the model is two entries naming its parameter, followed by its points.
    // With five points a block is 7 long, so curve 1 has its parameter in entries 7 and 8 and its
    // points in 9 to 13.
    const auto block = dataModel->connectedProduct.activeSlot.getNumberOfCurvePointsForModifier (id) + 2;
    int e = -1, p = -1;

    if (products.findParameterAtVisiblePosition (juce::jmax (1, s), e, p))
    {
        products.setParameterValueForModifier (id, (unsigned int) (block * c), s == 0 ? -1 : e);
        products.setParameterValueForModifier (id, (unsigned int) (block * c + 1), s == 0 ? -1 : p);
    }

    int r = -1;
    for (int i = modifierRecords.size(); --i >= 0;)
        if (modifierRecords.getReference (i).modifierId == id)
        {
            r = i;
            break;
        }

    if (r >= 0)
    {
        auto& record = modifierRecords.getReference (r);
        // Read before the clearing below, because for curve 0 the array being emptied is the very
        // one measured here.
        const auto n = record.curveValues[0].size();
        auto& curve = record.curveValues[(size_t) c];
        auto changed = true;

        // "No selection" keeps the number of points but fills them with noValue, so the editor
        // neither draws nor moves them, and the length still fits the labels.
        if (s == 0)
        {
            curve.clearQuick();
            for (int i = 0; i < n; ++i)
                curve.add (modifiers::noValue);
        }
        else if (n > 2)
        {
            // A newly assigned parameter starts on a straight ramp over its full range: five
            // points become 0, 0.25, 0.5, 0.75 and 1. Curves of two points or fewer skip this,
            // keep their values and send no values command.
            curve.clearQuick();
            for (int i = 0; i < n; ++i)
                curve.add ((float) i * (1.0f / (float) (n - 1)));
        }
        else
        {
            changed = false;
        }

        if (changed)
        {
            if (! invokeCommand (ApplicationCommandIds::modifierValuesHasChanged))
                return;

            // The model keeps the points rounded to the parameter's steps (an on/off parameter only 0
            // or 1): the editor draws what was stored.
            if (s != 0)
            {
                const auto& slot = dataModel->connectedProduct.activeSlot;
                auto& stored = modifierRecords.getReference (r).curveValues[(size_t) c];

                for (int i = 0; i < stored.size(); ++i)
                    stored.set (i, slot.getNormalizedModifierValue (id, c, i));
            }

            repaint();
        }
    }

    const auto c2 = getSelectedParameter();
    showTextsOf (id, c2);
    selectBoxesFromModel (id);
    setActiveParameter (c2);

    // Comes last because it may delete the view; as nothing follows, the result needs no check.
    invokeCommand (ApplicationCommandIds::modifierControlledParameterHasChanged);
}

void ModifierView::labelTextChanged (juce::Label* label)
{
    // Unit labels report to this listener too, but are not in this array and so give -1.
    const auto i = pointValueLabels.indexOf (label);

    if (i < 0)
        return;

    const auto text = label->getText();
    const auto id = getActiveModifierId();
    int m = -1, c = -1;
    getIndexesForActiveTabParameter (m, c);

    if (c < 0)
        return;

    auto& products = dataModel->products;
    auto& slot = dataModel->connectedProduct.activeSlot;
    const auto fx = products.getModifierFXIds (id);
    const auto par = products.getModifierParIds (id);
    const auto points = slot.getNumberOfCurvePointsForModifier (id);
    int step = 0;

    // The two size checks come first so that the ids exist before they are read. The entry follows
    // the block layout of comboBoxChanged: with five points, point 3 of curve 1 is entry 7 * 1 + 2
    // + 3 = 12. When the text yields no step, the model is left as it was.
    if (c < fx.size() && c < par.size() && i < points && slot.getStepValueDoLimit (fx[c], par[c], text, step))
        products.setParameterValueForModifier (id, (unsigned int) ((points + 2) * c + 2 + i), step);

    // Read back from the model instead of computed from the text, so the record gets the stored
    // value, and keeps matching the model when the input was refused.
    const auto v = slot.getNormalizedModifierValue (id, c, i);
    const SafePointer<ModifierView> alive (this);

    // The check on alive stands first in the condition, so if the command below deletes the view,
    // the loop ends before modifierRecords is touched again.
    for (int r = 0; alive != nullptr && r < modifierRecords.size(); ++r)
    {
        auto& record = modifierRecords.getReference (r);

        if (record.modifierId != id)
            continue;

        if (juce::isPositiveAndBelow (i, record.curveValues[(size_t) c].size()))
            record.curveValues[(size_t) c].set (i, v);

        invokeCommand (ApplicationCommandIds::modifierValuesHasChanged);
    }
}

void ModifierView::onExpressionPedalSenseChanged()
{
    auto* product = dataModel->products.getCurrentProduct();

    // Requires both the first record and a button, so a call before the tab has been filled does
    // nothing.
    if (product == nullptr || ! product->hasExpressionPedal || modifierRecords.isEmpty()
        || ! modifierRecords.getReference (0).isExpressionPedal || modifierButtons.isEmpty())
        return;

    const auto plugged = dataModel->connectedProduct.expressionPedalSense > 0;
    auto* button = modifierButtons.getFirst();
    showPicture (*button, picture (plugged ? "pedallightgrey_png" : "pedalunplugged_png"), juce::Colours::transparentBlack);
    button->setBounds (largeControlBounds);
}

//==============================================================================
void ModifierView::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Below 410 in either direction the layout stops shrinking and runs past the view's edge;
    // above 720 in width the editor and boxes stop growing.
    const auto W = juce::jlimit (410, 720, w);
    const auto H = juce::jmax (h, 410);

    if (! modifierButtons.isEmpty())
    {
        // The area starts inverted, so the first button sets all four edges. They are measured
        // from the buttons' top left corners: right and bottom are the largest x and y, not outer
        // edges, and users add a button's width or height themselves.
        buttonAreaLeft = w;
        buttonAreaRight = 0;
        buttonAreaTop = h;
        buttonAreaBottom = 0;
        firstButtonWidth = modifierButtons.getFirst()->getWidth();
        firstButtonHeight = modifierButtons.getFirst()->getHeight();

        for (auto* list : { &modifierButtons, &inactiveKnobButtons })
            for (auto* button : *list)
            {
                buttonAreaLeft = juce::jmin (buttonAreaLeft, button->getX());
                buttonAreaRight = juce::jmax (buttonAreaRight, button->getX());
                buttonAreaTop = juce::jmin (buttonAreaTop, button->getY());
                buttonAreaBottom = juce::jmax (buttonAreaBottom, button->getY());
            }
    }

    const auto boxX = buttonAreaRight + 4 * margin + firstButtonWidth;
    const auto boxWidth = W - boxX - 60;
    const int boxY[] = { 83, 127, 171 };

    for (int k = 0; k < 3; ++k)
    {
        auto* box = boxForCurve (k);
        box->setBounds (boxX, boxY[k], boxWidth, 34);
        // Centres the 30 pixel button on its box: for the box at 83 with height 34 this gives 83 +
        // 34 - 17 - 15 = 85, so both have their middle at 100.
        buttonForCurve (k)->setBounds (getX() + w - margin - 30, box->getY() + box->getHeight() - box->getHeight() / 2 - 15, 30, 30);
    }

    // Top 277 and height H - 347 put the bottom at H - 70, which leaves 70 pixels below for the
    // picture row and the point labels. At the least H of 410 the editor is 63 high.
    const juce::Rectangle<int> editor (margin, 277, W - 2 * margin, H - 347);

    if (curveEditor != nullptr)
        curveEditor->setBounds (editor);

    mappingHeading->setBounds (margin, margin, 240, 25);
    rangeHeading->setBounds (margin, editor.getY() - 25, 240, 25);
    // The labels are 80 by 20, so these offsets leave 5 pixels to the editor's right edge and 1
    // pixel to its top and bottom edges.
    maximumLabel->setTopLeftPosition (editor.getRight() - 85, editor.getY() + 1);
    minimumLabel->setTopLeftPosition (editor.getRight() - 85, editor.getBottom() - 21);

    const auto n = pointValueLabels.size();

    if (n >= 1)
    {
        const auto y0 = editor.getBottom() + 39;
        // The same spacing as the editor's points, so that the labels stand below them; a single
        // label has no spacing and stays at the left.
        const auto step = n > 1 ? (float) editor.getWidth() / (float) (n - 1) : 0.0f;

        for (int i = 0; i < n; ++i)
        {
            // Labels are 60 wide. The first starts half a margin left of the editor, the last ends
            // half a margin right of it, and the others subtract 30 to be centred on their point.
            int x = toInt ((float) margin * 0.5f);
            if (i >= 1 && i == n - 1)
                x = toInt ((float) margin * 1.5f + (float) (n - 1) * step - 60.0f);
            else if (i >= 1)
                x = toInt ((float) margin + ((float) i * step - 30.0f));

            auto* value = pointValueLabels.getUnchecked (i);
            value->setBounds (x, y0, 60, 20);

            // The unit starts one font height below the value, 12 pixels for these labels, so the
            // two 20 pixel boxes overlap while their texts form two lines.
            if (auto* unit = pointUnitLabels[i])
                unit->setBounds (x, y0 + (int) value->getFont().getHeight(), 60, 20);
        }
    }
}

//==============================================================================
void ModifierView::paint (juce::Graphics& g)
{
    int m = -1, c = -1;
    getIndexesForActiveTabParameter (m, c);

    if (m < 0 || c < 0 || m >= modifierRecords.size() || modifierButtons.isEmpty())
        return;

    const auto W = juce::jlimit (400, 720, getWidth());
    // Falls back to the first button, which exists because of the check above, so that there is a
    // place for the wire to start.
    auto b = indexOfFirstModifierButtonOn();
    if (b < 0)
        b = 0;

    const auto& selected = *modifierButtons.getUnchecked (b);
    paintWire (g, selected, b);

    const auto large = tabName == GroupType::wemp || tabName == GroupType::expressionPedal;

    if (! large)
        for (auto* button : modifierButtons)
        {
            g.setColour (findColour (button == &selected ? lightColourId : wireColourId));
            // The ring lies 3.5 pixels outside the button: 54 pixels give a circle of 61, and a 17
            // pixel toggle one of 24. The width serves for both directions because these buttons
            // are square.
            g.drawEllipse ((float) button->getX() - 3.5f, (float) button->getY() - 3.5f, (float) button->getWidth() + 7.0f, (float) button->getWidth() + 7.0f, 2.4f);
        }

    const auto& record = modifierRecords.getReference (m);
    const auto editorBottom = curveEditor != nullptr ? curveEditor->getBottom() : 0;

    if (large)
    {
        const auto wemp = tabName == GroupType::wemp;
        const auto& outline = fittedPicture (picture (wemp ? "footswitchoutline_png" : "pedaloutline_png"), largeControlBounds.getBottomRight() - largeControlBounds.getPosition(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, findColour (lightColourId));
        g.drawImageAt (outline, largeControlBounds.getX(), largeControlBounds.getY());

        // The row hangs from the editor: a footswitch tab without one has no row.
        if (curveEditor != nullptr)
            paintRow (g, wemp ? footswitchPictures : pedalPictures, dataModel->connectedProduct.activeSlot.getNumberOfCurvePointsForModifier (record.modifierId), editorBottom + 9, W);
    }
    else if (curveEditor != nullptr)
    {
        // One picture per point of the curve, so the row lines up with the points of the editor
        // above it.
        const auto n = record.curveValues[(size_t) c].size();

        if (record.modifierType == Type::toggleSwitch)
            paintRow (g, togglePictures, n, editorBottom, W);
        else if (record.modifierType == Type::potentiometer)
            paintRow (g, knobPictures, n, editorBottom + 3, W);
    }
}

// Draws the link from the selected button to the three boxes: out of the button, sideways to a
// trunk 24 pixels left of the boxes, and from there a branch into each box's middle. It relies on
// the button area and box bounds computed by resized.
void ModifierView::paintWire (juce::Graphics& g, const juce::Component& button, int buttonIndex) const
{
    using juce::MathConstants;
    constexpr auto halfPi = MathConstants<float>::halfPi;
    constexpr auto pi = MathConstants<float>::pi;

    const auto xB = (float) (button.getX() + button.getWidth() / 2);
    const auto xP = (float) parameterBox1->getX();
    const auto half = parameterBox1->getHeight() / 2;
    const auto y1 = (float) (parameterBox1->getY() + half);
    const auto y2 = (float) (parameterBox2->getY() + half);
    const auto y3 = (float) (parameterBox3->getY() + half);
    const auto by = (float) button.getY();

    juce::Path wire;
    float yH = 0.0f;

    // Buttons in the upper part of the area send the wire over the top, the others below. With
    // tops from 50 to 150 and a height of 54 the limit is 50 + 0.4 * 154 = 111.6, so a button at
    // 50 goes up and one at 150 goes down. A tab with a single button takes the upper route, as
    // its own y is the area's top.
    if ((float) buttonAreaTop + 0.4f * (float) (buttonAreaBottom - buttonAreaTop + firstButtonHeight) > by)
    {
        const auto toggle = dataModel->connectedProduct.activeSlot.modifierIsAToggleSwitch (
            dataModel->connectedProduct.activeSlot.getModifierIdForTab (tabIndex, buttonIndex));
        const auto o = toggle ? 10.0f : 7.0f;
        const auto r = toggle ? 33.0f : 6.0f;
        // For a knob at y = 80 the wire starts at 52.5 and runs sideways at 42.5. A toggle at the
        // same height starts at 49.5 and, with its longer riser, runs at 12.5.
        const auto yT = by - 3.5f - o - 17.0f;
        yH = yT - r - 4.0f;

        wire.startNewSubPath (xB, yT);
        wire.lineTo (xB, yT - r);
        // JUCE measures arc angles clockwise from twelve o'clock, so this quarter goes from the
        // left side to the top and joins the riser to the horizontal run at yH, 4 pixels higher.
        wire.addCentredArc (xB + 4.0f, yT - r, 4.0f, 4.0f, 0.0f, -halfPi, 0.0f);
        wire.lineTo (xP - 62.0f, yH);

        wire.startNewSubPath (xP - 34.0f, yH);
        wire.lineTo (xP - 28.0f, yH);
        wire.addCentredArc (xP - 28.0f, yH + 4.0f, 4.0f, 4.0f, 0.0f, 0.0f, halfPi);
        // The trunk comes down past the first two boxes and bends into the third, which is why the
        // third branch starts 4 pixels further right, at the end of the bend, than the other two.
        wire.lineTo (xP - 24.0f, y3 - 2.5f);
        wire.addCentredArc (xP - 20.0f, y3 - 4.0f, 4.0f, 4.0f, 0.0f, pi, 1.5f * pi, true);

        wire.startNewSubPath (xP - 24.0f, y1);
        wire.lineTo (xP, y1);
        wire.startNewSubPath (xP - 24.0f, y2);
        wire.lineTo (xP, y2);
        wire.startNewSubPath (xP - 20.0f, y3);
        wire.lineTo (xP, y3);
    }
    else
    {
        // Measured from the lowest row of buttons and not from the selected one, so the horizontal
        // run lies below the whole area. buttonAreaBottom is a top edge, and the square button's
        // width stands in for its height.
        const auto yS = (float) buttonAreaBottom + (float) button.getWidth() + 3.5f + 7.0f;
        yH = yS + 10.0f;

        wire.startNewSubPath (xB, yS);
        wire.lineTo (xB, yS + 6.0f);
        wire.addCentredArc (xB + 4.0f, yS + 6.0f, 4.0f, 4.0f, 0.0f, 1.5f * pi, pi, true);
        wire.lineTo (xP - 62.0f, yH);

        wire.startNewSubPath (xP - 34.0f, yH);
        wire.lineTo (xP - 28.0f, yH);
        wire.addCentredArc (xP - 28.0f, yH - 4.0f, 4.0f, 4.0f, 0.0f, pi, halfPi, true);
        // The mirror image of the other branch: the trunk rises from below and bends into the
        // first box, so here the first branch is the one starting at the end of the bend.
        wire.lineTo (xP - 24.0f, y1 + 4.0f);
        wire.addCentredArc (xP - 20.0f, y1 + 4.0f, 4.0f, 4.0f, 0.0f, 1.5f * pi, 2.0f * pi, true);

        wire.startNewSubPath (xP - 20.0f, y1);
        wire.lineTo (xP, y1);
        wire.startNewSubPath (xP - 24.0f, y2);
        wire.lineTo (xP, y2);
        wire.startNewSubPath (xP - 24.0f, y3);
        wire.lineTo (xP, y3);
    }

    // The icon sits in the wire's gap between xP - 62 and xP - 34.
    g.setColour (findColour (iconColourId));
    // The icon is 18 wide and spans xP - 57 to xP - 39, which leaves 5 pixels of the gap free on
    // both sides.
    g.drawImageAt (fittedPicture (linkIcon, { 18, 11 }, juce::RectanglePlacement::stretchToFit, juce::Colours::transparentBlack), toInt (xP - 57.0f), toInt (yH - 6.0f));

    g.setColour (findColour (wireColourId));
    g.strokePath (wire, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ModifierView::paintRow (juce::Graphics& g, const juce::OwnedArray<juce::Image>& pictures, int n, int top, int width) const
{
    if (n <= 0)
        return;

    // Pictures are 7 percent of the width, truncated: 720 gives 50. The drawing position subtracts
    // half of that share, 25.2 pixels, to centre the picture on its point.
    const auto size = toInt (0.07f * (float) width);
    const auto step = n > 1 ? (float) (width - 2 * margin) / (float) (n - 1) : 0.0f;

    // Stops at the shorter of the two, so a curve with more points than there are pictures leaves
    // its last points without one.
    for (int i = 0; i < n && i < pictures.size(); ++i)
    {
        // A single picture has no spacing to follow: it stands in the middle.
        auto centre = n == 1 ? (float) width / 2.0f : (float) margin + (float) i * step;
        // The end pictures move inwards by half a margin, while those between stay exactly at
        // their point's x.
        if (n > 1 && i == 0)
            centre += (float) (margin / 2);
        else if (n > 1 && i == n - 1)
            centre -= (float) (margin / 2);

        g.drawImageAt (fittedPicture (*pictures.getUnchecked (i), { size, size }, juce::RectanglePlacement::centred, findColour (wireColourId)), toInt (centre - 0.035f * (float) width), top);
    }
}

// Scales a picture once for a given source, size, placement and mask, and returns the stored
// result on later calls, so repeated painting skips the costly resampling. A transparent mask
// keeps the picture's own colours; any other mask fills its shape with that colour.
const juce::Image& ModifierView::fittedPicture (const juce::Image& source, juce::Point<int> size, juce::RectanglePlacement placement, juce::Colour mask) const
{
    const auto key = std::make_tuple (static_cast<const void*> (source.getPixelData()), size.x, size.y, placement.getFlags(), mask.getARGB());
    const auto found = fittedPictures.find (key);

    if (found != fittedPictures.end())
        return found->second.second;

    // The image is cleared to transparent and at least one pixel in each direction, as a
    // juce::Image needs a positive size. An invalid source leaves it blank, and that blank is
    // stored like any other result.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, size.x), juce::jmax (1, size.y), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The colour's opacity also applies to an image drawn normally, so opaque black is set
        // there to draw the picture at full strength; it does not tint it.
        g.setColour (mask.isTransparent() ? juce::Colours::black : mask);
        if (source.isValid())
            g.drawImage (source, image.getBounds().toFloat(), placement, ! mask.isTransparent());
    }

    // The entry keeps its source alive, so no other picture can take over the source's address.
    return fittedPictures.emplace (key, std::make_pair (source, image)).first->second.second;
}
