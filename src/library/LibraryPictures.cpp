/*
 * Serves pictures by path: load checks the path, looks for a cached entry of the same file
 * version, otherwise decodes the file, stores the result and evicts old entries. It holds the lock
 * from lookup to eviction, decoding included, so threads asking for one picture at once decode it
 * once and the others wait. Every insert and erase must adjust cachedBytes by bytesOf, or the
 * budget drifts.
 */
#include "library/LibraryPictures.h"

#include "entities/BusinessEntities.h"
#include "model/PictureDecoder.h"
#include "model/ProfilePicture.h"

#include <algorithm>
#include <filesystem>

namespace Library
{
namespace
{
// weakly_canonical also accepts a path whose last parts do not exist. The error_code overload
// reports failure without throwing, and an empty path stands for it here.
std::filesystem::path resolved (const juce::String& path)
{
    std::error_code error;
    auto result = std::filesystem::weakly_canonical (std::filesystem::path (path.toStdString()), error);
    return error ? std::filesystem::path() : result;
}

// The size test must come first, since std::equal reads as many bytes as the signature has.
bool startsWithBytes (const juce::MemoryBlock& bytes, std::initializer_list<unsigned char> signature)
{
    if (bytes.getSize() < signature.size())
        return false;

    return std::equal (signature.begin(), signature.end(), static_cast<const unsigned char*> (bytes.getData()));
}
} // namespace

PictureLoader::PictureLoader() = default;
PictureLoader::~PictureLoader() = default;

bool PictureLoader::isInsideImageFolder (const juce::String& path)
{
    if (path.isEmpty() || path.endsWithChar ('/') || BE_Base::imageDir.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const auto root = resolved (BE_Base::imageDir);
    const auto file = resolved (path);

    if (root.empty() || file.empty())
        return false;

    // For the root /img, /img/a.png gives "a.png", /img2/a.png gives "../img2/a.png" and the root
    // itself gives ".". Comparing whole components rejects /img2, which a plain text prefix would
    // accept.
    const auto relative = file.lexically_relative (root);
    return ! relative.empty() && *relative.begin() != ".." && relative != ".";
}

juce::Image PictureLoader::load (const juce::String& path)
{
    if (! isInsideImageFolder (path))
        return {};

    const juce::File file (path);

    if (! file.existsAsFile())
        return {};

    // Time and size are taken before decoding, so a file rewritten meanwhile no longer matches its
    // entry and is decoded again on the next load.
    const auto modified = file.getLastModificationTime();
    const auto size = file.getSize();
    const juce::ScopedLock hold (lock);

    if (auto found = entries.find (path); found != entries.end() && found->second.modified == modified && found->second.size == size)
    {
        found->second.lastUse = ++useCounter;
        return found->second.image;
    }

    ++decodes;
    auto image = decode (file);

    // A stale version's bytes are subtracted before it is replaced; otherwise they would stay
    // counted for good.
    if (auto previous = entries.find (path); previous != entries.end())
    {
        cachedBytes -= bytesOf (previous->second.image);
        entries.erase (previous);
    }

    // A null image is stored too. It costs 0 bytes but still takes one of the maximumEntries
    // places.
    entries[path] = { modified, size, image, ++useCounter };
    cachedBytes += bytesOf (image);
    evictBeyondBudget();
    return image;
}

// The least recently used go until both bounds hold; the picture just added stays even when it alone
// is over the budget (it cannot be: maximumPixels keeps it well below).
void PictureLoader::evictBeyondBudget()
{
    while (entries.size() > 1 && (entries.size() > maximumEntries || cachedBytes > maximumCachedBytes))
    {
        // The newest entry has the highest lastUse, so with more than one entry it is not picked.
        // Four pictures of 2048 by 2048 fill the 64 MiB exactly; a fifth evicts the oldest.
        auto oldest = std::min_element (entries.begin(), entries.end(), [] (const auto& a, const auto& b)
                                        { return a.second.lastUse < b.second.lastUse; });
        cachedBytes -= bytesOf (oldest->second.image);
        entries.erase (oldest);
    }
}

juce::int64 PictureLoader::bytesOf (const juce::Image& image)
{
    // Counts four bytes per pixel whatever the image's format. Widening before the multiplication
    // avoids int overflow; 2048 by 2048 gives 16777216.
    return image.isValid() ? juce::int64 (image.getWidth()) * image.getHeight() * 4 : 0;
}

juce::int64 PictureLoader::getCachedBytes() const
{
    const juce::ScopedLock hold (lock);
    return cachedBytes;
}

int PictureLoader::getNumDecodes() const
{
    const juce::ScopedLock hold (lock);
    return decodes;
}

juce::Image PictureLoader::decode (const juce::File& file)
{
    // Checked before loading, so an oversized file never takes up memory.
    if (file.getSize() > profilePicture::maximumFileBytes)
    {
        juce::Logger::writeToLog ("Library: picture too large, not shown: " + file.getFileName());
        return {};
    }

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return {};

    juce::Image image;

    // Bytes with neither signature leave the image null and reach the log line below. As load
    // caches failures, that is not repeated while the entry stays cached and the file unchanged.
    if (startsWithBytes (bytes, { 0x89, 'P', 'N', 'G' }))
        image = pictureDecoder::decodePng (bytes, maximumPixels);
    else if (startsWithBytes (bytes, { 0xff, 0xd8, 0xff }))
        image = pictureDecoder::decodeJpeg (bytes, maximumPixels);

    if (! image.isValid())
        juce::Logger::writeToLog ("Library: picture not decoded, not shown: " + file.getFileName());

    return image;
}
} // namespace Library
