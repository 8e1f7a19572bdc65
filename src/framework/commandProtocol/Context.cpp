/*
 * Creates protocol state owned by the context itself and hands out session identifiers from its
 * atomic counter.
 */
#include "framework/commandProtocol/Context.h"

namespace framework::commandProtocol
{

Context::Context()
    : owner (std::make_shared<ContextObj>())
    , state (owner.get())
{
}

std::uint32_t Context::nextSessionId() noexcept
{
    auto current = state->sessionCounter.load();
    std::uint32_t next = 0;
    do
    {
        // A failed exchange reloads current, so next is worked out again; 0xFFFFFFFF wraps to 0
        // and becomes 1.
        next = current + 1u;
        if (next == 0)
            next = 1;
    } while (! state->sessionCounter.compare_exchange_weak (current, next));
    return next;
}

} // namespace framework::commandProtocol
