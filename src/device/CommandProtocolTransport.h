// Joins the command-protocol session to the SysEx transport: the session's serialised messages go out
// as 0x68 frames, the application's requests go into the session, and received 0x68 frames come back
// into its receive side.
#pragma once

#include "device/CommandProtocolHandler.h"
#include "device/CommandProtocolMessages.h"
#include "device/USBMidiConnection.h"

#include <juce_audio_basics/juce_audio_basics.h>

/*  Owned by the application, which routes the three message types here from its dispatch. Message
    thread; every message is handled synchronously and nothing is kept between calls. */
class CommandProtocolTransport
{
public:
    CommandProtocolTransport (USBMidiConnection& connection, CommandProtocolHandler& handler);

    // Handles types 45, 46 and 47; false (nothing done) for any other message.
    bool handleMessage (const juce::Message& message);

    // 45: the used bytes, framed as 0x68 for the connected product; dropped by the connection while no
    // device is connected.
    void handleSendSerializedCommandProtocolMessageOnMidiMessage (const SendSerializedCommandProtocolMessageOnMidi& message);
    // 46: the session decides whether the request is sent, queued, merged or dropped.
    void handleSendCommandProtocolMessage (const SendCommandProtocolMessage& message);
    // 47: the session's receive side (answer matching, initial phase, dispatch).
    void handleReceivedCommandProtocolMessage (const ReceivedCommandProtocolMessage& message);

    // One received frame: when it is a 0x68 frame of the maker, its unpacked payload goes to listener as
    // ReceivedCommandProtocolMessage (47) in a new serializer; true then. Frames under 7 bytes are
    // dropped with a log line; other frames are left to the caller (false).
    static bool deliverReceivedFrame (const juce::MidiMessage& frame, juce::MessageListener& listener);
    static bool deliverReceivedFrame (const juce::uint8* frame, size_t size, juce::MessageListener& listener);

private:
    USBMidiConnection& connection;
    CommandProtocolHandler& handler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandProtocolTransport)
};
