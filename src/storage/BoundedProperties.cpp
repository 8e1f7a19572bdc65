#include "storage/BoundedProperties.h"

#include "entities/StringPairs.h"
#include "entities/Utf8Text.h"
#include "storage/ContentDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace boundedproperties
{
namespace
{
constexpr int magicBinary = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int magicCompressed = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

// The entries in file order, a repeated key found through a hash: JUCE's reader searches every key so
// far for each entry, so a file of many distinct keys held the start for minutes.
class Entries
{
public:
    explicit Entries (const Limits& limitsToUse)
        : limits (limitsToUse)
    {
    }

    // False, with the reason in error, when the entry breaks a cap.
    bool add (const juce::String& key, const juce::String& value, juce::String& error)
    {
        if (++count > limits.maximumEntries)
        {
            error = "more than " + juce::String (limits.maximumEntries) + " entries";
            return false;
        }

        // JUCE's reader skips an empty key as well.
        if (key.isEmpty())
            return true;

        const auto [found, added] = places.try_emplace (key, keys.size());

        if (added)
        {
            keys.add (key);
            values.add (value);
        }
        else
        {
            values.set (found->second, value);
        }

        return true;
    }

    juce::StringPairArray take() const { return stringpairs::ofDistinctKeys (keys, values, false); }

private:
    const Limits& limits;
    int count = 0;
    juce::StringArray keys, values;
    std::unordered_map<juce::String, int> places;
};

// The binary form: a little-endian count, then count pairs of NUL-ended UTF-8 texts.
std::optional<juce::StringPairArray> parseBinary (const char* data, size_t size, const Limits& limits, juce::String& error)
{
    if (size < 4)
    {
        error = "no entry count";
        return std::nullopt;
    }

    const auto count = static_cast<juce::int64> (static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (data)));

    // Each pair takes two bytes at least.
    if (count < 0 || count > static_cast<juce::int64> ((size - 4) / 2))
    {
        error = "an entry count of " + juce::String (count) + " the file cannot hold";
        return std::nullopt;
    }

    if (count > limits.maximumEntries)
    {
        error = "an entry count of " + juce::String (count) + ", more than " + juce::String (limits.maximumEntries);
        return std::nullopt;
    }

    Entries entries (limits);
    size_t at = 4;

    const auto nextText = [&] (juce::String& text)
    {
        const auto* end = static_cast<const char*> (std::memchr (data + at, 0, size - at));

        if (end == nullptr)
            return false;

        const auto length = static_cast<size_t> (end - (data + at));

        // Strictly: JUCE's reader copies an overlong sequence past the end of its copy.
        if (! utf8text::isWellFormed (data + at, length))
            return false;

        text = juce::String::fromUTF8 (data + at, static_cast<int> (length));
        at += length + 1;
        return true;
    };

    for (juce::int64 i = 0; i < count; ++i)
    {
        juce::String key, value;

        if (! nextText (key) || ! nextText (value))
        {
            error = "entry " + juce::String (i + 1) + " is not a pair of UTF-8 texts";
            return std::nullopt;
        }

        if (! entries.add (key, value, error))
            return std::nullopt;
    }

    if (at != size)
    {
        error = juce::String (static_cast<juce::int64> (size - at)) + " bytes after the last entry";
        return std::nullopt;
    }

    return entries.take();
}

// Inflates the zlib stream into plain, at most limit bytes; a damaged stream gives what came before the
// damage, as it does for JUCE's reader. False when there is more than limit.
bool inflateWithin (const char* data, size_t size, juce::int64 limit, juce::MemoryOutputStream& plain)
{
    juce::MemoryInputStream source (data, size, false);
    juce::GZIPDecompressorInputStream inflated (source);
    juce::HeapBlock<char> chunk (65536);

    for (;;)
    {
        const auto got = inflated.read (chunk.get(), 65536);

        if (got <= 0)
            return true;

        if (static_cast<juce::int64> (plain.getDataSize()) + got > limit)
            return false;

        plain.write (chunk.get(), static_cast<size_t> (got));
    }
}

std::optional<juce::StringPairArray> parseCompressed (const char* data, size_t size, const Limits& limits, juce::String& error)
{
    juce::MemoryOutputStream plain;

    if (! inflateWithin (data, size, limits.maximumDecodedBytes, plain))
    {
        error = "it inflates beyond " + juce::String (limits.maximumDecodedBytes) + " bytes";
        return std::nullopt;
    }

    return parseBinary (static_cast<const char*> (plain.getData()), plain.getDataSize(), limits, error);
}

bool containsBytes (const void* data, size_t size, const juce::String& text)
{
    const auto* begin = static_cast<const char*> (data);
    const auto* needle = text.toRawUTF8();
    const auto* end = begin + size;
    return std::search (begin, end, needle, needle + text.getNumBytesAsUTF8()) != end;
}

// JUCE's parser turns a malformed character reference into any number, which its writer would write as
// bytes that are no UTF-8: such a text is refused, so what is read can be written and read again.
bool isUnicodeText (const juce::String& text)
{
    return utf8text::isWellFormed (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// JUCE writes an element that follows text as if it had a line format, and with the single-line format
// its own reader uses for a value's XML that is a null pointer: such values are refused.
bool hasElementAfterText (const juce::XmlElement& element)
{
    bool textSeen = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
            textSeen = true;
        else if (textSeen || hasElementAfterText (*child))
            return true;
    }

    return false;
}

// The form JUCE's properties file writes as XML, through the parser that refuses what JUCE's would
// choke on (a DOCTYPE, deep nesting, instructions before text).
std::optional<juce::StringPairArray> parseXml (const char* data, size_t size, const Limits& limits, juce::String& error)
{
    if (! utf8text::isWellFormed (data, size))
    {
        error = "neither a binary form nor UTF-8 text";
        return std::nullopt;
    }

    const auto document = appdatabase::parseContentDocument (juce::String::fromUTF8 (data, static_cast<int> (size)));

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
    {
        error = "no properties document, or one the safe parser refuses";
        return std::nullopt;
    }

    Entries entries (limits);

    for (auto* element : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isEmpty())
        {
            if (! entries.add (name, {}, error))
                return std::nullopt;

            continue;
        }

        auto* child = element->getFirstChildElement();

        if (child != nullptr && hasElementAfterText (*child))
        {
            error = "a value whose XML has elements after text";
            return std::nullopt;
        }

        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : element->getStringAttribute ("val");

        if (! isUnicodeText (name) || ! isUnicodeText (value))
        {
            error = "a value that is no Unicode text";
            return std::nullopt;
        }

        if (! entries.add (name, value, error))
            return std::nullopt;
    }

    return entries.take();
}

void logLine (const juce::String& what, const juce::String& text)
{
    juce::Logger::writeToLog (what + ": " + text);
}
} // namespace

std::optional<juce::StringPairArray> parse (const void* data, size_t size, const Limits& limits, juce::String& error)
{
    if (static_cast<juce::int64> (size) > limits.maximumFileBytes)
    {
        error = "larger than " + juce::String (limits.maximumFileBytes) + " bytes";
        return std::nullopt;
    }

    // An empty file holds nothing, as for JUCE's reader.
    if (size == 0)
        return juce::StringPairArray (false);

    const auto* bytes = static_cast<const char*> (data);
    const auto magic = size >= 4 ? static_cast<int> (juce::ByteOrder::littleEndianInt (bytes)) : 0;

    if (magic == magicCompressed)
        return parseCompressed (bytes + 4, size - 4, limits, error);

    if (magic == magicBinary)
        return parseBinary (bytes + 4, size - 4, limits, error);

    return parseXml (bytes, size, limits, error);
}

std::optional<juce::StringPairArray> readFile (const juce::File& file, const Limits& limits, juce::String& error, juce::MemoryBlock* bytesRead)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
    {
        error = "cannot be opened";
        return std::nullopt;
    }

    // Read one byte past the cap, so a file that grew after its size was asked is still caught.
    juce::MemoryBlock ownBytes;
    auto& bytes = bytesRead != nullptr ? *bytesRead : ownBytes;
    bytes.reset();
    const auto read = in.readIntoMemoryBlock (bytes, limits.maximumFileBytes + 1);

    if (static_cast<juce::int64> (read) > limits.maximumFileBytes)
    {
        error = "larger than " + juce::String (limits.maximumFileBytes) + " bytes";
        return std::nullopt;
    }

    return parse (bytes.getData(), bytes.getSize(), limits, error);
}

bool holdsText (const juce::MemoryBlock& bytes, const juce::String& text, const Limits& limits)
{
    if (containsBytes (bytes.getData(), bytes.getSize(), text))
        return true;

    const auto* data = static_cast<const char*> (bytes.getData());

    if (bytes.getSize() < 4 || static_cast<int> (juce::ByteOrder::littleEndianInt (data)) != magicCompressed)
        return false;

    // What inflates beyond the limit is no file an older release wrote.
    juce::MemoryOutputStream plain;
    inflateWithin (data + 4, bytes.getSize() - 4, limits.maximumDecodedBytes, plain);
    return containsBytes (plain.getData(), plain.getDataSize(), text);
}

juce::MemoryBlock encode (const juce::StringPairArray& pairs)
{
    return encode (pairs.getAllKeys(), pairs.getAllValues());
}

juce::MemoryBlock encode (const juce::StringArray& keys, const juce::StringArray& values)
{
    jassert (keys.size() == values.size());
    juce::MemoryOutputStream content;
    content.writeInt (magicCompressed);

    {
        juce::GZIPCompressorOutputStream zipped (content, 9);
        zipped.writeInt (keys.size());

        for (int i = 0; i < keys.size(); ++i)
        {
            zipped.writeString (keys[i]);
            zipped.writeString (values[i]);
        }

        zipped.flush();
    }

    return content.getMemoryBlock();
}

checkedwrite::Result writeFile (const juce::File& file, const juce::StringPairArray& pairs, const checkedwrite::StreamOpener& open)
{
    checkedwrite::Options writing;
    writing.open = open;
    writing.permissions = S_IRUSR | S_IWUSR;
    return checkedwrite::write (file, encode (pairs), writing);
}

bool makeOwnerOnly (const juce::File& file)
{
    struct stat info
    {
    };

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || S_ISLNK (info.st_mode))
        return false;

    const mode_t wanted = S_ISDIR (info.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
    return (info.st_mode & 07777) == wanted || ::chmod (file.getFullPathName().toRawUTF8(), wanted) == 0;
}

CheckedFile::CheckedFile (const juce::File& file, const Limits& limits, const juce::String& what, const juce::String& secretKey)
{
    if (! file.exists())
        return;

    juce::String error;
    juce::MemoryBlock bytes;

    if (auto entries = readFile (file, limits, error, &bytes))
    {
        checkedEntries = std::move (*entries);
        makeOwnerOnly (file);
        return;
    }

    const auto refused = file.getFileName() + " refused (" + error + ")";

    // What an older release kept there is not left beside the file for anyone to read.
    if (secretKey.isNotEmpty() && holdsText (bytes, secretKey, limits))
    {
        if (file.deleteFile())
            logLine (what, refused + "; it holds \"" + secretKey + "\", so it is removed, not moved aside; defaults in use");
        else
            logLine (what, refused + "; it holds \"" + secretKey + "\" and cannot be removed");

        return;
    }

    auto aside = file.getSiblingFile (file.getFileName() + ".refused");

    if (aside.exists())
        aside = aside.getNonexistentSibling();

    // Owner only before the move, so the copy aside is never readable by others.
    makeOwnerOnly (file);

    // A rename beside it, never a copy: the refused bytes are kept as they are or not at all.
    if (std::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
        logLine (what, refused + "; moved aside to " + aside.getFileName() + ", defaults in use");
    else if (file.deleteFile())
        logLine (what, refused + " and could not be moved aside; removed, defaults in use");
    else
        logLine (what, refused + " and can be neither moved nor removed");
}

namespace
{
// JUCE's base is given no file, so it neither reads nor writes one, and never saves by itself.
juce::PropertiesFile::Options withoutOwnSaving (juce::PropertiesFile::Options options)
{
    // The entries were made with keys compared case-sensitively.
    jassert (! options.ignoreCaseOfKeyNames);
    options.millisecondsBeforeSaving = -1;
    return options;
}
} // namespace

PropertiesFile::PropertiesFile (const juce::File& fileToUse,
                                const juce::PropertiesFile::Options& options,
                                const Limits& limits,
                                const juce::String& whatToLog,
                                const juce::String& secretKey,
                                checkedwrite::StreamOpener openToUse)
    : CheckedFile (fileToUse, limits, whatToLog, secretKey)
    , juce::PropertiesFile (juce::File(), withoutOwnSaving (options))
    , file (fileToUse)
    , what (whatToLog)
    , open (std::move (openToUse))
    , millisecondsBeforeSaving (options.millisecondsBeforeSaving)
{
    takeEntries (std::move (checkedEntries));
}

PropertiesFile::PropertiesFile (const juce::File& fileToUse,
                                const juce::PropertiesFile::Options& options,
                                juce::StringPairArray entries,
                                const juce::String& whatToLog,
                                checkedwrite::StreamOpener openToUse)
    : juce::PropertiesFile (juce::File(), withoutOwnSaving (options))
    , file (fileToUse)
    , what (whatToLog)
    , open (std::move (openToUse))
    , millisecondsBeforeSaving (options.millisecondsBeforeSaving)
{
    takeEntries (std::move (entries));
}

PropertiesFile::~PropertiesFile()
{
    saveTimer.stopTimer();
    saveNow();
}

void PropertiesFile::takeEntries (juce::StringPairArray entries)
{
    const juce::ScopedLock hold (getLock());
    getAllProperties() = std::move (entries);
    checkedEntries.clear();
}

void PropertiesFile::replaceAllWith (const juce::StringArray& keys, const juce::StringArray& values)
{
    const juce::ScopedLock hold (getLock());
    getAllProperties() = stringpairs::ofDistinctKeys (keys, values, false);
    propertyChanged();
}

bool PropertiesFile::saveNow()
{
    const juce::ScopedLock hold (getLock());

    if (! needsToBeSaved())
        return true;

    if (const auto written = writeFile (file, getAllProperties(), open); ! written)
    {
        logLine (what, "not saved, the file stays as it was: " + written.message);
        return false;
    }

    setNeedsToBeSaved (false);
    return true;
}

void PropertiesFile::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();

    if (millisecondsBeforeSaving > 0)
        saveTimer.startTimer (millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveNow();
}
} // namespace boundedproperties
