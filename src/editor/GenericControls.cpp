/*
 * Draws the editor's switches and device setting controls and carries their presses to the parent
 * component. A press on a GenericControlComponentBase switch does not change its state: postPress
 * sends the switch's commandId to the parent, which has to set onState and then call
 * controlValueChanged or dataValueChanged to move the thumb. CommandProtocolSettingsControl is
 * such a parent; it stores the flipped value in the connected product before it moves its switch
 * and passes the id further up. CommandProtocolNumberSettingControl does the same job for a
 * number, driven by its value callback. Both setting controls ignore input until
 * loadValueFromDevice has succeeded once.
 */
#include "editor/GenericControls.h"

#include "ui/BinaryDataHelper.h"
#include "ui/LookAndFeel.h"

#include <atomic>

namespace
{
constexpr juce::uint32 labelTextColour = qv_colours::brightText;

// Scales the image to fit the box, centred and with its proportions kept. An invalid image or an
// empty box draws nothing.
void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box)
{
    if (image.isValid() && ! box.isEmpty())
        g.drawImage (image, box.toFloat(), juce::RectanglePlacement::centred);
}

void paintDipThumb (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour body, juce::Colour bars)
{
    const auto tw = (float) bounds.getWidth();
    const auto th = bounds.getHeight();
    g.setColour (body);
    g.fillRoundedRectangle (bounds.toFloat(), 4.0f);

    g.setColour (bars);
    const auto barWidth = 0.49f * tw;
    const auto barX = (tw - barWidth) * 0.5f;
    // Top edge of the middle bar: half the height, less half of the bar's height of 2, plus half a
    // pixel. A thumb 20 high gives 9.5, so the three bars start at 5.5, 9.5 and 13.5 with gaps of
    // 2 between them.
    const auto middleY = (float) (th / 2) - 1.0f + 0.5f;

    for (const auto offset : { 0.0f, -4.0f, 4.0f })
        g.fillRoundedRectangle (barX, middleY + offset, barWidth, 2.0f, 1.0f);
}

// Presents a switch to assistive technology as a toggle button. The checked state is read from
// onState on every query, so there is no second copy to keep in step; the press action runs the
// callback it was given.
class SwitchAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit SwitchAccessibilityHandler (GenericControlComponentBase& s, std::function<void()> press)
        : juce::AccessibilityHandler (s, juce::AccessibilityRole::toggleButton, juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, std::move (press)))
        , control (s)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return control.onState ? state.withChecked() : state;
    }

private:
    GenericControlComponentBase& control;
};
} // namespace

//==============================================================================
GenericControlComponentBase::GenericControlComponentBase()
{
    // Lets the switch take the keyboard focus, so that key presses reach keyPressed.
    setWantsKeyboardFocus (true);
}

// Hands out a different id on each call, so a parent with several switches can tell which one was
// pressed. The counter is raised before it is returned: the first id is firstCommandId + 1, not
// firstCommandId itself.
int GenericControlComponentBase::nextCommandId()
{
    static std::atomic<int> counter { firstCommandId };
    return ++counter;
}

void GenericControlComponentBase::mouseDown (const juce::MouseEvent&)
{
    postPress();
}

bool GenericControlComponentBase::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        postPress();
        // True marks the key as used; for other keys the false below lets the parent components
        // try them.
        return true;
    }

    return false;
}

void GenericControlComponentBase::postPress()
{
    // A commandId of -1 means there is no command to send. The message is queued, so the parent's
    // handleCommandMessage runs after this call has returned, and onState is still the old value
    // here.
    if (commandId != -1)
        if (auto* parent = getParentComponent())
            parent->postCommandMessage (commandId);
}

void GenericControlComponentBase::announceState()
{
    // There is no handler while the component is not in a window on screen, for example, and then
    // nothing is announced.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> GenericControlComponentBase::createAccessibilityHandler()
{
    // An assistive press takes the same route as a click or a key, so the parent cannot tell them
    // apart.
    return std::make_unique<SwitchAccessibilityHandler> (*this, [this]
                                                         { postPress(); });
}

//==============================================================================
uiControlComponentOnOffThumb::uiControlComponentOnOffThumb()
    : image (BinaryDataHelper::getDisplayDependentFromMemory ("onoffthumb_png", 31))
    , disabledImage (BinaryDataHelper::getDisplayDependentFromMemory ("onoffthumbdisabled_png", 31))
{
}

// The thumb lies on top of the switch and receives the click itself. It hands the event on,
// converted to the parent's coordinates, so that pressing the thumb works like pressing the track.
void uiControlComponentOnOffThumb::mouseDown (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDown (e.getEventRelativeTo (parent));
}

void uiControlComponentOnOffThumb::paint (juce::Graphics& g)
{
    drawImageFitted (g, isEnabled() ? image : disabledImage, getLocalBounds());
}

//==============================================================================
GenericOnOff::GenericOnOff (const juce::String& title)
    : trackImage (BinaryDataHelper::getDisplayDependentFromMemory ("onofftrack_png", 33))
    , disabledTrackImage (BinaryDataHelper::getDisplayDependentFromMemory ("onofftrackdisabled_png", 33))
{
    commandId = nextCommandId();
    setName (title);
    // The title is the text assistive technology reads out for the switch.
    setTitle (title);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::left);
    titleLabel.setEditable (false, false);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (labelTextColour));
    titleLabel.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont().withHorizontalScale (1.0f));
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (thumb);
}

GenericOnOff::~GenericOnOff()
{
    // False drops a running animation without moving the thumb to its target, which no longer
    // matters while the switch is being destroyed.
    animator.cancelAllAnimations (false);
}

void GenericOnOff::enablementChanged()
{
    // The track and the thumb both pick their image by isEnabled when painting; repainting the
    // switch repaints the thumb inside it as well.
    repaint();
}

void GenericOnOff::paint (juce::Graphics& g)
{
    drawImageFitted (g, isEnabled() ? trackImage : disabledTrackImage, trackBounds());
}

// Depends on the track and thumb positions stored by resized, so its result is meaningful only
// after a layout. The two states differ in x alone, which keeps the movement horizontal.
juce::Rectangle<int> GenericOnOff::thumbBoundsFor (bool on) const
{
    const auto thumbWidth = (int) std::ceil ((float) trackHeight * thumbWidthPerTrackHeight);
    const auto thumbHeight = (int) ((float) thumbWidth / thumbWidthPerThumbHeight);
    return { on ? thumbXOn : thumbXOff, trackTop + (trackHeight - thumbWidth) / 2 - 1, thumbWidth, thumbHeight };
}

void GenericOnOff::resized()
{
    const auto w = getWidth(), h = getHeight();
    trackTop = h / 2;
    trackHeight = 33;
    trackWidth = (int) ((float) trackHeight / trackHeightPerTrackWidth);
    titleLabel.setBounds (0, 0, w, h / 2);

    const auto thumbWidth = (int) std::ceil ((float) trackHeight * thumbWidthPerTrackHeight);
    const auto thumbHeight = (int) ((float) thumbWidth / thumbWidthPerThumbHeight);
    // Splits the track's width left over by two thumb extents into three equal gaps: before,
    // between and after the two resting places. If the track were 70 wide and thumbHeight 29, the
    // margin would be 4, thumbXOff 5 and thumbXOn 38.
    const auto margin = (trackWidth - 2 * thumbHeight) / 3;
    thumbXOff = margin + 1;
    thumbXOn = trackWidth - thumbHeight - margin + 1;

    // A running animation would keep pulling the thumb towards bounds computed for the old layout,
    // so it is stopped before the thumb is placed.
    animator.cancelAnimation (&thumb, false);
    thumb.setBounds (thumbBoundsFor (onState));
}

void GenericOnOff::moveThumb()
{
    // Aims at the place for the current onState, so the state must be set before this is called.
    // Equal start and end speeds make the movement even.
    animator.animateComponent (&thumb, thumbBoundsFor (onState), 1.0f, thumbAnimationMs, false, 1.0, 1.0);
    announceState();
}

// A change made by the user and one coming from the data are treated alike here: the thumb moves
// and the state is announced.
void GenericOnOff::controlValueChanged()
{
    moveThumb();
}

void GenericOnOff::dataValueChanged()
{
    moveThumb();
}

//==============================================================================
uiControlComponentDipSwitchThumb::uiControlComponentDipSwitchThumb()
{
    setInterceptsMouseClicks (false, false);
}

void uiControlComponentDipSwitchThumb::paint (juce::Graphics& g)
{
    paintDipThumb (g, getLocalBounds(), findColour (qv_ColourIds::panelColourId), findColour (qv_ColourIds::disabledColourId));
}

uiControlComponentDipSwitchThumbActive::uiControlComponentDipSwitchThumbActive()
{
    // A press on the thumb is a press on the switch.
    setInterceptsMouseClicks (false, false);
}

void uiControlComponentDipSwitchThumbActive::paint (juce::Graphics& g)
{
    paintDipThumb (g, getLocalBounds(), findColour (qv_ColourIds::brightTextColourId), findColour (qv_ColourIds::darkestColourId));
}

//==============================================================================
juce::Rectangle<int> DipSwitchGeometry::thumbBounds (bool on)
{
    // The thumb is sized from the track's width, and its width then follows from its height. Only
    // y depends on the state, since this track runs vertically.
    const auto thumbHeight = (int) std::ceil ((float) trackWidth * thumbHeightPerTrackWidth);
    const auto thumbWidth = (int) ((float) thumbHeight / thumbHeightPerThumbWidth);
    return { (trackWidth - thumbHeight) / 2 + 1, on ? thumbYOn : thumbYOff, thumbWidth, thumbHeight };
}

juce::Rectangle<int> DipSwitchGeometry::upperLabelBounds (int width)
{
    // Takes a third of the width, less half the track's width and 5. With a width of 300 and a
    // track width of 30, the label would start at x 46 and be 80 wide.
    return { trackWidth + 16, trackTop, width / 3 - trackWidth / 2 - 5, trackWidth };
}

juce::Rectangle<int> DipSwitchGeometry::lowerLabelBounds (int width)
{
    // Places the label beside the lower end of the track: its bottom edge comes out at trackTop +
    // trackLength. With a top of 20, a length of 60 and a width of 30, it would span y 50 to 80.
    return { trackWidth + 16, trackLength - trackWidth + trackTop, width / 3 - trackWidth / 2 - 5, trackWidth };
}

void DipSwitchGeometry::setUpLabel (juce::Label& label)
{
    label.setJustificationType (juce::Justification::left);
    label.setEditable (false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (labelTextColour));
    label.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont().withHorizontalScale (1.0f));
    // Clicks on the text fall through to the switch behind it.
    label.setInterceptsMouseClicks (false, false);
}

//==============================================================================
DipSwitch::DipSwitch()
{
    DipSwitchGeometry::setUpLabel (upperLabel);
    DipSwitchGeometry::setUpLabel (lowerLabel);
    addAndMakeVisible (thumb);
    addAndMakeVisible (upperLabel);
    addAndMakeVisible (lowerLabel);
}

DipSwitch::~DipSwitch()
{
    animator.cancelAllAnimations (false);
}

void DipSwitch::paint (juce::Graphics& g)
{
    g.setColour (findColour (qv_ColourIds::disabledColourId));
    g.fillRoundedRectangle (DipSwitchGeometry::trackBounds().toFloat(), 6.0f);
}

void DipSwitch::resized()
{
    animator.cancelAnimation (&thumb, false);
    thumb.setBounds (DipSwitchGeometry::thumbBounds (onState));
    upperLabel.setBounds (DipSwitchGeometry::upperLabelBounds (getWidth()));
    lowerLabel.setBounds (DipSwitchGeometry::lowerLabelBounds (getWidth()));
}

void DipSwitch::setOnState (bool on)
{
    // Recorded before the animation starts, so a resize during the movement puts the thumb at the
    // new end. Unlike VirtualDipSwitch, nothing is announced here.
    onState = on;
    // Keeps the thumb's present x and size and changes only its y.
    const auto target = thumb.getBounds().withY (DipSwitchGeometry::thumbBounds (on).getY());
    animator.animateComponent (&thumb, target, 1.0f, GenericControlComponentBase::thumbAnimationMs, false, 1.0, 1.0);
}

//==============================================================================
VirtualDipSwitch::VirtualDipSwitch (const juce::String& upper, const juce::String& lower)
    : upperText (upper)
    , lowerText (lower)
{
    commandId = nextCommandId();
    setName (upper + " / " + lower);
    setTitle (upper + " / " + lower);
    DipSwitchGeometry::setUpLabel (upperLabel);
    DipSwitchGeometry::setUpLabel (lowerLabel);
    addAndMakeVisible (thumb);
    addAndMakeVisible (upperLabel);
    addAndMakeVisible (lowerLabel);
}

VirtualDipSwitch::~VirtualDipSwitch()
{
    animator.cancelAllAnimations (false);
}

void VirtualDipSwitch::paint (juce::Graphics& g)
{
    g.setColour (findColour (qv_ColourIds::darkestColourId));
    g.fillRoundedRectangle (DipSwitchGeometry::trackBounds().toFloat(), 6.0f);
    // The texts are copied to the labels on every paint, so a change to upperText or lowerText
    // shows after the next repaint. A label ignores text it already holds, so this does not
    // trigger paint after paint.
    upperLabel.setText (upperText, juce::dontSendNotification);
    lowerLabel.setText (lowerText, juce::dontSendNotification);
}

void VirtualDipSwitch::resized()
{
    animator.cancelAnimation (&thumb, false);
    thumb.setBounds (DipSwitchGeometry::thumbBounds (onState));
    upperLabel.setBounds (DipSwitchGeometry::upperLabelBounds (getWidth()));
    lowerLabel.setBounds (DipSwitchGeometry::lowerLabelBounds (getWidth()));
}

void VirtualDipSwitch::moveThumb()
{
    animator.animateComponent (&thumb, DipSwitchGeometry::thumbBounds (onState), 1.0f, thumbAnimationMs, false, 1.0, 1.0);
    announceState();
}

void VirtualDipSwitch::controlValueChanged()
{
    moveThumb();
}

void VirtualDipSwitch::dataValueChanged()
{
    moveThumb();
}

//==============================================================================
namespace
{
// The name line above a device setting's control, in the switches' label style.
void setUpSettingName (juce::Label& label, const juce::String& name)
{
    DipSwitchGeometry::setUpLabel (label);
    label.setText (name, juce::dontSendNotification);
    // Without the label's usual border the name starts exactly at the control's left edge.
    label.setBorderSize ({});
}
} // namespace

CommandProtocolSettingsControl::CommandProtocolSettingsControl (const juce::String& group,
                                                                const juce::String& settingKey,
                                                                const juce::String& upperText,
                                                                const juce::String& lowerText,
                                                                const juce::String& settingName)
    : dipSwitch (upperText, lowerText)
    , groupName (group)
    , key (settingKey)
{
    addAndMakeVisible (dipSwitch);
    setUpSettingName (nameLabel, settingName);
    addAndMakeVisible (nameLabel);
    // A setting without a display name goes by its key, so it can still be told apart by name and
    // title.
    setName (settingName.isNotEmpty() ? settingName : settingKey);
    setTitle (getName());
}

void CommandProtocolSettingsControl::resized()
{
    dipSwitch.setBounds (getLocalBounds());
    // The switch's track starts lower: its name stands in the free band above it.
    nameLabel.setBounds (0, 0, getWidth(), nameHeight);
}

// Accepts only 0 and 1. A failed read or any other value returns false and leaves the switch,
// initialValue and hasValue as they were, so a value loaded earlier stays in use.
bool CommandProtocolSettingsControl::loadValueFromDevice()
{
    int value = -1;

    if (! dataModel->connectedProduct.getSettingsValue (groupName, key, value) || (value != 0 && value != 1))
        return false;

    initialValue = value == 1;
    dipSwitch.onState = initialValue;
    hasValue = true;
    dipSwitch.dataValueChanged();
    return true;
}

void CommandProtocolSettingsControl::handleCommandMessage (int id)
{
    // Reacts only to this control's own switch. Until a value has been loaded a press does
    // nothing, because flipping an unknown state could write the wrong value.
    if (id != dipSwitch.commandId || ! isEnabled() || ! hasValue)
        return;

    const auto newState = ! dipSwitch.onState;

    // Stored before the switch moves: if the product refuses the value, the thumb stays where it
    // was and the parent hears nothing.
    if (! dataModel->connectedProduct.setSettingsValue (groupName, key, newState ? 1 : 0))
        return;

    dipSwitch.onState = newState;
    dipSwitch.controlValueChanged();

    if (auto* parent = getParentComponent())
        parent->postCommandMessage (id);
}

//==============================================================================
CommandProtocolNumberSettingControl::CommandProtocolNumberSettingControl (const juce::String& group,
                                                                          const juce::String& settingKey,
                                                                          const juce::String& settingName,
                                                                          int lowest,
                                                                          int highest)
    : groupName (group)
    , key (settingKey)
    , minimum (lowest)
    , maximum (highest)
{
    setUpSettingName (nameLabel, settingName);
    addAndMakeVisible (nameLabel);
    number.setRange (minimum, maximum, 1.0);
    number.setValue (minimum, juce::dontSendNotification);
    // The minimum set above is only a placeholder. The control stays disabled until
    // loadValueFromDevice supplies a real value, so the placeholder cannot be edited and sent.
    number.setEnabled (false);
    number.setName (settingName.isNotEmpty() ? settingName : settingKey);
    number.setTitle (number.getName());
    number.onValueChange = [this]
    { numberChanged(); };
    addAndMakeVisible (number);
    setName (number.getName());
}

void CommandProtocolNumberSettingControl::resized()
{
    nameLabel.setBounds (0, 0, getWidth(), CommandProtocolSettingsControl::nameHeight);
    // Leaves a gap of 2 under the name and never grows wider than 160: a control 400 wide gets a
    // box of 160, one 120 wide a box of 120.
    number.setBounds (0, CommandProtocolSettingsControl::nameHeight + 2, juce::jmin (getWidth(), 160), 33);
}

bool CommandProtocolNumberSettingControl::loadValueFromDevice()
{
    int value = -1;

    // Values outside the range are rejected, not clamped. With a range of 1 to 10, a device value
    // of 12 returns false, where the slider alone would show 10, a value the device does not hold.
    if (! dataModel->connectedProduct.getSettingsValue (groupName, key, value) || value < minimum || value > maximum)
        return false;

    // Set silently; a notification would run numberChanged and, once hasValue is true, write the
    // value just read back to the product.
    number.setValue (value, juce::dontSendNotification);
    number.setEnabled (true);
    hasValue = true;
    return true;
}

void CommandProtocolNumberSettingControl::numberChanged()
{
    if (! hasValue || ! isEnabled())
        return;

    // The slider works in doubles, while the setting is stored as an int.
    const auto value = juce::roundToInt (number.getValue());

    // The parent is told only once the model holds the value it sends.
    if (! dataModel->connectedProduct.setSettingsValue (groupName, key, value))
        return;

    // With a commandId of -1 the value is still stored, but the parent is not told.
    if (auto* parent = getParentComponent(); parent != nullptr && commandId != -1)
        parent->postCommandMessage (commandId);
}
