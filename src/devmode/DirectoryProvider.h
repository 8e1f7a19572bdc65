// Where the export view gets its target folder from: the native chooser in the program, a given folder
// or a cancel in tests.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace juce
{
class FileChooser;
}

namespace devmode
{
class DirectoryProvider
{
public:
    virtual ~DirectoryProvider() = default;

    // The chosen folder; File() when the user cancelled. Modal, on the message thread.
    virtual juce::File chooseDirectory() = 0;
};

// The platform's chooser: directories only, opening on the desktop unless a start folder is given
// (asked for at each choice, so a stored setting is read when the chooser opens).
class NativeDirectoryProvider : public DirectoryProvider
{
public:
    explicit NativeDirectoryProvider (juce::String chooserTitle = title, std::function<juce::File()> startFolder = nullptr);

    juce::File chooseDirectory() override;

    static const juce::String title;

private:
    const juce::String titleText;
    const std::function<juce::File()> start;
};
} // namespace devmode

namespace devmode
{
// Where the XML integrity view gets its file from: the native chooser in the program, a given file or a
// cancel in tests.
class XmlFileProvider
{
public:
    virtual ~XmlFileProvider() = default;

    // The chosen file; File() when the user cancelled. Modal, on the message thread.
    virtual juce::File chooseXmlFile (const juce::File& startFolder) = 0;
};

// The platform's chooser: one existing "*.xml" file, opening in the start folder. Each choice replaces
// the chooser of the one before.
class NativeXmlFileProvider : public XmlFileProvider
{
public:
    NativeXmlFileProvider();
    ~NativeXmlFileProvider() override;

    juce::File chooseXmlFile (const juce::File& startFolder) override;

    static const juce::String title;

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace devmode
