#include "library/LibrarianPage.h"

#include "app/ApplicationCommandIds.h"
#include "app/UItoGenericJuceGateway.h"

namespace ids = ApplicationCommandIds;

LibrarianPage::LibrarianPage (PageHost& pageHost, std::unique_ptr<LibraryDetailPane> pane)
    : host (pageHost)
    , detailPane (std::move (pane))
{
    librarian.detailView = detailPane.get();
    librarian.onDetailPaneShownOrHidden = [this]
    { host.relayout(); };
}

LibrarianPage::~LibrarianPage()
{
    librarian.onDetailPaneShownOrHidden = nullptr;
    librarian.detailView = nullptr;
}

juce::Component& LibrarianPage::getDetailViewComponent()
{
    return detailPane != nullptr ? detailPane->getDetailViewComponent() : noDetailView;
}

juce::Component& LibrarianPage::getEmptyContentViewComponent()
{
    return detailPane != nullptr ? detailPane->getEmptyContentViewComponent() : noEmptyContentView;
}

void LibrarianPage::hideEmptyContentMessage()
{
    if (detailPane != nullptr)
        detailPane->hideEmptyContentMessage();
}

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
            if (id.isNotEmpty())
                librarian.gateway->deleteSonoplate (id);
            return true;
        }

        case ids::copyUserSonoplate:
        case ids::renameBoard:
            librarian.refreshSearch (true);
            return true;

        case ids::overwriteUserSonoplate:
            librarian.refreshSearch (false);
            return true;

        case ids::userProfileImageAdded:
        {
            const auto path = detailPane != nullptr ? detailPane->getDroppedProfilePicturePath() : juce::String();
            librarian.dataModel->updateUserProfileImage (path);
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
    if (librarian.currentTab == Librarian::boardsTab && librarian.viewModel->viewChosen)
        librarian.showRefreshedList();
}

void LibrarianPage::setMessageListener (juce::MessageListener* listener)
{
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
    if (detailPane != nullptr)
        detailPane->updateTitle();
}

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
    if (detailPane != nullptr)
        detailPane->showEmptyContentMessage();
}

void LibrarianPage::resetLibraryDetailPane()
{
    if (detailPane != nullptr)
        detailPane->resetAfterDisconnection();
}

void LibrarianPage::resetLibraryToRoot()
{
    librarian.resetSearchAfterReconfig();
    librarian.updateGetStartedGuides();
}

void LibrarianPage::setLibraryHiddenItems (const juce::Array<int>& productIds, const juce::StringArray& artistIds)
{
    auto& viewModel = *librarian.viewModel;
    viewModel.hiddenProductIds = productIds;
    viewModel.hiddenArtistIds = artistIds;
}

bool LibrarianPage::isLibrarianGettingReady()
{
    return librarian.gettingReadyLabel.isVisible();
}

void LibrarianPage::finishLibrarianGettingReady()
{
    if (! librarian.gettingReadyLabel.isVisible())
        return;

    librarian.removeChildComponent (&librarian.gettingReadyLabel);
    librarian.gettingReadyLabel.setVisible (false);
    librarian.templatesButtonPressed();
    librarian.navigationBar.setEnabled (true);
}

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
    librarian.boardsLoadingLabel.setVisible (true);
}

void LibrarianPage::rebuildBoardsList()
{
    librarian.showRefreshedList();
    librarian.resized();
    librarian.boardsLoadingLabel.setVisible (false);
}

//==============================================================================
std::unique_ptr<LibraryPage> makeLibrarianPage (PageHost& host, std::unique_ptr<LibraryDetailPane> pane)
{
    return std::make_unique<LibrarianPage> (host, std::move (pane));
}
