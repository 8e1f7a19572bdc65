/*
 * Renders values as readable text that grows in one string, stream. A Tag opens a line and stores
 * a name; the value after it goes through scalar, or through containerHeader for lists and maps,
 * and either one uses the name up. The fields lineOpen and depth carry the layout from call to
 * call, so every opened container has to be closed again for later indentation to be right. With
 * the default settings, Tag ("id") followed by the uint32 5 gives "uint32 id=5" and a line break.
 */
#include "framework/serializer/SerializerDump.h"

#include <charconv>

namespace framework::serializer
{

namespace
{
template <typename Number>
std::string_view formatNumber (char (&text)[32], Number value)
{
    // No terminating zero is written, so the length comes from result.ptr. The largest 64-bit
    // count has 20 digits and fits. The view points into the caller's array and is valid only as
    // long as that array.
    const auto result = std::to_chars (text, text + sizeof (text), value);
    return { text, static_cast<std::size_t> (result.ptr - text) };
}

// The stream's default float form (six significant digits), without the locale.
std::string_view formatFloat (char (&text)[32], float value)
{
    // Rounds for reading, not for restoring the value: 3.14159274 becomes 3.14159 and 1234567
    // becomes 1.23457e+06.
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 6);
    return { text, static_cast<std::size_t> (result.ptr - text) };
}
} // namespace

SerializerDump::SerializerDump (bool shouldShowNames, bool shouldShowTypes, bool shouldShowValues, bool shouldUseLines)
    : showNames (shouldShowNames)
    , showTypes (shouldShowTypes)
    , showValues (shouldShowValues)
    , multiLine (shouldUseLines)
{
}

void SerializerDump::beginLineAlways()
{
    if (inlineElements)
        return;
    // A container header and the closing brace of an element leave their line open, so the break
    // they need is written here.
    if (lineOpen)
    {
        stream += multiLine ? '\n' : ' ';
        lineOpen = false;
    }
    lineOpen = true;
    if (multiLine)
        stream.append (2 * std::size_t (depth), ' ');
}

void SerializerDump::endLine()
{
    if (inlineElements || ! lineOpen)
        return;
    lineOpen = false;
    stream += multiLine ? '\n' : ' ';
}

void SerializerDump::dumpUpToValue (std::string_view label)
{
    const bool named = showNames && tagPending;
    if (showTypes)
    {
        stream += label;
        if (named)
            stream += ' ';
    }
    if (named)
        stream += tag;
    if (showTypes && showValues)
        stream += '=';
    // Cleared even when names are hidden, so that a name cannot stick to a later value.
    tagPending = false;
}

SerializerDump& SerializerDump::operator<< (const Tag& newTag)
{
    beginLineAlways();
    // Copied, because Tag holds only a view and the value arrives in a later call.
    tag.assign (newTag.name);
    tagPending = true;
    return *this;
}

void SerializerDump::scalar (std::string_view label, std::string_view value)
{
    // A tagged value continues the line its Tag opened, and a first element the line of its brace;
    // otherwise the value needs an indented line of its own.
    if (! lineOpen)
        beginLineAlways();
    dumpUpToValue (label);
    if (showValues)
        stream += value;
    endLine();
}

SerializerDump& SerializerDump::operator<< (bool value)
{
    scalar ("bool", value ? "true " : "false ");
    return *this;
}

SerializerDump& SerializerDump::operator<< (std::uint8_t value)
{
    char text[32];
    scalar ("uint8", formatNumber (text, static_cast<unsigned> (value)));
    return *this;
}

SerializerDump& SerializerDump::operator<< (std::int32_t value)
{
    char text[32];
    scalar ("int32", formatNumber (text, value));
    return *this;
}

SerializerDump& SerializerDump::operator<< (std::uint32_t value)
{
    char text[32];
    scalar ("uint32", formatNumber (text, value));
    return *this;
}

SerializerDump& SerializerDump::operator<< (float value)
{
    char text[32];
    scalar ("float", formatFloat (text, value));
    return *this;
}

SerializerDump& SerializerDump::operator<< (const std::string& value)
{
    scalar ("string", value);
    return *this;
}

SerializerDump& SerializerDump::operator<< (const char* value)
{
    scalar ("string", value != nullptr ? std::string_view (value) : std::string_view());
    return *this;
}

//==============================================================================
void SerializerDump::containerHeader (const std::string& type, std::size_t count)
{
    if (showTypes)
    {
        char text[32];
        stream += type;
        stream += '[';
        stream += formatNumber (text, count);
        stream += "] ";
    }
    if (showNames && tagPending)
        stream += tag;
    stream += " = ";
    // Used up here, so that the first element does not repeat the container's name.
    tagPending = false;
}

// On true the caller must write the elements and then call closeContainer once. On false the text
// is complete and depth is back at its old value.
bool SerializerDump::openContainer (std::size_t count)
{
    if (count == 0)
    {
        stream += "{}";
        return false;
    }
    beginLineAlways();
    stream += '{';
    ++depth;
    // The level is already raised here: with maxDepth 6 the seventh level is cut, and with
    // maxElements 4 a list of five shows only "...", while its header still gives the count 5.
    if (depth > maxDepth || count > maxElements)
    {
        stream += "...";
        closeContainer();
        return false;
    }
    return true;
}

SerializerDump& SerializerDump::closeContainer()
{
    // Lowered before the line begins, so that the closing brace lines up with the opening one.
    --depth;
    beginLineAlways();
    stream += '}';
    endLine();
    return *this;
}

// Appends the numbers directly instead of through scalar, which would put a type label and a line
// break at each. For 1, 2, 3 under the name ids the header ends in "[3] ids = " and the next line
// reads {1,2,3}.
template <typename T>
SerializerDump& SerializerDump::inlineList (const std::vector<T>& list)
{
    containerHeader ("vector<" + dumpTypeLabel<T>() + ">", list.size());
    if (list.empty())
    {
        stream += "{}";
        return *this;
    }

    beginLineAlways();
    stream += '{';
    ++depth;
    if (depth > maxDepth || list.size() > maxElements)
    {
        stream += "...";
    }
    else
    {
        inlineElements = true;
        char text[32];
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            if (i > 0)
                stream += ',';
            stream += formatNumber (text, list[i]);
        }
        inlineElements = false;
    }
    // Not done by closeContainer, which would move the brace to a line of its own.
    --depth;
    stream += '}';
    endLine();
    return *this;
}

SerializerDump& SerializerDump::operator<< (const std::vector<std::uint32_t>& list)
{
    return inlineList (list);
}

SerializerDump& SerializerDump::operator<< (const std::vector<std::int32_t>& list)
{
    return inlineList (list);
}

} // namespace framework::serializer
