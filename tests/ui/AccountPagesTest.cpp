// The account pages through the interface the main content holds them by: the profile command shows the
// page that fits the account, "OK" and "Skip" hide theirs, other commands are not theirs.
#include "AccountPageFixture.h"

#include "app/ApplicationCommandIds.h"
#include "storage/SettingsStorage.h"
#include "ui/LoginAndProfilePages.h"

namespace
{
using namespace accountpages;
namespace ids = ApplicationCommandIds;

class NoDialogHost : public PageHost
{
public:
    bool isDialogShowing() const override { return false; }
    void showDialog (juce::Component&) override { ADD_FAILURE() << "the account pages show no dialog"; }
    void relayout() override {}
};

class AccountPagesTest : public AccountPageTest
{
protected:
    void TearDown() override
    {
        made.reset();
        AccountPageTest::TearDown();
    }

    AccountPages& makePages()
    {
        model();
        made = makeLoginAndProfilePages (host);
        return *made;
    }

    NoDialogHost host;
    std::unique_ptr<AccountPages> made;
};
} // namespace

TEST_F (AccountPagesTest, TheProfileCommandShowsTheLogInPageOrTheProfileAndOkAndSkipHideThem)
{
    auto& pages = makePages();
    auto& login = dynamic_cast<LoginPage&> (pages.getLoginPage());
    auto& profile = dynamic_cast<MyProfilePage&> (pages.getProfilePage());
    ASSERT_FALSE (login.isVisible() || profile.isVisible());

    // Nobody logged in: the log-in page, usable again and with the toggle read from the setting.
    login.setEnabled (false);
    settings().setValue (SettingsStorage::settingsKeyShouldSaveAccountCredentials, "1");
    EXPECT_TRUE (pages.perform (ids::showLoginPage));
    EXPECT_TRUE (login.isVisible() && login.isEnabled() && ! profile.isVisible());
    EXPECT_TRUE (login.stayLoggedInToggle->getToggleState());

    EXPECT_TRUE (pages.perform (ids::noLogin));
    EXPECT_FALSE (login.isVisible());

    logIn ("ann_1", "secret123", "ann@example.org", "Ann");
    EXPECT_TRUE (pages.perform (ids::showLoginPage));
    EXPECT_TRUE (profile.isVisible() && profile.isEnabled() && ! login.isVisible());
    EXPECT_EQ (profile.loginNameLabel.getText(), "ann_1");
    EXPECT_EQ (profile.artistNameEditor->getText(), "Ann");

    EXPECT_TRUE (pages.perform (ids::myProfileDone));
    EXPECT_FALSE (profile.isVisible());

    for (const auto other : { ids::hideProgressDialog, ids::settingsDone, ids::userLoggedInToPersonalCloud })
        EXPECT_FALSE (pages.perform (other)) << other;
    EXPECT_FALSE (login.isVisible() || profile.isVisible());
}
