// The account pages' fixture: the test model with its in-memory credential store, the look and feel, and
// the shared account worker pointed at a fault proxy that answers alone (scripted replies, every request
// recorded), so a page's requests are seen without an account server.
#pragma once

#include "support/account/AccountFaultProxy.h"
#include "support/gui/GuiTest.h"
#include "support/juce/DataModelFixture.h"

#include "account/CloudUserAccount.h"
#include "app/MainWindow.h"
#include "ui/LoginPage.h"
#include "ui/LookAndFeel.h"
#include "ui/MyProfilePage.h"

#include <gtest/gtest.h>

namespace accountpages
{
namespace gui = testsupport::gui;
using testsupport::pumpUntil;

class AccountPageTest : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        lookAndFeel.makeDefault();

        AccountConfiguration configuration;
        configuration.host = proxy.getServerUrl().fromFirstOccurrenceOf ("//", false, false).upToFirstOccurrenceOf ("/", false, false);
        configuration.applicationId = "testApplica01";
        configuration.connectionTimeoutMs = 2000;
        configuration.overallTimeoutMs = 10000;
        configuration.allowLoopbackHttp = true;
        ASSERT_TRUE (worker->configure (configuration));
    }

    void TearDown() override
    {
        window.reset();
        loginPage.reset();
        profilePage.reset();
        EXPECT_TRUE (waitUntilIdle());
        proxy.stop();
        applicationCommandManager.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        DataModelFixture::TearDown();
    }

    bool isIdle()
    {
        for (auto* flag : { &worker->signUpRequested, &worker->logInRequested, &worker->updateArtistNameRequested, &worker->updateEmailRequested, &worker->updatePasswordRequested, &worker->logOutRequested })
            if (flag->load())
                return false;

        return ! worker->isThreadRunning();
    }

    bool waitUntilIdle()
    {
        return pumpUntil ([this]
                          { return isIdle(); },
                          "the account worker idle",
                          15000);
    }

    // Logs the worker in through a scripted server reply: the published credentials then hold the name
    // and the password, the published user the e-mail and the artist name given.
    void logIn (const juce::String& name, const juce::String& password, const juce::String& email, const juce::String& artistName)
    {
        auto* user = new juce::DynamicObject();
        user->setProperty ("objectId", "u1ann");
        user->setProperty ("sessionToken", "r:session1");
        user->setProperty ("username", name);
        user->setProperty ("email", email);

        if (artistName.isNotEmpty())
            user->setProperty ("realName", artistName);

        testsupport::AccountFaultProxy::Fault reply;
        reply.kind = testsupport::AccountFaultProxy::Fault::Kind::scripted;
        reply.status = 200;
        reply.body = juce::JSON::toString (juce::var (user), true).toStdString();
        reply.times = 1;
        proxy.addFault ("POST", "/parse/login", reply);

        ASSERT_TRUE (worker->tryStart (CloudUserAccount::Request::logIn, { name, {}, {}, password, {} }));
        ASSERT_TRUE (waitUntilIdle());
        ASSERT_TRUE (worker->getCredentials().loggedIn) << worker->getLastReply();
        proxy.clearRequests();
    }

    // The requests the proxy received on that path.
    int requestsTo (const juce::String& path)
    {
        int n = 0;
        for (const auto& request : proxy.getRequests())
            n += request.path == path ? 1 : 0;
        return n;
    }

    // The pages on the test model (built first, with the test's settings), at the size.
    LoginPage& makeLoginPage (int width = 1280, int height = 800)
    {
        model();
        loginPage = std::make_unique<LoginPage>();
        loginPage->setSize (width, height);
        return *loginPage;
    }

    MyProfilePage& makeProfilePage (int width = 383, int height = 800)
    {
        model();
        profilePage = std::make_unique<MyProfilePage>();
        profilePage->setSize (width, height);
        return *profilePage;
    }

    // The page on the screen, for real input.
    void show (juce::Component& page) { window = std::make_unique<gui::TestWindow> (page, juce::Rectangle<int> {}, &lookAndFeel); }

    qv_LookAndFeel lookAndFeel;
    testsupport::AccountFaultProxy proxy;
    juce::SharedResourcePointer<CloudUserAccount> worker;
    std::unique_ptr<LoginPage> loginPage;
    std::unique_ptr<MyProfilePage> profilePage;
    std::unique_ptr<gui::TestWindow> window; // last: goes before the pages it shows
};
} // namespace accountpages
