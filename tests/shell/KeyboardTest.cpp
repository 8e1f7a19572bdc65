// The main content with the real dialogs under real keys: every dialog of the family answers Return with
// its main action and Escape with its cancel or close button, Tab and Space work its controls, no key gets
// past a dialog to what lies beneath, a held key presses once, and the settings overlay closes on Escape.
#include "ShellTestSupport.h"

#include "app/ApplicationCommandIds.h"
#include "ui/KeyboardFocus.h"

namespace ids = ApplicationCommandIds;
namespace gui = testsupport::gui;
using Info = juce::ApplicationCommandTarget::InvocationInfo;

namespace
{
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
const juce::KeyPress tabKey (juce::KeyPress::tabKey);
const juce::KeyPress spaceKey (juce::KeyPress::spaceKey);

juce::String idsText (const juce::Array<int>& commands)
{
    juce::StringArray texts;
    for (const auto id : commands)
        texts.add ("0x" + juce::String::toHexString (id));
    return texts.joinIntoString (" ");
}
} // namespace

// The shell in a window of its own, with the commands invoked from a key on recorded.
class ShellKeys : public shelltest::ShellTest
    , private juce::ApplicationCommandManagerListener
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        shell (1000, 800);
        library->rowFields.boardName = "Board A";
        library->rowFields.boardId = "board-a";
        window = std::make_unique<gui::TestWindow> (*content);
        MainWindow::getApplicationCommandManager()->addListener (this);
        ASSERT_TRUE (gui::settle());
    }

    void TearDown() override
    {
        if (applicationCommandManager != nullptr)
            applicationCommandManager->removeListener (this);
        window.reset();
        ShellTest::TearDown();
    }

    void applicationCommandInvoked (const Info& info) override { invoked.add (info.commandID); }
    void applicationCommandListChanged() override {}

    // The dialog on screen after the command, the commands recorded from then on.
    bool show (juce::CommandID command, juce::Component& dialog)
    {
        invoke (command);
        invoked.clearQuick();
        return shownDialog() == &dialog && gui::settle();
    }

    // Takes down whatever a row left on screen.
    void closeAll()
    {
        content->dialogs.clearQueue();
        for (int i = 0; i < 5 && shownDialog() != nullptr; ++i)
            invoke (ids::hideProgressDialog);
        ASSERT_EQ (shownDialog(), nullptr);
        invoked.clearQuick();
    }

    std::unique_ptr<gui::TestWindow> window;
    juce::Array<int> invoked;
};

TEST_F (ShellKeys, EveryDialogAnswersReturnWithItsMainActionAndEscapeWithItsCancelOrCloseButton)
{
    auto& c = *content;
    const auto hide = ids::hideProgressDialog, clearRow = ids::clearLibraryRowButtons;

    struct Row
    {
        const char* what;
        juce::CommandID show;
        juce::Component& dialog;
        std::function<void()> prepare; // before the key: text typed into the field
        juce::Array<int> afterReturn; // the commands the key invoked
        bool openAfterReturn;
        juce::Array<int> afterEscape;
        bool openAfterEscape;
    };

    const auto typeName = [] (const juce::String& name)
    {
        return [name]
        {
            // The field's text is selected as the dialog shows: typing replaces it.
            ASSERT_TRUE (gui::typeText (name));
        };
    };

    const std::vector<Row> rows {
        { "save: save as new (the template dialog follows); cancel", ids::showUserSonoplateStoreDialog, c.dialogs.get<UserSonoplateSaveDialog>(), {}, { hide, ids::showTemplateSaveDialog }, true, { hide }, false },
        { "rename: done with a new name; cancel", ids::showUserSonoplateRenameDialog, c.dialogs.get<UserSonoplateRenameDialog>(), typeName ("Keyed name"), { ids::freezeEditor, ids::renameUserSonoplate, hide, clearRow }, false, { hide, clearRow }, false },
        { "delete: delete; cancel", ids::showUserSonoplateDeleteDialog, c.dialogs.get<UserSonoplateDeleteDialog>(), {}, { hide, ids::removeLibraryRow }, false, { hide, clearRow }, false },
        { "copy: done with a new name; cancel", ids::showUserSonoplateCopyDialog, c.dialogs.get<UserSonoplateCopyDialog>(), typeName ("Keyed copy"), { ids::copyUserSonoplate, hide, clearRow }, false, { hide, clearRow }, false },
        { "template: done with a new name; cancel", ids::showTemplateSaveDialog, c.dialogs.get<TemplateSaveDialog>(), typeName ("Keyed preset"), { hide, ids::saveNewUserSonoplate, ids::sendEditedSonoplateToDevice }, false, { hide }, false },
        { "board rename: done with the unchanged name; cancel", ids::showBoardRenameDialog, c.dialogs.get<BoardRenameDialog>(), {}, { hide, clearRow }, false, { hide, clearRow }, false },
        { "calibrate: calibrate (the toe step follows); cancel", ids::showCalibrateExpressionPedalDialog, c.dialogs.get<CalibrateExpPedalDialog>(), {}, {}, true, { hide }, false },
        { "firmware: download; ok", ids::showProductNeedsUpdatePopup, c.dialogs.get<ProductNeedsUpdateDialog>(), {}, { hide }, false, { hide }, false },
        { "cloud login: login; Escape only closes", ids::showCloudLoginPopup, c.dialogs.get<LoginToYourPersonalCloudDialog>(), {}, { hide, ids::showLoginPage }, false, { hide }, false },
        { "uploaded notice", ids::sonoplateUploaded, c.dialogs.get<UploadedSonoplateSuccessfullyDialog>(), {}, { hide }, false, { hide }, false },
        { "synchronised notice", ids::sonoplatesSynchronized, c.dialogs.get<SynchronizedSonoplatesSuccessfullyDialog>(), {}, { hide }, false, { hide }, false },
        { "import notice", ids::sonoplateImported, c.dialogs.get<ImportedSonoplateSuccessfullyDialog>(), {}, { hide }, false, { hide }, false },
        { "failed import notice", ids::sonoplateNotImported, c.dialogs.get<ImportedSonoplateUnsuccessfullyDialog>(), {}, { hide }, false, { hide }, false },
        { "export notice", ids::sonoplateExported, c.dialogs.get<ExportedSonoplateSuccessfullyDialog>(), {}, { hide }, false, { hide }, false },
        { "beta download: download (the dialog stays for it); cancel", ids::betaContentDownload, c.dialogs.get<DownloadBetaContentDialog>(), {}, {}, true, { hide }, false },
        { "clean database: clean (the dialog stays for it); cancel", ids::cleanDatabase, c.dialogs.get<CleanDBContentDialog>(), {}, {}, true, { hide }, false },
        { "process result", ids::showProcessResultDialog, c.dialogs.get<ProcessResultDialog>(), {}, { hide }, false, { hide }, false },
        { "what's new", ids::applicationHasBeenUpdated, c.dialogs.get<WhatsNewInThisVersionDialog>(), {}, { hide }, false, { hide }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        for (const auto escape : { false, true })
        {
            SCOPED_TRACE (escape ? "Escape" : "Return");
            c.dialogs.get<ProductNeedsUpdateDialog>().downloadPageUrl = juce::URL ("https://example.invalid/firmware");
            ASSERT_TRUE (show (row.show, row.dialog));
            if (row.prepare != nullptr && ! escape)
                row.prepare();
            invoked.clearQuick();

            ASSERT_TRUE (gui::pressKey (escape ? escapeKey : returnKey));
            EXPECT_EQ (idsText (invoked), idsText (escape ? row.afterEscape : row.afterReturn));
            EXPECT_EQ (shownDialog() != nullptr, escape ? row.openAfterEscape : row.openAfterReturn) << gui::describe (shownDialog());
            ASSERT_NO_FATAL_FAILURE (closeAll());
        }
    }

    // What the pressed buttons did where no command says it: the firmware dialog's download took the
    // product's page (none without a device), OK left it; calibration went on to the toe step.
    ASSERT_TRUE (show (ids::showProductNeedsUpdatePopup, c.dialogs.get<ProductNeedsUpdateDialog>()));
    c.dialogs.get<ProductNeedsUpdateDialog>().downloadPageUrl = juce::URL ("https://example.invalid/firmware");
    ASSERT_TRUE (gui::pressKey (escapeKey));
    EXPECT_FALSE (c.dialogs.get<ProductNeedsUpdateDialog>().downloadPageUrl.isEmpty()) << "Escape pressed OK, not the download";
    ASSERT_TRUE (show (ids::showProductNeedsUpdatePopup, c.dialogs.get<ProductNeedsUpdateDialog>()));
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_TRUE (c.dialogs.get<ProductNeedsUpdateDialog>().downloadPageUrl.isEmpty()) << "Return pressed the download";

    ASSERT_TRUE (show (ids::showCalibrateExpressionPedalDialog, c.dialogs.get<CalibrateExpPedalDialog>()));
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_EQ (c.dialogs.get<CalibrateExpPedalDialog>().calibrationStep, 1);
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_EQ (c.dialogs.get<CalibrateExpPedalDialog>().calibrationStep, 2);
    // Only "Done" is left: Return and Escape both close with it.
    ASSERT_TRUE (gui::pressKey (escapeKey));
    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_EQ (c.dialogs.get<CalibrateExpPedalDialog>().calibrationStep, 0);
}

TEST_F (ShellKeys, ANameDialogRefusesReturnAsItsButtonRefusesAnInvalidName)
{
    auto& c = *content;

    // An empty name: the error, the dialog stays, nothing is renamed.
    ASSERT_TRUE (show (ids::showUserSonoplateRenameDialog, c.dialogs.get<UserSonoplateRenameDialog>()));
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_EQ (shownDialog(), &c.dialogs.get<UserSonoplateRenameDialog>());
    EXPECT_TRUE (c.dialogs.get<UserSonoplateRenameDialog>().subtitleLabel->getText().startsWith ("You cannot give a SonoPlate an empty name"));
    EXPECT_FALSE (invoked.contains (ids::renameUserSonoplate));

    // Typed afterwards, the name goes through.
    ASSERT_TRUE (gui::typeText ("Second try"));
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_EQ (c.dialogs.get<UserSonoplateRenameDialog>().newName, "Second try");

    // A changed board name with no device connected is taken: Return shows so and keeps the dialog.
    ASSERT_TRUE (show (ids::showBoardRenameDialog, c.dialogs.get<BoardRenameDialog>()));
    ASSERT_TRUE (gui::typeText ("Board B"));
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_EQ (shownDialog(), &c.dialogs.get<BoardRenameDialog>());
    EXPECT_TRUE (c.dialogs.get<BoardRenameDialog>().subtitleLabel->getText().startsWith ("A board with that name already exists"));
    ASSERT_TRUE (gui::pressKey (escapeKey));
    EXPECT_EQ (shownDialog(), nullptr);
}

TEST_F (ShellKeys, TabAndSpaceWorkTheNoticesControls)
{
    auto& c = *content;
    auto& notice = c.dialogs.get<WhatsNewInThisVersionDialog>();
    notice.dontShowAgainButton.setToggleState (false, juce::dontSendNotification);
    model().setShouldShowWhatsNewInThisVersionPopupKey (true);

    ASSERT_TRUE (show (ids::applicationHasBeenUpdated, notice));
    auto& thanks = *notice.buttons.getLast();
    EXPECT_TRUE (thanks.hasKeyboardFocus (false)) << "the default button takes the keys: " << gui::describe (juce::Component::getCurrentlyFocusedComponent());
    gui::snapshot (*content, "whats-new-default-button");

    // Tab goes round the dialog's own controls in reading order: the text, the check box, the button.
    ASSERT_TRUE (gui::pressKey (tabKey));
    EXPECT_TRUE (notice.whatsNewTextEditor.hasKeyboardFocus (false)) << gui::describe (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_TRUE (gui::pressKey (tabKey));
    EXPECT_TRUE (notice.dontShowAgainButton.hasKeyboardFocus (false)) << gui::describe (juce::Component::getCurrentlyFocusedComponent());
    gui::snapshot (*content, "whats-new-check-box-focused");

    // Space ticks the box, and the setting follows; Return still thanks.
    ASSERT_TRUE (gui::pressKey (spaceKey));
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return notice.dontShowAgainButton.getToggleState(); },
                                         "the box ticked"));
    EXPECT_FALSE (model().storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup, true));

    ASSERT_TRUE (gui::pressKey (tabKey));
    EXPECT_TRUE (thanks.hasKeyboardFocus (false));
    ASSERT_TRUE (gui::pressKey (spaceKey));
    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_EQ (idsText (invoked), idsText ({ ids::hideProgressDialog }));

    // Shift + Tab goes round the other way, from the first control to the last.
    ASSERT_TRUE (show (ids::showUserSonoplateDeleteDialog, c.dialogs.get<UserSonoplateDeleteDialog>()));
    EXPECT_TRUE (c.dialogs.get<UserSonoplateDeleteDialog>().buttons[1]->hasKeyboardFocus (false));
    ASSERT_TRUE (gui::pressKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (c.dialogs.get<UserSonoplateDeleteDialog>().buttons[0]->hasKeyboardFocus (false));
    gui::snapshot (*content, "delete-cancel-focused");
    // Return presses the focused button: Cancel.
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_EQ (idsText (invoked), idsText ({ ids::hideProgressDialog, ids::clearLibraryRowButtons }));
}

TEST_F (ShellKeys, AHeldKeyPressesOnceAndNoKeyGetsPastADialog)
{
    auto& c = *content;

    // Return held on the delete question: one deletion, however many repeats arrive before it is handled.
    ASSERT_TRUE (show (ids::showUserSonoplateDeleteDialog, c.dialogs.get<UserSonoplateDeleteDialog>()));
    ASSERT_TRUE (gui::holdKey (returnKey, 12));
    EXPECT_EQ (std::count (invoked.begin(), invoked.end(), ids::removeLibraryRow), 1) << idsText (invoked);
    EXPECT_EQ (shownDialog(), nullptr);

    // A popup without buttons (the sync error, an import's progress) keeps every key: Escape does not
    // close it or the settings beneath it, Return presses nothing there.
    invoke (ids::showSettings);
    ASSERT_TRUE (c.settingsPageScrollable.isVisible());
    for (auto* popup : { static_cast<juce::Component*> (&c.dialogs.get<SimpleTextDialog>()), static_cast<juce::Component*> (&c.dialogs.get<ImportSonoplatesDialog>()) })
    {
        SCOPED_TRACE (gui::describe (popup));
        c.showDialog (*popup);
        ASSERT_TRUE (gui::settle());
        invoked.clearQuick();
        for (const auto& key : { escapeKey, returnKey, spaceKey })
            ASSERT_TRUE (gui::pressKey (key));
        EXPECT_EQ (shownDialog(), popup);
        EXPECT_TRUE (c.settingsPageScrollable.isVisible());
        EXPECT_TRUE (invoked.isEmpty()) << idsText (invoked);
        ASSERT_NO_FATAL_FAILURE (closeAll());
    }

    // A notice over the settings: Escape closes the notice, a second one the settings.
    ASSERT_TRUE (show (ids::sonoplateExported, c.dialogs.get<ExportedSonoplateSuccessfullyDialog>()));
    ASSERT_TRUE (gui::pressKey (escapeKey));
    EXPECT_EQ (shownDialog(), nullptr);
    EXPECT_TRUE (c.settingsPageScrollable.isVisible());
    ASSERT_TRUE (gui::pressKey (escapeKey));
    EXPECT_FALSE (c.settingsPageScrollable.isVisible());
}

TEST_F (ShellKeys, ReturnHeldDownAnswersOneNoticeAndItsRepeatsReachNothingAfter)
{
    auto& c = *content;

    // A notice on screen, another waiting behind it.
    ASSERT_TRUE (show (ids::sonoplateExported, c.dialogs.get<ExportedSonoplateSuccessfullyDialog>()));
    invoke (ids::sonoplateImported);
    ASSERT_EQ (c.dialogs.getQueue().size(), 1);
    invoked.clearQuick();

    // Return held down, the loop waiting as the program's does: the first press answers the first notice,
    // the server's repeats of it reach the second one and answer nothing, however their events arrive.
    auto& second = c.dialogs.get<ImportedSonoplateSuccessfullyDialog>();
    const gui::KeyPressesSeen presses (*second.buttons[0], returnKey);
    ASSERT_TRUE (gui::keyDown (returnKey));
    const auto repeated = testsupport::pumpAsTheProgramUntil ([&]
                                                              { return presses.count() >= 12 || (presses.count() > 0 && shownDialog() != &second); },
                                                              "twelve of the held key's repeats at the second notice");
    ASSERT_TRUE (gui::keyUp (returnKey));
    ASSERT_TRUE (repeated);
    EXPECT_EQ (shownDialog(), &second) << "answered by repeat " << presses.count();
    EXPECT_EQ (idsText (invoked), idsText ({ ids::hideProgressDialog, ids::sonoplateImported }));

    // Pressed again, Return answers it.
    ASSERT_TRUE (gui::pressKey (returnKey));
    EXPECT_EQ (shownDialog(), nullptr);
}

TEST_F (ShellKeys, EscapeClosesTheSettingsAndTheFocusComesBack)
{
    auto& c = *content;

    invoke (ids::showSettings);
    ASSERT_TRUE (c.settingsPageScrollable.isVisible());
    invoked.clearQuick();
    ASSERT_TRUE (gui::settle());

    // Tab reaches the overlay's controls, with the focus frame on the one focused.
    ASSERT_TRUE (gui::pressKey (tabKey));
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    EXPECT_TRUE (c.settingsPageScrollable.isParentOf (focused)) << gui::describe (focused);
    ASSERT_TRUE (gui::settle());
    gui::snapshot (*content, "settings-first-control-focused");

    ASSERT_TRUE (gui::pressKey (escapeKey));
    EXPECT_FALSE (c.settingsPageScrollable.isVisible());
    EXPECT_TRUE (library->librarian.isEnabled());
    EXPECT_EQ (idsText (invoked), idsText ({ ids::settingsDone }));

    // Without the overlay Escape does nothing.
    invoked.clearQuick();
    ASSERT_TRUE (gui::pressKey (escapeKey));
    EXPECT_TRUE (invoked.isEmpty()) << idsText (invoked);
}
