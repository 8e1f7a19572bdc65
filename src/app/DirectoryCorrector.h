// Moves the settings and the legacy presets of an earlier installation's folder into the cache root,
// once, before anything reads them.
#pragma once

#include <juce_core/juce_core.h>

/*  The earlier folder is "SonoPlateEditor" beside the cache root. Each file moves on its own and never
    over a file already in the cache root (that one is newer); the earlier folder is deleted only when both
    moved, without following links out of it. Nothing is reported to the user; a failure leaves the files
    where they were. */
class DirectoryCorrector
{
public:
    // cacheRoot: the current cache root (created when missing, as the files move into it).
    explicit DirectoryCorrector (const juce::File& cacheRoot);

    static constexpr const char* earlierFolderName = "SonoPlateEditor";
    static constexpr const char* earlierPresetsFileName = "SonoPlates.settings";
    static constexpr const char* earlierSettingsFileName = "SonoPlateEditor.settings";

    // False only when both files moved and the earlier folder could not be deleted.
    bool corrected = true;

    // Runs the migration for that cache root; the outcome as in corrected.
    static bool migrate (const juce::File& cacheRoot);
};
