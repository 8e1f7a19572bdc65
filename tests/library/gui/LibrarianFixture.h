// The library page alone in a window of the private display: the library view model over the shared
// model and the fixture database, a recording detail pane and host, a file chooser the test answers, and
// the page's commands recorded and then carried out by the page, as the main content does.
#pragma once

#include "app/ApplicationCommandIds.h"
#include "app/UItoGenericJuceGateway.h"
#include "library/LibrarianPage.h"
#include "ui/FileChoosers.h"
#include "ui/LookAndFeel.h"

#include "library/LibraryFixture.h"
#include "support/gui/GuiTest.h"

#include <vector>

namespace librariantests
{
namespace gui = testsupport::gui;
namespace ids = ApplicationCommandIds;
namespace fx = testsupport::fixture;

class RecordingPane : public LibraryDetailPane
{
public:
    RecordingPane()
    {
        detail.setVisible (false);
        empty.setVisible (true);
    }

    juce::Component& getDetailViewComponent() override { return detail; }
    juce::Component& getEmptyContentViewComponent() override { return empty; }
    void setSonoplate (const juce::var& item) override { calls.add ("setSonoplate " + item[Library::jsonKeySonoplateId].toString()); }
    void updateTitle() override { calls.add ("updateTitle"); }
    void resetAfterDisconnection() override { calls.add ("resetAfterDisconnection"); }
    void showEmptyContentMessage() override { calls.add ("showEmptyContentMessage"); }
    void hideEmptyContentMessage() override { calls.add ("hideEmptyContentMessage"); }
    juce::String getDroppedProfilePicturePath() override { return droppedPath; }

    juce::Component detail, empty;
    juce::StringArray calls;
    juce::String droppedPath;
};

class RecordingHost : public PageHost
{
public:
    bool isDialogShowing() const override { return false; }
    void showDialog (juce::Component&) override {}
    void relayout() override { ++relayouts; }

    int relayouts = 0;
};

// Keeps the request and its callback until the test answers.
class AnsweringChooser : public ui::FileChoosers
{
public:
    void choose (const ui::FileChoice& request, ui::FileChoiceDone onChosen) override
    {
        requests.push_back (request);
        pending = std::move (onChosen);
    }

    bool answer (const juce::Array<juce::File>& files)
    {
        if (pending == nullptr)
            return false;
        auto callback = std::move (pending);
        pending = nullptr;
        callback (files);
        return true;
    }

    std::vector<ui::FileChoice> requests;
    ui::FileChoiceDone pending;
};

// Hands the page's commands on to the page after the recorder saw them.
class PageCommands : public juce::ApplicationCommandTarget
{
public:
    explicit PageCommands (LibraryPage& p)
        : page (p)
    {
    }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        for (const auto id : pageIds)
            commands.add (id);
    }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo& info) override { return page.perform (info.commandID); }

    static inline const std::vector<juce::CommandID> pageIds {
        ids::userButtonPressed,
        ids::libraryButtonPressed,
        ids::favoritesButtonPressed,
        ids::boardsButtonPressed,
        ids::templatesButtonPressed,
        ids::refreshSearchResult,
        ids::clearLibraryRowButtons,
        ids::removeLibraryRow,
        ids::deleteUserSonoplate
    };

private:
    LibraryPage& page;
};

class LibrarianTest : public librarytests::LibraryFixture
{
protected:
    static constexpr int pageWidth = 380;
    static constexpr int pageHeight = 800;

    void SetUp() override
    {
        LibraryFixture::SetUp();
        setLibrarySettings ("ByProduct", "All");
        lookAndFeel.makeDefault();
        installedChooser = std::make_unique<ui::ScopedFileChoosers> (answering);
        gateway = std::make_unique<juce::SharedResourcePointer<UItoGenericJuceGateway>>();
        (*gateway)->listener = &posted;
    }

    void TearDown() override
    {
        installedChooser.reset();
        window.reset();
        commands.reset();
        target.reset();
        page.reset();
        (*gateway)->listener = nullptr;
        gateway.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        LibraryFixture::TearDown();
    }

    // The page in a window; with ready, the content-ready start has run (Templates shown, bar enabled).
    Librarian& showPage (bool ready = true, int height = pageHeight)
    {
        auto made = std::make_unique<RecordingPane>();
        pane = made.get();
        page = std::make_unique<LibrarianPage> (host, std::move (made));

        target = std::make_unique<PageCommands> (*page);
        commands = std::make_unique<gui::RecordingCommandTarget> (
            std::vector<juce::CommandID> { ids::hideEditor, ids::enterBoardMode, ids::leaveBoardMode, ids::showSettings, ids::importUserSonoplates },
            target.get());

        librarian().setSize (pageWidth, height);
        window = std::make_unique<gui::TestWindow> (librarian(), juce::Rectangle<int>(), &lookAndFeel);

        if (ready)
            page->finishLibrarianGettingReady();

        commands->clear();
        return librarian();
    }

    Librarian& librarian() { return page->librarian; }
    SearchResultsList& list() { return librarian().searchResultsList; }

    std::vector<juce::CommandID> invoked() const
    {
        std::vector<juce::CommandID> result;
        for (const auto& invocation : commands->getInvocations())
            result.push_back (invocation.commandId);
        return result;
    }

    // Which of the four guides are shown, as "user favorite boards firmware" flags.
    std::string guides()
    {
        auto& l = librarian();
        std::string shown;
        for (const auto* guide : std::initializer_list<const juce::Component*> { &l.userGuide, &l.favoriteGuide, &l.boardsGuide, &l.boardsFWUpdateGuide })
            shown += guide->isVisible() ? "1" : "0";
        return shown;
    }

    void clickTab (int tab)
    {
        auto* button = librarian().navigationBar.buttons[tab];
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (gui::click (*button)) << "tab " << tab;
    }

    // A real click on the row, through the list box; each next click a little to the side, as a user
    // moves on: two clicks on one spot within the double-click time are a double click.
    bool clickRow (int row)
    {
        list().listBox->scrollToEnsureRowIsOnscreen (row);
        const auto y = list().listBox->getRowPosition (row, true).getCentreY();
        return gui::click ({ list(), { 150 + 20 * (rowClicks++ % 2), y } });
    }

    int rowClicks = 0;

    juce::Viewport& viewport() { return *list().listBox->getViewport(); }

    qv_LookAndFeel lookAndFeel;
    RecordingHost host;
    RecordingPane* pane = nullptr;
    AnsweringChooser answering;
    AnsweringChooser* const chooser = &answering;
    std::unique_ptr<ui::ScopedFileChoosers> installedChooser;
    std::unique_ptr<juce::SharedResourcePointer<UItoGenericJuceGateway>> gateway;
    std::unique_ptr<LibrarianPage> page;
    std::unique_ptr<PageCommands> target;
    std::unique_ptr<gui::RecordingCommandTarget> commands;
    std::unique_ptr<gui::TestWindow> window;
};
} // namespace librariantests
