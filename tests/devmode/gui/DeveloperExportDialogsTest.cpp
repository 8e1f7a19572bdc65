// The developer page's five export dialogs on the named fixture model, shown by their commands in a
// stand-in for the main content's popup host, through real clicks; what they send and invoke, in order.
#include "devmode/DazevorAvovuDeveloperPage.h"

#include "app/ApplicationCommandIds.h"
#include "messages/MessageTypes.h"
#include "storage/SettingsStorage.h"
#include "ui/LookAndFeel.h"

#include "support/TempFolder.h"
#include "support/gui/GuiTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace ApplicationCommandIds;
using testsupport::pumpUntil;
using testsupport::gui::click;
using testsupport::gui::expectBounds;
using testsupport::gui::TestWindow;
namespace fixture = testsupport::fixture;

// What reached the shell and the application, in order (a vector, so failures print its texts).
using Events = std::vector<juce::String>;

// Writes a command id the way the event log and the failure texts spell it, so 0x202060 becomes
// "0x202060". Expected lists must be built with it too, because events are compared as text.
juce::String commandText (juce::CommandID id)
{
    return "0x" + juce::String::toHexString (id);
}

// Answers the folder chooser with the next folder of its list; File() (a cancel) when the list is used up.
class GivenFolderProvider : public devmode::DirectoryProvider
{
public:
    // Keeps a reference to the caller's list, so a test can add a folder after the page has been
    // built and the next choice still finds it.
    explicit GivenFolderProvider (juce::Array<juce::File>& answersToGive)
        : answers (answersToGive)
    {
    }

    // Takes from the front and removes the answer, so one added folder serves exactly one choice
    // and the choice after it counts as cancelled again.
    juce::File chooseDirectory() override { return answers.isEmpty() ? juce::File() : answers.removeAndReturn (0); }

private:
    juce::Array<juce::File>& answers;
};

/*  Stands in for the main content: a popup host over its whole area, the developer page, the hide command
    that shows the first queued ordinary dialog, and the ordinary save dialogs (a label each) that wait in
    its queue while a dialog shows. Every command it performs goes into the shared event log. */
class StandInShell : public juce::Component
    , public PageHost
    , public juce::ApplicationCommandTarget
{
public:
    StandInShell (juce::StringArray& eventLog, juce::Array<juce::File>& folders)
        : events (eventLog)
    {
        // Added without being made visible; the popup first appears in showDialog.
        addChildComponent (popup);
        // The page gets the shell itself as its host, and sole ownership of the folder provider,
        // which still reads the fixture's list through its reference.
        page = std::make_unique<DazevorAvovuDeveloperPage> (*this, std::make_unique<GivenFolderProvider> (folders));
        // Sizing comes last and runs resized, which spreads the popup over the shell. 560 by 560
        // leaves room for the largest dialog, 510 by 490.
        setSize (560, 560);
    }

    void resized() override { popup.setBounds (getLocalBounds()); }

    // Follows the flag and not the popup's visibility: while the hide command starts a queued
    // dialog, the flag is already false although the popup is still visible.
    bool isDialogShowing() const override { return showing; }

    void showDialog (juce::Component& dialog) override
    {
        showing = true;
        popup.setNewPopupComponent (&dialog, 0.5f);
        popup.setVisible (true);
    }

    void relayout() override {}

    // The flag is asked first because hiding only changes the popup's visibility; its component
    // pointer is not reset there and may still name the dialog that was closed.
    juce::Component* shownDialog() const { return showing ? popup.popupComponent : nullptr; }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    // JUCE only sends a command to a target that lists it, so a command the tests invoke through
    // the dialogs has to appear here.
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.addArray ({ hideProgressDialog,
                             showUserSonoplateStoreDialog,
                             showTemplateSaveDialog,
                             showSaveSchemeSelectorDialog,
                             showXmlSonoplateSaveDialog,
                             showFixXmlSonoplateSaveDialog,
                             showNewXmlSonoplateSaveDialog,
                             showXmlSonoplateSaveResultDialog });
    }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.shortName = commandText (id);
        info.setActive (true);
    }

    // Logs first and acts afterwards, so a command started from inside another one stands after it
    // in the log. Closing with a queued save dialog therefore logs the hide command and then that
    // dialog's command.
    bool perform (const InvocationInfo& info) override
    {
        const auto id = info.commandID;
        events.add (commandText (id));

        if (id == hideProgressDialog)
        {
            // Must be cleared before the queued command runs. Otherwise that command would find a
            // dialog showing and, having just been taken out of the queue, would be put back
            // instead of shown.
            showing = false;
            // One hide brings up at most one queued dialog, the oldest. The popup stays visible in
            // between and is hidden only when nothing waits.
            if (queue.isEmpty())
                popup.setVisible (false);
            else
                dialogs::invokeCommand (queue.removeAndReturn (0));
            return true;
        }

        // The ordinary save dialogs are the ones that wait: shown at once if the popup is free,
        // otherwise queued. An id already queued, or whose dialog is already on screen, is not
        // added again.
        if (id == showUserSonoplateStoreDialog || id == showTemplateSaveDialog)
        {
            auto& dialog = id == showTemplateSaveDialog ? templateSaveDialog : userSaveDialog;
            if (! showing)
                showDialog (dialog);
            else if (popup.popupComponent != &dialog && ! queue.contains (id))
                queue.add (id);
            return true;
        }

        // What is left goes to the page, whose result tells whether the command was its own. The
        // page's dialogs never enter the queue here.
        return page->perform (id);
    }

    // Refers to the fixture's log, which the gateway listener also writes to, so commands and
    // messages keep their order relative to each other.
    juce::StringArray& events;
    PopupWindowWithDisabledBackground popup;
    juce::Label userSaveDialog { {}, "ordinary save" };
    juce::Label templateSaveDialog { {}, "template save" };
    juce::Array<juce::CommandID> queue;
    bool showing = false;
    // Declared last and so destroyed first, while the popup that may still be showing one of its
    // dialogs and the rest of its host exist.
    std::unique_ptr<DazevorAvovuDeveloperPage> page;
};

// SetUp prepares only the model and the look; a test has to call build() itself before it uses the
// page, the shell or the window.
class DeveloperExportDialogs : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        // The choice has to be made before SetUp runs, which is why the derived fixture sets the
        // flag ahead of calling this.
        if (withContent)
            useFixtureDatabase();
        // Made the default before build() creates any component, so sizes and fonts are taken from
        // it from the start.
        lookAndFeel.makeDefault();
    }

    // Takes things down from the outside in: the window and the recorder were given the shell, so
    // they go before it, and the shell with its page goes before the gateway.
    void TearDown() override
    {
        window.reset();
        recorder.reset();
        shell.reset();
        // A test that ended before build() has no gateway. Where there is one, the listener is
        // detached first, because the shared object can outlive this pointer while the listener is
        // a member of the fixture.
        if (gateway != nullptr)
            gateway->get().listener = nullptr;
        gateway.reset();
        // The look is a member of the fixture, so JUCE must stop using it as the default before
        // the fixture is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        DataModelFixture::TearDown();
    }

    // The shell with its page on screen, the gateway's listener logging what reaches the application.
    void build()
    {
        if (withContent)
            fillEntityIndex();
        // Held on the heap so that TearDown can release this share of the common gateway at a
        // fixed point instead of in the member destructors.
        gateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        // An export request is logged with its three texts, for example "53 Band|Song|" and the
        // id; other application messages leave only their type number, and a message of neither
        // kind is not logged.
        listener.onMessage = [this] (const juce::Message& message)
        {
            if (auto* request = dynamic_cast<const ExportSonoplateMessage*> (&message))
                events.add ("53 " + request->text1 + "|" + request->text2 + "|" + request->text3);
            else if (auto* other = dynamic_cast<const BaseMessage*> (&message))
                events.add (juce::String (other->messageType));
        };
        gateway->get().listener = &listener;

        shell = std::make_unique<StandInShell> (events, folders);
        recorder = std::make_unique<testsupport::gui::RecordingCommandTarget> (std::vector<juce::CommandID> {}, shell.get());
        window = std::make_unique<TestWindow> (*shell);
    }

    // Valid only between build() and TearDown, since it goes through the shell without a check.
    DazevorAvovuDeveloperPage& page() { return *shell->page; }

    // Invokes the command as the dialogs do; the events it caused, the log emptied.
    Events invoke (juce::CommandID id)
    {
        // Emptied first so that leftovers of an earlier step are not counted as effects of this
        // command. The result is complete only because commands run inside the call.
        events.clear();
        dialogs::invokeCommand (id);
        return takeEvents();
    }

    // Copies the log into a vector and empties it, so an event is handed out once.
    Events takeEvents()
    {
        Events taken (events.begin(), events.end());
        events.clear();
        return taken;
    }

    // Shows the dialog through its command; the test fails unless it is the one on screen then.
    void show (juce::CommandID id)
    {
        // The events are thrown away here; a test that wants to see what showing a dialog logs has
        // to use invoke itself.
        invoke (id);
        // Also catches a dropped command, as the shell would then still show the other dialog or
        // none. A failed assertion leaves only this helper: the calling test is marked failed but
        // runs on.
        ASSERT_EQ (page().getDialogFor (id), shell->shownDialog()) << commandText (id);
        ASSERT_TRUE (page().getDialogFor (id)->isShowing());
    }

    // Clicks the button of the dialog on screen; the events the click caused.
    Events clickButton (ButtonDialog& dialog, const juce::String& text)
    {
        events.clear();
        for (auto* button : dialog.buttons)
            if (button->getButtonText() == text)
            {
                // A click that does not arrive is reported without stopping, so the caller still
                // gets the events and its own comparison.
                EXPECT_TRUE (click (*button)) << text;
                return takeEvents();
            }

        // Needed because the empty result returned next would otherwise satisfy a test that
        // expects the click to cause no events.
        ADD_FAILURE() << "no button " << text;
        return {};
    }

    void selectNothing()
    {
        // The selection is shared state with its own lock, which is held while the pointer is
        // replaced.
        const juce::ScopedLock hold (model().storage.selectedSonoplateLock);
        model().storage.selectedSonoplate = nullptr;
    }

    // Puts the shell back to no dialog.
    void closeAll()
    {
        // The queue goes first; otherwise the hide command would bring up the next waiting dialog
        // instead of leaving the shell empty.
        shell->queue.clear();
        invoke (hideProgressDialog);
    }

    // Read twice, in SetUp for the database and in build() for the entity index, so it must not
    // change between them.
    bool withContent = true;
    qv_LookAndFeel lookAndFeel;
    // The one log for the shell's commands and the gateway's messages; the shell keeps a reference
    // to it.
    juce::StringArray events;
    // Empty by default, which makes every folder choice a cancelled one until a test adds a
    // folder.
    juce::Array<juce::File> folders;
    testsupport::RecordingMessageListener listener;
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> gateway;
    std::unique_ptr<StandInShell> shell;
    std::unique_ptr<testsupport::gui::RecordingCommandTarget> recorder;
    std::unique_ptr<TestWindow> window;
};

const juce::String hide = commandText (hideProgressDialog);

//==============================================================================
TEST_F (DeveloperExportDialogs, SizesTextsAndTheNewExportStack)
{
    build();

    // clang-format off
    const struct { ButtonDialog* dialog; const char* title; const char* subtitle; juce::StringArray buttons; int height; float header; } rows[] = {
        { &page().saveSchemeSelectorDialog, "Save SonoPlate",
          "Now that you have Dazevor Avovu super powers,\nyou must decide which way you wish to save this sonoplate.",
          { "Cancel", "Normal sonoplate", "XML sonoplate" }, 290, 0.7f },
        { &page().xmlSaveDialog, "Export XML SonoPlate",
          "Okay, Mr Super User. Do you want to fix an existing,\nreleased sonoplate or are you creating a brand new one?",
          { "Cancel", "Fix sonoplate", "New sonoplate" }, 290, 0.7f },
        { &page().fixXmlSaveDialog, "Export XML SonoPlate",
          "In case you need to change the name of the sonoplate,\nyou can do so. Otherwise simply click Export",
          { "Cancel", "Export" }, 340, 0.6f },
        { &page().newXmlSaveDialog, "Export XML SonoPlate",
          "Select an existing artist from the drop-down list\nor enter a new one and enter a name for the SonoPlate.",
          { "Cancel", "Export" }, 490, 0.4f },
        { &page().xmlSaveResultDialog, "Export XML SonoPlate Result", "Export XML SonoPlate Result Goes Here.",
          { "Copy message to Clipboard", "OK" }, 290, 0.7f },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.title);
        EXPECT_EQ (510, row.dialog->getWidth());
        EXPECT_EQ (row.height, row.dialog->getHeight());
        EXPECT_FLOAT_EQ (row.header, row.dialog->headerRatio);
        EXPECT_EQ (row.title, row.dialog->titleLabel->getText());
        EXPECT_EQ (row.subtitle, row.dialog->subtitleLabel->getText());
        // Collected in the order of the button list, so a swapped pair fails as well as a wrong
        // text.
        juce::StringArray texts;
        for (auto* button : row.dialog->buttons)
            texts.add (button->getButtonText());
        EXPECT_EQ (row.buttons, texts);
    }

    // From the button row (top at 490 - 18 - 45 = 427) upwards, gaps of 13 and 6.
    auto& dialog = page().newXmlSaveDialog;
    // The stack can be recomputed from the row's top: 427 - 13 - 40 = 374 for this editor, 374 - 6
    // - 13 = 355 for its label, then 355 - 13 - 40 = 302 for the next editor, and so on up to 211.
    // The width is 510 less 20 on either side.
    expectBounds (*dialog.titleEditor, { 20, 374, 470, 40 });
    expectBounds (*dialog.titleLabelOfSonoplate, { 20, 355, 470, 13 });
    expectBounds (*dialog.artistNameEditor, { 20, 302, 470, 40 });
    expectBounds (*dialog.artistNameLabel, { 20, 283, 470, 13 });
    expectBounds (*dialog.artistComboBox, { 20, 230, 470, 40 });
    expectBounds (*dialog.existingArtistsLabel, { 20, 211, 470, 13 });
    EXPECT_EQ ("Existing Artists:", dialog.existingArtistsLabel->getText());
    EXPECT_EQ ("Name of artist:", dialog.artistNameLabel->getText());
    EXPECT_EQ ("Title of sonoplate:", dialog.titleLabelOfSonoplate->getText());
    EXPECT_EQ ("No existing artist selected", dialog.artistComboBox->getTextWhenNothingSelected());
    EXPECT_FALSE (dialog.artistComboBox->isTextEditable());

    // Every artist of the database, in its order, ids from 1.
    juce::StringArray expected;
    model().storage.database->getArtists ([&expected] (const appdatabase::ArtistRow& row)
                                          { expected.add (row.name); });
    // With an empty list the loop below would check nothing and the test would pass without
    // proving anything.
    ASSERT_FALSE (expected.isEmpty());
    ASSERT_EQ (expected.size(), dialog.artistComboBox->getNumItems());
    for (int i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (expected[i], dialog.artistComboBox->getItemText (i));
        // Ids start at 1 because a JUCE combo box reports 0 when nothing is selected.
        EXPECT_EQ (i + 1, dialog.artistComboBox->getItemId (i));
    }
}

TEST_F (DeveloperExportDialogs, SaveSchemeSelectorLeadsByTheSelection)
{
    build();

    // Template ids are short; a stored user preset gets a long one.
    const auto stored = model().storage.database->getSonoplateById (fixture::userLead);
    ASSERT_NE (stored, nullptr);
    juce::String userPreset;
    ASSERT_TRUE (model().storage.storeSonoplate ("Long Lead", userPreset, stored->data, 26, stored->effectId, stored->sonoplateEffectName, {}));
    // The table relies on this: its rows for the ordinary save need a preset that is not taken for
    // a template.
    ASSERT_FALSE (SonoplateStorage::isTemplateId (userPreset));

    const auto normal = commandText (showUserSonoplateStoreDialog);
    const auto templateSave = commandText (showTemplateSaveDialog);
    const auto fixOrNew = commandText (showXmlSonoplateSaveDialog);
    const auto newExport = commandText (showNewXmlSonoplateSaveDialog);

    // clang-format off
    const struct { juce::String selected; const char* button; Events expected; } cases[] = {
        { fixture::templateLead, "Normal sonoplate", { hide, templateSave } },
        { userPreset,            "Normal sonoplate", { hide, normal } },
        { {},                    "Normal sonoplate", { hide, normal } },
        { userPreset,            "XML sonoplate",    { hide, newExport } },
        { fixture::userLead,     "XML sonoplate",    { hide, newExport } },
        { fixture::templateLead, "XML sonoplate",    { hide, fixOrNew } },
        { fixture::annaLead,     "XML sonoplate",    { hide, fixOrNew } },
        { {},                    "XML sonoplate",    { hide, fixOrNew } },
        { fixture::userLead,     "Cancel",           { hide } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.selected + " " + c.button).toStdString());
        // A row with no id runs without a selection, and the table expects that to behave like a
        // user preset for the normal save but like a template for the XML one.
        if (c.selected.isEmpty())
            selectNothing();
        else
            select (c.selected);

        show (showSaveSchemeSelectorDialog);
        // In each row the hide command comes first. It frees the shell, so the command the button
        // sends next can show its dialog at once instead of being queued or dropped.
        EXPECT_EQ (c.expected, clickButton (page().saveSchemeSelectorDialog, c.button));
        EXPECT_FALSE (page().saveSchemeSelectorDialog.isShowing());
        // Without this the dialog opened by the row would still be showing, and the next row's
        // show command would be dropped. After the Cancel row it changes nothing.
        closeAll();
    }

    // Every step ran inside the call that asked for it.
    ASSERT_FALSE (recorder->getInvocations().empty());
    for (const auto& invocation : recorder->getInvocations())
        EXPECT_EQ (testsupport::gui::RecordingCommandTarget::Delivery::synchronous, invocation.delivery) << commandText (invocation.commandId);
}

TEST_F (DeveloperExportDialogs, FixOrNewOpensTheFixOnlyWithASelection)
{
    build();

    select (fixture::annaLead);
    show (showXmlSonoplateSaveDialog);
    EXPECT_EQ ((Events { hide, commandText (showFixXmlSonoplateSaveDialog) }), clickButton (page().xmlSaveDialog, "Fix sonoplate"));
    EXPECT_EQ (&page().fixXmlSaveDialog, shell->shownDialog());
    closeAll();

    selectNothing();
    show (showXmlSonoplateSaveDialog);
    // With nothing to fix, the button closes its dialog and asks for no other one.
    EXPECT_EQ (Events { hide }, clickButton (page().xmlSaveDialog, "Fix sonoplate"));
    EXPECT_EQ (nullptr, shell->shownDialog());

    // No closing is needed before this, as the last click already left the shell empty. The new
    // export is offered even without a selection.
    show (showXmlSonoplateSaveDialog);
    EXPECT_EQ ((Events { hide, commandText (showNewXmlSonoplateSaveDialog) }), clickButton (page().xmlSaveDialog, "New sonoplate"));
    EXPECT_EQ (&page().newXmlSaveDialog, shell->shownDialog());
}

TEST_F (DeveloperExportDialogs, FixDialogIsFilledFromTheSelectionAndExportsWhatItCaptured)
{
    build();
    auto& dialog = page().fixXmlSaveDialog;
    const auto anna = model().storage.database->getSonoplateById (fixture::annaLead);
    ASSERT_NE (anna, nullptr);

    select (fixture::annaLead);
    // The selection is read when the dialog is shown, so it has to be made before this.
    show (showFixXmlSonoplateSaveDialog);
    EXPECT_EQ ("Artist: Anna Arc, SonoPlate ID: " + fixture::annaLead
                   + ". In case you need to change\nthe name of the sonoplate, you can do so. Otherwise simply click Export",
               dialog.subtitleLabel->getText());
    EXPECT_EQ (anna->name, dialog.textEditor->getText());

    // clang-format off
    const struct { juce::String title; Events expected; juce::String notice; } cases[] = {
        { "My-Lead", {}, DazevorAvovuFixXmlSonoplateSaveDialog::forbiddenCharacterNotice },
        { "My.Lead", {}, DazevorAvovuFixXmlSonoplateSaveDialog::forbiddenCharacterNotice },
        { "",        {}, "You can't export a sonoplate with an empty SonoPlate title.\nEnter a cool title for your SonoPlate" },
        { juce::String::repeatedString ("a\n", 5000) + juce::String (juce::CharPointer_UTF8 ("\xc2\xa7")), {}, DazevorAvovuFixXmlSonoplateSaveDialog::forbiddenCharacterNotice },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Shortened for the trace, since the last title is 10001 characters long: 5000 times two,
        // then one forbidden character at the very end, which shows that the whole text is
        // searched.
        SCOPED_TRACE (c.title.substring (0, 20).toStdString());
        dialog.textEditor->setText (c.title, true);
        // No events means that neither a message was sent nor the dialog closed; the notice has
        // replaced the subtitle with the artist and id.
        EXPECT_EQ (c.expected, clickButton (dialog, "Export"));
        EXPECT_EQ (c.notice, dialog.subtitleLabel->getText());
        EXPECT_EQ (&dialog, shell->shownDialog());
    }

    // A changed selection does not swap the preset the dialog was set up with.
    select (fixture::bertClean);
    dialog.textEditor->setText ("My Lead", true);
    // Artist and id still come from the preset present at showing, only the title from the editor.
    // This dialog sends its message before it hides, whereas the new export hides first.
    EXPECT_EQ ((Events { "53 Anna Arc|My Lead|" + fixture::annaLead, hide, commandText (showXmlSonoplateSaveResultDialog) }),
               clickButton (dialog, "Export"));
    EXPECT_TRUE (dialog.textEditor->isEmpty());
    EXPECT_EQ (&page().xmlSaveResultDialog, shell->shownDialog());
    // Counts over the whole test, so it also proves that the four refused titles sent nothing.
    EXPECT_EQ (1, listener.countOf (MessageType::ExportSonoplateMessage));
    closeAll();

    // Long names with line breaks and control characters but no forbidden one go whole.
    const auto longTitle = juce::String::repeatedString ("Lead \t\x01", 2000);
    select (fixture::annaLead);
    show (showFixXmlSonoplateSaveDialog);
    dialog.textEditor->setText (longTitle, true);
    EXPECT_EQ ((Events { "53 Anna Arc|" + longTitle + "|" + fixture::annaLead, hide, commandText (showXmlSonoplateSaveResultDialog) }),
               clickButton (dialog, "Export"));
    closeAll();

    // Cancel empties the title; nothing selected at set-up: the subtitle names nothing, Export only closes.
    selectNothing();
    show (showFixXmlSonoplateSaveDialog);
    EXPECT_EQ ("Artist: , SonoPlate ID: . In case you need to change\nthe name of the sonoplate, you can do so. Otherwise simply click Export",
               dialog.subtitleLabel->getText());
    dialog.textEditor->setText ("Typed", true);
    // The typed title alone is not enough: without a captured preset no message is sent and no
    // result dialog follows.
    EXPECT_EQ (Events { hide }, clickButton (dialog, "Export"));
    // Still the two exports made with a preset, so the last click added none.
    EXPECT_EQ (2, listener.countOf (MessageType::ExportSonoplateMessage));

    select (fixture::userLead);
    show (showFixXmlSonoplateSaveDialog);
    EXPECT_EQ ("My Lead", dialog.textEditor->getText());
    EXPECT_EQ (Events { hide }, clickButton (dialog, "Cancel"));
    EXPECT_TRUE (dialog.textEditor->isEmpty());
    // Cancelling also puts back the general subtitle, so neither the artist nor the id of the last
    // preset stays behind.
    EXPECT_EQ ("In case you need to change the name of the sonoplate,\nyou can do so. Otherwise simply click Export", dialog.subtitleLabel->getText());
}

TEST_F (DeveloperExportDialogs, NewExportChecksItsNamesThenAsksForTheFolder)
{
    build();
    auto& dialog = page().newXmlSaveDialog;
    show (showNewXmlSonoplateSaveDialog);

    // The table fixes the order of the checks: "Band#" with an empty title gets the character
    // notice, so forbidden characters come before empty fields, and with both fields empty the
    // artist is asked for first.
    const auto forbidden = DazevorAvovuNewXmlSonoplateSaveDialog::forbiddenCharacterNotice;
    // clang-format off
    const struct { juce::String artist; juce::String title; juce::String notice; } cases[] = {
        { "Band#",  "",      forbidden },
        { "Band",   "So:ng", forbidden },
        { "",       "Song",  "Please enter an artist name or select one from the drop-down list." },
        { "",       "",      "Please enter an artist name or select one from the drop-down list." },
        { "Band",   "",      "Please enter a name for the sonoplate." },
        { juce::String::repeatedString ("x", 10000) + juce::String (juce::CharPointer_UTF8 ("\xc2\xa3")), "Song", forbidden },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.artist.substring (0, 20) + " / " + c.title).toStdString());
        dialog.artistNameEditor->setText (c.artist, true);
        dialog.titleEditor->setText (c.title, true);
        EXPECT_EQ (Events(), clickButton (dialog, "Export"));
        // The notice is what proves the refusal here. The folder list is still empty, so a
        // cancelled folder choice would give no events either.
        EXPECT_EQ (c.notice, dialog.subtitleLabel->getText());
        EXPECT_EQ (&dialog, shell->shownDialog());
    }

    // The folder choice cancelled: nothing sent, the dialog stays with its fields.
    dialog.artistNameEditor->setText ("Band", true);
    dialog.titleEditor->setText ("Song", true);
    EXPECT_EQ (Events(), clickButton (dialog, "Export"));
    EXPECT_EQ (&dialog, shell->shownDialog());
    EXPECT_EQ ("Band", dialog.artistNameEditor->getText());
    EXPECT_EQ (0, listener.countOf (MessageType::ExportSonoplateMessage));

    // Chosen: the folder is stored, the request goes with the placeholder id, the fields empty.
    testsupport::TempFolder target ("sonoplate-xml-export");
    const juce::File folder (target.path().string());
    // Reaches the page although it was built earlier, because the provider reads this very list.
    folders.add (folder);
    // The hide command comes before the message here, the reverse of the fix dialog, so the two
    // expected lists must not be made alike.
    EXPECT_EQ ((Events { hide, "53 Band|Song|ID_FOR_NEW_SONOPLATES_WILL_BE_GEN_IN_UMBRACO", commandText (showXmlSonoplateSaveResultDialog) }),
               clickButton (dialog, "Export"));
    EXPECT_EQ (folder.getFullPathName(), settings().getValue (SettingsStorage::settingsKeyDeveloperSonoplateXmlExportImportPath));
    EXPECT_EQ (&page().xmlSaveResultDialog, shell->shownDialog());
    EXPECT_TRUE (dialog.artistNameEditor->isEmpty());
    EXPECT_TRUE (dialog.titleEditor->isEmpty());
    EXPECT_EQ (0, dialog.artistComboBox->getSelectedId());
    // The instructions are back, so a notice from an earlier refusal does not greet the next
    // showing.
    EXPECT_EQ (dialog.subtitleLabel->getText(), "Select an existing artist from the drop-down list\nor enter a new one and enter a name for the SonoPlate.");
}

TEST_F (DeveloperExportDialogs, PickedArtistFillsTheEditableNameAndIsClearedAfterAnExport)
{
    build();
    auto& dialog = page().newXmlSaveDialog;
    show (showNewXmlSonoplateSaveDialog);

    ASSERT_GT (dialog.artistComboBox->getNumItems(), 1);
    // The synchronous notification runs the change handler inside the call, so the name can be
    // checked on the next line without running the message loop.
    dialog.artistComboBox->setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (dialog.artistComboBox->getItemText (1), dialog.artistNameEditor->getText());

    // The click gives the editor the keyboard focus, without which the typed text would not reach
    // it.
    ASSERT_TRUE (click (*dialog.artistNameEditor));
    ASSERT_TRUE (testsupport::gui::typeText (" Two"));
    const auto artist = dialog.artistComboBox->getItemText (1) + " Two";
    EXPECT_EQ (artist, dialog.artistNameEditor->getText());

    // Cancel keeps the fields for the next showing.
    dialog.titleEditor->setText ("Song", true);
    // Unlike the fix dialog, whose title is emptied on Cancel, this one keeps what was entered.
    EXPECT_EQ (Events { hide }, clickButton (dialog, "Cancel"));
    show (showNewXmlSonoplateSaveDialog);
    EXPECT_EQ (artist, dialog.artistNameEditor->getText());
    // Index 1 has id 2, and it is still selected although the name was edited by hand: typing does
    // not touch the box.
    EXPECT_EQ (2, dialog.artistComboBox->getSelectedId());

    testsupport::TempFolder target ("sonoplate-xml-export");
    folders.add (juce::File (target.path().string()));
    EXPECT_EQ ((Events { hide, "53 " + artist + "|Song|" + DazevorAvovuNewXmlSonoplateSaveDialog::newSonoplateId, commandText (showXmlSonoplateSaveResultDialog) }),
               clickButton (dialog, "Export"));

    // The box's change arrives later and empties the name once more.
    ASSERT_TRUE (pumpUntil ([&dialog]
                            { return dialog.artistComboBox->getText().isEmpty(); },
                            "the box cleared"));
    EXPECT_EQ (0, dialog.artistComboBox->getSelectedId());
    EXPECT_TRUE (dialog.artistNameEditor->isEmpty());
    EXPECT_TRUE (dialog.titleEditor->isEmpty());
}

TEST_F (DeveloperExportDialogs, ResultDialogCopiesItsEmptyMessage)
{
    build();
    show (showXmlSonoplateSaveResultDialog);
    // A known text is put there first, so that finding the clipboard empty afterwards proves the
    // button did copy.
    juce::SystemClipboard::copyTextToClipboard ("before");

    EXPECT_EQ (Events(), clickButton (page().xmlSaveResultDialog, "Copy message to Clipboard"));
    EXPECT_EQ ("", juce::SystemClipboard::getTextFromClipboard());
    EXPECT_EQ (&page().xmlSaveResultDialog, shell->shownDialog());

    EXPECT_EQ (Events { hide }, clickButton (page().xmlSaveResultDialog, "OK"));
    EXPECT_EQ (nullptr, shell->shownDialog());
}

TEST_F (DeveloperExportDialogs, ShowCommandsWhileADialogShowsAreDroppedNotQueued)
{
    build();
    select (fixture::userLead);
    show (showSaveSchemeSelectorDialog);

    // Includes the command of the dialog already on screen, which must not disturb it either.
    for (auto id : { showXmlSonoplateSaveDialog, showFixXmlSonoplateSaveDialog, showNewXmlSonoplateSaveDialog, showXmlSonoplateSaveResultDialog, showSaveSchemeSelectorDialog })
    {
        invoke (id);
        EXPECT_EQ (&page().saveSchemeSelectorDialog, shell->shownDialog()) << commandText (id);
    }

    // The fix dialog was not set up by its dropped command.
    EXPECT_TRUE (page().fixXmlSaveDialog.textEditor->isEmpty());

    // Only the hide command: had one of the five been queued, its command would follow here.
    EXPECT_EQ (Events { hide }, clickButton (page().saveSchemeSelectorDialog, "Cancel"));
    EXPECT_EQ (nullptr, shell->shownDialog());
    EXPECT_TRUE (shell->queue.isEmpty());
    // The casts give the list a single element type, which the loop needs to deduce it from
    // dialogs of different classes.
    for (auto* dialog : { (juce::Component*) &page().xmlSaveDialog, (juce::Component*) &page().fixXmlSaveDialog, (juce::Component*) &page().newXmlSaveDialog, (juce::Component*) &page().xmlSaveResultDialog })
        EXPECT_FALSE (dialog->isShowing());

    // A queued ordinary dialog comes up when a developer dialog closes; the one its button asks for next
    // finds a dialog showing and is dropped.
    show (showSaveSchemeSelectorDialog);
    invoke (showUserSonoplateStoreDialog);
    EXPECT_EQ ((juce::Array<juce::CommandID> { showUserSonoplateStoreDialog }), shell->queue);
    // The hide command runs the queued save inside itself, which sets the shell to showing again.
    // Only then does the button send its new export command, which is logged but finds the shell
    // taken.
    EXPECT_EQ ((Events { hide, commandText (showUserSonoplateStoreDialog), commandText (showNewXmlSonoplateSaveDialog) }),
               clickButton (page().saveSchemeSelectorDialog, "XML sonoplate"));
    EXPECT_EQ (&shell->userSaveDialog, shell->shownDialog());
    EXPECT_FALSE (page().newXmlSaveDialog.isShowing());

    closeAll();
    EXPECT_EQ (nullptr, shell->shownDialog());
}

TEST_F (DeveloperExportDialogs, DeveloperViewIsBuiltHiddenAndOtherCommandsAreNotThePages)
{
    build();
    auto& view = page().getDeveloperView();
    EXPECT_EQ (&view, &page().window);
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (nullptr, shell->shownDialog());

    // Called on the page directly and not through the shell, so the false result is the page's own
    // answer and the hide command has no effect here.
    for (auto id : { hideProgressDialog, showUserSonoplateStoreDialog, showTemplateSaveDialog, showLoginPage, 0x202000, 0x202060 })
        EXPECT_FALSE (page().perform (id)) << commandText (id);

    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (nullptr, shell->shownDialog());
}

TEST (DeveloperExportNames, ForbiddenCharactersAreComparedAsCodePoints)
{
    const auto forbidden = devmode::forbiddenNameCharacters();
    // Counts characters and not bytes: the section sign takes two bytes in UTF-8 but adds one to
    // the length.
    EXPECT_EQ (27, forbidden.length());
    // Each one is placed after an ordinary name, so the search has to go past the allowed letters
    // to find it.
    for (auto character : forbidden)
        EXPECT_TRUE (devmode::containsForbiddenNameCharacter ("Name" + juce::String::charToString (character))) << (int) character;

    // clang-format off
    const struct { const char* utf8; bool refused; } cases[] = {
        { "My Lead 2",                false },
        { "",                         false },
        { "\xc2\xa7",               true },  // section sign
        { "\xc2\xa3",               true },  // pound sign
        { "\xc2\xa2",               false }, // cent sign: shares the first byte
        { "\xe2\x82\xac",          false }, // euro sign
        { "line\nbreak\ttab",       false },
        { "a\\b",                   false },
        { "\"quoted\" 'single' ~^", false },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (c.refused, devmode::containsForbiddenNameCharacter (juce::String (juce::CharPointer_UTF8 (c.utf8)))) << c.utf8;
}

class DeveloperExportDialogsWithoutContent : public DeveloperExportDialogs
{
protected:
    // The flag is changed before the base version runs, since that is where it decides about the
    // database; build() then skips the entity index too.
    void SetUp() override
    {
        withContent = false;
        DeveloperExportDialogs::SetUp();
    }
};

TEST_F (DeveloperExportDialogsWithoutContent, NoArtistsLeaveTheBoxEmpty)
{
    build();
    auto& box = *page().newXmlSaveDialog.artistComboBox;
    EXPECT_EQ (0, box.getNumItems());
    // JUCE uses this text for a box without items; the one about no selected artist applies when
    // there are items to choose from.
    EXPECT_EQ ("Couldn't find any existing artists", box.getTextWhenNoChoicesAvailable());
}
} // namespace
