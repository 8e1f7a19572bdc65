/*
 * Runs one form for both logging in and signing up: switchMode flips signUpMode, which decides the
 * fields shown, the layout, the painted texts and the request sent. A press of the main button
 * gathers the texts and offers them to the account worker; once accepted, the page disables itself
 * and stays so until showReply or refreshAndShow. The stay-logged-in setting is kept in the user
 * settings, and a click flips it there, while the toggle is merely set to match.
 */
#include "ui/LoginPage.h"

#include "app/ApplicationCommandIds.h"
#include "storage/SettingsStorage.h"
#include "ui/Dialogs.h"
#include "ui/LookAndFeel.h"

namespace
{
// An id, not a colour: paint looks it up with findColour, so the look and feel in force must have
// been given the palette by setPaletteColours.
constexpr int pageColourId = qv_ColourIds::loginGroundColourId;
constexpr juce::uint32 editorColour = qv_colours::panel;
// The top byte is the alpha and is zero, so the outline is invisible whatever the other bytes
// hold.
constexpr juce::uint32 noOutline = 0x00ff6464;

// Shares of the page's width and height (single precision, cut toward zero).
constexpr float fieldWidthShare = 0.4f;
constexpr float fieldHeightShare = 0.06f;
constexpr float statusTopShare = 0.2f;
constexpr float loginNameTopShare = 0.3f;
constexpr float joinNowTopShare = 0.75f;
constexpr float skipTopShare = 0.95f;
constexpr int gap = 10;
constexpr int skipWidth = 40, skipHeight = 20;

constexpr float textBoxLeftShare = 0.06521739f;
constexpr float textBoxWidthShare = 0.8695652f;
constexpr float textBoxHeightShare = 0.08152174f;
constexpr float upperTextTopShare = 0.66f;
constexpr float lowerTextTopShare = 0.85f;
constexpr float textHeight = 10.0f;

// Cuts instead of rounding: 0.4 of a width of 801 is 320.4 and gives 320.
int share (float proportion, int length)
{
    return static_cast<int> (proportion * static_cast<float> (length));
}
} // namespace

// The buttons are made before the body runs, as it attaches a caption to the toggle and sets the
// handlers of all four.
LoginPage::LoginPage()
    : logInButton (std::make_unique<RedButton> ("Log in"))
    , joinNowButton (std::make_unique<WhiteButton> ("Join Now"))
    , skipButton (std::make_unique<juce::TextButton> ("Skip"))
    , stayLoggedInToggle (std::make_unique<juce::ToggleButton>())
{
    // Each caption takes its place, height and visibility from its field.
    emailLabel.attachToComponent (&emailEditor, true);
    // The captions are never added to the page here: JUCE puts an attached label into its owner's
    // parent. The true places it to the left of the field, in the space beside the centred column.
    artistNameLabel.attachToComponent (&artistNameEditor, true);
    loginNameLabel.attachToComponent (&loginNameEditor, true);
    passwordLabel.attachToComponent (&passwordEditor, true);
    confirmPasswordLabel.attachToComponent (&confirmPasswordEditor, true);
    stayLoggedInLabel.attachToComponent (stayLoggedInToggle.get(), true);

    // Log-in mode: only the login name and the password show.
    addChildComponent (emailEditor);
    // Added but not made visible; switchMode shows the sign-up fields later without adding them
    // again.
    addChildComponent (artistNameEditor);
    addAndMakeVisible (loginNameEditor);
    addAndMakeVisible (passwordEditor);
    addChildComponent (confirmPasswordEditor);

    for (auto* editor : { &emailEditor, &artistNameEditor, &loginNameEditor, &passwordEditor, &confirmPasswordEditor })
    {
        // Set on the editors themselves, which overrides the grey ground and dark text the look
        // and feel gives text editors elsewhere.
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (editorColour));
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (noOutline));
        editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    }

    for (auto* editor : { &artistNameEditor, &loginNameEditor })
    {
        // Still a single line: JUCE heeds the word-wrap argument only for a multi-line editor.
        editor->setMultiLine (false, true);
        editor->setFont (qv_lookAndFeelHelpers::getDefaultLargeFont());
    }

    // Must follow the colours and fonts above: a text editor gives them to text as it is inserted,
    // so text filled in earlier would keep the old ones.
    fillRememberedCredentials();

    logInButton->onClick = [this]
    { startRequest(); };
    joinNowButton->onClick = [this]
    { switchMode(); };
    // LoginAndProfilePages::perform answers this command by hiding the page.
    skipButton->onClick = []
    { dialogs::invokeCommand (ApplicationCommandIds::noLogin, true); };
    stayLoggedInToggle->onClick = [this]
    {
        // Flipped, not copied from the toggle: the setting is what counts.
        dataModel->setShouldSaveAccountCredentials (! shouldSaveCredentials());
    };

    addAndMakeVisible (*logInButton);
    addAndMakeVisible (*joinNowButton);
    addAndMakeVisible (*skipButton);
    addAndMakeVisible (*stayLoggedInToggle);

    addAndMakeVisible (statusLabel);
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    statusLabel.setJustificationType (juce::Justification::centred);

    // Without a notification, since a notified change would run onClick and flip the very setting
    // just read.
    stayLoggedInToggle->setToggleState (shouldSaveCredentials(), juce::dontSendNotification);
}

LoginPage::~LoginPage() = default;

bool LoginPage::shouldSaveCredentials()
{
    // A setting that was never written counts as off.
    return dataModel->storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials, false);
}

// Only while remembering is on. A password the settings file still held has been moved into the
// credential store when the model started; without a secret service only the identifier comes back.
void LoginPage::fillRememberedCredentials()
{
    // Runs once, from the constructor; showing the page again does not refill the fields.
    if (! shouldSaveCredentials())
        return;

    loginNameEditor.setText (dataModel->storage.settings.getUserSettings()->getValue (SettingsStorage::settingsKeyAccountIdentifier), true);
    passwordEditor.setText (dataModel->getSavedAccountPassword(), true);
}

//==============================================================================
void LoginPage::paint (juce::Graphics& g)
{
    g.fillAll (findColour (pageColourId));

    // The longer sign-up column runs through the place of these texts: at a height of 1000 its
    // button spans 620 to 680, while the upper text's box spans 660 to 741.
    if (signUpMode)
        return;

    const auto width = getWidth(), height = getHeight();
    g.setFont (juce::Font (textHeight));
    g.setColour (juce::Colours::white);

    const auto box = [&] (float topShare)
    {
        // Twice the left share plus the width share makes 1, which centres the box but for the
        // cut: at a width of 1000 it starts at 65 and is 869 wide.
        return juce::Rectangle<int> (share (textBoxLeftShare, width), share (topShare, height), share (textBoxWidthShare, width), share (textBoxHeightShare, height));
    };

    // The upper text sits at the bottom of its box and the lower at the top of its own, so both
    // stay near the button between them. At a height of 1000 the upper box ends at 741, the button
    // spans 750 to 810 and the lower box starts at 850.
    g.drawText ("Don't have an account?", box (upperTextTopShare), juce::Justification::centredBottom, true);
    g.drawText ("and enter the SonoPlate community", box (lowerTextTopShare), juce::Justification::centredTop, true);
}

void LoginPage::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto fieldWidth = share (fieldWidthShare, width);
    const auto fieldHeight = share (fieldHeightShare, height);
    // Centres the column: at a width of 801 the fields are 320 wide and start at 400 - 160 = 240.
    const auto left = share (0.5f, width) - share (0.5f, fieldWidth);

    statusLabel.setBounds (left, share (statusTopShare, height), fieldWidth, fieldHeight);

    // Each field of the current mode 10 below the one before; hidden fields keep their bounds.
    auto below = [&] (juce::Component& component, const juce::Component& above)
    { component.setBounds (left, above.getBottom() + gap, fieldWidth, fieldHeight); };

    if (signUpMode)
    {
        // The order counts: each call reads the bounds the call before it has just set.
        below (emailEditor, statusLabel);
        below (loginNameEditor, emailEditor);
        below (artistNameEditor, loginNameEditor);
        below (passwordEditor, artistNameEditor);
        below (confirmPasswordEditor, passwordEditor);
        below (*logInButton, confirmPasswordEditor);
    }
    else
    {
        // Here the column starts at its own share of the height, not below the status line: at a
        // height of 1000 the name is at 300, the password at 370 and the button at 440.
        loginNameEditor.setBounds (left, share (loginNameTopShare, height), fieldWidth, fieldHeight);
        below (passwordEditor, loginNameEditor);
        below (*logInButton, passwordEditor);
    }

    // Must follow both branches, as it hangs on the button's new bounds.
    below (*stayLoggedInToggle, *logInButton);
    joinNowButton->setBounds (left, share (joinNowTopShare, height), fieldWidth, fieldHeight);
    skipButton->setBounds (width / 2 - skipWidth / 2, share (skipTopShare, height), skipWidth, skipHeight);
}

//==============================================================================
void LoginPage::refreshAndShow()
{
    // Undoes the disabling by startRequest, which still holds after a successful log-in has merely
    // hidden the page.
    setEnabled (true);
    setVisible (true);
    stayLoggedInToggle->setToggleState (shouldSaveCredentials(), juce::dontSendNotification);
}

void LoginPage::showReply (const juce::String& message, bool keepCredentials)
{
    setEnabled (true);
    setVisible (true);
    // Changes the toggle alone; the stored setting is not written here.
    stayLoggedInToggle->setToggleState (keepCredentials, juce::dontSendNotification);
    statusLabel.setText (message, juce::dontSendNotification);
}

void LoginPage::clearForLogOut()
{
    for (auto* editor : { &emailEditor, &loginNameEditor, &passwordEditor, &confirmPasswordEditor })
        editor->clear();
}

void LoginPage::switchMode()
{
    const auto wasSignUp = signUpMode;
    signUpMode = ! wasSignUp;

    if (wasSignUp)
    {
        logInButton->setButtonText ("Log in");
        joinNowButton->setButtonText ("Join now");
        emailEditor.setVisible (false);
        artistNameEditor.setVisible (false);
    }
    else
    {
        // Going to sign-up empties these four fields, so a remembered name and password do not
        // slip into a new account. Going back clears nothing.
        logInButton->setButtonText ("Create account");
        joinNowButton->setButtonText ("Cancel");
        emailEditor.setVisible (true);
        emailEditor.clear();
        artistNameEditor.setVisible (true);
        loginNameEditor.clear();
        artistNameEditor.clear();
        passwordEditor.clear();
    }

    confirmPasswordEditor.setVisible (signUpMode);
    // Called directly because the page's size has not changed, so JUCE would not lay it out by
    // itself.
    resized();
    // The painted texts belong to log-in mode and must come or go with the switch.
    repaint();
}

// The worker checks the texts; a press while it is busy leaves the page as it was.
void LoginPage::startRequest()
{
    CloudUserAccount::Texts texts;
    texts.loginName = loginNameEditor.getText();
    texts.password = passwordEditor.getText();

    // For a log-in the sign-up texts are left as Texts creates them, even if their hidden fields
    // still hold something.
    if (signUpMode)
    {
        texts.email = emailEditor.getText();
        texts.artistName = artistNameEditor.getText();
        texts.confirmPassword = confirmPasswordEditor.getText();
    }

    const auto request = signUpMode ? CloudUserAccount::Request::signUp : CloudUserAccount::Request::logIn;

    if (! cloudUserAccount->tryStart (request, texts))
        return;

    statusLabel.setText (signUpMode ? "Signing up" : "Signing in", juce::dontSendNotification);
    // Disabling the page disables its controls with it, so nothing can be typed or pressed until
    // the reply arrives.
    setEnabled (false);
}
