// How the records of the cached content documents are listed and read: field look-up, the value
// conversions, the newness test against the latest update time, and the preset dump's unpacking.
#pragma once

#include <juce_core/juce_core.h>

namespace contentxml
{
// The record's first child element whose tag equals name ignoring case; null when there is none.
const juce::XmlElement* findField (const juce::XmlElement& record, const char* name);

// All the text inside the field, joined in document order and trimmed at both ends; empty when missing.
juce::String textOf (const juce::XmlElement& record, const char* name);

// The decimal integer at the start of text (after white space and an optional sign), saturated at the
// int range; 0 when text does not start with a number.
int integerOf (const juce::String& text);
int integerOf (const juce::XmlElement& record, const char* name);

// True only for exactly "true".
bool booleanOf (const juce::XmlElement& record, const char* name);

// The field read as an ISO 8601 time (no zone means UTC) in the storage's UTC text form; empty when it
// is missing or unreadable.
juce::String timeOf (const juce::XmlElement& record, const char* name);

// The same, with the time 0 for a missing or unreadable field: what a written record stores.
juce::String storedTimeOf (const juce::XmlElement& record, const char* name);

// Whether the record is written: forced, or its "a:Updated" is later than latest (both UTC texts). A
// record without a readable "a:Updated" is written only when forced.
bool isNewEnough (const juce::XmlElement& record, const juce::String& latest, bool forced);

// An "a:Effects" or "a:Bands" list: one entry per child element of the field, whatever its tag (its whole
// text, untrimmed); empty when the field is missing or holds no text at all.
juce::StringArray listOf (const juce::XmlElement& record, const char* name);

// Whether element is a record of the kind: its tag equals recordTag exactly, case and prefix included.
bool isRecord (const juce::XmlElement* element, const char* recordTag);

// Calls write (const juce::XmlElement&) for each record of the list that starts at first (while the tag is
// recordTag exactly) and passes the newness test.
template <typename Write>
void forEachNewRecord (juce::XmlElement* first, const char* recordTag, const juce::String& latest, bool forced, Write&& write)
{
    for (auto* record = first; isRecord (record, recordTag); record = record->getNextElement())
        if (isNewEnough (*record, latest, forced))
            write (*record);
}

// The preset data of a decoded SysEx dump: the bytes between the 7-byte frame header and the final byte,
// unpacked 8 to 7. A dump of 8 bytes or fewer gives empty data.
juce::MemoryBlock unpackPresetDump (const juce::MemoryBlock& dump);
} // namespace contentxml
