/*
 * Looks up the numbered archives through the given function and extracts them one after another
 * into the image folder. The first gap or failure ends the run, and the count returned covers only
 * archives completed before it.
 */
#include "content/PictureArchives.h"

#include "content/PictureNames.h"

namespace content
{
juce::String pictureArchiveFileName (int number)
{
    return "zip_img" + juce::String (number) + ".zip";
}

juce::String pictureArchiveResourceName (int number)
{
    return "zip_img" + juce::String (number) + "_zip";
}

int unpackPictureArchives (const appdatabase::NamedResourceLookup& lookup, const juce::File& imageFolder)
{
    if (lookup == nullptr)
        return 0;

    for (int number = 1; number <= maximumPictureArchives; ++number)
    {
        int size = 0;
        const char* const bytes = lookup (pictureArchiveResourceName (number).toRawUTF8(), size);

        // With archives 1 to 3 present, number is 4 here and 3 is returned.
        if (bytes == nullptr || size <= 0)
            return number - 1;

        // The stream reads the resource bytes in place without copying them, and the archive
        // deletes the stream when it goes out of scope.
        juce::ZipFile archive (new juce::MemoryInputStream (bytes, (size_t) size, false), true);

        // ZipFile reports unreadable data as zero entries, not as an error.
        if (archive.getNumEntries() == 0)
        {
            juce::Logger::writeToLog ("Content pictures: " + pictureArchiveResourceName (number) + " holds no entries; unpacking stops");
            return number - 1;
        }

        // Each name is checked just before its extraction, so entries written before a bad one
        // stay in the folder.
        for (int entry = 0; entry < archive.getNumEntries(); ++entry)
        {
            // Pictures lie directly in the folder under the picture-name rule: no subfolders, no hidden files.
            if (const auto* info = archive.getEntry (entry); info == nullptr || ! isUsablePictureFileName (info->filename))
            {
                juce::Logger::writeToLog ("Content pictures: an entry of " + pictureArchiveResourceName (number) + " is no picture name; unpacking stops");
                return number - 1;
            }

            const auto result = archive.uncompressEntry (entry, imageFolder, true);

            if (result.failed())
            {
                juce::Logger::writeToLog ("Content pictures: unpacking stops: " + result.getErrorMessage());
                return number - 1;
            }
        }
    }

    return maximumPictureArchives;
}
} // namespace content
