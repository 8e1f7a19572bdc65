#include "ui/OpenInBrowser.h"

#include <unistd.h>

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
// The program as the child's exec would find it on PATH: starting a missing one still forks.
juce::File findOnPath (const juce::String& program)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (program);
        if (candidate.existsAsFile() && candidate.hasReadAccess() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}
} // namespace

bool isOpenableInBrowser (const juce::URL& url)
{
    const auto address = url.toString (true);
    // JUCE skips extra slashes when it finds the host; a browser might not, so the host must follow "//".
    return address.startsWithIgnoreCase ("https://")
           && ! address.substring (8).startsWithChar ('/')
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

    const auto opener = findOnPath ("xdg-open");
    auto process = std::make_unique<juce::ChildProcess>();
    if (opener == juce::File() || ! process->start (juce::StringArray { opener.getFullPathName(), address }, 0))
    {
        juce::Logger::writeToLog ("Could not start xdg-open to open a web page");
        return false;
    }

    // xdg-open may wait for the browser it starts: reap it away from the message thread.
    std::thread ([child = std::move (process)]
                 {
                     while (child->isRunning())
                         juce::Thread::sleep (100); })
        .detach();
    return true;
}
} // namespace ui
