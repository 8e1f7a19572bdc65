/*
 * Checks a text against the MD5 digest written in a comment inside it. A file is read under a size
 * limit, the text is split at the markers, and the part in front is hashed with its line ends made
 * uniform, so LF and CR LF copies of one file give the same digest.
 */
#include "devmode/XmlChecksum.h"

#include <juce_cryptography/juce_cryptography.h>

namespace devmode
{
juce::String readChecksumFileText (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxChecksumFileBytes)
        return {};

    juce::MemoryBlock bytes;

    // Checked again on the loaded bytes, as the file can grow after the first check; the limit
    // also keeps the int cast below in range.
    if (! file.loadFileAsData (bytes) || bytes.getSize() > (size_t) maxChecksumFileBytes)
        return {};

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

juce::MemoryBlock normaliseLineEnds (const juce::String& body)
{
    const auto* utf8 = body.toRawUTF8();
    const auto length = body.getNumBytesAsUTF8();

    juce::MemoryOutputStream out;

    for (size_t i = 0; i < length; ++i)
    {
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r'))
            out.writeByte ('\r');

        out.writeByte (utf8[i]);
    }

    return out.getMemoryBlock();
}

bool checksumMatches (const juce::String& text)
{
    static const juce::String opening ("<!-- checksum_");
    static const juce::String closing ("_-->");

    const int start = text.indexOf (opening);
    // A "_-->" ahead of the opening marker leaves expected empty, which no 32-digit digest equals.
    const int end = text.indexOf (closing);

    // substring clamps the start to 0 and the end to the text's end, and is empty when end <= start.
    const auto expected = text.substring (start + opening.length(), end);
    const auto body = start >= 1 ? text.substring (0, start) : juce::String();

    const auto bytes = normaliseLineEnds (body);
    static const char noBytes = 0; // an empty block has no data pointer; MD5 must not be handed null
    const auto digest = juce::MD5 (bytes.getSize() > 0 ? bytes.getData() : &noBytes, bytes.getSize()).toHexString();

    return digest == expected;
}

bool xmlFileMatchesChecksum (const juce::File& file)
{
    if (file == juce::File())
        return false;

    return checksumMatches (readChecksumFileText (file));
}
} // namespace devmode
