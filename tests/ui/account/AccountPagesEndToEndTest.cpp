// The account pages in the main window with the core and the real account worker on the account test
// server: signing up, changing the artist name and the password, logging out, a refused and an accepted
// log-in, each clicked through real input and answered through the core's reply handlers.
#include "support/account/AccountBackend.h"
#include "support/account/AccountFaultProxy.h"
#include "support/app/ApplicationFixture.h"
#include "support/app/TestServerAccount.h"
#include "support/gui/GuiTest.h"

#include "app/ApplicationCommandIds.h"
#include "storage/SettingsStorage.h"
#include "ui/LoginAndProfilePages.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
namespace gui = testsupport::gui;
using testsupport::pumpUntil;

// The main content of these tests: the two pages, added and placed as the main content does.
class PagesContent : public juce::Component
{
public:
    // addChildComponent leaves both pages hidden, so what is visible later is the pages' own
    // doing.
    PagesContent()
    {
        addChildComponent (pages.getProfilePage());
        addChildComponent (pages.getLoginPage());
    }

    void resized() override
    {
        pages.getProfilePage().setBounds (getLocalBounds().withWidth (383));
        pages.getLoginPage().setBounds (getLocalBounds());
    }

    LoginAndProfilePages pages;
};

// The core's calls recorded, and its four account calls handed on to the pages.
class PagesViews : public testsupport::RecordingApplicationViews
{
public:
    // Holds a reference only, so the content that owns the pages has to outlive any call made
    // here.
    explicit PagesViews (LoginAndProfilePages& p)
        : pages (p)
    {
    }

    void showAccountSignedIn() override
    {
        RecordingApplicationViews::showAccountSignedIn();
        pages.showAccountSignedIn();
    }

    void showLoginPage (const juce::String& message, bool keep) override
    {
        RecordingApplicationViews::showLoginPage (message, keep);
        pages.showLoginPage (message, keep);
    }

    void showProfileReply (const juce::String& message, bool clearPasswords) override
    {
        RecordingApplicationViews::showProfileReply (message, clearPasswords);
        pages.showProfileReply (message, clearPasswords);
    }

    void showLoggedOut (const juce::String& message, bool keep) override
    {
        RecordingApplicationViews::showLoggedOut (message, keep);
        pages.showLoggedOut (message, keep);
    }

private:
    LoginAndProfilePages& pages;
};

// Runs the core against the account server through a proxy, with a test account and test content
// put in by factories. SetUp only stores the factories; start() initialises the core, after which
// account and content must be set. Tests then click, wait with awaitCall for the core's answer,
// and compare the pages with what was stored.
class AccountPagesEndToEnd : public testsupport::ApplicationFixture
{
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        lookAndFeel.makeDefault();

        const auto& backend = testsupport::accountBackend();
        // A failure here leaves SetUp before the proxy exists and skips the test body, but
        // TearDown still runs.
        ASSERT_TRUE (backend.isAvailable()) << "No account test server: " << backend.problem;
        proxy = std::make_unique<testsupport::AccountFaultProxy> (backend.serverUrl);

        options.makeAccount = [this, id = backend.applicationId]
        {
            auto made = std::make_unique<testsupport::TestServerAccount> (proxy->getServerUrl(), id);
            // Keeps a plain pointer for the tests, since ownership leaves with the return.
            account = made.get();
            return made;
        };
        options.makeMainContent = [this]
        {
            auto made = std::make_unique<PagesContent>();
            // Takes its reference before the content is moved; moving the unique_ptr does not move
            // the object, so the reference stays good.
            auto recording = std::make_unique<PagesViews> (made->pages);
            content = made.get();
            views = recording.get();
            return MainContent { std::move (made), std::move (recording) };
        };
    }

    void TearDown() override
    {
        // The base is torn down first, while the proxy and the look and feel still exist; the
        // plain pointers are cleared after it.
        ApplicationFixture::TearDown();
        content = nullptr;
        account = nullptr;
        // Null when SetUp stopped because no server was available.
        if (proxy != nullptr)
            proxy->stop();
        // The default would otherwise still point at the fixture's member once that is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // The core started, its window on the screen, keeping the credentials on or off.
    LoginAndProfilePages& start (bool keeping)
    {
        core().initialise();
        EXPECT_NE (content, nullptr);
        EXPECT_TRUE (account != nullptr && account->configured);
        // Set after initialise, so the test's choice is the one in force whatever the core began
        // with.
        model().setShouldSaveAccountCredentials (keeping);
        EXPECT_TRUE (gui::settle());
        return content->pages;
    }

    bool clickOn (juce::Component& component) { return gui::click (component) && gui::settle(); }

    // Scrolls the profile column until the component is inside the page.
    bool scrollTo (MyProfilePage& page, juce::Component& component)
    {
        // Turns the wheel at most 20 times and stops once the component's bottom edge is within
        // the page; one already in view needs no turn. The final check makes running out of turns
        // a failure. Only the bottom edge is tested, so this serves for moving down the column.
        for (int turns = 0; turns < 20 && gui::boundsRelativeTo (component, page).getBottom() > page.getHeight(); ++turns)
            if (! gui::wheel ({ page.viewport, { 150, 300 } }, -3))
                return false;
        return gui::boundsRelativeTo (component, page).getBottom() <= page.getHeight();
    }

    // Waits for the core's n-th call of that kind.
    bool awaitCall (const juce::String& name, int n)
    {
        // The count is a running total for the whole test, so n must include earlier calls of the
        // same name; a number already reached returns without waiting for the new reply.
        return pumpUntil ([&]
                          { return views->count (name) >= n; },
                          name.toStdString(),
                          20000);
    }

    juce::String storedIdentifier() { return settings().getValue (SettingsStorage::settingsKeyAccountIdentifier); }

    qv_LookAndFeel lookAndFeel;
    std::unique_ptr<testsupport::AccountFaultProxy> proxy;
    testsupport::TestServerAccount* account = nullptr; // owned by the core
    PagesContent* content = nullptr; // owned by the window
};
} // namespace

// One account is carried through all the steps, so each relies on the one before: the password
// change needs the password from the sign-up, and the log-out checks look for what the earlier
// steps stored.
TEST_F (AccountPagesEndToEnd, ANewAccountChangesItsArtistNameAndPasswordAndLogsOut)
{
    auto& pages = start (true);
    auto& login = pages.loginPage;
    auto& profile = pages.profilePage;
    const auto name = testsupport::uniqueLoginName ("ann");
    const juce::String password ("Secret-4567"), newPassword ("Secret-8910");

    ASSERT_TRUE (pages.perform (ApplicationCommandIds::showLoginPage));
    ASSERT_TRUE (login.isVisible() && ! profile.isVisible());

    // Switches the page to sign-up mode, after which the log-in button submits the sign-up form,
    // as the status text below confirms.
    ASSERT_TRUE (clickOn (*login.joinNowButton));
    login.emailEditor.setText (name + "@example.org");
    login.loginNameEditor.setText (name);
    login.artistNameEditor.setText ("Artist One");
    login.passwordEditor.setText (password);
    login.confirmPasswordEditor.setText (password);
    ASSERT_TRUE (clickOn (*login.logInButton));
    EXPECT_EQ (login.statusLabel.getText(), "Signing up");

    ASSERT_TRUE (awaitCall ("showAccountSignedIn", 1));
    EXPECT_FALSE (login.isVisible());
    EXPECT_EQ (storedIdentifier(), name);
    // The settings hold just the name, while the password goes to the credential store under that
    // name, because start (true) turned keeping on.
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { name, password } }));

    // The profile command now shows the profile.
    ASSERT_TRUE (pages.perform (ApplicationCommandIds::showLoginPage));
    ASSERT_TRUE (profile.isVisible() && profile.isEnabled() && ! login.isVisible());
    EXPECT_EQ (profile.loginNameLabel.getText(), name);
    EXPECT_EQ (profile.artistNameEditor->getText(), "Artist One");
    EXPECT_EQ (profile.emailEditor->getText(), name + "@example.org");

    profile.artistNameEditor->setText ("Artist Two");
    ASSERT_TRUE (clickOn (profile.submitArtistNameButton));
    ASSERT_TRUE (awaitCall ("showProfileReply", 1));
    EXPECT_EQ (profile.messageLabel.getText(), "Artist name successfully updated");
    EXPECT_TRUE (profile.isEnabled());
    // Asks the worker as well as the label, so a success message without a changed name would
    // fail.
    EXPECT_EQ (account->worker->getArtistName(), "Artist Two");

    profile.oldPasswordEditor->setText (password);
    profile.newPasswordEditor->setText (newPassword);
    profile.confirmNewPasswordEditor->setText (newPassword);
    // The click is real input, so the button has to be inside the page first.
    ASSERT_TRUE (scrollTo (profile, profile.submitPasswordButton));
    ASSERT_TRUE (clickOn (profile.submitPasswordButton));
    // Waits for 2 because the artist name's reply was the first.
    ASSERT_TRUE (awaitCall ("showProfileReply", 2));
    EXPECT_EQ (profile.messageLabel.getText(), "Password successfully updated");
    for (auto* editor : { profile.oldPasswordEditor.get(), profile.newPasswordEditor.get(), profile.confirmNewPasswordEditor.get() })
        EXPECT_EQ (editor->getText(), "");
    // Comparing the whole map shows that the new password replaced the old one under the same
    // name, with no second entry.
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { name, newPassword } }));

    ASSERT_TRUE (scrollTo (profile, profile.logOutButton));
    ASSERT_TRUE (clickOn (profile.logOutButton));
    ASSERT_TRUE (awaitCall ("showLoggedOut", 1));

    EXPECT_FALSE (profile.isVisible());
    EXPECT_TRUE (login.isVisible() && login.isEnabled());
    EXPECT_TRUE (login.signUpMode); // it comes back as it was left
    EXPECT_EQ (login.statusLabel.getText(), "User successfully logged out");
    EXPECT_FALSE (login.stayLoggedInToggle->getToggleState());
    for (auto* editor : { &login.emailEditor, &login.loginNameEditor, &login.passwordEditor, &login.confirmPasswordEditor })
        EXPECT_EQ (editor->getText(), "");
    // The one text that survives the log-out: it is what was typed at sign-up, not the "Artist
    // Two" set later on the profile.
    EXPECT_EQ (login.artistNameEditor.getText(), "Artist One");
    // Logging out also turns keeping off, although the test began with it on.
    EXPECT_FALSE (settings().getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials));
    EXPECT_EQ (storedIdentifier(), "");
    EXPECT_TRUE (credentials->getItems().empty());
}

TEST_F (AccountPagesEndToEnd, AWrongPasswordKeepsThePageAndTheRightOneIsRemembered)
{
    auto& pages = start (false);
    auto& login = pages.loginPage;
    const auto name = testsupport::uniqueLoginName ("ann");
    const juce::String password ("secret123");

    // An account to log in to, made and left through the worker.
    ASSERT_TRUE (account->worker->tryStart (CloudUserAccount::Request::signUp, { name, "Ann", name + "@example.org", password, password }));
    ASSERT_TRUE (awaitCall ("showAccountSignedIn", 1));
    // The signed-in call can come before the worker takes another request, so the log-out is tried
    // again at each poll. The first accepted try ends the loop, so just one log-out is started.
    ASSERT_TRUE (pumpUntil ([&]
                            { return account->worker->tryStart (CloudUserAccount::Request::logOut, {}); },
                            "the worker idle"));
    ASSERT_TRUE (awaitCall ("showLoggedOut", 1));
    // Drops the sign-up and log-out traffic, so that the count below covers the refused log-in
    // alone.
    proxy->clearRequests();

    // The log-out has already brought the page up, and in log-in mode, since nothing here pressed
    // the join button.
    ASSERT_TRUE (login.isVisible() && ! login.signUpMode);
    login.loginNameEditor.setText (name);
    login.passwordEditor.setText ("secret124");
    ASSERT_TRUE (clickOn (*login.logInButton));
    // A refusal comes back as showLoginPage with a message, not as a call of its own.
    ASSERT_TRUE (awaitCall ("showLoginPage", 1));

    EXPECT_TRUE (login.isVisible() && login.isEnabled());
    EXPECT_EQ (login.statusLabel.getText(), "Invalid login name/password.");
    EXPECT_EQ (login.loginNameEditor.getText(), name);
    EXPECT_EQ (login.passwordEditor.getText(), "secret124");
    // Exactly one request shows that a refused log-in is not sent again by itself.
    EXPECT_EQ (proxy->getRequests().size(), 1u);

    // Keeping was off from start (false); switching it on before the second try is what gets the
    // name and password stored.
    ASSERT_TRUE (clickOn (*login.stayLoggedInToggle));
    login.passwordEditor.setText (password);
    ASSERT_TRUE (clickOn (*login.logInButton));
    // The sign-up through the worker was the first such call, so waiting for 1 would pass before
    // this log-in was answered.
    ASSERT_TRUE (awaitCall ("showAccountSignedIn", 2));

    EXPECT_FALSE (login.isVisible());
    EXPECT_TRUE (account->worker->getCredentials().loggedIn);
    EXPECT_EQ (storedIdentifier(), name);
    EXPECT_EQ (credentials->getItems(), (std::map<juce::String, juce::String> { { name, password } }));
}
