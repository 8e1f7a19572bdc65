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
constexpr int numXmlFileTypes = 6;

// Names a set commit uses beside the packages while it runs.
constexpr const char* commitJournalName = "packages.commit";
constexpr const char* keptAsideSuffix = ".old";
constexpr const char* partialSuffix = ".part";

bool renameOver (const juce::File& from, const juce::File& to)
{
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

// A second name for the package's bytes, made whole before it appears under that name: a crash never
// leaves a partial copy that a roll-back would put in the package's place.
bool keepAside (const juce::File& package, const juce::File& keptAside)
{
    if (! package.existsAsFile())
        return false;

    keptAside.deleteFile();

#if ! JUCE_WINDOWS
    if (::link (package.getFullPathName().toRawUTF8(), keptAside.getFullPathName().toRawUTF8()) == 0)
        return true;
#endif

    const auto partial = keptAside.getSiblingFile (keptAside.getFileName() + partialSuffix);
    return package.copyFileTo (partial) && renameOver (partial, keptAside);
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
        const int readA = inA.read (chunkA.get(), (int) compareChunkBytes);
        const int readB = inB.read (chunkB.get(), (int) compareChunkBytes);

        if (readA != readB || readA < 0)
            return false;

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

CacheStorage::CacheStorage (juce::File cacheRoot)
    : root (std::move (cacheRoot))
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

    if (commitJournal().exists())
        rollBackCommit();
    else
        removeKeptAsideFiles();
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

    if (! temporary.replaceWithText ({}))
        return false;

    if (appdatabase::parseContentDocument (text) == nullptr)
        return false;

    juce::FileOutputStream out (temporary, writeBufferBytes);

    if (! out.openedOk())
        return false;

    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.flush();
    return out.getStatus().wasOk();
}

bool CacheStorage::CommitTmpXmlFile (XmlFileTypes type, bool& changed) const
{
    const auto temporary = temporaryFile (type);
    const auto package = packageFile (type);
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

bool CacheStorage::CommitTmpXmlFiles (bool& changed) const
{
    changed = false;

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

        if (identicalFiles (temporaryFile (type), packageFile (type)))
            identical.push_back (type);
        else
            replacements.push_back ({ type, packageFile (type).exists() });
    }

    if (! replacements.empty())
    {
        removeKeptAsideFiles();

        // Written before anything is renamed: whatever happens after it can be undone from it.
        juce::String journal;

        for (const auto& replacement : replacements)
            journal << (int) replacement.type << ' ' << (replacement.hadPackage ? 1 : 0) << '\n';

        if (! commitJournal().replaceWithText (journal))
        {
            commitJournal().deleteFile();
            return false;
        }

        for (const auto& replacement : replacements)
        {
            const auto package = packageFile (replacement.type);

            if ((replacement.hadPackage && ! keepAside (package, keptAsideFile (replacement.type))) || ! renameOver (temporaryFile (replacement.type), package))
            {
                juce::Logger::writeToLog ("Content packages: " + package.getFileName() + " could not be replaced; the previous packages are put back");
                rollBackCommit();
                return false;
            }
        }

        // The set is in place once the journal is gone.
        if (! commitJournal().deleteFile())
        {
            rollBackCommit();
            return false;
        }

        removeKeptAsideFiles();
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
    bool whole = true;

    for (const auto& line : juce::StringArray::fromLines (commitJournal().loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");

        // Only lines of a type number and a flag are ours.
        if (fields.size() != 2 || ! fields[0].containsOnly ("0123456789") || ! juce::isPositiveAndBelow (fields[0].getIntValue(), numXmlFileTypes))
            continue;

        const auto type = (XmlFileTypes) fields[0].getIntValue();
        const auto package = packageFile (type);
        const auto keptAside = keptAsideFile (type);

        if (keptAside.existsAsFile())
            whole = renameOver (keptAside, package) && whole;
        else if (fields[1] == "0" && package.existsAsFile())
            whole = package.deleteFile() && whole;
    }

    // A journal that could not be carried out stays for the next attempt.
    if (! whole)
    {
        juce::Logger::writeToLog ("Content packages: the previous packages could not all be put back");
        return false;
    }

    removeKeptAsideFiles();
    return commitJournal().deleteFile();
}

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

    juce::FileInputStream in (package);

    if (in.openedOk())
        out = in.readEntireStreamAsString();
}

bool CacheStorage::FlagIsSet (int type) const
{
    return xmlFolder.getChildFile (flagFileName (type)).existsAsFile();
}
