/*
 * Pins the numbers that tell messages apart and checks how they are read back. A number set in a
 * message's constructor or afterwards is found again through getMessageType, which gives -1 for a
 * plain juce::Message. The last case sends messages through JUCE's queue to a recording listener
 * and compares their types, order and first text.
 */
#include "messages/BaseMessage.h"
#include "support/juce/RecordingMessageListener.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class ContentReadyForTest : public BaseMessage
{
public:
    explicit ContentReadyForTest (int valueIn) : value (valueIn) { messageType = MessageType::ContentReadyMessage; }
    juce::String getInfo() const override { return "ContentReadyForTest\nvalue = " + juce::String (value); }
    int value;
};

TEST (BaseMessage, SubclassCarriesItsTypeAndDescribesItself)
{
    const ContentReadyForTest message (7);
    EXPECT_EQ (message.messageType, 76);
    EXPECT_EQ (message.getInfo(), "ContentReadyForTest\nvalue = 7");
    EXPECT_EQ (getMessageType (message), 76);
}

TEST (BaseMessage, DefaultBuiltBaseHasNoType)
{
    const BaseMessage message;
    EXPECT_EQ (message.messageType, -1);
    EXPECT_EQ (message.getInfo(), "BaseMessage");
}

TEST (BaseMessage, ForeignMessageHasNoType)
{
    const juce::Message plain;
    EXPECT_EQ (getMessageType (plain), -1);
}

TEST (MessageTypes, AnchorsOfTheTable)
{
    // A few rows the device link and the content threads rely on; the rest are one row a line in the header.
    const std::pair<int, int> rows[] = {
        { MessageType::SerialNumberMessage, 0 },
        { MessageType::MidiDeviceDisconnectMessage, 2 },
        { MessageType::PotentiometerValuesMessage, 15 },
        { MessageType::RawMidiMessages, 24 },
        { MessageType::SendSerializedCommandProtocolMessageOnMidi, 45 },
        { MessageType::ContentReadyMessage, 76 },
        { MessageType::ProgressUpdateMessage, 80 },
        { MessageType::SyncErrorMessage, 84 },
        { MessageType::CommandProtocolVersionMessage, 88 },
        { MessageType::UserLoggedInToPersonalCloudSolutionMessage, 91 },
    };

    for (const auto& [value, expected] : rows)
        EXPECT_EQ (value, expected);
}

TEST (RecordingListener, PostedMessagesArriveInOrder)
{
    // Declared before the listener so that it is destroyed after it: posting and delivery need
    // JUCE's message manager running.
    const juce::ScopedJuceInitialiser_GUI juce;
    testsupport::RecordingMessageListener listener;

    listener.postMessage (new ContentReadyForTest (1));
    auto* second = new BaseMessage();
    // The type is set before the post, because postMessage takes over the object; nothing here
    // deletes it or may use it afterwards.
    second->messageType = MessageType::SyncErrorMessage;
    listener.postMessage (second);

    // Delivery is asynchronous, so the queue is pumped until both have arrived. The assertion ends
    // the case on a timeout, before element 0 is read.
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return listener.getMessages().size() == 2; }));
    EXPECT_EQ (listener.getTypes(), (std::vector<int> { 76, 84 }));
    EXPECT_EQ (listener.getMessages()[0].info, "ContentReadyForTest\nvalue = 1");
}
} // namespace
