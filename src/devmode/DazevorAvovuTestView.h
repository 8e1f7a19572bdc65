// The developer window: the header "Developer Tools" over seven tabs of tool views, the third one the
// command-interpreter output with the stress-test switch, fed from a queue of log lines.
#pragma once

#include "app/UItoGenericJuceGateway.h"
#include "devmode/DazevorAvovuDatabaseToolsView.h"
#include "devmode/DazevorAvovuExportCleanDBView.h"
#include "devmode/DazevorAvovuSonoplateConverterTestView.h"
#include "devmode/DazevorAvovuSonoplateValidatorTestView.h"
#include "devmode/DazevorAvovuSonoplateXmlChecksumTestView.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The output console beside five buttons. Message thread only.
class DazevorAvovuCommandInterpretersOutputView : public juce::Component
{
public:
    DazevorAvovuCommandInterpretersOutputView();
    ~DazevorAvovuCommandInterpretersOutputView() override;

    void resized() override;

    juce::TextEditor outputEditor;
    juce::TextButton stressTestButton;
    juce::TextButton ignoreOutputButton;
    juce::TextButton clearOutputButton;
    juce::TextButton excludeSerialNumberButton;
    juce::TextButton excludeRawMidiButton;

private:
    // Hands StressTestStartStopMessage with the button's new state to the application, which has
    // handled it when this returns. The button keeps its state whatever the application did.
    void sendStressTestState();

    juce::SharedResourcePointer<UItoGenericJuceGateway> gateway; // its listener is the application

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuCommandInterpretersOutputView)
};

//==============================================================================
class DazevorAvovuTestView : public juce::Component
    , public juce::Timer
{
public:
    // drainPeriodMs: the delay from a queued line to the drain that writes it.
    explicit DazevorAvovuTestView (int drainPeriodMs = 100);
    ~DazevorAvovuTestView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Writes the queued lines into the output while the command-interpreter tab shows (else they stay
    // queued) and stops the timer.
    void timerCallback() override;

    // Any thread: queues the line under the log lock; the drain timer then starts on the message thread.
    void addLogLine (const juce::String& line);

    // A copy of the lines still queued, oldest first.
    juce::StringArray getQueuedLines() const;

    // Whether a queued line still waits for the timer to start or to tick.
    bool isDrainPending() const { return timerStarter.isUpdatePending() || isTimerRunning(); }

    juce::TabbedComponent& getTabs() noexcept { return tabbedComponent; }
    juce::Label& getHeader() noexcept { return headerLabel; }
    DazevorAvovuCommandInterpretersOutputView& getCommandInterpreterView() noexcept { return commandInterpreterView; }

    static constexpr juce::uint32 backgroundColour = qv_colours::darkest;
    static constexpr juce::uint32 tabColour = qv_colours::panel;
    static constexpr int groundColourId = qv_ColourIds::darkestColourId;
    static constexpr int tabBarDepth = 36;
    static constexpr int headerHeight = 54;
    static constexpr int margin = 5;

    // The description texts of the two message kinds that the exclude buttons drop.
    static const juce::String serialNumberLine;
    static const juce::String rawMidiLine;

private:
    // Starts the drain timer on the message thread for a line queued on any thread.
    class TimerStarter : public juce::AsyncUpdater
    {
    public:
        explicit TimerStarter (DazevorAvovuTestView& owner)
            : view (owner)
        {
        }

        ~TimerStarter() override { cancelPendingUpdate(); }

        void handleAsyncUpdate() override { view.startTimer (view.drainPeriod); }

    private:
        DazevorAvovuTestView& view;
    };

    const int drainPeriod;

    juce::TabbedComponent tabbedComponent { juce::TabbedButtonBar::TabsAtTop };
    DazevorAvovuSonoplateValidatorTestView validatorView;
    DazevorAvovuSonoplateConverterTestView converterView;
    DazevorAvovuCommandInterpretersOutputView commandInterpreterView;
    DazevorAvovuSonoplateXmlChecksumTestView xmlChecksumView;
    DazevorAvovuDeveloperSettingsTestView developerSettingsView;
    DazevorAvovuExportCleanDBView releaseExportView;
    DazevorAvovuDatabaseToolsView databaseToolsView;
    juce::CriticalSection logLock;
    juce::StringArray logQueue;
    juce::Label headerLabel;
    TimerStarter timerStarter { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuTestView)
};
