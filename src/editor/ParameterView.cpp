/*
 * Builds one tab of parameter controls from the layout JSON and keeps their positions, modifier
 * lists and enabled states current. The constructor creates the controls once and stores each
 * one's element index; resized and the modifier refresh parse the JSON again and use that index to
 * find the element belonging to a control. Change messages travel upwards: a control notifies its
 * view, the view passes on those of link masters, and the owner of the views then re-evaluates
 * them all. Hovering over a control shows a shared help box inside the scrolled content.
 */
#include "editor/ParameterView.h"

#include "editor/EditorJson.h"
#include "ui/LookAndFeel.h"

#include <limits>

namespace keys = editorjson;

namespace
{
// Values of the wrong type read as missing.
int readInt (const juce::var& object, const char* key, int fallback)
{
    const auto& v = object[key];

    if (v.isInt())
        return (int) v;

    // Clamped before narrowing, so 3000000000 reads as 2147483647 instead of wrapping to a
    // negative number.
    if (v.isInt64())
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), (juce::int64) v);

    return fallback;
}

bool readBool (const juce::var& object, const char* key)
{
    const auto& v = object[key];
    // Only a real JSON boolean counts, so the number 1 or the text "true" reads as false.
    return v.isBool() && (bool) v;
}

juce::String readString (const juce::var& object, const char* key)
{
    const auto& v = object[key];
    return v.isString() ? v.toString() : juce::String();
}

juce::StringArray readStrings (const juce::var& object, const char* key)
{
    juce::StringArray strings;

    // getArray gives null for anything but an array, which leaves the list empty.
    if (const auto* array = object[key].getArray())
        for (const auto& entry : *array)
            if (entry.isString())
                strings.add (entry.toString());

    return strings;
}

constexpr int helpBoxWidth = 150;
constexpr int helpBoxHeight = 80;
} // namespace

//==============================================================================
ParameterView::ParameterView (int effect, int subsection)
    : effectIndex (effect)
    , subsectionIndex (subsection)
{
    const auto json = findViewJson();

    // A missing view or broken JSON ends up here as a void value with no array, and the tab then
    // stays without viewport, popup and controls.
    if (const auto* elements = json[keys::parameterViewControls].getArray())
    {
        // The content is a member, so the viewport must not take ownership; false keeps it from
        // deleting the component.
        viewport.setViewedComponent (&content, false);
        viewport.setScrollBarsShown (true, false, true, false);
        addAndMakeVisible (viewport);

        if (readBool (json, keys::shouldShowSliderPopUp))
        {
            // Has to exist before the loop, because the sliders receive its raw pointer in their
            // constructors. Without the flag they receive null.
            sliderPopup = std::make_unique<SliderPopup> (readInt (json, keys::sliderPopupType, -1));
            addChildComponent (*sliderPopup);
        }

        // Counts all elements, including those that get no control below, because the stored
        // indexes refer to the full array.
        builtElementCount = elements->size();
        auto* slot = dataModel->products.getSelectedSlot();
        // Without a selected slot the count is -1, and the range test below then rejects every
        // element.
        const auto parameterCount = slot != nullptr ? slot->getNumberOfParametersForEffect (effect) : -1;

        for (int i = 0; i < elements->size(); ++i)
        {
            const auto& element = elements->getReference (i);
            const auto parameter = readInt (element, keys::controlParameterId, -1);

            // An element naming no parameter of the effect gets no control.
            if (! element.isObject() || parameter < 0 || parameter >= parameterCount)
                continue;

            const auto type = readInt (element, keys::controlType, -1);
            const auto name = readString (element, keys::controlName);
            std::unique_ptr<ParameterControlComponentBase> control;

            // The remainder picks the control: 2 and 5 give a combo box, 1 and 4 an on/off switch,
            // 0 and 3 a slider. A missing type is -1, whose remainder is -1, so it becomes a
            // slider too.
            switch (type % 3)
            {
                case 2:
                    control = std::make_unique<ParameterControlComponentComboBox> (effect, parameter, name);
                    break;
                case 1:
                    control = std::make_unique<ParameterControlComponentOnOff> (effect, parameter, name);
                    break;
                default:
                    control = std::make_unique<ParameterControlComponentSlider> (effect, parameter, name, sliderPopup.get());
                    break;
            }

            // This is the position in the JSON, not in controls: if element 1 of three is skipped,
            // the second control carries index 2.
            control->elementIndex = i;
            control->virtualFrontOnly = readBool (element, keys::isOnlyVisibleInDeveloperView);
            control->addChangeListener (this);
            control->mouseOverHandler = this;
            content.addAndMakeVisible (*control);
            controls.add (control.release());
        }
    }

    updateLinkMasterEnablement();
    modifierControlledParameterHasChanged();

    helpBox = std::make_unique<juce::TextEditor> (juce::String(), 0);
    helpBox->setFont (qv_lookAndFeelHelpers::getDefaultSmallFont().withHorizontalScale (1.0f));
    helpBox->setMultiLine (true, true);
    helpBox->setScrollbarsShown (false);
    helpBox->setReadOnly (true);
    content.addChildComponent (*helpBox);
}

ParameterView::~ParameterView()
{
    for (auto* control : controls)
        control->removeChangeListener (this);

    helpBox.reset();
    sliderPopup.reset();
    controls.clear (true);
    // Detaches the content, which the viewport does not own.
    viewport.setViewedComponent (nullptr, false);
}

juce::var ParameterView::findViewJson() const
{
    const auto* view = editorViewModel->findParameterView (effectIndex, subsectionIndex);
    return view != nullptr ? juce::JSON::parse (view->layoutJson) : juce::var();
}

const juce::Array<juce::var>* ParameterView::matchingControlElements (const juce::var& json) const
{
    const auto* elements = json[keys::parameterViewControls].getArray();
    // Equal counts keep every stored elementIndex within the array, which the unchecked lookups of
    // the callers depend on. Elements that merely swapped places still match, and a control then
    // takes the data now at its index.
    return elements != nullptr && elements->size() == builtElementCount && builtElementCount != 0 ? elements : nullptr;
}

void ParameterView::resized()
{
    const auto width = getWidth(), height = getHeight();

    if (width <= 0)
        return;

    const auto json = findViewJson();

    if (const auto* elements = matchingControlElements (json))
    {
        for (auto* control : controls)
        {
            const auto& element = elements->getReference (control->elementIndex);
            // These are positions within the scrolled content. A missing or mistyped entry counts
            // as 0.
            control->setBounds (readInt (element, keys::x, 0), readInt (element, keys::y, 0), readInt (element, keys::w, 0), readInt (element, keys::h, 0));
        }
    }

    viewport.setBounds (0, 0, width, height);
    // Leaves room for the vertical scroll bar: a JSON width of 600 with a bar of 8 gives 592. The
    // lower limit of 0 covers a missing width, which would otherwise turn negative.
    content.setBounds (0, 0, juce::jmax (0, readInt (json, keys::contentViewWidth, 0) - viewport.getScrollBarThickness()), juce::jmax (0, readInt (json, keys::contentViewHeight, 0)));

    if (sliderPopup != nullptr)
    {
        sliderPopup->setBounds (0, 0, width, height / 2);
        // setBounds calls resized only when the size changes, so this call makes the popup lay
        // itself out in the other cases as well.
        sliderPopup->resized();
    }
}

void ParameterView::paint (juce::Graphics& g)
{
    g.fillAll (findColour (qv_ColourIds::panelColourId));
}

void ParameterView::updateLinkMasterEnablement()
{
    const auto& slot = dataModel->connectedProduct.activeSlot;

    for (auto* control : controls)
    {
        auto& info = control->getInfo();
        info.disabledByLinkMaster = slot.parameterIsDisabledByLinkMaster (info.effectIndex, info.parameterIndex);
        control->setEnabled (! info.disabledByLinkMaster);
    }
}

void ParameterView::modifierControlledParameterHasChanged()
{
    const auto json = findViewJson();
    const auto* elements = matchingControlElements (json);

    // With no matching layout the controls keep the modifiers they already have.
    if (elements == nullptr)
        return;

    for (auto* control : controls)
    {
        const auto& element = elements->getReference (control->elementIndex);
        auto& info = control->getInfo();
        // Emptied first, so repeated refreshes don't pile up duplicates.
        info.modifiers.clear();

        for (const auto& id : readStrings (element, keys::controlledByVisibleModifierIds))
            info.addModifier (id, true);

        // Hidden modifiers join the same list and take part in the sorting; only the flag tells
        // them apart.
        for (const auto& id : readStrings (element, keys::controlledByHiddenModifierIds))
            info.addModifier (id, false);

        info.sortModifiers();
        control->repaint();
    }

    repaint();
}

void ParameterView::modifierCurveRangesHaveChanged()
{
    for (auto* control : controls)
    {
        control->getInfo().updateModifierRanges();
        control->repaint();
    }
}

void ParameterView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* control : controls)
    {
        if (control != source)
            continue;

        const auto& info = control->getInfo();

        // Changes of ordinary parameters stop here. The message sent for a link master is
        // delivered asynchronously, so the other controls update after this callback has returned.
        if (dataModel->connectedProduct.activeSlot.parameterIsLinkMaster (info.effectIndex, info.parameterIndex))
            sendChangeMessage();

        return;
    }
}

void ParameterView::triggerMouseOverEvent (juce::Component* control, juce::String text)
{
    if (control == nullptr || helpBox == nullptr)
        return;

    helpBox->setText (text, true);
    auto y = control->getY() - helpBoxHeight;

    // The box goes above the control unless that would pass the visible top. Unscrolled, a control
    // at y 50 gives 50 - 80 = -30, so the box moves to its lower edge.
    if (y < viewport.getViewPositionY())
        y = control->getBottom();

    // Centred on the control: x 100 and width 60 give 100 + 30 - 75 = 55. Both are children of the
    // content, so no coordinates need converting.
    helpBox->setBounds (control->getX() + control->getWidth() / 2 - helpBoxWidth / 2, y, helpBoxWidth, helpBoxHeight);
    helpBox->setVisible (true);
}

void ParameterView::terminateMouseOverEvent()
{
    if (helpBox == nullptr || ! helpBox->isVisible())
        return;

    helpBox->clear();
    helpBox->setVisible (false);
}

//==============================================================================
ParameterViews::ParameterViews() = default;

ParameterViews::~ParameterViews()
{
    // The views hold this object as a listener, so they are deleted while it is still whole.
    clear();
}

juce::Component* ParameterViews::addView (int effect, int subsection)
{
    auto* view = views.add (new ParameterView (effect, subsection));
    view->addChangeListener (this);
    return view;
}

void ParameterViews::clear()
{
    while (! views.isEmpty())
        views.removeLast();
}

void ParameterViews::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Which view sent the message doesn't matter, since a link master may disable parameters shown
    // in other tabs.
    for (auto* view : views)
        view->updateLinkMasterEnablement();
}
