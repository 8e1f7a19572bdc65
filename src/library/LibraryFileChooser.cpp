/*
 * Shows the platform's file dialog through juce::FileChooser and passes the outcome to the
 * caller's callback. The dialog object is held as a member because launchAsync returns before the
 * user has answered.
 */
#include "library/LibraryFileChooser.h"

namespace
{
class NativeFileChooser : public LibraryFileChooser
{
public:
    void choose (const Request& request, std::function<void (const juce::Array<juce::File>&)> onChosen) override
    {
        // A new choice replaces one still open; its callback then never runs.
        chooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.patterns, true);

        // Each pair of choices adds exactly one flag. A request with folders and multiple set but
        // not save gives openMode, canSelectDirectories and canSelectMultipleItems.
        int flags = request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
        flags |= request.folders ? juce::FileBrowserComponent::canSelectDirectories : juce::FileBrowserComponent::canSelectFiles;
        if (request.multiple)
            flags |= juce::FileBrowserComponent::canSelectMultipleItems;

        chooser->launchAsync (flags, [done = std::move (onChosen)] (const juce::FileChooser& fc)
                              {
                                  // Calling an empty std::function would throw, so a caller may
                                  // pass none.
                                  if (done != nullptr)
                                      done (fc.getResults()); });
    }

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

std::unique_ptr<LibraryFileChooser> LibraryFileChooser::makeNative()
{
    return std::make_unique<NativeFileChooser>();
}
