// The full-window page on which a user who is not logged in logs in, creates an account ("Join Now") or
// goes on without one ("Skip").
#pragma once

#include "account/CloudUserAccount.h"
#include "model/DataModel.h"
#include "ui/Buttons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/*  The page never talks to the server: "Log in" hands the typed texts to the account worker and disables
    the page until the application has handled the worker's reply and called one of the reply steps.
    Members are public: the main content and its tests reach into them. Message thread only. */
class LoginPage : public juce::Component
{
public:
    LoginPage();
    ~LoginPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Enables and shows the page and sets the toggle from the setting; mode and texts stay.
    void refreshAndShow();

    // A reply's end (sign-up or log-in refused, or logged out): enabled, shown, the toggle as
    // keepCredentials and the message in the status line; nothing is notified.
    void showReply (const juce::String& message, bool keepCredentials);

    // After a log-out: the e-mail, login name and both passwords go; the artist name stays.
    void clearForLogOut();

    juce::SharedResourcePointer<DataModel> dataModel;

    juce::Label statusLabel;
    juce::Label emailLabel { {}, "Email:" };
    juce::Label artistNameLabel { {}, "Artist name" };
    juce::Label loginNameLabel { {}, "Login name:" };
    juce::Label passwordLabel { {}, "Password:" };
    juce::Label confirmPasswordLabel { {}, "Confirm password:" };
    juce::Label stayLoggedInLabel { {}, "Stay logged in" };

    juce::TextEditor emailEditor;
    juce::TextEditor artistNameEditor;
    juce::TextEditor loginNameEditor;
    juce::TextEditor passwordEditor { "Password Texteditor", '*' };
    juce::TextEditor confirmPasswordEditor { "Password Texteditor", '*' };

    std::unique_ptr<RedButton> logInButton;
    std::unique_ptr<WhiteButton> joinNowButton;
    std::unique_ptr<juce::TextButton> skipButton;
    std::unique_ptr<juce::ToggleButton> stayLoggedInToggle;

    juce::SharedResourcePointer<CloudUserAccount> cloudUserAccount;

    bool signUpMode = false;

private:
    bool shouldSaveCredentials();
    void fillRememberedCredentials();
    void switchMode();
    void startRequest();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoginPage)
};
