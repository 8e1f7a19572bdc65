// The shared protocol state: this side's sender id and data-model version, and the counter that
// hands out session identifiers.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace framework::commandProtocol
{

struct ContextObj
{
    // The last session identifier handed out.
    std::atomic<std::uint32_t> sessionCounter { 1 };
    std::atomic<std::uint32_t> senderId { 0 };
    // The data-model version this side speaks, written into every outgoing serializer.
    std::atomic<std::uint32_t> datamodelVersion { 8 };
    std::uint32_t reserved = 0xFFFFFFFFu;
};

// A handle on one ContextObj; copies share the same state.
class Context
{
public:
    // A context with state of its own, at the start values.
    Context();
    // A context on state that lives for the whole process; constant-initialisable, so the global
    // context is usable during any other translation unit's static initialisation.
    constexpr explicit Context (ContextObj& processWideState) noexcept
        : state (&processWideState)
    {
    }

    // Adds one to the counter and returns the result, skipping 0 when the counter wraps: one atomic
    // step, so two requests never receive the same identifier whichever threads build them.
    std::uint32_t nextSessionId() noexcept;

    std::uint32_t getSessionCounter() const noexcept { return state->sessionCounter.load(); }
    void setSessionCounter (std::uint32_t value) noexcept { state->sessionCounter.store (value); }
    std::uint32_t getSenderId() const noexcept { return state->senderId.load (std::memory_order_relaxed); }
    void setSenderId (std::uint32_t value) noexcept { state->senderId.store (value, std::memory_order_relaxed); }
    std::uint32_t getDatamodelVersion() const noexcept { return state->datamodelVersion.load (std::memory_order_relaxed); }
    void setDatamodelVersion (std::uint32_t value) noexcept { state->datamodelVersion.store (value, std::memory_order_relaxed); }

    ContextObj& getState() const noexcept { return *state; }
    bool sharesStateWith (const Context& other) const noexcept { return state == other.state; }

private:
    std::shared_ptr<ContextObj> owner; // empty for process-wide state
    ContextObj* state;
};

} // namespace framework::commandProtocol
