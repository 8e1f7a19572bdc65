// The developer check of an XML file that ends in a checksum comment: the body in front of
// "<!-- checksum_" hashed (MD5, UTF-8, every line end as CR LF) against the 32 lower-case hex digits up to
// the first "_-->".
#pragma once

#include <juce_core/juce_core.h>

namespace devmode
{
namespace checksumtexts
{
inline constexpr char success[] = "SUCCES! XML file and checksum match!";
inline constexpr char failure[] = "FALIURE! Xml file does not match checksum.";
} // namespace checksumtexts

// Files larger than this are refused unread.
inline constexpr juce::int64 maxChecksumFileBytes = 64 * 1024 * 1024;

// The file's bytes as text: UTF-16 by its byte-order mark, a UTF-8 mark dropped, bytes that are not
// valid UTF-8 read as Windows-1252. Empty for a missing file, a folder, an unreadable file or one over
// the limit.
juce::String readChecksumFileText (const juce::File& file);

// The body's UTF-8 bytes with every LF not after a CR written as CR LF; a lone CR stays.
juce::MemoryBlock normaliseLineEnds (const juce::String& body);

// Whether the text's written digest is the MD5 of its body (the markers as the check finds them).
bool checksumMatches (const juce::String& text);

// The check of one file; false for no file (File()), nothing read then.
bool xmlFileMatchesChecksum (const juce::File& file);
} // namespace devmode
