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
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumSide, maximumSide);

    // The native window, not shown yet, with the ground the server fills it with until the first paint.
    addToDesktop();
    nativewindow::setGround (*this, getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    place();

    setContentOwned (content.release(), true);
    setVisible (true);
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

void MainWindow::storeGeometry()
{
    // The corner is the window's own, frame included: where a window manager puts the frame of a window
    // asked for at that corner, so the next start opens exactly here instead of one frame further.
    juce::BorderSize<int> frame;
    if (auto* peer = getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;
    const auto corner = getScreenPosition() - juce::Point<int> (frame.getLeft(), frame.getTop());
    const auto size = mainContent != nullptr ? mainContent->getBounds() : getLocalBounds();

    settings->SetSetting (SettingsStorage::settingsKeyAppClosedWhileMaximized, isMaximised() ? "1" : "0");
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenSizeWidth, juce::String (size.getWidth()));
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenSizeHeight, juce::String (size.getHeight()));
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenPositionX, juce::String (corner.x));
    settings->SetSetting (SettingsStorage::settingsKeyAppScreenPositionY, juce::String (corner.y));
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

void MainWindow::place()
{
    const bool maximised = settings != nullptr && settings->getUserSettings()->getBoolValue (SettingsStorage::settingsKeyAppClosedWhileMaximized);
    const auto stored = settings != nullptr ? storedGeometry (*settings) : juce::Rectangle<int>();

    juce::Array<juce::Rectangle<int>> displays;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.add (display.userArea);

    // The frame a window manager will add, so the whole window fits, frame included.
    const auto requested = nativewindow::requestFrameSize (*this);
    const auto frame = requested.value_or (juce::BorderSize<int>());
    if (requested.has_value())
    {
        // JUCE reads the frame it keeps out of a position only when it next moves or sizes the window;
        // from then on a position is the client area's, and the frame goes above and left of it.
        setSize (getWidth() + 1, getHeight());
        setSize (getWidth() - 1, getHeight());
    }

    const auto placement = placeMainWindow (maximised, stored, displays, mainDisplayHeight(), frame);

    // The stored corner is the frame's.
    if (placement.position.has_value())
        setTopLeftPosition (*placement.position + juce::Point<int> (frame.getLeft(), frame.getTop()));

    if (placement.contentSize.x > 0)
        mainContent->setSize (placement.contentSize.x, placement.contentSize.y);

    if (placement.centred)
        centreWithSize (placement.contentSize.x, placement.contentSize.y);

    if (placement.fullScreen)
    {
        setFullScreen (true);
        nativewindow::maximiseWhenShown (*this);
    }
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
