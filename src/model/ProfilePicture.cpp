/*
 * Stores and finds one picture per user under a file name built from the user id. Storing checks
 * the id, reads and decodes within limits, checks the dimensions, scales, encodes in memory and
 * writes, and only then removes the picture in the other format. Storing and finding both pass the
 * id through isUsableUserId before it reaches a path and both take the name from fileNameFor, so
 * they agree on where a picture lies. Nothing is kept between calls except the files in the
 * folder.
 */
#include "model/ProfilePicture.h"

#include "model/PictureDecoder.h"

namespace profilePicture
{
namespace
{
constexpr char fileNamePrefix[] = "UserProfileImage_";

bool writeImage (const juce::Image& image, const juce::File& target, bool isJpeg, const checkedwrite::StreamOpener& open)
{
    // Encoding goes to memory first, so an encoder failure returns before the target file is
    // touched.
    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    auto& format = isJpeg ? static_cast<juce::ImageFileFormat&> (jpeg) : static_cast<juce::ImageFileFormat&> (png);

    if (! format.writeImageToStream (image, encoded))
        return false;

    // The old picture stays until the new one is complete on disk.
    checkedwrite::Options writing;
    writing.open = open;
    const auto written = checkedwrite::write (target, encoded.getData(), encoded.getDataSize(), writing);

    if (! written)
        juce::Logger::writeToLog ("Profile picture: not stored: " + written.message);

    return written.wasOk();
}
} // namespace

bool isUsableUserId (const juce::String& userId)
{
    if (userId.isEmpty() || userId.length() > 64)
        return false;

    // The explicit ranges admit ASCII only: a dot, a slash or an accented letter ends in false, so
    // an id cannot add a path step or an extension.
    for (auto c : userId)
        if (! ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;

    return true;
}

juce::String fileNameFor (const juce::String& userId, bool isJpeg)
{
    return juce::String (fileNamePrefix) + userId + (isJpeg ? ".jpg" : ".png");
}

juce::Rectangle<int> scaledSize (int width, int height)
{
    // 800 by 600 gives 800 / 600 x 400 = 533.3, cut to 533 by 400. Equal sides fall through to the
    // second return and give 400 by 400. Both sides must be above zero, because the shorter one is
    // the divisor.
    if (width > height)
        return { static_cast<int> (static_cast<float> (width) / static_cast<float> (height) * static_cast<float> (shortSide)), shortSide };

    return { shortSide, static_cast<int> (static_cast<float> (height) / static_cast<float> (width) * static_cast<float> (shortSide)) };
}

juce::Image readPicture (const juce::File& file, juce::int64 maximumBytes)
{
    if (! file.existsAsFile() || file.getSize() > maximumBytes)
        return {};

    auto* format = juce::ImageFileFormat::findImageFormatForFileExtension (file);

    // The extension alone picks the format; one that matches no known format gives null, and a
    // known format other than these two, such as GIF, is refused as well.
    if (format == nullptr || (format->getFormatName() != "PNG" && format->getFormatName() != "JPEG"))
        return {};

    juce::MemoryBlock bytes;

    // The size is checked again on the bytes read: the file may have grown meanwhile.
    if (! file.loadFileAsData (bytes) || bytes.getSize() > static_cast<size_t> (maximumBytes))
        return {};

    // The decoders refuse a header declaring too many pixels before anything is decoded.
    return format->getFormatName() == "JPEG" ? pictureDecoder::decodeJpeg (bytes, maximumPixels) : pictureDecoder::decodePng (bytes, maximumPixels);
}

juce::String storeScaledPicture (const juce::File& source, const juce::File& imageFolder, const juce::String& userId, const checkedwrite::StreamOpener& open)
{
    if (! isUsableUserId (userId) || ! imageFolder.isDirectory())
        return {};

    const auto image = readPicture (source, maximumFileBytes);

    // With both sides at least shortSide, the scaling never enlarges a picture and scaledSize
    // never divides by zero.
    if (! image.isValid() || image.getWidth() < shortSide || image.getHeight() < shortSide)
        return {};

    // The format cannot be null here: readPicture gave a valid image only after finding PNG or
    // JPEG for this same extension.
    const bool isJpeg = juce::ImageFileFormat::findImageFormatForFileExtension (source)->getFormatName() == "JPEG";
    const auto size = scaledSize (image.getWidth(), image.getHeight());
    const auto scaled = image.rescaled (size.getWidth(), size.getHeight(), juce::Graphics::highResamplingQuality);
    const auto name = fileNameFor (userId, isJpeg);

    if (! writeImage (scaled, imageFolder.getChildFile (name), isJpeg, open))
        return {};

    // The picture in the other format would be found first, or stand in for this one: it goes.
    const auto other = imageFolder.getChildFile (fileNameFor (userId, ! isJpeg));

    // A failed removal is only logged, since the new picture is already complete under its own
    // name.
    if (other.existsAsFile() && ! other.deleteFile())
        juce::Logger::writeToLog ("Profile picture: the earlier picture " + other.getFullPathName() + " could not be removed");

    return name;
}

juce::File findPicture (const juce::File& imageFolder, const juce::String& userId)
{
    if (! isUsableUserId (userId) || ! imageFolder.isDirectory())
        return {};

    for (const bool isJpeg : { true, false })
    {
        const auto file = imageFolder.getChildFile (fileNameFor (userId, isJpeg));

        if (file.existsAsFile())
            return file;
    }

    return {};
}
} // namespace profilePicture
