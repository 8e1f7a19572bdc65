// Presets to the device: the selected preset into its edit buffer, a preset stored into a device slot
// or a board slot by device kind, and the send lock that holds the interface until a board took one.
#pragma once

#include "app/ApplicationTimers.h"
#include "app/ApplicationViews.h"
#include "app/ReplyGate.h"

#include "device/USBMidiConnection.h"
#include "model/DataModel.h"

#include <functional>
#include <memory>

/*  Message thread. A multi-effect board takes one edit-buffer preset at a time: the send lock drops the
    next until the board acknowledges or the send-lock timer gives up, and while it holds, the interface
    is disabled. The stress test keeps that timer repeating. */
class PresetSending
{
public:
    struct Uses
    {
        DataModel& model;
        std::function<ApplicationViews&()> views;
        ApplicationTimers& timers;
        const ReplyGate& gate;
        // The core's message entry: command-protocol requests and the acknowledgement's list go there.
        juce::MessageListener& core;
        const std::unique_ptr<USBMidiConnection>& connection;
        // Every parameter goes again on the next transmission tick.
        std::function<void()> resendAllParameters;
        std::function<void (const juce::String&)> logEvent;
    };

    explicit PresetSending (Uses uses);

    void handleSendSonoplateToPedalMessage (const juce::Message&);
    void handleSonoplateChangedAckMessage (const juce::Message&);
    void handleStoreSonoplateToTargetMessage (const juce::Message&);
    void handleStressTestStartStopMessage (const juce::Message&);

    // The board never acknowledged the preset: the interface comes back anyway.
    void sendLockExpired();

    // The preset's stored data as a preset dump (0x02, or pieces of 0x28 where the product asks for
    // them); refused with a log line when it holds no data or would need more than 255 pieces.
    void storeSonoplateInTarget (BE_Sonoplate::Ptr preset);

    bool isSendLocked() const noexcept { return sendLocked; }
    bool isStressTestRunning() const noexcept { return stressTestRunning; }

    // For a test that starts from a given lock, the timers as they are.
    void setSendLocked (bool shouldBe) noexcept { sendLocked = shouldBe; }
    void setStressTestRunning (bool shouldBe) noexcept { stressTestRunning = shouldBe; }

private:
    // The selected preset into a multi-effect board's edit buffer (0x41) with the slot's values;
    // nothing when none is selected.
    void sendSonoplateToTarget();
    // The board-slot assignment (1004) of the preset; nothing for an empty id or board -1.
    void sendSetPresetOnBoardAndSlot (const juce::String& presetId, int board, int slot);
    void sendWholePreset (const juce::String& presetId);
    void stopSendLockTimerUnlessNeeded();

    Uses uses;

    bool sendLocked = false;
    bool stressTestRunning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSending)
};
