// links: sonoplate::app
// needs: graphics
// max_len: 1048577
// The file of unsent analytics events, as the next run of the program finds it: restoreInto on the bytes,
// then append, which reads the file again before it writes.
// The largest input is one byte beyond the file's cap (1 MiB), which the reader refuses unread.
#include "FuzzSupport.h"
#include "app/AnalyticsEventsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
juce::File* eventsFile = nullptr;
constexpr int maximumEvents = 100;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    eventsFile = new juce::File (fuzzsupport::useTemporaryHome().getChildFile ("analytics_events.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const analytics::AnalyticsEventsFile file (*eventsFile, maximumEvents);

    if (! eventsFile->replaceWithData (data, size))
        std::abort();

    // Appending reads what is there first and keeps at most the maximum.
    std::deque<analytics::Event> added (1);
    added.front().name = "fuzz";
    if (! file.append (added))
        std::abort();

    std::deque<analytics::Event> queue;
    file.restoreInto (queue);

    if (queue.empty() || static_cast<int> (queue.size()) > maximumEvents || queue.back().name != "fuzz")
        std::abort();

    // The original bytes once more, read as a new run would.
    if (! eventsFile->replaceWithData (data, size))
        std::abort();

    queue.clear();
    file.restoreInto (queue);
    eventsFile->deleteFile();
    return 0;
}
