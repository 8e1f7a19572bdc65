#include "devmode/DazevorAvovuDatabaseToolsView.h"

#include "devmode/DatabaseTools.h"

DazevorAvovuDatabaseToolsView::DazevorAvovuDatabaseToolsView()
{
    addAndMakeVisible (encryptButton);
    addAndMakeVisible (decryptButton);

    encryptButton.onClick = [this]
    { encryptDatabase(); };
    decryptButton.onClick = [this]
    { decryptDatabase(); };
}

DazevorAvovuDatabaseToolsView::~DazevorAvovuDatabaseToolsView() = default;

void DazevorAvovuDatabaseToolsView::resized()
{
    const int w = getWidth();
    const int c = (w - 10) / 2 - w / 6;

    encryptButton.setBounds (c, 5, w / 3, 55);
    decryptButton.setBounds (c, encryptButton.getBottom() + 5, w / 3, 55);
}

void DazevorAvovuDatabaseToolsView::encryptDatabase()
{
    devmode::encryptDatabase (*dataModel);
}

void DazevorAvovuDatabaseToolsView::decryptDatabase()
{
    devmode::decryptDatabase (*dataModel);
}
