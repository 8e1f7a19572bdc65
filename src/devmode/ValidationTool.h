// The whole-database validation of the developer tools: the elapsed-time trace, the content keys the
// run hands to the content download, and the run itself on a validator of its own.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class DataModel;
class Products;
class SonoplateValidator;

namespace devmode
{
namespace validationtexts
{
inline constexpr char initial[] = "Validation output will go here...";
inline constexpr char started[] = "Started to validate all content. This can take several minutes as we validate both local content in "
                                  "the database and all known variants of the content from the webservice specified by the beta keys.\n";
inline constexpr char reportTitle[] = "Validate entire database.";
inline constexpr char downloadStillRunning[] = "Content download of an earlier run is still running; not started again.";
inline constexpr char noContentService[] = "No content service; content download not started.";
} // namespace validationtexts

// The mark the trace appends at tick `tick` (1 for the first second): a dot, "\n" and the seconds every
// 5 seconds, "\n" and the minutes with " minute(s)" every minute.
juce::String progressMarkForTick (int tick);

// Every mark of the first `ticks` ticks, in order.
juce::String progressMarks (int ticks);

// The beta-content keys of the application's products, in the order of its MIDI ids, each once.
juce::StringArray applicationContentKeys (Products& products);

struct ValidationRunResult
{
    bool completed = false; // false: asked to exit between presets; nothing handed over
    juce::String text; // the validator's report, then a line when the download was not started
};

/*  One run: every stored preset validated (with the analytics event on failure) on `validator`, its report
    printed, then the content keys handed to the model's content service. shouldExit is asked between
    presets. Any thread; the validator is used by this run alone. */
ValidationRunResult validateEntireDatabase (DataModel& model, SonoplateValidator& validator, const std::function<bool()>& shouldExit);
} // namespace devmode
