// links: sonoplate::content
// max_len: 41943040
// Text from the content service or a cached package: parseContentDocument, then the field readers of the
// content records on every element of the document.
// The largest input is the largest reply the content client takes (40 MiB); a cached package is one.
#include "FuzzSupport.h"
#include "content/ContentXmlRecords.h"
#include "storage/ContentDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr const char* fields[] = { "a:Id", "a:Name", "a:Updated", "a:Created", "a:Effects", "a:CanBeEdited", "a:SysexData" };

void readRecord (const juce::XmlElement& record)
{
    for (const auto* field : fields)
    {
        contentxml::textOf (record, field);
        contentxml::integerOf (record, field);
        contentxml::booleanOf (record, field);
        contentxml::timeOf (record, field);
        contentxml::storedTimeOf (record, field);
        contentxml::listOf (record, field);
    }

    contentxml::isNewEnough (record, "2020-01-01 00:00:00", false);
    contentxml::unpackPresetDump (juce::MemoryBlock (record.getAllSubText().toRawUTF8(), record.getAllSubText().getNumBytesAsUTF8()));
}

// Elements, texts and attributes of the document so far.
int objects = 0;

void readAll (const juce::XmlElement& element, int depth)
{
    if (depth > appdatabase::maximumContentDocumentDepth)
        std::abort(); // the parser let through a document deeper than it promises

    readRecord (element);
    objects += element.isTextElement() ? 1 : 1 + element.getNumAttributes(); // a text keeps itself as an attribute

    int children = 0;

    for (const auto* child : element.getChildIterator())
    {
        readAll (*child, depth + 1);
        ++children;
    }

    // More than the checks before parsing counted.
    if (children > appdatabase::maximumContentDocumentChildren || objects > appdatabase::maximumContentDocumentElements)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    const auto safe = appdatabase::isSafeToParse (text);
    const auto root = appdatabase::parseContentDocument (text);

    if (root != nullptr && ! safe)
        std::abort(); // parsed what the checks before parsing refuse

    objects = 0;

    if (root != nullptr)
        readAll (*root, 1);
    return 0;
}
