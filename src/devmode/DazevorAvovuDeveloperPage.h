// The developer page the main content hosts: the developer window, hidden until the main content shows
// it, and the five XML export dialogs with their show commands.
#pragma once

#include "devmode/DazevorAvovuTestView.h"
#include "devmode/DazevorAvovuXmlExportDialogs.h"

#include "ui/PageFactories.h"

/*  Built with the main content at start-up and destroyed with it (the dialogs first, then the window).
    Message thread only. */
class DazevorAvovuDeveloperPage : public DeveloperPage
{
public:
    // exportFolderProvider: the new export's folder chooser; null: the native one.
    explicit DazevorAvovuDeveloperPage (PageHost& host, std::unique_ptr<devmode::DirectoryProvider> exportFolderProvider = nullptr);
    ~DazevorAvovuDeveloperPage() override;

    juce::Component& getDeveloperView() override { return window; }
    bool perform (juce::CommandID commandId) override;

    // The dialog a show command brings up; null for any other id.
    ButtonDialog* getDialogFor (juce::CommandID commandId);

    DazevorAvovuTestView window;
    DazevorAvovuSPSaveSchemeSelectorDialog saveSchemeSelectorDialog;
    DazevorAvovuXmlSonoplateSaveDialog xmlSaveDialog;
    DazevorAvovuFixXmlSonoplateSaveDialog fixXmlSaveDialog;
    DazevorAvovuNewXmlSonoplateSaveDialog newXmlSaveDialog;
    DazevorAvovuXmlSonoplateSaveResultDialog xmlSaveResultDialog;

private:
    PageHost& pageHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DazevorAvovuDeveloperPage)
};

namespace devmode
{
// The maker the executable puts into PageFactories::makeDeveloperPage.
std::unique_ptr<DeveloperPage> makeDeveloperPage (PageHost& host);
} // namespace devmode
