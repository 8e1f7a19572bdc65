// The one loader of the pictures the library shows (list rows, detail pane): files inside the image
// folder only, decoded without trusting them, and cached so a picture is decoded once per file version.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace Library
{
/*  Process-wide through juce::SharedResourcePointer; any thread (one lock). A path is used only when it
    names a regular file inside BE_Base::imageDir (after resolving "..", "." and links), of at most
    profilePicture::maximumFileBytes, whose bytes are a PNG or a JPEG (by their signature, not the name)
    of at most maximumPixels pixels. Anything else gives a null picture. The pictures come from whatever
    host a content record names, so what they may cost is bounded twice: each one by maximumPixels (the
    largest a list row or the detail pane shows, at a high display scale), all of them by
    maximumCachedBytes decoded. */
class PictureLoader
{
public:
    PictureLoader();
    ~PictureLoader();

    // The picture at path, or a null image. The same path with the same modification time and size is
    // answered from the cache, failures included.
    juce::Image load (const juce::String& path);

    // Whether path would be looked at all: not empty, not ending in "/", inside the image folder.
    static bool isInsideImageFolder (const juce::String& path);

    // How many files were read and decoded since construction (the cache's misses).
    int getNumDecodes() const;

    // The decoded bytes the cache holds now.
    juce::int64 getCachedBytes() const;

    // Entries and decoded bytes kept at most; the least recently used go first.
    static constexpr size_t maximumEntries = 512;
    static constexpr juce::int64 maximumCachedBytes = juce::int64 (64) << 20;

    // A picture that declares more pixels is refused before it is decoded (2048 by 2048).
    static constexpr juce::int64 maximumPixels = juce::int64 (2048) * 2048;

private:
    struct Entry
    {
        juce::Time modified;
        juce::int64 size = 0;
        juce::Image image;
        juce::uint64 lastUse = 0;
    };

    static juce::Image decode (const juce::File& file);
    static juce::int64 bytesOf (const juce::Image& image);
    void evictBeyondBudget();

    juce::CriticalSection lock;
    std::map<juce::String, Entry> entries;
    juce::uint64 useCounter = 0;
    juce::int64 cachedBytes = 0;
    int decodes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureLoader)
};
} // namespace Library
