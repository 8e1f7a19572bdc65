// The account pages the main content hosts: the profile page over the library column and the log-in page
// over the whole content, both hidden until the profile command or a reply shows them.
#pragma once

#include "ui/LoginPage.h"
#include "ui/MyProfilePage.h"
#include "ui/PageFactories.h"

#include <memory>

/*  The pages' side of the profile command (0x500100), "OK" (0x500110), "Skip" (0x100055), of a sign-in
    and the core's account area; the shell adds the pages, places them and does its own steps of each
    (see AccountPages). Message thread only. */
class LoginAndProfilePages : public AccountPages
{
public:
    LoginAndProfilePages();
    ~LoginAndProfilePages() override;

    juce::Component& getProfilePage() override { return profilePage; }
    juce::Component& getLoginPage() override { return loginPage; }

    bool perform (juce::CommandID commandId) override;

    // Sign-up or log-in done: the log-in page goes, still disabled and showing "Signing in".
    void showAccountSignedIn() override;
    // Sign-up or log-in refused.
    void showLoginPage (const juce::String& message, bool keep) override;
    void showProfileReply (const juce::String& message, bool clearPasswords) override;
    // Whatever the log-out's outcome: the profile goes and an emptied log-in page comes.
    void showLoggedOut (const juce::String& message, bool keep) override;

    juce::SharedResourcePointer<CloudUserAccount> account; // whose credentials say who is logged in
    MyProfilePage profilePage;
    LoginPage loginPage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoginAndProfilePages)
};

// The maker the executable puts into PageFactories::makeAccountPages.
std::unique_ptr<AccountPages> makeLoginAndProfilePages (PageHost& host);
