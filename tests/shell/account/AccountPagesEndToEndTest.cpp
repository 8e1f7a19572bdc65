// The account pages in the shell's main content with the core and the real account worker on the account
// test server: signing up, changing the artist name and the password, logging out, a refused and an
// accepted log-in, clicked through real input, answered through the core's reply handlers and the
// shell's views, with the shell's own steps around the pages'.
#include "shell/ShellTestSupport.h"

#include "support/account/AccountBackend.h"
#include "support/account/AccountFaultProxy.h"
#include "support/app/ApplicationFixture.h"
#include "support/app/TestServerAccount.h"

#include "app/ApplicationCommandIds.h"
#include "content/ContentMessages.h"
#include "storage/SettingsStorage.h"
#include "ui/LoginAndProfilePages.h"

#include <gtest/gtest.h>

namespace
{
namespace gui = testsupport::gui;
namespace ids = ApplicationCommandIds;
using shelltest::RecordingLibraryPage;
using testsupport::pumpUntil;

class AccountPagesEndToEnd : public testsupport::ApplicationFixture
{
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();

        const auto& backend = testsupport::accountBackend();
        // A fatal failure in SetUp skips the test body but not TearDown, which then finds proxy
        // still null.
        ASSERT_TRUE (backend.isAvailable()) << "No account test server: " << backend.problem;
        // Stands between the account worker and the test server and notes the requests, which the
        // second test counts.
        proxy = std::make_unique<testsupport::AccountFaultProxy> (backend.serverUrl);

        // Only stored here and run when the core starts. The application id is copied into the
        // lambda, and the raw pointer is noted before ownership passes on.
        options.makeAccount = [this, id = backend.applicationId]
        {
            auto made = std::make_unique<testsupport::TestServerAccount> (proxy->getServerUrl(), id);
            account = made.get();
            return made;
        };
        options.makeMainContent = [this]
        {
            ShellOptions shell;
            shell.pages.makeAccountPages = [this] (PageHost& host)
            {
                auto made = makeLoginAndProfilePages (host);
                // Null if the maker returns pages of another type, which start() reports.
                pages = dynamic_cast<LoginAndProfilePages*> (made.get());
                return made;
            };
            shell.pages.makeLibraryPage = [this] (PageHost& host)
            {
                auto made = std::make_unique<RecordingLibraryPage> (host);
                library = made.get();
                return made;
            };
            return makeShellMainContent (shell);
        };
    }

    void TearDown() override
    {
        // The base fixture goes first, while the proxy can still answer. The pointers are cleared
        // after it because what they point to belongs to the core and its content.
        ApplicationFixture::TearDown();
        pages = nullptr;
        library = nullptr;
        account = nullptr;
        applicationCommandManager.reset();
        // Null when SetUp stopped at the missing server.
        if (proxy != nullptr)
            proxy->stop();
    }

    // The core started with its window on the screen, keeping the credentials on or off.
    LoginAndProfilePages& start (bool keeping)
    {
        core().initialise();
        // The content as the content service reports it ready: the window's content becomes usable.
        core().handleMessage (ContentReadyMessage());
        // Its what's-new notice goes, as when the user closes it.
        for (int i = 0; i < 3 && mainContent().popupWindow.isVisible(); ++i)
            MainContentComponent::invokeCommand (ids::hideProgressDialog);
        // The loop gives up after three tries, so a popup that will not close fails here instead
        // of hanging the test.
        EXPECT_FALSE (mainContent().popupWindow.isVisible());
        // The makers have filled these pointers by now. Expectations are used because a function
        // that returns a reference cannot contain an ASSERT.
        EXPECT_TRUE (pages != nullptr && library != nullptr);
        EXPECT_TRUE (account != nullptr && account->configured);
        // Set before a log-in or sign-up, as it decides whether that one's credentials are kept.
        model().setShouldSaveAccountCredentials (keeping);
        EXPECT_TRUE (gui::settle());
        return *pages;
    }

    // Needs a started core. The cast is to a reference, so a content of another type throws
    // instead of giving null.
    MainContentComponent& mainContent() { return dynamic_cast<MainContentComponent&> (*core().getMainWindow()->getMainContent()); }

    // The pages the profile command disables and a finished log-in, "Skip" or "OK" enables again.
    juce::Array<juce::Component*> otherPages() { return { &mainContent().editor, &library->librarian, &library->empty, &library->detail }; }

    bool otherPagesEnabled()
    {
        for (auto* page : otherPages())
            if (! page->isEnabled())
                return false;
        return true;
    }

    // True only if the click was delivered and the messages it caused have been worked off.
    bool clickOn (juce::Component& component) { return gui::click (component) && gui::settle(); }

    // Scrolls the profile column until the component is inside the page.
    bool scrollTo (MyProfilePage& page, juce::Component& component)
    {
        // Turns the wheel over the viewport up to 20 times, and only downwards, with the
        // component's bottom edge as the measure. A component above the visible part would not be
        // brought back.
        for (int turns = 0; turns < 20 && gui::boundsRelativeTo (component, page).getBottom() > page.getHeight(); ++turns)
            if (! gui::wheel ({ page.viewport, { 150, 300 } }, -3))
                return false;
        // Tested again because the loop also ends when its turns are used up.
        return gui::boundsRelativeTo (component, page).getBottom() <= page.getHeight();
    }

    // A page a request disabled comes back enabled once the core has handled the reply.
    static bool awaitReply (juce::Component& page, const char* what)
    {
        // Counts on the click having disabled the page already: a page that is still enabled
        // passes at once, without a reply.
        return pumpUntil ([&page]
                          { return page.isEnabled(); },
                          what,
                          20000);
    }

    juce::String storedIdentifier() { return settings().getValue (SettingsStorage::settingsKeyAccountIdentifier); }

    std::unique_ptr<testsupport::AccountFaultProxy> proxy;
    testsupport::TestServerAccount* account = nullptr; // owned by the core
    LoginAndProfilePages* pages = nullptr; // owned by the main content
    RecordingLibraryPage* library = nullptr; // owned by the main content
};
} // namespace

// One account goes through its whole life here, each step starting from the state the previous one
// left. That is why the steps use ASSERT: once one fails, the rest has nothing to stand on.
TEST_F (AccountPagesEndToEnd, ANewAccountChangesItsArtistNameAndPasswordAndLogsOut)
{
    auto& pages = start (true);
    auto& login = pages.loginPage;
    auto& profile = pages.profilePage;
    // A name of its own for the run, so signing up does not meet an existing account; the e-mail
    // address is built from it and differs too.
    const auto name = testsupport::uniqueLoginName ("ann");
    const juce::String password ("Secret-4567"), newPassword ("Secret-8910");

    MainContentComponent::invokeCommand (ids::showLoginPage);
    ASSERT_TRUE (login.isVisible() && ! profile.isVisible());
    EXPECT_FALSE (otherPagesEnabled());

    // Switches the page from logging in to signing up.
    ASSERT_TRUE (clickOn (*login.joinNowButton));
    login.emailEditor.setText (name + "@example.org");
    login.loginNameEditor.setText (name);
    login.artistNameEditor.setText ("Artist One");
    login.passwordEditor.setText (password);
    login.confirmPasswordEditor.setText (password);
    ASSERT_TRUE (clickOn (*login.logInButton));
    EXPECT_EQ (login.statusLabel.getText(), "Signing up");

    // Success hides the page, so that is the sign to wait for; awaitReply would also pass on a
    // refusal, which enables the page again.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! login.isVisible(); },
                            "the sign-up reply",
                            20000));
    EXPECT_TRUE (otherPagesEnabled());
    EXPECT_TRUE (library->librarian.isVisible());
    // The login name is what is stored, not the e-mail address.
    EXPECT_EQ (storedIdentifier(), name);
    // Compares the whole store, so a second entry would fail as well. The password is there
    // because the test started with keeping on.
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { name, password } }));

    // The profile command now shows the profile.
    MainContentComponent::invokeCommand (ids::showLoginPage);
    ASSERT_TRUE (profile.isVisible() && profile.isEnabled() && ! login.isVisible());
    EXPECT_FALSE (otherPagesEnabled());
    EXPECT_EQ (profile.loginNameLabel.getText(), name);
    EXPECT_EQ (profile.artistNameEditor->getText(), "Artist One");
    EXPECT_EQ (profile.emailEditor->getText(), name + "@example.org");

    profile.artistNameEditor->setText ("Artist Two");
    ASSERT_TRUE (clickOn (profile.submitArtistNameButton));
    ASSERT_TRUE (awaitReply (profile, "the artist name reply"));
    EXPECT_EQ (profile.messageLabel.getText(), "Artist name successfully updated");
    // Looks at the worker too, since the message on the page does not prove that the new name was
    // taken over.
    EXPECT_EQ (account->worker->getArtistName(), "Artist Two");

    profile.oldPasswordEditor->setText (password);
    profile.newPasswordEditor->setText (newPassword);
    profile.confirmNewPasswordEditor->setText (newPassword);
    // The button has to lie inside the page before it can be clicked.
    ASSERT_TRUE (scrollTo (profile, profile.submitPasswordButton));
    ASSERT_TRUE (clickOn (profile.submitPasswordButton));
    ASSERT_TRUE (awaitReply (profile, "the password reply"));
    EXPECT_EQ (profile.messageLabel.getText(), "Password successfully updated");
    for (auto* editor : { profile.oldPasswordEditor.get(), profile.newPasswordEditor.get(), profile.confirmNewPasswordEditor.get() })
        EXPECT_EQ (editor->getText(), "");
    // Still one entry under the same name: the new password has replaced the old one.
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { name, newPassword } }));

    ASSERT_TRUE (scrollTo (profile, profile.logOutButton));
    ASSERT_TRUE (clickOn (profile.logOutButton));
    ASSERT_TRUE (pumpUntil ([&]
                            { return login.isVisible(); },
                            "the log-out reply",
                            20000));

    EXPECT_FALSE (profile.isVisible());
    EXPECT_TRUE (login.isEnabled());
    EXPECT_TRUE (login.signUpMode); // it comes back as it was left
    EXPECT_EQ (login.statusLabel.getText(), "User successfully logged out");
    EXPECT_FALSE (login.stayLoggedInToggle->getToggleState());
    for (auto* editor : { &login.emailEditor, &login.loginNameEditor, &login.passwordEditor, &login.confirmPasswordEditor })
        EXPECT_EQ (editor->getText(), "");
    // The one field that is not emptied. It shows what was typed at sign-up, not the later "Artist
    // Two".
    EXPECT_EQ (login.artistNameEditor.getText(), "Artist One");
    // start(true) had switched this on, so logging out has turned it off.
    EXPECT_FALSE (settings().getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials));
    EXPECT_EQ (storedIdentifier(), "");
    EXPECT_TRUE (credentials->getItems().empty());

    // "Skip" leaves the page and brings the others back.
    ASSERT_TRUE (clickOn (*login.skipButton));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! login.isVisible(); },
                            "the skip command"));
    EXPECT_TRUE (otherPagesEnabled());
}

// Starts with keeping off and logs in twice on the same page, first refused, then accepted with
// the toggle on.
TEST_F (AccountPagesEndToEnd, AWrongPasswordKeepsThePageAndTheRightOneIsRemembered)
{
    auto& pages = start (false);
    auto& login = pages.loginPage;
    const auto name = testsupport::uniqueLoginName ("ann");
    const juce::String password ("secret123");

    // An account to log in to, made and left through the worker; the log-out reply shows the page.
    ASSERT_TRUE (account->worker->tryStart (CloudUserAccount::Request::signUp, { name, "Ann", name + "@example.org", password, password }));
    // tryStart refuses while the sign-up is still running, so the condition tries on each round,
    // and the round that succeeds is the one that starts the log-out.
    ASSERT_TRUE (pumpUntil ([&]
                            { return account->worker->tryStart (CloudUserAccount::Request::logOut, {}); },
                            "the worker idle",
                            20000));
    ASSERT_TRUE (pumpUntil ([&]
                            { return login.isVisible(); },
                            "the log-out reply",
                            20000));
    // Drops the requests of the preparation, so that the count below covers the log-in alone.
    proxy->clearRequests();

    // The sign-up went through the worker and not the page, so the page is still in its log-in
    // mode.
    ASSERT_FALSE (login.signUpMode);
    login.loginNameEditor.setText (name);
    login.passwordEditor.setText ("secret124");
    ASSERT_TRUE (clickOn (*login.logInButton));
    // A refusal leaves the page visible and only enables it again, hence the wait for that.
    ASSERT_TRUE (awaitReply (login, "the log-in reply"));

    EXPECT_TRUE (login.isVisible());
    EXPECT_EQ (login.statusLabel.getText(), "Invalid login name/password.");
    // Both fields keep their text after a refusal, so the user can correct a slip.
    EXPECT_EQ (login.loginNameEditor.getText(), name);
    EXPECT_EQ (login.passwordEditor.getText(), "secret124");
    // One click, one request: the refused log-in was not repeated.
    EXPECT_EQ (proxy->getRequests().size(), 1u);

    // Turns on what start(false) left off. The login name is still in its field, so only the
    // password is entered again.
    ASSERT_TRUE (clickOn (*login.stayLoggedInToggle));
    login.passwordEditor.setText (password);
    ASSERT_TRUE (clickOn (*login.logInButton));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! login.isVisible(); },
                            "the second log-in reply",
                            20000));

    EXPECT_TRUE (account->worker->getCredentials().loggedIn);
    EXPECT_TRUE (otherPagesEnabled());
    EXPECT_EQ (storedIdentifier(), name);
    // Only the accepted password is in the store; the refused one has left no entry.
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { name, password } }));
}
