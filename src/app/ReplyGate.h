// The replies a device owes after connecting, the watchdog that gives up on them, and the gate that
// holds back most messages once the device counts as not responding.
#pragma once

#include "app/ApplicationTimers.h"
#include "app/ApplicationViews.h"

#include <atomic>
#include <functional>
#include <vector>

/*  Message thread, except deviceIsNotResponding and lets, which any thread may ask. The replies are the
    message types the application table expects from the connected product, one entry per message; when
    the last arrives the interface comes back and the pages hear of the connection. The watchdog is one
    shot: if replies are still missing when it fires, the sync error shows and the device counts as not
    responding until it goes. */
class ReplyGate
{
public:
    ReplyGate (ApplicationTimers& timers, std::function<ApplicationViews&()> views);

    // Whether the gate lets type t through while the device does not respond.
    static bool passesWhileNotResponding (int type) noexcept;

    // Whether a message of this type reaches its handler now.
    bool lets (int type) const noexcept;

    // The replies the device just connected owes; none awaited: nothing to wait for.
    void expect (std::vector<int> replies);
    // Holds the interface while replies are awaited; false (nothing done) when none is.
    bool holdUntilRepliesArrive();
    // Starts the watchdog alone, the interface as it is.
    void startWatchdog();
    void watchdogExpired();

    // A handled message of this type: one awaited entry of it is crossed off.
    void countReply (int type);

    // The device went: its watchdog must not fire on the next one, nor its awaited replies open that
    // one's gate.
    void forgetDevice();

    const std::vector<int>& awaitedReplies() const noexcept { return awaited; }
    bool awaitsReplies() const noexcept { return ! awaited.empty(); }
    // Whether the watchdog runs.
    bool isWaiting() const noexcept { return watching; }
    bool deviceIsNotResponding() const noexcept { return notResponding.load(); }

    // For a test that starts from a given gate, the timer as it is.
    void setWaiting (bool shouldBe) noexcept { watching = shouldBe; }
    void setDeviceNotResponding (bool shouldBe) noexcept { notResponding = shouldBe; }

private:
    ApplicationTimers& timers;
    std::function<ApplicationViews&()> views;

    std::vector<int> awaited;
    bool watching = false;
    std::atomic<bool> notResponding { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReplyGate)
};
