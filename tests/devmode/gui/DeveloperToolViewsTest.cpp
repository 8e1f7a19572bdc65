// The validation, converter, XML integrity and developer-settings views on the shipped model, in windows
// of the private display, through real clicks; downloads go to a recording content service.
#include "devmode/DazevorAvovuSonoplateConverterTestView.h"
#include "devmode/DazevorAvovuSonoplateValidatorTestView.h"
#include "devmode/DazevorAvovuSonoplateXmlChecksumTestView.h"
#include "devmode/ConverterTool.h"
#include "devmode/ValidationTool.h"
#include "storage/EntityLookup.h"
#include "ui/LookAndFeel.h"
#include "validation/SonoplateEffectConverter.h"

#include "support/TempFolder.h"
#include "support/gui/GuiTest.h"
#include "support/juce/RecordingContentService.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using testsupport::pumpUntil;
using testsupport::gui::click;
using testsupport::gui::TestWindow;

// Also the limit of a wait at the gate, so a test that goes wrong ends after two minutes instead
// of hanging.
constexpr int runBoundMs = 120000; // a whole run over the shipped content under the sanitizers

// The storage's entity index, whose artist lookups off the message thread wait while the gate is shut:
// a worker's read of the presets then stays in progress until the test opens it.
class GatedIndex : public appdatabase::LocalEntityIndex
{
public:
    // Keeps a reference only: the event has to outlive the index and any worker still reading
    // through it.
    explicit GatedIndex (juce::WaitableEvent& gateToWaitOn)
        : gate (gateToWaitOn)
    {
    }

    BE_Artist::Ptr getArtistById (const juce::String& creatorId) const override
    {
        // The message thread is the test's own thread and the one that opens the gate in most
        // tests; waiting here would stop it from ever doing so. A wait that times out is not
        // reported, and the lookup then simply goes on.
        if (! juce::MessageManager::existsAndIsCurrentThread())
            gate.wait (runBoundMs);

        return LocalEntityIndex::getArtistById (creatorId);
    }

private:
    juce::WaitableEvent& gate;
};

// Shuts the gate for its life.
struct ShutGate
{
    // Declared in an inner block, after the view. A failing ASSERT that leaves the test early
    // therefore opens the gate before the view is destroyed, and no worker is left waiting.
    explicit ShutGate (juce::WaitableEvent& g)
        : gate (g)
    {
        gate.reset();
    }

    ~ShutGate() { gate.signal(); }

    juce::WaitableEvent& gate;
};

// Answers the chooser with the next file of its list; File() (a cancel) when the list is used up.
class GivenFileProvider : public devmode::XmlFileProvider
{
public:
    juce::File chooseXmlFile (const juce::File& startFolder) override
    {
        startFolders.add (startFolder);
        // Answers are used up in order: with one file in the list, the first choice gives it and
        // the second is a cancel.
        return answers.isEmpty() ? juce::File() : answers.removeAndReturn (0);
    }

    juce::Array<juce::File> answers;
    juce::Array<juce::File> startFolders;
};

class DeveloperToolViews : public testsupport::gui::ShippedModelFixture
{
protected:
    void SetUp() override
    {
        ShippedModelFixture::SetUp();
        // The gate starts open, so lookups pass freely until a test shuts it.
        gate.signal();
        // Two factories: the first puts the gated index in place of the ordinary one, the second
        // makes the recording content service.
        environment.contentHook = { [this] (SettingsStorage&, const juce::File&, appdatabase::DBalQueries&) -> std::unique_ptr<appdatabase::EntityLookup>
                                    { return std::make_unique<GatedIndex> (gate); },
                                    [this] (DataModel&)
                                    {
                                        auto made = std::make_unique<testsupport::RecordingContentService>();
                                        // The raw pointer is kept before the service goes to its
                                        // owner; the tests use it to set the outcome of a start
                                        // and to read the calls.
                                        service = made.get();
                                        return made;
                                    } };
        lookAndFeel.makeDefault();
        fillEntityIndex();
    }

    void TearDown() override
    {
        // Cleared while the lookAndFeel member still exists, so that no default is left pointing
        // at a destroyed object.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ShippedModelFixture::TearDown();
    }

    qv_LookAndFeel lookAndFeel;
    // True makes it a manual-reset event: one signal lets through every lookup until the next
    // reset. With automatic reset, a signal would release a single wait and the run would stop
    // again at the next artist.
    juce::WaitableEvent gate { true };
    // Null until the hook's second factory has run. Tests that use it before any run call model()
    // first.
    testsupport::RecordingContentService* service = nullptr;
};

//==============================================================================
TEST_F (DeveloperToolViews, ValidationShowsItsReportAndStopsTheTrace)
{
    DazevorAvovuSonoplateValidatorTestView view (20);
    // The children get their bounds when the view is sized, so this has to come before the layout
    // checks.
    view.setSize (900, 600);

    // Two buttons of 300 with a gap of 30 take up 630, which leaves (900 - 630) / 2 = 135 on
    // either side. The output begins at 5 + 55 + 5 = 65 and runs 535 down to the lower edge at
    // 600.
    EXPECT_EQ (juce::Rectangle<int> (135, 5, 300, 55), view.validateButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (465, 5, 300, 55), view.copyButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 65, 890, 535), view.output.getBounds());
    EXPECT_EQ ("Validate sonoplates", view.validateButton.getButtonText());

    TestWindow window (view);

    ASSERT_TRUE (click (view.copyButton));
    // The copy button takes whatever the output shows, so before a run it copies the placeholder.
    EXPECT_EQ ("Validation output will go here...", juce::SystemClipboard::getTextFromClipboard());

    {
        // Shut before the click: an open gate could let the run end before the checks on its
        // running state are made. The end of this block opens it again.
        const ShutGate heldRun (gate);

        ASSERT_TRUE (click (view.validateButton));
        EXPECT_TRUE (view.output.getText().startsWith (devmode::validationtexts::started));
        ASSERT_TRUE (view.isRunning());

        // A second press during the run shows the start text again but starts no second run.
        ASSERT_TRUE (click (view.validateButton));
        EXPECT_TRUE (view.output.getText().startsWith (devmode::validationtexts::started));
        EXPECT_TRUE (view.isTracing());
    }

    // Waits for the trace to stop rather than for the worker, since the report has to be delivered
    // through the message loop, which pumpUntil keeps going.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! view.isTracing(); },
                            runBoundMs));
    // Two presses, one run: the second one during the run was not counted or queued.
    EXPECT_EQ (1, view.getRunsStarted());
    EXPECT_TRUE (view.output.getText().contains ("Validate entire database.")) << view.output.getText();
    EXPECT_FALSE (view.output.getText().contains (devmode::validationtexts::downloadStillRunning));

    // A report of an earlier run that arrives late changes nothing.
    const auto shown = view.output.getText();
    // Run number 0 is not that of the single run started here, so its text must not replace the
    // report on show.
    view.showRunEnd (0, "stale report");
    EXPECT_EQ (shown, view.output.getText());

    const auto calls = service->calls();
    // rfind with position 0 matches only at the start, so it finds the call by name whatever text
    // follows. A run asks for the download exactly once.
    EXPECT_EQ (1, std::count_if (calls.begin(), calls.end(), [] (const std::string& call)
                                 { return call.rfind ("startAllBetaContentDownload", 0) == 0; }));
}

TEST_F (DeveloperToolViews, ARefusedDownloadEndsTheShownRun)
{
    model();
    // Makes the service turn down the download's start, which is the one difference from the test
    // above.
    service->startsSucceed = false;

    DazevorAvovuSonoplateValidatorTestView view (20);
    view.setSize (900, 600);
    TestWindow window (view);

    ASSERT_TRUE (click (view.validateButton));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! view.isTracing(); },
                            runBoundMs));
    // The refusal comes last in the output, and the trace has stopped all the same: the view does
    // not go on waiting for a download that never began.
    EXPECT_TRUE (view.output.getText().endsWith (devmode::validationtexts::downloadStillRunning));
}

TEST_F (DeveloperToolViews, AViewGoingDuringARunEndsItsWorker)
{
    // The model is built while the gate is still open, before the worker starts reading from it.
    model();
    auto view = std::make_unique<DazevorAvovuSonoplateValidatorTestView>();
    // Reset by hand rather than with ShutGate, since here another thread has to open the gate
    // while this one is busy destroying the view.
    gate.reset();
    view->startValidation();
    ASSERT_TRUE (view->isRunning());

    // The held read goes on once the view has asked its worker to exit.
    const auto* worker = &view->getWorker();
    // The view is destroyed on this thread while its worker is held at the gate, so the opening
    // has to come from elsewhere. The loop polls once a millisecond and reads the worker only
    // until it is asked to exit; the gate opens after the last read. After 120000 rounds it opens
    // anyway.
    std::thread opener ([this, worker]
                        {
                            for (int waited = 0; waited < runBoundMs && ! worker->threadShouldExit(); ++waited)
                                std::this_thread::sleep_for (std::chrono::milliseconds (1));

                            gate.signal(); });

    view.reset();
    // A std::thread has to be joined before it is destroyed, or the program terminates. It also
    // means the gate is open again before the checks.
    opener.join();

    // The run stopped between presets: no report, no download.
    const auto calls = service->calls();
    EXPECT_EQ (0, std::count_if (calls.begin(), calls.end(), [] (const std::string& call)
                                 { return call.rfind ("startAllBetaContentDownload", 0) == 0; }));

    // The report that was on its way finds no view.
    ASSERT_TRUE (testsupport::drainMessages());
}

//==============================================================================
TEST_F (DeveloperToolViews, TheConverterViewWalksTheSelectionChain)
{
    model();
    DazevorAvovuSonoplateConverterTestView view;
    view.setSize (900, 600);

    // The lower part has two columns: 900 less three margins of 5, halved, gives 442, so the right
    // one begins at 5 + 442 + 5 = 452. Rows are 30 high and 35 apart. The switch covers two of
    // them with their gap, 30 + 5 + 30 = 65, and the note ends at the lower edge, 570 + 30 = 600.
    EXPECT_EQ (juce::Rectangle<int> (135, 5, 300, 45), view.convertAllButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (465, 5, 300, 45), view.listingButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 55, 890, 185), view.output.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 245, 890, 30), view.headingLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (452, 280, 442, 30), view.destinationEffectLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 315, 442, 30), view.destinationProductBox.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (452, 385, 442, 30), view.originEffectBox.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 455, 442, 30), view.artistBox.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (452, 420, 442, 65), view.templatesSwitch.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (300, 520, 300, 45), view.exportButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 570, 890, 30), view.exportNote.getBounds());
    EXPECT_EQ ("Convertion output will go here...", view.output.getText());
    // Empty until the view is painted, so it is disabled when only built and sized.
    EXPECT_FALSE (view.destinationProductBox.isEnabled());

    TestWindow window (view);

    // The first paint fills the destination box.
    ASSERT_TRUE (pumpUntil ([&]
                            { return view.destinationProductBox.isEnabled(); }));
    ASSERT_GT (view.destinationProductBox.getNumItems(), 0);

    // The synchronous notification runs the view's handler before the call returns, so the next
    // box can be checked at once without pumping messages.
    view.destinationProductBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    ASSERT_TRUE (view.destinationEffectBox.isEnabled());
    ASSERT_GT (view.destinationEffectBox.getNumItems(), 0);

    juce::StringArray origins;

    // The first destination template whose origin products the model has.
    for (int i = 0; i < view.destinationEffectBox.getNumItems() && view.originProductBox.getNumItems() == 0; ++i)
        view.destinationEffectBox.setSelectedItemIndex (i, juce::sendNotificationSync);

    // The loop above stops as soon as a template has filled this box. If it went through every
    // template without filling it, the test fails here.
    ASSERT_GT (view.originProductBox.getNumItems(), 0);
    EXPECT_TRUE (view.originProductBox.isEnabled());
    EXPECT_FALSE (view.originEffectBox.isEnabled());

    view.originProductBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    ASSERT_GT (view.originEffectBox.getNumItems(), 0);
    view.originEffectBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_TRUE (view.artistBox.isEnabled());
    // The entry for no artist has id 1 because a JUCE ComboBox keeps 0 for nothing being selected.
    EXPECT_EQ ("No Selection", view.artistBox.getItemText (0));
    EXPECT_EQ (1, view.artistBox.getItemId (0));

    // A new destination clears and disables the three later boxes.
    view.destinationProductBox.setSelectedItemIndex (view.destinationProductBox.getNumItems() > 1 ? 1 : 0, juce::sendNotificationSync);
    // Going to another product and back makes this a real change. A ComboBox sends no notification
    // when it is given the item it already shows, so selecting index 0 directly would not have run
    // the handler.
    view.destinationProductBox.setSelectedItemIndex (0, juce::sendNotificationSync);

    for (auto* box : { &view.originProductBox, &view.originEffectBox, &view.artistBox })
    {
        EXPECT_FALSE (box->isEnabled());
        EXPECT_EQ (0, box->getNumItems());
    }
}

TEST_F (DeveloperToolViews, TheConverterRunsOnceAndEndsWithItsSummary)
{
    model();
    DazevorAvovuSonoplateConverterTestView view;
    view.setSize (900, 600);
    TestWindow window (view);

    ASSERT_TRUE (click (view.listingButton));
    EXPECT_TRUE (view.output.getText().startsWith ("\nConverter ID:            30a10b73-1128-46b9-8739-ba593dfc3c7e\n"));

    {
        // Holds the run's first artist lookup on the worker, so both presses and the listing fall
        // inside the run.
        const ShutGate heldRun (gate);

        ASSERT_TRUE (click (view.convertAllButton));
        ASSERT_TRUE (view.isRunning());
        ASSERT_TRUE (click (view.convertAllButton));
        // An exact match: the start text replaces the earlier listing, and the second press adds
        // nothing to it.
        EXPECT_EQ ("Conversion has begun...", view.output.getText());

        // A listing asked for during the run shows at once; the summary comes after it.
        ASSERT_TRUE (click (view.listingButton));
        EXPECT_TRUE (view.output.getText().startsWith ("\nConverter ID:"));
    }

    // Either summary will do, since the outcome depends on the shipped content and the test is
    // about the run coming to its end. Only the end of the text is compared, because other output
    // may stand before it.
    const std::function<bool()> ended = [&]
    {
        const auto text = view.output.getText();
        return text.endsWith (devmode::convertertexts::success) || text.endsWith (devmode::convertertexts::failure);
    };

    ASSERT_TRUE (pumpUntil (ended, runBoundMs));
    // Counted after the end, so a second run put off until the first was over would show as well.
    EXPECT_EQ (1, view.getRunsStarted());
}

TEST_F (DeveloperToolViews, TheSwitchTogglesAndTheTemplateExportCoversEveryArtist)
{
    model();
    DazevorAvovuSonoplateConverterTestView view;
    view.setSize (900, 600);
    TestWindow window (view);
    ASSERT_TRUE (pumpUntil ([&]
                            { return view.destinationProductBox.isEnabled(); }));

    ASSERT_TRUE (click (view.templatesSwitch.thumb));
    // The state is polled because it may change only after the click has returned.
    ASSERT_TRUE (pumpUntil ([&]
                            { return view.templatesSwitch.onState; }));

    // Walk the chain to the first conversion with stored presets.
    view.destinationProductBox.setSelectedItemIndex (0, juce::sendNotificationSync);

    // Each selection runs the view's handler at once, so the loop's condition already sees the
    // origin box as the last template left it and stops at the first one that filled it.
    for (int i = 0; i < view.destinationEffectBox.getNumItems() && view.originProductBox.getNumItems() == 0; ++i)
        view.destinationEffectBox.setSelectedItemIndex (i, juce::sendNotificationSync);

    ASSERT_GT (view.originProductBox.getNumItems(), 0);
    view.originProductBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    view.originEffectBox.setSelectedItemIndex (0, juce::sendNotificationSync);

    // No artist of the list is "Qevra": the export runs for every artist.
    for (const auto& artist : view.artists)
        ASSERT_NE (artist->name, "Qevra");

    const auto exportFile = SonoplateEffectConverter::getExportFile (model().storage.cacheRoot);
    // Removes any earlier export, so the file found after the click must have been written by it.
    exportFile.deleteFile();

    ASSERT_TRUE (click (view.exportButton));
    // Looked for right after the click, without pumping: the export runs within the click and not
    // on a worker.
    ASSERT_TRUE (exportFile.existsAsFile());

    // Read into memory now, because the direct export below writes to the same path.
    const auto fromView = exportFile.loadFileAsString();
    EXPECT_TRUE (fromView.contains ("        ")) << fromView;

    // The same export for every artist writes the same file.
    SonoplateEffectConverter::convertSonoplatesAndExportAsJson (view.originProductBox.getSelectedId(),
                                                                view.originEffectBox.getText(),
                                                                view.destinationProductBox.getSelectedId(),
                                                                view.destinationEffectBox.getText(),
                                                                {});
    // Products are passed by id and effects by their text, as selected in the view, with an empty
    // artist. Equal files show that the view found no match for its artist and exported for all of
    // them.
    EXPECT_EQ (fromView, exportFile.loadFileAsString());

    ASSERT_TRUE (click (view.templatesSwitch.thumb));
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! view.templatesSwitch.onState; }));
}

//==============================================================================
TEST_F (DeveloperToolViews, TheIntegrityViewChecksTheChosenFile)
{
    model();
    testsupport::TempFolder temp { "sonoplate-integrity" };
    const auto file = juce::File (temp.path().string()).getChildFile ("good.xml");
    // The last line carries the checksum that goes with this content, so the two have to be
    // changed together.
    ASSERT_TRUE (file.replaceWithText ("<a/>\n<!-- checksum_b399b70ea08235cb0fd7dd6ad4a4a0d0_-->"));

    auto provider = std::make_unique<GivenFileProvider>();
    // Taken before the provider moves into the view, which owns it from then on; the pointer is
    // good for as long as the view is.
    auto* answers = provider.get();
    answers->answers.add (file);

    DazevorAvovuSonoplateXmlChecksumTestView view (std::move (provider));
    view.setSize (900, 600);

    // Rows of 55 stand 5 apart down to the file label at 125, then 20 apart: 125 + 55 + 20 = 200
    // and 200 + 55 + 20 = 275.
    EXPECT_EQ (juce::Rectangle<int> (5, 5, 890, 55), view.instructionLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (295, 65, 300, 55), view.selectButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 125, 890, 55), view.selectedFileLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 200, 890, 55), view.resultLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (295, 275, 300, 55), view.checkButton.getBounds());
    EXPECT_EQ ("Select the xml file and click \"Check integrity of XML file\"", view.instructionLabel.getText());

    TestWindow window (view);

    // Nothing selected: the failure, nothing read.
    ASSERT_TRUE (click (view.checkButton));
    EXPECT_EQ ("FALIURE! Xml file does not match checksum.", view.resultLabel.getText());

    ASSERT_TRUE (click (view.selectButton));
    // The chooser is opened at the storage's cache folder.
    EXPECT_EQ (model().storage.cacheRoot, answers->startFolders.getLast());
    EXPECT_EQ ("Selected XML file: " + file.getFullPathName(), view.selectedFileLabel.getText());

    ASSERT_TRUE (click (view.checkButton));
    EXPECT_EQ ("SUCCES! XML file and checksum match!", view.resultLabel.getText());

    // A cancelled choice keeps the selection.
    ASSERT_TRUE (click (view.selectButton));
    // The provider's only file is used up, so this choice returned File(). Both the stored file
    // and its label have to be unchanged, or the next check would work on something other than
    // what is shown.
    EXPECT_EQ (file, view.selectedFile);
    EXPECT_EQ ("Selected XML file: " + file.getFullPathName(), view.selectedFileLabel.getText());

    // Deleted after its selection: the failure.
    ASSERT_TRUE (file.deleteFile());
    // The file is read again at each check, so the earlier success does not stand once it is gone.
    ASSERT_TRUE (click (view.checkButton));
    EXPECT_EQ ("FALIURE! Xml file does not match checksum.", view.resultLabel.getText());
}

TEST_F (DeveloperToolViews, TheSettingsViewTogglesTheSlotPopupSetting)
{
    model();
    DazevorAvovuDeveloperSettingsTestView view;
    view.setSize (900, 600);

    EXPECT_EQ (juce::Rectangle<int> (5, 5, 890, 55), view.explanationLabel.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (295, 65, 300, 55), view.toggleButton.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (5, 125, 890, 55), view.stateLabel.getBounds());
    // The state shown before any click, so the first click has to turn the popup on.
    EXPECT_EQ ("Current state is: disabled", view.stateLabel.getText());

    TestWindow window (view);
    auto& settings = *model().storage.settings.getUserSettings();

    ASSERT_TRUE (click (view.toggleButton));
    // The stored setting has the opposite sense to the label: "0" means do not disable, shown as
    // enabled, and "1" is shown as disabled. Value and label are checked together after each click
    // so that they cannot drift apart.
    EXPECT_EQ ("0", settings.getValue ("shouldDisableSPSlotPopup"));
    EXPECT_EQ ("Current state is: enabled", view.stateLabel.getText());

    ASSERT_TRUE (click (view.toggleButton));
    EXPECT_EQ ("1", settings.getValue ("shouldDisableSPSlotPopup"));
    EXPECT_EQ ("Current state is: disabled", view.stateLabel.getText());
}
} // namespace
