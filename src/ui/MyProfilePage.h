// The page of the logged-in account over the window's left column: the login name, changes of the artist
// name, the e-mail address and the password, "Stay logged in", "log out" and "OK".
#pragma once

#include "account/CloudUserAccount.h"
#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/*  Like the log-in page it never talks to the server: a request button hands texts to the account worker
    and disables the page until the application has handled the reply and called showReply. The title
    and "OK" stay at the top; the column below them scrolls when the page is shorter than it. Members are
    public: the main content and its tests reach into them. Message thread only. */
class MyProfilePage : public juce::Component
{
public:
    MyProfilePage();
    ~MyProfilePage() override;

    // Shows the current account's login name, artist name and e-mail (an empty value as its grey hint,
    // never as text) and reads the profile picture again. Passwords, message and toggle stay.
    void update();

    // Enables and shows the page and sets the toggle from the setting.
    void refreshAndShow();

    // The password change, after its local checks.
    void submitNewPasswordButtonClicked();

    // A reply's end: the message in the message line, the page enabled; after a successful password
    // change the three password fields are emptied first.
    void showReply (const juce::String& message, bool clearPasswordFields);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The column's content height at the page's present size (the picture included).
    int getColumnHeight() const;

    // The part of the page that scrolls: the column, and the picture under it.
    class Column : public juce::Component
    {
    public:
        explicit Column (const MyProfilePage& owner);
        void paint (juce::Graphics& g) override;

    private:
        const MyProfilePage& page;
    };

    CustomTextButton okButton;
    juce::Label titleLabel { {}, "My Profile" };
    juce::Label loginNameCaptionLabel { {}, "login name" };
    juce::Label loginNameLabel;
    juce::Label artistNameLabel { {}, "Artist name:" };
    std::unique_ptr<juce::TextEditor> artistNameEditor;
    const juce::String artistNamePlaceholder { "your artist name" };
    CustomTextButton submitArtistNameButton;
    juce::Label emailLabel { {}, "Email:" };
    std::unique_ptr<juce::TextEditor> emailEditor;
    juce::Label passwordOnEmailLabel { {}, "Password on email update:" };
    std::unique_ptr<juce::TextEditor> passwordOnEmailEditor;
    const juce::String emailPlaceholder { "your email address" };
    CustomTextButton submitEmailButton;
    std::unique_ptr<juce::TextEditor> oldPasswordEditor;
    std::unique_ptr<juce::TextEditor> newPasswordEditor;
    std::unique_ptr<juce::TextEditor> confirmNewPasswordEditor;
    juce::Label oldPasswordLabel { {}, "Old password:" };
    juce::Label newPasswordLabel { {}, "Create new password:" };
    juce::Label confirmNewPasswordLabel { {}, "Confirm new password:" };
    CustomTextButton submitPasswordButton;
    juce::ToggleButton stayLoggedInToggle { "Stay logged in" };
    CustomTextButton logOutButton;
    juce::Label messageLabel;
    juce::Image profileImage;
    juce::SharedResourcePointer<CloudUserAccount> cloudUserAccount;
    juce::SharedResourcePointer<DataModel> dataModel;

    Column column { *this };
    juce::Viewport viewport;

private:
    bool shouldSaveCredentials();
    void showLoginName();
    void readPicture();
    void start (CloudUserAccount::Request request, const CloudUserAccount::Texts& texts);
    void submitArtistName();
    void submitEmail();
    void logOut();
    // The local password check of the e-mail and password changes; false (and the reason shown) when
    // the typed password is not the account's.
    bool confirmsAccountPassword (const juce::TextEditor& editor);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyProfilePage)
};
