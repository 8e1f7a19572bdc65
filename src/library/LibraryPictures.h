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
    of at most profilePicture::maximumPixels pixels. Anything else gives a null picture. */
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

    // Entries kept at most; the least recently used go first.
    static constexpr size_t maximumEntries = 512;

private:
    struct Entry
    {
        juce::Time modified;
        juce::int64 size = 0;
        juce::Image image;
        juce::uint64 lastUse = 0;
    };

    static juce::Image decode (const juce::File& file);

    juce::CriticalSection lock;
    std::map<juce::String, Entry> entries;
    juce::uint64 useCounter = 0;
    int decodes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureLoader)
};
} // namespace Library
