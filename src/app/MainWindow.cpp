#include "app/MainWindow.h"

#include "app/ApplicationViews.h"
#include "app/NativeWindowState.h"
#include "app/WindowPlacement.h"

#include "storage/SettingsStorage.h"

std::unique_ptr<juce::ApplicationCommandManager> applicationCommandManager;

namespace
{
juce::Rectangle<int> storedGeometry (SettingsStorage& settings)
{
    auto& file = *settings.getUserSettings();
    return { file.getIntValue (SettingsStorage::settingsKeyAppScreenPositionX),
             file.getIntValue (SettingsStorage::settingsKeyAppScreenPositionY),
             file.getIntValue (SettingsStorage::settingsKeyAppScreenSizeWidth),
             file.getIntValue (SettingsStorage::settingsKeyAppScreenSizeHeight) };
}
} // namespace

MainWindow::MainWindow (const juce::String& name, std::unique_ptr<juce::Component> content, SettingsStorage* settingsToUse)
    : DocumentWindow (name, juce::Colours::black, DocumentWindow::allButtons, false)
    , settings (settingsToUse)
{
    // Title bar and resizability first: changing either on a window already on the desktop makes JUCE
    // build a new native window and show it at once, unpainted, before the content is there.
    setUsingNativeTitleBar (true);

    if (content == nullptr)
        content = std::move (makeEmptyMainContent().component);

    mainContent = content.get();
    // The window passes the keyboard focus on to its content, where Tab can move it on.
    setWantsKeyboardFocus (false);
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumSide, maximumSide);

    // The native window, not shown yet, with the ground the server fills it with until the first paint.
    addToDesktop();
    readQueuedEvents = juce::VBlankAttachment (this, [this]
                                               { nativewindow::handleEventsReadAlready (*this); });
    nativewindow::setGround (*this, getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    const bool maximise = place();

    setContentOwned (content.release(), true);
    setVisible (true);

    // A window manager maximises it, and reparents it into a frame: while it does, the X server reports
    // passing places, and JUCE's first paint moves the window to where it thinks it is then (to set right
    // what the server reports once the first image is made). Painted at once, before any event of the
    // window manager arrives, that is where the window was placed. Without one, nothing maximises it:
    // JUCE's own full screen keeps the state, so the next close stores it again.
    if (nativewindow::isMaximisedByWindowManager (*this).has_value())
    {
        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();
    }
    else if (maximise)
    {
        setFullScreen (true);
    }
}

MainWindow::MainWindow (const juce::String& name)
    : MainWindow (name, nullptr, nullptr)
{
}

MainWindow::~MainWindow()
{
    if (settings != nullptr)
        storeGeometry();

    applicationCommandManager.reset();
    clearContentComponent();
    mainContent = nullptr;
}

bool MainWindow::isMaximised()
{
    // A window manager maximises the window without JUCE knowing; without one only JUCE's own state counts.
    return nativewindow::isMaximisedByWindowManager (*this).value_or (isFullScreen());
}

juce::Point<int> MainWindow::frameKnownToJuce()
{
    if (auto* peer = getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            return { known->getLeft(), known->getTop() };
    return {};
}

juce::Rectangle<int> MainWindow::currentGeometry()
{
    // The corner is the window's own, frame included: where a window manager puts the frame of a window
    // asked for at that corner, so the next start opens exactly here instead of one frame further.
    const auto corner = getScreenPosition() - frameKnownToJuce();
    const auto size = mainContent != nullptr ? mainContent->getBounds() : getLocalBounds();
    return { corner.x, corner.y, size.getWidth(), size.getHeight() };
}

void MainWindow::rememberNormalGeometry()
{
    if (isShowing() && ! isMinimised() && ! isMaximised())
        normalGeometry = currentGeometry();
}

void MainWindow::moved()
{
    DocumentWindow::moved();
    rememberNormalGeometry();
}

void MainWindow::resized()
{
    DocumentWindow::resized();
    rememberNormalGeometry();
}

void MainWindow::storeGeometry()
{
    const bool maximised = isMaximised();
    const auto geometry = maximised && ! normalGeometry.isEmpty() ? normalGeometry : currentGeometry();

    settings->SetSetting (SettingsStorage::settingsKeyAppClosedWhileMaximized, maximised ? "1" : "0");
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenSizeWidth, juce::String (geometry.getWidth()));
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenSizeHeight, juce::String (geometry.getHeight()));
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenPositionX, juce::String (geometry.getX()));
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenPositionY, juce::String (geometry.getY()));
}

int MainWindow::mainDisplayHeight()
{
    static const int height = []
    {
        const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return main != nullptr ? main->userArea.getHeight() : 768;
    }();
    return height;
}

bool MainWindow::place()
{
    const bool maximised = settings != nullptr && settings->getUserSettings()->getBoolValue (SettingsStorage::settingsKeyAppClosedWhileMaximized);
    const auto stored = settings != nullptr ? storedGeometry (*settings) : juce::Rectangle<int>();

    juce::Array<juce::Rectangle<int>> displays;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.add (display.userArea);

    // The frame a window manager will add, so the whole window fits, frame included.
    const auto frame = nativewindow::requestFrameSize (*this).value_or (juce::BorderSize<int>());
    const auto placement = placeMainWindow (maximised, stored, displays, mainDisplayHeight(), frame);

    // The stored corner is the frame's; with a native title bar the window is as large as its content.
    if (placement.position.has_value())
    {
        const juce::Point<int> frameCorner (frame.getLeft(), frame.getTop());
        const auto clientArea = juce::Rectangle<int> (placement.contentSize.x, placement.contentSize.y).withPosition (*placement.position + frameCorner);

        // JUCE moves a window by its frame's corner until it has read the frame, which it reads as it
        // moves the window. So first to the frame's corner; the second move leaves the window there and
        // tells the window manager where the client area goes, which is where un-maximising brings it.
        // Both moves have the same place and size: whichever a busy window manager applies last is right.
        if (frameKnownToJuce() != frameCorner)
            setBounds (clientArea - frameCorner);
        setBounds (clientArea);
    }

    if (placement.centred)
        centreWithSize (placement.contentSize.x, placement.contentSize.y);

    mainContent->setSize (placement.contentSize.x, placement.contentSize.y);

    // Not shown yet, so not remembered on its own.
    normalGeometry = currentGeometry();

    // Asked before the window is first shown: a window manager takes a window's state when it starts to
    // manage it, and remembers the rectangle it had then for un-maximising. (JUCE's own full screen
    // would show the window at once, at whatever size it has, before its content is there.)
    if (placement.fullScreen)
        nativewindow::maximiseWhenShown (*this);

    return placement.fullScreen;
}

juce::ApplicationCommandManager* MainWindow::getApplicationCommandManager()
{
    if (applicationCommandManager == nullptr)
        applicationCommandManager = std::make_unique<juce::ApplicationCommandManager>();

    return applicationCommandManager.get();
}

void MainWindow::closeButtonPressed()
{
    if (onCloseButton != nullptr)
    {
        onCloseButton();
        return;
    }

    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}
