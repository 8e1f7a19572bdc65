// The cache root (the application's per-user data folder) with its "XML" folder of downloaded content
// packages and its "img" folder of pictures.
#pragma once

#include "storage/CheckedWrite.h"

#include <juce_core/juce_core.h>

#include <functional>

// What a cache storage writes its files with, and what tests watch a set commit through.
struct CacheStorageOptions
{
    checkedwrite::StreamOpener open; // null: the writer's own

    // Called after each step of a set commit that changes a file, with its name ("journal written",
    // "kept aside products.xml", "replaced products.xml", "journal removed", ...); a test stops the
    // process there.
    std::function<void (const juce::String& step)> onCommitStep;
};

/*  Package files are written in two steps: WriteXml writes the temporary beside the package, then the
    caller commits it (it replaces the package when the bytes differ) or removes it. The paths and the
    enabled flag are fixed at construction; there is no other state, so any thread may call, but one
    writer of the packages at a time (the content threads take turns). */
class CacheStorage
{
public:
    enum XmlFileTypes
    {
        products = 0,
        effects = 1,
        artists = 2,
        sonoplates = 3,
        productTypes = 4,
        selectTypes = 5
    };

    enum FlagFileTypes
    {
        forceOnline = 0,
        forceInitFromXml = 1
    };

    static const juce::String appleLibrarySubFolder; // "Application Support": only in the previous folder's path
    static const juce::String folderName; // "SonoPlate"
    static const juce::String xmlFolderName; // "XML"
    static const juce::String imgFolderName; // "img"

    // The program's folder this run uses (ProgramFolders::inUse: $XDG_DATA_HOME/SonoPlate, or the
    // previous folder when the start-up could not move it), made when missing; a folder that cannot be
    // made is returned all the same.
    static juce::File getCacheStorageRoot();

    // On getCacheStorageRoot().
    CacheStorage();

    // On the given root; creates its "XML" and "img" folders when missing. Enabled when both exist. A
    // set commit that a crash cut short is rolled back here, and what writes cut short left in the three
    // folders is removed.
    explicit CacheStorage (juce::File cacheRoot, CacheStorageOptions options = {});

    // Writes the temporary of the package through the checked writer: false when disabled, for empty
    // text (nothing touched), for text that parseContentDocument refuses (the temporary is left empty),
    // or when the write failed (logged; the temporary is then empty or missing, never cut). The bytes
    // are written exactly as given.
    bool WriteXml (XmlFileTypes type, const juce::String& text) const;

    // Puts the temporary in the package's place when their bytes differ (changed true), in one rename;
    // when they are identical, touches the package's modification time and deletes the temporary
    // (changed false). Returns whether the package now holds the new content: false when the rename
    // failed, which leaves the old package as it was.
    bool CommitTmpXmlFile (XmlFileTypes type, bool& changed) const;

    /*  Commits the six temporaries as one set: afterwards either every package holds its new content or
        every package is as it was (a package that did not exist is absent again). Packages whose
        temporary is identical are only touched, as by CommitTmpXmlFile. A journal naming the packages
        to replace is written, and each of them is kept aside under a second name, before the first
        rename: when either cannot be written, nothing moves. When a rename fails the kept packages are
        put back, and a journal found at construction (a commit cut short by a crash) is rolled back the
        same way. changed: some package was replaced. False when the set could not be committed (and
        logged); the temporaries that were not used stay for the caller to remove. */
    bool CommitTmpXmlFiles (bool& changed) const;

    void RemoveTmpXmlFile (XmlFileTypes type) const;

    // The package's text, or empty text when disabled or missing.
    void ReadXml (XmlFileTypes type, juce::String& out) const;

    // Whether the marker file of that type exists in the XML folder as a file ("NA" for other values).
    bool FlagIsSet (int type) const;

    // Byte-for-byte equality, read in chunks; anything missing or unreadable counts as different.
    static bool identicalFiles (const juce::File& a, const juce::File& b);

    static juce::String xmlFileName (XmlFileTypes type); // empty for a value outside the table
    static juce::String flagFileName (int type);

    bool isEnabled() const noexcept { return enabled; }
    const juce::File& getRoot() const noexcept { return root; }
    const juce::File& getXmlFolder() const noexcept { return xmlFolder; }
    const juce::File& getImgFolder() const noexcept { return imgFolder; }

private:
    juce::File packageFile (XmlFileTypes type) const;
    juce::File temporaryFile (XmlFileTypes type) const;
    juce::File keptAsideFile (XmlFileTypes type) const;
    juce::File commitJournal() const;

    // Puts back the packages a journal names and removes the journal; true when all were put back. A
    // journal that cannot be read whole is said so in the log and nothing is touched: every package
    // and kept copy stays.
    bool rollBackCommit() const;
    void removeKeptAsideFiles() const;
    bool keepAside (XmlFileTypes type) const;
    void commitStep (const juce::String& step) const;
    checkedwrite::Options writeOptions() const;

    CacheStorageOptions options;
    bool enabled = false;
    juce::File root;
    juce::File xmlFolder;
    juce::File imgFolder;
};
