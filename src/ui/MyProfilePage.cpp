/*
 * Lays out and runs a scrolling account page: artist name, e-mail, password, the stay-logged-in
 * setting, log-out and the profile picture. The submit handlers fill a Texts and hand it to
 * start(), which disables the whole page once the account's worker takes the request. showReply()
 * and refreshAndShow() enable it again, so one of them has to follow an accepted request. update()
 * reloads the shown account values and the picture, and resized() stacks the rows on the column
 * from top to bottom.
 */
#include "ui/MyProfilePage.h"

#include "app/ApplicationCommandIds.h"
#include "model/ProfilePicture.h"
#include "storage/SettingsStorage.h"
#include "ui/Dialogs.h"
#include "ui/LookAndFeel.h"

namespace
{
// The title band is filled from this value and the grounds from the id below; both must name the
// same palette entry, or the band stands out from the page.
constexpr juce::uint32 pageColour = qv_colours::darkest;
constexpr int pageColourId = qv_ColourIds::darkestColourId;
constexpr juce::uint32 editorOutline = qv_colours::text;
constexpr juce::uint32 editorHighlight = qv_colours::panel;
constexpr juce::uint32 editorText = qv_colours::darkest;
constexpr juce::uint32 hintColour = qv_colours::disabled;

constexpr int rowHeight = 25;
constexpr int buttonHeight = 54;
constexpr int columnX = 10;
// Has to clear the title band: 100 leaves 46 pixels under its 54 while the column is not scrolled.
constexpr int columnTop = 100;
constexpr int gap = 10;
constexpr int okRightInset = 3;
constexpr int pictureX = 50;
constexpr float toggleWidthShare = 0.4f;
constexpr float toggleHeightShare = 0.06f;
// Must stay below columnX: the bar lies in the 10-pixel right margin and would otherwise cover the
// ends of the rows.
constexpr int scrollBarThickness = 8;

// A larger file is not read: a profile picture is stored scaled to a 400-pixel side.
constexpr juce::int64 maximumPictureBytes = 16 * 1024 * 1024;

// Call this before putting text in: a JUCE editor applies its font and text colour to text
// inserted afterwards, not to text it already holds.
void styleEditor (juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (editorOutline));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (editorOutline));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (editorHighlight));
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (editorText));
    editor.setReadOnly (false);
    editor.setCaretVisible (true);
    editor.setFont (qv_lookAndFeelHelpers::getDefaultLargeFont());
    // One line only; the second flag, word wrap, has an effect just in multi-line mode.
    editor.setMultiLine (false, true);
}

void styleLabel (juce::Label& label)
{
    label.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    label.setJustificationType (juce::Justification::left);
}

// A value as the editor's text; a missing one leaves the editor empty with the hint in grey, so that
// the hint is never sent as the value.
void showValueOrHint (juce::TextEditor& editor, const juce::String& value, const juce::String& hint)
{
    // False sends no change message, as this text comes from the account and not from typing.
    editor.setText (value, false);
    editor.setTextToShowWhenEmpty (hint, juce::Colour (hintColour));
}
} // namespace

//==============================================================================
MyProfilePage::Column::Column (const MyProfilePage& owner)
    : page (owner)
{
}

// Paints the picture straight onto the column, so it scrolls with the rows. Its top is the message
// label's bottom plus the gap; getColumnHeight() reserves the same space, and the two must change
// together.
void MyProfilePage::Column::paint (juce::Graphics& g)
{
    g.fillAll (findColour (pageColourId));

    if (page.profileImage.isValid())
        g.drawImageTransformed (page.profileImage, juce::AffineTransform::translation (static_cast<float> (pictureX), static_cast<float> (page.messageLabel.getBottom() + gap)));
}

//==============================================================================
MyProfilePage::MyProfilePage()
    : artistNameEditor (std::make_unique<juce::TextEditor>())
    , emailEditor (std::make_unique<juce::TextEditor>())
    , passwordOnEmailEditor (std::make_unique<juce::TextEditor> ("Password on email update Texteditor", '*'))
    , oldPasswordEditor (std::make_unique<juce::TextEditor> ("Old Password Texteditor", '*'))
    , newPasswordEditor (std::make_unique<juce::TextEditor> ("New Password Texteditor", '*'))
    , confirmNewPasswordEditor (std::make_unique<juce::TextEditor> ("Confirm Password Texteditor", '*'))
{
    // False leaves ownership with the page, as the column is a plain member that the viewport must
    // not delete.
    viewport.setViewedComponent (&column, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (viewport);

    // The title band stays over the column when it scrolls.
    titleLabel.setFont (qv_lookAndFeelHelpers::getDefaultMediumFont());
    titleLabel.setJustificationType (juce::Justification::centred);
    // The opaque ground hides the rows that scroll beneath the band.
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colour (pageColour));
    addAndMakeVisible (titleLabel);

    okButton.setButtonText ("OK");
    okButton.onClick = []
    { dialogs::invokeCommand (ApplicationCommandIds::myProfileDone); };
    // Added after the title, whose band spans the full width and would otherwise lie over the
    // button and take its clicks.
    addAndMakeVisible (okButton);

    for (auto* label : { &loginNameCaptionLabel, &loginNameLabel, &artistNameLabel })
    {
        styleLabel (*label);
        column.addAndMakeVisible (*label);
    }

    showLoginName();

    styleEditor (*artistNameEditor);
    artistNameEditor->setTextToShowWhenEmpty (artistNamePlaceholder, juce::Colour (hintColour));
    artistNameEditor->setText (cloudUserAccount->getArtistName(), false);
    column.addAndMakeVisible (*artistNameEditor);

    submitArtistNameButton.setButtonText ("Submit new artist name");
    submitArtistNameButton.onClick = [this]
    { submitArtistName(); };
    column.addAndMakeVisible (submitArtistNameButton);

    styleLabel (emailLabel);
    column.addAndMakeVisible (emailLabel);

    // The account's e-mail is empty unless somebody is logged in.
    styleEditor (*emailEditor);
    emailEditor->setTextToShowWhenEmpty (emailPlaceholder, juce::Colour (hintColour));
    emailEditor->setText (cloudUserAccount->getEmail(), false);
    column.addAndMakeVisible (*emailEditor);

    styleLabel (passwordOnEmailLabel);
    column.addAndMakeVisible (passwordOnEmailLabel);
    styleEditor (*passwordOnEmailEditor);
    column.addAndMakeVisible (*passwordOnEmailEditor);

    submitEmailButton.setButtonText ("Submit new email");
    submitEmailButton.onClick = [this]
    { submitEmail(); };
    column.addAndMakeVisible (submitEmailButton);

    // The pairs only borrow the editors, which the unique_ptrs made in the initialiser list go on
    // owning.
    for (auto [label, editor] : { std::pair { &oldPasswordLabel, oldPasswordEditor.get() },
                                  std::pair { &newPasswordLabel, newPasswordEditor.get() },
                                  std::pair { &confirmNewPasswordLabel, confirmNewPasswordEditor.get() } })
    {
        styleLabel (*label);
        column.addAndMakeVisible (*label);
        styleEditor (*editor);
        column.addAndMakeVisible (*editor);
    }

    submitPasswordButton.setButtonText ("Submit new password");
    submitPasswordButton.onClick = [this]
    { submitNewPasswordButtonClicked(); };
    column.addAndMakeVisible (submitPasswordButton);

    stayLoggedInToggle.onClick = [this]
    {
        // Flipped, not copied from the toggle: the setting is what counts.
        dataModel->setShouldSaveAccountCredentials (! shouldSaveCredentials());
    };
    // With a notification, a changed state would run onClick and so flip the stored setting
    // instead of just showing it.
    stayLoggedInToggle.setToggleState (shouldSaveCredentials(), juce::dontSendNotification);
    column.addAndMakeVisible (stayLoggedInToggle);

    logOutButton.setButtonText ("log out");
    logOutButton.onClick = [this]
    { logOut(); };
    column.addAndMakeVisible (logOutButton);

    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
    column.addAndMakeVisible (messageLabel);

    // Also does the first layout, since readPicture() calls resized(), which dereferences all the
    // editors.
    readPicture();
}

MyProfilePage::~MyProfilePage()
{
    // Detaches the column first, so the viewport does not refer to it while the members are being
    // destroyed, whatever their order.
    viewport.setViewedComponent (nullptr, false);
}

bool MyProfilePage::shouldSaveCredentials()
{
    // A setting that was never stored counts as false.
    return dataModel->storage.settings.getUserSettings()->getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials, false);
}

void MyProfilePage::showLoginName()
{
    const auto credentials = cloudUserAccount->getCredentials();
    // A user name held while logged out is not shown; it gives the same "No login name" as an
    // empty one.
    const auto loginName = credentials.loggedIn ? credentials.userName : juce::String();
    loginNameLabel.setText (loginName.isNotEmpty() ? loginName : juce::String ("No login name"), juce::dontSendNotification);
}

// Through the bounded decoders only: a damaged, oversized or missing file leaves no picture.
void MyProfilePage::readPicture()
{
    const auto location = dataModel->getUserProfileImageLocation();
    profileImage = location.isNotEmpty() ? profilePicture::readPicture (juce::File (location), maximumPictureBytes) : juce::Image();
    // A picture of another height changes the column's height. The repaint after it is still
    // needed, because a new picture of the same size moves nothing.
    resized();
    column.repaint();
}

//==============================================================================
void MyProfilePage::update()
{
    showLoginName();

    const auto artistName = cloudUserAccount->getArtistName();
    // The hint depends on the account, not on the field: with a stored name, clearing the field
    // brings up the placeholder, and without one it reads "No artist name". Text typed but not
    // submitted is replaced here.
    showValueOrHint (*artistNameEditor, artistName, artistName.isEmpty() ? "No artist name" : artistNamePlaceholder);

    const auto email = cloudUserAccount->getEmail();
    showValueOrHint (*emailEditor, email, email.isEmpty() ? "No email address" : emailPlaceholder);

    readPicture();
}

void MyProfilePage::refreshAndShow()
{
    setEnabled (true);
    setVisible (true);
    // Read again on each showing, because the setting may have changed since the toggle was last
    // set.
    stayLoggedInToggle.setToggleState (shouldSaveCredentials(), juce::dontSendNotification);
}

void MyProfilePage::showReply (const juce::String& message, bool clearPasswordFields)
{
    // Covers the three fields of the password change; the password typed for the e-mail change
    // stays.
    if (clearPasswordFields)
        for (auto* editor : { oldPasswordEditor.get(), newPasswordEditor.get(), confirmNewPasswordEditor.get() })
            editor->clear();

    messageLabel.setText (message, juce::dontSendNotification);
    setEnabled (true);
}

//==============================================================================
void MyProfilePage::start (CloudUserAccount::Request request, const CloudUserAccount::Texts& texts)
{
    // A busy worker starts nothing and the page stays usable.
    if (cloudUserAccount->tryStart (request, texts))
        setEnabled (false);
}

// Compares the typed password with the one the account holds, without starting a request. On
// failure it has already set the message, so callers simply return and the page stays enabled.
bool MyProfilePage::confirmsAccountPassword (const juce::TextEditor& editor)
{
    const auto typed = editor.getText();

    // Tested before the comparison, because an empty field would otherwise match an account that
    // holds an empty password.
    if (typed.isEmpty())
    {
        messageLabel.setText ("Password required!", juce::dontSendNotification);
        return false;
    }

    if (typed != cloudUserAccount->getCredentials().password)
    {
        messageLabel.setText ("Wrong password!", juce::dontSendNotification);
        return false;
    }

    return true;
}

// Asks for no password: the login name and password that go with the request come from the
// account's credentials.
void MyProfilePage::submitArtistName()
{
    const auto credentials = cloudUserAccount->getCredentials();
    CloudUserAccount::Texts texts;
    texts.artistName = artistNameEditor->getText();
    texts.loginName = credentials.userName;
    texts.password = credentials.password;
    start (CloudUserAccount::Request::updateArtistName, texts);
}

// Needs the password typed again first; the login name and password sent are the account's own.
void MyProfilePage::submitEmail()
{
    if (! confirmsAccountPassword (*passwordOnEmailEditor))
        return;

    const auto credentials = cloudUserAccount->getCredentials();
    CloudUserAccount::Texts texts;
    texts.email = emailEditor->getText();
    texts.loginName = credentials.userName;
    texts.password = credentials.password;
    start (CloudUserAccount::Request::updateEmail, texts);
}

void MyProfilePage::submitNewPasswordButtonClicked()
{
    if (! confirmsAccountPassword (*oldPasswordEditor))
        return;

    // Checked after the old password, so a wrong old password is reported first. A mismatch keeps
    // all three fields as typed.
    if (newPasswordEditor->getText() != confirmNewPasswordEditor->getText())
    {
        messageLabel.setText ("Password and confirm password does not match!", juce::dontSendNotification);
        return;
    }

    CloudUserAccount::Texts texts;
    texts.email = cloudUserAccount->getEmail();
    texts.loginName = cloudUserAccount->getCredentials().userName;
    // Here password carries the new one, while in the other two submissions it is the current one.
    texts.password = newPasswordEditor->getText();
    start (CloudUserAccount::Request::updatePassword, texts);
}

void MyProfilePage::logOut()
{
    start (CloudUserAccount::Request::logOut, {});
}

//==============================================================================
void MyProfilePage::paint (juce::Graphics& g)
{
    g.fillAll (findColour (pageColourId));
}

// Valid only once the rows are placed, as it starts from the message label's bottom; resized()
// therefore calls it last.
int MyProfilePage::getColumnHeight() const
{
    const auto pictureHeight = profileImage.isValid() ? gap + profileImage.getHeight() : 0;
    return messageLabel.getBottom() + pictureHeight;
}

void MyProfilePage::resized()
{
    const auto width = getWidth(), height = getHeight();
    const auto buttonWidth = width / 8;

    viewport.setBounds (getLocalBounds());
    titleLabel.setBounds (0, 0, width, buttonHeight);
    okButton.setBounds (width - buttonWidth - okRightInset, 0, buttonWidth, buttonHeight);

    // Negative while the page has no size yet, as can happen during construction; setBounds()
    // treats a negative size as zero.
    const auto rowWidth = width - 2 * columnX;
    auto y = columnTop;

    // Moves y on after each component, so the order of the calls below is the order on screen. A
    // row takes 35 pixels and a button 64.
    const auto place = [&] (juce::Component& component, int w, int h)
    {
        component.setBounds (columnX, y, w, h);
        y += h + gap;
    };

    const auto row = [&] (juce::Component& component)
    { place (component, rowWidth, rowHeight); };
    const auto button = [&] (juce::Component& component)
    { place (component, buttonWidth, buttonHeight); };

    row (loginNameCaptionLabel);
    row (loginNameLabel);
    row (artistNameLabel);
    row (*artistNameEditor);
    button (submitArtistNameButton);
    row (emailLabel);
    row (*emailEditor);
    row (passwordOnEmailLabel);
    row (*passwordOnEmailEditor);
    button (submitEmailButton);
    row (oldPasswordLabel);
    row (*oldPasswordEditor);
    row (newPasswordLabel);
    row (*newPasswordEditor);
    row (confirmNewPasswordLabel);
    row (*confirmNewPasswordEditor);
    button (submitPasswordButton);
    // The one entry whose height follows the page. At a page height of 610 it starts at 782 and is
    // 36 high (36.6 cut down), log out starts at 828 and the message at 892, ending at 917. A
    // picture 400 high then makes the column 1327.
    place (stayLoggedInToggle, static_cast<int> (toggleWidthShare * static_cast<float> (width)), static_cast<int> (toggleHeightShare * static_cast<float> (height)));
    button (logOutButton);
    row (messageLabel);

    // As wide as the page, so the column keeps its places; the scroll bar lies over the right margin.
    column.setSize (width, juce::jmax (height, getColumnHeight()));
}
