// The modal dialogs on the test model: the popup host, the layout of the dialog family, the name checks
// and the commands of the name dialogs, and the device, content and notice dialogs, clicked through real
// input with the commands, the application's messages and the content service recorded.
#include "FakeXdgOpen.h"
#include "UiTestSupport.h"

#include "support/gui/GuiTest.h"
#include "support/juce/CapturingLogger.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingContentService.h"

#include "app/MainWindow.h"
#include "messages/MessageTypes.h"
#include "products/ProductDefinitions.h"
#include "app/ApplicationCommandIds.h"
#include "ui/LookAndFeel.h"
#include "ui/NameDialogs.h"
#include "ui/NoticeDialogs.h"

#include <gtest/gtest.h>

#include <limits>

namespace gui = testsupport::gui;
using Rect = juce::Rectangle<int>;
using Delivery = gui::RecordingCommandTarget::Delivery;

namespace
{
// The command ids each recording target is built with. The tests compare what was invoked against
// ids from this list.
const std::vector<juce::CommandID> dialogCommands { 0x201010, 0x201060, 0x201162, 0x200250, 0x200270, 0x200280, 0x200290, 0x200350, 0x200400, 0x300050, 0x300070, 0x400060, 0x500100, 91 };

// The refusals as the dialogs show them, compared whole, with their line breaks. Presets and
// boards have their own "taken" text but share the one about the length.
const juce::String emptyNameError ("You cannot give a SonoPlate an empty name.\nUse your imagination and enter a brilliant new name.");
const juce::String tooManyError ("You have too many characters. You may only use 255 characters.");
const juce::String takenError ("A SonoPlate with that name already exists.\nPlease enter a unique name for your SonoPlate.");
const juce::String boardTakenError ("A board with that name already exists.\nPlease enter a unique name for your board.");

// Holds one dialog at a time, on screen in a test window, with a target that records its commands.
// A test gets its dialog from show(), clicks or types through the helpers, and then reads
// invoked() and the dialog's own fields.
class DialogsTest : public modeltests::DataModelFixture
{
protected:
    // The content hook is set here, before the model is first built, so that the model comes up
    // with the recording service. Tests that use the service first check that the pointer has been
    // filled in.
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();
        lookAndFeel.makeDefault();
        environment.contentHook = testsupport::recordingContentHook (service);
    }

    // The window goes before the dialog it shows, and the default look and feel is unset before
    // the member behind it is destroyed. The base fixture comes last, as it holds what the rest
    // was built on.
    void TearDown() override
    {
        window.reset();
        dialog.reset();
        commands.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        applicationCommandManager.reset();
        DataModelFixture::TearDown();
    }

    // Builds the model, the recording command target and the dialog, and puts the dialog on screen.
    template <typename DialogType>
    DialogType& show()
    {
        // The model comes first and the recording target second, so both are there before the
        // dialog is constructed.
        model();
        commands = std::make_unique<gui::RecordingCommandTarget> (dialogCommands);
        auto made = std::make_unique<DialogType>();
        // The member holds a plain component, so the typed reference is taken before the move. It
        // stays valid until the dialog is reset, since moving the pointer does not move the
        // object.
        auto& shown = *made;
        dialog = std::move (made);
        window = std::make_unique<gui::TestWindow> (*dialog, Rect {}, &lookAndFeel);
        return shown;
    }

    std::vector<juce::CommandID> invoked() const
    {
        // Keeps the order of arrival and drops the way of delivery; tests that care about the
        // delivery read the invocations themselves.
        std::vector<juce::CommandID> ids;
        for (const auto& invocation : commands->getInvocations())
            ids.push_back (invocation.commandId);
        return ids;
    }

    // Clicks the button and lets asynchronous commands arrive.
    bool clickButton (ButtonDialog& shown, int index)
    {
        // Commands may be posted rather than performed during the click, so the message loop has
        // to settle before the recording is read.
        return gui::click (*shown.buttons[index]) && gui::settle();
    }

    // Types into the field as a person would: its text selected first, then replaced.
    bool typeInto (InputDialog& shown, const juce::String& text)
    {
        // Stops at the first step that fails. Selecting everything first matters after a refusal,
        // when the refused name is still in the field.
        return gui::click (*shown.textEditor) && gui::pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)) && gui::typeText (text);
    }

    // Stores a small preset under the product with the given MIDI id and returns the id it was
    // stored under, which the rename and copy dialogs are set up with.
    juce::String storeUserPreset (const juce::String& name, int midiId)
    {
        juce::String id;
        juce::MemoryBlock data ("preset", 6);
        EXPECT_TRUE (model().storage.storeSonoplate (name, id, data, midiId, 0, "Delay", ""));
        return id;
    }

    // Members are destroyed from the last to the first: the window before the dialog, and the look
    // and feel after both.
    qv_LookAndFeel lookAndFeel;
    testsupport::RecordingContentService* service = nullptr;
    std::unique_ptr<gui::RecordingCommandTarget> commands;
    std::unique_ptr<juce::Component> dialog;
    std::unique_ptr<gui::TestWindow> window;
};

bool isErrorPicture (const ButtonDialog& shown)
{
    // Comparing JUCE images asks whether they share the same pixel data, not whether they look
    // alike. Two null images would count as equal, hence the check for a valid one.
    return shown.image.isValid() && shown.image == dialogs::picture ("dialogexclamation_png");
}
} // namespace

//==============================================================================
TEST_F (DialogsTest, TheHostDimsCentresReplacesAndSwallowsClicksBesideTheDialog)
{
    model();
    juce::Component root;
    root.setSize (1280, 800);
    // The button fills the whole root beneath the host, so any click the host lets through would
    // be counted.
    int clicksBeneath = 0;
    juce::TextButton beneath ("beneath");
    beneath.onClick = [&]
    { ++clicksBeneath; };
    beneath.setBounds (0, 0, 1280, 800);
    root.addAndMakeVisible (beneath);
    PopupWindowWithDisabledBackground host;
    host.setBounds (root.getLocalBounds());
    root.addAndMakeVisible (host);

    EXPECT_EQ (host.backgroundAlpha, 0.0f);
    // With nothing showing, a null dialog changes nothing: the given dimming of 0.6 is not taken
    // over either.
    host.setNewPopupComponent (nullptr, 0.6f);
    EXPECT_EQ (host.backgroundAlpha, 0.0f);
    EXPECT_EQ (host.getNumChildComponents(), 0);

    // Both dialogs belong to the test. They are declared after the host and are therefore
    // destroyed before it.
    UserSonoplateDeleteDialog first;
    UserSonoplateDeleteDialog second;
    gui::expectColourAt (host, { 100, 100 }, juce::Colour (0x00000000));
    host.setNewPopupComponent (&first, 0.6f);
    EXPECT_EQ (host.backgroundAlpha, 0.6f);
    EXPECT_EQ (first.getParentComponent(), &host);
    // Centred at its own size: (1280 - 510) / 2 = 385 and (800 - 290) / 2 = 255.
    EXPECT_EQ (first.getBounds(), Rect (385, 255, 510, 290));

    // A new dialog takes the old one's place: the first loses its parent, so the host never has
    // two dialogs as children.
    host.setNewPopupComponent (&second, 0.6f);
    EXPECT_EQ (first.getParentComponent(), nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 1);
    EXPECT_EQ (host.popupComponent, &second);
    EXPECT_EQ (second.getBounds(), Rect (385, 255, 510, 290));

    // Null does not close the dialog on show; the second one stays.
    host.setNewPopupComponent (nullptr, 0.6f);
    EXPECT_EQ (host.popupComponent, &second);

    const gui::TestWindow shown (root, Rect {}, &lookAndFeel);
    // A dimming of 0.6 over black is an alpha of 0.6 * 255 = 153, or 0x99.
    gui::expectColourAt (host, { 100, 100 }, juce::Colour (0x99000000));
    gui::snapshot (root, "host");

    // The point (100, 100) lies on the dimmed area, well outside the dialog, which starts at (385,
    // 255).
    ASSERT_TRUE (gui::clickAtScreen (root.localPointToGlobal (juce::Point<int> { 100, 100 })));
    ASSERT_TRUE (gui::settle());
    EXPECT_EQ (clicksBeneath, 0);
}

//==============================================================================
TEST_F (DialogsTest, TheButtonDialogLaysOutItsLabelsCircleAndButtonRows)
{
    model();
    // Margins and gaps are 20 in a width of 510, which leaves 470. Two buttons get (470 - 20) / 2
    // = 225 each. Three get (470 - 40) / 3 = 143, rounded down, and start at 20, 183 and 346.
    const struct
    {
        juce::StringArray texts;
        std::vector<Rect> bounds;
    } cases[] = {
        { { "OK" }, { { 20, 227, 470, 45 } } },
        { { "Cancel", "Done" }, { { 20, 227, 225, 45 }, { 265, 227, 225, 45 } } },
        { { "A", "B", "C" }, { { 20, 227, 143, 45 }, { 183, 227, 143, 45 }, { 346, 227, 143, 45 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.texts.joinIntoString (","));
        ButtonDialog shown ("Title", "Subtitle", {}, c.texts);
        EXPECT_EQ (shown.getBounds(), Rect (0, 0, 510, 290));
        EXPECT_EQ (shown.titleLabel->getBounds(), Rect (0, 121, 510, 30));
        EXPECT_EQ (shown.subtitleLabel->getBounds(), Rect (0, 152, 510, 40));
        // The circle is centred: (510 - 76) / 2 = 217.
        EXPECT_EQ (shown.getImageBounds(), Rect (217, 28, 76, 76));
        EXPECT_EQ (shown.getDefaultBottomComponentTopY(), 227);
        ASSERT_EQ (shown.buttons.size(), (int) c.bounds.size());
        for (size_t i = 0; i < c.bounds.size(); ++i)
            EXPECT_EQ (shown.buttons[(int) i]->getBounds(), c.bounds[i]);
    }

    ButtonDialog two ("Title", "Subtitle", {}, { "Cancel", "Done" });
    // Hiding a button does not lay out the dialog again, so resized() is called by hand. The
    // remaining button keeps its width of 225 instead of growing to the full 470.
    two.buttons[0]->setVisible (false);
    two.resized();
    // The second button moves to the centre when left alone: (510 - 225) / 2 = 142.5, rounded to
    // 143. The first, left alone below, keeps its place at 20.
    EXPECT_EQ (two.buttons[1]->getBounds(), Rect (143, 227, 225, 45));
    two.buttons[0]->setVisible (true);
    two.buttons[1]->setVisible (false);
    two.resized();
    EXPECT_EQ (two.buttons[0]->getBounds(), Rect (20, 227, 225, 45));

    // The frame: header, its darker half, the white body and the circle.
    gui::expectColourAt (two, { 5, 190 }, juce::Colour (0xff16323f));
    // The same row on the other side of the header shows the darker colour; row 215 is already in
    // the white body.
    gui::expectColourAt (two, { 505, 190 }, juce::Colour (0xff0e222c));
    gui::expectColourAt (two, { 5, 215 }, juce::Colours::white);
    gui::expectColourAt (two, { 255, 66 }, juce::Colours::white);
}

TEST_F (DialogsTest, TheProgressAndInputDialogsAndTheirExtensionsLayOutAsTheirOwnSizesSay)
{
    model();
    ProgressBarDialog progress ("Title", "Subtitle", {}, { "Cancel", "OK" });
    EXPECT_EQ (progress.getBounds(), Rect (0, 0, 510, 290));
    EXPECT_EQ (progress.progressBar->getBounds(), Rect (20, 196, 470, 18));
    // The title sits 14 and the subtitle 18 higher than in the plain button dialog, which makes
    // room for the bar above the buttons.
    EXPECT_EQ (progress.titleLabel->getY(), 107);
    EXPECT_EQ (progress.subtitleLabel->getY(), 134);
    EXPECT_EQ (progress.progressText, "Subtitle");

    InputDialog input ("Title", "Subtitle", {}, { "Cancel", "Done" }, "start");
    // 50 higher than the button dialog, and its buttons move down by the same 50, from 227 to 277.
    // The field ends at 217 + 48 = 265, above them.
    EXPECT_EQ (input.getBounds(), Rect (0, 0, 510, 340));
    EXPECT_EQ (input.textEditor->getBounds(), Rect (20, 217, 470, 48));
    EXPECT_EQ (input.titleLabel->getY(), 122);
    EXPECT_EQ (input.subtitleLabel->getY(), 153);
    EXPECT_EQ (input.buttons[0]->getY(), 277);
    EXPECT_EQ (input.inputText, "start");
    input.textEditor->setText ("changed", true); // the editor tells its listeners from the message loop
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return input.inputText == "changed"; },
                                         "the field's text kept"));

    DownloadBetaContentDialog beta;
    // 80 higher than the plain progress dialog; the bar (196 to 276) and the buttons (227 to 307)
    // both move down by 80.
    EXPECT_EQ (beta.getBounds(), Rect (0, 0, 510, 370));
    EXPECT_EQ (beta.progressBar->getBounds(), Rect (20, 276, 470, 18));
    EXPECT_EQ (beta.buttons[0]->getY(), 307);

    ProcessResultDialog result;
    EXPECT_EQ (result.resultTextEditor.getBounds(), Rect (20, 200, 470, 110));
    EXPECT_TRUE (result.resultTextEditor.isReadOnly());

    // The parts stack without overlapping: the text ends at 221 + 125 = 346, the toggle spans 360
    // to 400 and the button starts at 417.
    WhatsNewInThisVersionDialog whatsNew;
    EXPECT_EQ (whatsNew.whatsNewTextEditor.getBounds(), Rect (20, 221, 470, 125));
    EXPECT_EQ (whatsNew.dontShowAgainButton.getBounds(), Rect (20, 360, 358, 40));
    EXPECT_EQ (whatsNew.buttons[0]->getY(), 417);
}

TEST_F (DialogsTest, TheNameFieldDrawsEveryScript)
{
    model();
    // The literal is split after the byte 9f because the "e" that follows is also a hexadecimal
    // digit and would be read as part of the escape.
    const juce::String name (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                     "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac \xe2\x9c\x93"));
    // Off screen, so no caret blinks between two pictures.
    InputDialog input ("Rename SonoPlate", "Enter a new name for the SonoPlate", {}, { "Cancel", "Done" }, name);

    const auto field = [&] (const juce::String& text)
    {
        // Set without telling the listeners, then only the field is painted, so two pictures can
        // differ in nothing but the text.
        input.textEditor->setText (text, false);
        return uitest::paintComponent (*input.textEditor);
    };

    // The embedded face draws every character it lacks as the same box: each swap below would leave the
    // field unchanged.
    const auto typed = field (name);
    // Swaps two characters with each other. If both were drawn as the same box, the order would
    // make no difference to the picture.
    EXPECT_FALSE (uitest::sameImage (typed, field (name.replace (juce::CharPointer_UTF8 ("\xe6\x9d\xb1\xe4\xba\xac"), juce::CharPointer_UTF8 ("\xe4\xba\xac\xe6\x9d\xb1")))));
    EXPECT_FALSE (uitest::sameImage (typed, field (name.replace (juce::CharPointer_UTF8 ("\xe2\x9c\x93"), juce::CharPointer_UTF8 ("\xe2\x9c\x97")))));

    // The last call to field() left a changed text behind, so the real name goes back in before
    // the snapshot.
    input.textEditor->setText (name, false);
    gui::snapshot (input, "every-script");
}

TEST_F (DialogsTest, ProgressDialogsLeaveNoWhiteBandAboveTheirBar)
{
    model();
    DownloadBetaContentDialog beta;
    CleanDBContentDialog clean;
    UpdateDBContentDialog update;
    const std::pair<ProgressBarDialog*, const char*> dialogs[] = { { &beta, "beta" }, { &clean, "clean" }, { &update, "update" } };

    for (const auto& [shown, name] : dialogs)
    {
        SCOPED_TRACE (name);
        shown->progressText = "Downloading the SonoPlates of 3 products...";
        shown->progress = 0.4;
        // Runs one tick by hand, so the text set above reaches the dialog without waiting for the
        // timer.
        shown->timerCallback();
        const auto picture = uitest::paintComponent (*shown);
        const auto barTop = shown->progressBar->getY();

        // Down the dialog below its picture: the dark header, then the white body one spacing above the bar.
        for (const auto x : { 5, 255, 504 })
        {
            // Counts the white rows between the title's top and the bar in one column. More than
            // the spacing would be a white band, fewer would mean that the header reaches too far
            // down.
            auto whiteRows = 0;
            for (auto y = shown->titleLabel->getY(); y < barTop; ++y)
                whiteRows += picture.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
            EXPECT_EQ (whiteRows, shown->spacing) << "x " << x;
            // Two rows above the white gap the header must still be there. Its two halves differ
            // in colour and the columns fall on both, so either colour will do.
            EXPECT_TRUE (gui::coloursMatch (picture.getPixelAt (x, barTop - shown->spacing - 2), juce::Colour (0xff16323f))
                         || gui::coloursMatch (picture.getPixelAt (x, barTop - shown->spacing - 2), juce::Colour (0xff0e222c)))
                << "x " << x;
        }
        gui::snapshot (*shown, name);
    }
}

TEST_F (DialogsTest, TheActionDialogAsksForTheSlotOrTheEditMode)
{
    const juce::String lead ("Please turn the SonoPlate selector knob in order to synchronize.\nSelect ");
    const juce::String tail (" to be ready for storing your own SonoPlate.");
    model();
    ActionDialog shown;
    shown.updateText(); // no current product: kept
    EXPECT_EQ (shown.title, "");

    // The slots are named one by one for the products' own counts in the first three rows. The
    // counts 5 and 2 get the general wording instead, and product 52 asks for the edit mode.
    const struct
    {
        int product;
        int slots; // 0: the product's own
        juce::String title, text;
    } cases[] = {
        { 35, 0, "Select SonoPlate slot", lead + "SonoPlate 1, 2 or 3" + tail },
        { 16, 0, "Select SonoPlate slot", lead + "SonoPlate 1, 2, 3 or 4" + tail },
        { 41, 0, "Select SonoPlate slot", lead + "SonoPlate 1, 2, 3, 4, 5 or 6" + tail },
        { 35, 5, "Select SonoPlate slot", lead + "User SonoPlate position" + tail },
        { 35, 2, "Select SonoPlate slot", lead + "User SonoPlate position" + tail },
        { 52, 0, "Switch to edit mode", "Switch to edit mode using the toggle switch" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.product);
        // Each row connects again and fetches the product anew. The row with product 35's own
        // count stands before the two that overwrite it, so it cannot see a changed count.
        connect (c.product);
        auto* product = model().products.getCurrentProduct();
        ASSERT_NE (product, nullptr);
        if (c.slots != 0)
            product->numberOfPresetSlots = c.slots;
        shown.updateText();
        EXPECT_EQ (shown.title, c.title);
        EXPECT_EQ (shown.text, c.text);
    }

    // One slot, mode 0: the previous texts stay.
    auto* product = model().products.getCurrentProduct();
    // With one slot and mode 0 neither text applies, so the one set by the last row, for product
    // 52, must still be there.
    product->numberOfPresetSlots = 1;
    product->toggleSwitchMode = 0;
    shown.updateText();
    EXPECT_EQ (shown.title, "Switch to edit mode");
}

TEST_F (DialogsTest, TheProgressDotsCycleOneStepATick)
{
    model();
    ProgressBarDialog shown ("Title", "Working", {}, { "OK" });
    // The first tick already shows two dots. The cycle is 2, 3, 1 and then 2 again, so four ticks
    // cover one full round and the wrap.
    for (const auto* dots : { "Please wait..", "Please wait...", "Please wait.", "Please wait.." })
    {
        shown.timerCallback();
        EXPECT_EQ (shown.subtitleLabel->getText(), juce::String ("Working\n") + dots);
    }
}

//==============================================================================
TEST_F (DialogsTest, PresetNamesAreCheckedBeforeAnyCommand)
{
    const auto taken = juce::String ("Taken");
    const auto euro = juce::String::fromUTF8 ("\xe2\x82\xac");
    // The limit is 255 characters, not bytes: 255 euro signs take 765 bytes in UTF-8 and pass.
    // Blanks, line breaks and control characters are accepted and kept as they are.
    const struct
    {
        const char* what;
        juce::String name;
        juce::String error; // empty: accepted
    } cases[] = {
        { "empty", {}, emptyNameError },
        { "255 characters", juce::String::repeatedString ("x", 255), {} },
        { "256 characters", juce::String::repeatedString ("x", 256), tooManyError },
        { "255 three-byte characters", juce::String::repeatedString (euro, 255), {} },
        { "blanks only", "   ", {} },
        { "taken", taken, takenError },
        { "taken and long", juce::String::repeatedString ("y", 10000), tooManyError },
        { "line breaks and controls", "a\nb\x01\t", {} },
    };

    auto& shown = show<TemplateSaveDialog>();
    connect (35);
    // Stored under product 35, the connected one; the name has to be taken there for the refusal
    // to come.
    storeUserPreset (taken, 35);
    // Remembered before the first case, as a refusal overwrites the subtitle with its error.
    const auto savedSubtitle = shown.subtitleLabel->getText();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Also drops what the Cancel click of a refused case before this one has sent.
        commands->clear();
        shown.textEditor->setText (c.name, true);
        ASSERT_TRUE (clickButton (shown, 1));
        // An accepted name is kept in newName, sends the commands in this order and empties the
        // field, so the next showing starts clean.
        if (c.error.isEmpty())
        {
            EXPECT_EQ (shown.newName, c.name);
            EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x200250, 0x200400 }));
            EXPECT_EQ (shown.textEditor->getText(), "");
            EXPECT_EQ (shown.subtitleLabel->getText(), savedSubtitle);
        }
        else
        {
            // A refusal shows its reason in place of the subtitle, sends no command and leaves the
            // name in the field to be corrected.
            EXPECT_EQ (shown.subtitleLabel->getText(), c.error);
            EXPECT_TRUE (isErrorPicture (shown));
            EXPECT_TRUE (invoked().empty());
            EXPECT_EQ (shown.textEditor->getText(), c.name);
            ASSERT_TRUE (clickButton (shown, 0)); // Cancel puts the dialog's own look back
            EXPECT_EQ (shown.subtitleLabel->getText(), savedSubtitle);
            EXPECT_EQ (shown.image, shown.savedImage);
            EXPECT_EQ (shown.textEditor->getText(), "");
        }
    }
}

TEST_F (DialogsTest, ATypedNameIsCheckedAsTyped)
{
    auto& shown = show<TemplateSaveDialog>();
    connect (35);
    storeUserPreset ("Taken", 35);
    // Goes through the keyboard, unlike the test above, which sets the text directly: what is
    // checked must be what the field holds after typing.
    ASSERT_TRUE (typeInto (shown, "Taken"));
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.subtitleLabel->getText(), takenError);
    ASSERT_TRUE (typeInto (shown, "Taken 2"));
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.newName, "Taken 2");
    // The whole list since the dialog was shown, so the refused click before it added nothing.
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x200250, 0x200400 }));
}

TEST_F (DialogsTest, RenameAcceptsANewNameAndClosesQuietlyOnItsOwnName)
{
    auto& shown = show<UserSonoplateRenameDialog>();
    const auto id = storeUserPreset ("Mine", 35);
    storeUserPreset ("Other", 35);

    // The dialog is told the preset's current name, product and id. The name lets it tell
    // "unchanged" from "taken", as "Mine" itself is stored too.
    shown.setupDialog ("Mine", 35, id);
    ASSERT_TRUE (clickButton (shown, 1)); // unchanged
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x300050 }));

    commands->clear();
    shown.textEditor->setText ("Other", true);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.subtitleLabel->getText(), takenError);
    EXPECT_TRUE (invoked().empty());

    shown.setupDialog ("Mine", 35, id); // the setup puts the look back
    EXPECT_EQ (shown.subtitleLabel->getText(), shown.savedSubtitle);
    EXPECT_EQ (shown.image, shown.savedImage);
    shown.textEditor->setText ("Renamed", true);
    ASSERT_TRUE (clickButton (shown, 1));
    // The fourth command is delivered asynchronously and may come after the click has settled, so
    // the test waits for the count before it reads the list.
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return commands->getInvocations().size() == 4; },
                                         "four commands"));
    EXPECT_EQ (shown.newName, "Renamed");
    EXPECT_EQ (shown.sonoplateId, id);
    const auto invocations = commands->getInvocations();
    // Stops here on a wrong count, because the lines below index four entries.
    ASSERT_EQ (invocations.size(), 4u);
    EXPECT_EQ (invocations[0].commandId, 0x200280);
    EXPECT_EQ (invocations[1].commandId, 0x201010);
    EXPECT_EQ (invocations[2].commandId, 0x300050);
    EXPECT_EQ (invocations[3].commandId, 0x400060); // asked for first, performed after the click
    EXPECT_EQ (invocations[3].delivery, Delivery::asynchronous);
}

TEST_F (DialogsTest, CopyProposesANameThatMustBeUnique)
{
    auto& shown = show<UserSonoplateCopyDialog>();
    const auto id = storeUserPreset ("Lead", 35);
    shown.setupDialog ("Lead", 35, id);
    // The proposal is the preset's name followed by " copy".
    EXPECT_EQ (shown.textEditor->getText(), "Lead copy");

    // Stored after the set-up, so the name that was just proposed is taken by the time the button
    // is clicked: the check is made at the click, not when the name is proposed.
    storeUserPreset ("Lead copy", 35);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.subtitleLabel->getText(), takenError);
    EXPECT_TRUE (invoked().empty());

    shown.textEditor->setText ("Lead copy", true);
    // Changes only the product whose names are compared. The same text that was refused for
    // product 35 is then accepted.
    shown.productMidiId = 16; // another product's names are its own
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.newName, "Lead copy");
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x200270, 0x201010, 0x300050 }));
}

TEST_F (DialogsTest, SaveAndDeleteInvokeTheirCommands)
{
    {
        // Buttons 1 and 2 both begin with 0x201010 and differ in what follows, which is how the
        // test tells them apart.
        auto& shown = show<UserSonoplateSaveDialog>();
        ASSERT_TRUE (clickButton (shown, 1));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x200290, 0x200400 }));
        commands->clear();
        ASSERT_TRUE (clickButton (shown, 2));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x201060 }));
        window.reset();
        dialog.reset();
        commands.reset(); // one recording target at a time
    }
    {
        auto& shown = show<UserSonoplateDeleteDialog>();
        ASSERT_TRUE (clickButton (shown, 1));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x300070 }));
        commands->clear();
        // Backing out sends 0x300050 in second place, where the confirmed deletion sends 0x300070.
        ASSERT_TRUE (clickButton (shown, 0));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x300050 }));
    }
}

TEST_F (DialogsTest, BoardNamesAreUniqueIgnoringCaseOnTheConnectedProduct)
{
    auto& shown = show<BoardRenameDialog>();

    // No device: a changed name is taken, the same name closes.
    shown.setupDialog ("Board A", "b1");
    // Without a product there are no boards to compare with, and a changed name is refused as if
    // it were taken.
    shown.textEditor->setText ("Board B", true);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.subtitleLabel->getText(), boardTakenError);
    shown.setupDialog ("Board A", "b1");
    ASSERT_TRUE (clickButton (shown, 1));
    // Covers both clicks above: the refusal sent nothing, the unchanged name these two.
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x300050 }));

    connect (35);
    auto* product = model().products.getCurrentProduct();
    ASSERT_NE (product, nullptr);
    {
        // The boards are replaced under their lock, and the block ends it before the dialog is set
        // up and clicked.
        const juce::ScopedLock hold (model().connectedProduct.boardLock);
        product->hasBoards = true;
        product->boards.clear();
        product->boards.add (new Board())->name = "Board A";
    }

    commands->clear();
    shown.setupDialog ("Board A", "b1");
    // Differs from the board's own name in case alone. It is therefore not the unchanged name,
    // which would close the dialog, and the comparison that ignores case finds "Board A" taken.
    ASSERT_TRUE (typeInto (shown, "board a"));
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.subtitleLabel->getText(), boardTakenError);
    EXPECT_TRUE (isErrorPicture (shown));

    shown.textEditor->setText ({}, true);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.subtitleLabel->getText(), "You cannot give a board an empty name.\nUse your imagination and enter a brilliant new name.");

    shown.textEditor->setText (juce::String::repeatedString ("b", 256), true);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.subtitleLabel->getText(), tooManyError);
    // None of the three refusals since the list was cleared, for taken, empty and too long, sent a
    // command.
    EXPECT_TRUE (invoked().empty());

    shown.textEditor->setText ("Stage", true);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return commands->getInvocations().size() == 4; },
                                         "four commands"));
    EXPECT_EQ (shown.newName, "Stage");
    EXPECT_EQ (shown.boardId, "b1");
    const auto invocations = commands->getInvocations();
    ASSERT_EQ (invocations.size(), 4u);
    // The first three are compared by id, in order. The last is compared together with its
    // delivery, as it has to arrive asynchronously.
    EXPECT_EQ ((std::vector<juce::CommandID> { invocations[0].commandId, invocations[1].commandId, invocations[2].commandId }),
               (std::vector<juce::CommandID> { 0x200350, 0x201010, 0x300050 }));
    EXPECT_EQ (invocations[3], (gui::RecordingCommandTarget::Invocation { 0x400060, Delivery::asynchronous }));
}

//==============================================================================
TEST_F (DialogsTest, CalibrationSendsHeelThenToeAndStartsAgainAtTheHeel)
{
    auto& shown = show<CalibrateExpPedalDialog>();
    testsupport::RecordingMessageListener gateway;
    shown.gatewayListener = &gateway;
    // The first step's look, taken before any click, to be compared once the dialog has gone round
    // to the start.
    const auto heelSubtitle = shown.subtitleLabel->getText();
    const auto heelPicture = shown.image;

    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (gateway.getTypes(), (std::vector<int> { MessageType::CalibrateExpressionPedalMinMessage }));
    EXPECT_EQ (shown.subtitleLabel->getText(), "Now press toe down on your expression pedal and press calibrate");
    EXPECT_EQ (shown.calibrationStep, 1);

    ASSERT_TRUE (clickButton (shown, 1));
    // 44 is the heel's message, the type compared by name above; 43 is what the toe step adds.
    EXPECT_EQ (gateway.getTypes(), (std::vector<int> { 44, 43 }));
    EXPECT_EQ (shown.subtitleLabel->getText(), "The pedal should now be calibrated");
    // After the second step there is nothing left to cancel. The other button stands alone and
    // moves to the centre, as in the layout test of the button dialog.
    EXPECT_FALSE (shown.buttons[0]->isVisible());
    EXPECT_EQ (shown.buttons[1]->getButtonText(), "Done");
    EXPECT_EQ (shown.buttons[1]->getBounds(), Rect (143, 227, 225, 45));
    EXPECT_TRUE (invoked().empty());

    // "Done" closes without sending a third message and puts the step, the labels and the picture
    // back for the next showing.
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (gateway.getTypes().size(), 2u);
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
    EXPECT_EQ (shown.calibrationStep, 0);
    EXPECT_TRUE (shown.buttons[0]->isVisible());
    EXPECT_EQ (shown.buttons[1]->getButtonText(), "Calibrate");
    EXPECT_EQ (shown.subtitleLabel->getText(), heelSubtitle);
    EXPECT_EQ (shown.image, heelPicture);

    // Calibrate, Cancel: the next showing starts at the heel again.
    ASSERT_TRUE (clickButton (shown, 1));
    ASSERT_TRUE (clickButton (shown, 0));
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (gateway.getTypes(), (std::vector<int> { 44, 43, 44, 44 }));

    // Without a listener nothing is delivered and the steps still go on.
    shown.gatewayListener = nullptr;
    const testsupport::CapturingLogger log;
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.calibrationStep, 2);
    EXPECT_EQ (gateway.getTypes().size(), 4u);
    EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("CalibrateExpressionPedalMaxMessage"));
}

TEST_F (DialogsTest, TheFirmwareNoticeNamesTheProductAndOpensItsPage)
{
    // Stands in for the program that opens links, so that the address is recorded and no browser
    // starts.
    const uitest::FakeXdgOpen browser;
    auto& shown = show<ProductNeedsUpdateDialog>();

    // No device: no name, nothing opened.
    shown.updateSubTitleWhenConnected();
    // The text is the product's name followed by this sentence. With no name it begins with the
    // space between them.
    EXPECT_TRUE (shown.subtitleLabel->getText().startsWith (" requires a firmware update."));
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
    EXPECT_EQ (browser.callCount(), 0);

    connect (35);
    shown.updateSubTitleWhenConnected();
    EXPECT_EQ (shown.subtitleLabel->getText(), "Dorvane 2 Delay requires a firmware update.\nPlease update Dorvane 2 Delay firmware to use new features in the app.");

    // updateSubTitleWhenConnected is not called again for the new product, and the click still has
    // to open the page of product 52.
    connect (52);
    const auto page = juce::String (ProductDefinitions::getProductPageUrl (52));
    ASSERT_TRUE (page.startsWith ("https://"));
    ASSERT_TRUE (clickButton (shown, 1));
    // The link is opened by a separate process, so the test waits for the call to be recorded
    // instead of reading it at once.
    const auto calls = browser.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    // The address is the one argument passed along, unchanged.
    EXPECT_EQ (calls[0], juce::StringArray { page });
    EXPECT_EQ (shown.downloadPageUrl.toString (true), page);

    commands->clear();
    ASSERT_TRUE (clickButton (shown, 0));
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
}

TEST_F (DialogsTest, TheBetaDownloadHandsEachKeyOnceAndShowsItsEnd)
{
    model();
    auto& products = model().products.products;
    ASSERT_GE (products.size(), 4);
    // Three products carry keys, but two of the keys are the same, and the fourth has none. The
    // service must get "beta-one,beta-two": each key once, in the order of the products.
    products[0]->betaContentKey = "beta-one";
    products[1]->betaContentKey = "beta-two";
    products[2]->betaContentKey = "beta-one";
    products[3]->betaContentKey = {};

    auto& shown = show<DownloadBetaContentDialog>();
    ASSERT_NE (service, nullptr);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.titleLabel->getText(), "Please wait. Downloading beta sonoplates...");
    EXPECT_TRUE (shown.isTimerRunning());
    EXPECT_EQ (shown.getTimerInterval(), 500);
    EXPECT_EQ (service->calls().back(), "startActivatedBetaContentDownload beta-one,beta-two");

    // The end of the download is reported by hand, as the recording service downloads nothing.
    shown.progressCompleted (false);
    EXPECT_EQ (shown.titleLabel->getText(), "Download of SonoPlates failed");
    EXPECT_EQ (shown.subtitleLabel->getText(), "");
    EXPECT_EQ (shown.buttons[0]->getButtonText(), "Close");
    // The bar is full after a failure too; the title is what tells the two ends apart.
    EXPECT_EQ (shown.progress, 1.0);
    EXPECT_FALSE (shown.isTimerRunning());

    // Closing puts the texts, the button's label and the progress back, so the dialog can be shown
    // again after a failed run.
    ASSERT_TRUE (clickButton (shown, 0));
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
    EXPECT_EQ (shown.buttons[0]->getButtonText(), "Cancel");
    EXPECT_EQ (shown.titleLabel->getText(), shown.savedTitle);
    EXPECT_EQ (shown.subtitleLabel->getText(), shown.savedSubtitle);
    EXPECT_EQ (shown.progress, 0.0);
}

TEST_F (DialogsTest, CleaningStartsTheServiceAndWithoutOneOnlyLogs)
{
    auto& shown = show<CleanDBContentDialog>();
    ASSERT_NE (service, nullptr);
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_EQ (shown.progressText, "Removing old sonoplates and downloading updated content...");
    EXPECT_TRUE (shown.isTimerRunning());
    EXPECT_EQ (service->calls().back(), "startCleanDBAndDownloadPublicContent");

    shown.progressCompleted (true);
    EXPECT_EQ (shown.titleLabel->getText(), "Clean and update of SonoPlates completed successfully");
    ASSERT_TRUE (clickButton (shown, 0));
    EXPECT_EQ (shown.titleLabel->getText(), shown.savedTitle);
    EXPECT_EQ (shown.progressText, "");

    // A value outside 0..1 or not finite turns the bar's fill into the stripes, without harm.
    const auto empty = uitest::paintComponent (*shown.progressBar);
    shown.progress = 0.5;
    // The bar takes up a new value from the message loop, not at the assignment, so the test pumps
    // until the picture changes.
    ASSERT_TRUE (testsupport::pumpUntil ([&]
                                         { return ! uitest::sameImage (empty, uitest::paintComponent (*shown.progressBar)); },
                                         "the bar at half"));
    const auto half = uitest::paintComponent (*shown.progressBar);
    // The three kinds of value outside the range: not a number, too large and negative. Each has
    // to give a picture unlike the bar at half.
    for (const auto value : { std::numeric_limits<double>::quiet_NaN(), 7.0, -1.0 })
    {
        SCOPED_TRACE (value);
        shown.progress = value;
        EXPECT_TRUE (testsupport::pumpUntil ([&]
                                             { return ! uitest::sameImage (half, uitest::paintComponent (*shown.progressBar)); },
                                             "the bar to change"));
    }
    gui::snapshot (shown, "out-of-range");

    // Takes the service away from the model. The fixture's pointer to it is not used after this
    // line.
    model().serviceInterface.reset();
    // In place before the click, so that it catches the line logged in answer to it.
    const testsupport::CapturingLogger log;
    ASSERT_TRUE (clickButton (shown, 1));
    EXPECT_TRUE (log.getLines().joinIntoString ("\n").contains ("No content service"));
}

TEST_F (DialogsTest, TheUpdateDialogsOKWaitsForAnEndOrAQuietPeriod)
{
    auto& shown = show<UpdateDBContentDialog>();
    ASSERT_NE (service, nullptr);
    // The dialog's first button is the one that waits. It starts disabled, before any download has
    // begun.
    auto& ok = *shown.buttons[0];
    EXPECT_FALSE (ok.isEnabled());

    shown.startDownload();
    EXPECT_EQ (service->calls().back(), "startDownloadAndUpdatePublicContent");
    EXPECT_TRUE (shown.isTimerRunning());
    // A changed value followed by a tick counts as a sign of life, so the button stays disabled.
    shown.progress = 0.3;
    shown.timerCallback();
    EXPECT_FALSE (ok.isEnabled()); // progress keeps it waiting

    // A thread that stops reporting: after the quiet period "OK" is usable.
    shown.quietPeriodMs = 50.0;
    EXPECT_TRUE (testsupport::pumpUntil ([&]
                                         { return ok.isEnabled(); },
                                         "OK enabled after the quiet period"));

    ok.setEnabled (false); // as before, for the failure path
    // A failed end has to free the button as well, or the dialog could not be closed.
    shown.progressCompleted (false);
    EXPECT_TRUE (ok.isEnabled());
    EXPECT_EQ (shown.titleLabel->getText(), "Download of SonoPlates failed");

    ASSERT_TRUE (clickButton (shown, 0));
    EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
    EXPECT_EQ (shown.titleLabel->getText(), "Downloading SonoPlates");
    // Long enough that the quiet period cannot be what enables the button in the next check.
    shown.quietPeriodMs = 120000.0;
    shown.startDownload();
    EXPECT_TRUE (ok.isEnabled()); // later showings keep it usable
}

TEST_F (DialogsTest, WhatsNewLoginAndNoticesDoWhatTheirButtonsSay)
{
    {
        auto& shown = show<WhatsNewInThisVersionDialog>();
        // Reads the setting anew at each call, so every click is checked against what was stored.
        const auto stored = [&]
        { return settings().getValue (SettingsStorage::settingsKeyShowWhatsNewInThisVersionPopup); };
        // The setting says whether to show the popup, the reverse of the toggle: the first click
        // stores "0", the second "1".
        ASSERT_TRUE (gui::click (shown.dontShowAgainButton));
        EXPECT_EQ (stored(), "0");
        ASSERT_TRUE (gui::click (shown.dontShowAgainButton));
        EXPECT_EQ (stored(), "1");
        ASSERT_TRUE (clickButton (shown, 0));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
        // The window, the dialog and the target go in this order before the next show() builds new
        // ones.
        window.reset();
        dialog.reset();
        commands.reset();
    }
    {
        auto& shown = show<LoginToYourPersonalCloudDialog>();
        ASSERT_TRUE (clickButton (shown, 0));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010, 0x500100 }));
        window.reset();
        dialog.reset();
        commands.reset();
    }

    // Takes a finished dialog of any type instead of building one as show() does. The model is
    // already there, built by the first show() in this test.
    const auto noticeCloses = [this] (auto made)
    {
        auto& shown = *made;
        dialog = std::move (made);
        commands = std::make_unique<gui::RecordingCommandTarget> (dialogCommands);
        window = std::make_unique<gui::TestWindow> (*dialog, Rect {}, &lookAndFeel);
        // With one button, index 0 is the way out, and closing sends a single command.
        EXPECT_EQ (shown.buttons.size(), 1);
        EXPECT_TRUE (clickButton (shown, 0));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
        window.reset();
        dialog.reset();
        commands.reset();
    };
    noticeCloses (std::make_unique<UploadedSonoplateSuccessfullyDialog>());
    noticeCloses (std::make_unique<SynchronizedSonoplatesSuccessfullyDialog>());
    noticeCloses (std::make_unique<ImportedSonoplateSuccessfullyDialog>());
    noticeCloses (std::make_unique<ImportedSonoplateUnsuccessfullyDialog>());
    noticeCloses (std::make_unique<ExportedSonoplateSuccessfullyDialog>());
    noticeCloses (std::make_unique<AppIsOfflineDialog>());
    noticeCloses (std::make_unique<ProcessResultDialog>());
}

// The damaged-database notice in each of its forms: what happened, how many of the user's presets came
// over (none, one, more) and where the damaged file is, or, without room, that nothing was replaced;
// the whole text stays inside the dialog above its button.
TEST_F (DialogsTest, TheDamagedDatabaseNoticeSaysWhatHappenedInEachCase)
{
    const auto kept = juce::File ("/home/someone/.local/share/SonoPlate/databaseV1.sqlite3.damaged-20240601-120000");
    // Builds a report as the two outcomes give it: with a replacement the damaged file's new place
    // is set, without one the path stays empty.
    const auto report = [&kept] (bool replaced, int carried)
    {
        appdatabase::DamagedDatabaseReport r;
        r.replaced = replaced;
        r.keptAt = replaced ? kept : juce::File();
        r.presetsCarriedOver = carried;
        return r;
    };

    // Covers the wordings for none, one and several presets: 1 reads "sonoplate was", 12 reads
    // "sonoplates were". The last row replaces nothing and so has no path to show.
    const struct
    {
        const char* name;
        appdatabase::DamagedDatabaseReport report;
        juce::StringArray says;
    } cases[] = {
        { "none", report (true, 0), { "set up a new one", "None of your own sonoplates could be read from it.", kept.getFullPathName() } },
        { "one", report (true, 1), { "1 of your own sonoplates was carried over", kept.getFullPathName() } },
        { "many", report (true, 12), { "12 of your own sonoplates were carried over", kept.getFullPathName() } },
        { "no-room", report (false, 0), { "no fresh one could be written", "tries again at its next start" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a dialog of its own, which is why the loop ends by taking everything down
        // again.
        auto& shown = show<DamagedDatabaseNoticeDialog>();
        shown.setReport (c.report);
        ASSERT_TRUE (gui::settle());

        const auto text = shown.detailsTextEditor.getText();
        for (const auto& part : c.says)
            EXPECT_TRUE (text.contains (part)) << text;
        // The sentence about the kept file has to appear exactly when the database was replaced,
        // so its absence is checked in the last case.
        EXPECT_EQ (text.contains ("damaged file was kept"), c.report.replaced) << text;

        // Every line of the text is inside the text's box, which ends above the button.
        EXPECT_LE (shown.detailsTextEditor.getTextHeight(), shown.detailsTextEditor.getHeight());
        EXPECT_LE (shown.detailsTextEditor.getBottom(), shown.buttons[0]->getY());
        // The case's name is part of the picture's name, so the four snapshots do not overwrite
        // one another.
        gui::snapshot (shown, juce::String ("damaged-database-") + c.name);

        ASSERT_TRUE (clickButton (shown, 0));
        EXPECT_EQ (invoked(), (std::vector<juce::CommandID> { 0x201010 }));
        window.reset();
        dialog.reset();
        commands.reset();
    }
}
