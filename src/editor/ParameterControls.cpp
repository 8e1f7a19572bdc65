/*
 * Puts a knob, a switch or a drop-down on one effect parameter and keeps it in step with the model
 * in both directions. A user's change ends in writeModel and a change message to the listeners. A
 * call to dataValueChanged runs the other way: it reads the active slot and moves the widget
 * without writing the value back. The switch and the drop-down take the new value at once, while
 * the knob glides there on a timer. The base class also places and tints the marker shown when a
 * visible modifier controls the parameter.
 */
#include "editor/ParameterControls.h"

#include "editor/SliderPopup.h"
#include "ui/BinaryDataHelper.h"
#include "ui/LookAndFeel.h"

namespace
{
// The chain-link picture's proportions, which the marker keeps at any height.
constexpr int markerPictureWidth = 54;
constexpr int markerPictureHeight = 33;
} // namespace

//==============================================================================
ParameterControlComponentBase::ParameterControlComponentBase (int effect, int parameter, const juce::String& name)
    : markerImage (BinaryDataHelper::getDisplayDependentFromMemory ("chainlink_png", markerPictureHeight))
{
    // The array owns this object and getInfo dereferences its first entry, so it has to exist
    // before the derived constructors read the range and value from it.
    parameterInfo.add (new ParameterInfo (effect, parameter, name));
    setName (name);
    setTitle (name);
    // Presses, releases and double clicks on the knob, labels and switches reach the control.
    addMouseListener (this, true);
}

ParameterControlComponentBase::~ParameterControlComponentBase()
{
    removeMouseListener (this);
}

// Writes go through products, while the controls read values back through the active slot. The
// step is passed on unchecked, so callers bring it into the parameter's range first.
bool ParameterControlComponentBase::writeModel (int step)
{
    const auto& info = getInfo();
    return dataModel->products.setParameterValueForEffect (static_cast<unsigned int> (info.effectIndex), static_cast<unsigned int> (info.parameterIndex), step);
}

void ParameterControlComponentBase::setMarker (int x, int y, int height)
{
    markerHeight = height;
    // Multiplying before dividing keeps the proportion in whole numbers: a height of 11 gives 11 *
    // 54 / 33 = 18, whereas 54 / 33 on its own would round down to 1.
    markerWidth = height * markerPictureWidth / markerPictureHeight;
    markerX = x;
    markerY = y;
}

void ParameterControlComponentBase::drawMarker (juce::Graphics& g, int disabledColourId)
{
    if (! getInfo().hasVisibleModifier() || ! markerImage.isValid())
        return;

    g.setColour (findColour (isEnabled() ? markerColourId : disabledColourId));
    // The last argument makes the picture a stencil: its alpha channel is filled with the colour
    // set above, so the picture's own colours never show.
    g.drawImage (markerImage, markerX, markerY, markerWidth, markerHeight, 0, 0, markerImage.getWidth(), markerImage.getHeight(), true);
}

//==============================================================================
ParameterControlComponentSlider::ParameterControlComponentSlider (int effect, int parameter, const juce::String& name, SliderPopup* popup, int glideIntervalMs)
    : ParameterControlComponentBase (effect, parameter, name)
    , sliderPopup (popup)
    , glideInterval (juce::jmax (1, glideIntervalMs))
{
    const auto& info = getInfo();

    nameLabel.setText (name, juce::dontSendNotification);
    nameLabel.setEditable (false, false);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (labelTextColour));
    nameLabel.setFont (qv_lookAndFeelHelpers::getDefaultSmallMediumFont().withHorizontalScale (1.0f));

    // The label does not open an editor on its own clicks; mouseDoubleClick opens it, and the
    // listener added below receives the typed text.
    valueLabel.setEditable (false, false);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setFont (qv_lookAndFeelHelpers::getDefaultLargeFont().boldened().withHorizontalScale (1.0f));
    valueLabel.addListener (this);

    unitLabel.setEditable (false, false);
    unitLabel.setJustificationType (juce::Justification::centredTop);
    unitLabel.setColour (juce::Label::textColourId, juce::Colour (labelTextColour));
    unitLabel.setFont (qv_lookAndFeelHelpers::getDefaultSmallMediumFont().withHorizontalScale (1.0f));

    slider.setName (name);
    slider.setTitle (name);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The angles run clockwise from the top: 234 degrees at the lower left to 486, which is 126 at
    // the lower right, a sweep of 252 degrees. The final true stops the knob at either end instead
    // of letting it wrap round.
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A slider needs a range of at least one step; the model keeps a single-valued parameter at its value.
    slider.setRange (info.minimum, juce::jmax (info.minimum + 1, info.maximum), 1.0);
    slider.setSliderSnapsToMousePosition (true);
    // Tab reaches the knob, and the arrow keys turn it a step at a time.
    slider.setWantsKeyboardFocus (true);
    slider.setScrollWheelEnabled (false);
    slider.setAlwaysOnTop (true);

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (valueLabel);
    addAndMakeVisible (unitLabel);
    addAndMakeVisible (slider);

    showStep (info.value);
    // Without a notification: the model already holds the value, and a deferred write-back could
    // overwrite a value the device sends meanwhile.
    slider.setValue (info.value, juce::dontSendNotification);
    slider.addListener (this);
}

ParameterControlComponentSlider::~ParameterControlComponentSlider()
{
    stopTimer (glideTimerId);
    slider.removeListener (this);
    valueLabel.removeListener (this);
}

// Setting the texts without a notification matters for valueLabel: otherwise labelTextChanged
// would take each displayed value for one the user typed and write it to the model.
void ParameterControlComponentSlider::showStep (int step)
{
    const auto& info = getInfo();
    juce::String valueText, unitText;
    activeSlot().stepToDisplay (info.effectIndex, info.parameterIndex, step, valueText, unitText);
    valueLabel.setText (valueText, juce::dontSendNotification);
    unitLabel.setText (unitText, juce::dontSendNotification);
}

// Runs when the knob's value changes with a notification, but not during a glide. With minimum and
// maximum both 5 the slider spans 5 to 6, and a turn to 6 is still shown and written as 5. The
// inner jmax keeps the limits in the order jlimit requires.
void ParameterControlComponentSlider::controlValueChanged()
{
    // The slider of a single-valued parameter has one step more than the parameter.
    const auto step = juce::jlimit (getInfo().minimum, juce::jmax (getInfo().minimum, getInfo().maximum), (int) slider.getValue());
    showStep (step);
    writeModel (step);

    if (sliderPopup != nullptr)
        sliderPopup->updateContent (this);

    sendChangeMessage();
}

void ParameterControlComponentSlider::dataValueChanged()
{
    auto& info = getInfo();
    info.value = activeSlot().getParameterValue (info.effectIndex, info.parameterIndex);

    stopTimer (glideTimerId);
    const auto current = (int) slider.getValue();
    const auto distance = std::abs (info.value - current);
    // About five ticks cover a long way: from 10 to 60 the step is 10. A distance of 23 gives step
    // 4, so a sixth tick covers the last 3. Distances 1 to 9 move one step per tick. The distance
    // is measured from where the knob is now, so a value arriving during a glide redirects it. At
    // distance 0 the first tick only refreshes the texts and stops the timer.
    glideStep = distance >= 1 && distance <= 4 ? 1 : distance / 5;
    startTimer (glideTimerId, glideInterval);
    sendChangeMessage();
}

void ParameterControlComponentSlider::timerCallback (int timerId)
{
    if (timerId != glideTimerId)
        return;

    const auto current = (int) slider.getValue();
    // A value the slider cannot show (outside the range) would keep the glide running for ever.
    const auto target = (int) juce::jlimit (slider.getMinimum(), slider.getMaximum(), (double) getInfo().value);

    if (current == target)
    {
        stopTimer (glideTimerId);
    }
    else
    {
        // glideStep is 0 when the glide began at its target; at least 1 guarantees progress if the
        // knob has moved since.
        const auto step = juce::jmax (1, glideStep);
        // The last move lands exactly on the target; a full step could overshoot and swing around
        // it without end.
        const auto next = std::abs (target - current) <= step ? target : current + (target > current ? step : -step);
        // A notification here would write every intermediate position of the glide to the model.
        slider.setValue (next, juce::dontSendNotification);
    }

    showStep ((int) slider.getValue());
}

void ParameterControlComponentSlider::sliderValueChanged (juce::Slider* changed)
{
    if (changed == &slider)
        controlValueChanged();
}

void ParameterControlComponentSlider::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel)
        return;

    const auto& info = getInfo();
    auto step = 0;

    if (activeSlot().getStepValueDoLimit (info.effectIndex, info.parameterIndex, valueLabel.getText(), step))
        writeModel (step);

    // Unreadable text gives way to the model's value again.
    const auto value = activeSlot().getParameterValue (info.effectIndex, info.parameterIndex);
    // If this moves the knob, controlValueChanged follows later and tells the listeners. If the
    // knob already stands at the value, no notification comes, so showStep below is what replaces
    // the typed text.
    slider.setValue (value, juce::sendNotificationAsync);
    showStep (value);
}

void ParameterControlComponentSlider::paint (juce::Graphics& g)
{
    if (virtualFrontOnly)
    {
        g.setColour (findColour (qv_ColourIds::disabledColourId));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
    }

    drawMarker (g, markerDisabledColourId);
}

void ParameterControlComponentSlider::resized()
{
    const auto w = getWidth(), h = getHeight();
    slider.setBounds (0, 0, w, h);
    valueLabel.setBoundsRelative (0.22f, 0.35f, 0.56f, 0.25f);
    unitLabel.setBounds (slider.getX(), slider.getY() + w / 2 + 12, w, w / 2);
    // The name ends just above the bottom edge: a label height of 17 puts its top 18 pixels up,
    // leaving one pixel free.
    nameLabel.setBounds (slider.getX(), slider.getBottom() - (int) ((float) nameLabelHeight * 1.1f), slider.getWidth(), nameLabelHeight);

    // At 100 by 120 pixels the marker is 11 high and 18 wide, with its corner at 41, 26.
    const auto height = (int) ((float) (h / 6) * 0.55f);
    const auto width = height * markerPictureWidth / markerPictureHeight;
    setMarker (w / 2 - width / 2, (int) ((float) h / 4.5f), height);
}

// The slider covers the whole control, so the press arrives through the listener the base class
// registered for its children. The popup gets its content before it becomes visible, and mouseUp
// hides it again.
void ParameterControlComponentSlider::mouseDown (const juce::MouseEvent&)
{
    if (sliderPopup == nullptr)
        return;

    sliderPopup->updateContent (this);
    sliderPopup->setVisible (true);
}

void ParameterControlComponentSlider::mouseUp (const juce::MouseEvent&)
{
    if (sliderPopup != nullptr)
        sliderPopup->setVisible (false);
}

// The slider lies above valueLabel and takes its clicks, so the editor has to be opened from here.
void ParameterControlComponentSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    valueLabel.showEditor();
}

//==============================================================================
ParameterControlComponentOnOff::ParameterControlComponentOnOff (int effect, int parameter, const juce::String& name)
    : ParameterControlComponentBase (effect, parameter, name)
    , onOff (name)
{
    onOff.onState = getInfo().value > 0;
    addAndMakeVisible (onOff);
}

void ParameterControlComponentOnOff::paint (juce::Graphics& g)
{
    if (virtualFrontOnly)
    {
        g.setColour (findColour (qv_ColourIds::disabledColourId));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    }
}

// The switch fills the control and would cover a marker drawn in paint.
void ParameterControlComponentOnOff::paintOverChildren (juce::Graphics& g)
{
    drawMarker (g, markerDisabledColourId);
}

void ParameterControlComponentOnOff::resized()
{
    const auto h = getHeight();
    onOff.setBounds (getLocalBounds());
    // The marker's middle lies 16 pixels below the control's: at height 66 it is 11 high and
    // starts at 33 + 16 - 5 = 44.
    setMarker (h / 12 + onOff.trackWidth, h / 2 + 33 / 2 - h / 12, h / 6);
}

void ParameterControlComponentOnOff::handleCommandMessage (int id)
{
    // The press arrives as a posted message, so the control may have been disabled since; the
    // state is tested again before anything changes.
    if (id != onOff.commandId || ! isEnabled())
        return;

    onOff.onState = ! onOff.onState;
    writeModel (onOff.onState ? 1 : 0);
    controlValueChanged();
}

// Unlike the knob's and the drop-down's version, this does not write the model. Whoever changes
// onState writes it first, as handleCommandMessage does.
void ParameterControlComponentOnOff::controlValueChanged()
{
    onOff.controlValueChanged();
    sendChangeMessage();
}

void ParameterControlComponentOnOff::dataValueChanged()
{
    const auto& info = getInfo();
    onOff.onState = activeSlot().getParameterValue (info.effectIndex, info.parameterIndex) != 0;
    onOff.dataValueChanged();
    sendChangeMessage();
}

//==============================================================================
ParameterControlComponentComboBox::ParameterControlComponentComboBox (int effect, int parameter, const juce::String& name)
    : ParameterControlComponentBase (effect, parameter, name)
{
    const auto& info = getInfo();

    nameLabel.setText (name, juce::dontSendNotification);
    nameLabel.setEditable (false, false);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (labelTextColour));
    nameLabel.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont().withHorizontalScale (1.0f));
    addAndMakeVisible (nameLabel);

    comboBox.setName (name);
    comboBox.setTitle (name);

    // With a minimum of -12, step -12 gets id 1 and step 0 gets id 13. The space between value and
    // unit also keeps the item text from being empty, which addItem does not accept.
    for (auto k = info.minimum; k <= info.maximum; ++k)
    {
        if (k > info.minimum)
            comboBox.addSeparator();

        juce::String valueText, unitText;
        activeSlot().stepToDisplay (info.effectIndex, info.parameterIndex, k, valueText, unitText);
        comboBox.addItem (valueText + " " + unitText, itemIdForStep (k));
    }

    // The selection is made before the listener is added and without a notification, so building
    // the control writes nothing.
    comboBox.setSelectedId (itemIdForStep (info.value), juce::dontSendNotification);
    comboBox.addListener (this);
    addAndMakeVisible (comboBox);
}

ParameterControlComponentComboBox::~ParameterControlComponentComboBox()
{
    comboBox.removeListener (this);
}

void ParameterControlComponentComboBox::paint (juce::Graphics& g)
{
    if (virtualFrontOnly)
    {
        g.setColour (juce::Colour (0x1aff0000));
        g.fillRoundedRectangle (getLocalBounds().reduced (3).toFloat(), 4.0f);
    }
}

void ParameterControlComponentComboBox::paintOverChildren (juce::Graphics& g)
{
    drawMarker (g, comboMarkerDisabledColourId);
}

void ParameterControlComponentComboBox::resized()
{
    const auto w = getWidth(), h = getHeight();
    comboBox.setBounds (0, h / 2, w, 34);
    nameLabel.setBounds (comboBox.getX(), 0, comboBox.getWidth(), h / 2);

    const auto height = h / 6;
    const auto width = height * markerPictureWidth / markerPictureHeight;
    // 17 is half the box's fixed height of 34, which centres the marker in the box; the other 17
    // is its distance from the right edge.
    setMarker (w - width - 17, comboBox.getY() + 17 - h / 12, height);
}

void ParameterControlComponentComboBox::controlValueChanged()
{
    // An id of 0 means that no item is selected; converting it would give minimum - 1, a step
    // below the range.
    if (const auto id = comboBox.getSelectedId(); id != 0)
        writeModel (stepForItemId (id));

    sendChangeMessage();
}

void ParameterControlComponentComboBox::dataValueChanged()
{
    const auto& info = getInfo();
    // A value outside the range matches no item and leaves the box without a selection.
    comboBox.setSelectedId (itemIdForStep (activeSlot().getParameterValue (info.effectIndex, info.parameterIndex)), juce::dontSendNotification);
    sendChangeMessage();
}

void ParameterControlComponentComboBox::comboBoxChanged (juce::ComboBox* changed)
{
    if (changed == &comboBox)
        controlValueChanged();
}
