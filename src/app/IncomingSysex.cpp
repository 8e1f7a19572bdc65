/*
 * Turns raw MIDI frames into parser calls and listener messages. A frame passes the header check
 * and then the product check; command protocol frames go on whole, while the others are unpacked
 * into a command byte and a payload for the switch. Each case tests sizes or text before it
 * delivers, and a payload that fails is logged and given up without touching the device
 * connection. The parser object holds the state shared between commands, such as the preset number
 * last seen, and without it no command is handled.
 */
#include "app/BriskoApplication.h"

#include "app/DeviceStatusMessages.h"

#include "device/HardwareStatusMessages.h"
#include "device/MidiConnectionMessages.h"
#include "device/SysexCommandMessages.h"
#include "device/SysexHelpers.h"
#include "device/SysexInDispatcher.h"
#include "device/SysexText.h"
#include "entities/BoundedJson.h"
#include "entities/Utf8Text.h"

namespace
{
using sysextext::asciiText;
using sysextext::latin1Text;
using sysextext::textEnd;

constexpr juce::uint8 commandProtocolCommand = 0x68;
// The id field fills bytes 0 to 31 of commands 0x1F and 0x42, so the 16-bit word both read next
// sits at offset 32.
constexpr int presetIdBytes = 32;
constexpr int boardIdBytes = 32;

// Only logs. The caller must leave its case itself, or the payload would still be used.
void dropCommand (juce::uint8 command, const juce::String& why)
{
    juce::Logger::writeToLog ("SysEx: command 0x" + juce::String::toHexString (command) + " dropped: " + why);
}

// High byte first: 0x01 0x2C gives 256 + 44 = 300. juce::Array returns 0 for an index past its
// end, so a short payload would read as zeros instead of failing; callers check the size
// beforehand.
juce::uint16 readU16 (const juce::Array<juce::uint8>& payload, int at)
{
    return (juce::uint16) ((payload[at] << 8) | payload[at + 1]);
}

// Device JSON goes to the parsers only when the bounded reader takes it.
bool isAcceptedJson (juce::uint8 command, const juce::String& text)
{
    // Parsed only for the verdict: the value is discarded and callers pass on the text. A refusal
    // is logged here, so callers need not log it again.
    juce::var parsed;
    const auto result = boundedjson::parse (text, parsed);

    if (result.failed())
        dropCommand (command, "JSON refused: " + result.getErrorMessage());

    return result.wasOk();
}
} // namespace

//==============================================================================
void BriskoApplication::handleRawMidiMessages (const juce::Message& message)
{
    for (const auto& frame : static_cast<const RawMidiMessages&> (message).messages)
        handleMidiMessage (frame);

    // Runs once after the whole batch, so the changes of all its frames are handled together.
    if (sysexParser != nullptr)
        sysexParser->handleEffectChanges();
}

void BriskoApplication::handleRawMidiMessage (const juce::Message& message)
{
    handleMidiMessage (static_cast<const RawMidiMessage&> (message).message);

    if (sysexParser != nullptr)
        sysexParser->handleEffectChanges();
}

bool BriskoApplication::isKnownProduct (int midiId)
{
    // Two lookups: the MIDI id finds the definition, whose content id must then be in the cache.
    // Without a cache the answer is false for every id, and the caller refuses the device.
    auto& m = model();
    const auto* definition = m.products.getDefinitions().findFirst (midiId);
    const auto contentId = definition != nullptr ? definition->cmsProductId : -1;
    return m.storage.cache != nullptr && m.storage.cache->getProductByCmsId (contentId) != nullptr;
}

void BriskoApplication::handleMidiMessage (const juce::MidiMessage& frame)
{
    const auto* bytes = frame.getRawData();
    const auto size = frame.getRawDataSize();

    // A frame that is not the maker's is dropped here: one damaged frame must not cost the device.
    if (bytes == nullptr || size < SysexHelpers::headerSize || bytes[0] != SysexHelpers::sysexStart
        || bytes[1] != SysexHelpers::manufacturerId[0] || bytes[2] != SysexHelpers::manufacturerId[1]
        || bytes[3] != SysexHelpers::manufacturerId[2])
    {
        juce::Logger::writeToLog ("SysEx: a frame of " + juce::String (size) + " bytes that is not the maker's is dropped");
        return;
    }

    // The product id is two bytes, high byte first: 0x01 0x02 gives 258.
    const auto midiId = (bytes[4] << 8) | bytes[5];

    if (! isKnownProduct (midiId))
    {
        refuseDevice ("product " + juce::String (midiId) + " is unknown to the content");
        return;
    }

    // These frames are handed over with their header still on, so this test has to come before
    // readFrame takes the frame apart.
    if (bytes[6] == commandProtocolCommand)
    {
        CommandProtocolTransport::deliverReceivedFrame (bytes, (size_t) size, *this);
        return;
    }

    if (auto received = SysexHelpers::readFrame (bytes, (size_t) size))
        handleSysexCommand (received->command, received->payload);
}

void BriskoApplication::deliverToParserListener (const juce::Message& message)
{
    if (sysexParser == nullptr)
        return;

    // Loaded once into a local, so the null check and the call use the same pointer even if the
    // parser's listener is changed in between.
    if (auto* listener = sysexParser->listener.load())
        listener->handleMessage (message);
}

void BriskoApplication::handleSysexCommand (juce::uint8 command, const juce::Array<juce::uint8>& payload)
{
    if (sysexParser == nullptr)
        return;

    auto& parser = *sysexParser;
    const auto size = payload.size();
    // Commands 0x12 and 0x1F are skipped while this holds. They test it before the size, so a
    // short one is then passed over without a log line.
    const auto inPresetChange = parser.presetTrackingEnabled && parser.ignoreSetEffectCommands;

    switch (command)
    {
        case 0x06:
        {
            if (parser.serialNumberIsText)
            {
                if (auto text = asciiText (payload, 0))
                    deliverToParserListener (SerialNumberMessage (*text));
                else
                    dropCommand (command, "not ASCII");
            }
            else if (size < 4)
            {
                dropCommand (command, "short");
            }
            else
            {
                // Each byte is widened to unsigned before its shift, so a first byte of 0x80 or
                // more cannot overflow a signed int. The result is signed: FF FF FF FE becomes
                // "-2".
                const auto value = (std::int32_t) (((juce::uint32) payload[0] << 24) | ((juce::uint32) payload[1] << 16)
                                                   | ((juce::uint32) payload[2] << 8) | (juce::uint32) payload[3]);
                deliverToParserListener (SerialNumberMessage (juce::String (value)));
            }
            break;
        }

        case 0x08:
            if (parser.hardwareStatusParser != nullptr)
            {
                // The parser gets its own copy, which leaves the const payload untouched.
                auto package = payload;
                parser.hardwareStatusParser->parseHardwareStatusPackage (package);
            }
            break;

        case 0x0F:
        {
            const auto text = asciiText (payload, 0);
            if (! text.has_value())
            {
                dropCommand (command, "not ASCII");
                break;
            }

            const auto marker = text->indexOf ("Preset: ");
            if (marker < 0)
                break;

            // The marker is 8 characters long and at most two digits follow: "Preset: 12" gives
            // 12, and "Preset: 7 A" gives "7 ", cut to 7.
            const auto digits = text->substring (marker + 8, marker + 10).initialSectionContainingOnly ("0123456789");
            if (digits.isEmpty())
            {
                dropCommand (command, "no preset number");
                break;
            }

            const auto number = digits.getIntValue();
            parser.pendingPresetNumber = number;

            // Only a changed number starts the ignore period; a repeat of the same one does not
            // restart it.
            if (number != parser.lastPresetNumberSeen)
            {
                parser.ignoreSetEffectCommandForAWhile();
                parser.lastPresetNumberSeen = number;
            }
            break;
        }

        case 0x12:
            if (inPresetChange)
                break;
            if (size < 3)
                dropCommand (command, "short");
            else
                parser.handleSetEffectParameters (payload.getRawDataPointer(), size, {});
            break;

        case 0x1B:
            if (size < 96)
                dropCommand (command, "short");
            else
                deliverToParserListener (ExpressionPedalMappingCurvesReceivedMessage (payload.getRawDataPointer(), size));
            break;

        case 0x1F:
        {
            if (inPresetChange)
                break;
            if (size < 44)
            {
                dropCommand (command, "short");
                break;
            }
            // The word at 32 must match the layout read below: five 16-bit values from offset 34
            // end at 34 + 2 * 5 = 44, where the effect parameters begin.
            if (readU16 (payload, 32) != 5)
                break;

            const auto presetId = latin1Text (payload, 0, presetIdBytes, true);
            deliverToParserListener (PotentiometerValuesMessage (readU16 (payload, 34), readU16 (payload, 36), readU16 (payload, 38), PotentiometerValuesMessage::absent, readU16 (payload, 40), readU16 (payload, 42)));
            parser.handleSetEffectParameters (payload.getRawDataPointer() + 44, size - 44, presetId);
            break;
        }

        case 0x32:
        case 0x33:
        case 0x34:
            if (size < GainBandData::deviceBytes)
                dropCommand (command, "short");
            else
                deliverToParserListener (GainCurvesReceivedMessage (payload.getRawDataPointer(), size, command - 0x32));
            // The command itself selects the curve index: 0x32 gives 0 and 0x34 gives 2.
            break;

        case 0x42:
        {
            if (size < 34)
            {
                dropCommand (command, "short");
                break;
            }

            const int knobs = readU16 (payload, 32);
            // The count moves everything behind it: with 2 knobs the list starts at 38. Checking
            // this against the size before the loop keeps a false count from filling the vector
            // with zeros.
            const auto listStart = 34 + 2 * knobs;
            if (size < listStart)
            {
                dropCommand (command, "shorter than its knob values");
                break;
            }

            std::vector<juce::uint16> values;
            for (int k = 0; k < knobs; ++k)
                values.push_back (readU16 (payload, 34 + 2 * k));

            // A refused list costs only its own message; the preset, knob values and board below
            // are still delivered.
            if (auto list = asciiText (payload, listStart); list.has_value() && isAcceptedJson (command, *list))
                deliverToParserListener (DisabledSonoplateEffectsListMessage (*list));

            const auto listEnd = textEnd (payload, listStart);
            juce::String boardId;
            auto slot = SetSonoplateFromIdMessage::noSlot;

            // Without the list's zero byte, or ending right after it, there is no board id and no slot.
            if (listEnd + 1 < size)
            {
                // With the zero byte at 50, the board id takes bytes 51 to 82 and the slot is byte
                // 83, read only if the payload has at least 84 bytes.
                const auto boardStart = listEnd + 1;
                boardId = latin1Text (payload, boardStart, boardIdBytes, false);
                // A space in second place marks a one-character id: "B" followed by padding
                // becomes "B".
                if (boardId.length() >= 2 && boardId[1] == ' ')
                    boardId = boardId.substring (0, 1);

                if (boardStart + boardIdBytes < size)
                    slot = payload[boardStart + boardIdBytes];
            }

            deliverToParserListener (SetSonoplateFromIdMessage (latin1Text (payload, 0, presetIdBytes, true), std::move (values), boardId, slot));
            break;
        }

        case 0x45:
        case 0x46:
        {
            const auto text = asciiText (payload, 0);
            if (! text.has_value())
            {
                dropCommand (command, "not ASCII");
                break;
            }
            if (! isAcceptedJson (command, *text))
                break;

            if (command == 0x45)
                deliverToParserListener (ProductSettingsPageUpdateMessage (*text));
            else
                deliverToParserListener (DisabledSonoplateEffectsListMessage (*text));
            break;
        }

        case 0x47:
        {
            if (size < 1)
            {
                dropCommand (command, "empty");
                break;
            }
            // The first byte is a signed code, so 0xFF arrives as -1; the text starts right after
            // it.
            if (auto text = asciiText (payload, 1))
                deliverToParserListener (SonoplateChangedAckMessage ((std::int8_t) payload[0], *text));
            else
                dropCommand (command, "not ASCII");
            break;
        }

        case 0x48:
        {
            const auto end = textEnd (payload, 0);
            const auto* bytes = reinterpret_cast<const char*> (payload.getRawDataPointer());
            // Checked on the raw bytes before conversion, because this text may hold more than
            // ASCII. Accepted JSON is queued in the parser instead of going to the listener.
            if (! utf8text::isWellFormed (bytes, (size_t) end))
            {
                dropCommand (command, "not UTF-8");
                break;
            }

            const auto json = utf8text::toStringOrEmpty (bytes, (size_t) end);
            if (isAcceptedJson (command, json))
                parser.queueAsyncPayload (json);
            break;
        }

        case 0x61:
            deliverToParserListener (EnterBoardModeAckReceivedMessage());
            break;

        case 0x70:
            deliverToParserListener (DeviceDisconnectedRecievedMessage());
            break;

        // Unknown commands are ignored without a log line.
        default:
            break;
    }
}
