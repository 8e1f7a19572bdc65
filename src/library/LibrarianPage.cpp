/*
 * Translates the host's command ids and direct calls into calls on a library page widget, the view
 * model it shares and a detail pane. This object owns the pane, while the widget holds only a raw
 * pointer to it, set on construction and cleared on destruction. News flows the other way through
 * one callback, which asks the host to lay out again when the widget shows or hides the pane. The
 * two factories at the end build the page, either with a pane given by the caller or with the
 * program's own.
 */
#include "library/LibrarianPage.h"

#include "app/ApplicationCommandIds.h"
#include "app/UItoGenericJuceGateway.h"
#include "library/DetailViewPane.h"

namespace ids = ApplicationCommandIds;

namespace
{
// Stands in for a missing detail pane: two plain components whose visibility the page still sets.
class PlainDetailPane : public LibraryDetailPane
{
public:
    // Both components are real members, so the references stay valid as long as the pane, and the
    // visibility flags set on them can be read back by showEmptyContentMessage.
    juce::Component& getDetailViewComponent() override { return detail; }
    juce::Component& getEmptyContentViewComponent() override { return empty; }
    void setSonoplate (const juce::var&) override {}
    void updateTitle() override {}
    void resetAfterDisconnection() override {}
    void showEmptyContentMessage() override {}
    void hideEmptyContentMessage() override {}
    // An empty path is what the profile picture command then hands to the data model.
    juce::String getDroppedProfilePicturePath() override { return {}; }

private:
    juce::Component detail, empty;
};
} // namespace

// A null pane is allowed and replaced by the plain one, so the other methods use detailPane
// without a null test.
LibrarianPage::LibrarianPage (PageHost& pageHost, std::unique_ptr<LibraryDetailPane> pane)
    : host (pageHost)
    , detailPane (pane != nullptr ? std::move (pane) : std::make_unique<PlainDetailPane>())
{
    librarian.detailView = detailPane.get();
    librarian.onDetailPaneShownOrHidden = [this]
    { host.relayout(); };
}

LibrarianPage::~LibrarianPage()
{
    // Callback and raw pointer are cleared before any member is destroyed, so the widget can reach
    // neither the host nor a deleted pane while it goes down.
    librarian.onDetailPaneShownOrHidden = nullptr;
    librarian.detailView = nullptr;
}

juce::Component& LibrarianPage::getDetailViewComponent()
{
    return detailPane->getDetailViewComponent();
}

juce::Component& LibrarianPage::getEmptyContentViewComponent()
{
    return detailPane->getEmptyContentViewComponent();
}

void LibrarianPage::hideEmptyContentMessage()
{
    detailPane->hideEmptyContentMessage();
}

// Returns true for a command handled here, even if it found nothing to do, and false for an id
// that is not listed.
bool LibrarianPage::perform (juce::CommandID commandId)
{
    switch (commandId)
    {
        case ids::userButtonPressed:
            librarian.userButtonPressed();
            return true;
        case ids::libraryButtonPressed:
            librarian.libraryButtonPressed();
            return true;
        case ids::favoritesButtonPressed:
            librarian.favoritesButtonPressed();
            return true;
        case ids::boardsButtonPressed:
            librarian.boardsButtonPressed();
            return true;
        case ids::templatesButtonPressed:
            librarian.templatesButtonPressed();
            return true;
        case ids::refreshSearchResult:
            librarian.refreshSearch (false);
            return true;
        case ids::clearLibraryRowButtons:
            librarian.deselectListButtonsForAllRows();
            return true;
        case ids::removeLibraryRow:
            librarian.animateDeleteUserSonoplateForAllRows();
            return true;

        case ids::deleteUserSonoplate:
        {
            // Each confirmed deletion invokes the command once; the oldest goes first.
            const auto id = librarian.searchResultsList.takeConfirmedDeletion();
            // An empty id sends nothing to the gateway.
            if (id.isNotEmpty())
                librarian.gateway->deleteSonoplate (id);
            return true;
        }

        // Copying and renaming keep the list where it stood; overwriting, below, does not ask for
        // that.
        case ids::copyUserSonoplate:
        case ids::renameBoard:
            librarian.refreshSearch (true);
            return true;

        case ids::overwriteUserSonoplate:
            librarian.refreshSearch (false);
            return true;

        case ids::userProfileImageAdded:
        {
            // The data model gets the picture's path first, so the detail refresh comes after the
            // change.
            librarian.dataModel->updateUserProfileImage (detailPane->getDroppedProfilePicturePath());
            librarian.refreshDetailView (true);
            return true;
        }

        case ids::settingsDone:
            librarian.resetSearchAfterReconfig();
            return true;

        default:
            return false;
    }
}

// The preset id comes from the open row, the other four fields from what the list holds for its
// dialog.
LibraryPage::RowFields LibrarianPage::getRowFields()
{
    const auto& list = librarian.searchResultsList;
    RowFields fields;
    fields.sonoplateId = list.openRowSonoplateId;
    fields.sonoplateName = list.dialogSonoplateName;
    fields.productMidiId = list.dialogProductId;
    fields.boardId = list.dialogBoardId;
    fields.boardName = list.dialogBoardName;
    return fields;
}

void LibrarianPage::onBoardSignalChainDirectionChanged()
{
    // Any other tab ignores the change: on the initial templates tab, 2 is not 4, so nothing is
    // redrawn.
    if (librarian.currentTab == Librarian::boardsTab && librarian.viewModel->viewChosen)
        librarian.showRefreshedList();
}

void LibrarianPage::setMessageListener (juce::MessageListener* listener)
{
    // The view model is a shared resource, so the listener applies to every holder of it, not just
    // this page.
    auto& viewModel = *librarian.viewModel;
    viewModel.sendToPedalListener = listener;
    viewModel.sonoplateSelectionListener = listener;
    viewModel.boardSelectionListener = listener;
}

//==============================================================================
void LibrarianPage::refreshLibrarySearch (bool keepScrollPosition)
{
    librarian.refreshSearch (keepScrollPosition);
}

// Feeds the view model's answer through the same text entry as the core's messages. The raw
// pointer is used within one expression, so even a temporary string outlives the call.
void LibrarianPage::refreshLibraryDetail (bool send)
{
    // The core decides when; the pane's visibility is its own call.
    librarian.updateFromJsonString (librarian.viewModel->refreshDetailView (send).toRawUTF8());
}

void LibrarianPage::updateLibraryOnMidiChange()
{
    librarian.updateOnMidiChange();
}

void LibrarianPage::updateDetailViewTitle()
{
    detailPane->updateTitle();
}

// Sets the flag alone; unlike showEmptyContentMessage, it asks the host for no new layout.
void LibrarianPage::setDetailViewVisible (bool visible)
{
    getDetailViewComponent().setVisible (visible);
}

void LibrarianPage::setEmptyContentViewVisible (bool visible)
{
    getEmptyContentViewComponent().setVisible (visible);
}

void LibrarianPage::showEmptyContentMessage()
{
    detailPane->showEmptyContentMessage();

    // The view stands wherever the pane does not: a message nobody sees would leave the page blank (the
    // editor, shown over both, hid them).
    if (! getDetailViewComponent().isVisible())
        getEmptyContentViewComponent().setVisible (true);

    host.relayout();
}

void LibrarianPage::resetLibraryDetailPane()
{
    detailPane->resetAfterDisconnection();
}

void LibrarianPage::resetLibraryToRoot()
{
    librarian.resetSearchAfterReconfig();
}

// Replaces both lists, adding nothing to the old ones, and asks for no refresh here.
void LibrarianPage::setLibraryHiddenItems (const juce::Array<int>& productIds, const juce::StringArray& artistIds)
{
    auto& viewModel = *librarian.viewModel;
    viewModel.hiddenProductIds = productIds;
    viewModel.hiddenArtistIds = artistIds;
}

// The label's own visible flag is the state; there is no separate one to keep in step.
bool LibrarianPage::isLibrarianGettingReady()
{
    return librarian.gettingReadyLabel.isVisible();
}

void LibrarianPage::finishLibrarianGettingReady()
{
    // A repeated call ends here, so it can't throw the user back to the templates tab.
    if (! librarian.gettingReadyLabel.isVisible())
        return;

    librarian.removeChildComponent (&librarian.gettingReadyLabel);
    // Removing a child leaves its visible flag set, and isLibrarianGettingReady reads that flag,
    // so it must be cleared too.
    librarian.gettingReadyLabel.setVisible (false);
    librarian.templatesButtonPressed();
    // The bar is enabled last, after the first tab has been asked for.
    librarian.navigationBar.setEnabled (true);
}

// Row clicks stay off until onBoardModeAcknowledged undoes both steps; neither method touches
// boardMode.
void LibrarianPage::enterLibrarianDeviceBoardMode()
{
    librarian.waitingForBoardModeAck = true;
    librarian.setListClicksEnabled (false);
}

void LibrarianPage::clearLibrarianBoardMode()
{
    librarian.boardMode = false;
}

void LibrarianPage::onBoardModeAcknowledged()
{
    librarian.waitingForBoardModeAck = false;
    librarian.setListClicksEnabled (true);
}

void LibrarianPage::showBoardTransferProgress (const juce::String& text)
{
    librarian.boardsLoadingLabel.setText (text, juce::dontSendNotification);
    // The label stays up across repeated progress texts until rebuildBoardsList hides it.
    librarian.boardsLoadingLabel.setVisible (true);
}

void LibrarianPage::rebuildBoardsList()
{
    librarian.showRefreshedList();
    // Called directly because JUCE calls it by itself only when the size changes, and new list
    // contents don't change the page's size.
    librarian.resized();
    // Hidden last, so the progress text goes only once the new list is in place.
    librarian.boardsLoadingLabel.setVisible (false);
}

//==============================================================================
std::unique_ptr<LibraryPage> makeLibrarianPage (PageHost& host, std::unique_ptr<LibraryDetailPane> pane)
{
    return std::make_unique<LibrarianPage> (host, std::move (pane));
}

std::unique_ptr<LibraryPage> makeProgramLibraryPage (PageHost& host)
{
    // Ownership of the pane passes through the other factory into the page.
    return makeLibrarianPage (host, std::make_unique<DetailViewPane>());
}
