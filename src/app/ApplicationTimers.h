// The application timers: their ids and periods, and what an area of the core may do with them.
#pragma once

// The application timers' periods in milliseconds; tests shorten them.
struct ApplicationTimerPeriods
{
    int replyWatchdogMs = 4000; // timer 2
    int stressTestMs = 1000; // timer 3
    int sendLockMs = 2000; // timer 4
    int sendLockShortMs = 100; // timer 5
    int transmitMs = 300; // timer 6
};

namespace ApplicationTimerIds
{
constexpr int replyWatchdog = 2;
constexpr int stressTest = 3;
constexpr int sendLock = 4;
constexpr int sendLockShort = 5;
constexpr int transmit = 6;
} // namespace ApplicationTimerIds

// The core's timers as its areas see them: started with their configured period. Message thread.
class ApplicationTimers
{
public:
    virtual ~ApplicationTimers() = default;

    // An unknown id does nothing.
    virtual void startApplicationTimer (int timerId) = 0;
    virtual void stopApplicationTimer (int timerId) = 0;
    virtual bool isApplicationTimerRunning (int timerId) const = 0;
};
