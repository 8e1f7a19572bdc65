/*
 * Reads fields out of content records and converts them for storage. The typed readers go through
 * textOf, which relies on findField, so a missing field reaches them as empty text and takes each
 * one's fallback. The newness test and the preset unpacking decide what is written and in which
 * form.
 */
#include "content/ContentXmlRecords.h"

#include "device/SysexHelpers.h"
#include "framework/text/LeadingInt.h"
#include "storage/TimeText.h"

namespace contentxml
{
const juce::XmlElement* findField (const juce::XmlElement& record, const char* name)
{
    for (auto* child : record.getChildIterator())
        if (! child->isTextElement() && child->getTagName().equalsIgnoreCase (name))
            return child;

    return nullptr;
}

juce::String textOf (const juce::XmlElement& record, const char* name)
{
    const auto* field = findField (record, name);
    return field != nullptr ? field->getAllSubText().trim() : juce::String();
}

int integerOf (const juce::String& text)
{
    return framework::text::parseLeadingInt (text.toRawUTF8());
}

int integerOf (const juce::XmlElement& record, const char* name)
{
    return integerOf (textOf (record, name));
}

bool booleanOf (const juce::XmlElement& record, const char* name)
{
    // Case counts here, unlike in the tag look-up: "True" and "1" read as false.
    return textOf (record, name) == "true";
}

juce::String timeOf (const juce::XmlElement& record, const char* name)
{
    return appdatabase::utcTimeTextOfIso8601 (textOf (record, name));
}

juce::String storedTimeOf (const juce::XmlElement& record, const char* name)
{
    const auto time = timeOf (record, name);
    return time.isNotEmpty() ? time : appdatabase::timeZeroText();
}

bool isNewEnough (const juce::XmlElement& record, const juce::String& latest, bool forced)
{
    if (forced)
        return true;

    const auto updated = timeOf (record, "a:Updated");
    // An equal time is not newer, so a record stamped exactly latest is skipped.
    return updated.isNotEmpty() && updated.compare (latest) > 0;
}

juce::StringArray listOf (const juce::XmlElement& record, const char* name)
{
    juce::StringArray items;
    const auto* field = findField (record, name);

    // Only a field without text anywhere gives no items. Children "" and "5" give two entries, so
    // the empty one keeps its place.
    if (field == nullptr || field->getAllSubText().isEmpty())
        return items;

    for (auto* child : field->getChildIterator())
        if (! child->isTextElement())
            items.add (child->getAllSubText());

    return items;
}

bool isRecord (const juce::XmlElement* element, const char* recordTag)
{
    return element != nullptr && ! element->isTextElement() && element->getTagName() == recordTag;
}

juce::MemoryBlock unpackPresetDump (const juce::MemoryBlock& dump)
{
    constexpr size_t header = SysexHelpers::headerSize;

    // Without this check a shorter dump would wrap the unsigned subtraction below to a huge
    // length.
    if (dump.getSize() <= header + 1)
        return {};

    juce::Array<juce::uint8> unpacked;
    // A dump of 16 bytes passes 16 - 7 - 1 = 8 packed bytes, which unpack to 7.
    SysexHelpers::Drv8x7Unpack (unpacked, static_cast<const juce::uint8*> (dump.getData()) + header, dump.getSize() - header - 1);
    return { unpacked.getRawDataPointer(), (size_t) unpacked.size() };
}
} // namespace contentxml
