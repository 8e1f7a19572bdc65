#include "ui/OpenInBrowser.h"

#include <memory>
#include <thread>

namespace ui
{
namespace
{
bool hasBlankOrControl (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c == 0x7f || juce::CharacterFunctions::isWhitespace (c))
            return true;
    }
    return false;
}
} // namespace

bool isOpenableInBrowser (const juce::URL& url)
{
    const auto address = url.toString (true);
    return address.startsWithIgnoreCase ("https://")
           && url.getDomain().isNotEmpty()
           && ! hasBlankOrControl (address);
}

bool openInBrowser (const juce::URL& url)
{
    const auto address = url.toString (true);
    if (! isOpenableInBrowser (url))
    {
        juce::Logger::writeToLog ("Not opening an address in the browser: only https addresses with a host and "
                                  "without blanks or control characters are opened ("
                                  + juce::String (address.length()) + " characters refused)");
        return false;
    }

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (juce::StringArray { "xdg-open", address }, 0))
    {
        juce::Logger::writeToLog ("Could not start xdg-open to open a web page");
        return false;
    }

    // xdg-open may wait for the browser it starts: reap it away from the message thread.
    std::thread ([child = std::move (process)]
                 {
                     while (child->isRunning())
                         juce::Thread::sleep (100);
                 })
        .detach();
    return true;
}
} // namespace ui
