// The developer tools' logic without a window, on a model with the fixture database and a recording
// content service: the validation trace and run, the converter listing, run and chain lists, and the
// slot-popup setting.
#include "devmode/ConverterTool.h"
#include "devmode/DeveloperSettings.h"
#include "devmode/ValidationTool.h"

#include "contentfixture/ContentFixture.h"
#include "storage/EntityLookup.h"
#include "support/juce/ContentFixture.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingAnalytics.h"
#include "support/juce/RecordingContentService.h"
#include "validation/FixtureEntities.h"
#include "validation/SonoplateValidator.h"

#include <gtest/gtest.h>

namespace
{
namespace fixture = testsupport::fixture;

// Gives each test a model on the fixture database whose content service only records its calls.
// The hook has to be in place before the model is built, since building the model is what runs it.
class DeveloperTools : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();
        environment.contentHook = testsupport::recordingContentHook (service);
        fillEntityIndex();
    }

    // The calls of the kind given.
    std::vector<std::string> downloads() const
    {
        std::vector<std::string> found;

        // A search from the end limited to position 0 matches only at the start, so this is a
        // prefix test. The stored call also holds the keys handed over after the name, and these
        // stay in the result.
        for (const auto& call : service->calls())
            if (call.rfind ("startAllBetaContentDownload", 0) == 0)
                found.push_back (call);

        return found;
    }

    // Each call makes its own validator, so a second run in the same test starts without the first
    // one's console text and results. The callback is the question whether to exit; answering
    // false lets the run reach its end.
    devmode::ValidationRunResult runValidation()
    {
        SonoplateValidator validator;
        return devmode::validateEntireDatabase (model(), validator, []
                                                { return false; });
    }

    // Null until the model is built and the hook fills it in, so a test that sets something on the
    // service calls model() first.
    testsupport::RecordingContentService* service = nullptr;
};

//==============================================================================
TEST (ValidationTrace, MarksFollowTheSecondsAndMinutes)
{
    // Each second adds a dot, except that every fifth starts a new line with its number: ticks 1
    // to 4 are dots, tick 5 is "5" on a new line, and ticks 11 and 12 are the two dots after "10".
    EXPECT_EQ (juce::String ("....\n5....\n10.."), devmode::progressMarks (12));
    // At 60 the minute count takes the place of the number of seconds.
    EXPECT_TRUE (devmode::progressMarks (60).endsWith ("\n55....\n1 minute(s)"));
    EXPECT_EQ (juce::String ("."), devmode::progressMarkForTick (61));
    EXPECT_TRUE (devmode::progressMarks (120).endsWith ("\n2 minute(s)"));
    // The marks start over after each minute, so the second minute repeats the first apart from
    // its closing number.
    EXPECT_EQ (devmode::progressMarks (120), devmode::progressMarks (60) + devmode::progressMarks (60).replace ("1 minute", "2 minute"));
    EXPECT_TRUE (devmode::progressMarks (0).isEmpty());
}

TEST_F (DeveloperTools, ContentKeysFollowTheApplicationsOrderEachOnce)
{
    auto& products = model().products;
    const auto midiIds = products.getApplicationTable().getMidiIdsForApplication();
    // The four keys below go to the first four ids by index, so a shorter list has to stop the
    // test here.
    ASSERT_GE (midiIds.size(), 4u);

    auto productFor = [&products] (int midiId) -> Product*
    {
        for (auto* product : products.products)
            if (product->midiId == midiId)
                return product;

        return nullptr;
    };

    // Every application product loses its key first, so that the result depends on the four set
    // below and on nothing the fixture brought along.
    for (const auto midiId : midiIds)
        if (auto* product = productFor (midiId))
            product->betaContentKey = {};

    EXPECT_TRUE (devmode::applicationContentKeys (products).isEmpty());

    // The repeated key must appear once and the empty one not at all, which leaves k1 and k2 in
    // the order of the application's ids.
    const char* keys[] = { "k1", "k1", "k2", "" };

    for (size_t i = 0; i < 4; ++i)
        if (auto* product = productFor (midiIds[i]))
            product->betaContentKey = keys[i];

    EXPECT_EQ (juce::StringArray ({ "k1", "k2" }), devmode::applicationContentKeys (products));
}

TEST_F (DeveloperTools, ARunReportsOnItsOwnValidatorAndStartsTheDownload)
{
    testsupport::ScopedAnalyticsRecording analytics;
    // Holding the pointer keeps the shared validator alive through both runs, so the checks at the
    // end look at the instance that existed while they ran.
    juce::SharedResourcePointer<SonoplateValidator> shared;

    const auto baseline = runValidation();
    ASSERT_TRUE (baseline.completed);
    EXPECT_TRUE (baseline.text.contains ("Validate entire database."));
    const auto baselineEvents = analytics.events().size();

    juce::MemoryBlock shortBlob ("\x01\x02", 2);
    ASSERT_TRUE (model().storage.database->updateSonoplateData (fixture::annaLead, shortBlob));

    const auto withShortBlob = runValidation();
    ASSERT_TRUE (withShortBlob.completed);
    // The fixture's failing presets fail again; the short blob now fails on its length (its row ends
    // with the actual size, 2).
    const auto namesShortBlob = [] (const juce::String& report)
    {
        // The report is searched line by line because the id and the size must stand in the same
        // row. Trailing blanks are cut first, as the size has to be the last thing in it.
        for (const auto& line : juce::StringArray::fromLines (report))
            if (line.startsWith ("sp-anna-l") && line.trimEnd().endsWith (" 2"))
                return true;

        return false;
    };

    EXPECT_FALSE (namesShortBlob (baseline.text)) << baseline.text;
    EXPECT_TRUE (namesShortBlob (withShortBlob.text)) << withShortBlob.text;
    // The second run must send exactly as many events as the first: had the baseline sent three,
    // the total now would have to be six.
    ASSERT_EQ (baselineEvents * 2, analytics.events().size());
    EXPECT_EQ ("invalid sonoplate", analytics.events().back().name);

    // The shared validator the content service uses saw nothing of either run.
    EXPECT_TRUE (shared->consoleText.isEmpty());
    EXPECT_TRUE (shared->testResults.isEmpty());

    // Each run handed the keys over; none of the fixture's products has one.
    EXPECT_EQ (std::vector<std::string> (2, "startAllBetaContentDownload "), downloads());
    EXPECT_FALSE (withShortBlob.text.contains (devmode::validationtexts::downloadStillRunning));
}

TEST_F (DeveloperTools, ARefusedDownloadIsSaid)
{
    // Builds the model so that the hook sets the service pointer used on the next line.
    model();
    service->startsSucceed = false;

    const auto result = runValidation();
    EXPECT_TRUE (result.text.endsWith (juce::String ("\n") + devmode::validationtexts::downloadStillRunning));
    EXPECT_EQ (1u, downloads().size());
}

TEST_F (DeveloperTools, ARunAskedToExitStopsBeforeItsReport)
{
    SonoplateValidator validator;
    const auto result = devmode::validateEntireDatabase (model(), validator, []
                                                         { return true; });

    // The callback asks for the exit at once. A run cut short is not completed and never gets as
    // far as handing over the keys.
    EXPECT_FALSE (result.completed);
    EXPECT_TRUE (downloads().empty());
}

// The model without a content service (an empty content hook).
class ValidationWithoutService : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();
    }
};

TEST_F (ValidationWithoutService, TheRunSaysNoDownloadStarted)
{
    ASSERT_EQ (nullptr, model().serviceInterface);

    SonoplateValidator validator;
    // A null callback means that nobody can ask the run to exit, so it goes through to its end.
    const auto result = devmode::validateEntireDatabase (model(), validator, nullptr);
    EXPECT_TRUE (result.completed);
    EXPECT_TRUE (result.text.endsWith (devmode::validationtexts::noContentService));
}

//==============================================================================
TEST_F (DeveloperTools, TheListingShowsEveryRowWithItsInstructions)
{
    const auto listing = devmode::converterListing (model());

    EXPECT_TRUE (listing.startsWith ("\nConverter ID:            30a10b73-1128-46b9-8739-ba593dfc3c7e\nFrom sonoplate effect:   Dorvane 2 Delay\n")) << listing.substring (0, 200);

    const auto& rows = SonoplateEffectConverters::sonoplateEffectConverters();
    int listed = 0;

    // Each search begins one character past the last hit, so the same header isn't found twice,
    // and -1 ends the loop. The listing itself opens with a header, at position 0, which is
    // counted as the first.
    for (int at = listing.indexOf ("\nConverter ID:"); at >= 0; at = listing.indexOf (at + 1, "\nConverter ID:"))
        ++listed;

    EXPECT_EQ ((int) rows.size(), listed);

    // Rows count from 1. Row 1 starts at position 0 without a search, and for row 3 the loop moves
    // on by two headers; the text ends where the next header begins.
    const auto rowText = [&listing] (int n)
    {
        auto from = 0;

        for (int i = 1; i < n; ++i)
            from = listing.indexOf (from + 1, "\nConverter ID:");

        const auto to = listing.indexOf (from + 1, "\nConverter ID:");
        return listing.substring (from, to);
    };

    EXPECT_TRUE (rowText (1).contains ("\nRemove effect { 5 } \"\"\n")) << rowText (1);
    // An instruction without arguments keeps both blanks between its braces, and one without an
    // alternative still ends in an empty pair of quotes.
    EXPECT_TRUE (rowText (1).contains ("\nRemove Mappings To Hidden Parameters {  } \"\"")) << rowText (1);
    EXPECT_TRUE (rowText (3).contains ("\nAdapt parameter to new min max range { 13, 1, 13, 1 } \"\"")) << rowText (3);
}

TEST (ConverterLines, AnInstructionShowsItsArgumentsAndAlternative)
{
    EXPECT_EQ (juce::String ("Op { 3, 7 } \"\""), devmode::converterInstructionLine ({ "Op", { 3, 7 } }));
    EXPECT_EQ (juce::String ("Use Alternative Converter {  } \"abc\""), devmode::converterInstructionLine ({ "Use Alternative Converter", {}, "abc" }));
}

TEST (ConverterIds, MidiIdsBecomeContentIds)
{
    // An id the mapping doesn't know becomes -1 and keeps its place, so the result stays aligned
    // with the input.
    EXPECT_EQ (juce::Array<int> ({ 45368, 3762, -1 }), devmode::midiIDsToCmsIDs ({ 52, 9, 70000 }));
}

TEST (ConverterChain, ListsFollowTheTable)
{
    const auto& rows = SonoplateEffectConverters::sonoplateEffectConverters();
    const auto& first = rows.front();

    const auto destinations = devmode::destinationMidiIds();
    EXPECT_TRUE (destinations.contains (first.toMidiId));

    for (const auto& row : rows)
        EXPECT_TRUE (destinations.contains (row.toMidiId));

    // Templates come in the order of the table, so the first row's own is at the front. The copy
    // without duplicates must have the same size, which shows that each template is listed once.
    const auto toTemplates = devmode::destinationTemplates (first.toMidiId);
    EXPECT_EQ (juce::String (first.toTemplate), toTemplates[0]);
    EXPECT_EQ (toTemplates.size(), [&]
               { auto copy = toTemplates; copy.removeDuplicates (false); return copy.size(); }());

    const auto origins = devmode::originMidiIds (first.toMidiId, first.toTemplate);
    EXPECT_EQ (first.fromMidiId, origins[0]);
    EXPECT_EQ (juce::String (first.fromTemplate), devmode::originTemplates (first.toMidiId, first.toTemplate, first.fromMidiId)[0]);

    EXPECT_TRUE (devmode::destinationTemplates (70000).isEmpty());
    EXPECT_TRUE (devmode::originMidiIds (first.toMidiId, "no such template").isEmpty());
}

TEST (ConverterChain, ArtistItemsStartWithNoSelectionAndSortWithoutCase)
{
    const auto artist = [] (const juce::String& id, const juce::String& name)
    { return BE_Artist::Ptr (new BE_Artist (id, name, {}, {}, 0, {}, 0)); };

    // The list mixes two artists of one name, a null entry and an empty name. The last two get no
    // item and the shared name gets one, so six entries leave three names after "No Selection".
    const juce::Array<BE_Artist::Ptr> artists { artist ("g", "gamma"), artist ("b", "beta"), artist ("a", "Alpha"), artist ("b2", "beta"), nullptr, artist ("e", "") };

    EXPECT_EQ (juce::StringArray ({ "No Selection", "Alpha", "beta", "gamma" }), devmode::artistItems (artists));

    // Of the two artists called beta the first in the list gives the id, so the result is "b" and
    // not "b2".
    EXPECT_EQ (juce::String ("b"), devmode::exportArtistId (artists, false, "beta"));
    EXPECT_EQ (juce::String(), devmode::exportArtistId (artists, false, "No Selection"));
    // With the flag set the selected name doesn't decide: choosing beta yields no id here, while
    // the next line yields one although nothing is selected.
    EXPECT_EQ (juce::String(), devmode::exportArtistId (artists, true, "beta"));
    EXPECT_EQ (juce::String ("q"), devmode::exportArtistId ({ artist ("q", "Qevra") }, true, "No Selection"));
}

TEST_F (DeveloperTools, ProductItemsSkipWhatTheCacheOrTheListLacks)
{
    // Three entries, of which one can be shown: the null is skipped, 999999 has no product in the
    // cache, and 45368 is the content id that belongs to MIDI id 52.
    juce::Array<BE_Product::Ptr> products { nullptr };
    BE_Product::Ptr bassX (new BE_Product());
    bassX->cmsId = 45368;
    BE_Product::Ptr unknown (new BE_Product());
    unknown->cmsId = 999999;
    products.add (bassX, unknown);

    const auto items = devmode::productItems (model(), products);
    ASSERT_EQ (1, items.size());
    EXPECT_EQ (52, items[0].first);
    EXPECT_EQ (model().getProductName (52), items[0].second);
}

//==============================================================================
class ConverterRun : public DeveloperTools
{
protected:
    // The fixture's presets (not at their maxima) of the first row's source product and template.
    juce::Array<BE_Sonoplate::Ptr> firstRowPresets()
    {
        // Built on the first call and then shared by the tests, which never change it; the presets
        // handed out are made from its records.
        static const auto content = contentfixture::buildPublicContent();
        const auto& row = SonoplateEffectConverters::sonoplateEffectConverters().front();
        juce::Array<BE_Sonoplate::Ptr> presets;

        for (const auto& record : content.presets)
            if (record.midiId == row.fromMidiId && record.sonoplateEffectName == juce::String (row.fromTemplate) && record.kind != contentfixture::PresetKind::maxima)
                presets.add (validatortests::presetFrom (record, content));

        return presets;
    }
};

TEST_F (ConverterRun, ValidConversionsSucceed)
{
    // The conversion takes no model as an argument, so the call here makes sure that one has been
    // built before it runs.
    model();
    const auto presets = firstRowPresets();
    ASSERT_GE (presets.size(), 2);

    const auto result = devmode::convertAllPossibleSonoplates (presets, nullptr);
    EXPECT_TRUE (result.completed);
    EXPECT_TRUE (result.succeeded) << result.text;
    EXPECT_TRUE (result.text.endsWith (devmode::convertertexts::success));
}

TEST_F (ConverterRun, AFailureStopsItsRowAndSpoilsTheSummary)
{
    model();
    testsupport::ScopedAnalyticsRecording analytics;
    auto presets = firstRowPresets();
    ASSERT_GE (presets.size(), 2);
    // Two bytes can't be a whole preset, so the conversion of the first one fails while the others
    // in the list stay valid.
    presets[0]->data = juce::MemoryBlock ("\x01\x02", 2);

    const auto& row = SonoplateEffectConverters::sonoplateEffectConverters().front();
    const auto result = devmode::convertAllPossibleSonoplates (presets, nullptr);

    EXPECT_FALSE (result.succeeded);
    // The count includes the conversion that failed. One conversion out of at least two presets
    // shows that the row stopped there and didn't try the next.
    EXPECT_TRUE (result.text.contains ("\nConverter " + juce::String (row.id) + ": 1 conversion(s), failed on " + presets[0]->id)) << result.text;
    EXPECT_TRUE (result.text.endsWith (devmode::convertertexts::failure));
    EXPECT_FALSE (analytics.events().empty());
}

TEST_F (ConverterRun, NothingToConvertIsNoSuccess)
{
    model();
    const auto result = devmode::convertAllPossibleSonoplates ({}, nullptr);
    // With no presets there is no line for any converter, so the summary is the whole text, and it
    // counts as a failure.
    EXPECT_EQ (juce::String (devmode::convertertexts::failure), result.text);
    EXPECT_FALSE (devmode::convertAllPossibleSonoplates (firstRowPresets(), []
                                                         { return true; })
                      .completed);
}

//==============================================================================
TEST_F (DeveloperTools, TheToggleFlipsTheStoredSetting)
{
    auto& settings = model().storage.settings;
    const auto key = SettingsStorage::settingsKeyDeveloperSettingShouldDisableSPSlotPopup;

    EXPECT_EQ (juce::String ("Current state is: disabled"), devmode::slotPopupStateText (settings));

    // The return value is the new setting, which says whether the popup is disabled. False is
    // therefore stored as "0" and shown as "enabled"; before anything was toggled the state read
    // as disabled.
    EXPECT_FALSE (devmode::toggleSlotPopupSetting (settings));
    EXPECT_EQ (juce::String ("0"), settings.getUserSettings()->getValue (key));
    EXPECT_EQ (juce::String ("Current state is: enabled"), devmode::slotPopupStateText (settings));

    EXPECT_TRUE (devmode::toggleSlotPopupSetting (settings));
    EXPECT_EQ (juce::String ("1"), settings.getUserSettings()->getValue (key));
    EXPECT_EQ (juce::String ("Current state is: disabled"), devmode::slotPopupStateText (settings));
}
} // namespace
