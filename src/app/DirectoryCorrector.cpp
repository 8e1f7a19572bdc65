#include "app/DirectoryCorrector.h"

#include "app/SingleInstanceLock.h"
#include "storage/CacheStorage.h"
#include "storage/CheckedWrite.h"
#include "storage/SettingsStorage.h"
#include "storage/SonoplateStorageXML.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void logLine (const juce::String& text)
{
    juce::Logger::writeToLog ("Folder move: " + text);
}

juce::String systemError (int error)
{
    return juce::String (std::strerror (error));
}

bool statOf (const juce::File& file, struct stat& info)
{
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

// Anything at the name, a link to nothing included.
bool somethingAt (const juce::File& file)
{
    struct stat info = {};
    return statOf (file, info);
}

// Renames without ever replacing what is at to; 0 or the error.
int renameNoReplace (const juce::File& from, const juce::File& to)
{
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return 0;

    if (errno != EINVAL && errno != ENOSYS)
        return errno;

    // A file system that cannot be asked not to replace: a second name, which link never puts over
    // anything, then the first one goes.
    if (::link (source, target) != 0)
        return errno;

    if (::unlink (source) != 0)
    {
        const auto error = errno;
        ::unlink (target);
        return error;
    }

    return 0;
}

// A whole copy of from (a file, or a link as a link) at to; from stays. Made under a passing name and put
// in place only once its bytes are from's. Empty when done, else why not.
juce::String copyWhole (const juce::File& from, const juce::File& to, const struct stat& info)
{
    const auto partial = to.getSiblingFile (to.getFileName() + ".moving");

    if (somethingAt (partial))
        return "the new folder holds " + partial.getFileName();

    bool copied = false;

    if (S_ISLNK (info.st_mode))
    {
        char target[PATH_MAX] {};
        const auto length = ::readlink (from.getFullPathName().toRawUTF8(), target, sizeof (target) - 1);
        copied = length >= 0 && ::symlink (target, partial.getFullPathName().toRawUTF8()) == 0;
    }
    else
    {
        // The one copy the program makes of a file it moves, through the checked writer; it is compared
        // with the original before it stands for it, so a disk that fills under the copy loses nothing.
        checkedwrite::Options copying;
        copying.permissions = (int) (info.st_mode & 07777);
        copying.placement = checkedwrite::Placement::createOnly;
        copied = checkedwrite::copy (from, partial, copying).wasOk() && CacheStorage::identicalFiles (from, partial)
                 && ::chmod (partial.getFullPathName().toRawUTF8(), info.st_mode & 07777) == 0;
    }

    if (copied && renameNoReplace (partial, to) == 0)
        return {};

    partial.deleteFile();
    return "it could not be copied whole";
}

struct Placed
{
    juce::File from, to;
    bool copied = false; // the original is still at from
};

// Puts from (a file or a link) at to, never over anything there and never through a link: renamed on
// one file system, copied whole across two. Empty when done, else why not.
juce::String putInPlace (const juce::File& from, const juce::File& to, Placed& placed)
{
    struct stat info = {};

    if (! statOf (from, info))
        return systemError (errno);

    if (somethingAt (to))
        return "the new folder holds " + to.getFileName();

    placed = { from, to, false };
    const auto error = renameNoReplace (from, to);

    if (error == 0)
        return {};

    if (error != EXDEV)
        return systemError (error);

    placed.copied = true;
    return copyWhole (from, to, info);
}

// Moves one file on its own; whether it moved. Why not is logged.
bool moveOne (const juce::File& from, const juce::File& to)
{
    Placed placed;

    if (const auto why = putInPlace (from, to, placed); why.isNotEmpty())
    {
        logLine (from.getFullPathName() + " stays where it is: " + why);
        return false;
    }

    if (placed.copied && ! from.deleteFile())
        logLine (from.getFullPathName() + " was copied to " + to.getFullPathName() + " but stays as well");

    return true;
}

// Whether the folder holds anything but folders (and, at its top, the instance lock), links included.
bool holdsFiles (const juce::File& folder, bool top = true)
{
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        struct stat info = {};

        if (! statOf (child, info))
            continue;

        if (S_ISDIR (info.st_mode))
        {
            if (holdsFiles (child, false))
                return true;
        }
        else if (! (top && child.getFileName() == SingleInstanceLock::fileName))
        {
            return true;
        }
    }

    return false;
}

bool overlaps (const juce::File& a, const juce::File& b)
{
    return a == b || a.isAChildOf (b) || b.isAChildOf (a);
}

/*  What moving the previous folder does: folders to make, files and links to put in place, each with its
    new name, folders first; what cannot be moved (sockets, pipes, devices) stays. The settings file and
    its companions go to the settings folder, the instance lock goes with the folder, everything else
    keeps its place below the data folder. */
struct Plan
{
    struct Step
    {
        juce::File from, to;
        bool folder = false;
    };

    std::vector<Step> steps;
    juce::StringArray staying;

    void add (const juce::File& folder, const juce::File& target, const ProgramFolders& wanted, bool top)
    {
        auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
        children.sort();

        for (const auto& child : children)
        {
            const auto name = child.getFileName();
            struct stat info = {};

            if (! statOf (child, info) || (top && name == SingleInstanceLock::fileName))
                continue;

            const auto settingsName = juce::String (ProgramFolders::folderName) + "." + SettingsStorage::filenameSuffix;
            const auto to = (top && name.startsWith (settingsName)) ? wanted.settings.getChildFile (name) : target.getChildFile (name);

            if (S_ISDIR (info.st_mode))
            {
                steps.push_back ({ child, to, true });
                add (child, to, wanted, false);
            }
            else if (S_ISREG (info.st_mode) || S_ISLNK (info.st_mode))
            {
                steps.push_back ({ child, to, false });
            }
            else
            {
                staying.add (child.getFullPathName());
            }
        }
    }
};

// Puts back what was put in place, last first, and removes the folders made for it.
void putBack (const std::vector<Placed>& placed, const std::vector<juce::File>& made)
{
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    {
        const bool back = it->copied ? it->to.deleteFile() : renameNoReplace (it->to, it->from) == 0;

        if (! back)
            logLine (it->to.getFullPathName() + " could not be put back to " + it->from.getFullPathName());
    }

    for (auto it = made.rbegin(); it != made.rend(); ++it)
        ::rmdir (it->getFullPathName().toRawUTF8());
}
} // namespace

DirectoryCorrector::DirectoryCorrector (const ProgramFolders& wanted, const juce::File& previous)
    : folders (movePreviousFolder (wanted, previous))
{
    ProgramFolders::settle (folders);

    if (previous.getFullPathName().isNotEmpty())
    {
        const auto support = previous.getParentDirectory();
        corrected = migrate (folders, support.getChildFile (earlierFolderName));

        // What is left of the macOS folder name once both earlier folders went.
        if (support.getFileName() == CacheStorage::appleLibrarySubFolder)
            ::rmdir (support.getFullPathName().toRawUTF8());
    }
}

DirectoryCorrector::~DirectoryCorrector()
{
    ProgramFolders::settle ({});
}

ProgramFolders DirectoryCorrector::movePreviousFolder (const ProgramFolders& wanted, const juce::File& previous)
{
    if (! ProgramFolders::isRealFolder (previous) || (wanted.data == previous && wanted.settings == previous))
        return wanted;

    const ProgramFolders kept { previous, previous };
    const auto from = previous.getFullPathName();

    if (overlaps (wanted.data, previous) || overlaps (wanted.settings, previous))
    {
        logLine ("the new folders " + wanted.data.getFullPathName() + " and " + wanted.settings.getFullPathName() + " lie in or around " + from
                 + ": nothing is moved and the program uses " + from);
        return kept;
    }

    if (! wanted.data.isDirectory() || ! wanted.settings.isDirectory())
    {
        logLine ((wanted.data.isDirectory() ? wanted.settings : wanted.data).getFullPathName() + " does not exist: nothing is moved and the program uses " + from);
        return kept;
    }

    if (holdsFiles (wanted.data) || holdsFiles (wanted.settings))
    {
        logLine ("the program uses " + wanted.data.getFullPathName() + " and " + wanted.settings.getFullPathName() + ", which hold files already; " + from
                 + " is left as it is");
        return wanted;
    }

    Plan plan;
    plan.add (previous, wanted.data, wanted, true);

    std::vector<Placed> placed;
    std::vector<juce::File> made;

    for (const auto& step : plan.steps)
    {
        juce::String why;

        if (step.folder)
        {
            if (! somethingAt (step.to))
            {
                if (::mkdir (step.to.getFullPathName().toRawUTF8(), S_IRWXU) == 0)
                    made.push_back (step.to);
                else
                    why = systemError (errno);
            }
            else if (! ProgramFolders::isRealFolder (step.to))
            {
                why = "the new folder holds " + step.to.getFileName();
            }
        }
        else
        {
            Placed one;
            why = putInPlace (step.from, step.to, one);

            if (why.isEmpty())
                placed.push_back (one);
        }

        if (why.isNotEmpty())
        {
            putBack (placed, made);
            logLine (step.from.getFullPathName() + " could not be moved to " + step.to.getFullPathName() + " (" + why + "); everything stays in " + from
                     + " and the program uses it");
            return kept;
        }
    }

    // Every file is in its new place: the originals of the copies go, then the folder.
    for (const auto& one : placed)
        if (one.copied && ! one.from.deleteFile())
            plan.staying.add (one.from.getFullPathName());

    if (plan.staying.isEmpty())
    {
        // Links in it are removed as links; what they point to stays.
        if (! previous.deleteRecursively (false))
            logLine ("everything moved, but " + from + " could not be removed");
    }
    else
    {
        logLine ("everything else moved; " + from + " is kept for what could not: " + plan.staying.joinIntoString (", "));
    }

    logLine (from + " moved to " + wanted.data.getFullPathName() + " and " + wanted.settings.getFullPathName());
    return wanted;
}

bool DirectoryCorrector::migrate (const ProgramFolders& folders, const juce::File& earlier)
{
    if (folders.data.getFullPathName().isEmpty() || ! ProgramFolders::isRealFolder (earlier))
        return true;

    const auto name = juce::String (ProgramFolders::folderName) + ".";
    const auto presets = earlier.getChildFile (earlierPresetsFileName);
    const auto settings = earlier.getChildFile (earlierSettingsFileName);

    // Each file on its own, only a file itself (never what a link points to), never over a current one.
    const auto moveFile = [] (const juce::File& from, const juce::File& to)
    {
        struct stat info = {};
        return statOf (from, info) && S_ISREG (info.st_mode) && to.getParentDirectory().createDirectory().wasOk() && moveOne (from, to);
    };

    const bool presetsMoved = moveFile (presets, folders.data.getChildFile (name + SonoplateStorageXML::filenameSuffix));
    const bool settingsMoved = moveFile (settings, folders.settings.getChildFile (name + SettingsStorage::filenameSuffix));

    if (! (presetsMoved && settingsMoved))
        return true;

    // Links inside the folder go as links; what they point to stays.
    return earlier.deleteRecursively (false);
}
