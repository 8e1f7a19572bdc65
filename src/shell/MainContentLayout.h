// Where the main content puts its children: a pure function of the size, the layout widths and which
// pages are visible, so it is tested without a window.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace shelllayout
{
inline constexpr int gap = 3; // background between the library column and the content area
inline constexpr int editorMaximumWidth = 1280;

// The widths read back from the layout text; the defaults stand for a missing key or a text that is no
// JSON object.
struct Widths
{
    int library = 380; // "searchResultListWidth"
    int editorMaximum = editorMaximumWidth; // "editorMaximumWidth"
    int detailMaximum = 640; // "detailViewMaximumWidth"
};

// The layout text: a multi-line JSON object of the three widths.
juce::String writeJson (int searchResultListWidth, int detailViewMaximumWidth);
Widths readJson (const juce::String& json);

enum class Holder
{
    developer,
    editor,
    detail,
    empty
};

struct Visibility
{
    bool developer = false;
    bool editor = false;
    bool detail = false;
};

struct Layout
{
    bool laidOut = false; // false for a width of 0 or less: nothing changes
    juce::Rectangle<int> librarian;
    juce::Rectangle<int> contentArea;
    Holder shown = Holder::empty; // the holder that shows, by priority developer, editor, detail, empty
    juce::Rectangle<int> page; // of the shown holder within the content area, and of its page within it
    juce::Rectangle<int> columnOverlays; // settings and profile pages
    juce::Rectangle<int> window; // log-in page and popup host
};

Layout compute (int width, int height, const Widths& widths, const Visibility& visible);
} // namespace shelllayout
