// links: sonoplate::device
// max_len: 65536
// Effect-parameter payloads from the pedal into the effect-value collector, a batch per input: each
// payload is a length byte and that many bytes (the tail when fewer are left), then the batch is delivered.
// The largest input: the program bounds a SysEx frame from the pedal by nothing of its own (JUCE hands
// it on whole), so 64 KiB, far beyond the largest a product sends (a preset dump of a few hundred).
#include "FuzzSupport.h"
#include "device/SysexCommandParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Checks every delivered record against the payload rules: the ignored group never arrives.
class CheckingListener : public juce::MessageListener
{
public:
    void handleMessage (const juce::Message& message) override
    {
        if (const auto* effect = dynamic_cast<const EffectReceivedMessage*> (&message))
        {
            if (effect->groupID == 1)
                std::abort();
            ++received;
        }
    }

    int received = 0;
};

CheckingListener* listener = nullptr;
sysexCommandParser* parser = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    listener = new CheckingListener();
    parser = new sysexCommandParser();
    parser->listener = listener;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const juce::String sonoplateIds[] = { {}, "0123456789abcdef0123456789abcdef" };
    std::size_t position = 0;
    int payloads = 0;

    while (position < size)
    {
        const auto wanted = static_cast<std::size_t> (data[position++]);
        const auto length = std::min (wanted, size - position);

        // An exact-size copy, so a read past the payload's end is caught.
        std::unique_ptr<juce::uint8[]> payload (length > 0 ? new juce::uint8[length] : nullptr);
        if (length > 0)
            std::memcpy (payload.get(), data + position, length);

        parser->handleSetEffectParameters (payload.get(), static_cast<int> (length), sonoplateIds[payloads % 2]);
        position += length;
        ++payloads;
    }

    if (parser->getNumPendingEffects() > payloads)
        std::abort();

    parser->handleEffectChanges();

    if (parser->getNumPendingEffects() != 0)
        std::abort();
    return 0;
}
