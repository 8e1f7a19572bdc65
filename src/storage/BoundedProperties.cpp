#include "storage/BoundedProperties.h"

#include "entities/Utf8Text.h"
#include "storage/ContentDocument.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boundedproperties
{
namespace
{
constexpr int magicBinary = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');
constexpr int magicCompressed = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');

// The binary form: a little-endian count, then count pairs of NUL-ended UTF-8 texts.
std::optional<juce::StringPairArray> parseBinary (const char* data, size_t size, juce::String& error)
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

    juce::StringPairArray pairs (false);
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

        // JUCE's reader skips an empty key as well.
        if (key.isNotEmpty())
            pairs.set (key, value);
    }

    if (at != size)
    {
        error = juce::String (static_cast<juce::int64> (size - at)) + " bytes after the last entry";
        return std::nullopt;
    }

    return pairs;
}

std::optional<juce::StringPairArray> parseCompressed (const char* data, size_t size, const Limits& limits, juce::String& error)
{
    juce::MemoryInputStream source (data, size, false);
    juce::GZIPDecompressorInputStream inflated (source);
    juce::MemoryOutputStream plain;
    juce::HeapBlock<char> chunk (65536);

    for (;;)
    {
        const auto got = inflated.read (chunk.get(), 65536);

        if (got <= 0)
            break;

        if (static_cast<juce::int64> (plain.getDataSize()) + got > limits.maximumDecodedBytes)
        {
            error = "it inflates beyond " + juce::String (limits.maximumDecodedBytes) + " bytes";
            return std::nullopt;
        }

        plain.write (chunk.get(), static_cast<size_t> (got));
    }

    return parseBinary (static_cast<const char*> (plain.getData()), plain.getDataSize(), error);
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
std::optional<juce::StringPairArray> parseXml (const char* data, size_t size, juce::String& error)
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

    juce::StringPairArray pairs (false);

    for (auto* element : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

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

        pairs.set (name, value);
    }

    return pairs;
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
        return parseBinary (bytes + 4, size - 4, error);

    return parseXml (bytes, size, error);
}

std::optional<juce::StringPairArray> readFile (const juce::File& file, const Limits& limits, juce::String& error)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
    {
        error = "cannot be opened";
        return std::nullopt;
    }

    // Read one byte past the cap, so a file that grew after its size was asked is still caught.
    juce::MemoryBlock bytes;
    const auto read = in.readIntoMemoryBlock (bytes, limits.maximumFileBytes + 1);

    if (static_cast<juce::int64> (read) > limits.maximumFileBytes)
    {
        error = "larger than " + juce::String (limits.maximumFileBytes) + " bytes";
        return std::nullopt;
    }

    return parse (bytes.getData(), bytes.getSize(), limits, error);
}

juce::MemoryBlock encode (const juce::StringPairArray& pairs)
{
    juce::MemoryOutputStream content;
    content.writeInt (magicCompressed);

    {
        juce::GZIPCompressorOutputStream zipped (content, 9);
        zipped.writeInt (pairs.size());

        for (int i = 0; i < pairs.size(); ++i)
        {
            zipped.writeString (pairs.getAllKeys()[i]);
            zipped.writeString (pairs.getAllValues()[i]);
        }

        zipped.flush();
    }

    return content.getMemoryBlock();
}

bool writeFile (const juce::File& file, const juce::StringPairArray& pairs)
{
    const auto content = encode (pairs);
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    const auto descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);

    if (descriptor < 0)
        return false;

    const auto* data = static_cast<const char*> (content.getData());
    size_t written = 0;

    while (written < content.getSize())
    {
        const auto n = ::write (descriptor, data + written, content.getSize() - written);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            break;

        written += static_cast<size_t> (n);
    }

    const bool complete = written == content.getSize() && ::fsync (descriptor) == 0;
    ::close (descriptor);

    if (! complete || ::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        temporary.deleteFile();
        return false;
    }

    return true;
}

bool makeOwnerOnly (const juce::File& file)
{
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || S_ISLNK (info.st_mode))
        return false;

    const auto wanted = S_ISDIR (info.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR);
    return (info.st_mode & 07777) == wanted || ::chmod (file.getFullPathName().toRawUTF8(), wanted) == 0;
}

CheckedFile::CheckedFile (const juce::File& file, const Limits& limits, const juce::String& what)
{
    if (! file.exists())
        return;

    juce::String error;

    if (readFile (file, limits, error))
    {
        makeOwnerOnly (file);
        return;
    }

    auto aside = file.getSiblingFile (file.getFileName() + ".refused");

    if (aside.exists())
        aside = aside.getNonexistentSibling();

    if (file.moveFileTo (aside))
        logLine (what, file.getFileName() + " refused (" + error + "); moved aside to " + aside.getFileName() + ", defaults in use");
    else if (file.deleteFile())
        logLine (what, file.getFileName() + " refused (" + error + ") and could not be moved aside; removed, defaults in use");
    else
        logLine (what, file.getFileName() + " refused (" + error + ") and can be neither moved nor removed");
}

namespace
{
juce::PropertiesFile::Options withoutOwnSaving (juce::PropertiesFile::Options options)
{
    options.millisecondsBeforeSaving = -1;
    return options;
}
} // namespace

PropertiesFile::PropertiesFile (const juce::File& file, const juce::PropertiesFile::Options& options, const Limits& limits, const juce::String& what)
    : CheckedFile (file, limits, what)
    , juce::PropertiesFile (file, withoutOwnSaving (options))
    , millisecondsBeforeSaving (options.millisecondsBeforeSaving)
{
}

PropertiesFile::~PropertiesFile()
{
    saveTimer.stopTimer();
    saveNow();
}

bool PropertiesFile::saveNow()
{
    const juce::ScopedLock hold (getLock());

    if (! needsToBeSaved())
        return true;

    if (! writeFile (getFile(), getAllProperties()))
        return false;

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
