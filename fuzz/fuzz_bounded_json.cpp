// links: sonoplate::entities
// max_len: 65537
// The one bounded JSON reader, on the bytes as text: the device's JSON texts, stored settings and account
// replies all go through it. A text it accepts must be within its limits and written back as JSON that
// reads again.
// The largest input is one byte beyond the reader's 64 KiB, which it refuses.
#include "FuzzSupport.h"
#include "entities/BoundedJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // As the program makes its texts: UTF-8 bytes, invalid sequences included, read by JUCE's own conversion.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));

    juce::var result;
    const auto parsed = boundedjson::parse (text, result);

    if (parsed.failed())
    {
        if (! result.isVoid() || parsed.getErrorMessage().isEmpty())
            std::abort();

        return 0;
    }

    if (text.getNumBytesAsUTF8() > (std::size_t) boundedjson::maximumBytes || boundedjson::nestingDepth (text) > boundedjson::maximumDepth)
        std::abort();

    // What the program writes from a value it read must read again (escapes may make it longer than the
    // bound, so JUCE's own parser reads it back; the depth is the same).
    juce::var again;
    if ((result.isObject() || result.isArray()) && juce::JSON::parse (juce::JSON::toString (result, true), again).failed())
        std::abort();

    return 0;
}
