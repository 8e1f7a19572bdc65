// The developer tabs of the editor page: their registration with the page's factory, and the feeds the
// shell's views call to write into them.
#pragma once

#include "devmode/DazevorAvovuEditorTabs.h"
#include "devmode/DazevorAvovuOptionsComponent.h"
#include "editor/DeveloperTabFactory.h"
#include "editor/Editor.h"

// Registers a maker for each of the five developer kinds under its "Tab type" text. The program calls it
// once, before the first editor content is built.
void registerDeveloperTabs (DeveloperTabFactory& factory);

namespace devmode
{
// The content's component of that kind when it is of the class expected; null without content or
// component. Message thread only, as are the feeds below.
template <typename ComponentClass>
ComponentClass* developerComponent (EditorContent* content, const char* tabType)
{
    if (content == nullptr)
        return nullptr;

    const auto found = content->developerComponents.find (tabType);
    return found != content->developerComponents.end() ? dynamic_cast<ComponentClass*> (found->second.get()) : nullptr;
}

// Sets the hardware-status text when that tab is showing; otherwise the text is dropped.
void showHardwareStatus (EditorContent* content, const juce::String& text);

// Inserts the text as it is at the caret of the trace console, then of the options console.
void appendTrace (EditorContent* content, const juce::String& text);

// Shows the usage log of the block (at least 128 bytes; a shorter one changes nothing).
void showUsageLog (EditorContent* content, const juce::MemoryBlock& block);
} // namespace devmode
