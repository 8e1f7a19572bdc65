// Where the program keeps its files on a Linux desktop: the XDG base directories, which stand for the
// macOS folders, and the folder releases before this one kept everything in.
#pragma once

#include <juce_core/juce_core.h>

struct ProgramFolders
{
    static constexpr const char* folderName = "SonoPlate";

    juce::File data; // the program's folder: database, presets, pictures, content packages, the instance lock
    juce::File settings; // the settings file's folder

    bool operator== (const ProgramFolders& other) const { return data == other.data && settings == other.settings; }
    bool operator!= (const ProgramFolders& other) const { return ! operator== (other); }

    /*  $XDG_DATA_HOME/SonoPlate and $XDG_CONFIG_HOME/SonoPlate by the base-directory rules: a variable
        that is unset, empty or no absolute path stands for ~/.local/share and ~/.config. A folder is made
        when missing (0700, like the parents made for it) and kept its user's alone. A place where it
        cannot be made or written, or that is no folder of the user's (a file, a link to nothing, another
        user's folder), gives way to the default with a log line. When the default fails too, the data
        folder is its path all the same (nothing can be kept there) and the settings go with the data. */
    static ProgramFolders forDesktop();

    // JUCE's user application-data folder / "Application Support" / "SonoPlate": where every release
    // before this one kept the data and the settings together. Never made.
    static juce::File previousFolder();

    // The folders this run uses: those its start-up settled on (the move of the previous folder may
    // keep that one), else forDesktop().
    static ProgramFolders inUse();

    // Called by the start-up once the previous folder moved or stayed; an empty record forgets it.
    static void settle (const ProgramFolders& folders);

    // A folder at that name itself, not a link to one.
    static bool isRealFolder (const juce::File& folder);

    // Makes the folder when missing (0700) and makes it its user's alone; whether it is a folder now.
    static bool makeOwnerOnlyFolder (const juce::File& folder);
};
