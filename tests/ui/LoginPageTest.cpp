// The log-in page: its two modes' layout and painting, the mode switch, the request it starts (and the
// one it does not start while the worker is busy), the remembered credentials, the toggle and "Skip",
// clicked and typed through real input.
#include "AccountPageFixture.h"

#include "app/ApplicationCommandIds.h"
#include "storage/SettingsStorage.h"

namespace
{
using namespace accountpages;
using Rect = juce::Rectangle<int>;
using Invocation = gui::RecordingCommandTarget::Invocation;

// The ground both painting checks measure against. The comparison is exact, so if the page's
// ground changes by a single step, every row counts as painted and the layout tests fail.
const juce::Colour pageColour (0xff14222b);

class LoginPageTest : public AccountPageTest
{
protected:
    // What the page paints itself, without its children.
    static juce::Image paintPageAlone (LoginPage& page)
    {
        // The image starts out transparent, which is not the page's colour: a spot the page fails
        // to fill counts as painted too. The software image type keeps the pixels in memory, where
        // getPixelAt can read them.
        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Calling paint directly draws no child components, so labels, editors and buttons cannot
        // add rows.
        page.paint (g);
        return image;
    }

    // The rows of the image holding a pixel other than the page's colour.
    static juce::Array<int> paintedRows (const juce::Image& image)
    {
        // Rows come out in ascending order and once each, because the scan of a row stops at its
        // first differing pixel.
        juce::Array<int> rows;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != pageColour)
                {
                    rows.add (y);
                    break;
                }
        return rows;
    }

    // The click has to come first, as it gives the editor the keyboard focus that the typed keys
    // go to. The chain stops at the first step that fails and returns false, so callers wrap it in
    // ASSERT_TRUE.
    bool typeInto (juce::TextEditor& editor, const juce::String& text) { return gui::click (editor) && gui::typeText (text) && gui::settle(); }

    juce::String storedIdentifier() { return settings().getValue (SettingsStorage::settingsKeyAccountIdentifier); }
    bool keepSetting() { return settings().getBoolValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials); }
};
} // namespace

// The column is 512 wide and centred: (1280 - 512) / 2 = 384. From the name field down, each row
// starts 58 below the last, 48 of height and 10 of gap: 240, 298, 356, 414. The skip button is
// centred on the same axis, 620 + 40 / 2 = 640.
TEST_F (LoginPageTest, LogInModeLaysOutTheNameAndPasswordAndPaintsTwoLinesAroundJoinNow)
{
    auto& page = makeLoginPage (1280, 800);

    gui::expectBounds (page.statusLabel, { 384, 160, 512, 48 });
    gui::expectBounds (page.loginNameEditor, { 384, 240, 512, 48 });
    gui::expectBounds (page.passwordEditor, { 384, 298, 512, 48 });
    gui::expectBounds (*page.logInButton, { 384, 356, 512, 48 });
    gui::expectBounds (*page.stayLoggedInToggle, { 384, 414, 512, 48 });
    gui::expectBounds (*page.joinNowButton, { 384, 600, 512, 48 });
    gui::expectBounds (*page.skipButton, { 620, 760, 40, 20 });

    EXPECT_TRUE (page.loginNameEditor.isVisible() && page.passwordEditor.isVisible());
    EXPECT_FALSE (page.emailEditor.isVisible() || page.artistNameEditor.isVisible() || page.confirmPasswordEditor.isVisible());
    EXPECT_FALSE (page.emailLabel.isVisible() || page.confirmPasswordLabel.isVisible());
    EXPECT_EQ (page.logInButton->getButtonText(), "Log in");
    EXPECT_EQ (page.joinNowButton->getButtonText(), "Join Now");

    // The upper line sits at the bottom of its box (83, 528, 1113, 65), the lower at the top of its box
    // (83, 680, 1113, 65); nothing else is painted over the ground.
    const auto image = paintPageAlone (page);
    // The assertion that follows keeps the loop from passing on an empty list, as it would if the
    // page painted no lines at all.
    const auto rows = paintedRows (image);
    ASSERT_FALSE (rows.isEmpty());
    // With integer division 65 / 2 is 32, so the rows allowed are 560 to 592 for the upper line
    // and 680 to 711 for the lower.
    for (auto y : rows)
        EXPECT_TRUE ((y >= 528 + 65 / 2 && y < 528 + 65) || (y >= 680 && y < 680 + 65 / 2)) << "painted row " << y;
    // The loop above would accept a page with just one of the two lines; these two checks ask for
    // a row from each.
    EXPECT_TRUE (std::any_of (rows.begin(), rows.end(), [] (int y)
                              { return y < 600; }));
    EXPECT_TRUE (std::any_of (rows.begin(), rows.end(), [] (int y)
                              { return y >= 680; }));

    // Across, both boxes span the columns 83 to 1195. Only painted rows need scanning, since the
    // others hold nothing but the ground.
    for (int y : rows)
        for (int x = 0; x < 1280; ++x)
            ASSERT_FALSE (image.getPixelAt (x, y) != pageColour && (x < 83 || x >= 83 + 1113)) << x << ", " << y;
}

// The same step of 58 as in log-in mode, but starting at 218: 218, 276, 334, 392, 450, then the
// button at 508 and the toggle at 566. The name field therefore moves from 240 to 276.
TEST_F (LoginPageTest, SignUpModeStacksFiveFieldsUnderTheStatusAndPaintsOnlyTheGround)
{
    auto& page = makeLoginPage (1280, 800);
    // The handler is called directly because the page is not shown here; the next test goes
    // through real clicks.
    page.joinNowButton->onClick();

    EXPECT_EQ (page.emailEditor.getY(), 218);
    EXPECT_EQ (page.loginNameEditor.getY(), 276);
    EXPECT_EQ (page.artistNameEditor.getY(), 334);
    EXPECT_EQ (page.passwordEditor.getY(), 392);
    EXPECT_EQ (page.confirmPasswordEditor.getY(), 450);
    EXPECT_EQ (page.logInButton->getY(), 508);
    EXPECT_EQ (page.stayLoggedInToggle->getY(), 566);
    gui::expectBounds (page.confirmPasswordEditor, { 384, 450, 512, 48 });

    for (auto* editor : { &page.emailEditor, &page.loginNameEditor, &page.artistNameEditor, &page.passwordEditor, &page.confirmPasswordEditor })
        EXPECT_TRUE (editor->isVisible());
    EXPECT_TRUE (page.artistNameLabel.isVisible());

    // No painted row at all: the two lines of log-in mode must be gone, as the stacked fields now
    // run through where the upper one was.
    EXPECT_TRUE (paintedRows (paintPageAlone (page)).isEmpty());
}

TEST_F (LoginPageTest, JoinNowAndCancelSwitchModesAndClearOnlyOnTheWayIn)
{
    auto& page = makeLoginPage (1280, 800);
    show (page);

    // Typed in log-in mode only to show that entering sign-up empties both fields.
    ASSERT_TRUE (typeInto (page.loginNameEditor, "ann_1"));
    ASSERT_TRUE (typeInto (page.passwordEditor, "secret123"));
    ASSERT_TRUE (gui::click (*page.joinNowButton) && gui::settle());

    EXPECT_EQ (page.logInButton->getButtonText(), "Create account");
    EXPECT_EQ (page.joinNowButton->getButtonText(), "Cancel");
    EXPECT_EQ (page.loginNameEditor.getText(), "");
    EXPECT_EQ (page.passwordEditor.getText(), "");

    ASSERT_TRUE (typeInto (page.emailEditor, "bob@example.org"));
    ASSERT_TRUE (typeInto (page.loginNameEditor, "bob_2"));
    ASSERT_TRUE (typeInto (page.artistNameEditor, "Bob"));
    ASSERT_TRUE (typeInto (page.passwordEditor, "bobsecret1"));
    ASSERT_TRUE (typeInto (page.confirmPasswordEditor, "bobsecret1"));
    ASSERT_TRUE (gui::click (*page.joinNowButton) && gui::settle());

    // Cancelling goes back to the log-in layout but keeps what was typed during sign-up, so the
    // name and password carry over into the log-in form.
    EXPECT_EQ (page.logInButton->getButtonText(), "Log in");
    EXPECT_EQ (page.joinNowButton->getButtonText(), "Join now");
    EXPECT_EQ (page.loginNameEditor.getText(), "bob_2");
    EXPECT_EQ (page.passwordEditor.getText(), "bobsecret1");
    EXPECT_FALSE (page.emailEditor.isVisible() || page.artistNameEditor.isVisible() || page.confirmPasswordEditor.isVisible());
    EXPECT_EQ (page.loginNameEditor.getY(), 240);

    // Back in: the confirmation is the one field that entering sign-up leaves.
    ASSERT_TRUE (gui::click (*page.joinNowButton) && gui::settle());
    EXPECT_EQ (page.confirmPasswordEditor.getText(), "bobsecret1");
    EXPECT_EQ (page.loginNameEditor.getText(), "");
    EXPECT_EQ (page.emailEditor.getText(), "");
    // Neither kind of request may result from switching, even with every sign-up field filled in.
    EXPECT_EQ (requestsTo ("/parse/login") + requestsTo ("/parse/users"), 0);
}

TEST_F (LoginPageTest, ADoubleClickOnLogInStartsOneRequestAndDisablesThePage)
{
    auto& page = makeLoginPage (1280, 800);
    show (page);
    ASSERT_TRUE (typeInto (page.loginNameEditor, "ann_1"));
    ASSERT_TRUE (typeInto (page.passwordEditor, "secret123"));

    ASSERT_TRUE (gui::doubleClick (*page.logInButton));

    EXPECT_EQ (page.statusLabel.getText(), "Signing in");
    EXPECT_FALSE (page.isEnabled());
    // Waiting for the worker before counting gives a request from the second click the time to
    // show up in the proxy's list.
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (requestsTo ("/parse/login"), 1);
    // The total is checked as well as the log-in count, so a request to some other path would also
    // fail the test.
    EXPECT_EQ (proxy.getRequests().size(), 1u);
    EXPECT_FALSE (page.isEnabled()); // until the application hands the reply back
}

TEST_F (LoginPageTest, APressWhileTheWorkerIsBusyLeavesThePageAsItWas)
{
    auto& page = makeLoginPage (1280, 800);
    show (page);
    // A marker text: if the refused press wrote any status of its own, it would be overwritten.
    page.statusLabel.setText ("Before", juce::dontSendNotification);

    // Holds the reply to one log-in back for 3000 ms, which keeps the worker busy while the button
    // is clicked. With times at 1, a second request would not be held.
    testsupport::AccountFaultProxy::Fault stall;
    stall.kind = testsupport::AccountFaultProxy::Fault::Kind::delayHeaders;
    stall.delayMs = 3000;
    stall.times = 1;
    proxy.addFault ("POST", "/parse/login", stall);
    // Started on the worker directly, so the page has no part in the running request and is still
    // enabled.
    ASSERT_TRUE (worker->tryStart (CloudUserAccount::Request::logIn, { "other_1", {}, {}, "othersecret", {} }));
    // The click must wait until the proxy really holds the request; before that the worker's state
    // would depend on timing.
    ASSERT_TRUE (pumpUntil ([this]
                            { return proxy.getStalledCount() == 1; },
                            "the first request held"));

    ASSERT_TRUE (gui::click (*page.logInButton) && gui::settle());

    EXPECT_TRUE (page.isEnabled());
    EXPECT_EQ (page.statusLabel.getText(), "Before");
    ASSERT_TRUE (waitUntilIdle());
    // The one request counted is the held one, so the click added none, not even after the worker
    // became free.
    EXPECT_EQ (requestsTo ("/parse/login"), 1);
}

TEST_F (LoginPageTest, TheRememberedNameAndPasswordAreFilledInOnlyWhileKeepingIsOn)
{
    // Keeping has to be on before the credentials are saved. The password then lands in the
    // credential store as its one item, while the name goes to the settings.
    model().setShouldSaveAccountCredentials (true);
    model().saveLocalUserCredentials ("ann_1", "secret123");
    ASSERT_EQ (credentials->getItems().size(), 1u);

    struct Row
    {
        const char* name;
        bool keeping, storeAvailable;
        const char *loginName, *password;
    };

    // The middle row tells the two places apart: with the store unavailable the name still comes
    // from the settings, but the password field stays empty.
    const Row rows[] = {
        { "keeping on", true, true, "ann_1", "secret123" },
        { "no secret service", true, false, "ann_1", "" },
        { "keeping off", false, true, "", "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Written straight into the settings: switching keeping off through the model would forget both.
        settings().setValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials, row.keeping ? "1" : "0");
        credentials->setAvailable (row.storeAvailable);

        // The page is made after the setting and the store are prepared, since the fields are
        // checked straight away without any further action.
        auto& page = makeLoginPage();
        EXPECT_EQ (page.loginNameEditor.getText(), row.loginName);
        EXPECT_EQ (page.passwordEditor.getText(), row.password);
        EXPECT_EQ (page.stayLoggedInToggle->getToggleState(), row.keeping);
    }
}

TEST_F (LoginPageTest, TheToggleFlipsTheKeepingSettingOnEachClick)
{
    // An identifier is put in place first so that both directions show: switching on leaves it
    // alone, switching off erases it.
    settings().setValue (SettingsStorage::settingsKeyAccountIdentifier, "ann_1");
    auto& page = makeLoginPage();
    show (page);
    ASSERT_FALSE (page.stayLoggedInToggle->getToggleState());

    ASSERT_TRUE (gui::click (*page.stayLoggedInToggle) && gui::settle());
    EXPECT_TRUE (keepSetting());
    EXPECT_TRUE (page.stayLoggedInToggle->getToggleState());
    EXPECT_EQ (storedIdentifier(), "ann_1");

    ASSERT_TRUE (gui::click (*page.stayLoggedInToggle) && gui::settle());
    EXPECT_FALSE (keepSetting());
    EXPECT_FALSE (page.stayLoggedInToggle->getToggleState());
    EXPECT_EQ (storedIdentifier(), ""); // switching off forgets the identifier
}

TEST_F (LoginPageTest, SkipInvokesNoLoginAsynchronouslyAndStoresAndSendsNothing)
{
    // Has to exist before the click, or there would be nothing to record the command.
    gui::RecordingCommandTarget commands ({ ApplicationCommandIds::noLogin });
    auto& page = makeLoginPage();
    show (page);
    ASSERT_TRUE (typeInto (page.loginNameEditor, "ann_1"));
    ASSERT_TRUE (typeInto (page.passwordEditor, "secret123"));

    ASSERT_TRUE (gui::click (*page.skipButton));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! commands.getInvocations().empty(); },
                            "the command"));

    // Comparing the whole list asks for exactly one invocation, of this command and delivered
    // asynchronously. That is why the test pumps messages first.
    EXPECT_EQ (commands.getInvocations(), (std::vector<Invocation> { { ApplicationCommandIds::noLogin, gui::RecordingCommandTarget::Delivery::asynchronous } }));
    EXPECT_TRUE (isIdle());
    EXPECT_TRUE (proxy.getRequests().empty());
    EXPECT_EQ (storedIdentifier(), "");
    EXPECT_TRUE (credentials->getItems().empty());
}

TEST_F (LoginPageTest, TypedTextsOfAnyLengthAndContentReachTheWorkerUnchanged)
{
    auto& page = makeLoginPage();
    // Seven characters repeated 1000 times: UTF-8 sequences of two, three and four bytes, then a
    // quote and a backslash, which JSON must escape, and two markup characters.
    const auto name = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\"\\<&"), 1000);
    // 9000 characters that begin with a space and end with a tab, so trimming either end would
    // show.
    const auto password = juce::String::repeatedString (" x\t", 3000);
    page.loginNameEditor.setText (name);
    page.passwordEditor.setText (password);

    page.logInButton->onClick();
    ASSERT_TRUE (waitUntilIdle());

    const auto requests = proxy.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    // The body is parsed rather than searched as text, so the comparison is with the unescaped
    // values, whichever way the JSON was escaped.
    const auto body = juce::JSON::parse (requests.front().body);
    EXPECT_EQ (body.getProperty ("username", {}).toString(), name);
    EXPECT_EQ (body.getProperty ("password", {}).toString(), password);
}
