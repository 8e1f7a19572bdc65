/*
 * Keeps the content packages in one folder and swaps in new versions so that a package's name
 * never shows a half-written file. New text goes to a ".tmp" sibling, and a commit renames it over
 * the package when the bytes differ. A set commit works in a fixed order: journal, ".old" second
 * names, renames, journal removed. Removing the journal is what makes the set final: as long as it
 * exists, construction and the next set commit first try to undo from it.
 */
#include "storage/CacheStorage.h"

#include "storage/BoundedProperties.h"
#include "storage/ContentDocument.h"
#include "storage/ProgramFolders.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#if ! JUCE_WINDOWS
    #include <unistd.h>
#endif

const juce::String CacheStorage::appleLibrarySubFolder { "Application Support" };
const juce::String CacheStorage::folderName { ProgramFolders::folderName };
const juce::String CacheStorage::xmlFolderName { "XML" };
const juce::String CacheStorage::imgFolderName { "img" };

namespace
{
constexpr size_t compareChunkBytes = 4096;
constexpr size_t writeBufferBytes = 16384;
// The loops cast 0 to 5 to XmlFileTypes, so this count has to agree with the enum, the table in
// xmlFileName and the digits "012345" that rollBackCommit accepts.
constexpr int numXmlFileTypes = 6;

// Names a set commit uses beside the packages while it runs.
constexpr const char* commitJournalName = "packages.commit";
constexpr const char* keptAsideSuffix = ".old";
constexpr const char* partialSuffix = ".part"; // an earlier release's copies in the making

// A journal names at most the six packages; anything larger is none of ours.
constexpr juce::int64 maximumJournalBytes = 4096;

bool renameOver (const juce::File& from, const juce::File& to)
{
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

void logPackages (const juce::String& text)
{
    juce::Logger::writeToLog ("Content packages: " + text);
}

} // namespace

bool CacheStorage::identicalFiles (const juce::File& a, const juce::File& b)
{
    if (! a.existsAsFile() || ! b.existsAsFile() || a.getSize() != b.getSize())
        return false;

    juce::FileInputStream inA (a);
    juce::FileInputStream inB (b);

    if (! inA.openedOk() || ! inB.openedOk())
        return false;

    juce::HeapBlock<char> chunkA (compareChunkBytes);
    juce::HeapBlock<char> chunkB (compareChunkBytes);

    for (;;)
    {
        // Equal files of 10000 bytes are read as 4096, 4096, 1808 and then 0 bytes. Differing
        // counts mean that a file changed or a read failed after the size check.
        const int readA = inA.read (chunkA.get(), (int) compareChunkBytes);
        const int readB = inB.read (chunkB.get(), (int) compareChunkBytes);

        if (readA != readB || readA < 0)
            return false;

        // Zero can be the end or a failed read; isExhausted tells them apart, so stopping early
        // counts as different. Two empty files are identical.
        if (readA == 0)
            return inA.isExhausted() && inB.isExhausted();

        if (std::memcmp (chunkA.get(), chunkB.get(), (size_t) readA) != 0)
            return false;
    }
}

juce::File CacheStorage::getCacheStorageRoot()
{
    return ProgramFolders::inUse().data;
}

CacheStorage::CacheStorage()
    : CacheStorage (getCacheStorageRoot())
{
}

// The subfolders are built from the member root, since the parameter has been moved from by then;
// this relies on root being declared before them.
CacheStorage::CacheStorage (juce::File cacheRoot, CacheStorageOptions optionsToUse)
    : options (std::move (optionsToUse))
    , root (std::move (cacheRoot))
    , xmlFolder (root.getChildFile (xmlFolderName))
    , imgFolder (root.getChildFile (imgFolderName))
{
    if (root.isDirectory())
        boundedproperties::makeOwnerOnly (root);

    // The program's own folders hold the database and downloads: its user's alone.
    ProgramFolders::makeOwnerOnlyFolder (xmlFolder);
    ProgramFolders::makeOwnerOnlyFolder (imgFolder);
    enabled = root.getFullPathName().isNotEmpty() && xmlFolder.isDirectory() && imgFolder.isDirectory();

    if (! enabled)
        return;

    // This removes only names in the checked writer's own pattern, so the journal and the ".old"
    // copies are still there for the roll-back below.
    for (const auto& folder : { root, xmlFolder, imgFolder })
        checkedwrite::removeLeftovers (folder);

    // The ".old" copies are surplus only when no journal refers to them. A roll-back that fails
    // leaves the storage enabled: packages can still be read, and CommitTmpXmlFiles tries the
    // roll-back again before it commits.
    if (commitJournal().exists())
        rollBackCommit();
    else
        removeKeptAsideFiles();
}

checkedwrite::Options CacheStorage::writeOptions() const
{
    checkedwrite::Options writing;
    writing.open = options.open;
    return writing;
}

void CacheStorage::commitStep (const juce::String& step) const
{
    if (options.onCommitStep != nullptr)
        options.onCommitStep (step);
}

juce::String CacheStorage::xmlFileName (XmlFileTypes type)
{
    // Indexed by XmlFileTypes.
    static constexpr const char* names[] = { "products.xml", "effects.xml", "artists.xml", "sonoplates.xml", "producttypes.xml", "selecttypes.xml" };
    return juce::isPositiveAndBelow ((int) type, (int) std::size (names)) ? names[(int) type] : "";
}

juce::String CacheStorage::flagFileName (int type)
{
    // Indexed by FlagFileTypes; any other value names a file nobody places.
    static constexpr const char* names[] = { "force_online.flag", "force_init_from_xml.flag" };
    return juce::isPositiveAndBelow (type, (int) std::size (names)) ? names[type] : "NA";
}

// getChildFile with an empty name would give the XML folder itself, so a type outside the table
// gets an empty File, which the writing and committing methods test for.
juce::File CacheStorage::packageFile (XmlFileTypes type) const
{
    const auto name = xmlFileName (type);
    return name.isEmpty() ? juce::File() : xmlFolder.getChildFile (name);
}

juce::File CacheStorage::temporaryFile (XmlFileTypes type) const
{
    const auto package = packageFile (type);
    return package == juce::File() ? juce::File() : package.getSiblingFile (package.getFileName() + ".tmp");
}

juce::File CacheStorage::keptAsideFile (XmlFileTypes type) const
{
    const auto package = packageFile (type);
    return package == juce::File() ? juce::File() : package.getSiblingFile (package.getFileName() + keptAsideSuffix);
}

juce::File CacheStorage::commitJournal() const
{
    return xmlFolder.getChildFile (commitJournalName);
}

bool CacheStorage::WriteXml (XmlFileTypes type, const juce::String& text) const
{
    const auto temporary = temporaryFile (type);

    if (! enabled || text.isEmpty() || temporary == juce::File())
        return false;

    // Emptying comes before the parse so that a refused text cannot leave an earlier temporary
    // behind for a commit to pick up. Callers still have to heed the result, as an empty temporary
    // would be committed like any other.
    if (const auto emptied = checkedwrite::writeText (temporary, {}, writeOptions()); ! emptied)
    {
        logPackages (temporary.getFileName() + " not written: " + emptied.message);
        return false;
    }

    if (appdatabase::parseContentDocument (text) == nullptr)
        return false;

    // A temporary the writer could not complete is the empty one again, never a cut package.
    if (const auto written = checkedwrite::writeText (temporary, text, writeOptions()); ! written)
    {
        logPackages (temporary.getFileName() + " not written: " + written.message);
        return false;
    }

    return true;
}

bool CacheStorage::CommitTmpXmlFile (XmlFileTypes type, bool& changed) const
{
    const auto temporary = temporaryFile (type);
    const auto package = packageFile (type);
    // Set before the outcome is known, so it is also true when the method returns false; look at
    // the return value first.
    changed = true;

    if (temporary == juce::File())
        return false;

    if (identicalFiles (temporary, package))
    {
        changed = false;
        package.setLastModificationTime (juce::Time::getCurrentTime());
        temporary.deleteFile();
        return true;
    }

    // One rename: the package is either the old one or the new one, never missing.
    return std::rename (temporary.getFullPathName().toRawUTF8(), package.getFullPathName().toRawUTF8()) == 0;
}

// A hard link keeps the old bytes reachable after the package is renamed over, because the rename
// replaces the name and not the file behind it.
bool CacheStorage::keepAside (XmlFileTypes type) const
{
    const auto package = packageFile (type);
    const auto keptAside = keptAsideFile (type);

    if (! package.existsAsFile())
        return false;

    // link() refuses a name that is taken.
    keptAside.deleteFile();

    // A second name for the same bytes costs nothing; where links are not to be had, a copy made whole
    // before it appears under that name, so a roll-back never puts a cut copy in the package's place.
    if (::link (package.getFullPathName().toRawUTF8(), keptAside.getFullPathName().toRawUTF8()) == 0)
        return true;

    const auto copied = checkedwrite::copy (package, keptAside, writeOptions());

    if (! copied)
        logPackages (package.getFileName() + " could not be kept aside: " + copied.message);

    return copied.wasOk();
}

bool CacheStorage::CommitTmpXmlFiles (bool& changed) const
{
    changed = false;

    // A leftover journal has to be undone first: removeKeptAsideFiles below would delete the very
    // copies its roll-back needs.
    if (! enabled || (commitJournal().exists() && ! rollBackCommit()))
        return false;

    struct Replacement
    {
        XmlFileTypes type;
        bool hadPackage;
    };

    std::vector<Replacement> replacements;
    std::vector<XmlFileTypes> identical;

    for (int i = 0; i < numXmlFileTypes; ++i)
    {
        const auto type = (XmlFileTypes) i;

        // A temporary that does not exist counts as different. Its rename fails later and the
        // whole set is rolled back, so a set commit needs all six temporaries.
        if (identicalFiles (temporaryFile (type), packageFile (type)))
            identical.push_back (type);
        else
            replacements.push_back ({ type, packageFile (type).exists() });
    }

    if (! replacements.empty())
    {
        // Stale copies must go before the journal exists, since a roll-back takes any ".old" file
        // for the previous version. After a crash right behind the journal it would otherwise put
        // back a package from an older commit.
        removeKeptAsideFiles();

        // Written whole before anything is renamed: whatever happens after it can be undone from it.
        juce::String journal;

        // Replacing products.xml and adding artists.xml gives the lines "0 1" and "2 0": the type
        // number, then 1 when a package stood there before. The format has to match the parser in
        // rollBackCommit.
        for (const auto& replacement : replacements)
            journal << (int) replacement.type << ' ' << (replacement.hadPackage ? 1 : 0) << '\n';

        if (const auto written = checkedwrite::writeText (commitJournal(), journal, writeOptions()); ! written)
        {
            logPackages ("the commit's journal could not be written (" + written.message + "); no package is replaced");
            commitJournal().deleteFile();
            return false;
        }

        commitStep ("journal written");

        // Every old package has its second name before the first one moves.
        for (const auto& replacement : replacements)
        {
            if (! replacement.hadPackage)
                continue;

            if (! keepAside (replacement.type))
            {
                logPackages ("the previous " + packageFile (replacement.type).getFileName() + " could not be kept aside; no package is replaced");
                // Nothing has moved yet, so clearing up is enough. The copies go before the
                // journal: a crash in between leaves a journal that finds nothing to put back.
                removeKeptAsideFiles();
                commitJournal().deleteFile();
                return false;
            }

            commitStep ("kept aside " + packageFile (replacement.type).getFileName());
        }

        for (const auto& replacement : replacements)
        {
            const auto package = packageFile (replacement.type);

            if (! renameOver (temporaryFile (replacement.type), package))
            {
                logPackages (package.getFileName() + " could not be replaced; the previous packages are put back");
                rollBackCommit();
                return false;
            }

            commitStep ("replaced " + package.getFileName());
        }

        // The renames are on the disk before the journal that could undo them goes.
        if (! checkedwrite::syncFolder (xmlFolder))
            logPackages ("the folder could not be synced after the packages were replaced");

        // The set is in place once the journal is gone.
        if (! commitJournal().deleteFile())
        {
            // A journal that stays would undo this set at the next construction anyway, so the set
            // is undone now and reported as failed.
            rollBackCommit();
            return false;
        }

        commitStep ("journal removed");
        // If the process ends before the copies are gone, the next construction removes them, as
        // it finds no journal.
        removeKeptAsideFiles();
        commitStep ("kept copies removed");
    }

    for (const auto type : identical)
    {
        packageFile (type).setLastModificationTime (juce::Time::getCurrentTime());
        temporaryFile (type).deleteFile();
    }

    changed = ! replacements.empty();
    return true;
}

bool CacheStorage::rollBackCommit() const
{
    struct Entry
    {
        XmlFileTypes type;
        bool hadPackage;
    };

    std::vector<Entry> entries;
    bool whole = false;

    {
        juce::FileInputStream in (commitJournal());
        // The read below asks for one byte more than the limit, so that a file of exactly 4096
        // bytes can be told from a longer one.
        juce::MemoryBlock bytes;

        // Whole: one line per replaced package, each of a type number and a flag, every line ended. The
        // checked writer puts it in place all or nothing; anything else was cut or is none of ours.
        if (in.openedOk() && in.readIntoMemoryBlock (bytes, maximumJournalBytes + 1) <= (size_t) maximumJournalBytes)
        {
            const auto text = bytes.toString();
            const auto lines = juce::StringArray::fromLines (text.trimCharactersAtEnd ("\r\n"));
            whole = text.endsWithChar ('\n') && ! lines.isEmpty() && lines.size() <= numXmlFileTypes;

            for (int i = 0; whole && i < lines.size(); ++i)
            {
                const auto fields = juce::StringArray::fromTokens (lines[i], " ", "");
                // One digit from 0 to 5 keeps the cast within the enum; a line "6 1" or "0 2"
                // makes the whole journal unusable.
                whole = fields.size() == 2 && fields[0].length() == 1 && fields[0].containsOnly ("012345") && (fields[1] == "0" || fields[1] == "1");

                if (whole)
                    entries.push_back ({ (XmlFileTypes) fields[0].getIntValue(), fields[1] == "1" });
            }
        }
    }

    // Without the whole journal nobody can tell which packages are new: nothing is put back or removed.
    if (! whole)
    {
        logPackages ("the journal of an interrupted commit (" + commitJournal().getFullPathName()
                     + ") cannot be read whole; the packages and their kept copies stay as they are and no new set is committed");
        return false;
    }

    // In the updates below the call stands before "&& putBack", so one failure does not keep the
    // remaining packages from being tried.
    bool putBack = true;

    for (const auto& entry : entries)
    {
        const auto package = packageFile (entry.type);
        const auto keptAside = keptAsideFile (entry.type);

        // With a copy, the old version is renamed back; if the package was never replaced, both
        // names may be links to one file, and rename() then does nothing and the copy is cleared
        // below. Without a copy, flag 0 means the package is new and is deleted. Flag 1 means it
        // was not kept aside yet or is already back, so it stays.
        if (keptAside.existsAsFile())
            putBack = renameOver (keptAside, package) && putBack;
        else if (! entry.hadPackage && package.existsAsFile())
            putBack = package.deleteFile() && putBack;
    }

    // A journal that could not be carried out stays for the next attempt.
    if (! putBack)
    {
        logPackages ("the previous packages could not all be put back");
        return false;
    }

    if (! checkedwrite::syncFolder (xmlFolder))
        logPackages ("the folder could not be synced after the previous packages were put back");

    // The journal goes last. If only its removal fails, a repeated roll-back finds nothing left to
    // put back.
    removeKeptAsideFiles();
    return commitJournal().deleteFile();
}

// Must not run while a roll-back still depends on the copies.
void CacheStorage::removeKeptAsideFiles() const
{
    for (int i = 0; i < numXmlFileTypes; ++i)
    {
        const auto keptAside = keptAsideFile ((XmlFileTypes) i);
        keptAside.deleteFile();
        keptAside.getSiblingFile (keptAside.getFileName() + partialSuffix).deleteFile();
    }
}

void CacheStorage::RemoveTmpXmlFile (XmlFileTypes type) const
{
    const auto temporary = temporaryFile (type);

    if (temporary != juce::File())
        temporary.deleteFile();
}

void CacheStorage::ReadXml (XmlFileTypes type, juce::String& out) const
{
    out = {};
    const auto package = packageFile (type);

    if (! enabled || ! package.existsAsFile())
        return;

    // A commit during the read replaces the name only; the open stream goes on with the old file's
    // bytes.
    juce::FileInputStream in (package);

    if (in.openedOk())
        out = in.readEntireStreamAsString();
}

bool CacheStorage::FlagIsSet (int type) const
{
    return xmlFolder.getChildFile (flagFileName (type)).existsAsFile();
}
