/*
 * Runs the validator over the stored presets, then starts the download of the application's beta
 * content, and builds the elapsed-time marks. validateEntireDatabase works in a fixed order: the
 * report is copied into the result before the download is tried, so a download that does not start
 * only adds a line to it.
 */
#include "devmode/ValidationTool.h"

#include "devmode/ReleaseExport.h"
#include "model/ContentService.h"
#include "model/DataModel.h"
#include "validation/SonoplateValidator.h"

namespace devmode
{
juce::String progressMarkForTick (int tick)
{
    if (tick < 1)
        return {};

    // Maps ticks to 1 to 60 rather than 0 to 59: tick 60 gives 60, tick 65 gives 5.
    const int second = (tick - 1) % 60 + 1;

    // Tested before the multiples of 5, since 60 is one as well.
    if (second == 60)
        return "\n" + juce::String (tick / 60) + " minute(s)";

    if (second % 5 == 0)
        return "\n" + juce::String (second);

    return ".";
}

juce::String progressMarks (int ticks)
{
    juce::String marks;

    for (int tick = 1; tick <= ticks; ++tick)
        marks << progressMarkForTick (tick);

    return marks;
}

juce::StringArray applicationContentKeys (Products& products)
{
    juce::Array<int> midiIds;

    for (const auto midiId : products.getApplicationTable().getMidiIdsForApplication())
        midiIds.add (midiId);

    return ReleaseExport::betaContentKeysFor (products, midiIds);
}

ValidationRunResult validateEntireDatabase (DataModel& model, SonoplateValidator& validator, const std::function<bool()>& shouldExit)
{
    ValidationRunResult result;

    validator.emptySPValTestArrays();

    for (const auto& preset : model.storage.getAllSonoplates())
    {
        // An early exit leaves completed false and text empty; a null shouldExit lets the run
        // finish.
        if (shouldExit != nullptr && shouldExit())
            return result;

        validator.validateSonoplateWithGoogleAnalyticsEvent (preset, false);
    }

    validator.printCurrentResults (validationtexts::reportTitle);
    result.completed = true;
    result.text = validator.consoleText;

    const auto keys = applicationContentKeys (model.products);

    if (model.serviceInterface == nullptr)
        result.text << "\n"
                    << validationtexts::noContentService;
    else if (! model.serviceInterface->startAllBetaContentDownload (keys))
        result.text << "\n"
                    << validationtexts::downloadStillRunning;

    return result;
}
} // namespace devmode
