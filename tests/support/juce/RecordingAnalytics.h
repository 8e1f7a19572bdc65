// Analytics events recorded for a test, from a destination installed on the analytics singleton.
#pragma once

#include <juce_analytics/juce_analytics.h>

#include <memory>
#include <vector>

namespace testsupport
{
class RecordingAnalyticsDestination : public juce::AnalyticsDestination
{
public:
    void logEvent (const AnalyticsEvent& event) override { events.push_back (event); }

    std::vector<AnalyticsEvent> events;
};

// Installs a recording destination for its own life only, so no later test sees this test's events.
// The singleton logs on the caller's thread: read the events on the thread that logged them.
class ScopedAnalyticsRecording
{
public:
    ScopedAnalyticsRecording()
    {
        auto owned = std::make_unique<RecordingAnalyticsDestination>();
        destination = owned.get();
        juce::Analytics::getInstance()->addDestination (owned.release());
    }

    ~ScopedAnalyticsRecording() { juce::Analytics::getInstance()->getDestinations().removeObject (destination, true); }

    std::vector<juce::AnalyticsDestination::AnalyticsEvent>& events() { return destination->events; }

private:
    RecordingAnalyticsDestination* destination = nullptr; // owned by the singleton

    JUCE_DECLARE_NON_COPYABLE (ScopedAnalyticsRecording)
};
} // namespace testsupport
