// The developer tabs' logic without a window: the usage-log text of a 128-byte block, and the service
// messages the options tab delivers with the frames the device receives for them.
#include "app/CalibrationMessages.h"
#include "app/EditorMessages.h"
#include "app/ServiceMessages.h"
#include "device/SysexHelpers.h"
#include "devmode/UsageLog.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using testsupport::fromHex;
using testsupport::toHex;

using Block = std::array<juce::uint8, devmode::usagelog::blockSize>;

// Stores the value with its high byte first, as the log's counters are laid out. Word n covers
// bytes 4n to 4n + 3, so a 128-byte block has words 0 to 31; word 1 with 0x01020304 puts 01 02 03
// 04 into bytes 4 to 7.
void putWord (Block& block, int word, juce::uint32 value)
{
    for (int b = 0; b < 4; ++b)
        block[(size_t) (4 * word + b)] = (juce::uint8) (value >> (24 - 8 * b));
}

juce::StringArray linesOf (const Block& block)
{
    // A missing text is recorded as a failure but doesn't end the test here. The empty string then
    // stands in for it, so callers get an empty list, whose lines read as empty strings, instead
    // of an access to an empty optional.
    const auto text = devmode::usagelog::render (block.data(), block.size());
    EXPECT_TRUE (text.has_value());
    return juce::StringArray::fromLines (text.value_or (juce::String()));
}
} // namespace

TEST (UsageLog, AZeroBlockGivesEveryLabelInOrder)
{
    const auto lines = linesOf (Block {});

    // The 32 words give 16 counter lines, one blank line and 16 duration lines. Word i below 16 is
    // therefore line i, while word i from 16 on is line i + 1.
    ASSERT_EQ (lines.size(), 33);
    EXPECT_EQ (lines[0], "E. Power Up: 0");
    EXPECT_EQ (lines[12], "E. ExpPedal Con: 0");
    EXPECT_EQ (lines[15], "E. (unused 15): 0");
    EXPECT_EQ (lines[16], "");
    EXPECT_EQ (lines[17], "S. Bypassed: 0 y, 0 d, 00:00:00");
    // This label has no colon, unlike its neighbours, which is why the loop over the durations
    // below checks the ending from the space onwards.
    EXPECT_EQ (lines[29], "S. ExpPedal Con 0 y, 0 d, 00:00:00");
    EXPECT_EQ (lines[32], "S. PowerOn: 0 y, 0 d, 00:00:00");

    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE (lines[i].startsWith ("E. ") && lines[i].endsWith (": 0")) << lines[i];

    for (int i = 17; i < 33; ++i)
        EXPECT_TRUE (lines[i].startsWith ("S. ") && lines[i].endsWith (" 0 y, 0 d, 00:00:00")) << lines[i];
}

TEST (UsageLog, CountersAreBigEndianAndUnsigned)
{
    Block block {};
    // Bytes 00 00 01 02 read high byte first are 258; read the other way round they would give
    // 33619968.
    block[2] = 0x01;
    block[3] = 0x02;
    EXPECT_EQ (linesOf (block)[0], "E. Power Up: 258");

    // Both values have the top bit set, so a signed reading would print -1 and -2147483648 here.
    putWord (block, 0, 0xFFFFFFFFu);
    putWord (block, 15, 0x80000000u);
    const auto lines = linesOf (block);
    EXPECT_EQ (lines[0], "E. Power Up: 4294967295");
    EXPECT_EQ (lines[15], "E. (unused 15): 2147483648");
}

TEST (UsageLog, DurationsSplitIntoYearsOf365DaysDaysAndClockTime)
{
    // The cases sit on either side of each carry: 86400 seconds make a day and 31536000 make 365
    // days. The largest word is 136 years (4288896000 s), leaving 6071295 s, which is 70 days and
    // 23295 s, or 06:28:15.
    const struct
    {
        juce::uint32 seconds;
        const char* text;
    } cases[] = {
        { 59, "0 y, 0 d, 00:00:59" },
        { 86399, "0 y, 0 d, 23:59:59" },
        { 86400, "0 y, 1 d, 00:00:00" },
        { 31535999, "0 y, 364 d, 23:59:59" },
        { 31536000, "1 y, 0 d, 00:00:00" },
        { 4294967295u, "136 y, 70 d, 06:28:15" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        Block block {};
        putWord (block, 16, c.seconds);
        putWord (block, 31, c.seconds);
        const auto lines = linesOf (block);
        EXPECT_EQ (lines[17], juce::String ("S. Bypassed: ") + c.text);
        EXPECT_EQ (lines[32], juce::String ("S. PowerOn: ") + c.text);
    }
}

TEST (UsageLog, ShortBlocksGiveNoTextAndLongerOnesOnlyTheirFirst128Bytes)
{
    std::array<juce::uint8, 200> bytes {};
    // The tail differs from the zeros before it, so text taken from beyond byte 127 would make the
    // two renderings at the end differ.
    std::fill (bytes.begin() + 128, bytes.end(), 0xFF);

    for (size_t size = 0; size < devmode::usagelog::blockSize; ++size)
        EXPECT_FALSE (devmode::usagelog::render (bytes.data(), size).has_value()) << size;

    EXPECT_FALSE (devmode::usagelog::render (nullptr, 128).has_value());
    EXPECT_EQ (devmode::usagelog::render (bytes.data(), bytes.size()), devmode::usagelog::render (bytes.data(), 128));
}

//==============================================================================
TEST (ServiceMessages, TypesAndTexts)
{
    const EraseUserPageMessage erase;
    const RetransmitDspCoefsMessage retransmit;
    const CalibrateHallSensorMessage hallSensor;
    const CalibrateHallIdleMessage hallIdle;
    const CalibrateAllHallIdleMessage allHallIdle;
    const CalibrateExpressionPedalMaxMessage toeDown;
    const CalibrateExpressionPedalMinMessage heelDown;

    const struct
    {
        const BaseMessage& message;
        int type;
        const char* text;
    } cases[] = {
        { erase, 38, "EraseUserPageMessage" },
        { retransmit, 39, "RetransmitDspCoefsMessage" },
        { hallSensor, 40, "CalibrateHallSensorMessage" },
        { hallIdle, 41, "CalibrateHallIdleMessage" },
        { allHallIdle, 42, "CalibrateAllHallIdleMessage" },
        { toeDown, 43, "CalibrateExpressionPedalMaxMessage" },
        { heelDown, 44, "CalibrateExpressionPedalMinMessage" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getMessageType (c.message), c.type) << c.text;
        EXPECT_EQ (c.message.getInfo(), c.text);
    }
}

TEST (ServiceMessages, TheStressTestAndStatusToggleTextsCarryTheCounterAndTheirFields)
{
    // The counter read before and after the text brackets the one in it.
    const auto counterIn = [] (const BaseMessage& message, juce::String& text)
    {
        // The millisecond counter is unsigned and the text carries it as an int. From 2^31 ms on,
        // about 24.8 days, it turns negative, so the bounds are cast the same way and a minus sign
        // is allowed among the digits.
        const auto before = (int) juce::Time::getMillisecondCounter();
        text = message.getInfo();
        const auto after = (int) juce::Time::getMillisecondCounter();
        EXPECT_TRUE (text.startsWith ("\n\n")) << text;
        // Only the first colon ends the counter. Later ones belong to the message, so the returned
        // rest still has the colon after the type name.
        const auto counter = text.substring (2).upToFirstOccurrenceOf (":", false, false);
        EXPECT_TRUE (counter.containsOnly ("-0123456789")) << text;
        EXPECT_GE (counter.getIntValue(), before);
        EXPECT_LE (counter.getIntValue(), after);
        return text.fromFirstOccurrenceOf (":", false, false);
    };

    juce::String text;
    const StressTestStartStopMessage stop (false);
    EXPECT_EQ (getMessageType (stop), 37);
    EXPECT_FALSE (stop.shouldBeOn);
    EXPECT_EQ (counterIn (stop, text), " StressTestStartStopMessage: shouldBeOn = false");

    const StressTestStartStopMessage start (true);
    EXPECT_TRUE (start.shouldBeOn);
    EXPECT_EQ (counterIn (start, text), " StressTestStartStopMessage: shouldBeOn = true");

    const ToggleStatusParameterMessage toggle (3, "Kill Dry");
    EXPECT_EQ (getMessageType (toggle), 36);
    EXPECT_EQ (toggle.watchedStatusParameterIndex, 3);
    EXPECT_EQ (toggle.watchedStatusParameterName, "Kill Dry");
    EXPECT_EQ (counterIn (toggle, text), " ToggleStatusParameterMessage:\nwatchedStatusParameterName =  Kill Dry\nwatchedStatusParameterIndex = 3");
}

TEST (ServiceMessages, EachServiceTypeFramesAsItsCommandForTheConnectedProduct)
{
    const struct
    {
        int type;
        const char* body; // after the product id
    } cases[] = {
        { 38, "18 F7" },
        { 39, "1C F7" },
        { 40, "36 F7" },
        { 41, "3A F7" },
        { 42, "3B F7" },
        { 43, "40 00 01 F7" },
        { 44, "40 00 02 F7" },
    };

    // A command added to the table without a row here fails at this point, before the loop could
    // pass over it.
    ASSERT_EQ (deviceservice::commands.size(), std::size (cases));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        const auto* command = deviceservice::find (c.type);
        ASSERT_NE (command, nullptr);

        // The id travels as two whole bytes, high byte first: 258 is 0x0102 and gives 01 02, 16
        // gives 00 10. Two products show that the id comes from the argument and not from the
        // command.
        for (const auto& [product, id] : { std::pair { 258, "01 02" }, std::pair { 16, "00 10" } })
        {
            auto data = command->data();
            const auto frame = SysexHelpers::addSysexHeaderAndPackData ((juce::uint16) product, command->sysexCommand, data);
            const auto* bytes = static_cast<const juce::uint8*> (frame.getData());
            EXPECT_EQ (toHex ({ bytes, bytes + frame.getSize() }), "F0 00 20 1F " + std::string (id) + " " + c.body);
        }
    }

    // Types 36 and 37 belong to the status toggle and the stress test, which have no service
    // command; 45 lies just past the last one and -1 is no message type.
    for (const auto other : { 36, 37, 45, -1 })
        EXPECT_EQ (deviceservice::find (other), nullptr) << other;
}
