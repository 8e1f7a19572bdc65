#include "UiTestSupport.h"

#include "ui/NavigationBar.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace uitest;

namespace
{
// Pumps the message loop until the condition holds, for at most the bound.
bool pumpUntil (const std::function<bool()>& condition, int boundMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

// A real left click through the X server (XTEST) at a point of the component, which must be on screen.
// The one place that sends input: it becomes the GUI test kit's click when that kit is merged.
bool clickAt (juce::Component& component, juce::Point<int> local)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const auto screen = component.localPointToGlobal (local);
    XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
    XSync (display, False);
    const auto arrived = pumpUntil ([&] { return component.isMouseOver (true); });

    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
    XCloseDisplay (display);

    // The release has reached the component once JUCE no longer sees the button down.
    return arrived && pumpUntil ([&] { return ! component.isMouseButtonDown (true); });
}

// The first command target of the process-wide command manager: records every command performed.
class CommandRecorder : public juce::ApplicationCommandTarget
{
public:
    explicit CommandRecorder (std::vector<juce::CommandID> ids)
        : commandIds (std::move (ids))
    {
        auto* manager = MainWindow::getApplicationCommandManager();
        manager->registerAllCommandsForTarget (this);
        manager->setFirstCommandTarget (this);
    }

    ~CommandRecorder() override
    {
        if (applicationCommandManager != nullptr)
            applicationCommandManager->setFirstCommandTarget (nullptr);
    }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        for (auto id : commandIds)
            commands.add (id);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override { info.setInfo (juce::String (id), {}, "test", 0); }
    bool perform (const InvocationInfo& info) override
    {
        performed.push_back (info.commandID);
        return true;
    }

    std::vector<juce::CommandID> performed;

private:
    std::vector<juce::CommandID> commandIds;
};

// Xvfb runs no window manager, so the window-manager atoms that JUCE only looks up (once, when it
// first opens the display) are made before any test starts.
class WindowManagerAtoms : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        for (const char* atom : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_ACTIVE_WINDOW", "_NET_WM_PID" })
            XInternAtom (display, atom, False);
        XSync (display, False);
        XCloseDisplay (display);
    }
};

[[maybe_unused]] auto* const windowManagerAtoms = ::testing::AddGlobalTestEnvironment (new WindowManagerAtoms);

// A plain window on the display holding the component, mapped by the X server.
class OnScreen
{
public:
    explicit OnScreen (juce::Component& content)
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        holder.setSize (content.getWidth(), content.getHeight());
        holder.addAndMakeVisible (content);
        holder.setTopLeftPosition (100, 100);
        holder.addToDesktop (0);
        holder.setVisible (true);
        showing = pumpUntil ([this] { return isMapped(); });
    }

    ~OnScreen()
    {
        holder.removeFromDesktop();
        holder.removeAllChildren();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool showing = false;

private:
    bool isMapped() const
    {
        auto* peer = holder.getPeer();
        XWindowAttributes attributes {};
        return peer != nullptr
               && XGetWindowAttributes (display, (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()), &attributes) != 0
               && attributes.map_state == IsViewable;
    }

    Display* const display;
    juce::Component holder;
};

class NavigationBarTest : public UiTest
{
};

juce::Image solidImage (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 192, 192, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST_F (NavigationBarTest, FiveButtonsShareTheWidthWithTheThirdSelected)
{
    NavigationBar bar (5);
    bar.setSize (600, 60);

    ASSERT_EQ (bar.buttons.size(), 5);
    for (auto i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        const auto* button = bar.buttons[i];
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (i * 120, 0, 120, 60));
        EXPECT_EQ (button->getToggleState(), i == 2);
        EXPECT_TRUE (button->getClickingTogglesState());
        EXPECT_TRUE (button->isVisible());
        EXPECT_EQ (button->isConnectedOnLeft(), i > 0);
        EXPECT_EQ (button->isConnectedOnRight(), i < 4);
    }

    NavigationBar uneven (3);
    uneven.setSize (100, 40);
    EXPECT_EQ (uneven.buttons[1]->getBounds(), juce::Rectangle<int> (33, 0, 33, 40));
    EXPECT_EQ (uneven.buttons[2]->getBounds(), juce::Rectangle<int> (66, 0, 33, 40));

    NavigationBar two (2);
    EXPECT_FALSE (two.buttons[0]->getToggleState());
    EXPECT_FALSE (two.buttons[1]->getToggleState());
}

TEST_F (NavigationBarTest, EachBarHasARadioGroupOfItsOwn)
{
    NavigationBar first (5), second (5);
    const auto group = first.buttons[0]->getRadioGroupId();
    EXPECT_EQ (second.buttons[0]->getRadioGroupId(), group + 1);
    EXPECT_EQ (NavigationBar::radioGroupId, group + 2);
    for (auto* button : second.buttons)
        EXPECT_EQ (button->getRadioGroupId(), group + 1);

    second.buttons[4]->setToggleState (true, juce::dontSendNotification);
    EXPECT_FALSE (second.buttons[2]->getToggleState());
    EXPECT_TRUE (first.buttons[2]->getToggleState());
}

TEST_F (NavigationBarTest, ButtonsDrawTheirImagesAndTextsByState)
{
    NavigationBar bar (5);
    bar.setSize (600, 100);
    bar.buttons[2]->setButtonText ("HHHH");
    bar.buttons[3]->setButtonText ("HHHH");

    // Text on a transparent ground: the colour of its well covered pixels.
    const auto textColour = [] (const juce::Image& image, juce::uint32 wanted, juce::Rectangle<int> area)
    {
        auto opaque = image.createCopy();
        for (auto y = 0; y < opaque.getHeight(); ++y)
            for (auto x = 0; x < opaque.getWidth(); ++x)
                opaque.setPixelAt (x, y, image.getPixelAt (x, y).withAlpha (image.getPixelAt (x, y).getAlpha() > 160 ? 1.0f : 0.0f));
        return nearestDistance (opaque, juce::Colour (wanted), area, [&] (int x, int y) { return opaque.getPixelAt (x, y).getAlpha() > 0; });
    };

    // Without images: text alone, black when selected.
    EXPECT_LE (textColour (paintComponent (*bar.buttons[2]), 0xff000000, {}), 8);
    EXPECT_LE (textColour (paintComponent (*bar.buttons[3]), 0xffe2e2e2, {}), 8);

    // Refused: an index outside the bar, a null image.
    bar.setButtonImage (solidImage (juce::Colours::red), solidImage (juce::Colours::green), 5);
    bar.setButtonImage (solidImage (juce::Colours::red), {}, 2);
    bar.setButtonImage ({}, solidImage (juce::Colours::green), -1);
    for (auto* button : bar.buttons)
        EXPECT_FALSE (button->hasImages);

    for (auto i : { 2, 3 })
        bar.setButtonImage (solidImage (juce::Colours::red), solidImage (juce::Colours::green), i);

    // The image box: 48 x 48 at x 36, y 10; the text in rows 65 to 89.
    const auto selected = paintComponent (*bar.buttons[2]);
    EXPECT_TRUE (colourNear (selected.getPixelAt (60, 30), 0xffff0000));
    EXPECT_TRUE (colourNear (selected.getPixelAt (36, 10), 0xffff0000));
    EXPECT_TRUE (colourNear (selected.getPixelAt (83, 57), 0xffff0000));
    for (const auto& outside : { juce::Point<int> (35, 30), juce::Point<int> (84, 30), juce::Point<int> (60, 9), juce::Point<int> (60, 58) })
        EXPECT_EQ (selected.getPixelAt (outside.x, outside.y).getAlpha(), 0) << outside.toString();
    EXPECT_LE (textColour (selected, 0xffe2e2e2, { 0, 65, 120, 25 }), 8);
    EXPECT_EQ (nearestDistance (selected, juce::Colours::transparentBlack, { 0, 90, 120, 10 }), 0);

    const auto unselected = paintComponent (*bar.buttons[3]);
    EXPECT_TRUE (colourNear (unselected.getPixelAt (60, 30), 0xff008000));
    EXPECT_LE (textColour (unselected, 0xff35454d, { 0, 65, 120, 25 }), 8);
}

TEST_F (NavigationBarTest, ARealClickSelectsAButtonAndInvokesItsCommandEveryTime)
{
    CommandRecorder recorder ({ 0x300000, 0x300010, 0x300030, 0x300020, 0x300025 });

    NavigationBar bar (5);
    const int commands[] = { 0x300000, 0x300010, 0x300030, 0x300020, 0x300025 };
    for (auto i = 0; i < 5; ++i)
    {
        bar.buttons[i]->setButtonText (juce::String (i));
        bar.buttons[i]->commandId = commands[i];
    }
    bar.setSize (600, 60);

    OnScreen window (bar);
    ASSERT_TRUE (window.showing);

    ASSERT_TRUE (clickAt (*bar.buttons[0], { 60, 30 }));
    ASSERT_TRUE (pumpUntil ([&] { return recorder.performed.size() == 1; }));
    EXPECT_TRUE (bar.buttons[0]->getToggleState());
    EXPECT_FALSE (bar.buttons[2]->getToggleState());
    EXPECT_EQ (recorder.performed, (std::vector<juce::CommandID> { 0x300000 }));

    ASSERT_TRUE (clickAt (*bar.buttons[0], { 10, 50 }));
    ASSERT_TRUE (pumpUntil ([&] { return recorder.performed.size() == 2; }));
    EXPECT_TRUE (bar.buttons[0]->getToggleState());
    EXPECT_EQ (recorder.performed, (std::vector<juce::CommandID> { 0x300000, 0x300000 }));

    ASSERT_TRUE (clickAt (*bar.buttons[4], { 60, 30 }));
    ASSERT_TRUE (pumpUntil ([&] { return recorder.performed.size() == 3; }));
    EXPECT_EQ (recorder.performed.back(), 0x300025);
    EXPECT_FALSE (bar.buttons[0]->getToggleState());
}
