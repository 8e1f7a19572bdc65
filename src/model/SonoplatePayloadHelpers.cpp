#include "model/SonoplatePayloadHelpers.h"

#include "model/SonoplateBlob.h"

namespace SonoplatePayloadHelpers
{
void addStringPreserveUTF8Encoding (juce::Array<juce::uint8>& bytes, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    bytes.addArray (reinterpret_cast<const juce::uint8*> (utf8.getAddress()), static_cast<int> (text.getNumBytesAsUTF8()));
    bytes.add (0);
}

void addStringSpacePadded (juce::Array<juce::uint8>& bytes, const juce::String& text, int width)
{
    auto character = text.getCharPointer();

    for (int i = 0; i < width; ++i)
    {
        if (character.isEmpty())
        {
            bytes.add (0x20);
            continue;
        }

        bytes.add (static_cast<juce::uint8> (static_cast<juce::uint32> (character.getAndAdvance()) & 0xFFu));
    }
}

void addSonoplateNameAndIds (juce::Array<juce::uint8>& bytes, const BE_Sonoplate::Ptr& preset)
{
    if (preset == nullptr)
        return;

    const auto& artist = preset->artist;

    addStringPreserveUTF8Encoding (bytes, preset->name);
    addStringSpacePadded (bytes, preset->id, fixedFieldWidth);
    addStringPreserveUTF8Encoding (bytes, artist != nullptr ? artist->name : juce::String());
    addStringSpacePadded (bytes, artist != nullptr ? artist->creatorId : preset->artistId, fixedFieldWidth);
    sonoplateBlob::appendWord (bytes, preset->effectId);
}

void addSonoplateParameters (juce::Array<juce::uint8>& bytes, const BE_Sonoplate::Ptr& preset)
{
    if (preset == nullptr || preset->data.isEmpty())
        return;

    const auto& data = preset->data;
    bytes.addArray (static_cast<const juce::uint8*> (data.getData()), static_cast<int> (data.getSize()));
}
} // namespace SonoplatePayloadHelpers
