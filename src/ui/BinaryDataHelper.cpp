/*
 * Looks up an embedded picture by name and decodes it through JUCE's image cache, giving a null
 * image when there is no data.
 */
#include "ui/BinaryDataHelper.h"

#include "UiImages.h"

juce::Image BinaryDataHelper::getDisplayDependentFromMemory (const char* resourceName, const int&)
{
    if (resourceName == nullptr)
        return {};

    int byteCount = 0;
    const auto* data = UiImages::getNamedResource (resourceName, byteCount);
    if (data == nullptr || byteCount <= 0)
        return {};

    return juce::ImageCache::getFromMemory (data, byteCount);
}
