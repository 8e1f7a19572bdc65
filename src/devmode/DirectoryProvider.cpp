/*
 * Runs the platform's modal chooser for a folder or an XML file; a cancel gives an empty File,
 * which the caller has to test for before using it as a path.
 */
#include "devmode/DirectoryProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace devmode
{
const juce::String NativeDirectoryProvider::title = "Choose a directory to save your database and img folder";

NativeDirectoryProvider::NativeDirectoryProvider (juce::String chooserTitle, std::function<juce::File()> startFolder)
    : titleText (std::move (chooserTitle))
    , start (std::move (startFolder))
{
}

juce::File NativeDirectoryProvider::chooseDirectory()
{
    const auto startFolder = start != nullptr ? start() : juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    // The empty filter sets no pattern, as only folders can be picked.
    juce::FileChooser chooser (titleText, startFolder, {}, true);

    if (! chooser.showDialog (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories, nullptr))
        return {};

    return chooser.getResult();
}
} // namespace devmode

namespace devmode
{
const juce::String NativeXmlFileProvider::title = "Choose a file to open...";

// Both are defined here because the header only forward-declares FileChooser, and the unique_ptr
// member needs the complete class to destroy it.
NativeXmlFileProvider::NativeXmlFileProvider() = default;
NativeXmlFileProvider::~NativeXmlFileProvider() = default;

juce::File NativeXmlFileProvider::chooseXmlFile (const juce::File& startFolder)
{
    chooser = std::make_unique<juce::FileChooser> (title, startFolder, "*.xml", true);

    if (! chooser->showDialog (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, nullptr))
        return {};

    return chooser->getResult();
}
} // namespace devmode
