// The ZIP archives of content pictures that the program carries, and their unpacking into the image
// folder on a first start.
#pragma once

#include "storage/ShippedDatabase.h"

#include <juce_core/juce_core.h>

namespace content
{
// The program carries at most this many, numbered from 1 without gaps.
inline constexpr int maximumPictureArchives = 10;

// "zip_img" + number + ".zip": the file the build packs.
juce::String pictureArchiveFileName (int number);

// "zip_img" + number + "_zip": the name the program carries that file under.
juce::String pictureArchiveResourceName (int number);

/*  Extracts every entry of the carried archives, numbers 1 onward up to the first that is absent or
    empty, into imageFolder, replacing files of the same name. An archive that does not read as one, or
    an entry that cannot be written or is no picture name (content::isUsablePictureFileName: so none
    lands outside the folder or in a folder of its own), stops the unpacking altogether
    with a log line. Returns the number of archives unpacked whole. Runs on the content start-up
    thread. */
int unpackPictureArchives (const appdatabase::NamedResourceLookup& lookup, const juce::File& imageFolder);
} // namespace content
