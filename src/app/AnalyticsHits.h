// The text the analytics service receives: one hit line per known event, a batch as the lines joined.
#pragma once

#include <juce_analytics/juce_analytics.h>

#include <optional>
#include <span>
#include <string_view>

namespace analytics
{
using Event = juce::AnalyticsDestination::AnalyticsEvent;

// Where a field of a hit takes its text from.
enum class TextFrom
{
    none, // the field is not sent
    literal, // the text itself
    eventName, // the event's own name
    parameter // prefix followed by the event's parameter named by text (empty when absent)
};

struct HitText
{
    TextFrom from = TextFrom::none;
    const char* text = "";
    const char* prefix = "";
};

// One row per event the service knows: category, action, label and value of its hits.
struct HitRow
{
    std::string_view name;
    const char* category;
    HitText action;
    HitText label;
    HitText value;
    bool reportsRefusedPreset = false; // its preset dimensions describe the refused preset
};

std::span<const HitRow> hitTable();

// The row of an event name, or null for a name the service does not know.
const HitRow* findHitRow (const juce::String& eventName);

// The line of one event, or nothing when its name is not in the table.
std::optional<juce::String> buildHitLine (const Event& event,
                                          const juce::String& trackingId,
                                          const juce::String& applicationVersion);

// The body of one request: the lines of the known events, in order, joined with "\n".
juce::String buildBatchBody (const juce::Array<Event>& events,
                             const juce::String& trackingId,
                             const juce::String& applicationVersion);
} // namespace analytics
