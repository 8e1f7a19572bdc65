/*
 * Turns events into lines of escaped key=value pairs, one line for each event whose name has a row
 * in a fixed table. The row says what goes out as category, action, label and value, and whether
 * each is fixed text, the event's name or one of its parameters. Building a batch builds each line
 * in turn; building a line finds the row, resolves its fields against the event and joins the
 * pairs. Nothing here changes after start-up, so a result depends only on the arguments and the
 * table.
 */
#include "app/AnalyticsHits.h"

#include <array>
#include <utility>
#include <vector>

namespace analytics
{
namespace
{
// A fixed text and a parameter's key travel in the same member; the source given beside it decides
// how resolving reads it.
constexpr HitText text (const char* literal) { return { TextFrom::literal, literal }; }
// The prefix is put directly before the value with no space between, so a count of 12 after a
// prefix ending in a colon reads ":12".
constexpr HitText parameter (const char* key, const char* prefix = "") { return { TextFrom::parameter, key, prefix }; }
// For rows that report the event under its own name, which then need not be written a second time
// in the row.
constexpr HitText eventName { TextFrom::eventName };
constexpr HitText none {};

// Shared by several rows, so that they report exactly the same category text.
constexpr const char* onScreen = "on screen user interaction";

// clang-format off
constexpr std::array<HitRow, 24> rows { {
    // name                                                   category  action                                               label                                                                   value
    { "startup",                                              "info",   text ("appStarted"),                                 text ("appStarted"),                                                    none },
    { "shutdown",                                             "info",   text ("appStopped"),                                 text ("appStopped"),                                                    none },
    { "midi connected",                                       "midi",   text ("midi connected"),                             parameter ("el"),                                                       none },
    { "midi disconnected",                                    "midi",   text ("midi disconnected"),                          text ("midi disconnected"),                                             none },
    { "serial number received",                               "midi",   text ("serial number received"),                     text ("serial number received"),                                        none },
    { "invalid sonoplate",                                    "errors", text ("invalid sonoplate"),                          text ("invalid sonoplate data"),                                        none, true },
    { "editor became visible by selecting a template",        onScreen, text ("editor became visible - template"),           text ("editor became visible - template"),                              none },
    { "editor became visible by selecting a user sonoplate",  onScreen, text ("editor became visible - user sonoplate"),     text ("editor became visible - user sonoplate"),                        none },
    { "send sonoplate to pedal",                              onScreen, eventName,                                           eventName,                                                              none },
    { "send user sonoplate to pedal",                         onScreen, eventName,                                           eventName,                                                              none },
    { "store sonoplate to device from editor",                onScreen, eventName,                                           eventName,                                                              none },
    { "store sonoplate to device from detail view",           onScreen, eventName,                                           eventName,                                                              none },
    { "save sonoplate to disk",                               onScreen, eventName,                                           parameter ("number of user sonoplates", "Total number of user sonoplates:"), none },
    { "beam user sonoplate",                                  onScreen, eventName,                                           parameter ("el"),                                                       none },
    { "beam artist sonoplate",                                onScreen, eventName,                                           parameter ("el"),                                                       none },
    { "orientation change",                                   onScreen, eventName,                                           parameter ("el"),                                                       none },
    { "update check",                                         "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
    { "unpack content",                                       "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
    { "get xml",                                              "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
    { "create business entities",                             "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
    { "resolve cached images 1",                              "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
    { "get missing images",                                   "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
    { "resolve cached images 2",                              "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
    { "cache init total",                                     "timing", eventName,                                           parameter ("seconds"),                                                  parameter ("seconds") },
} };

// An invalid-preset event describes the refused preset in the dimensions that normally describe the selected one.
constexpr std::array<std::pair<const char*, const char*>, 4> refusedPresetDimensions { {
    { "cd4", "sonoplate_cmsId" },
    { "cd5", "sonoplate_name" },
    { "cd6", "sonoplate_artist" },
    { "cd7", "sonoplate_product" },
} };
// clang-format on

constexpr int numberOfCustomDimensions = 11;

// A parameter the event lacks counts as empty, so the result is then the prefix alone, or an empty
// text where there is no prefix.
juce::String resolve (const HitText& field, const Event& event)
{
    switch (field.from)
    {
        case TextFrom::literal:
            return field.text;
        case TextFrom::eventName:
            return event.name;
        case TextFrom::parameter:
            return juce::String (field.prefix) + event.parameters.getValue (field.text, {});
        case TextFrom::none:
            break;
    }

    return {};
}
} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const HitRow> hitTable()
{
    return rows;
}

// Compares whole names byte for byte, so case and spaces count: "Startup" does not find "startup".
// Null is the normal answer for an event without a row. The pointer leads into the static table
// and need not be released.
const HitRow* findHitRow (const juce::String& eventName)
{
    // Borrows the bytes of the caller's string without copying them, so it is good only during
    // this call.
    const std::string_view name (eventName.toRawUTF8(), eventName.getNumBytesAsUTF8());

    for (const auto& row : rows)
        if (row.name == name)
            return &row;

    return nullptr;
}

// Gives nothing for an event without a row. For "startup" the part after the custom dimensions
// begins ec=info&ea=appStarted&el=appStarted, followed by the user, application name and version.
std::optional<juce::String> buildHitLine (const Event& event,
                                          const juce::String& trackingId,
                                          const juce::String& applicationVersion)
{
    const auto* row = findHitRow (event.name);

    if (row == nullptr)
        return std::nullopt;

    // A list rather than a map, so the pairs go out in the order they are added.
    std::vector<std::pair<juce::String, juce::String>> pairs;

    // Runs from cd1 to cd11 inclusive. A dimension the event lacks still gets an entry with an
    // empty value, and the replacement below needs those entries because it only changes pairs
    // that exist.
    for (int i = 1; i <= numberOfCustomDimensions; ++i)
    {
        const auto key = "cd" + juce::String (i);
        pairs.emplace_back (key, event.parameters.getValue (key, {}));
    }

    // Replaces values in place, so each key still occurs once. With sonoplate_name set to "Lead",
    // cd5 becomes "Lead" whatever the event had under cd5; a missing source leaves the dimension
    // empty. The dimensions outside the list keep the event's values.
    if (row->reportsRefusedPreset)
        for (const auto& [dimension, source] : refusedPresetDimensions)
            for (auto& pair : pairs)
                if (pair.first == dimension)
                    pair.second = event.parameters.getValue (source, {});

    pairs.emplace_back ("ec", row->category);
    pairs.emplace_back ("ea", resolve (row->action, event));
    pairs.emplace_back ("el", resolve (row->label, event));

    // Leaves the key out altogether where the row has no value, instead of sending it empty. A
    // timing row whose "seconds" is 12 sends 12 twice, as el and as ev.
    if (row->value.from != TextFrom::none)
        pairs.emplace_back ("ev", resolve (row->value, event));

    pairs.emplace_back ("cid", event.userID);
    pairs.emplace_back ("an", "SonoPlate");
    pairs.emplace_back ("av", applicationVersion);

    juce::StringArray joined;

    // Only values are escaped, since the keys are fixed plain text. Without it an "&" in a value
    // would start a new pair, and a line break would split the line within a batch. "midi
    // connected" goes out as midi%20connected.
    for (const auto& [key, value] : pairs)
        joined.add (key + "=" + juce::URL::addEscapeChars (value, true));

    // The tracking id is not among the pairs, so it needs its own escaping here.
    return "v=1&tid=" + juce::URL::addEscapeChars (trackingId, true) + "&t=event&" + joined.joinIntoString ("&");
}

// Keeps the order of the events. Those without a row are left out and leave no blank line, so
// there can be fewer lines than events, and the body is empty when none has a row.
juce::String buildBatchBody (const juce::Array<Event>& events,
                             const juce::String& trackingId,
                             const juce::String& applicationVersion)
{
    juce::StringArray lines;

    for (const auto& event : events)
        if (auto line = buildHitLine (event, trackingId, applicationVersion))
            lines.add (*line);

    // The line break stands only between lines, with none after the last.
    return lines.joinIntoString ("\n");
}
} // namespace analytics
