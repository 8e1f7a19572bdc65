/*
 * Stacks two buttons in the middle third of the tab and forwards each click to the matching
 * function in devmode, using the shared data model.
 */
#include "devmode/DazevorAvovuDatabaseToolsView.h"

#include "devmode/DatabaseTools.h"
#include "devmode/ToolViewLayout.h"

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
    using namespace devmode::toolLayout;
    const int w = getWidth();
    // With a width of 600 the left edge is 200 - margin and each button is 200 wide.
    const int c = (w - 2 * margin) / 2 - w / 6; // a third of the width, about the middle

    auto area = rowsArea (*this);
    for (auto* button : { &encryptButton, &decryptButton })
    {
        // Each cut shrinks the area, so the second button lands one margin below the first.
        area.removeFromTop (margin);
        button->setBounds (area.removeFromTop (rowHeight).withX (c).withWidth (w / 3));
    }
}

void DazevorAvovuDatabaseToolsView::encryptDatabase()
{
    devmode::encryptDatabase (*dataModel);
}

void DazevorAvovuDatabaseToolsView::decryptDatabase()
{
    devmode::decryptDatabase (*dataModel);
}
