#include "entities/BoundedJson.h"

namespace boundedjson
{
int nestingDepth (const juce::String& text, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;

            continue;
        }

        if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            deepest = juce::jmax (deepest, ++depth);

            if (deepest > limit)
                return deepest;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }

    return deepest;
}

juce::Result parse (const juce::String& text, juce::var& result)
{
    result = juce::var();

    if (text.getNumBytesAsUTF8() > (size_t) maximumBytes)
        return juce::Result::fail ("JSON text longer than " + juce::String (maximumBytes) + " bytes");

    if (nestingDepth (text) > maximumDepth)
        return juce::Result::fail ("JSON nested deeper than " + juce::String (maximumDepth) + " levels");

    auto parsed = juce::JSON::parse (text, result);

    if (parsed.failed())
        result = juce::var();

    return parsed;
}
} // namespace boundedjson
