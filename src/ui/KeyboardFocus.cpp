#include "ui/KeyboardFocus.h"

namespace keyboardfocus
{
namespace
{
const juce::Identifier holderProperty ("keyboardFocusHolder");
const juce::Identifier ownFrameProperty ("keyboardFocusOwnFrame");

// Where a press may leave the focus: the controls that are used by typing or choosing once focused.
bool keepsFocusFromPress (const juce::Component& component)
{
    return isHolder (component) || dynamic_cast<const juce::TextEditor*> (&component) != nullptr || dynamic_cast<const juce::ComboBox*> (&component) != nullptr
           || dynamic_cast<const juce::ListBox*> (&component) != nullptr;
}

std::vector<juce::Component*> withoutHolders (std::vector<juce::Component*> components)
{
    components.erase (std::remove_if (components.begin(), components.end(), [] (const juce::Component* c)
                                      { return isHolder (*c); }),
                      components.end());
    return components;
}
} // namespace

void makeHolder (juce::Component& page)
{
    page.getProperties().set (holderProperty, true);
    page.setWantsKeyboardFocus (true);
}

bool isHolder (const juce::Component& component)
{
    return component.getProperties().contains (holderProperty);
}

void drawsOwnFrame (juce::Component& component)
{
    component.getProperties().set (ownFrameProperty, true);
}

bool hasOwnFrame (const juce::Component& component)
{
    return component.getProperties().contains (ownFrameProperty);
}

juce::Component* holderOf (juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (isHolder (*c))
            return c;
    return nullptr;
}

//==============================================================================
juce::Component* Traverser::getNextComponent (juce::Component* current)
{
    auto* next = juce::KeyboardFocusTraverser::getNextComponent (current);
    while (next != nullptr && isHolder (*next))
        next = juce::KeyboardFocusTraverser::getNextComponent (next);
    return next;
}

juce::Component* Traverser::getPreviousComponent (juce::Component* current)
{
    auto* previous = juce::KeyboardFocusTraverser::getPreviousComponent (current);
    while (previous != nullptr && isHolder (*previous))
        previous = juce::KeyboardFocusTraverser::getPreviousComponent (previous);
    return previous;
}

juce::Component* Traverser::getDefaultComponent (juce::Component* parent)
{
    const auto all = getAllComponents (parent);
    return all.empty() ? nullptr : all.front();
}

std::vector<juce::Component*> Traverser::getAllComponents (juce::Component* parent)
{
    return withoutHolders (juce::KeyboardFocusTraverser::getAllComponents (parent));
}

//==============================================================================
Rules::Rules()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

Rules::~Rules()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void Rules::globalFocusChanged (juce::Component* focused)
{
    // Called just before JUCE looks for the focused component's outline.
    lastSettledFocus = focused;
    if (focused != nullptr)
        focused->setHasFocusOutline (! isHolder (*focused) && ! hasOwnFrame (*focused));
}

void Rules::mouseDown (const juce::MouseEvent&)
{
    // The press has been handled: a focus it moved (onto the control pressed, or onto the first control of
    // the panel pressed) differs from the one JUCE last reported.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == lastSettledFocus.get() || keepsFocusFromPress (*focused))
        return;

    if (auto* holder = holderOf (*focused); holder != nullptr && holder->isShowing())
        holder->grabKeyboardFocus();
}
} // namespace keyboardfocus
