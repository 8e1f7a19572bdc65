// The one parser of content documents (replies of the content service, cached packages): JUCE's parser
// expands a DTD's entities and recurses once per nesting level, so such input is refused before it runs.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace appdatabase
{
// Deeper documents are refused; the content service's deepest record nests well below it.
inline constexpr int maximumContentDocumentDepth = 64;

// The document element of text, or null when the text is no well-formed XML document, is not valid UTF-8,
// holds a DOCTYPE or another "<!" declaration outside comments and CDATA, a processing instruction in an
// element that text or a comment follows, a reference whose name starts with "<", ends in an unclosed
// character reference in hex, or nests elements deeper than the maximum.
std::unique_ptr<juce::XmlElement> parseContentDocument (const juce::String& text);

// Whether text passes the checks above that come before parsing (valid UTF-8, no DOCTYPE, no
// instruction before text, no "&<", no hex reference at the end, depth within the maximum).
bool isSafeToParse (const juce::String& text);
} // namespace appdatabase
