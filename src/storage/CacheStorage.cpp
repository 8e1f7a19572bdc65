#include "storage/CacheStorage.h"

#include "storage/ContentDocument.h"

#include <cstdio>
#include <cstring>
#include <iterator>

const juce::String CacheStorage::appleLibrarySubFolder { "Application Support" };
const juce::String CacheStorage::folderName { "SonoPlate" };
const juce::String CacheStorage::xmlFolderName { "XML" };
const juce::String CacheStorage::imgFolderName { "img" };

namespace
{
constexpr size_t compareChunkBytes = 4096;
constexpr size_t writeBufferBytes = 16384;

juce::File existingFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

// Byte-for-byte equality, read in chunks; anything missing or unreadable counts as different.
bool identicalFiles (const juce::File& a, const juce::File& b)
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
} // namespace

juce::File CacheStorage::getCacheStorageRoot()
{
    const auto support = existingFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (appleLibrarySubFolder));
    return existingFolder (support.getChildFile (folderName));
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
    existingFolder (xmlFolder);
    existingFolder (imgFolder);
    enabled = root.getFullPathName().isNotEmpty() && xmlFolder.isDirectory() && imgFolder.isDirectory();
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
