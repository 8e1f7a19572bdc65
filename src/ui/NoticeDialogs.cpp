/*
 * Builds the notices and the progress dialogs and decides what their buttons do. Plain notices
 * only close; others move through the pedal calibration, open a download page or the login page,
 * or start a content job. A job's button or method starts the dialog's timer and then calls the
 * content service of the data model, and progressCompleted later puts up the closing text. Closing
 * a progress dialog by its button stops the timer and puts the saved title and subtitle back, so
 * the same object can be used again. Notices with longer text place a read-only editor between
 * header and button.
 */
#include "ui/NoticeDialogs.h"

#include "app/CalibrationMessages.h"
#include "products/ProductDefinitions.h"
#include "templates/SharedConstants.h"
#include "app/ApplicationCommandIds.h"
#include "ui/LookAndFeel.h"
#include "ui/OpenInBrowser.h"

namespace ids = ApplicationCommandIds;

namespace
{
const juce::String heelSubtitle ("Press heel down on your expression pedal and press calibrate");

// Needs an existing button at index, as the pointer is used untested. The handler keeps a
// reference to the dialog, which therefore has to outlive it.
void assignClose (ButtonDialog& dialog, int index)
{
    dialog.buttons[index]->onClick = [&dialog]
    { dialog.closeDialog(); };
}

void setButtonText (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}

// Where a content process starts; without a service, nothing starts and a line is logged.
ContentService* contentService (DataModel& model, const char* what)
{
    // The pointer is only borrowed from the model, and callers have to test it: null means the job
    // was not started.
    if (model.serviceInterface == nullptr)
        juce::Logger::writeToLog (juce::String ("No content service: ") + what + " not started");
    return model.serviceInterface.get();
}

void setupReadOnlyText (juce::TextEditor& editor)
{
    // Zero turns masking off in JUCE, so the text is readable.
    editor.setPasswordCharacter (0);
    editor.setReadOnly (true);
    editor.setCaretVisible (false);
    editor.setMultiLine (true, true);
    // JUCE applies this font to text inserted afterwards, so the setup has to run before the
    // editor gets its text.
    editor.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
}

// The read-only text of a notice drawn straight on the dialog's body: no ground, no outline.
void setupBareReadOnlyText (juce::TextEditor& editor)
{
    setupReadOnlyText (editor);
    // The alpha byte is zero, so the colour is fully transparent and its red part never shows.
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ff0000));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00ff0000));
}

// A read-only notice: its size and header share, laid out once more with that share, and its only
// button closes it.
void finishReadOnlyNotice (ButtonDialog& dialog, int width, int height, float headerRatio)
{
    // Setting the size can already lay the dialog out, but with the former header share, hence the
    // explicit layout after the share is stored. Constructors call this last: the virtual resized
    // then reaches their own class, whose editor member exists and is already a child.
    dialog.setSize (width, height);
    dialog.headerRatio = headerRatio;
    dialog.resized();
    if (dialog.buttons.size() == 1)
        assignClose (dialog, 0);
}

// The read-only text of a notice: under the header, over the given share of the body's height.
constexpr int textGapBelowHeader = 20;
constexpr int betaProgressBarHeight = 18;
// A share of the whole dialog height, unlike the text's share, which is taken of the body below
// the header.
constexpr double dontShowAgainTopShare = 0.75;
constexpr int dontShowAgainWidth = 358;
constexpr int dontShowAgainHeight = 40;

// The body is what the header share leaves of the height. For a dialog 400 high with a share of
// 0.45 it is 220, and a bodyShare of 0.5 makes the text 110 high. With a header height of 180 the
// text starts at 200 and ends at 310, which leaves the rest for what lies below.
juce::Rectangle<int> readOnlyTextBounds (const ButtonDialog& dialog, float headerHeight, double bodyShare)
{
    const auto body = (int) std::floor ((1.0f - dialog.headerRatio) * (float) dialog.getHeight());
    return dialog.getLocalBounds().reduced (dialog.sideMargin, 0).withY ((int) std::floor (headerHeight) + textGapBelowHeader).withHeight ((int) std::floor (body * bodyShare));
}
} // namespace

//==============================================================================
CalibrateExpPedalDialog::CalibrateExpPedalDialog()
    : ButtonDialog ("Calibrate expression pedal", heelSubtitle, dialogs::picture ("dialogheeldown_png"), { "Cancel", "Calibrate" })
{
    if (! hasButtons (2))
        return;
    buttons[0]->onClick = [this]
    {
        // Cancelling half-way must not leave step 1 behind, or the next run would begin with the
        // toe-down message.
        calibrationStep = 0;
        closeDialog();
    };
    buttons[1]->onClick = [this]
    { calibrate(); };
}

CalibrateExpPedalDialog::~CalibrateExpPedalDialog() = default;

// One button drives the whole sequence through calibrationStep. At 0 the heel position is sent as
// minimum and the toe is asked for, at 1 the toe position is sent as maximum and the button
// becomes "Done", and at 2 the click closes the dialog and starts over at 0.
void CalibrateExpPedalDialog::calibrate()
{
    const auto deliver = [this] (const BaseMessage& message)
    {
        if (gatewayListener != nullptr)
            gatewayListener->handleMessage (message);
        else
            juce::Logger::writeToLog ("No listener for " + message.getInfo() + ": the pedal is not calibrated");
    };

    if (calibrationStep == 0)
    {
        // The counted pointer frees the message at the end of the branch. A listener that needs it
        // longer can take a reference of its own, which would not work with an object on the
        // stack.
        const juce::ReferenceCountedObjectPtr<BaseMessage> message (new CalibrateExpressionPedalMinMessage());
        deliver (*message);
        subtitleLabel->setText ("Now press toe down on your expression pedal and press calibrate", juce::dontSendNotification);
        image = dialogs::picture ("dialogtoedown_png");
        calibrationStep = 1;
    }
    else if (calibrationStep == 1)
    {
        const juce::ReferenceCountedObjectPtr<BaseMessage> message (new CalibrateExpressionPedalMaxMessage());
        deliver (*message);
        subtitleLabel->setText ("The pedal should now be calibrated", juce::dontSendNotification);
        image = dialogs::picture ("dialogtick_png");
        // Both positions have been sent, so there is nothing left to cancel and only "Done"
        // remains.
        buttons[0]->setVisible (false);
        setButtonText (*buttons[1], "Done");
        calibrationStep = 2;
    }
    else
    {
        // Returns early because backToHeel does its own layout.
        backToHeel();
        return;
    }

    resized();
    repaint();
}

// Undoes what the last step did to the buttons, so the next run offers "Cancel" and "Calibrate"
// again.
void CalibrateExpPedalDialog::backToHeel()
{
    calibrationStep = 0;
    closeDialog();
    buttons[0]->setVisible (true);
    setButtonText (*buttons[1], "Calibrate");
    resized();
}

//==============================================================================
ProductNeedsUpdateDialog::ProductNeedsUpdateDialog()
    : ButtonDialog ("Product needs update", {}, dialogs::picture ("dialogexclamation_png"), { "OK", "Download update" })
{
    downloadPageUrl = currentDownloadPage();
    if (! hasButtons (2))
        return;
    assignClose (*this, 0);
    buttons[1]->onClick = [this]
    {
        // The address is worked out again on the click, since another product may have been
        // connected, or the device removed, after the dialog was built. An empty address opens
        // nothing, and the dialog closes in either case.
        downloadPageUrl = currentDownloadPage();
        if (downloadPageUrl.toString (true).isNotEmpty())
            ui::openInBrowser (downloadPageUrl);
        closeDialog();
    };
}

ProductNeedsUpdateDialog::~ProductNeedsUpdateDialog() = default;

// An empty URL means that there is no page to open: no device is connected, or the product
// definitions give no page for its MIDI id.
juce::URL ProductNeedsUpdateDialog::currentDownloadPage()
{
    if (! dataModel->connected.load())
        return {};
    const auto page = ProductDefinitions::getProductPageUrl (dataModel->products.getConnectedMidiId());
    return page.empty() ? juce::URL() : juce::URL (juce::String::fromUTF8 (page.c_str()));
}

// The constructor leaves the subtitle empty because the product is not known then. This fills it
// in from the product whose MIDI id matches the connected one, and so has to be called once the
// device is connected and before the text is needed.
void ProductNeedsUpdateDialog::updateSubTitleWhenConnected()
{
    juce::String name;
    if (dataModel->connected.load())
    {
        const auto midiId = dataModel->products.getConnectedMidiId();
        for (auto* product : dataModel->products.products)
            if (product->midiId == midiId)
            {
                name = product->productName;
                break;
            }
    }

    subtitleLabel->setText (name + " requires a firmware update.\nPlease update " + name + " firmware to use new features in the app.", juce::dontSendNotification);
    repaint();
}

//==============================================================================
LoginToYourPersonalCloudDialog::LoginToYourPersonalCloudDialog()
    : ButtonDialog ("Personal cloud login", "Login to your personal cloud storage solution here. \nYour presets are kept in the cloud storage of your own account.", dialogs::picture ("dialogexclamation_png"), { "Login" })
{
    if (! hasButtons (1))
        return;
    buttons[0]->onClick = [this]
    {
        closeDialog();
        dialogs::invokeCommand (ids::showLoginPage);
    };
}

LoginToYourPersonalCloudDialog::~LoginToYourPersonalCloudDialog() = default;

juce::Button* LoginToYourPersonalCloudDialog::getEscapeButton()
{
    // No button stands in for Escape here: the only one leads to the login page instead of merely
    // closing the dialog.
    return nullptr;
}

//==============================================================================
OneButtonNoticeDialog::OneButtonNoticeDialog (juce::String title, juce::String subtitle, juce::Image imageToShow)
    : ButtonDialog (title, subtitle, imageToShow, { "OK" })
{
    // Subclasses pass just their texts and picture; the closing handler is set once here for all
    // of them.
    if (hasButtons (1))
        assignClose (*this, 0);
}

OneButtonNoticeDialog::~OneButtonNoticeDialog() = default;

// Writes the constructor and destructor of one notice class, which must already be declared with
// both and derive from OneButtonNoticeDialog. The constructor body stays empty because the base
// class wires "OK". The expansion ends with its own semicolon, so the uses below carry none.
#define SONOPLATE_NOTICE_DIALOG_BODY(name, title, subtitle, resource)          \
    name::name()                                                               \
        : OneButtonNoticeDialog (title, subtitle, dialogs::picture (resource)) \
    {                                                                          \
    }                                                                          \
    name::~name() = default;

SONOPLATE_NOTICE_DIALOG_BODY (UploadedSonoplateSuccessfullyDialog, "Personal cloud upload", "Your sonoplate was successfully uploaded to your cloud", "dialogexclamation_png")
SONOPLATE_NOTICE_DIALOG_BODY (SynchronizedSonoplatesSuccessfullyDialog, "Synchronize with personal cloud", "Any missing sonoplates from your personal cloud was downloaded", "dialogtick_png")
SONOPLATE_NOTICE_DIALOG_BODY (ImportedSonoplateSuccessfullyDialog, "User sonoplate import succeeded", "Your sonoplate(s) were successfully imported from file\nand stored as a user sonoplate(s)", "dialogtick_png")
SONOPLATE_NOTICE_DIALOG_BODY (ImportedSonoplateUnsuccessfullyDialog, "User sonoplate import", "The sonoplate file could not be read or is invalid", "dialogexclamation_png")
SONOPLATE_NOTICE_DIALOG_BODY (ExportedSonoplateSuccessfullyDialog, "User sonoplate export", "Your sonoplate was successfully exported to file in the folder \nyou selected and with the name of the sonoplate as filename", "dialogtick_png")
SONOPLATE_NOTICE_DIALOG_BODY (AppIsOfflineDialog, "Connection error", "You seem to be offline.\nPlease go online and try again.", "dialogexclamation_png")

#undef SONOPLATE_NOTICE_DIALOG_BODY

//==============================================================================
DownloadBetaContentDialog::DownloadBetaContentDialog()
    : ProgressBarDialog ("Download Beta Sonoplates", "Downloads the beta SonoPlates of every product that has beta content\nand replaces the ones downloaded before.", dialogs::picture ("dialogdownload_png"), { "Cancel", "Download Sonoplates" })
{
    // The first button's text changes to "Close" when the download ends, so the original is
    // remembered here for the next use. Without buttons the text is simply empty.
    cancelButtonText = buttons.isEmpty() ? juce::String() : buttons[0]->getButtonText();
    setSize (510, 370);
    headerRatio = 0.53f;
    // The header share is set after the size, so the layout is done again with the new share.
    resized();
    if (! hasButtons (2))
        return;

    buttons[0]->onClick = [this]
    {
        closeDialog();
        // Together with the lines below this returns the dialog to its state before the download:
        // button text, timer, progress and both labels.
        buttons[0]->setButtonText (cancelButtonText);
        stopTimer();
        progress = 0.0;
        progressText = {};
        titleLabel->setText (savedTitle, juce::dontSendNotification);
        subtitleLabel->setText (savedSubtitle, juce::dontSendNotification);
    };
    buttons[1]->onClick = [this]
    {
        titleLabel->setText ("Please wait. Downloading beta sonoplates...", juce::dontSendNotification);
        startTimer (tickIntervalMs);
        // The keys are gathered on the click, so the download covers the products as they are at
        // that moment.
        const auto keys = collectBetaContentKeys();
        if (auto* service = contentService (*dataModel, "beta content download"))
            service->startActivatedBetaContentDownload (keys);
    };
}

DownloadBetaContentDialog::~DownloadBetaContentDialog() = default;

// Products without a key have no beta content and are skipped, and a key shared by several
// products is requested once: the keys "a", an empty one and "a" give a list with a single "a".
juce::StringArray DownloadBetaContentDialog::collectBetaContentKeys()
{
    juce::StringArray keys;
    for (auto* product : dataModel->products.products)
        if (product->betaContentKey.isNotEmpty())
            keys.addIfNotAlreadyThere (product->betaContentKey);
    return keys;
}

void DownloadBetaContentDialog::resized()
{
    // The bar gets its own height here and sits where the components above the buttons begin. The
    // base layout called afterwards is ButtonDialog's, not the progress dialog's.
    if (progressBar != nullptr)
        progressBar->setBounds (getLocalBounds().reduced (sideMargin, 0).withY (getDefaultBottomComponentTopY()).withHeight (betaProgressBarHeight));
    ButtonDialog::resized();
}

void DownloadBetaContentDialog::progressCompleted (bool success)
{
    // Once the download has ended there is nothing to cancel, so the same button now reads
    // "Close". Its handler stays the same and puts the old text back.
    if (! buttons.isEmpty())
        setButtonText (*buttons[0], "Close");
    showCompleted (success ? "Download of SonoPlates completed successfully" : "Download of SonoPlates failed");
}

//==============================================================================
CleanDBContentDialog::CleanDBContentDialog()
    : ProgressBarDialog ("Clean database", "Replace all factory-sonoplates with updated content. This will remove any invalid user-sonoplates built upon old invalid templates.", dialogs::picture ("dialogdownload_png"), { "Cancel", "Clean Database" })
{
    if (! hasButtons (2))
        return;
    buttons[0]->onClick = [this]
    {
        closeDialog();
        // The timer is stopped before the values it works with are cleared, and the saved texts
        // replace whatever the run left in the labels.
        stopTimer();
        progress = 0.0;
        progressText = {};
        titleLabel->setText (savedTitle, juce::dontSendNotification);
        subtitleLabel->setText (savedSubtitle, juce::dontSendNotification);
    };
    buttons[1]->onClick = [this]
    {
        // Text and progress are set before the timer starts, so that no tick sees values from an
        // earlier run.
        progressText = "Removing old sonoplates and downloading updated content...";
        progress = 0.0;
        startTimer (tickIntervalMs);
        if (auto* service = contentService (*dataModel, "clean database and download"))
            service->startCleanDBAndDownloadPublicContent();
    };
}

CleanDBContentDialog::~CleanDBContentDialog() = default;

void CleanDBContentDialog::progressCompleted (bool success)
{
    showCompleted (success ? "Clean and update of SonoPlates completed successfully" : "Clean and update of SonoPlates failed");
}

//==============================================================================
UpdateDBContentDialog::UpdateDBContentDialog()
    : ProgressBarDialog ("Downloading SonoPlates", {}, dialogs::picture ("dialogdownload_png"), { "OK" })
{
    if (! hasButtons (1))
        return;
    // "OK" starts disabled and is enabled either by progressCompleted or by the quiet period in
    // timerCallback.
    buttons[0]->setEnabled (false);
    buttons[0]->onClick = [this]
    {
        // The reset also stops the timer, so a closed dialog no longer ticks.
        resetDialog();
        closeDialog();
    };
}

UpdateDBContentDialog::~UpdateDBContentDialog() = default;

void UpdateDBContentDialog::resetDialog()
{
    titleLabel->setText ("Downloading SonoPlates", juce::dontSendNotification);
    stopTimer();
    progress = 0.0;
    progressText = {};
    titleLabel->setText (savedTitle, juce::dontSendNotification);
    subtitleLabel->setText (savedSubtitle, juce::dontSendNotification);
}

void UpdateDBContentDialog::startDownload()
{
    startTimer (tickIntervalMs);
    resetDialog();
    // The reset above stops the timer, so it has to be started after that call for the download to
    // be followed.
    startTimer (tickIntervalMs);
    // The quiet period is measured from this start and from zero progress. Old values would let it
    // run out too early in a second download.
    lastProgress = progress;
    lastProgressTimeMs = juce::Time::getMillisecondCounterHiRes();
    if (auto* service = contentService (*dataModel, "content download"))
        service->startDownloadAndUpdatePublicContent();
}

void UpdateDBContentDialog::timerCallback()
{
    ProgressBarDialog::timerCallback();

    // A thread that never reports must not hold the window: after a quiet period "OK" is usable.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Any change of progress restarts the quiet period. If it reaches 0.4 and stays there, the
    // time since that change is compared on each tick, and a step to 0.5 begins the count anew.
    // The size or direction of the change does not matter.
    if (progress != lastProgress)
    {
        lastProgress = progress;
        lastProgressTimeMs = now;
    }
    else if (now - lastProgressTimeMs >= quietPeriodMs && hasButtons (1))
    {
        buttons[0]->setEnabled (true);
    }
}

void UpdateDBContentDialog::progressCompleted (bool success)
{
    if (hasButtons (1))
        buttons[0]->setEnabled (true);
    showCompleted (success ? "Download of SonoPlates completed successfully" : "Download of SonoPlates failed");
}

//==============================================================================
ImportSonoplatesDialog::ImportSonoplatesDialog()
    : ProgressBarDialog ("User sonoplate import", {}, dialogs::picture ("dialogdownload_png"), {})
{
    // There are no buttons, so the dialog cannot be closed from within; the code that runs the
    // import has to do it.
    setSize (510, 250);
    headerRatio = 0.7f;
    resized();
}

ImportSonoplatesDialog::~ImportSonoplatesDialog() = default;

void ImportSonoplatesDialog::showFilesDone (int done, int total)
{
    progress = total > 0 ? juce::jlimit (0.0, 1.0, (double) done / (double) total) : 0.0;
    progressText = "Importing file " + juce::String (juce::jmin (done + 1, total)) + " of " + juce::String (total) + "...";
    subtitleLabel->setText (progressText + "\n" + pleaseWaitText, juce::dontSendNotification);
}

int ImportSonoplatesDialog::getDefaultBottomComponentTopY()
{
    // With no button row to stay clear of, the bar is placed from the bottom edge: its own height
    // and the margin above it.
    return getHeight() - bottomMargin - progressBarHeight;
}

//==============================================================================
ProcessResultDialog::ProcessResultDialog()
    : ButtonDialog ("Download of SonoPlates completed successfully", {}, dialogs::picture ("dialogdownload_png"), { "OK" })
{
    setupBareReadOnlyText (resultTextEditor);
    addAndMakeVisible (resultTextEditor);
    // Comes last because it sizes and lays out the dialog, which places the editor added just
    // before.
    finishReadOnlyNotice (*this, 510, 400, 0.45f);
}

ProcessResultDialog::~ProcessResultDialog() = default;

void ProcessResultDialog::resized()
{
    resultTextEditor.setBounds (readOnlyTextBounds (*this, getHeaderHeight(), 0.5));
    ButtonDialog::resized();
}

//==============================================================================
DamagedDatabaseNoticeDialog::DamagedDatabaseNoticeDialog()
    : ButtonDialog ("Library database damaged", {}, dialogs::picture ("dialogexclamation_png"), { "OK" })
{
    setupBareReadOnlyText (detailsTextEditor);
    addAndMakeVisible (detailsTextEditor);
    finishReadOnlyNotice (*this, 510, 420, 0.4f);
}

DamagedDatabaseNoticeDialog::~DamagedDatabaseNoticeDialog() = default;

juce::String DamagedDatabaseNoticeDialog::describe (const appdatabase::DamagedDatabaseReport& report)
{
    // Without a replacement there is no new database to describe, so neither the number of presets
    // nor the kept file is mentioned.
    if (! report.replaced)
        return "SonoPlate could not read its library database, and no fresh one could be written in its place "
               "(the disk may be full).\n\nThe damaged file is left as it is, and SonoPlate tries again at its next start.";

    // The sentence follows the count: 0 says that none could be read, 1 uses the singular and 3
    // gives "3 of your own sonoplates were carried over".
    const auto carried = report.presetsCarriedOver;
    const juce::String carriedText = carried == 0   ? "None of your own sonoplates could be read from it."
                                     : carried == 1 ? "1 of your own sonoplates was carried over into the new one."
                                                    : juce::String (carried) + " of your own sonoplates were carried over into the new one.";

    return "SonoPlate could not read its library database, so it set up a new one with the factory sonoplates.\n\n" + carriedText
           + "\n\nThe damaged file was kept, unchanged, as:\n" + report.keptAt.getFullPathName();
}

void DamagedDatabaseNoticeDialog::setReport (const appdatabase::DamagedDatabaseReport& report)
{
    // Replaces the whole text, so a later report does not add to an earlier one. The false keeps
    // the editor from sending a change message.
    detailsTextEditor.setText (describe (report), false);
}

void DamagedDatabaseNoticeDialog::resized()
{
    detailsTextEditor.setBounds (readOnlyTextBounds (*this, getHeaderHeight(), 0.62));
    ButtonDialog::resized();
}

//==============================================================================
WhatsNewInThisVersionDialog::WhatsNewInThisVersionDialog()
    : ButtonDialog ("What's new in this version", {}, dialogs::picture ("dialoglaptopupload_png"), { "Thanks, got it" })
{
    dontShowAgainButton.setButtonText ("Don't show this again");
    dontShowAgainButton.setToggleState (false, juce::dontSendNotification);
    // A tick means "don't show", while the setting means "show", hence the negation. It is written
    // on every click of the toggle, so it does not depend on how the dialog is closed, and
    // removing the tick turns the notice on again.
    dontShowAgainButton.onClick = [this]
    { dataModel->setShouldShowWhatsNewInThisVersionPopupKey (! dontShowAgainButton.getToggleState()); };
    setupReadOnlyText (whatsNewTextEditor);
    // This text sits on a white field, so it uses the plain read-only setup rather than the
    // transparent one.
    whatsNewTextEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    addAndMakeVisible (whatsNewTextEditor);
    addAndMakeVisible (dontShowAgainButton);
    finishReadOnlyNotice (*this, 510, 480, 0.42f);
}

WhatsNewInThisVersionDialog::~WhatsNewInThisVersionDialog() = default;

void WhatsNewInThisVersionDialog::resized()
{
    const auto h = getHeight();
    // At a height of 480 and a header share of 0.42 the body is 278 and the text 125 high.
    whatsNewTextEditor.setBounds (readOnlyTextBounds (*this, getHeaderHeight(), 0.45));
    // The toggle lines up with the left edge of the text, so the editor must be placed first. At a
    // height of 480 its top is at 360, whatever the header share is.
    dontShowAgainButton.setBounds (whatsNewTextEditor.getX(), (int) std::floor (dontShowAgainTopShare * h), dontShowAgainWidth, dontShowAgainHeight);
    ButtonDialog::resized();
}
