/*
 * Sends mouse and keyboard events through the X server and checks first, for input with a target,
 * which window and component would get it. That check is aim, which gives a screen point or fails
 * the test. The motion, button and key helpers then queue events on the display's one connection,
 * and sent pushes the queue out and waits for the display to settle. The order of the queue
 * matters: the pointer arrives before a press, and modifiers go down before the key or button and
 * come up after it. Characters without a reachable key borrow an empty key code for one keystroke.
 */
#include "support/gui/RealInput.h"

#include "support/gui/Facts.h"
#include "support/gui/GuiEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Last: Xlib's macros would break the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef KeyPress // an event type to Xlib, a class to JUCE

namespace testsupport::gui
{
namespace
{
::Display* control()
{
    return display().connection();
}

// Fake events sit in Xlib's buffer until the XSync, which returns once the server has processed
// them. Waiting for the display to settle before that could end with the input still unsent.
bool sent()
{
    ::XSync (control(), False);
    return settle();
}

// The far edges are outside: the last valid point is (width - 1, height - 1).
bool onScreen (juce::Point<int> p)
{
    return p.x >= 0 && p.y >= 0 && p.x < PrivateDisplay::width && p.y < PrivateDisplay::height;
}

// Only windows of this process have a JUCE peer to match, so a handle without one belongs to
// someone else. Zero is what the server reports when no window lies over the root at the point.
std::string describeWindow (::Window window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); reinterpret_cast<::Window> (peer->getNativeHandle()) == window)
            return "the window of " + describe (&peer->getComponent());

    return window == 0 ? "the bare screen" : "another program's window";
}

// The screen point the target names, once it is certain that the target would receive input there.
std::optional<juce::Point<int>> aim (const Target& target, const char* action)
{
    auto& component = *target.component;
    // The default centre is in the component's own coordinates: a 101 by 21 component is aimed at
    // (50, 10).
    const auto local = target.local.value_or (component.getLocalBounds().getCentre());
    const auto where = std::string (action) + " at (" + local.toString().toStdString() + ") of " + describe (&component);

    auto* peer = component.getPeer();
    // The peer's window handle is needed for the comparison below, so a component without a peer
    // must stop here.
    if (peer == nullptr || ! component.isShowing())
    {
        ADD_FAILURE() << where << ": it is not showing on the screen";
        return std::nullopt;
    }

    const auto screen = component.localPointToGlobal (local);
    if (! onScreen (screen))
    {
        ADD_FAILURE() << where << ": screen point (" << screen.toString() << ") is off the screen";
        return std::nullopt;
    }

    // The server's choice: the topmost mapped window at that point.
    auto* connection = control();
    const auto root = DefaultRootWindow (connection);
    ::Window child = 0;
    // Translating from root to root leaves the coordinates unchanged; the call is made for child,
    // and x and y only take its other results.
    int x = 0, y = 0;
    ::XTranslateCoordinates (connection, root, root, screen.x, screen.y, &x, &y, &child);
    // The child is a direct child of the root, so this matches only while the peer's window is not
    // wrapped in a window manager's frame.
    if (child != reinterpret_cast<::Window> (peer->getNativeHandle()))
    {
        ADD_FAILURE() << where << ": " << describeWindow (child) << " covers that point";
        return std::nullopt;
    }

    // JUCE's choice inside the window: the deepest component that takes input at that point.
    auto& top = peer->getComponent();
    auto* receiver = top.getComponentAt (top.getLocalPoint (nullptr, screen));
    // A child of the component counts as a hit. With no receiver at all, isParentOf is false for
    // the null pointer and the aim fails.
    if (receiver != &component && ! component.isParentOf (receiver))
    {
        ADD_FAILURE() << where << ": " << describe (receiver) << " would receive it";
        return std::nullopt;
    }

    return screen;
}

// The last argument of the XTEST calls is a delay, and CurrentTime is 0, so the server acts at
// once.
void motion (juce::Point<int> screen)
{
    ::XTestFakeMotionEvent (control(), DefaultScreen (control()), screen.x, screen.y, CurrentTime);
}

// The values of MouseButton are X's own button numbers, so the cast is the whole conversion.
void button (MouseButton which, bool down)
{
    ::XTestFakeButtonEvent (control(), static_cast<unsigned int> (which), down ? True : False, CurrentTime);
}

void key (::KeyCode code, bool down)
{
    ::XTestFakeKeyEvent (control(), code, down ? True : False, CurrentTime);
}

std::vector<::KeyCode> modifierCodes (juce::ModifierKeys modifiers)
{
    std::vector<::KeyCode> codes;
    auto* connection = control();
    if (modifiers.isShiftDown())
        codes.push_back (::XKeysymToKeycode (connection, XK_Shift_L));
    // Control and command share one key, pushed once even when both flags are set.
    if (modifiers.isCtrlDown() || modifiers.isCommandDown())
        codes.push_back (::XKeysymToKeycode (connection, XK_Control_L));
    if (modifiers.isAltDown())
        codes.push_back (::XKeysymToKeycode (connection, XK_Alt_L));
    return codes;
}

// Keys come up in the reverse order of going down: shift, control, then control, shift.
void holdModifiers (const std::vector<::KeyCode>& codes, bool down)
{
    if (down)
        for (auto code : codes)
            key (code, true);
    else
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            key (*it, false);
}

// The key symbol of a JUCE key code (see the KeyPress constants of JUCE's X11 window system).
::KeySym keySymFor (int keyCode)
{
    constexpr int extendedKeyModifier = 0x10000000;
    // The low byte picks a symbol from X's function key range: 0x10000051 becomes 0xff51, the left
    // arrow.
    if ((keyCode & extendedKeyModifier) != 0)
        return static_cast<::KeySym> (0xff00 | (keyCode & 0xff));

    // These four codes lack the extended flag. Without the checks they would fall through to the
    // last line and be taken for plain characters.
    if (keyCode == juce::KeyPress::returnKey)
        return XK_Return;
    if (keyCode == juce::KeyPress::escapeKey)
        return XK_Escape;
    if (keyCode == juce::KeyPress::backspaceKey)
        return XK_BackSpace;
    if (keyCode == juce::KeyPress::tabKey)
        return XK_Tab;

    // Latin-1 characters are their own key symbols; others are the Unicode value with 0x01000000
    // added.
    return keyCode < 0x100 ? static_cast<::KeySym> (keyCode) : static_cast<::KeySym> (0x01000000 | keyCode);
}

::KeySym keySymForCharacter (juce::juce_wchar c)
{
    if (c == '\n' || c == '\r')
        return XK_Return;
    if (c == '\t')
        return XK_Tab;
    if (c == 8)
        return XK_BackSpace;
    // "a" stays 0x61, while the euro sign, 0x20ac, becomes 0x010020ac.
    return c < 0x100 ? static_cast<::KeySym> (c) : static_cast<::KeySym> (0x01000000 | c);
}

// Puts a key symbol on a key code with no symbols of its own while it lives, then restores the map.
class SpareKey
{
public:
    explicit SpareKey (::KeySym sym)
    {
        auto* connection = control();
        int minCode = 0, maxCode = 0;
        ::XDisplayKeycodes (connection, &minCode, &maxCode);
        int perCode = 0;
        auto* map = ::XGetKeyboardMapping (connection, static_cast<::KeyCode> (minCode), maxCode - minCode + 1, &perCode);
        if (map == nullptr)
            return;

        // The search runs down from the highest code and ends at the first free one. The member
        // code stays 0 when there is none, which keystroke reports as a failure.
        for (int code = maxCode; code >= minCode && this->code == 0; --code)
        {
            // The map holds perCode symbols for each key code in turn: with minCode 8 and perCode
            // 7, code 10 starts at index 14.
            const auto* syms = map + (code - minCode) * perCode;
            if (std::all_of (syms, syms + perCode, [] (::KeySym s)
                             { return s == NoSymbol; }))
            {
                this->code = static_cast<::KeyCode> (code);
                original.assign (syms, syms + perCode);
            }
        }
        ::XFree (map);

        if (code != 0)
        {
            // The symbol fills every column, so it comes out whichever shift level the held
            // modifiers select.
            std::vector<::KeySym> mapped (original.size(), sym);
            ::XChangeKeyboardMapping (connection, code, static_cast<int> (mapped.size()), mapped.data(), 1);
            ::XSync (connection, False);
        }
    }

    ~SpareKey()
    {
        // With code 0 the map was never changed, so there is nothing to put back.
        if (code != 0)
        {
            ::XChangeKeyboardMapping (control(), code, static_cast<int> (original.size()), original.data(), 1);
            ::XSync (control(), False);
        }
    }

    ::KeyCode code = 0;

private:
    std::vector<::KeySym> original;
};

// One keystroke of sym with the modifiers held; the key symbol's own shift level is added.
bool keystroke (::KeySym sym, juce::ModifierKeys modifiers, const juce::String& what)
{
    auto* connection = control();
    auto code = ::XKeysymToKeycode (connection, sym);
    bool shifted = false;
    if (code != 0)
    {
        // Finding a code is not enough, as the symbol may sit on the shifted level: for "A" the
        // unshifted symbol is "a", so the second test matches and shift is added.
        if (::XkbKeycodeToKeysym (connection, code, 0, 0) == sym)
            shifted = false;
        else if (::XkbKeycodeToKeysym (connection, code, 0, 1) == sym)
            shifted = true;
        else
            code = 0; // only on a level we cannot reach with shift alone
    }

    // Declared at function level so that it is destroyed only after sent has returned.
    std::optional<SpareKey> spare;
    if (code == 0)
    {
        spare.emplace (sym);
        code = spare->code;
        if (code == 0)
        {
            ADD_FAILURE() << "typing " << what << ": the keyboard map has no free key code for it";
            return false;
        }
    }

    if (shifted)
        modifiers = modifiers.withFlags (juce::ModifierKeys::shiftModifier);

    const auto held = modifierCodes (modifiers);
    holdModifiers (held, true);
    key (code, true);
    key (code, false);
    holdModifiers (held, false);

    // JUCE reads the key's symbol when it handles the event: the spare mapping stays until it has.
    return sent();
}

// The pointer onto the target, handled by the display before anything else is sent: JUCE sees the
// pointer arrive before a press, as with a hand on the mouse.
bool arriveAt (const Target& target, const char* action)
{
    const auto screen = aim (target, action);
    if (! screen)
        return false;

    motion (*screen);
    return sent();
}
} // namespace

bool moveTo (const Target& target)
{
    return arriveAt (target, "moving to");
}

bool click (const Target& target, juce::ModifierKeys modifiers, MouseButton which)
{
    if (! arriveAt (target, "clicking"))
        return false;

    // The modifiers go down only after the pointer's arrival has settled, then the whole click
    // goes out in one batch.
    const auto held = modifierCodes (modifiers);
    holdModifiers (held, true);
    button (which, true);
    button (which, false);
    holdModifiers (held, false);
    return sent();
}

bool doubleClick (const Target& target)
{
    if (! arriveAt (target, "double-clicking"))
        return false;
    // Both clicks are queued without settling between them, so the wait cannot stretch the gap
    // beyond the double-click time.
    for (int i = 0; i < 2; ++i)
    {
        button (MouseButton::left, true);
        button (MouseButton::left, false);
    }
    return sent();
}

bool press (const Target& target, MouseButton which)
{
    if (! arriveAt (target, "pressing"))
        return false;
    // The button stays down on return; the caller has to release the same one.
    button (which, true);
    return sent();
}

bool release (MouseButton which)
{
    button (which, false);
    return sent();
}

bool drag (const Target& target, juce::Point<int> offset, int steps, MouseButton which)
{
    const auto start = aim (target, "dragging");
    if (! start)
        return false;

    // The end is checked before the button goes down, so an offset that leads off the screen sends
    // nothing.
    const auto end = *start + offset;
    if (! onScreen (end))
    {
        ADD_FAILURE() << "dragging from " << describe (target.component) << " to (" << end.toString() << "): that is off the screen";
        return false;
    }

    // Zero or fewer steps still make one move, straight to the end.
    steps = std::max (1, steps);
    motion (*start);
    if (! sent())
        return false;
    button (which, true);
    if (! sent())
        return false;

    for (int step = 1; step <= steps; ++step)
    {
        // Each point is reckoned from the start, so rounding does not add up: an offset of 25 in
        // 10 steps gives 2, 5, 7 and ends at exactly 25.
        motion (*start + juce::Point<int> (offset.x * step / steps, offset.y * step / steps));
        if (! sent())
        {
            // Lets go of the button before giving up, so it does not stay pressed for later input.
            button (which, false);
            sent();
            return false;
        }
    }

    button (which, false);
    return sent();
}

bool wheel (const Target& target, int notches)
{
    if (! arriveAt (target, "turning the wheel"))
        return false;

    // Buttons 4 and 5 are the wheel's two directions.
    const unsigned int wheelButton = notches > 0 ? 4 : 5;
    // A count of -3 clicks button 5 three times; 0 only moves the pointer.
    for (int i = 0; i < std::abs (notches); ++i)
    {
        ::XTestFakeButtonEvent (control(), wheelButton, True, CurrentTime);
        ::XTestFakeButtonEvent (control(), wheelButton, False, CurrentTime);
    }
    return sent();
}

bool pressKey (const juce::KeyPress& keyPress)
{
    return keystroke (keySymFor (keyPress.getKeyCode()), keyPress.getModifiers(), keyPress.getTextDescription());
}

namespace
{
::KeyCode keyCodeFor (const juce::KeyPress& keyPress, const char* action)
{
    // No spare key code is borrowed here, unlike in keystroke: a symbol missing from the map fails
    // the test and gives 0.
    const auto code = ::XKeysymToKeycode (control(), keySymFor (keyPress.getKeyCode()));
    if (code == 0)
        ADD_FAILURE() << action << " " << keyPress.getTextDescription() << ": the keyboard map has no key code for it";
    return code;
}
} // namespace

KeyPressesSeen::KeyPressesSeen (juce::Component& c, const juce::KeyPress& key)
    : component (&c)
    , counted (key)
{
    c.addKeyListener (this);
}

KeyPressesSeen::~KeyPressesSeen()
{
    // The safe pointer is null when the component was destroyed first, and then there is no
    // listener to remove.
    if (auto* c = component.getComponent())
        c->removeKeyListener (this);
}

bool KeyPressesSeen::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The comparison includes the modifiers, so ctrl+S does not count as S.
    seen += key == counted ? 1 : 0;
    // False lets the key go on to the component's own handling.
    return false;
}

bool keyDown (const juce::KeyPress& keyPress)
{
    const auto code = keyCodeFor (keyPress, "pressing");
    if (code == 0)
        return false;
    key (code, true);
    return sent();
}

bool keyUp (const juce::KeyPress& keyPress)
{
    const auto code = keyCodeFor (keyPress, "letting go of");
    if (code == 0)
        return false;
    key (code, false);
    return sent();
}

bool holdKey (const juce::KeyPress& keyPress, int repeats)
{
    const auto code = keyCodeFor (keyPress, "holding");
    if (code == 0)
        return false;

    // The server's own repeat is a release and a press of the key with one time stamp (XTEST ignores a
    // press of a key that is down): here each pair has the time it is sent, all sent at once.
    const auto held = modifierCodes (keyPress.getModifiers());
    holdModifiers (held, true);
    for (int i = 0; i < std::max (1, repeats); ++i)
    {
        key (code, true);
        key (code, false);
    }
    holdModifiers (held, false);
    return sent();
}

bool typeText (const juce::String& text)
{
    // Each keystroke settles before the next, so consecutive characters can reuse the same spare
    // key code. A failure stops the typing, with the earlier characters already delivered.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (! keystroke (keySymForCharacter (c), {}, juce::String::charToString (c).quoted()))
            return false;
    }
    return true;
}

bool clickAtScreen (juce::Point<int> screenPoint, MouseButton which)
{
    if (! onScreen (screenPoint))
    {
        ADD_FAILURE() << "clicking at screen point (" << screenPoint.toString() << "): that is off the screen";
        return false;
    }

    motion (screenPoint);
    if (! sent())
        return false;
    button (which, true);
    button (which, false);
    return sent();
}
} // namespace testsupport::gui
