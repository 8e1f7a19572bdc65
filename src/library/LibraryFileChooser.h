// The file and folder choices of the library's pages, behind one seam so tests can answer them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/*  Message thread only. A choice is shown asynchronously; onChosen runs once, on the message thread,
    with the chosen files (empty when cancelled). The chooser stays alive until it ran. */
class LibraryFileChooser
{
public:
    virtual ~LibraryFileChooser() = default;

    struct Request
    {
        juce::String title;
        juce::File startFolder;
        juce::String patterns; // "*.spr"; empty for folders
        bool folders = false;
        bool multiple = false;
        bool save = false;
    };

    virtual void choose (const Request& request, std::function<void (const juce::Array<juce::File>&)> onChosen) = 0;

    // The platform's own dialog.
    static std::unique_ptr<LibraryFileChooser> makeNative();
};
