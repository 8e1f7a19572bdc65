#include "devmode/DirectoryProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace devmode
{
const juce::String NativeDirectoryProvider::title = "Choose a directory to save your database and img folder";

juce::File NativeDirectoryProvider::chooseDirectory()
{
    juce::FileChooser chooser (title, juce::File::getSpecialLocation (juce::File::userDesktopDirectory), {}, true);

    if (! chooser.showDialog (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories, nullptr))
        return {};

    return chooser.getResult();
}
} // namespace devmode
