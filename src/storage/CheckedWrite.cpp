/*
 * Writes files so that the target's name holds either its old content or all of the new. The other
 * write forms, writeText and copy end in the write that takes a filler. It fills a hidden sibling
 * through a counting stream, syncs it, compares the size on disk with the count, and only then
 * moves it to the target's name. A failure before that point removes the sibling and comes back as
 * a Result. A crash can leave one behind, which removeLeftovers finds by its name.
 */
#include "storage/CheckedWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace checkedwrite
{
namespace
{
constexpr const char* temporarySuffix = ".partial";
constexpr int randomDigits = 8;
constexpr size_t copyChunkBytes = 64 * 1024;

// Room kept in a temporary's name for the dot, the random digits and the suffix, so that the temporary
// of a target whose name is as long as a file system allows still has a name it accepts.
constexpr int maximumTargetNameBytesInTemporary = 200;

class DescriptorStream final : public Stream
{
public:
    explicit DescriptorStream (int descriptorToOwn)
        : descriptor (descriptorToOwn)
    {
    }

    ~DescriptorStream() override { ::close (descriptor); }

    bool write (const void* data, size_t size) override
    {
        const auto* next = static_cast<const char*> (data);

        // A call may take only part of the buffer: if 6000 of 10000 bytes are accepted, next moves
        // on by 6000 and 4000 remain.
        while (size > 0)
        {
            const auto done = ::write (descriptor, next, size);

            if (done < 0 && errno == EINTR)
                continue;

            // Zero counts as a failure, because retrying it could loop forever. An interrupted
            // call wrote nothing and is repeated above.
            if (done <= 0)
                return false;

            next += done;
            size -= static_cast<size_t> (done);
        }

        return true;
    }

    bool sync() override
    {
        for (;;)
        {
            if (::fsync (descriptor) == 0)
                return true;

            if (errno != EINTR)
                return false;
        }
    }

private:
    const int descriptor;

    JUCE_DECLARE_NON_COPYABLE (DescriptorStream)
};

// The filler's view of the stream: every write's result reaches the filler, a refused write is
// remembered, and what was handed over is counted for the size check.
class CountingStream final : public juce::OutputStream
{
public:
    explicit CountingStream (Stream& streamToUse)
        : stream (streamToUse)
    {
    }

    void flush() override {}
    // Refused so that the file only grows; a filler that went back would make the count differ
    // from the size on disk.
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return handed; }

    bool write (const void* data, size_t size) override
    {
        // Once a write was refused, later ones are too, so a filler that ignores the result cannot
        // add bytes after a gap.
        if (refused)
            return false;

        if (size == 0)
            return true;

        if (! stream.write (data, size))
        {
            refused = true;
            return false;
        }

        handed += static_cast<juce::int64> (size);
        return true;
    }

    bool wasRefused() const noexcept { return refused; }
    juce::int64 bytesHanded() const noexcept { return handed; }

private:
    Stream& stream;
    juce::int64 handed = 0;
    bool refused = false;
};

// Drops whole characters, so a UTF-8 sequence is never split: 201 bytes ending in a two-byte
// character become 199.
juce::String cutToBytes (const juce::String& text, int maximumBytes)
{
    auto cut = text;

    while (cut.isNotEmpty() && static_cast<int> (cut.getNumBytesAsUTF8()) > maximumBytes)
        cut = cut.dropLastCharacters (1);

    return cut;
}

// For "products.xml" and a random value of 42 the name is ".products.xml.0000002a.partial". The
// longest is 1 + 200 + 1 + 8 + 8 = 218 bytes. As a sibling of the target it can be renamed into
// place. isTemporaryName tests for this form, so the two have to change together.
juce::File temporaryFor (const juce::File& target)
{
    std::random_device source;
    const auto digits = juce::String::toHexString (static_cast<juce::int64> (source()) & 0xffffffff).paddedLeft ('0', randomDigits);
    return target.getSiblingFile ("." + cutToBytes (target.getFileName(), maximumTargetNameBytesInTemporary) + "." + digits + temporarySuffix);
}

// The size of what stands at the path itself (a link is not followed); -1 when nothing does.
juce::int64 sizeAt (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<juce::int64> (info.st_size) : -1;
}

bool existsAt (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

// Links temporary at target only when nothing stands there; the temporary's own name goes.
int placeWithoutReplacing (const juce::File& temporary, const juce::File& target)
{
    const auto* from = temporary.getFullPathName().toRawUTF8();
    const auto* to = target.getFullPathName().toRawUTF8();

    // The kernel checks for a free name and renames in one step, so a file that appears meanwhile
    // is not overwritten.
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;

    // A file system that knows no such rename still makes a hard link only at a free name.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;

    // For a moment both names lead to the finished file; a crash then leaves a temporary name that
    // removeLeftovers recognises.
    if (::link (from, to) != 0)
        return errno;

    ::unlink (from);
    return 0;
}

Result failed (Outcome outcome, const juce::File& temporary, const juce::String& message)
{
    ::unlink (temporary.getFullPathName().toRawUTF8());
    return { outcome, message };
}
} // namespace

StreamOpener fileStreamOpener (int permissions)
{
    return [permissions] (const juce::File& file) -> std::unique_ptr<Stream>
    {
        // Exclusive creation fails on anything at the name, a dangling link included.
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t> (permissions));

        if (descriptor < 0)
            return nullptr;

        return std::make_unique<DescriptorStream> (descriptor);
    };
}

Result write (const juce::File& target, const Filler& fill, const Options& options)
{
    const auto name = target.getFullPathName();

    if (target == juce::File() || fill == nullptr)
        return { Outcome::cannotOpen, "no file to write" };

    // This saves making content that cannot be placed. The name can still be taken afterwards, so
    // placeWithoutReplacing has the last word.
    if (options.placement == Placement::createOnly && existsAt (target))
        return { Outcome::targetTaken, name + " is there already" };

    const auto temporary = temporaryFor (target);
    const auto open = options.open != nullptr ? options.open : fileStreamOpener (options.permissions);
    auto stream = open (temporary);

    if (stream == nullptr)
        return failed (Outcome::cannotOpen, temporary, "no file can be created beside " + name);

    CountingStream out (*stream);
    const bool made = fill (out);

    // Checked before made, so that a filler that gives up over a refused write is reported as
    // writeFailed and not as abandoned, and one that ignores the refusal does not pass.
    if (out.wasRefused())
        return failed (Outcome::writeFailed, temporary, name + ": the disk refused a write after " + juce::String (out.bytesHanded()) + " bytes");

    if (! made)
        return failed (Outcome::abandoned, temporary, name + ": its content could not be made");

    // The bytes are synced before the rename; otherwise a crash could leave the target's name on
    // content that never reached the disk. The result is kept so that the stream is closed before
    // failed removes the file.
    const bool synced = stream->sync();
    // out still refers to the destroyed stream, so from here only its counters may be used.
    stream.reset();

    if (! synced)
        return failed (Outcome::syncFailed, temporary, name + ": the written bytes could not be synced to the disk");

    // A write can report success for bytes the disk never took: only the size on disk tells.
    if (const auto stored = sizeAt (temporary); stored != out.bytesHanded())
        return failed (Outcome::incomplete,
                       temporary,
                       name + ": only " + juce::String (juce::jmax<juce::int64> (stored, 0)) + " of " + juce::String (out.bytesHanded()) + " bytes reached the disk");

    if (options.placement == Placement::createOnly)
    {
        if (const auto error = placeWithoutReplacing (temporary, target); error != 0)
            return failed (error == EEXIST ? Outcome::targetTaken : Outcome::cannotPlace,
                           temporary,
                           error == EEXIST ? name + " appeared meanwhile" : name + " cannot be put in place: " + juce::String (std::strerror (error)));
    }
    else if (std::rename (temporary.getFullPathName().toRawUTF8(), name.toRawUTF8()) != 0)
    {
        // unlink() inside failed can change errno, so it is saved first.
        const auto error = errno;
        return failed (Outcome::cannotPlace, temporary, name + " cannot be put in place: " + juce::String (std::strerror (error)));
    }

    // The file is in place; only its name's durability is unknown.
    if (! syncFolder (target.getParentDirectory()))
        juce::Logger::writeToLog ("Files: the folder of " + name + " could not be synced after the write");

    return {};
}

Result write (const juce::File& target, const void* data, size_t size, const Options& options)
{
    // Size 0 makes an empty file without touching data, which may then be null. The filler runs
    // within this call, so data has to stay valid only until it returns.
    return write (
        target,
        [data, size] (juce::OutputStream& out)
        { return size == 0 || out.write (data, size); },
        options);
}

Result write (const juce::File& target, const juce::MemoryBlock& data, const Options& options)
{
    return write (target, data.getData(), data.getSize(), options);
}

Result writeText (const juce::File& target, const juce::String& text, const Options& options)
{
    return write (target, text.toRawUTF8(), text.getNumBytesAsUTF8(), options);
}

// The source is opened first, so an unreadable one leaves the target untouched and makes no
// temporary. Only the bytes are copied, not the source's permissions.
Result copy (const juce::File& source, const juce::File& target, const Options& options)
{
    juce::FileInputStream in (source);

    if (! in.openedOk())
        return { Outcome::abandoned, source.getFullPathName() + " cannot be read" };

    return write (
        target,
        [&in] (juce::OutputStream& out)
        {
            juce::HeapBlock<char> chunk (copyChunkBytes);

            for (;;)
            {
                const auto got = in.read (chunk.get(), static_cast<int> (copyChunkBytes));

                if (got < 0)
                    return false;

                // Zero is the end or a failed read; isExhausted decides, and false makes write
                // drop the temporary instead of placing a cut copy.
                if (got == 0)
                    return in.isExhausted();

                if (! out.write (chunk.get(), static_cast<size_t> (got)))
                    return false;
            }
        },
        options);
}

// Stops at the first failure and leaves what was copied before it. A target folder that already
// exists is added to, not cleared.
Result copyFolder (const juce::File& from, const juce::File& to, const Options& options)
{
    if (! from.isDirectory())
        return { Outcome::abandoned, from.getFullPathName() + " is no folder" };

    if (const auto made = to.createDirectory(); made.failed())
        return { Outcome::cannotOpen, to.getFullPathName() + " cannot be created: " + made.getErrorMessage() };

    for (const auto& entry : juce::RangedDirectoryIterator (from, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        const auto target = to.getChildFile (file.getFileName());

        if (entry.isDirectory())
        {
            if (auto copied = copyFolder (file, target, options); ! copied)
                return copied;
        }
        else if (! isTemporaryName (file.getFileName()))
        {
            if (auto copied = copy (file, target, options); ! copied)
                return copied;
        }
    }

    return {};
}

// A rename changes the folder and not the file, so syncing the file alone does not make its new
// name durable. Folders can only be opened for reading, which is enough for fsync().
bool syncFolder (const juce::File& folder)
{
    const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    bool synced = false;

    for (;;)
    {
        if (::fsync (descriptor) == 0)
        {
            synced = true;
            break;
        }

        if (errno != EINTR)
            break;
    }

    ::close (descriptor);
    return synced;
}

// For ".a.0000002a.partial" the body ".a.0000002a" has 11 characters, so digitsStart is 3, with a
// dot before it and eight hex digits from there: accepted. ".0000002a.partial" gives digitsStart 1
// and is refused, because no target name stands before the digits.
bool isTemporaryName (const juce::String& fileName)
{
    const auto suffixLength = static_cast<int> (std::strlen (temporarySuffix));

    if (! fileName.startsWithChar ('.') || ! fileName.endsWith (temporarySuffix))
        return false;

    const auto body = fileName.dropLastCharacters (suffixLength);
    const auto digitsStart = body.length() - randomDigits;

    return digitsStart > 1 && body[digitsStart - 1] == '.' && body.substring (digitsStart).containsOnly ("0123456789abcdef");
}

// Must not run while a write is going on in the folder: that write's temporary has the same form
// and would be deleted. Subfolders are not searched.
void removeLeftovers (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (isTemporaryName (entry.getFile().getFileName()))
            entry.getFile().deleteFile();
}
} // namespace checkedwrite
