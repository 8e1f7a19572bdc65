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
        case showDazevorAvovuSPSaveSchemeSelectorDialog:
            return &saveSchemeSelectorDialog;
        case showDazevorAvovuXmlSonoplateSaveDialog:
            return &xmlSaveDialog;
        case showDazevorAvovuFixXmlSonoplateSaveDialog:
            return &fixXmlSaveDialog;
        case showDazevorAvovuNewXmlSonoplateSaveDialog:
            return &newXmlSaveDialog;
        case showDazevorAvovuXmlSonoplateSaveResultDialog:
            return &xmlSaveResultDialog;
        default:
            return nullptr;
    }
}

bool DazevorAvovuDeveloperPage::perform (juce::CommandID commandId)
{
    auto* dialog = getDialogFor (commandId);
    if (dialog == nullptr)
        return false;

    // Developer dialogs never wait in the host's queue: a request while any dialog shows is dropped.
    if (pageHost.isDialogShowing())
        return true;

    if (commandId == ApplicationCommandIds::showDazevorAvovuFixXmlSonoplateSaveDialog)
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
