/*
 * Turns a show command into one of the dialogs this page owns and passes it to the host to
 * display. The page keeps ownership: the host gets a reference to a member.
 */
#include "devmode/DazevorAvovuDeveloperPage.h"

#include "app/ApplicationCommandIds.h"

DazevorAvovuDeveloperPage::DazevorAvovuDeveloperPage (PageHost& host, std::unique_ptr<devmode::DirectoryProvider> exportFolderProvider)
    : newXmlSaveDialog (std::move (exportFolderProvider))
    , pageHost (host)
{
    // Nothing in the program shows the window; only the host's own call does.
    window.setVisible (false);
}

DazevorAvovuDeveloperPage::~DazevorAvovuDeveloperPage() = default;

ButtonDialog* DazevorAvovuDeveloperPage::getDialogFor (juce::CommandID commandId)
{
    using namespace ApplicationCommandIds;

    switch (commandId)
    {
        case showSaveSchemeSelectorDialog:
            return &saveSchemeSelectorDialog;
        case showXmlSonoplateSaveDialog:
            return &xmlSaveDialog;
        case showFixXmlSonoplateSaveDialog:
            return &fixXmlSaveDialog;
        case showNewXmlSonoplateSaveDialog:
            return &newXmlSaveDialog;
        case showXmlSonoplateSaveResultDialog:
            return &xmlSaveResultDialog;
        default:
            return nullptr;
    }
}

// True means that the command belongs to this page, not that a dialog appeared: a request dropped
// because another dialog is showing also returns true. False is left for ids that getDialogFor
// does not know.
bool DazevorAvovuDeveloperPage::perform (juce::CommandID commandId)
{
    auto* dialog = getDialogFor (commandId);
    if (dialog == nullptr)
        return false;

    // Developer dialogs never wait in the host's queue: a request while any dialog shows is dropped.
    if (pageHost.isDialogShowing())
        return true;

    // Set up only after the check above, so a dropped request cannot reset this dialog while it is
    // on screen.
    if (commandId == ApplicationCommandIds::showFixXmlSonoplateSaveDialog)
        fixXmlSaveDialog.setupDialog();

    pageHost.showDialog (*dialog);
    return true;
}

namespace devmode
{
std::unique_ptr<DeveloperPage> makeDeveloperPage (PageHost& host)
{
    return std::make_unique<DazevorAvovuDeveloperPage> (host);
}
} // namespace devmode
