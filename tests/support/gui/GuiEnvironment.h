// The GUI test kit's environment: every test process of a suite declared GUI starts its own Xvfb before
// its first test (and JUCE's GUI after it) and stops it after its last one. The suite's CMake declaration
// links it; nothing to call.
#pragma once

#include "support/DefaultWait.h"
#include "support/gui/PrivateDisplay.h"

namespace testsupport::gui
{
// The process's private display. Outside a GUI suite (no environment) the test fails at the call.
PrivateDisplay& display();

// Waits (bounded) until the display is quiet: JUCE's X connection holds nothing it has not handled and
// two message round trips ran after that. The test fails, saying so, when that does not happen within
// boundMs. No sleep: it pumps the message loop.
bool settle (int boundMs = testsupport::defaultWaitMs);
} // namespace testsupport::gui
