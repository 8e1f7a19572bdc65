// The GUI test kit in one include: the process's private display and settling, test windows, real
// input, snapshots and component facts, the recording command target and the shipped-model fixture.
//
//     TEST (VolumeKnob, DragsUp)
//     {
//         juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
//         knob.setSize (80, 80);
//         testsupport::gui::TestWindow window (knob);
//         ASSERT_TRUE (testsupport::gui::drag (knob, { 0, -100 }));
//         EXPECT_GT (knob.getValue(), 0.0);
//     }
#pragma once

#include "support/gui/Facts.h"
#include "support/gui/GuiEnvironment.h"
#include "support/gui/RealInput.h"
#include "support/gui/RecordingCommandTarget.h"
#include "support/gui/ShippedModelFixture.h"
#include "support/gui/TestWindow.h"
#include "support/juce/RecordingMessageListener.h"
