// The kit's view of JUCE's own X connection (internal to the kit).
#pragma once

#include "support/gui/PrivateDisplay.h"

namespace testsupport::gui::detail
{
// JUCE's connection; null before JUCE has opened one.
XDisplay* juceDisplay();

// Makes JUCE's connection read everything the server has sent so far (a round trip).
void syncJuceConnection();

// Hands JUCE the events Xlib has already read into its queue: JUCE waits on the socket, which stays
// quiet once a round trip has drained it. Message thread only.
void dispatchQueuedXEvents();

// Whether Xlib holds events JUCE has not taken yet.
bool juceHasQueuedEvents();
} // namespace testsupport::gui::detail
