// Where the editor page gets its developer tabs from: the developer library registers one maker per
// "Tab type" text, so the editor links no developer code.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

/*  Filled once by the program (registerDeveloperTabs) before the first editor content is built, then
    only read. A kind without a maker builds nothing, so its tab is never added. Message thread only. */
class DeveloperTabFactory
{
public:
    using Maker = std::function<std::unique_ptr<juce::Component>()>;

    // The kinds the editor JSON may name.
    static constexpr const char* hardwareStatus = "Hardware Status";
    static constexpr const char* trace = "Trace";
    static constexpr const char* log = "Log";
    static constexpr const char* usageLog = "Usage Log";
    static constexpr const char* options = "Options";

    static bool isDeveloperTabType (const juce::String& tabType);

    // Replaces any maker of that kind; an empty maker removes it.
    void registerTab (const juce::String& tabType, Maker maker);

    // A new component of that kind; null for a kind without a maker or a maker that gives none.
    std::unique_ptr<juce::Component> create (const juce::String& tabType) const;

private:
    std::map<juce::String, Maker> makers;
};
