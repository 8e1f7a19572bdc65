#include "content/PictureNames.h"

namespace content
{
juce::String pictureFileName (const juce::String& address)
{
    const auto last = address.fromLastOccurrenceOf ("/", false, false);

    if (! last.containsChar ('&'))
        return last;

    const auto head = last.upToFirstOccurrenceOf ("&", false, false);
    const auto tail = last.fromFirstOccurrenceOf ("&", false, false);

    if (! head.containsChar ('.'))
        return head;

    const auto stem = head.upToFirstOccurrenceOf (".", false, false);
    const auto extensions = head.fromFirstOccurrenceOf (".", true, false);
    return (stem + "_" + tail + extensions).removeCharacters ("=&");
}

bool isUsablePictureFileName (const juce::String& fileName)
{
    if (fileName.isEmpty() || fileName.startsWithChar ('.') || fileName.containsAnyOf ("/\\") || fileName.getNumBytesAsUTF8() > 255)
        return false;

    for (auto c : fileName)
        if (c < 0x20 || c == 0x7f)
            return false;

    return true;
}
} // namespace content
