// The keyboard focus as a desktop program keeps it: Tab and Shift + Tab walk the controls of what is
// shown in reading order, the focused control wears the look and feel's focus frame, and a mouse press
// never leaves the focus unseen on a button it used. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace keyboardfocus
{
// A page, an overlay or a dialog: it takes the focus of a press on its empty parts (instead of JUCE handing
// it to its first button, where Return would press it) and of a control a press used, and Tab passes it by.
void makeHolder (juce::Component& page);
bool isHolder (const juce::Component& component);

// The component draws its own frame (the result list frames a row): no outline goes round it.
void drawsOwnFrame (juce::Component& component);
bool hasOwnFrame (const juce::Component& component);

// The holder the component lies in (itself when it is one), or null.
juce::Component* holderOf (juce::Component& component);

// Whether this press of the key is its first since it went down, not a repeat of a key held down: a held
// Return presses the button or picks the row once, and its repeats reach nothing after (a dialog gone, the
// page beneath). The keys let go are forgotten by forgetReleasedKeys, which the pages call as a key goes up.
bool isFirstPress (const juce::KeyPress& key);
void forgetReleasedKeys();

// JUCE's order (explicit orders first, then top to bottom, left to right), the holders passed by.
class Traverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    juce::Component* getDefaultComponent (juce::Component* parent) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;
};

// Installed by the main content for the program's life: the focus frame for whichever control has the
// focus; a control a mouse press focused hands the focus to its holder (a text field, a choice box and a
// list keep it: they are used by typing); a focused button of a page is pressed by Return and by Space,
// once while the key is held (a dialog's buttons are the dialog's).
class Rules : private juce::FocusChangeListener
    , private juce::MouseListener
    , private juce::KeyListener
{
public:
    Rules();
    ~Rules() override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    juce::WeakReference<juce::Component> lastSettledFocus;
    juce::WeakReference<juce::Component> listenedTo;

    JUCE_DECLARE_NON_COPYABLE (Rules)
};
} // namespace keyboardfocus
