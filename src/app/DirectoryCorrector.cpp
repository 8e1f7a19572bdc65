#include "app/DirectoryCorrector.h"

#include "storage/CacheStorage.h"
#include "storage/SettingsStorage.h"
#include "storage/SonoplateStorageXML.h"

namespace
{
// Moves from into to unless to exists already; whether it moved.
bool moveUnlessPresent (const juce::File& from, const juce::File& to)
{
    if (! from.existsAsFile() || from.isSymbolicLink())
        return false;

    if (to.exists())
    {
        juce::Logger::writeToLog ("Earlier installation: " + from.getFileName() + " kept, the cache root has " + to.getFileName());
        return false;
    }

    if (! to.getParentDirectory().createDirectory().wasOk() || ! from.moveFileTo (to))
    {
        juce::Logger::writeToLog ("Earlier installation: could not move " + from.getFileName() + " into the cache root");
        return false;
    }

    return true;
}
} // namespace

DirectoryCorrector::DirectoryCorrector (const juce::File& cacheRoot)
    : corrected (migrate (cacheRoot))
{
}

bool DirectoryCorrector::migrate (const juce::File& cacheRoot)
{
    if (cacheRoot.getFullPathName().isEmpty())
        return true;

    const auto earlier = cacheRoot.getParentDirectory().getChildFile (earlierFolderName);

    if (earlier.getFullPathName().isEmpty() || earlier.isSymbolicLink() || ! earlier.isDirectory())
        return true;

    const auto name = CacheStorage::folderName + ".";
    const bool presetsMoved = moveUnlessPresent (earlier.getChildFile (earlierPresetsFileName),
                                                 cacheRoot.getChildFile (name + SonoplateStorageXML::filenameSuffix));
    const bool settingsMoved = moveUnlessPresent (earlier.getChildFile (earlierSettingsFileName),
                                                  cacheRoot.getChildFile (name + SettingsStorage::filenameSuffix));

    if (! (presetsMoved && settingsMoved))
        return true;

    // Links inside the folder go as links; what they point to stays.
    return earlier.deleteRecursively (false);
}
