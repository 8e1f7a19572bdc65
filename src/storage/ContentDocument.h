// The one parser of content documents (replies of the content service, cached packages): JUCE's parser
// expands a DTD's entities and recurses once per nesting level, so such input is refused before it runs.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace appdatabase
{
// The largest package the content service sends: its records (presets), and its bytes as the service
// writes them (16 MiB for 10,000 presets, and room for longer texts). The bounds below and the content
// client's reply limit keep twice that.
inline constexpr int largestContentPackageRecords = 10000;
inline constexpr juce::int64 largestContentPackageBytes = 20 * 1024 * 1024;

// Deeper documents are refused; the content service's deepest record nests well below it.
inline constexpr int maximumContentDocumentDepth = 64;

// No element holds more children (elements and texts) than twice the records of the largest package: a
// package's root holds its records, a record far fewer fields.
inline constexpr int maximumContentDocumentChildren = 2 * largestContentPackageRecords;

// Nor does a document hold more elements, texts and attributes than those records at 48 each (a preset
// record has about 31). Each is an object of about a hundred bytes to the parser however few bytes wrote
// it ("<a/>" is four), so a document's cost follows from its size only under this bound.
inline constexpr int maximumContentDocumentElements = maximumContentDocumentChildren * 48;

// The children and elements a document may hold. The defaults are the bounds above; a reader of packages
// it knows to be larger (a benchmark's own) takes the bounds for its size.
struct ContentDocumentBounds
{
    int children = maximumContentDocumentChildren;
    int elements = maximumContentDocumentElements;
};

// The bounds above in proportion to a package of up to packageBytes: the largest package's bytes give
// them exactly, twice its bytes twice as many.
ContentDocumentBounds contentDocumentBoundsFor (juce::int64 packageBytes);

// The document element of text, or null when the text is no well-formed XML document, is not valid UTF-8,
// holds a DOCTYPE or another "<!" declaration outside comments and CDATA, a processing instruction in an
// element that text or a comment follows, a reference whose name starts with "<", ends in an unclosed
// character reference in hex, nests elements deeper than the maximum, or holds more elements than the
// maximum or an element with more children. refusal, when given, receives why a text was refused before
// parsing (empty when it was not).
std::unique_ptr<juce::XmlElement> parseContentDocument (const juce::String& text, juce::String* refusal = nullptr, const ContentDocumentBounds& bounds = {});

// Why text fails the checks above that come before parsing (valid UTF-8, no DOCTYPE, no instruction
// before text, no "&<", no hex reference at the end, depth, elements and children within the maxima);
// empty when it passes. They take one pass over the text, before the parser allocates anything.
juce::String whyUnsafeToParse (const juce::String& text, const ContentDocumentBounds& bounds = {});
bool isSafeToParse (const juce::String& text);
} // namespace appdatabase
