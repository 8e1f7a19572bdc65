// The one way a page asks the user for files or a folder: the platform's chooser in the program, an
// answer of the test's own in tests.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
struct FileChoice
{
    juce::String title;
    juce::File initialLocation;
    juce::String patterns = "*";
    int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
};

// Called once, on the message thread, with the chosen files; empty when the user cancelled.
using FileChoiceDone = std::function<void (const juce::Array<juce::File>&)>;

/*  Message thread only. A caller that may be gone when the answer comes captures a SafePointer. */
class FileChoosers
{
public:
    virtual ~FileChoosers();

    // Shows the choice and returns; done follows when it closes. A new choice while one is open
    // replaces it (the replaced one's done is not called).
    virtual void choose (const FileChoice& choice, FileChoiceDone done) = 0;
};

// The installed choosers: the platform's (juce::FileChooser, asynchronous) unless a test installed its own.
FileChoosers& getFileChoosers();

// Installs choosers for the object's life (not owned; they outlive it).
class ScopedFileChoosers
{
public:
    explicit ScopedFileChoosers (FileChoosers& choosers);
    ~ScopedFileChoosers();

private:
    FileChoosers* const previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileChoosers)
};
} // namespace ui
