// The dialogs outside preset naming: expression-pedal calibration, the firmware-update notice, the
// personal-cloud login prompt, the one-button notices, the three content operations with a progress bar,
// the result of a content operation and the what's-new text.
#pragma once

#include "storage/DamagedDatabase.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"

// Heel step, toe step, done. Each calibrate click delivers its message synchronously to the listener the
// application gives (null: a log line).
class CalibrateExpPedalDialog : public ButtonDialog
{
public:
    CalibrateExpPedalDialog();
    ~CalibrateExpPedalDialog() override;

    int calibrationStep = 0;
    juce::MessageListener* gatewayListener = nullptr;

private:
    void calibrate();
    void backToHeel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrateExpPedalDialog)
};

class ProductNeedsUpdateDialog : public ButtonDialog
{
public:
    ProductNeedsUpdateDialog();
    ~ProductNeedsUpdateDialog() override;

    void updateSubTitleWhenConnected();

    juce::URL downloadPageUrl;

private:
    juce::URL currentDownloadPage();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductNeedsUpdateDialog)
};

// "Login" opens the login page; only the account's own success path reports a login. Its one button is no
// close button: Escape closes the prompt without opening the page.
class LoginToYourPersonalCloudDialog : public ButtonDialog
{
public:
    LoginToYourPersonalCloudDialog();
    ~LoginToYourPersonalCloudDialog() override;

    juce::Button* getEscapeButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoginToYourPersonalCloudDialog)
};

// A notice with one "OK" that closes it.
class OneButtonNoticeDialog : public ButtonDialog
{
public:
    OneButtonNoticeDialog (juce::String title, juce::String subtitle, juce::Image image);
    ~OneButtonNoticeDialog() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneButtonNoticeDialog)
};

#define SONOPLATE_NOTICE_DIALOG(name)         \
    class name : public OneButtonNoticeDialog \
    {                                         \
    public:                                   \
        name();                               \
        ~name() override;                     \
    };

SONOPLATE_NOTICE_DIALOG (UploadedSonoplateSuccessfullyDialog)
SONOPLATE_NOTICE_DIALOG (SynchronizedSonoplatesSuccessfullyDialog)
SONOPLATE_NOTICE_DIALOG (ImportedSonoplateSuccessfullyDialog)
SONOPLATE_NOTICE_DIALOG (ImportedSonoplateUnsuccessfullyDialog)
SONOPLATE_NOTICE_DIALOG (ExportedSonoplateSuccessfullyDialog)
SONOPLATE_NOTICE_DIALOG (AppIsOfflineDialog)

#undef SONOPLATE_NOTICE_DIALOG

class DownloadBetaContentDialog : public ProgressBarDialog
{
public:
    DownloadBetaContentDialog();
    ~DownloadBetaContentDialog() override;

    void resized() override;
    void progressCompleted (bool success) override;

    // Each non-empty beta-content key once, in the order of the products.
    juce::StringArray collectBetaContentKeys();

    juce::String cancelButtonText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadBetaContentDialog)
};

class CleanDBContentDialog : public ProgressBarDialog
{
public:
    CleanDBContentDialog();
    ~CleanDBContentDialog() override;

    void progressCompleted (bool success) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CleanDBContentDialog)
};

// "OK" stays disabled during the first download, until a completion or a quiet period without progress.
class UpdateDBContentDialog : public ProgressBarDialog
{
public:
    UpdateDBContentDialog();
    ~UpdateDBContentDialog() override;

    void progressCompleted (bool success) override;
    void timerCallback() override;

    void resetDialog();

    // What showing the dialog starts: the dots and the download.
    void startDownload();

    // How long the download may go without progress before "OK" is enabled anyway.
    double quietPeriodMs = 120000.0;

private:
    double lastProgress = -1.0;
    double lastProgressTimeMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateDBContentDialog)
};

// Shown while preset files are imported: the bar and the line under the title follow the files done. No
// button: the import's notice takes its place at the end.
class ImportSonoplatesDialog : public ProgressBarDialog
{
public:
    ImportSonoplatesDialog();
    ~ImportSonoplatesDialog() override;

    // done of total files.
    void showFilesDone (int done, int total);

    // Without buttons the bar sits where their row would be.
    int getDefaultBottomComponentTopY() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportSonoplatesDialog)
};

class ProcessResultDialog : public ButtonDialog
{
public:
    ProcessResultDialog();
    ~ProcessResultDialog() override;

    void resized() override;

    juce::TextEditor resultTextEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessResultDialog)
};

// Told once, at the start that found the content database damaged: what happened, how many of the
// user's presets were carried over and where the damaged file was kept.
class DamagedDatabaseNoticeDialog : public ButtonDialog
{
public:
    DamagedDatabaseNoticeDialog();
    ~DamagedDatabaseNoticeDialog() override;

    void resized() override;

    // The notice's text for what the start did.
    static juce::String describe (const appdatabase::DamagedDatabaseReport& report);
    void setReport (const appdatabase::DamagedDatabaseReport& report);

    juce::TextEditor detailsTextEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DamagedDatabaseNoticeDialog)
};

class WhatsNewInThisVersionDialog : public ButtonDialog
{
public:
    WhatsNewInThisVersionDialog();
    ~WhatsNewInThisVersionDialog() override;

    void resized() override;

    CheckBoxButton dontShowAgainButton;
    juce::TextEditor whatsNewTextEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WhatsNewInThisVersionDialog)
};
