// Every period of the core and its device link shortened alike, so that tests of the core run in a few
// message-loop turns; all but the discovery walk's watchdog, which no test of the core means: a restart
// of the walk while a command-protocol device's version answer still waits for the message thread
// forgets the product that answered, and the device is never served.
#pragma once

#include "app/BriskoApplication.h"

namespace testsupport
{
inline void useShortPeriods (BriskoApplicationOptions& o, int replyWatchdogMs = 40)
{
    o.periods = { replyWatchdogMs, 20, 40, 10, 20 };
    o.connection.watchdogIntervalMs = 600000;
    o.connection.deviceCheckIntervalMs = 50;
    o.connection.pollIntervalMs = 50;
    o.connection.senderWaitMs = 10;
    o.connection.discoveryIntervalMs = 2;
    o.parser.presetWindowMs = 50;
    o.parser.workerPeriodMs = 5;
    o.analyticsShutdownGraceMs = 0;
}
} // namespace testsupport
