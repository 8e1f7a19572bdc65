// The developer tabs the editor page can show: the device's hardware status, a trace console, the
// device's log block and its usage log. Each is one child on the panel colour; the feeds of the shell
// and the core write the child. Message thread only.
#pragma once

#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace devmode
{
inline constexpr juce::uint32 tabBackground = qv_colours::panel;
inline constexpr int tabBackgroundColourId = qv_ColourIds::panelColourId;
inline constexpr juce::uint32 tabText = qv_colours::brightText;
inline constexpr int tabInset = 18;

// The child's bounds in a developer tab of that size.
juce::Rectangle<int> tabChildBounds (juce::Rectangle<int> tabBounds);
} // namespace devmode

class DazevorAvovuHardwareStatusComponent : public juce::Component
{
public:
    DazevorAvovuHardwareStatusComponent();
    ~DazevorAvovuHardwareStatusComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label& getLabel() noexcept { return label; }

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuHardwareStatusComponent)
};

// Trace texts are inserted at the caret as they arrive, nothing added between them.
class DazevorAvovuTraceComponent : public juce::Component
{
public:
    DazevorAvovuTraceComponent();
    ~DazevorAvovuTraceComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextEditor& getTextEditor() noexcept { return editor; }

private:
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuTraceComponent)
};

class DazevorAvovuLogComponent : public juce::Component
{
public:
    DazevorAvovuLogComponent();
    ~DazevorAvovuLogComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label& getLabel() noexcept { return label; }

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuLogComponent)
};

class DazevorAvovuUsageLogComponent : public juce::Component
{
public:
    DazevorAvovuUsageLogComponent();
    ~DazevorAvovuUsageLogComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows the text of a usage-log block of at least 128 bytes; a shorter one leaves the text as it was
    // and logs a line.
    void updateContent (const juce::uint8* block, size_t size);

    juce::Label& getLabel() noexcept { return label; }

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuUsageLogComponent)
};
