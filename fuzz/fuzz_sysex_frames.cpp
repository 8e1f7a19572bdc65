// links: sonoplate::device
// max_len: 149805
// Bytes from the pedal: SysexHelpers::readHeader and readFrame, the texts read from the unpacked
// payload as the incoming commands read them, then the payload as a hardware-status package into the
// parser of every family, made by the factory the application installs.
// The largest input is the longest frame a connection takes (SysexHelpers::maximumFrameBytes).
#include "FuzzSupport.h"
#include "device/HardwareStatusParsers.h"
#include "device/SysexHelpers.h"
#include "device/SysexText.h"
#include "products/HardwareStatusParserNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
class CountingListener : public juce::MessageListener
{
public:
    void handleMessage (const juce::Message&) override { ++received; }
    int received = 0;
};

struct Parsers
{
    CountingListener listener;
    std::vector<std::unique_ptr<HardwareStatusPackageParser>> all;
};

Parsers* parsers = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    parsers = new Parsers();
    const DeviceHardwareStatusParserFactory factory;

    for (const auto* name : productDefinitions::HardwareStatusParserNames::all)
    {
        auto parser = factory.createParser (name, 1, true);
        if (parser == nullptr)
            std::abort();
        parser->potentiometerListener = &parsers->listener;
        parser->dipSwitchListener = &parsers->listener;
        parser->toggleSwitchListener = &parsers->listener;
        parser->adcValueListener = &parsers->listener;
        parser->expressionPedalSenseListener = &parsers->listener;
        parsers->all.push_back (std::move (parser));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static_assert (SysexHelpers::maximumFrameBytes == 149805, "max_len above follows the frame bound");

    const auto header = SysexHelpers::readHeader (data, size);
    auto frame = SysexHelpers::readFrame (data, size);

    if (header.has_value() != frame.has_value())
        std::abort();

    if (! frame.has_value())
        return 0;

    if (header->productId != frame->productId || header->command != frame->command)
        std::abort();

    // Every text the commands read, from each start a command uses; an ASCII text ends at the first
    // zero byte and holds no byte of 128 or more.
    for (const auto from : { 0, 1, 34 })
    {
        const auto end = sysextext::textEnd (frame->payload, from);
        if (end < juce::jmin (from, frame->payload.size()) || end > frame->payload.size())
            std::abort();

        if (const auto text = sysextext::asciiText (frame->payload, from); text.has_value() && text->length() != end - juce::jmin (from, frame->payload.size()))
            std::abort();

        const auto latin1 = sysextext::latin1Text (frame->payload, from, 32, from == 0);
        if (latin1.length() > 32)
            std::abort();
    }

    // The packed form of a read payload must read back to the same payload.
    auto payload = frame->payload;
    const auto packed = SysexHelpers::addSysexHeaderAndPackData (frame->productId, frame->command, payload);
    const auto again = SysexHelpers::readFrame (static_cast<const juce::uint8*> (packed.getData()), packed.getSize());

    if (! again.has_value() || ! again->endSeen || again->payload != frame->payload
        || again->productId != frame->productId || again->command != frame->command)
        std::abort();

    for (auto& parser : parsers->all)
    {
        // Each input starts from a parser that holds nothing, as after a new connection.
        parser->clearValues();
        auto package = frame->payload;
        parser->parseHardwareStatusPackage (package);
        parser->parseHardwareStatusPackage (package);
    }
    return 0;
}
