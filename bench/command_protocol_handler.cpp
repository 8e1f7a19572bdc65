// links: sonoplate::device
// The command-protocol session: one round trip of a one-parameter live-preset update (send, the
// bytes handed to the listener, the matching answer read and dispatched), and the merge of a new
// modifier update against 1, 10 and 100 queued ones.
#include "device/CommandProtocolHandler.h"

#include "framework/datamodel/LiveSonoplateLayer.h"

#include <benchmark/benchmark.h>

namespace
{
namespace cp = framework::commandProtocol;
namespace cmd = framework::commands;
namespace dm = framework::datamodel;

using framework::serializer::SerializerGeneric;

// Counts what it is handed, as cheaply as a listener can.
struct CountingListener : juce::MessageListener
{
    void handleMessage (const juce::Message&) override { ++messages; }
    int messages = 0;
};

class BenchHandler : public CommandProtocolHandler
{
public:
    // The queue bound is set above the largest queue measured, so that nothing is folded and every
    // queued update stays to be compared.
    BenchHandler()
        : CommandProtocolHandler ([]
                                  { return true; },
                                  unbounded())
    {
    }

    static CommandProtocolTiming unbounded()
    {
        CommandProtocolTiming timing;
        timing.maxQueuedLiveUpdates = 1000;
        return timing;
    }

    using CommandProtocolHandler::sendQueue;

    void handleLiveSonoplateUpdateResponse (cmd::LiveSonoplateUpdateResponse& response) override { benchmark::DoNotOptimize (response.status); }
};

std::vector<std::uint8_t> bytesOf (const SerializerGeneric& s)
{
    const auto used = s.getUsedBytes();
    return { used.begin(), used.end() };
}

// A handler in state 4 (the version request recorded and answered, no initial requests) with a listener.
struct OpenSession
{
    OpenSession()
    {
        handler.listener = &listener;

        const cp::command::VersionRequest version (context);
        handler.onMessageSend (version.getSerialized());

        SerializerGeneric answer (32u);
        answer << std::uint32_t (cp::commandIdVersionResponse) << 1u << version.sessionId << 0u << 1u << 1u << 8u << 3u;
        const auto bytes = bytesOf (answer);
        handler.onMessageReceived (std::make_shared<SerializerGeneric> (bytes.data(), bytes.size()));
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    cp::Context context;
    CountingListener listener;
    BenchHandler handler;
};

cmd::LiveSonoplateUpdateRequest parameterUpdate (cp::Context& context)
{
    dm::views::AssignedLiveSonoplate assigned;
    for (const auto p : dm::LiveSonoplateLayer::allPersistenceLayers)
        assigned.liveSonoplate.getLayer (p).getEffectSectionCreateIfEmpty (2)->presetParameters.push_back ({ 7, 1234 });
    return cmd::LiveSonoplateUpdateRequest (context, assigned);
}

// A modifier update of section 3 whose second controlled parameter has this id.
std::shared_ptr<SerializerGeneric> modifierUpdate (cp::Context& context, unsigned int secondModifiable)
{
    dm::views::AssignedLiveSonoplate assigned;
    for (const auto p : dm::LiveSonoplateLayer::allPersistenceLayers)
    {
        auto* section = assigned.liveSonoplate.getLayer (p).getModifierSectionCreateIfEmpty (3);
        for (const auto id : { 0u, secondModifiable })
        {
            auto* modifiable = section->getModifiableCreateIfEmpty (id);
            modifiable->effectId = 1;
            modifiable->parameterId = static_cast<int> (id);
            modifiable->curvepoints = { 0, 25, 50, 75, 100 };
        }
    }
    return cmd::LiveSonoplateUpdateRequest (context, assigned).getSerialized();
}

void BM_RoundTripOfOneParameterUpdate (benchmark::State& state)
{
    OpenSession session;
    auto& handler = session.handler;
    auto& context = session.context;

    const auto request = parameterUpdate (context);
    const cmd::LiveSonoplateUpdateResponse response (request);
    auto answer = response;
    answer.status = 0;
    const auto answerBytes = bytesOf (*answer.getSerialized());

    for (auto _ : state)
    {
        handler.onMessageSend (request.getSerialized());
        handler.onMessageReceived (std::make_shared<SerializerGeneric> (answerBytes.data(), answerBytes.size()));
    }

    if (handler.getState() != CommandProtocolHandler::idle)
        state.SkipWithError ("the round trip did not complete");
    benchmark::DoNotOptimize (session.listener.messages);
}
BENCHMARK (BM_RoundTripOfOneParameterUpdate);

// None of the queued updates matches, so each is read and compared and all stay.
void BM_MergeAgainstQueuedUpdates (benchmark::State& state)
{
    OpenSession session;
    auto& handler = session.handler;
    auto& context = session.context;

    handler.onMessageSend (parameterUpdate (context).getSerialized()); // in flight
    const auto queued = static_cast<int> (state.range (0));
    for (int i = 0; i < queued; ++i)
        handler.onMessageSend (modifierUpdate (context, 100u + static_cast<unsigned int> (i)));

    const auto update = modifierUpdate (context, 1u);

    for (auto _ : state)
    {
        handler.onMessageSend (update);
        handler.sendQueue.removeLast();
    }

    if (handler.getSendQueue().size() != queued + 1)
        state.SkipWithError ("queued updates were merged");
    state.SetComplexityN (queued);
}
BENCHMARK (BM_MergeAgainstQueuedUpdates)->Arg (1)->Arg (10)->Arg (100)->Complexity (benchmark::oN);
} // namespace
