// The SysEx command bytes the core sends to a device, one name each.
#pragma once

#include <juce_core/juce_core.h>

namespace sysexcommand
{
constexpr juce::uint8 parameterValue = 0x0D;
constexpr juce::uint8 applyStatus = 0x11; // makes the device take a status switch sent as 0x0D
constexpr juce::uint8 sendAllParameters = 0x1E; // all parameter values of the edit buffer follow
constexpr juce::uint8 editBuffer = 0x41;
constexpr juce::uint8 deleteUserSonoplate = 0x43;
constexpr juce::uint8 renameSonoplate = 0x44;
constexpr juce::uint8 enterBoardMode = 0x60;
constexpr juce::uint8 renameBoard = 0x62;
constexpr juce::uint8 moveBoard = 0x63;
constexpr juce::uint8 leaveBoardMode = 0x64;
constexpr juce::uint8 swapBoards = 0x65;
} // namespace sysexcommand
