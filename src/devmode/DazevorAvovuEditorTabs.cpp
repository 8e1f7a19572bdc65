/*
 * Four panels that paint the same background and keep a single child inset by the same margin on
 * all sides. Three of them show a label and the trace panel a text editor, which callers reach
 * through the getters and fill themselves. Only the usage log also has its own way in: it renders
 * a raw block to text and puts that in its label.
 */
#include "devmode/DazevorAvovuEditorTabs.h"

#include "devmode/UsageLog.h"
#include "ui/LookAndFeel.h"

namespace devmode
{
// Drops the tab's position, because a child's bounds are relative to its parent. A tab of 400 by
// 300 at (50, 20) gives a child at (18, 18) of 364 by 264.
juce::Rectangle<int> tabChildBounds (juce::Rectangle<int> tabBounds)
{
    return tabBounds.withZeroOrigin().reduced (tabInset);
}
} // namespace devmode

namespace
{
// The owner does not take ownership of the label, which has to be a member that lives as long as
// the component.
void setUpLabel (juce::Component& owner, juce::Label& label, const juce::Font& font)
{
    label.setFont (font);
    label.setColour (juce::Label::textColourId, juce::Colour (devmode::tabText));
    label.setJustificationType (juce::Justification::topLeft);
    owner.addAndMakeVisible (label);
}
} // namespace

//==============================================================================
DazevorAvovuHardwareStatusComponent::DazevorAvovuHardwareStatusComponent()
{
    // A monospaced font keeps text that is lined up with spaces in its columns.
    setUpLabel (*this, label, juce::Font (juce::Font::getDefaultMonospacedFontName(), 18.0f, juce::Font::plain));
}

DazevorAvovuHardwareStatusComponent::~DazevorAvovuHardwareStatusComponent() = default;

// The background is looked up at each paint, whereas the label's text colour is fixed once in
// setUpLabel.
void DazevorAvovuHardwareStatusComponent::paint (juce::Graphics& g) { g.fillAll (findColour (devmode::tabBackgroundColourId)); }
void DazevorAvovuHardwareStatusComponent::resized() { label.setBounds (devmode::tabChildBounds (getLocalBounds())); }

//==============================================================================
DazevorAvovuTraceComponent::DazevorAvovuTraceComponent()
{
    // Several lines but no word wrap: a long trace line runs on to the right instead of breaking.
    editor.setMultiLine (true, false);
    // Read-only stops typing by the user; code can still insert text.
    editor.setReadOnly (true);
    editor.setCaretVisible (false);
    editor.setLineSpacing (1.15f);
    // Font and text colour apply to text added from then on, so both are set before the first
    // trace text can arrive.
    editor.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (devmode::tabBackground));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (devmode::tabText));
    addAndMakeVisible (editor);
}

DazevorAvovuTraceComponent::~DazevorAvovuTraceComponent() = default;

void DazevorAvovuTraceComponent::paint (juce::Graphics& g) { g.fillAll (findColour (devmode::tabBackgroundColourId)); }
void DazevorAvovuTraceComponent::resized() { editor.setBounds (devmode::tabChildBounds (getLocalBounds())); }

//==============================================================================
DazevorAvovuLogComponent::DazevorAvovuLogComponent()
{
    setUpLabel (*this, label, qv_lookAndFeelHelpers::getDefaultMediumFont());
}

DazevorAvovuLogComponent::~DazevorAvovuLogComponent() = default;

void DazevorAvovuLogComponent::paint (juce::Graphics& g) { g.fillAll (findColour (devmode::tabBackgroundColourId)); }
void DazevorAvovuLogComponent::resized() { label.setBounds (devmode::tabChildBounds (getLocalBounds())); }

//==============================================================================
DazevorAvovuUsageLogComponent::DazevorAvovuUsageLogComponent()
{
    setUpLabel (*this, label, qv_lookAndFeelHelpers::getDefaultMediumFont());
}

DazevorAvovuUsageLogComponent::~DazevorAvovuUsageLogComponent() = default;

void DazevorAvovuUsageLogComponent::paint (juce::Graphics& g) { g.fillAll (findColour (devmode::tabBackgroundColourId)); }
void DazevorAvovuUsageLogComponent::resized() { label.setBounds (devmode::tabChildBounds (getLocalBounds())); }

void DazevorAvovuUsageLogComponent::updateContent (const juce::uint8* block, size_t size)
{
    const auto text = devmode::usagelog::render (block, size);

    // Only a missing result keeps the old text; a block that renders to an empty string would
    // still replace it.
    if (! text.has_value())
    {
        juce::Logger::writeToLog ("Usage log: a block of " + juce::String ((juce::uint64) size) + " bytes is too short; the view keeps its text");
        return;
    }

    label.setText (*text, juce::dontSendNotification);
    repaint();
}
