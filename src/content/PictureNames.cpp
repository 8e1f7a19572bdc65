/*
 * Derives a picture's file name from its address and passes the check of such names on to BE_Base.
 */
#include "content/PictureNames.h"

#include "entities/BusinessEntities.h"

namespace content
{
juce::String pictureFileName (const juce::String& address)
{
    const auto last = address.fromLastOccurrenceOf ("/", false, false);

    if (! last.containsChar ('&'))
        return last;

    // "pic.png&w=20" splits into "pic", "w=20" and ".png" and becomes "pic_w20.png".
    const auto head = last.upToFirstOccurrenceOf ("&", false, false);
    const auto tail = last.fromFirstOccurrenceOf ("&", false, false);

    // Without an extension, the part after the ampersand is dropped.
    if (! head.containsChar ('.'))
        return head;

    const auto stem = head.upToFirstOccurrenceOf (".", false, false);
    const auto extensions = head.fromFirstOccurrenceOf (".", true, false);
    return (stem + "_" + tail + extensions).removeCharacters ("=&");
}

bool isUsablePictureFileName (const juce::String& fileName)
{
    return BE_Base::isUsablePictureFileName (fileName);
}
} // namespace content
