/*
 * Stores unsent events as child elements of one XML root and turns them back into events.
 * Appending reads the present file, puts the events left over from a failed write and then the new
 * ones behind its children, trims from the front and writes the whole document again. Restoring
 * takes the same reading path, deletes the file and hands its events to the queue. Children
 * therefore run from oldest to newest, and both limits rely on that. The leftover events are the
 * only state that changes in the object, and one lock guards them.
 */
#include "app/AnalyticsEventsFile.h"

#include "entities/CodePoints.h"
#include "storage/ContentDocument.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace analytics
{
namespace
{
// Both lengths count the whole escape: "_x", the digits and the closing "_", so 2 + 4 + 1 = 7 and
// 2 + 8 + 1 = 11.
constexpr int shortEscapeLength = 7; // _xHHHH_
constexpr int longEscapeLength = 11; // _xHHHHHHHH_

// Plain means ASCII only. XML would also take accented letters or a colon here, but those are
// escaped like any other character.
bool isPlainNameStart (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Digits, "-" and "." are plain only after the first character, because an XML name may not begin
// with them.
bool isPlainNameBody (juce::juce_wchar c)
{
    return isPlainNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "_x", the character's code in four upper-case hexadecimal digits (eight above U+FFFF), "_".
void appendEscape (codepoints::CodePoints& name, juce::juce_wchar c)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    const auto code = static_cast<juce::uint32> (c);

    name.push_back ('_');
    name.push_back ('x');

    // Runs from the highest hexadecimal digit to the lowest, four bits each. A space (0x20) gives
    // _x0020_, while U+1F600 needs eight digits and gives _x0001F600_.
    for (int digit = code > 0xffff ? 7 : 3; digit >= 0; --digit)
        name.push_back (hexDigits[(code >> (4 * digit)) & 0xf]);

    name.push_back ('_');
}

// The character of an escape at position i that spans exactly `length` characters, if there is one.
std::optional<juce::juce_wchar> escapeAt (const std::vector<juce::juce_wchar>& chars, size_t i, int length)
{
    const auto span = static_cast<size_t> (length);

    // The length test must come first: it keeps the three index accesses after it inside the
    // vector.
    if (i + span > chars.size() || chars[i] != '_' || chars[i + 1] != 'x' || chars[i + span - 1] != '_')
        return std::nullopt;

    juce::uint32 value = 0;
    // Visits only the digits between "_x" and the closing "_", indexes 2 to 5 for a short escape.
    // Eight digits fill the 32 bits exactly, so no shift loses a bit. Lower-case digits are
    // accepted too.
    for (size_t d = 2; d < span - 1; ++d)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (chars[i + d]);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<juce::uint32> (digit);
    }

    // Zero, surrogates and values above U+10FFFF are not characters that can stand in a key, so
    // such a sequence is no escape and the caller keeps it as literal text.
    if (value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return std::nullopt;

    return static_cast<juce::juce_wchar> (value);
}

// Accepts a number only if it takes up the whole trimmed text and lies within the limits: "12"
// passes, while "12a", "+12", an empty text and a number too big for 64 bits give nothing.
std::optional<juce::int64> parseDecimal (const juce::String& text, juce::int64 minimum, juce::int64 maximum)
{
    const auto digits = text.trim().toStdString();
    juce::int64 value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars (digits.data(), end, value);

    if (error != std::errc() || last != end || value < minimum || value > maximum)
        return std::nullopt;

    return value;
}

void writeAttributes (juce::XmlElement& element, const juce::StringPairArray& pairs)
{
    const auto& keys = pairs.getAllKeys();
    const auto& values = pairs.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        const auto name = escapeKeyAsXmlName (keys[i]);

        // A key without characters has no attribute to go in, so this pair is logged and skipped
        // and the others are still saved.
        if (name.isEmpty())
            juce::Logger::writeToLog ("Analytics: an event parameter without a name was not saved");
        else
            element.setAttribute (juce::Identifier (name), values[i]);
    }
}

// A missing child element arrives as null and gives an empty set of pairs, so an event without
// parameters still loads.
juce::StringPairArray readAttributes (const juce::XmlElement* element)
{
    juce::StringPairArray pairs;

    if (element != nullptr)
        for (int i = 0; i < element->getNumAttributes(); ++i)
            pairs.set (unescapeKeyFromXmlName (element->getAttributeName (i)), element->getAttributeValue (i));

    return pairs;
}

} // namespace

// Works character by character: "my key" becomes my_x0020_key, and "1st" becomes _x0031_st because
// its digit comes first.
juce::String escapeKeyAsXmlName (const juce::String& key)
{
    const auto chars = codepoints::of (key);
    // Gathered as code points: a key read from the file is as long as the file lets it be.
    codepoints::CodePoints name;
    name.reserve (chars.size());

    for (size_t i = 0; i < chars.size(); ++i)
    {
        const auto c = chars[i];
        // A "_" before "x" is escaped too, so that no plain text reads back as an escape.
        const bool plain = (i == 0 ? isPlainNameStart (c) : isPlainNameBody (c))
                           && ! (c == '_' && i + 1 < chars.size() && chars[i + 1] == 'x');

        if (plain)
            name.push_back (c);
        else
            appendEscape (name, c);
    }

    return codepoints::toString (name);
}

// Decodes once from left to right and never looks again at what it has decoded. The key "_x0020_"
// is stored as _x005F_x0020_; the first seven characters give "_" and the rest is copied, which
// restores the key instead of producing a space.
juce::String unescapeKeyFromXmlName (const juce::String& name)
{
    const auto chars = codepoints::of (name);
    codepoints::CodePoints key;
    key.reserve (chars.size());

    for (size_t i = 0; i < chars.size();)
    {
        // The two forms cannot both match at one position: where the short one needs its closing
        // "_", the long one has a hexadecimal digit.
        if (auto c = escapeAt (chars, i, shortEscapeLength))
        {
            key.push_back (*c);
            i += shortEscapeLength;
        }
        else if (auto wide = escapeAt (chars, i, longEscapeLength))
        {
            key.push_back (*wide);
            i += longEscapeLength;
        }
        else
        {
            key.push_back (chars[i]);
            ++i;
        }
    }

    return codepoints::toString (key);
}

std::unique_ptr<juce::XmlElement> createEventElement (const Event& event)
{
    auto element = std::make_unique<juce::XmlElement> (AnalyticsEventsFile::eventTag);
    element->setAttribute ("name", event.name);
    element->setAttribute ("type", event.eventType);
    // Widened to 64 bits so that timestamps above the largest signed int are written as positive
    // numbers.
    element->setAttribute ("timestamp", juce::String (static_cast<juce::int64> (event.timestamp)));
    element->setAttribute ("user_id", event.userID);
    // Keys go into child elements of their own, so a parameter called "name" or "type" cannot
    // overwrite the event's attribute of that name.
    writeAttributes (*element->createNewChildElement ("parameters"), event.parameters);
    writeAttributes (*element->createNewChildElement ("user_properties"), event.userProperties);
    return element;
}

// Never fails: a missing or malformed number becomes 0 and a missing text becomes empty. The
// limits are checked before the narrowing casts, so a timestamp of 4294967296 gives 0 by rule, not
// by wrapping round.
Event createEventFromElement (const juce::XmlElement& element)
{
    constexpr juce::int64 smallestType = std::numeric_limits<int>::min();
    constexpr juce::int64 largestType = std::numeric_limits<int>::max();
    constexpr juce::int64 largestTimestamp = std::numeric_limits<juce::uint32>::max();

    Event event {};
    event.name = element.getStringAttribute ("name");
    event.eventType = static_cast<int> (parseDecimal (element.getStringAttribute ("type"), smallestType, largestType).value_or (0));
    event.timestamp = static_cast<juce::uint32> (parseDecimal (element.getStringAttribute ("timestamp"), 0, largestTimestamp).value_or (0));
    event.userID = element.getStringAttribute ("user_id");
    event.parameters = readAttributes (element.getChildByName ("parameters"));
    event.userProperties = readAttributes (element.getChildByName ("user_properties"));
    return event;
}

AnalyticsEventsFile::AnalyticsEventsFile (juce::File fileToUse, int maximumEventsToKeep, checkedwrite::StreamOpener openToUse)
    : file (std::move (fileToUse))
    , maximumEvents (juce::jmax (0, maximumEventsToKeep))
    , open (std::move (openToUse))
{
}

int AnalyticsEventsFile::getNumWaitingEvents() const
{
    const juce::ScopedLock hold (waitingLock);
    return static_cast<int> (waiting.size());
}

// Null covers a missing, unopenable, oversized or unparsable file alike. Appending then starts a
// new document, while restoring stops.
std::unique_ptr<juce::XmlElement> AnalyticsEventsFile::readDocument() const
{
    if (! file.existsAsFile())
        return nullptr;

    juce::FileInputStream in (file);

    if (! in.openedOk())
    {
        juce::Logger::writeToLog ("Analytics: cannot open the file of unsent events: " + in.getStatus().getErrorMessage());
        return nullptr;
    }

    juce::MemoryBlock data;
    // Asks for one byte above the limit: a file of exactly the limit passes, and a larger one is
    // recognised without being read whole.
    in.readIntoMemoryBlock (data, static_cast<juce::pointer_sized_int> (maximumFileBytes + 1));

    if (static_cast<juce::int64> (data.getSize()) > maximumFileBytes)
    {
        juce::Logger::writeToLog ("Analytics: the file of unsent events is too large to read");
        return nullptr;
    }

    // The program's one bounded parser: the file lies in the user's folder, where anything can put text.
    auto document = appdatabase::parseContentDocument (data.toString());

    if (document == nullptr)
        juce::Logger::writeToLog ("Analytics: the file of unsent events is not readable XML, declares a DTD or nests too deep");

    return document;
}

bool AnalyticsEventsFile::append (const std::deque<Event>& events) const
{
    // Held until the write is over, so two appends on this object cannot both start from the same
    // file content and lose each other's events.
    const juce::ScopedLock hold (waitingLock);

    // Those an earlier append could not write come first: they are older.
    auto toAdd = waiting;
    toAdd.insert (toAdd.end(), events.begin(), events.end());

    while (static_cast<int> (toAdd.size()) > maximumEvents)
        toAdd.pop_front();

    // Keeps only the events being added, not the document: the older ones are still in the file,
    // and keeping them here too would store them twice at the next append.
    const auto keepWaiting = [this, &toAdd] (const juce::String& why)
    {
        waiting = toAdd;
        juce::Logger::writeToLog ("Analytics: " + why + "; the file keeps the events it had and " + juce::String (static_cast<int> (waiting.size()))
                                  + " unsent events wait for the next try");
        return false;
    };

    auto document = readDocument();

    if (document == nullptr || document->getTagName() != rootTag)
        document = std::make_unique<juce::XmlElement> (rootTag);

    // The document takes ownership of each element, hence the release.
    for (const auto& event : toAdd)
        document->addChildElement (createEventElement (event).release());

    int dropped = 0;

    // Applies the maximum to old and new events together: with 5 in the file, 3 added and a
    // maximum of 6, the 2 oldest go.
    while (document->getNumChildElements() > maximumEvents)
    {
        document->removeChildElement (document->getFirstChildElement(), true);
        ++dropped;
    }

    // The reader refuses larger files, so the oldest events make room rather than all of them being lost.
    auto text = document->toString();

    while (static_cast<juce::int64> (text.getNumBytesAsUTF8()) > maximumFileBytes && document->getNumChildElements() > 0)
    {
        const auto size = static_cast<juce::int64> (text.getNumBytesAsUTF8());
        const auto count = document->getNumChildElements();
        // Estimates how many average-sized events make up the excess, since writing out the text
        // after every single removal would be slow. With 1,100,000 bytes in 100 events the excess
        // is 51,424 bytes, the share 4, and 5 events go. The added 1 makes up for rounding down
        // and ensures progress; the loop runs again if the removed events were smaller than
        // average.
        const auto excessShare = (size - maximumFileBytes) * count / size;
        const auto toDrop = juce::jlimit (1, count, static_cast<int> (excessShare) + 1);

        for (int i = 0; i < toDrop; ++i)
            document->removeChildElement (document->getFirstChildElement(), true);

        dropped += toDrop;
        text = document->toString();
    }

    if (dropped > 0)
        juce::Logger::writeToLog ("Analytics: " + juce::String (dropped) + " of the oldest unsent events were dropped to keep their file small");

    if (const auto folder = file.getParentDirectory().createDirectory(); folder.failed())
        return keepWaiting ("cannot create the folder of unsent events: " + folder.getErrorMessage());

    checkedwrite::Options writing;
    writing.open = open;

    if (const auto written = checkedwrite::writeText (file, text, writing); ! written)
        return keepWaiting ("cannot write the file of unsent events: " + written.message);

    // Only now does the file hold these events. Clearing sooner would lose them on a failed write,
    // and not clearing would add them again next time.
    waiting.clear();
    return true;
}

void AnalyticsEventsFile::restoreInto (std::deque<Event>& queue) const
{
    const auto document = readDocument();

    if (document == nullptr)
        return;

    if (document->getTagName() != rootTag)
    {
        juce::Logger::writeToLog ("Analytics: the file of unsent events has a root of another kind; left as it is");
        return;
    }

    std::deque<Event> restored;

    for (const auto* element : document->getChildIterator())
    {
        restored.push_back (createEventFromElement (*element));

        // Drops the oldest while reading, so no more than the maximum is held at the end of each
        // step and the newest remain.
        if (static_cast<int> (restored.size()) > maximumEvents)
            restored.pop_front();
    }

    // Deleted before the events are queued, so that a later restore does not deliver them twice.
    // If deletion fails they are queued all the same, which prefers a repeat to a loss.
    if (! file.deleteFile())
        juce::Logger::writeToLog ("Analytics: cannot delete the file of unsent events; its events may be sent again");

    queue.insert (queue.end(), restored.begin(), restored.end());
}
} // namespace analytics
