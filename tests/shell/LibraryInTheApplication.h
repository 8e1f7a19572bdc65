// The whole application with the library page for the tests that drive it: the shell's real views, the
// loopback content service and the device emulator; input through the kit, and the walks, clicks and
// counts of what reached the device that those tests share.
#pragma once

#include "support/gui/GuiTest.h"
#include "support/shell/ApplicationUnderTest.h"

#include "app/ApplicationCommandIds.h"
#include "app/UItoGenericJuceGateway.h"
#include "content/ServiceInterface.h"
#include "device/ApplicationSpecificCommandProtocolHandler.h"
#include "products/ProductDefinitions.h"
#include "library/CustomListItemContentComponent.h"
#include "library/DetailViewPane.h"
#include "library/LibrarianPage.h"

#include "framework/commands/Commands.h"

#include "support/juce/PresetRows.h"

#include <sqlite3.h>

#include <functional>
#include <map>

namespace gui = testsupport::gui;
using testsupport::ApplicationUnderTest;
using testsupport::DeviceEmulator;
using testsupport::FrameBytes;
using testsupport::ReceivedFrame;

namespace
{
ShellOptions withLibrary()
{
    ShellOptions options;
    options.pages.makeLibraryPage = makeProgramLibraryPage;
    return options;
}
} // namespace

class LibraryInTheApplication : public ::testing::Test
{
protected:
    // Started, content ready, the what's-new notice of a first start closed.
    void start (std::optional<testsupport::DeviceProfile> device = std::nullopt)
    {
        ApplicationUnderTest::Options options { true, withLibrary(), device, true };
        // The emulated board never sends every reply a board owes after connecting: the watchdog must
        // not give up on it while the test drives it.
        options.replyWatchdogMs = 600000;
        app = std::make_unique<ApplicationUnderTest> (std::move (options));
        // The board's toggle switch in edit mode: no popup asks for it.
        if (auto* emulator = app->emulator())
            emulator->sysexState().panel.toggles = { 2, 0 };
        app->start();
        content = app->mainContent();
        ASSERT_NE (content, nullptr);
        page = dynamic_cast<LibrarianPage*> (content->libraryPage.get());
        ASSERT_NE (page, nullptr);

        ASSERT_TRUE (testsupport::pumpUntil ([this]
                                             { return ! page->isLibrarianGettingReady(); },
                                             "content ready",
                                             30000));
        // A board is looked for once the content is ready. The replies it owes after connecting never
        // come from the emulated board, so the interface stays disabled: enabled by hand.
        if (device.has_value())
        {
            ASSERT_TRUE (testsupport::pumpUntil ([this]
                                                 { return app->core().model().connected.load(); },
                                                 "the board connected",
                                                 10000));
            // A command-protocol board disables the interface while its initial requests run, once
            // its version answer is in: enabled before that, the interface would go again under the
            // next click.
            if (device->usesCommandProtocol)
            {
                ASSERT_TRUE (testsupport::pumpUntil ([this]
                                                     {
                                                         const auto* handler = app->core().getCommandProtocolHandler();
                                                         return handler != nullptr && handler->getState() == CommandProtocolHandler::idle; },
                                                     "the board's initial requests answered",
                                                     10000));
            }
            app->core().views().mainContent().setMainContentEnabled (true);
        }

        // A first start shows what is new once the content is ready.
        ASSERT_TRUE (gui::settle());
        if (content->popupWindow.isVisible() && content->popupWindow.popupComponent == &content->dialogs.get<WhatsNewInThisVersionDialog>())
        {
            ASSERT_TRUE (gui::click (*content->dialogs.get<WhatsNewInThisVersionDialog>().buttons.getLast()));
            ASSERT_TRUE (testsupport::pumpUntil ([this]
                                                 { return ! content->popupWindow.isVisible() || content->popupWindow.popupComponent != &content->dialogs.get<WhatsNewInThisVersionDialog>(); },
                                                 "the notice closed"));
        }
    }

    void TearDown() override
    {
        if (app != nullptr)
            app->shutdown();
        app.reset();
    }

    Librarian& librarian() { return page->librarian; }
    SearchResultsList& list() { return librarian().searchResultsList; }

    // A click on the row; each next click a little to the side, as a user moves on: two clicks on one
    // spot within the double-click time are a double click.
    bool clickRow (int row)
    {
        list().listBox->scrollToEnsureRowIsOnscreen (row);
        const auto y = list().listBox->getRowPosition (row, true).getCentreY();
        return gui::click ({ list(), { 150 + 20 * (rowClicks++ % 2), y } });
    }

    int rowClicks = 0;

    juce::StringArray storedIds() { return testsupport::storedPresetIds (app->core().model()); }

    // The rows of the list as text, one a line.
    juce::StringArray rows()
    {
        juce::StringArray shown;
        for (int i = 0; i < list().getNumRows(); ++i)
            shown.add (juce::JSON::toString (list().getItem (i), true));
        return shown;
    }

    // The rows on show drawn as picked.
    std::vector<int> pickedRows()
    {
        std::vector<int> shown;
        for (int i = 0; i < list().getNumRows(); ++i)
            if (auto* row = list().getContentForRowIfOnscreen (i); row != nullptr && row->isSelected())
                shown.push_back (i);
        return shown;
    }

    // Whether the row on show has the picked frame's colour on its lower edge.
    bool frameDrawnOn (int row)
    {
        auto* shown = list().getContentForRowIfOnscreen (row);
        if (shown == nullptr)
            return false;
        const juce::Point<int> onTheFrame (60, shown->getHeight() - 6);
        const auto colour = gui::colourAt (*shown, onTheFrame);
        return gui::coloursMatch (colour, juce::Colour (0xffe2e2e2), 40);
    }

    // The row of the preset with the id in the list on show; -1 when it has none.
    int rowOf (const juce::String& id)
    {
        for (int i = 0; i < list().getNumRows(); ++i)
            if (list().getItem (i)[Library::jsonKeySonoplateId].toString() == id)
                return i;
        return -1;
    }

    // The row of the product with the content id in the list on show; -1 when it has none.
    int rowOfProduct (int cmsId)
    {
        for (int i = 0; i < list().getNumRows(); ++i)
            if ((int) list().getItem (i)[Library::jsonKeyProductCmsID] == cmsId)
                return i;
        return -1;
    }

    // The Library tab down its first rows to a list of at least three presets.
    void openALibraryPresetList()
    {
        ASSERT_TRUE (gui::click (*librarian().navigationBar.buttons[1]));
        ASSERT_TRUE (gui::settle());
        for (int step = 0; step < 5 && list().contentType != Library::jsonKeySonoplateListItems.toString(); ++step)
        {
            ASSERT_GT (list().getNumRows(), 0) << list().contentType;
            ASSERT_TRUE (clickRow (0)) << "step " << step;
            ASSERT_TRUE (gui::settle());
        }
        ASSERT_EQ (list().contentType, Library::jsonKeySonoplateListItems.toString());
        ASSERT_GE (list().getNumRows(), 3);
    }

    // The detail pane's favourite star.
    juce::Button* favouriteButton()
    {
        auto* pane = dynamic_cast<DetailViewPane*> (page->detailPane.get());
        return pane != nullptr ? dynamic_cast<juce::Button*> (gui::findByName (pane->detailView.getSonoplateView(), "favouriteButton")) : nullptr;
    }

    // The detail pane's store button.
    juce::Button* storeButton()
    {
        auto* pane = dynamic_cast<DetailViewPane*> (page->detailPane.get());
        return pane != nullptr ? dynamic_cast<juce::Button*> (gui::findByName (pane->detailView.getSonoplateView(), "storeButton")) : nullptr;
    }

    // Runs a statement on the program's database.
    // The start-up thread goes on after content ready (the update check, a transfer that rewrites
    // presets): a test that changes the database waits for it first.
    void waitForTheStartUpThread()
    {
        auto* service = dynamic_cast<ServiceInterface*> (app->core().model().serviceInterface.get());
        ASSERT_NE (service, nullptr);
        ASSERT_TRUE (testsupport::pumpUntil ([service]
                                             { return ! service->initThread.isThreadRunning(); },
                                             "the start-up thread's end",
                                             30000));
    }

    void execute (const char* sql)
    {
        app->core().model().storage.database->withConnection ([sql] (sqlite3* connection)
                                                              { ASSERT_EQ (sqlite3_exec (connection, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; });
    }

    // The first column of every row the query gives, as text.
    juce::StringArray texts (const juce::String& sql)
    {
        juce::StringArray found;
        app->core().model().storage.database->withConnection ([&] (sqlite3* connection)
                                                              {
            sqlite3_stmt* statement = nullptr;
            ASSERT_EQ (sqlite3_prepare_v2 (connection, sql.toRawUTF8(), -1, &statement, nullptr), SQLITE_OK) << sql;
            while (sqlite3_step (statement) == SQLITE_ROW)
                found.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (statement, 0)));
            sqlite3_finalize (statement); });
        return found;
    }

    // The first id the query gives, as text.
    juce::String firstText (const juce::String& sql) { return texts (sql)[0]; }

    // The artist of the stored preset with the id.
    juce::String artistOf (const juce::String& id)
    {
        return firstText ("SELECT creatorId FROM sonoplate WHERE id='" + id.replace ("'", "''") + "'");
    }

    // The stores that reached the device: whole preset dumps (in one frame or in pieces) and
    // command-protocol preset updates that write the preset's values. Edit buffers, live updates and
    // renames are no stores.
    int storesReceived()
    {
        auto count = (int) app->emulator()->getStoredDumps().size();
        for (const auto& frame : app->emulator()->getReceived())
        {
            const auto* update = frame.forThisDevice && frame.commandProtocol ? dynamic_cast<const framework::commands::SonoplateUpdateRequest*> (frame.message.get()) : nullptr;
            if (update != nullptr && std::find (update->query.fieldList.begin(), update->query.fieldList.end(), framework::datamodel::Sonoplate::Names::_spData) != update->query.fieldList.end())
                ++count;
        }
        return count;
    }

    // What went to the device as a preset: dumps (whole or in pieces), edit buffers and
    // command-protocol preset updates.
    int presetsSent()
    {
        int count = 0;
        for (const auto& frame : app->emulator()->getReceived())
        {
            if (! frame.forThisDevice)
                continue;
            if (frame.command == DeviceEmulator::presetDump || frame.command == DeviceEmulator::presetDumpPiece || frame.command == DeviceEmulator::editBuffer)
                ++count;
            else if (frame.commandProtocol && (dynamic_cast<const framework::commands::SonoplateUpdateRequest*> (frame.message.get()) != nullptr || dynamic_cast<const framework::commands::LiveSonoplateUpdateRequest*> (frame.message.get()) != nullptr))
                ++count;
        }
        return count;
    }

    // Down the current tab by clicks, at each level on the first row for the connected product whose
    // effect it can run (row 0 when there is none), until the pane shows a preset.
    void openAPresetForTheConnectedProduct()
    {
        auto& detail = page->getDetailViewComponent();
        for (int step = 0; step < 6 && ! (detail.isVisible() && list().contentType == Library::jsonKeySonoplateListItems.toString()); ++step)
        {
            ASSERT_GT (list().getNumRows(), 0) << list().contentType;
            int chosen = 0;
            for (int i = list().getNumRows(); --i >= 0;)
                if ((bool) list().getItem (i)[Library::jsonKeySonoplateIsForConnectedProduct] && ! (bool) list().getItem (i)[Library::jsonKeySonoPlateEffectIsDisabled])
                    chosen = i;
            ASSERT_TRUE (clickRow (chosen)) << "step " << step;
            ASSERT_TRUE (gui::settle());
        }
        ASSERT_TRUE (detail.isVisible());
    }

    // What a walk checks of each preset it reaches: the id and where it was reached.
    using PresetCheck = std::function<void (const juce::String& id, const juce::String& where)>;

    PresetCheck ofArtist (const juce::String& artist)
    {
        return [this, artist] (const juce::String& id, const juce::String& where)
        { EXPECT_EQ (artistOf (id), artist) << where; };
    }

    // The preset's segment as the database holds it.
    PresetCheck inSegment (const juce::String& segment)
    {
        return [this, segment] (const juce::String& id, const juce::String& where)
        { EXPECT_EQ (firstText ("SELECT segment FROM sonoplate WHERE id='" + id.replace ("'", "''") + "'").toStdString(), segment.toStdString()) << where << " (" << id << ")"; };
    }

    // Walks every row below the list on show with real clicks, and back: every level lists something,
    // and every path ends in presets that pass the check (a list of them, or the one preset a level
    // opens at once); a row that groups several presets leads on to them. Adds the ids of the presets
    // reached.
    void walk (const juce::String& path, int depth, const PresetCheck& check, juce::StringArray& reached)
    {
        ASSERT_LT (depth, 8) << path;
        const auto level = rows();
        const auto type = list().contentType;
        ASSERT_GT (level.size(), 0) << "nothing listed at " << path;
        EXPECT_FALSE (librarian().userGuide.isVisible() || librarian().favoriteGuide.isVisible() || librarian().emptyListGuide.isVisible()) << path;

        const auto presets = type == Library::jsonKeySonoplateListItems.toString();
        ASSERT_TRUE (presets || type == Library::jsonKeyProductListItems.toString() || type == Library::jsonKeyArtistListItems.toString()
                     || type == Library::jsonKeyEffectListItems.toString())
            << type << " at " << path;

        for (int i = 0; i < level.size(); ++i)
        {
            const auto item = list().getItem (i);
            const auto where = path + " > " + item[Library::jsonKeyPrimaryText].toString();

            if (presets && ! (bool) item[Library::jsonKeySonoplateIsMultiple])
            {
                check (item[Library::jsonKeySonoplateId].toString(), where);
                reached.addIfNotAlreadyThere (item[Library::jsonKeySonoplateId].toString());
                continue;
            }

            ASSERT_TRUE (clickRow (i)) << where;
            ASSERT_TRUE (gui::settle());

            if (rows() == level)
            {
                // The one preset of the level below, opened at once.
                ASSERT_TRUE (page->getDetailViewComponent().isVisible()) << where;
                const auto opened = app->core().model().storage.getSelectedSonoplate();
                ASSERT_NE (opened, nullptr) << where;
                check (opened->id, where);
                reached.addIfNotAlreadyThere (opened->id);
                continue;
            }

            walk (where, depth + 1, check, reached);
            if (HasFatalFailure())
                return;

            for (int k = 0; k < 6 && rows() != level; ++k)
            {
                ASSERT_TRUE (librarian().backButton.isVisible()) << "no way back to " << path;
                ASSERT_TRUE (gui::click (librarian().backButton));
                ASSERT_TRUE (gui::settle());
            }
            ASSERT_EQ (rows(), level) << "back to " << path;
        }
    }

    // The settings page, through its button.
    void openTheSettingsPage()
    {
        ASSERT_TRUE (gui::click (librarian().settingsButton));
        auto& settings = content->settingsPageScrollable;
        ASSERT_TRUE (testsupport::pumpUntil ([&settings]
                                             { return settings.isShowing(); },
                                             "the settings page"));
        ASSERT_TRUE (gui::settle());
    }

    // The instrument chosen on the settings page, then OK.
    void choose (RadioButton SettingsPage::*button)
    {
        openTheSettingsPage();
        if (::testing::Test::HasFatalFailure())
            return;
        auto& settings = content->settingsPageScrollable;
        auto& chosen = settings.page.*button;
        settings.viewport.setViewPosition (0, chosen.getY() - 10);
        // The row's buttons reach past the page, each under the next: their left ends take the clicks.
        ASSERT_TRUE (gui::click ({ chosen, { 20, chosen.getHeight() / 2 } }));
        ASSERT_TRUE (gui::click (settings.okButton));
        ASSERT_TRUE (testsupport::pumpUntil ([this]
                                             { return librarian().isShowing(); },
                                             "the library page again"));
        ASSERT_TRUE (gui::settle());
    }

    modeltests::ScopedHome home;
    std::unique_ptr<ApplicationUnderTest> app;
    MainContentComponent* content = nullptr;
    LibrarianPage* page = nullptr;
};
