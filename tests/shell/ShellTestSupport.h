// The shell suite's fixture and its recording pages: the main content built on the fixture model, with
// pages that implement the page interfaces plainly and record what the shell asks of them.
#pragma once

#include "shell/MainContentComponent.h"
#include "shell/ShellContent.h"

#include "support/gui/GuiTest.h"
#include "support/juce/DataModelFixture.h"
#include "support/juce/RecordingContentService.h"

#include "app/MainWindow.h"

#include <gtest/gtest.h>

namespace shelltest
{
// A page that is a plain component with a size.
inline void makePage (juce::Component& page, const juce::String& name)
{
    page.setName (name);
    page.setSize (100, 100);
}

// Calls whose only effect is that they happened go into calls as text, the method name followed by
// its arguments. Questions are answered from the public fields, which a test sets beforehand. The
// visibility setters are not recorded: they act on real components, so a test reads the result
// from those.
class RecordingLibraryPage : public LibraryPage
{
public:
    explicit RecordingLibraryPage (PageHost& h)
        : host (h)
    {
        makePage (librarian, "librarian");
        makePage (detail, "detail");
        makePage (empty, "empty");
    }

    juce::Component& getLibrarianComponent() override { return librarian; }
    juce::Component& getDetailViewComponent() override { return detail; }
    juce::Component& getEmptyContentViewComponent() override { return empty; }
    // Clears the flag but leaves the component's visibility alone, whereas showEmptyContentMessage
    // sets both.
    void hideEmptyContentMessage() override { emptyMessageShown = false; }

    bool perform (juce::CommandID commandId) override
    {
        // toHexString writes lower-case digits without a prefix, so 0x200290 is recorded as
        // "perform 200290".
        record ("perform " + juce::String::toHexString ((int) commandId));
        // Claims the command as handled whatever its id.
        return true;
    }

    RowFields getRowFields() override { return rowFields; }
    juce::Array<juce::File> getFilesToImport() override { return filesToImport; }
    void onBoardSignalChainDirectionChanged() override { record ("onBoardSignalChainDirectionChanged"); }
    void setMessageListener (juce::MessageListener* l) override
    {
        // Kept besides the record so that a test can compare the pointer itself; the page does not
        // own the listener.
        listener = l;
        record ("setMessageListener");
    }

    // The flag is written as 0 or 1, so keep = true gives "refreshLibrarySearch 1".
    void refreshLibrarySearch (bool keep) override { record ("refreshLibrarySearch " + juce::String ((int) keep)); }
    void refreshLibraryDetail (bool send) override { record ("refreshLibraryDetail " + juce::String ((int) send)); }
    void updateLibraryOnMidiChange() override { record ("updateLibraryOnMidiChange"); }
    void updateDetailViewTitle() override { record ("updateDetailViewTitle"); }
    void setDetailViewVisible (bool visible) override { detail.setVisible (visible); }
    void setEmptyContentViewVisible (bool visible) override { empty.setVisible (visible); }
    void showEmptyContentMessage() override
    {
        emptyMessageShown = true;
        empty.setVisible (true);
    }
    void resetLibraryDetailPane() override { record ("resetLibraryDetailPane"); }
    void resetLibraryToRoot() override { record ("resetLibraryToRoot"); }
    void setLibraryHiddenItems (const juce::Array<int>& products, const juce::StringArray& artists) override
    {
        // Products are recorded by their number, artists by name: { 1, 2 } and { "a", "b" } give
        // "setLibraryHiddenItems 2 a,b".
        record ("setLibraryHiddenItems " + juce::String (products.size()) + " " + artists.joinIntoString (","));
    }
    bool isLibrarianGettingReady() override { return gettingReady; }
    void finishLibrarianGettingReady() override { record ("finishLibrarianGettingReady"); }
    int getLibrarianTab() override { return tab; }
    // The component's own flag, which does not depend on a parent being on screen.
    bool isLibrarianVisible() override { return librarian.isVisible(); }
    bool isLibrarianInBoardMode() override { return boardMode; }
    void enterLibrarianDeviceBoardMode() override { record ("enterLibrarianDeviceBoardMode"); }
    void clearLibrarianBoardMode() override { record ("clearLibrarianBoardMode"); }
    void onBoardModeAcknowledged() override { record ("onBoardModeAcknowledged"); }
    bool libraryShowsBoards() override { return showsBoards; }
    void showBoardTransferProgress (const juce::String& text) override { record ("showBoardTransferProgress " + text); }
    void rebuildBoardsList() override { record ("rebuildBoardsList"); }

    // Appended in call order, repeats included. A test that looks for a call it has provoked
    // before must clear the list first.
    void record (const juce::String& call) { calls.add (call); }

    PageHost& host;
    juce::Component librarian, detail, empty;
    juce::StringArray calls;
    RowFields rowFields;
    juce::Array<juce::File> filesToImport;
    juce::MessageListener* listener = nullptr;
    bool emptyMessageShown = false;
    bool gettingReady = false;
    bool boardMode = false;
    bool showsBoards = false;
    int tab = 0;
};

class RecordingAccountPages : public AccountPages
{
public:
    RecordingAccountPages()
    {
        makePage (profile, "profile");
        makePage (login, "login");
    }

    juce::Component& getProfilePage() override { return profile; }
    juce::Component& getLoginPage() override { return login; }
    bool perform (juce::CommandID commandId) override
    {
        calls.add ("perform " + juce::String::toHexString ((int) commandId));
        return true;
    }
    void showAccountSignedIn() override { calls.add ("showAccountSignedIn"); }
    // An empty message leaves two spaces before the flag, because both separators are written
    // regardless.
    void showLoginPage (const juce::String& message, bool keep) override { calls.add ("showLoginPage " + message + " " + juce::String ((int) keep)); }
    void showProfileReply (const juce::String& message, bool clear) override { calls.add ("showProfileReply " + message + " " + juce::String ((int) clear)); }
    void showLoggedOut (const juce::String& message, bool keep) override { calls.add ("showLoggedOut " + message + " " + juce::String ((int) keep)); }

    juce::Component profile, login;
    juce::StringArray calls;
};

// The developer window and one dialog per show command, shown by the developer rule through the host.
class RecordingDeveloperPage : public DeveloperPage
{
public:
    explicit RecordingDeveloperPage (PageHost& h)
        : host (h)
    {
        makePage (view, "developer");
        // The default initialiser of dialogs has run before this body, so the five pointers are
        // already set.
        for (auto* dialog : dialogs)
            dialog->setSize (510, 290);
    }

    juce::Component& getDeveloperView() override { return view; }

    bool perform (juce::CommandID commandId) override
    {
        // The ids run from 0x202010 to 0x202050 in steps of 0x10 and map to 0 to 4: 0x202030 lies
        // 0x20 past the first, which gives 2, the fixSave dialog. For an id outside the range the
        // value means nothing, and the check that follows returns before it is used. 0x202018 is
        // refused too, for its remainder of 8.
        const auto index = (commandId - 0x202010) / 0x10;
        if (commandId < 0x202010 || commandId > 0x202050 || (commandId - 0x202010) % 0x10 != 0)
            return false;

        // A dialog already showing is left in place, and the command still counts as handled.
        if (! host.isDialogShowing())
            host.showDialog (*dialogs[(size_t) index]);
        return true;
    }

    PageHost& host;
    juce::Component view;
    juce::Component selector, xmlSave, fixSave, newSave, result;
    // Kept in the order of the command ids, as perform indexes straight into it.
    std::array<juce::Component*, 5> dialogs { &selector, &xmlSave, &fixSave, &newSave, &result };
};

// The fixture model, a recording content service, the main content with the recording pages (or
// without them), and the command manager reset at the end.
class ShellTest : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        useFixtureDatabase();
        // Set before a test can call shell(), which is where the model is asked for and the
        // content built.
        environment.contentHook = testsupport::recordingContentHook (service);
    }

    void TearDown() override
    {
        // The views work on the content, so they go before it, and both go before the command
        // manager and the base fixture. The page pointers need no clearing, since gtest makes a
        // new fixture object for each test.
        views.reset();
        content.reset();
        applicationCommandManager.reset();
        DataModelFixture::TearDown();
    }

    // Built with the recording pages unless a test cleared the makers.
    MainContentComponent& shell (int width = 1000, int height = 800)
    {
        // Built on first use, so width and height count only in the call that builds it; later
        // calls return the same content at the size it has. A test that changes options must do so
        // before its first call.
        if (content == nullptr)
        {
            model();
            content = std::make_unique<MainContentComponent> (options);
            views = std::make_unique<ShellViews> (*content);
            content->setSize (width, height);
        }
        return *content;
    }

    // The makers capture this and note each page in the fixture before giving up its ownership. So
    // library, account and developer stay null until a content is built, and are valid only while
    // that content keeps its pages. Building a second content from such options repoints them.
    ShellOptions withPages()
    {
        ShellOptions made;
        made.pages.makeLibraryPage = [this] (PageHost& host)
        {
            auto page = std::make_unique<RecordingLibraryPage> (host);
            // Taken before the return moves the unique_ptr out.
            library = page.get();
            return page;
        };
        made.pages.makeAccountPages = [this] (PageHost&)
        {
            auto pages = std::make_unique<RecordingAccountPages>();
            account = pages.get();
            return pages;
        };
        made.pages.makeDeveloperPage = [this] (PageHost& host)
        {
            auto page = std::make_unique<RecordingDeveloperPage> (host);
            developer = page.get();
            return page;
        };
        return made;
    }

    // What the dialog host shows: the dialog it holds when it is on screen, else null.
    juce::Component* shownDialog() const { return content->popupWindow.isVisible() ? content->popupWindow.popupComponent : nullptr; }

    static void invoke (juce::CommandID id) { MainContentComponent::invokeCommand (id); }

    // Filled when the fixture is constructed, so a test body can still alter it. The lambdas write
    // to members declared further down, which works because they run only once a content is built.
    ShellOptions options = withPages();
    testsupport::RecordingContentService* service = nullptr;
    RecordingLibraryPage* library = nullptr;
    RecordingAccountPages* account = nullptr;
    RecordingDeveloperPage* developer = nullptr;
    // Declared before views, so that plain member destruction would also destroy the views first.
    std::unique_ptr<MainContentComponent> content;
    std::unique_ptr<ShellViews> views;
};
} // namespace shelltest
