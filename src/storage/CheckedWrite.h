// The one way the program writes a file: into a temporary beside the target, every write's result
// checked, synced, its size read back, then renamed into the target's place and the folder synced. Any
// failure removes the temporary and leaves the target as it was.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace checkedwrite
{
// What a write goes through; the opener makes one for each temporary file.
class Stream
{
public:
    virtual ~Stream() = default;

    // Whether the stream took every byte it was handed.
    virtual bool write (const void* data, size_t size) = 0;

    // Whether everything written is on the disk.
    virtual bool sync() = 0;
};

// Creates a new file at the path and opens it for writing; null when it cannot. Tests hand the writer
// streams that fail, or that store only part of their bytes, after a number of bytes.
using StreamOpener = std::function<std::unique_ptr<Stream> (const juce::File& file)>;

// The program's opener: creates the file with the permission bits (less the process's umask), never
// opening one that is there, nor anything through a link.
StreamOpener fileStreamOpener (int permissions = 0644);

enum class Placement
{
    replace, // the new file takes the target's place, whatever file stood there
    createOnly // nothing at the target's name is touched: when anything (a link too) stands there, the write fails
};

struct Options
{
    StreamOpener open; // null: fileStreamOpener (permissions)
    int permissions = 0644;
    Placement placement = Placement::replace;
};

enum class Outcome
{
    written,
    abandoned, // the content's maker gave up
    cannotOpen, // no temporary could be created beside the target (a missing or read-only folder, say)
    writeFailed, // the stream refused a write
    syncFailed,
    incomplete, // the temporary holds fewer bytes than were written: the disk took only part of them
    targetTaken, // createOnly, and something stands at the target's name
    cannotPlace // the temporary could not be renamed into place (it vanished, say)
};

struct Result
{
    Outcome outcome = Outcome::written;
    juce::String message; // what went wrong, naming the file; empty when written

    bool wasOk() const noexcept { return outcome == Outcome::written; }
    explicit operator bool() const noexcept { return wasOk(); }
};

// Receives the stream the content goes to (its writes return whether the file took them); false
// abandons the write.
using Filler = std::function<bool (juce::OutputStream& out)>;

Result write (const juce::File& target, const Filler& fill, const Options& options = {});
Result write (const juce::File& target, const void* data, size_t size, const Options& options = {});
Result write (const juce::File& target, const juce::MemoryBlock& data, const Options& options = {});

// The text's UTF-8 bytes exactly: no byte-order mark, line ends as they are.
Result writeText (const juce::File& target, const juce::String& text, const Options& options = {});

// The bytes of source, read a chunk at a time.
Result copy (const juce::File& source, const juce::File& target, const Options& options = {});

// The folder's files, and its folders' in turn, each copied as copy does into the same place below to
// (created when missing); the first failure ends it. Temporaries of writes cut short are left out.
Result copyFolder (const juce::File& from, const juce::File& to, const Options& options = {});

// Makes the renames done in the folder durable; false when the system refused.
bool syncFolder (const juce::File& folder);

// Removes from the folder the temporaries of writes that a crash cut short.
void removeLeftovers (const juce::File& folder);

// Whether the file name is that of a write's temporary.
bool isTemporaryName (const juce::String& fileName);
} // namespace checkedwrite
