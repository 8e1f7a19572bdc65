// The core's views over the main content: each call as the core makes it, and what it does to the pages;
// calls about the editor's content do nothing without one, and every call does nothing once the
// content has gone.
#include "ShellTestSupport.h"

#include "support/juce/RecordingMessageListener.h"

#include <functional>

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ShellViewsSeam : public shelltest::ShellTest
{
};

// Runs a table of calls against one shell, each followed at once by a check of its effect. No
// messages are pumped in between, so an effect has to be there when the call returns. The rows
// share the shell and the recorded calls, which makes their order matter.
TEST_F (ShellViewsSeam, EachCallReachesItsPage)
{
    auto& main = shell();
    // A local that the content will point to from the "setMessageListener" row on. The content
    // lives until TearDown, after this object has gone, so the last line of the test takes the
    // pointer back.
    testsupport::RecordingMessageListener core;

    struct Row
    {
        // Printed when the row fails, as the loop's line number is the same for the whole table.
        const char* call;
        // Takes the interface rather than ShellViews, so the calls go through the types the core
        // uses.
        std::function<void (ApplicationViews&)> make;
        // Reads the state after make has run. The "questions" row turns the roles round: make
        // gives the page answers that differ from its defaults, such as tab 4 instead of 0, and
        // effect asks the views for them.
        std::function<bool()> effect;
    };

    // Returns the check for a row. It captures this, so library is looked up when the check runs.
    // StringArray::contains compares whole entries, so the arguments count as well:
    // "refreshLibrarySearch 0" would not satisfy a row that expects "refreshLibrarySearch 1".
    const auto libraryGot = [this] (const char* call)
    { return [this, call]
      { return library->calls.contains (call); }; };
    // The same check against the calls of the account pages.
    const auto accountGot = [this] (const char* call)
    { return [this, call]
      { return account->calls.contains (call); }; };

    // Where an effect could be there already, make undoes it first. The "relayout" row empties the
    // content area, so its width of 617, which is 1000 less 383, can only come from the new
    // layout. "updateInfoTexts" blanks the version line. "updateLibraryOnMidiChange" clears the
    // recorded calls, because "onMidiDeviceConnected" has left the same entry earlier in the
    // table; a new row that expects an entry recorded before needs the same care.
    const Row rows[] = {
        { "setMainContentEnabled", [] (auto& v)
          { v.mainContent().setMainContentEnabled (false); },
          [&main]
          { return ! main.isEnabled(); } },
        { "relayout", [&main] (auto& v)
          { main.contentArea.setBounds ({}); v.mainContent().relayout(); },
          [&main]
          { return main.contentArea.getWidth() == 617; } },
        { "invokeCommand", [] (auto& v)
          { v.mainContent().invokeCommand (0x201165); },
          [&main]
          { return main.popupWindow.popupComponent == &main.dialogs.get<ImportedSonoplateSuccessfullyDialog>(); } },
        { "onMidiDeviceConnected", [] (auto& v)
          { v.deviceInformation().onMidiDeviceConnected(); },
          libraryGot ("updateLibraryOnMidiChange") },
        { "onDeviceAppearOffline", [] (auto& v)
          { v.deviceInformation().onDeviceAppearOffline(); },
          [&main]
          { return main.popupWindow.popupComponent == &main.dialogs.get<AppIsOfflineDialog>(); } },
        { "onBoardSignalChainDirectionChanged", [] (auto& v)
          { v.deviceInformation().onBoardSignalChainDirectionChanged(); },
          libraryGot ("onBoardSignalChainDirectionChanged") },
        { "updateInfoTexts", [&main] (auto& v)
          { main.settingsPageScrollable.page.softwareVersionLine = {}; v.mainContent().updateInfoTexts(); },
          [&main]
          { return main.settingsPageScrollable.page.softwareVersionLine.isNotEmpty(); } },
        { "setWhatsNewText", [] (auto& v)
          { v.mainContent().setWhatsNewText ("new things"); },
          [&main]
          { return main.dialogs.get<WhatsNewInThisVersionDialog>().whatsNewTextEditor.getText() == "new things"; } },
        { "setProgress", [] (auto& v)
          { v.mainContent().setProgress (0x500030, 0.25, "step"); },
          [&main]
          { return main.dialogs.get<CleanDBContentDialog>().progress == 0.25 && main.dialogs.get<CleanDBContentDialog>().progressText == "step"; } },
        { "onProgressEnabledProcessDone", [] (auto& v)
          { v.mainContent().onProgressEnabledProcessDone (0x500020, true, "result"); },
          [&main]
          { return main.dialogs.get<ProcessResultDialog>().resultTextEditor.getText() == "result"; } },
        { "setMessageListener", [&core] (auto& v)
          { v.mainContent().setMessageListener (&core); },
          [&main, &core, this]
          { return library->listener == &core && main.editor.services.gatewayListener == &core && main.dialogs.get<CalibrateExpPedalDialog>().gatewayListener == &core; } },
        { "setEditorVisible", [] (auto& v)
          { v.editor().setEditorVisible (true); },
          [&main]
          { return main.editor.isVisible(); } },
        { "refreshLibrarySearch", [] (auto& v)
          { v.library().refreshLibrarySearch (true); },
          libraryGot ("refreshLibrarySearch 1") },
        { "refreshLibraryDetail", [] (auto& v)
          { v.library().refreshLibraryDetail (false); },
          libraryGot ("refreshLibraryDetail 0") },
        { "updateLibraryOnMidiChange", [this] (auto& v)
          { library->calls.clear(); v.library().updateLibraryOnMidiChange(); },
          libraryGot ("updateLibraryOnMidiChange") },
        { "updateDetailViewTitle", [] (auto& v)
          { v.library().updateDetailViewTitle(); },
          libraryGot ("updateDetailViewTitle") },
        { "setDetailViewVisible", [] (auto& v)
          { v.library().setDetailViewVisible (true); },
          [this]
          { return library->detail.isVisible(); } },
        { "setEmptyContentViewVisible", [] (auto& v)
          { v.library().setEmptyContentViewVisible (true); },
          [this]
          { return library->empty.isVisible(); } },
        { "showEmptyContentMessage", [] (auto& v)
          { v.library().showEmptyContentMessage(); },
          [this]
          { return library->emptyMessageShown; } },
        { "resetLibraryDetailPane", [] (auto& v)
          { v.library().resetLibraryDetailPane(); },
          libraryGot ("resetLibraryDetailPane") },
        { "resetLibraryToRoot", [] (auto& v)
          { v.library().resetLibraryToRoot(); },
          libraryGot ("resetLibraryToRoot") },
        { "setLibraryHiddenItems", [] (auto& v)
          { v.library().setLibraryHiddenItems ({ 1, 2 }, { "a", "b" }); },
          libraryGot ("setLibraryHiddenItems 2 a,b") },
        { "finishLibrarianGettingReady", [] (auto& v)
          { v.library().finishLibrarianGettingReady(); },
          libraryGot ("finishLibrarianGettingReady") },
        { "enterLibrarianDeviceBoardMode", [] (auto& v)
          { v.library().enterLibrarianDeviceBoardMode(); },
          libraryGot ("enterLibrarianDeviceBoardMode") },
        { "clearLibrarianBoardMode", [] (auto& v)
          { v.library().clearLibrarianBoardMode(); },
          libraryGot ("clearLibrarianBoardMode") },
        { "onBoardModeAcknowledged", [] (auto& v)
          { v.library().onBoardModeAcknowledged(); },
          libraryGot ("onBoardModeAcknowledged") },
        { "showBoardTransferProgress", [] (auto& v)
          { v.library().showBoardTransferProgress ("2/5"); },
          libraryGot ("showBoardTransferProgress 2/5") },
        { "rebuildBoardsList", [] (auto& v)
          { v.library().rebuildBoardsList(); },
          libraryGot ("rebuildBoardsList") },
        { "questions", [this] (auto&)
          { library->gettingReady = library->boardMode = library->showsBoards = true; library->tab = 4; },
          [this]
          { return views->library().isLibrarianGettingReady() && views->library().isLibrarianInBoardMode() && views->library().libraryShowsBoards() && views->library().getLibrarianTab() == 4 && views->library().isLibrarianVisible(); } },
        { "showAccountSignedIn", [] (auto& v)
          { v.mainContent().showAccountSignedIn(); },
          accountGot ("showAccountSignedIn") },
        { "showLoginPage", [] (auto& v)
          { v.account().showLoginPage ("hello", true); },
          accountGot ("showLoginPage hello 1") },
        { "showProfileReply", [] (auto& v)
          { v.account().showProfileReply ("done", false); },
          accountGot ("showProfileReply done 0") },
        { "showLoggedOut", [] (auto& v)
          { v.account().showLoggedOut ("bye", false); },
          accountGot ("showLoggedOut bye 0") },
    };

    for (const auto& row : rows)
    {
        row.make (*views);
        // An expectation rather than an assertion, so one failing row does not hide the ones after
        // it.
        EXPECT_TRUE (row.effect()) << row.call;
    }

    EXPECT_EQ (views->mainContent().shownProgressDialog(), 0); // the offline notice is on screen
    // Two rows of the table check that their call put a dialog into the popup, and this command
    // goes out twice before a progress dialog is asked for.
    invoke (0x201010);
    invoke (0x201010);
    invoke (0x500030);
    // The answer is the id of the command that showed the dialog, and 0 when what is on screen is
    // not a progress dialog. Here it goes from 0 under the offline notice to 0x500030, and back to
    // 0 after 0x201010.
    EXPECT_EQ (views->mainContent().shownProgressDialog(), 0x500030);
    invoke (0x201010);
    EXPECT_EQ (views->mainContent().shownProgressDialog(), 0);
    // Takes back the pointer to core, which is destroyed at the end of this body while the content
    // lives on.
    views->mainContent().setMessageListener (nullptr);
}

// A fresh shell has no editor content. The test makes the calls that would act on one and expects
// that they neither crash nor bring one into being.
TEST_F (ShellViewsSeam, EditorCallsWithoutContentDoNothing)
{
    auto& main = shell();
    // The precondition of the whole test, hence an assertion: with a content present the calls
    // below would prove nothing.
    ASSERT_EQ (main.editor.getContent(), nullptr);

    views->editor().reloadEditorValues();
    views->editor().setEditorTitle ("name");
    views->editor().confirmEditorSaved();
    views->editor().refreshParameterControl (0, 0);
    views->editor().updateProductSettings ("{}");
    views->editor().showDipSwitches (1, 0);
    views->editor().onExpressionPedalSenseChanged();
    views->editor().showGainCurves();
    // Sixteen values, all different.
    views->editor().showExpressionPedalMapping (1, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
    views->editor().setExpressionPedalPosition (300);
    views->deviceInformation().appendTrace ("trace");
    // The second argument zero-fills the block, so the call gets 24 bytes of defined content.
    views->deviceInformation().onLogReceived (juce::MemoryBlock (24, true));
    views->deviceInformation().onHardwareStatusPackageReceived ("status");
    views->deviceInformation().onStatusParametersReceived();
    views->deviceInformation().onPotentiometerValuesChanged();
    // Comes last, but has nothing to delete either.
    views->editor().deleteEditorContent();

    // A call that created its content on demand, or showed the editor, would be caught here.
    EXPECT_EQ (main.editor.getContent(), nullptr);
    EXPECT_FALSE (main.editor.isVisible());
}

TEST_F (ShellViewsSeam, EditorCallsReachTheContent)
{
    auto& main = shell();
    // Connects product 35 first, so that there is a product for the editor model to be built from
    // in the next step.
    connect (35);
    // The model comes before the content that is created from it.
    views->editor().rebuildEditorModel();
    views->editor().createEditorContent();
    // Good only until deleteEditorContent below; after that the test asks the editor again instead
    // of using this pointer.
    auto* content = main.editor.getContent();
    ASSERT_NE (content, nullptr);

    views->editor().setEditorTitle ("My Lead");
    EXPECT_EQ (content->titleLabel.getText(), "My Lead");

    views->editor().deleteEditorContent();
    EXPECT_EQ (main.editor.getContent(), nullptr);
}

TEST_F (ShellViewsSeam, CallsAfterTheContentWentDoNothing)
{
    shell();
    // Destroys the content but keeps the views, which therefore have to notice by themselves that
    // it has gone. The page pointers of the fixture went stale with it, so from here on the test
    // talks to the views alone.
    content.reset();

    views->mainContent().setMainContentEnabled (true);
    views->mainContent().relayout();
    views->mainContent().showEditor();
    views->deviceInformation().onMidiDeviceConnected();
    views->library().refreshLibrarySearch (false);
    views->account().showLoginPage ("x", true);
    views->mainContent().setMessageListener (nullptr);
    // Questions still need an answer without a content: 0 for an id, false for a state.
    EXPECT_EQ (views->mainContent().shownProgressDialog(), 0);
    EXPECT_FALSE (views->library().isLibrarianVisible());
}

// Builds through the factory instead of shell(), so the fixture's own content and views stay null
// and what is made here ends with the test body.
TEST_F (ShellViewsSeam, TheFactoryGivesTheContentAndItsViews)
{
    auto made = makeShellMainContent (withPages());
    ASSERT_NE (made.component, nullptr);
    // The factory hands out base types. These two casts check the concrete ones, and the
    // static_cast at the end relies on the first.
    ASSERT_NE (dynamic_cast<MainContentComponent*> (made.component.get()), nullptr);
    ASSERT_NE (dynamic_cast<ShellViews*> (made.views.get()), nullptr);

    made.component->setSize (1000, 700);
    // Makes the detail component of the recording page visible. The holder around it belongs to
    // the main content, and it is checked after the relayout that follows.
    made.views->library().setDetailViewVisible (true);
    made.views->mainContent().relayout();
    EXPECT_TRUE (static_cast<MainContentComponent&> (*made.component).detailViewHolder.isVisible());
}

//==============================================================================
// The editor calls on a real editor content: product 35 with a shipped preset of its own.
class ShellViewsOnEditor : public testsupport::gui::ShippedModelFixture
{
protected:
    // The same order as in ShellTest, repeated because this fixture has a different base: views,
    // content, command manager, then the model.
    void TearDown() override
    {
        views.reset();
        content.reset();
        applicationCommandManager.reset();
        ShippedModelFixture::TearDown();
    }

    // Selects a preset of the product, builds the content with a recording library page and shows
    // the editor. It returns a value, so the fatal ASSERT macros, which expand to a plain return,
    // cannot be used. A failed expectation lets the test go on, which is why the callers assert
    // the editor content again.
    MainContentComponent& shellWithEditor (int midiId)
    {
        juce::String templateName;
        // The first preset of this product that names an effect wins. If there is none the name
        // stays empty, and the expectation after the loop reports it.
        for (const auto& preset : model().storage.getAllSonoplates())
            if (preset->modelId == midiId && preset->sonoplateEffectName.isNotEmpty())
            {
                templateName = preset->sonoplateEffectName;
                break;
            }
        EXPECT_TRUE (templateName.isNotEmpty());
        EXPECT_TRUE (selectFixturePreset (midiId, templateName).isNotEmpty());

        ShellOptions shellOptions;
        // Only the library page is a recording one; the other makers keep what ShellOptions gives
        // them by default.
        shellOptions.pages.makeLibraryPage = [this] (PageHost& host)
        {
            auto page = std::make_unique<shelltest::RecordingLibraryPage> (host);
            library = page.get();
            return page;
        };
        content = std::make_unique<MainContentComponent> (shellOptions);
        views = std::make_unique<ShellViews> (*content);
        // At this width the editor gets 1600 less 383, which is 1217, still under its limit of
        // 1280.
        content->setSize (1600, 800);
        // Has to come before showEditor, which is to find a model to show.
        views->editor().rebuildEditorModel();
        content->showEditor();
        EXPECT_NE (content->editor.getContent(), nullptr);
        return *content;
    }

    shelltest::RecordingLibraryPage* library = nullptr;
    std::unique_ptr<MainContentComponent> content;
    std::unique_ptr<ShellViews> views;
};

namespace
{
// Counts deliveries, not requests: a ChangeBroadcaster sends asynchronously and merges requests
// that are still pending. The tests therefore wait for a count above 0 and never for an exact
// number.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};
} // namespace

// Uses two controls of the first parameter view: one that is asked to refresh, and one as a
// witness that it was left alone.
TEST_F (ShellViewsOnEditor, ControlsReadTheirValuesAgainWhenAsked)
{
    auto& main = shellWithEditor (35);
    auto* editorContent = main.editor.getContent();
    ASSERT_NE (editorContent, nullptr);
    const auto& parameterViews = editorContent->parameterViews.getViews();
    ASSERT_FALSE (parameterViews.isEmpty());
    const auto& controls = parameterViews.getFirst()->getControls();
    // The witness makes a second control necessary.
    ASSERT_GE (controls.size(), 2);

    ChangeCounter asked, other;
    controls[0]->addChangeListener (&asked);
    controls[1]->addChangeListener (&other);
    ASSERT_TRUE (testsupport::gui::settle()); // change messages of the build are delivered
    // Reset only after the messages left from building the editor have arrived; otherwise they
    // would count as answers to the calls below.
    asked.changes = other.changes = 0;

    // A control is addressed by the effect index of its view and its own parameter index, not by
    // its place in the controls list.
    views->editor().refreshParameterControl (parameterViews.getFirst()->getEffectIndex(), controls[0]->getInfo().parameterIndex);
    EXPECT_TRUE (testsupport::pumpUntil ([&asked]
                                         { return asked.changes > 0; }));
    // Checked once the first control's message has arrived, so a message sent to the second one
    // along with it would normally show here.
    EXPECT_EQ (other.changes, 0);

    views->editor().reloadEditorValues();
    // The control left out before is the one to watch: that it answers now shows that the reload
    // reaches further than a single refresh.
    EXPECT_TRUE (testsupport::pumpUntil ([&other]
                                         { return other.changes > 0; }));

    // The counters are locals and the controls outlive them, so they must be unregistered here.
    controls[0]->removeChangeListener (&asked);
    controls[1]->removeChangeListener (&other);
}

TEST_F (ShellViewsOnEditor, SaveConfirmationAndANewContentReachTheEditor)
{
    auto& main = shellWithEditor (35);
    // A SafePointer becomes null when its component is deleted, which is how the end of the old
    // content is detected below.
    juce::Component::SafePointer<EditorContent> editorContent (main.editor.getContent());
    ASSERT_NE (editorContent.getComponent(), nullptr);

    views->editor().confirmEditorSaved();
    ASSERT_NE (editorContent->saveButton, nullptr);
    // The text changes within the call; no messages need to be pumped for it.
    EXPECT_EQ (editorContent->saveButton->getButtonText(), EditorContent::savingText);

    // The old content is gone and a new one is shown (compared by life, not by address: the new one
    // may take the old one's).
    views->editor().createEditorContent();
    EXPECT_EQ (editorContent.getComponent(), nullptr);
    EXPECT_NE (main.editor.getContent(), nullptr);
}

// Sends the same save command twice, first with a template in the slot and then with a stored copy
// of it. The library page's record shows whether the command was passed on, the save button
// whether it was confirmed.
TEST_F (ShellViewsOnEditor, SavingAUserPresetIsConfirmedAndListedOnlyWhenStored)
{
    auto& main = shellWithEditor (35);
    auto& model = *main.dataModel;
    // The source of the copy made below, which takes over its data and its effect.
    const auto selected = model.storage.getSelectedSonoplate();
    ASSERT_NE (selected, nullptr);

    // A template is never overwritten: no confirmation, no refresh.
    MainContentComponent::invokeCommand (0x200290);
    // Also makes the later check meaningful: with no such entry yet, the one found after the
    // second command must come from that command.
    EXPECT_FALSE (library->calls.contains ("perform 200290"));
    EXPECT_EQ (main.editor.getContent()->saveButton->getButtonText(), EditorContent::saveText);

    // The user's own copy of it, loaded into the slot, is.
    juce::String id;
    ASSERT_TRUE (model.storage.storeSonoplate ("Own copy", id, selected->data, 35, selected->effectId, selected->sonoplateEffectName, {}));
    // The id was handed to storeSonoplate as a variable, and now selects the copy that was stored.
    // Without this step the template would still be in the slot and the second save would be
    // refused as well.
    ASSERT_TRUE (model.setSelectedSonoplate (id));
    MainContentComponent::invokeCommand (0x200290);
    EXPECT_TRUE (library->calls.contains ("perform 200290"));
    EXPECT_EQ (main.editor.getContent()->saveButton->getButtonText(), EditorContent::savingText);
}

TEST_F (ShellViewsOnEditor, DeviceSettingsReachTheProductSettingsTab)
{
    auto& main = shellWithEditor (35);
    auto* editorContent = main.editor.getContent();
    ASSERT_NE (editorContent, nullptr);
    ASSERT_NE (editorContent->productSettings, nullptr);
    auto& settings = *editorContent->productSettings;
    ASSERT_NE (settings.bypassModeSwitch, nullptr);
    ASSERT_NE (settings.killDrySwitch, nullptr);

    // The first value belongs to the bypass switch, the second to the kill-dry switch. The pairs
    // 1, 0 and 0, 1 together catch swapped arguments as well as a switch that never moves.
    views->editor().showDipSwitches (1, 0);
    EXPECT_TRUE (settings.bypassModeSwitch->onState);
    EXPECT_FALSE (settings.killDrySwitch->onState);
    views->editor().showDipSwitches (0, 1);
    EXPECT_FALSE (settings.bypassModeSwitch->onState);
    EXPECT_TRUE (settings.killDrySwitch->onState);
}

TEST_F (ShellViewsOnEditor, StatusSwitchesFollowTheSlot)
{
    auto& main = shellWithEditor (35);
    auto* editorContent = main.editor.getContent();
    ASSERT_NE (editorContent, nullptr);
    ASSERT_NE (editorContent->productSettings, nullptr);
    auto& controls = editorContent->productSettings->statusParameterControls;
    ASSERT_FALSE (controls.empty());
    auto* slot = main.dataModel->products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);

    // Its index ties the control to an entry of the slot's statusParametersToControl.
    auto& first = *controls.front();
    ASSERT_NE (first.getSwitch(), nullptr);
    // On first, then off, so the switch has to follow in both directions.
    for (const auto state : { 1, 0 })
    {
        // Writes straight into the model, which by itself tells nobody; the call after it makes
        // the editor read the state.
        slot->statusParametersToControl.getReference (first.index).state = state;
        views->deviceInformation().onStatusParametersReceived();
        EXPECT_EQ (first.getSwitch()->onState, state == 1);
    }
}

TEST_F (ShellViewsOnEditor, KnobPositionsMoveTheMarkerOfTheirModifiersTab)
{
    auto& main = shellWithEditor (35);
    auto* editorContent = main.editor.getContent();
    ASSERT_NE (editorContent, nullptr);

    ModifierView* tab = nullptr;
    // Looks for a tab that has a curve editor and a modifier in use. There is no break, so with
    // several matches the last one is taken.
    for (auto* view : editorContent->modifierViews)
        if (view->curveEditor != nullptr && view->getActiveModifierId().isNotEmpty())
            tab = view;
    ASSERT_NE (tab, nullptr);

    auto* slot = main.dataModel->products.getSelectedSlot();
    ASSERT_NE (slot, nullptr);
    // The place of this modifier's knob in the list of potentiometer values; a negative result
    // means it has none.
    const auto index = slot->getIndexIntoHardwareStatusPackage (tab->getActiveModifierId());
    ASSERT_GE (index, 0);

    auto& knobs = main.dataModel->connectedProduct.potentiometerValues;
    // Array::set appends when the index lies past the end, so on an empty list a value meant for
    // index 3 would land at 0. Filling up to four entries first makes the index valid.
    while (knobs.size() <= index)
        knobs.add (0);
    // 127 shifted left by 3 is 1016, with the lowest three bits empty, and the marker has to read
    // it as 1.0.
    knobs.set (index, 127 << 3); // the top position
    views->deviceInformation().onPotentiometerValuesChanged();
    EXPECT_FLOAT_EQ (tab->curveEditor->liveValue, 1.0f);

    // The bottom position, which also proves that the marker moves back.
    knobs.set (index, 0);
    views->deviceInformation().onPotentiometerValuesChanged();
    EXPECT_FLOAT_EQ (tab->curveEditor->liveValue, 0.0f);
}

TEST_F (ShellViewsOnEditor, TheEditorsParameterViewsAreLaidOutAtMostAt635)
{
    auto& main = shellWithEditor (35);
    // With no parameter views the inner loop would check nothing and the test would pass.
    ASSERT_FALSE (main.editorViewModel->parameterViews.isEmpty());

    // At 2000 the editor is held at 1280, since 2000 less 383 is 1617, and the views stop at 635.
    // At 900 it is 517 wide, below that limit, so the views take its full width.
    for (const auto& [width, laidOut] : { std::pair { 2000, 635 }, std::pair { 900, 517 } })
    {
        // Resizing lays the content out at once, so the widths can be read straight away.
        main.setSize (width, 800);
        EXPECT_EQ (main.editor.getWidth(), juce::jmin (width - 383, 1280)) << width;
        for (auto* view : main.editorViewModel->parameterViews)
            EXPECT_EQ (view->contentWidth, laidOut) << width;
    }
}
