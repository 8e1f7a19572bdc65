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

namespace devmode
{
const juce::String NativeXmlFileProvider::title = "Choose a file to open...";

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
