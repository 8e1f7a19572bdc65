/*
 * Ties the five developer tab kinds to their component classes and writes incoming texts into
 * those components. Registration only stores makers; a component exists once a maker has been
 * called. The feeds look theirs up again at each call, by the tab type used at registration, and
 * cast it. The class named in a feed must therefore match the one its maker builds, or the cast
 * gives null and the text is dropped without a sign.
 */
#include "devmode/DeveloperEditorTabs.h"

void registerDeveloperTabs (DeveloperTabFactory& factory)
{
    factory.registerTab (DeveloperTabFactory::hardwareStatus, []
                         { return std::make_unique<DazevorAvovuHardwareStatusComponent>(); });
    factory.registerTab (DeveloperTabFactory::trace, []
                         { return std::make_unique<DazevorAvovuTraceComponent>(); });
    factory.registerTab (DeveloperTabFactory::log, []
                         { return std::make_unique<DazevorAvovuLogComponent>(); });
    factory.registerTab (DeveloperTabFactory::usageLog, []
                         { return std::make_unique<DazevorAvovuUsageLogComponent>(); });
    factory.registerTab (DeveloperTabFactory::options, []
                         { return std::make_unique<DazevorAvovuOptionsComponent>(); });
}

namespace devmode
{
void showHardwareStatus (EditorContent* content, const juce::String& text)
{
    auto* status = developerComponent<DazevorAvovuHardwareStatusComponent> (content, DeveloperTabFactory::hardwareStatus);

    if (status == nullptr || ! status->isShowing())
        return;

    status->getLabel().setText (text, juce::dontSendNotification);
    status->repaint();
}

void appendTrace (EditorContent* content, const juce::String& text)
{
    // The two consoles are looked up independently, so content that has only one of them still
    // gets the text there.
    if (auto* trace = developerComponent<DazevorAvovuTraceComponent> (content, DeveloperTabFactory::trace))
        trace->getTextEditor().insertTextAtCaret (text);

    if (auto* options = developerComponent<DazevorAvovuOptionsComponent> (content, DeveloperTabFactory::options))
        options->getConsole().insertTextAtCaret (text);
}

void showUsageLog (EditorContent* content, const juce::MemoryBlock& block)
{
    if (auto* usage = developerComponent<DazevorAvovuUsageLogComponent> (content, DeveloperTabFactory::usageLog))
        usage->updateContent (static_cast<const juce::uint8*> (block.getData()), block.getSize());
}
} // namespace devmode
