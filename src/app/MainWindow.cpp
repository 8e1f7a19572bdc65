#include "app/MainWindow.h"

std::unique_ptr<juce::ApplicationCommandManager> applicationCommandManager;

namespace
{
constexpr int defaultWidth = 1280;
constexpr int defaultHeight = 800;

class EmptyContent : public juce::Component
{
public:
    EmptyContent() { setSize (defaultWidth, defaultHeight); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    }
};
} // namespace

MainWindow::MainWindow (const juce::String& name)
    : DocumentWindow (name,
                      juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
                          juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (std::make_unique<EmptyContent>().release(), true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

MainWindow::~MainWindow()
{
    applicationCommandManager.reset();
}

juce::ApplicationCommandManager* MainWindow::getApplicationCommandManager()
{
    if (applicationCommandManager == nullptr)
        applicationCommandManager = std::make_unique<juce::ApplicationCommandManager>();

    return applicationCommandManager.get();
}

void MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
