#include "model/PlatformFacts.h"
#include "entities/CodePoints.h"
#include "entities/Utf8Text.h"

namespace
{
// Larger files are no release or DMI files; nothing of them is read.
constexpr juce::int64 maximumOsReleaseBytes = 64 * 1024;
constexpr juce::int64 maximumProductNameBytes = 1024;

juce::String readSmallText (const juce::File& file, juce::int64 maximumBytes)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    // sysfs reports a size of 4096 whatever the content, so the bound is on what is read.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, maximumBytes);

    return utf8text::toStringOrEmpty (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

// The value of one os-release assignment: quoted with " or ' (backslash escapes inside double quotes),
// or bare.
juce::String unquote (const juce::String& value)
{
    const auto text = value.trim();

    if (text.length() >= 2 && text[0] == '\'' && text.endsWithChar ('\''))
        return text.substring (1, text.length() - 1);

    if (text.length() >= 2 && text[0] == '"' && text.endsWithChar ('"'))
    {
        // Walked as code points and built once: indexing a juce::String counts from its start, and a
        // text grown by each character measures itself each time.
        const auto inner = codepoints::of (text.substring (1, text.length() - 1));
        codepoints::CodePoints result;
        result.reserve (inner.size());

        for (size_t i = 0; i < inner.size(); ++i)
        {
            if (inner[i] == '\\' && i + 1 < inner.size())
                ++i;

            result.push_back (inner[i]);
        }

        return codepoints::toString (result);
    }

    return text;
}

juce::String prettyNameOf (const juce::String& osRelease)
{
    juce::StringArray lines;
    lines.addLines (osRelease);

    for (const auto& line : lines)
        if (line.trimStart().startsWith ("PRETTY_NAME="))
            return unquote (line.fromFirstOccurrenceOf ("=", false, false)).trim();

    return {};
}
} // namespace

PlatformFacts PlatformFacts::read (const juce::File& root)
{
    PlatformFacts facts;

    for (const auto* path : { "etc/os-release", "usr/lib/os-release" })
    {
        const auto file = root.getChildFile (path);

        if (file.existsAsFile())
        {
            facts.osVersionText = prettyNameOf (readSmallText (file, maximumOsReleaseBytes));
            break;
        }
    }

    if (facts.osVersionText.isEmpty())
        facts.osVersionText = "Linux";

    facts.hardwareModel = readSmallText (root.getChildFile ("sys/class/dmi/id/product_name"), maximumProductNameBytes).trim();
    return facts;
}
