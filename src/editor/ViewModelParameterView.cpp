/*
 * Places the controls of one tab in rows from left to right and writes the result out as one line
 * of JSON. resized walks the controls in list order, placing each one from the position and size
 * just given to the one before it, then stores the content size and calls buildLayout. buildLayout
 * computes no positions, so calling it alone after a change to the controls repeats the
 * coordinates they already hold.
 */
#include "editor/ViewModelParameterView.h"

#include "editor/EditorJson.h"

namespace
{
bool isSlider (int type)
{
    return type == 0 || type == 3;
}

// An empty list still becomes an empty JSON array, so the key's value has the same type for every
// control.
juce::var textArray (const juce::Array<juce::String>& texts)
{
    juce::Array<juce::var> items;
    items.ensureStorageAllocated (texts.size());

    for (const auto& text : texts)
        items.add (text);

    return items;
}
} // namespace

//==============================================================================
ViewModelParameterView::ViewModelParameterView (const juce::String& tabName, int effect, int subsection, int tab)
    : name (tabName)
    , effectIndex (effect)
    , subsectionIndex (subsection)
    , tabIndex (tab)
{
}

int ViewModelParameterView::controlWidth (int type)
{
    return isSlider (type) ? sliderSize : comboBoxWidth;
}

int ViewModelParameterView::controlHeight (int type)
{
    return isSlider (type) ? sliderSize : comboBoxHeight;
}

void ViewModelParameterView::resized (int width)
{
    if (width <= 0)
        return;

    const parameterViewControl* previous = nullptr;

    for (auto* control : controls)
    {
        const auto type = control->controlType;
        const auto w = controlWidth (type);

        if (previous == nullptr)
        {
            control->x = horizontalBorderLeft;
            control->y = verticalBorderTop;
        }
        else
        {
            // 64-bit: a huge width must not wrap the room left into a negative number.
            const auto roomLeft = static_cast<juce::int64> (width) - (previous->x + previous->w);
            // At width 800 the fourth slider ends at 32 + 4 * 124 + 3 * 20 = 588, leaving 212
            // against a need of 124 + 64 = 188, so a fifth fits at x = 608. That one ends at 732,
            // leaving 68, so a sixth wraps.
            const auto newRow = control->startsNewRow || type != previous->controlType
                                || roomLeft < static_cast<juce::int64> (w) + 2 * horizontalBorderLeft;

            if (newRow)
            {
                control->x = horizontalBorderLeft;
                // The previous control's height is enough because a row holds one type and so one
                // height. Below sliders at y = 32 the next row starts at 32 + 124 + 40 = 196.
                control->y = previous->y + previous->h + verticalSpacing;
            }
            else
            {
                control->x = previous->x + previous->w + horizontalSpacing;
                control->y = previous->y;
            }
        }

        control->w = w;
        control->h = controlHeight (type);
        previous = control;
    }

    contentWidth = width;
    contentHeight = previous != nullptr ? previous->y + previous->h + verticalSpacing : 0;
    buildLayout();
}

void ViewModelParameterView::buildLayout()
{
    namespace keys = editorjson;

    juce::Array<juce::var> items;
    items.ensureStorageAllocated (controls.size());

    for (const auto* control : controls)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty (keys::controlType, control->controlType);
        object->setProperty (keys::controlEffectId, effectIndex);
        object->setProperty (keys::controlParameterId, control->parameterIndex);
        object->setProperty (keys::controlName, control->name);
        object->setProperty (keys::controlledByVisibleModifierIds, textArray (control->visibleModifierIds));
        object->setProperty (keys::controlledByHiddenModifierIds, textArray (control->hiddenModifierIds));
        object->setProperty (keys::isOnlyVisibleInDeveloperView, control->onlyVisibleInDazevorAvovu);
        object->setProperty (keys::x, control->x);
        object->setProperty (keys::y, control->y);
        object->setProperty (keys::w, control->w);
        object->setProperty (keys::h, control->h);
        // The var takes over the released object through its reference count; until here the
        // unique_ptr owns it.
        items.add (juce::var (object.release()));
    }

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty (keys::viewName, name);
    root->setProperty (keys::parameterViewControls, items);
    root->setProperty (keys::shouldShowSliderPopUp, shouldShowSliderPopUp);
    root->setProperty (keys::sliderPopupType, sliderPopupType);
    root->setProperty (keys::contentViewWidth, contentWidth);
    root->setProperty (keys::contentViewHeight, contentHeight);
    layoutJson = juce::JSON::toString (juce::var (root.release()), true);
}
