// The account pages as the main content holds them: the profile page over the left column and the log-in
// page over the whole content, both hidden until the profile command or a reply shows them.
#pragma once

#include "ui/LoginPage.h"
#include "ui/MyProfilePage.h"

#include <memory>

/*  The pages' side of the profile command (0x500100), "OK" (0x500110), "Skip" (0x100055) and the core's
    four account calls. The main content does the rest of each: it disables the editor, the empty-content
    view, the detail view and the librarian before 0x500100 and hides the settings page; after 0x500110,
    0x100055 and showAccountSignedIn it enables those four again (and shows the librarian, except after
    0x500110). Message thread only. */
class LoginAndProfilePages
{
public:
    LoginAndProfilePages();
    ~LoginAndProfilePages();

    // Both become hidden children of the content, the profile page first.
    void addTo (juce::Component& content);

    // The profile page at the top left, profileWidth wide and as high as the content; the log-in page
    // over all of it.
    void setBounds (juce::Rectangle<int> content, int profileWidth);

    // The pages' part of the three account commands; false for any other id.
    bool perform (juce::CommandID commandId);

    void showAccountSignedIn();
    void showLoginPage (const juce::String& message, bool keep);
    void showProfileReply (const juce::String& message, bool clearPasswords);
    void showLoggedOut (const juce::String& message, bool keep);

    MyProfilePage profilePage;
    LoginPage loginPage;

private:
    juce::SharedResourcePointer<CloudUserAccount> account;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoginAndProfilePages)
};
