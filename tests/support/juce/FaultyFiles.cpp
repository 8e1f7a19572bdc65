/*
 * Plays file faults underneath the checked writer, so tests can see how it copes with them. The
 * opener reads the current fault from a state shared with the FaultyFiles object on each open,
 * then passes the file through, refuses it or wraps the real stream in a FaultyStream. A stream
 * keeps the fault it was opened with; a later set() affects only later opens.
 */
#include "support/juce/FaultyFiles.h"

#include <cstring>

namespace testsupport
{
namespace
{
// The writer's temporary: "." + the target's name + "." + eight hexadecimal digits + ".partial".
constexpr int temporaryAdditionLength = 1 + 8 + 8;

class FaultyStream final : public checkedwrite::Stream
{
public:
    FaultyStream (std::unique_ptr<checkedwrite::Stream> realStream, juce::File fileToWrite, FileFault faultToPlay, juce::int64 afterBytesToUse, std::shared_ptr<std::atomic<int>> strikeCount)
        : real (std::move (realStream))
        , file (std::move (fileToWrite))
        , fault (faultToPlay)
        , afterBytes (afterBytesToUse)
        , strikes (std::move (strikeCount))
    {
    }

    bool write (const void* data, size_t size) override
    {
        // With a limit of 100 and 80 bytes written, a write of 50 has room for 20. The other
        // faults pass writes uncapped, so the difference can go negative and must be clamped
        // before the unsigned cast.
        const auto room = static_cast<size_t> (juce::jmax<juce::int64> (0, afterBytes - written));
        const auto passing = juce::jmin (room, size);

        if (fault != FileFault::refuseAfter && fault != FileFault::keepOnlyFirst)
            return pass (data, size);

        if (passing > 0 && ! pass (data, passing))
            return false;

        // A write that ends exactly at the limit is no strike; the first byte beyond it is.
        if (passing == size)
            return true;

        // Each write call past the limit counts. keepOnlyFirst reports success although the rest
        // was dropped, refuseAfter reports the failure.
        ++*strikes;
        return fault == FileFault::keepOnlyFirst;
    }

    bool sync() override
    {
        if (fault == FileFault::failSync)
        {
            ++*strikes;
            return false;
        }

        if (! real->sync())
            return false;

        // Deletes only after the real sync succeeded and still returns true, so the writer goes on
        // without its file.
        if (fault == FileFault::vanishBeforeRename)
        {
            ++*strikes;
            file.deleteFile();
        }

        return true;
    }

private:
    bool pass (const void* data, size_t size)
    {
        written += static_cast<juce::int64> (size);
        return real->write (data, size);
    }

    std::unique_ptr<checkedwrite::Stream> real;
    const juce::File file;
    const FileFault fault;
    const juce::int64 afterBytes;
    const std::shared_ptr<std::atomic<int>> strikes;
    juce::int64 written = 0;
};
} // namespace

FaultyFiles::FaultyFiles (FileFault faultToPlay, juce::int64 afterBytesToUse, Selector strikesFiles)
{
    set (faultToPlay, afterBytesToUse, std::move (strikesFiles));
}

void FaultyFiles::set (FileFault faultToPlay, juce::int64 afterBytesToUse, Selector strikesFiles)
{
    const juce::ScopedLock hold (state->lock);
    state->fault = faultToPlay;
    state->afterBytes = afterBytesToUse;
    state->selector = std::move (strikesFiles);
}

FaultyFiles::Selector FaultyFiles::named (const juce::String& targetFileName)
{
    return [targetFileName] (const juce::String& name)
    { return name == targetFileName; };
}

juce::String FaultyFiles::targetNameOf (const juce::File& temporary)
{
    const auto name = temporary.getFileName();
    // The start index skips the leading dot and the constant 17 covers the suffix:
    // ".a.db.0123abcd.partial" has 22 characters, and substring (1, 5) gives "a.db". Other names
    // come back unchanged.
    return checkedwrite::isTemporaryName (name) ? name.substring (1, name.length() - temporaryAdditionLength) : name;
}

checkedwrite::StreamOpener FaultyFiles::opener() const
{
    // Capturing the shared state lets the opener outlive the FaultyFiles object.
    return [state = state] (const juce::File& file) -> std::unique_ptr<checkedwrite::Stream>
    {
        const auto real = checkedwrite::fileStreamOpener();
        FileFault fault;
        juce::int64 afterBytes;
        Selector selector;

        {
            // Copies the settings under the lock so they belong together, and lets the selector
            // run after its release.
            const juce::ScopedLock hold (state->lock);
            fault = state->fault;
            afterBytes = state->afterBytes;
            selector = state->selector;
        }

        ++state->opens;
        // Points at the counter but shares ownership of the whole state, so a stream can still
        // count after everything else has let go.
        const std::shared_ptr<std::atomic<int>> strikes (state, &state->strikes);

        if (fault == FileFault::none || (selector != nullptr && ! selector (targetNameOf (file))))
            return real (file);

        // Decided before the real opener runs, so no file appears on disk.
        if (fault == FileFault::cannotCreate)
        {
            ++*strikes;
            return nullptr;
        }

        auto stream = real (file);

        if (stream == nullptr)
            return nullptr;

        return std::make_unique<FaultyStream> (std::move (stream), file, fault, afterBytes, strikes);
    };
}
} // namespace testsupport
