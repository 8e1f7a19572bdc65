// The options tab's buttons clicked through real mouse input in a window of the private display, with
// the application core as the gateway's listener and an emulated device connected: each click reaches
// the device as its service command's frame, on a SysEx product and on the command-protocol board.
#include "devmode/DazevorAvovuOptionsComponent.h"

#include "support/app/ConnectedDeviceFixture.h"
#include "support/gui/GuiTest.h"
#include "support/juce/RecordingAnalytics.h"

#include <gtest/gtest.h>

namespace
{
using Frame = std::vector<std::uint8_t>;

class DeveloperOptionsDevice : public testsupport::ConnectedDeviceFixture
    , public ::testing::WithParamInterface<int>
{
protected:
    // The frames the device received from `from` on, up to a marker sent now; status polls, markers
    // and command-protocol frames left out.
    std::vector<Frame> framesSince (size_t from)
    {
        flushToDevice (core());
        std::vector<Frame> frames;
        const auto received = device->getReceived();

        for (size_t i = from; i < received.size(); ++i)
        {
            const auto command = received[i].command;
            if (command != markerCommand && command != 0x05 && command != 0x09 && command != 0x68)
                frames.push_back (received[i].bytes);
        }

        return frames;
    }

    testsupport::ScopedAnalyticsRecording analytics;
};
} // namespace

TEST_P (DeveloperOptionsDevice, EachClickReachesTheDeviceAsItsServiceCommand)
{
    const auto midiId = GetParam();
    connected (midiId);

    DazevorAvovuOptionsComponent tab;
    tab.setSize (600, 400);
    testsupport::gui::TestWindow window (tab);
    ASSERT_EQ (tab.getButtons().size(), 7);

    const auto hi = (std::uint8_t) (midiId >> 8);
    const auto lo = (std::uint8_t) (midiId & 0xFF);
    const std::vector<Frame> expected {
        { 0xF0, 0x00, 0x20, 0x1F, hi, lo, 0x18, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, hi, lo, 0x1C, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, hi, lo, 0x36, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, hi, lo, 0x3A, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, hi, lo, 0x3B, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, hi, lo, 0x40, 0x00, 0x01, 0xF7 },
        { 0xF0, 0x00, 0x20, 0x1F, hi, lo, 0x40, 0x00, 0x02, 0xF7 },
    };

    for (int i = 0; i < tab.getButtons().size(); ++i)
    {
        auto* button = tab.getButtons()[i];
        const auto from = device->getReceived().size();
        ASSERT_TRUE (testsupport::gui::click (*button)) << button->getButtonText();
        EXPECT_EQ (framesSince (from), std::vector<Frame> { expected[(size_t) i] }) << button->getButtonText();
    }
}

INSTANTIATE_TEST_SUITE_P (SysexAndCommandProtocol, DeveloperOptionsDevice, ::testing::Values (16, 258));
