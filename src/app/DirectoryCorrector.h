// Moves what earlier releases left into the folders this one keeps its files in, once, before anything
// reads them: the previous folder (data and settings together, under JUCE's application-data folder) and
// the older installation's folder beside it.
#pragma once

#include "storage/ProgramFolders.h"

#include <juce_core/juce_core.h>

/*  Both moves go file by file and never over something already at the new name (that one is newer);
    links go as links and are never followed. The previous folder moves only into folders that hold no
    file yet: when they do, they are used and it is left as it is, with a log line. A file that cannot
    be moved (a full disk, an unwritable folder) puts back every file moved before it, and the program
    goes on in the previous folder, with a log line; a file that could only be copied (another file
    system) leaves its original only once every file is in place. Each folder is deleted only when all of
    it moved, without following links out of it.

    The older installation's folder is "SonoPlateEditor" beside the previous folder: its presets and
    settings files move under the current names into the folders in use; it is deleted when both moved.
    Nothing is reported to the user. */
class DirectoryCorrector
{
public:
    // wanted: the folders this release keeps its files in; previous: the folder releases before it used
    // (ProgramFolders::previousFolder() in the program). The folders chosen are settled as the ones in
    // use (ProgramFolders::settle) until the corrector goes.
    DirectoryCorrector (const ProgramFolders& wanted, const juce::File& previous);
    ~DirectoryCorrector();

    static constexpr const char* earlierFolderName = "SonoPlateEditor";
    static constexpr const char* earlierPresetsFileName = "SonoPlates.settings";
    static constexpr const char* earlierSettingsFileName = "SonoPlateEditor.settings";

    // The folders the program uses from now on: wanted, or the previous folder for both when it could
    // not be moved.
    ProgramFolders folders;

    // False only when both files of the older installation moved and its folder could not be deleted.
    bool corrected = true;

    // Moves previous into wanted; the folders to use.
    static ProgramFolders movePreviousFolder (const ProgramFolders& wanted, const juce::File& previous);

    // Moves the older installation's two files from the folder earlier into folders; the outcome as in
    // corrected.
    static bool migrate (const ProgramFolders& folders, const juce::File& earlier);

    JUCE_DECLARE_NON_COPYABLE (DirectoryCorrector)
};
