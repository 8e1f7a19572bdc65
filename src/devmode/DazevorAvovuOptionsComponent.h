// The developer tab of device service commands: seven buttons, each handing one service message to the
// application (which sends the device its command), beside a console that receives the trace text.
// Message thread only; the gateway, and so the model, must be available when one is built.
#pragma once

#include "app/UItoGenericJuceGateway.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DazevorAvovuOptionsComponent : public juce::Component
{
public:
    DazevorAvovuOptionsComponent();
    ~DazevorAvovuOptionsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextEditor& getConsole() noexcept { return console; }
    // In their order on screen.
    const juce::OwnedArray<WhiteButton>& getButtons() const noexcept { return buttons; }

    // The buttons' texts, in their order on screen.
    static const juce::StringArray& buttonTexts();

    static constexpr int margin = 18;
    static constexpr int buttonWidth = 240;
    static constexpr int buttonHeight = 35;

private:
    // Builds the message of the button on the stack and hands it to the gateway's listener, which has
    // handled it when this returns.
    void deliver (int buttonIndex);

    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway; // its listener is the application
    juce::TextEditor console;
    juce::OwnedArray<WhiteButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuOptionsComponent)
};
