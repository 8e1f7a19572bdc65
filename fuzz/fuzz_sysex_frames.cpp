// links: sonoplate::device
// max_len: 65536
// Bytes from the pedal: SysexHelpers::readFrame, then the unpacked payload as a hardware-status
// package into the parser of every family, made by the factory the application installs.
// The largest input: the program bounds a SysEx frame from the pedal by nothing of its own (JUCE hands
// it on whole), so 64 KiB, far beyond the largest a product sends (a preset dump of a few hundred).
#include "FuzzSupport.h"
#include "device/HardwareStatusParsers.h"
#include "device/SysexHelpers.h"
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
    auto frame = SysexHelpers::readFrame (data, size);

    if (! frame.has_value())
        return 0;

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
