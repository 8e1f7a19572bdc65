// The user's profile picture in the image folder: "UserProfileImage_" + user id + ".png" or ".jpg",
// scaled so that its shorter side is 400 pixels.
#pragma once

#include "storage/CheckedWrite.h"

#include <juce_graphics/juce_graphics.h>

namespace profilePicture
{
inline constexpr int shortSide = 400;
inline constexpr juce::int64 maximumFileBytes = 99'999'999;
// A picture whose header declares more pixels is refused before it is decoded.
inline constexpr juce::int64 maximumPixels = 40'000'000;

// Whether the user id may become part of a file name: 1 to 64 ASCII letters and digits (an account's
// object id, or "local"), so the path always stays inside the image folder.
bool isUsableUserId (const juce::String& userId);

juce::String fileNameFor (const juce::String& userId, bool isJpeg);

// Width and height with the shorter side made 400 and the other scaled in proportion (integer part).
juce::Rectangle<int> scaledSize (int width, int height);

// The PNG or JPEG picture in the file (by its extension), read only when the file holds at most
// maximumBytes and decoded only when its header declares at most maximumPixels pixels; an invalid Image
// for anything else, a damaged file included.
juce::Image readPicture (const juce::File& file, juce::int64 maximumBytes);

// Reads the picture at source (a PNG or JPEG by its extension, under 100,000,000 bytes, at least 400 by
// 400 pixels), scales it and writes it in its own format into imageFolder under the user's name, through
// the checked writer (open: its stream opener, null for its own); a picture of the user in the other
// format is then removed. Returns the file name written, or empty when nothing was written (any refusal
// or failure, logged; an earlier picture then stays as it was).
juce::String storeScaledPicture (const juce::File& source, const juce::File& imageFolder, const juce::String& userId, const checkedwrite::StreamOpener& open = {});

// The user's picture in imageFolder: the ".jpg" file when there is one, else the ".png" file, else none.
juce::File findPicture (const juce::File& imageFolder, const juce::String& userId);
} // namespace profilePicture
