// links: sonoplate::framework
// Encoding and decoding of command-protocol messages: the version exchange, and a typical list
// response (three settings groups of eight settings each) with the header peek a received frame takes.
#include "framework/commandProtocol/command/CommandHeader.h"
#include "framework/commandProtocol/command/FixedMessages.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace framework::benchrecords
{
struct Choice
{
    std::string value;
    std::string name;
    std::uint32_t order = 0;
};

struct Entry
{
    std::string key;
    std::string value;
    std::string type;
    std::string unit;
    std::string rangeMin;
    std::string rangeMax;
    std::string descriptionShort;
    std::string descriptionLong;
    std::vector<Choice> allowedValues;
};

struct Group
{
    std::string name;
    bool readonly = false;
    std::vector<Entry> settings;
};

using serializer::SerializerGeneric;

// The << and >> of a record must name the same fields in the same order, since no field name goes
// with the values. The operators stand in the records' own namespace, where argument-dependent
// lookup can find them when a vector of records is written or read.
SerializerGeneric& operator<< (SerializerGeneric& s, const Choice& c) { return s << c.value << c.name << c.order; }
SerializerGeneric& operator>> (SerializerGeneric& s, Choice& c) { return s >> c.value >> c.name >> c.order; }

SerializerGeneric& operator<< (SerializerGeneric& s, const Entry& e)
{
    return s << e.key << e.value << e.type << e.unit << e.rangeMin << e.rangeMax << e.descriptionShort << e.descriptionLong << e.allowedValues;
}

SerializerGeneric& operator>> (SerializerGeneric& s, Entry& e)
{
    return s >> e.key >> e.value >> e.type >> e.unit >> e.rangeMin >> e.rangeMax >> e.descriptionShort >> e.descriptionLong >> e.allowedValues;
}

// readonly is written after the settings although the struct declares it before them. The order in
// these two operators decides the encoding, not the order of the members, so change both together.
SerializerGeneric& operator<< (SerializerGeneric& s, const Group& g) { return s << g.name << g.settings << g.readonly; }
SerializerGeneric& operator>> (SerializerGeneric& s, Group& g) { return s >> g.name >> g.settings >> g.readonly; }

// Only the groups are handled here, as the payload; the header is left to the base class. The
// object is built in the receive form, yet the encoding benchmark serializes it as well, so
// makeTypicalResponse sets the header fields itself.
class GroupListResponse : public commandProtocol::CommandProtocolBase
{
public:
    explicit GroupListResponse (commandProtocol::Context& c)
        : CommandProtocolBase (c, ReceiveForm {})
    {
    }

    SerializerGeneric& deserializePayload (SerializerGeneric& s) override { return s >> groups; }
    SerializerGeneric& serializePayload (SerializerGeneric& s) const override { return s << groups; }
    std::uint32_t initialSerializerSize() const override { return 256; }
    // Overriding this one hides any other getInfo of the base class; the using-declaration below
    // makes them visible again.
    std::string getInfo() const override { return getHeaderInfo(); }
    using CommandProtocolBase::getInfo;

    std::vector<Group> groups;
};

// Gives the same content at each call, so the encoding and decoding benchmarks work on the same
// message: 3 groups of 8 entries, 24 in all. unit and descriptionLong stay empty, so empty strings
// are part of the load too.
GroupListResponse makeTypicalResponse (commandProtocol::Context& context)
{
    GroupListResponse response (context);
    response.commandId = 93;
    response.senderId = 0;
    response.sessionId = 1234;
    response.status = 0;
    for (const char* groupName : { "ProductInfo", "SystemState", "ProductSettings" })
    {
        Group group;
        group.name = groupName;
        for (int i = 0; i < 8; ++i)
        {
            Entry entry;
            entry.key = "settingKey" + std::to_string (i);
            entry.value = std::to_string (i * 37);
            entry.type = "int";
            entry.rangeMin = "0";
            entry.rangeMax = "127";
            entry.descriptionShort = "Short description";
            // Entries 0 and 4 of each group get two choices and the others an empty list, which
            // makes 6 entries with 12 choices in the whole message.
            if (i % 4 == 0)
                entry.allowedValues = { Choice { "0", "Off", 0 }, Choice { "1", "On", 1 } };
            group.settings.push_back (entry);
        }
        response.groups.push_back (group);
    }
    return response;
}
} // namespace framework::benchrecords

namespace
{
using framework::commandProtocol::Context;
using framework::serializer::SerializerGeneric;

void encodeVersionRequest (benchmark::State& state)
{
    Context context;
    const framework::commandProtocol::command::VersionRequest request (context);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        // The request is made once, before the loop, so an iteration measures the serialization
        // and not the building of the message.
        const auto s = request.getSerialized();
        bytes += s->getUsedLength();
        benchmark::DoNotOptimize (s->getUsedBytes().data());
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (bytes));
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (encodeVersionRequest);

void decodeVersionResponse (benchmark::State& state)
{
    Context context;
    const std::vector<std::uint8_t> frame { 0x14, 0x00, 0x1C, 0x00, 0x04, 0x08, 0x20, 0x0C };
    for (auto _ : state)
    {
        // Reading uses up the serializer, so each iteration starts from a new one, and filling it
        // from the frame counts in the time. The header is looked at first, then the response is
        // read from the same serializer.
        SerializerGeneric received (frame);
        const framework::commandProtocol::command::CommandHeader header (context, received);
        framework::commandProtocol::command::VersionResponse response (context);
        response.deserialize (received);
        benchmark::DoNotOptimize (response.datamodelVersion);
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * frame.size()));
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (decodeVersionResponse);

void encodeTypicalListResponse (benchmark::State& state)
{
    Context context;
    const auto response = framework::benchrecords::makeTypicalResponse (context);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        const auto s = response.getSerialized();
        bytes += s->getUsedLength();
        benchmark::DoNotOptimize (s->getUsedBytes().data());
    }
    // Serialized once more after the timed loop to get the length of a single message, because
    // bytes holds the sum over the iterations.
    state.counters["messageBytes"] = static_cast<double> (response.getSerialized()->getUsedLength());
    state.SetBytesProcessed (static_cast<std::int64_t> (bytes));
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (encodeTypicalListResponse);

void decodeTypicalListResponse (benchmark::State& state)
{
    Context context;
    // The frame comes from the same operators that the loop decodes with, so it follows any change
    // made to both sides. Keeping it in a variable lets it outlive the loop that reads its bytes.
    const auto frame = framework::benchrecords::makeTypicalResponse (context).getSerialized();
    const auto bytes = frame->getUsedBytes();
    for (auto _ : state)
    {
        SerializerGeneric received (bytes);
        const framework::commandProtocol::command::CommandHeader header (context, received);
        framework::benchrecords::GroupListResponse response (context);
        response.deserialize (received);
        // Asked after the payload has been read, so that a failed decode is reported as an error
        // and not as a time.
        if (received.isMalformed())
            state.SkipWithError ("frame did not parse");
        benchmark::DoNotOptimize (response.groups.data());
    }
    state.counters["messageBytes"] = static_cast<double> (bytes.size());
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * bytes.size()));
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (decodeTypicalListResponse);
} // namespace
