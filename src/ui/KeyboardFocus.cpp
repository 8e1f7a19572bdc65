#include "ui/KeyboardFocus.h"

#include "ui/Dialogs.h"

#include <algorithm>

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

// The keys whose press has been acted on and that have not been seen going up since.
std::vector<int>& keysActedOn()
{
    static std::vector<int> keys;
    return keys;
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

bool isFirstPress (const juce::KeyPress& key)
{
    auto& keys = keysActedOn();
    const auto code = key.getKeyCode();
    if (std::find (keys.begin(), keys.end(), code) != keys.end())
        return false;

    keys.push_back (code);
    return true;
}

void forgetReleasedKeys()
{
    auto& keys = keysActedOn();
    keys.erase (std::remove_if (keys.begin(), keys.end(), [] (int code)
                                { return ! juce::KeyPress::isKeyCurrentlyDown (code); }),
                keys.end());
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
    if (auto* previous = listenedTo.get())
        previous->removeKeyListener (this);
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void Rules::globalFocusChanged (juce::Component* focused)
{
    // Called just before JUCE looks for the focused component's outline. A key let go while the focus was
    // in another window is not seen going up.
    forgetReleasedKeys();
    lastSettledFocus = focused;
    if (focused != nullptr)
        focused->setHasFocusOutline (! isHolder (*focused) && ! hasOwnFrame (*focused));

    // The focused button's keys come here before the button's own handling.
    if (auto* previous = listenedTo.get())
        previous->removeKeyListener (this);
    listenedTo = dynamic_cast<juce::Button*> (focused);
    if (auto* button = listenedTo.get())
        button->addKeyListener (this);
}

bool Rules::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* button = dynamic_cast<juce::Button*> (origin);
    if (button == nullptr || (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey) || button->findParentComponentOfClass<DialogBase>() != nullptr)
        return false;

    if (isFirstPress (key) && button->isEnabled() && button->isShowing())
        button->triggerClick();
    return true;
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
