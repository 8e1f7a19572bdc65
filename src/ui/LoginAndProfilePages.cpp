/*
 * Turns account commands and account outcomes into showing, hiding and filling two member pages.
 * The perform method answers true for the three commands it handles and false for any other, and
 * the remaining methods pass an outcome on to the page it concerns. Neither page knows the other,
 * so the order in which one goes and the other comes is kept here.
 */
#include "ui/LoginAndProfilePages.h"

#include "app/ApplicationCommandIds.h"

LoginAndProfilePages::LoginAndProfilePages() = default;
LoginAndProfilePages::~LoginAndProfilePages() = default;

bool LoginAndProfilePages::perform (juce::CommandID commandId)
{
    switch (commandId)
    {
        case ApplicationCommandIds::showLoginPage:
            // Who is logged in is read from the account's published credentials.
            if (account->getCredentials().loggedIn)
            {
                profilePage.update();
                profilePage.refreshAndShow();
            }
            else
            {
                loginPage.refreshAndShow();
            }
            return true;

        case ApplicationCommandIds::myProfileDone:
            profilePage.setVisible (false);
            return true;

        case ApplicationCommandIds::noLogin:
            loginPage.setVisible (false);
            return true;

        default:
            return false;
    }
}

void LoginAndProfilePages::showAccountSignedIn()
{
    // The page is still disabled from startRequest; refreshAndShow or showReply enables it when it
    // next appears.
    loginPage.setVisible (false);
}

void LoginAndProfilePages::showLoginPage (const juce::String& message, bool keep)
{
    loginPage.showReply (message, keep);
}

void LoginAndProfilePages::showProfileReply (const juce::String& message, bool clearPasswords)
{
    profilePage.showReply (message, clearPasswords);
}

void LoginAndProfilePages::showLoggedOut (const juce::String& message, bool keep)
{
    profilePage.setVisible (false);
    // Leaves the mode alone, so a page left in sign-up mode comes back in it.
    loginPage.clearForLogOut();
    loginPage.showReply (message, keep);
}

std::unique_ptr<AccountPages> makeLoginAndProfilePages (PageHost&)
{
    return std::make_unique<LoginAndProfilePages>();
}
