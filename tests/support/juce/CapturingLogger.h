// A logger that keeps every line written while it is the current logger, for tests that check what is
// (or is not) logged.
#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock holding (lock);
        lines.add (message);
    }

    juce::StringArray getLines() const
    {
        const juce::ScopedLock holding (lock);
        return lines;
    }

private:
    juce::CriticalSection lock;
    juce::StringArray lines;
};
} // namespace testsupport
