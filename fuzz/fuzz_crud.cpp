// links: sonoplate::framework
// max_len: 57344
// Arbitrary bytes into the from-bytes constructor of every create, read, update and delete request
// and response. Every read must stay inside the frame; a frame that reads completely must write
// back to bytes that read completely again and write back to the same bytes; describing any message
// and answering any request must not fail.
// The largest input is what a 64 KiB SysEx frame unpacks to (7 bytes of every 8): the program bounds a
// frame from the pedal by nothing of its own, and 64 KiB is far beyond the largest a product sends.
#include "framework/commands/Commands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace framework::commands;
using framework::commandProtocol::Context;
using framework::serializer::SerializerGeneric;

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes serialized (const framework::commandProtocol::CommandProtocolBase& message)
{
    const auto front = message.getSerialized();
    const auto used = front->getUsedBytes();
    return { used.begin(), used.end() };
}

template <typename Message>
void exercise (Context& context, const std::uint8_t* data, std::size_t size)
{
    SerializerGeneric frame (data, size);
    Message received (context, frame, true);
    (void) received.getInfo();
    (void) received.getInfo (2, 1);

    if constexpr (requires { received.query; })
    {
        // Answering a device request: the answer of the class whose number follows.
        using Answer = CRUDResponse<Message::commandNumber + 1, Message, unsigned int>;
        const Answer answer (received);
        (void) serialized (answer);
    }

    if (! frame.isCompletelyRead())
        return;

    const auto once = serialized (received);
    SerializerGeneric again (once);
    const Message reread (context, again, true);
    if (! again.isCompletelyRead() || serialized (reread) != once)
        std::abort();
}

template <typename... Messages>
void exerciseAll (MessageList<Messages...>, Context& context, const std::uint8_t* data, std::size_t size)
{
    (exercise<Messages> (context, data, size), ...);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    Context context;
    // Written back in the newest layout, the one a received frame is read in.
    context.setDatamodelVersion (framework::serializer::datamodelVersionUnset);

    exerciseAll (AllCrudMessages {}, context, data, size);
    return 0;
}
