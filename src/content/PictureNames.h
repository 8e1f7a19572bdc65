// The name of a downloaded picture's file, derived from its address alone.
#pragma once

#include <juce_core/juce_core.h>

namespace content
{
/*  The text after the address's last "/" (the whole address without one). When it holds an "&", the
    part after the first "&" moves in front of the name's first "." behind a "_", and every "=" and "&"
    goes: "/photo.png&w=300&h=200" gives "photo_w300h200.png"; without a "." in front of the "&" only the
    front part is kept. A "?" stays: "/photo.png?size=large" gives "photo.png?size=large". The shipped
    database and the picture download share this rule. */
juce::String pictureFileName (const juce::String& address);

// Whether a derived name may become a file of the image folder: the rule the views show pictures by
// (BE_Base::isUsablePictureFileName), so a picture stored is a picture shown.
bool isUsablePictureFileName (const juce::String& fileName);
} // namespace content
