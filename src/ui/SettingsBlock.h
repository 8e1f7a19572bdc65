// One titled block of the settings page: where its title, row titles and row components go, where the
// lines between its rows lie and how tall it is.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

// Stored as a plain int: a row may carry a value outside the two names, which arranges nothing.
enum BlockContentAlignment : int
{
    vertical = 0, // one below the other
    horizontal = 1 // side by side in equal columns
};

namespace settingsBlockLayout
{
// Where everything of a block goes; nothing is moved by computing it.
struct Result
{
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> placements; // in placing order
    int height = 0;
    juce::Array<int> separatorYs;
};

// The block's layout for its top-left corner (x, y) and width: a pure function of the components'
// kinds (and of a label's current text) and the alignments. A row without an alignment entry is
// vertical; row titles are used only when there are two or more rows, and a missing one is skipped.
Result compute (int x, int y, int width, juce::Label* title, const juce::Array<juce::Component*>& rowTitles, const juce::Array<juce::Array<juce::Component*>>& rows, const juce::Array<BlockContentAlignment>& alignments);

// The height of a stacked label with the text: 27 up to 65 characters (code points), then 27 for every
// full 65.
int labelHeight (const juce::String& text);
} // namespace settingsBlockLayout

/*  Lays out one block of the settings page during one layout pass of the page and is deleted after it.
    Owns no component. A one-row block lays itself out when constructed; a block with several rows is
    filled by its owner, who then calls arrangeObjects. Message thread only. */
class SettingsBlock
{
public:
    SettingsBlock() = default;

    // A one-row block. bounds holds {x, y, height, width}; a missing entry counts as 0 and the height is
    // never read. Sets top to y and lays the block out.
    SettingsBlock (juce::Label* title, juce::Array<juce::Component*>& row, juce::Array<BlockContentAlignment>& alignments, juce::Array<int> bounds);

    ~SettingsBlock();

    // Places the title, the row titles and the row components for the top-left corner (x, y) and the
    // width; writes height and appends the separator positions (a second call appends them again). The
    // height argument is not used: the block's height follows from its content.
    void arrangeObjects (int x, int y, int width, int unusedHeight = 0);

    juce::Label* title = nullptr;
    juce::Array<juce::Component*> rowTitles;
    juce::Array<juce::Array<juce::Component*>> rows;
    int top = 0;
    int height = 0;
    bool drawSeparators = false;
    juce::Array<int> separatorYs;
    juce::Array<BlockContentAlignment> alignments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsBlock)
};
