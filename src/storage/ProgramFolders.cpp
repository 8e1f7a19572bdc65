#include "storage/ProgramFolders.h"

#include "storage/BoundedProperties.h"
#include "storage/CacheStorage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex settledLock;
std::optional<ProgramFolders> settled;

void logLine (const juce::String& text)
{
    juce::Logger::writeToLog ("Folders: " + text);
}

juce::String systemError (int error)
{
    return juce::String (std::strerror (error));
}

// The variable's folder when it holds an absolute path; a relative one is ignored, as the base-directory
// rules ask, with a log line.
std::optional<juce::File> baseFromVariable (const char* name)
{
    const char* value = std::getenv (name);

    if (value == nullptr || *value == 0)
        return std::nullopt;

    const auto text = juce::String::fromUTF8 (value);

    // JUCE would take "~/..." as a path of its own; the rules know absolute paths only.
    if (! text.startsWithChar ('/'))
    {
        logLine (juce::String (name) + " holds \"" + text + "\", which is no absolute path: it is ignored");
        return std::nullopt;
    }

    return juce::File (text);
}

// Makes the folder and the parents it lacks, each 0700; empty when made, else why not.
juce::String makeFolders (const juce::File& folder)
{
    struct stat info = {};

    if (::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0)
        return {};

    if (errno != ENOENT)
        return systemError (errno);

    const auto parent = folder.getParentDirectory();

    if (parent != folder)
        if (const auto error = makeFolders (parent); error.isNotEmpty())
            return error;

    if (::mkdir (folder.getFullPathName().toRawUTF8(), S_IRWXU) != 0 && errno != EEXIST)
        return systemError (errno);

    return {};
}

// Makes the folder when nothing is at its name; empty when it is now a folder of this user's, its alone
// and writable, else why it cannot be used. A link to such a folder is the user's choice and is used.
juce::String whyUnusable (const juce::File& folder)
{
    if (const auto error = makeFolders (folder); error.isNotEmpty())
        return error;

    const auto path = folder.getFullPathName();
    struct stat info = {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? juce::String ("a link to nothing") : systemError (errno);

    if (! S_ISDIR (info.st_mode))
        return "no folder";

    if (info.st_uid != ::geteuid())
        return "a folder of another user";

    if ((info.st_mode & 07777) != S_IRWXU && ::chmod (path.toRawUTF8(), S_IRWXU) != 0)
        return systemError (errno);

    if (::access (path.toRawUTF8(), W_OK | X_OK) != 0)
        return systemError (errno);

    return {};
}

// The variable's folder when it can be used, else the default's; empty when neither can.
juce::File firstUsable (const char* variable, const char* defaultBase)
{
    const auto fallback = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (defaultBase).getChildFile (ProgramFolders::folderName);
    juce::String refused;

    if (const auto base = baseFromVariable (variable))
    {
        const auto folder = base->getChildFile (ProgramFolders::folderName);
        const auto why = whyUnusable (folder);

        if (why.isEmpty())
            return folder;

        refused = juce::String (variable) + " leads to " + folder.getFullPathName() + ", which cannot be used (" + why + "); ";
    }

    const auto why = whyUnusable (fallback);

    if (why.isEmpty())
    {
        if (refused.isNotEmpty())
            logLine (refused + fallback.getFullPathName() + " is used");

        return fallback;
    }

    logLine (refused + fallback.getFullPathName() + " cannot be used either (" + why + ")");
    return {};
}
} // namespace

ProgramFolders ProgramFolders::forDesktop()
{
    ProgramFolders folders;
    folders.data = firstUsable ("XDG_DATA_HOME", ".local/share");

    if (folders.data == juce::File())
    {
        folders.data = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share").getChildFile (folderName);
        logLine ("no folder can keep the program's files; nothing the program stores lasts beyond this run");
    }

    folders.settings = firstUsable ("XDG_CONFIG_HOME", ".config");

    if (folders.settings == juce::File())
    {
        folders.settings = folders.data;
        logLine ("the settings are kept with the program's files in " + folders.data.getFullPathName());
    }

    return folders;
}

juce::File ProgramFolders::previousFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (CacheStorage::appleLibrarySubFolder).getChildFile (folderName);
}

ProgramFolders ProgramFolders::inUse()
{
    {
        const std::lock_guard<std::mutex> hold (settledLock);

        if (settled.has_value())
            return *settled;
    }

    return forDesktop();
}

void ProgramFolders::settle (const ProgramFolders& folders)
{
    const std::lock_guard<std::mutex> hold (settledLock);

    if (folders.data == juce::File())
        settled.reset();
    else
        settled = folders;
}

bool ProgramFolders::isRealFolder (const juce::File& folder)
{
    struct stat info = {};
    return folder.getFullPathName().isNotEmpty() && ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
}

bool ProgramFolders::makeOwnerOnlyFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        folder.createDirectory();

    boundedproperties::makeOwnerOnly (folder);
    return folder.isDirectory();
}
