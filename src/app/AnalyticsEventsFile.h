// The file that keeps analytics events not yet sent from one run of the program to the next.
#pragma once

#include "storage/CheckedWrite.h"

#include <juce_analytics/juce_analytics.h>

#include <deque>

namespace analytics
{
using Event = juce::AnalyticsDestination::AnalyticsEvent;

// Event keys become attribute names. A key that is not a plain XML name (letters, digits, "_", "-", "."
// and no digit, "-" or "." first) is written with each other character as _xHHHH_ (_xHHHHHHHH_ beyond
// 16 bits), and so is the "_" of a literal "_xHHHH_" or "_xHHHHHHHH_" in a key, so reading it back gives
// the key exactly. An empty key has no attribute name.
juce::String escapeKeyAsXmlName (const juce::String& key);
juce::String unescapeKeyFromXmlName (const juce::String& name);

std::unique_ptr<juce::XmlElement> createEventElement (const Event& event);
Event createEventFromElement (const juce::XmlElement& element);

class AnalyticsEventsFile
{
public:
    static constexpr const char* rootTag = "events";
    static constexpr const char* eventTag = "google_analytics_event";

    // A larger file is not read: it cannot have come from us.
    static constexpr juce::int64 maximumFileBytes = 1024 * 1024;

    // open: what the file is written through (null: the checked writer's own).
    AnalyticsEventsFile (juce::File file, int maximumEvents, checkedwrite::StreamOpener open = {});

    const juce::File& getFile() const noexcept { return file; }

    // Adds the events after those already in the file, and after those an earlier append could not
    // write, and writes it through the checked writer. The oldest events go when there are more than
    // the maximum or when the file would grow past its byte limit. A file that cannot be read, or whose
    // root is not ours, is replaced. False when writing failed: the file then keeps the events it had
    // and the new ones wait here for the next append.
    bool append (const std::deque<Event>& events) const;

    // How many events wait for the next append because the last one could not write them.
    int getNumWaitingEvents() const;

    // Appends the file's events to the queue, in order, and deletes the file. A missing, oversized or
    // unparsable file, or one whose root is not ours, gives nothing and stays where it is.
    void restoreInto (std::deque<Event>& queue) const;

private:
    std::unique_ptr<juce::XmlElement> readDocument() const;

    const juce::File file;
    const int maximumEvents;
    const checkedwrite::StreamOpener open;

    juce::CriticalSection waitingLock;
    mutable std::deque<Event> waiting; // guarded by waitingLock
};
} // namespace analytics
