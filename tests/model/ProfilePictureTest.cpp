// The profile picture's pieces: usable user ids, the declared size read from a header, the scaled
// size, storing a scaled picture and finding it again.
#include "model/PictureDecoder.h"
#include "model/ProfilePicture.h"

#include "PictureTestSupport.h"

#include "support/TempFolder.h"
#include "support/juce/FaultyFiles.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace modeltests;

namespace
{
// Each instance brings its own temporary folder: pictures the user picks go under `chosen`, stored
// ones under `img`. The constructor creates `img` alone, so a test can pass a folder that does not
// exist simply by naming another child of the root.
struct Folders
{
    testsupport::TempFolder temp { "sonoplate-picture" };

    juce::File root() const { return juce::File (temp.path().string()); }
    juce::File images() const { return root().getChildFile ("img"); }
    juce::File chosen (const char* name) const { return root().getChildFile ("chosen").getChildFile (name); }

    // The member `temp` is built before this body runs, so `images()` already has a path. EXPECT
    // is used because googletest's ASSERT macros return from the function, which a constructor
    // does not allow.
    Folders() { EXPECT_TRUE (images().createDirectory().wasOk()); }

    // Lists folders and hidden entries as well as plain files, so a temporary file left behind by
    // a failed write shows up in the comparison.
    juce::StringArray imageFileNames() const
    {
        juce::StringArray names;
        for (const auto& f : images().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        // Directory order is not defined; sorting makes the list comparable with a fixed
        // StringArray.
        names.sort (false);
        return names;
    }
};

// Limits the size of written files for the object's life; a write past it fails instead of killing us.
class ScopedFileSizeLimit
{
public:
    // The limit and the signal handler belong to the whole process, not to one file or thread, so
    // keep the object's scope as small as the write under test.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &saved);
        // Ignored before the limit drops: the default action of SIGXFSZ ends the process, while an
        // ignored signal lets the write return an error.
        previousHandler = ::signal (SIGXFSZ, SIG_IGN);
        // Lowers the soft limit alone. The hard limit stays, because an unprivileged process may
        // raise its soft limit back up to the hard one but cannot raise a lowered hard limit.
        const rlimit limited { bytes, saved.rlim_max };
        EXPECT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
    }

    // Undone in reverse order: the limit goes back first, so no write can meet the small limit
    // while the default handler is active again.
    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &saved);
        ::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};

// Scaling draws through juce::Graphics, whose shared caches go with JUCE's shut-down.
class ProfilePicture : public ::testing::Test
{
protected:
    // googletest builds the fixture before the test body and destroys it afterwards, so images
    // held by locals of the body are gone before this member lets JUCE shut down.
    const juce::ScopedJuceInitialiser_GUI juce;
};

using PictureDecoder = ProfilePicture;

// Writes the most significant byte first, so 5001 (0x1389) in two bytes becomes 0x13, 0x89. The
// range from offset to offset + numBytes must lie inside the block, and numBytes may be at most 4,
// the width of the value.
void setBigEndian (juce::MemoryBlock& bytes, size_t offset, juce::uint32 value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        bytes[offset + static_cast<size_t> (i)] = static_cast<char> ((value >> (8 * (numBytes - 1 - i))) & 0xff);
}

// Offset of the first frame header's height field in a JPEG made by the test.
size_t jpegFrameHeightOffset (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    // Starts at 2 to pass the start-of-image marker and stops one byte early, because each step
    // also reads the next byte. From the 0xff of the marker, the height follows 2 marker bytes, 2
    // length bytes and 1 precision byte, hence i + 5; the width comes 2 bytes after it.
    for (size_t i = 2; i + 1 < bytes.getSize(); ++i)
        if (data[i] == 0xff && data[i + 1] == 0xc0)
            return i + 5;

    // Reached when no baseline frame marker (0xff 0xc0) exists, as in a progressive JPEG. The
    // failure is recorded here because the 0 returned next looks like an ordinary offset.
    ADD_FAILURE() << "no frame header";
    return 0;
}
} // namespace

TEST_F (ProfilePicture, UserIdsThatMayNameAFile)
{
    // The longest id here has 64 characters; the one refused below has 65, so the pair fixes the
    // greatest length.
    for (const auto* id : { "local", "u8Xk2", "A", "0123456789abcdefghijABCDEFGHIJ0123456789abcdefghijABCDEFGHIJ0123" })
        EXPECT_TRUE (profilePicture::isUsableUserId (id)) << id;

    // The ids include non-ASCII letters, so they are converted explicitly as UTF-8. The one with a
    // trailing newline checks that the end of the id is examined too.
    for (const auto* id : { "", "../x", "a/b", "a.b", "a b", "ünï", "x\n", "0123456789abcdefghijABCDEFGHIJ0123456789abcdefghijABCDEFGHIJ01234" })
        EXPECT_FALSE (profilePicture::isUsableUserId (juce::String::fromUTF8 (id))) << id;
}

TEST_F (PictureDecoder, DecodesPngAndJpegAndRefusesEverythingElse)
{
    const auto png = pictureBytes (640, 480, false);
    const auto jpeg = pictureBytes (321, 123, true);
    // Well above both pictures (307,200 and 39,483 pixels), so the refusals that use it come from
    // the bytes and not from the pixel count.
    constexpr juce::int64 limit = 1'000'000;

    EXPECT_EQ (pictureDecoder::decodePng (png, limit).getBounds(), juce::Rectangle<int> (640, 480));
    EXPECT_EQ (pictureDecoder::decodeJpeg (jpeg, limit).getBounds(), juce::Rectangle<int> (321, 123));
    // The colour is compared for the PNG alone: JPEG is lossy, so an exact match could not be
    // expected there.
    EXPECT_EQ (pictureDecoder::decodePng (png, limit).getPixelAt (10, 10), juce::Colours::darkseagreen);

    auto truncatedPng = png;
    truncatedPng.setSize (png.getSize() / 2); // JUCE's own loader crashed on this one

    auto truncatedJpegHeader = jpeg;
    truncatedJpegHeader.setSize (40);

    // Carries the PNG signature and the IHDR name but breaks off inside the header's fields. The
    // explicit length of 20 leaves out the literal's terminating zero.
    const juce::MemoryBlock garbage ("\x89PNG\r\n\x1a\n0000IHDR\xff\xff\xff\xff", 20);

    // Each decoder is also given the other's intact picture, so it must refuse a valid file of the
    // wrong format and not just damaged ones.
    for (const juce::MemoryBlock* bytes : std::initializer_list<const juce::MemoryBlock*> { &truncatedPng, &jpeg, &garbage })
        EXPECT_FALSE (pictureDecoder::decodePng (*bytes, limit).isValid());

    for (const juce::MemoryBlock* bytes : std::initializer_list<const juce::MemoryBlock*> { &truncatedJpegHeader, &png, &garbage })
        EXPECT_FALSE (pictureDecoder::decodeJpeg (*bytes, limit).isValid());

    EXPECT_FALSE (pictureDecoder::decodePng ({}, limit).isValid());
    EXPECT_FALSE (pictureDecoder::decodeJpeg ({}, limit).isValid());

    // The pixel limit holds exactly.
    EXPECT_TRUE (pictureDecoder::decodePng (png, 640 * 480).isValid());
    // One less than the picture's 307,200 pixels: a count equal to the limit passes, and a count
    // one above it is refused.
    EXPECT_FALSE (pictureDecoder::decodePng (png, 640 * 480 - 1).isValid());
    EXPECT_TRUE (pictureDecoder::decodeJpeg (jpeg, 321 * 123).isValid());
    EXPECT_FALSE (pictureDecoder::decodeJpeg (jpeg, 321 * 123 - 1).isValid());
}

TEST_F (ProfilePicture, ShorterSideBecomes400)
{
    struct Case
    {
        int width, height, newWidth, newHeight;
    };

    // The longer side is scaled by 400 / shorter side and loses its fraction: for 800 x 600, 800 *
    // 400 / 600 = 533.33 gives 533. For 401 x 1203 the result is exactly 1200. No case has a
    // fraction of one half or more, so the table does not tell rounding down from rounding to
    // nearest.
    const Case cases[] = {
        { 800, 600, 533, 400 },
        { 600, 800, 400, 533 },
        { 400, 400, 400, 400 },
        { 1000, 400, 1000, 400 },
        { 401, 1203, 400, 1200 },
        { 4000, 3000, 533, 400 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (profilePicture::scaledSize (c.width, c.height), juce::Rectangle<int> (c.newWidth, c.newHeight))
            << c.width << "x" << c.height;
}

TEST_F (ProfilePicture, StoresTheScaledPictureInItsFormat)
{
    struct Case
    {
        const char* chosenName;
        int width, height;
        bool isJpeg;
        const char* expectedName; // empty: nothing written
        int newWidth, newHeight;
    };

    // The first two rows miss the minimum of 400 by one pixel on one side, and the long other side
    // does not make up for it. The extension is matched without regard to case, and .jpeg is
    // stored as .jpg, so a user's JPEG has a single possible name.
    const Case cases[] = {
        { "tall.png", 399, 1000, false, "", 0, 0 },
        { "wide.png", 1000, 399, false, "", 0, 0 },
        { "photo.jpg", 800, 600, true, "UserProfileImage_local.jpg", 533, 400 },
        { "photo.jpeg", 800, 600, true, "UserProfileImage_local.jpg", 533, 400 },
        { "portrait.png", 600, 800, false, "UserProfileImage_local.png", 400, 533 },
        { "square.PNG", 400, 400, false, "UserProfileImage_local.png", 400, 400 },
        { "photo.gif", 800, 600, false, "", 0, 0 }, // PNG bytes named as a GIF: not a PNG or JPEG by name
        { "photo.bmp", 800, 600, false, "", 0, 0 },
        { "mislabelled.png", 800, 600, true, "", 0, 0 }, // JPEG bytes named as PNG
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosenName);
        // Created anew for each case; a shared folder would still hold the previous case's picture
        // and spoil the checks for an empty folder.
        Folders folders;
        const auto source = writePicture (folders.chosen (c.chosenName), c.width, c.height, c.isJpeg);

        const auto name = profilePicture::storeScaledPicture (source, folders.images(), "local");
        EXPECT_EQ (name, c.expectedName);

        if (juce::String (c.expectedName).isEmpty())
        {
            EXPECT_TRUE (folders.imageFileNames().isEmpty());
            continue;
        }

        EXPECT_EQ (folders.imageFileNames(), juce::StringArray (c.expectedName));
        const auto stored = folders.images().getChildFile (c.expectedName);
        EXPECT_EQ (decodedSize (stored), juce::Rectangle<int> (c.newWidth, c.newHeight));

        // The format is recognised from the stored bytes, not from the file name, so this catches
        // a PNG written under a .jpg name and the reverse.
        const auto storedFormat = juce::ImageFileFormat::findImageFormatForStream (*stored.createInputStream());
        // ASSERT ends the test here, since the next line dereferences the pointer.
        ASSERT_NE (storedFormat, nullptr);
        EXPECT_EQ (storedFormat->getFormatName(), c.isJpeg ? "JPEG" : "PNG");
    }
}

TEST_F (ProfilePicture, RefusesWhatCannotBeStoredSafely)
{
    Folders folders;
    // 500 x 500 is large enough to be stored, so the refusals that reuse this file come from the
    // user id or the folder.
    const auto good = writePicture (folders.chosen ("good.png"), 500, 500, false);

    // A user id that would leave the folder, a missing folder, a missing or empty file.
    EXPECT_EQ (profilePicture::storeScaledPicture (good, folders.images(), "../x"), "");
    EXPECT_EQ (profilePicture::storeScaledPicture (good, folders.images(), ""), "");
    EXPECT_EQ (profilePicture::storeScaledPicture (good, folders.root().getChildFile ("missing"), "local"), "");
    EXPECT_EQ (profilePicture::storeScaledPicture (folders.chosen ("none.png"), folders.images(), "local"), "");
    EXPECT_TRUE (folders.chosen ("empty.png").replaceWithText (""));
    EXPECT_EQ (profilePicture::storeScaledPicture (folders.chosen ("empty.png"), folders.images(), "local"), "");

    // 100,000,000 bytes are too many (a sparse file: the size is refused before anything is read).
    const auto huge = folders.chosen ("huge.png");
    juce::MemoryBlock header;
    ASSERT_TRUE (good.loadFileAsData (header));
    // The first 24 bytes of a PNG reach to the end of its width and height, so the file still
    // declares an acceptable 500 x 500 and its length is left as the reason to refuse it.
    ASSERT_TRUE (huge.replaceWithData (header.getData(), 24));
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), 100'000'000);
    EXPECT_EQ (profilePicture::storeScaledPicture (huge, folders.images(), "local"), "");

    EXPECT_TRUE (folders.imageFileNames().isEmpty());
    // Where the id "../x" would lead from the image folder if it were used as the file name by
    // itself.
    EXPECT_FALSE (folders.root().getChildFile ("x.png").exists());
    EXPECT_FALSE (folders.root().getChildFile ("UserProfileImage_../x.png").exists());

    // A JPEG whose header declares 8000 x 5001 pixels is refused before it is decoded.
    auto bomb = pictureBytes (500, 500, true);
    // Only the declared size is changed: 8000 x 5001 makes 40,008,000 pixels, while the file stays
    // as small as a 500 x 500 picture, so a check of the byte count would not stop it.
    const auto heightAt = jpegFrameHeightOffset (bomb);
    setBigEndian (bomb, heightAt, 5001, 2);
    setBigEndian (bomb, heightAt + 2, 8000, 2);
    const auto bombFile = folders.chosen ("bomb.jpg");
    ASSERT_TRUE (bombFile.replaceWithData (bomb.getData(), bomb.getSize()));
    EXPECT_EQ (profilePicture::storeScaledPicture (bombFile, folders.images(), "local"), "");

    // A good header followed by too little does not decode.
    auto broken = pictureBytes (500, 500, false);
    broken.setSize (broken.getSize() / 2);
    const auto brokenFile = folders.chosen ("broken.png");
    ASSERT_TRUE (brokenFile.replaceWithData (broken.getData(), broken.getSize()));
    EXPECT_EQ (profilePicture::storeScaledPicture (brokenFile, folders.images(), "local"), "");
    EXPECT_TRUE (folders.imageFileNames().isEmpty());
}

TEST_F (ProfilePicture, ANewPictureReplacesTheOldOneAndAFailedWriteKeepsIt)
{
    Folders folders;
    // Both pictures already have a shorter side of 400 and keep their size. Their sides are
    // swapped, so the size of the stored file tells which of the two it holds.
    const auto first = writePicture (folders.chosen ("first.png"), 800, 400, false);
    const auto second = writePicture (folders.chosen ("second.png"), 400, 800, false);

    ASSERT_EQ (profilePicture::storeScaledPicture (first, folders.images(), "u8Xk2"), "UserProfileImage_u8Xk2.png");
    ASSERT_EQ (profilePicture::storeScaledPicture (second, folders.images(), "u8Xk2"), "UserProfileImage_u8Xk2.png");
    const auto stored = folders.images().getChildFile ("UserProfileImage_u8Xk2.png");
    EXPECT_EQ (decodedSize (stored), juce::Rectangle<int> (400, 800));
    EXPECT_EQ (folders.imageFileNames(), juce::StringArray ("UserProfileImage_u8Xk2.png"));

    // Files may not grow past 100 bytes (so a full disk, also for root): the new picture cannot be
    // written whole, and the old one stays.
    {
        // The inner block ends the limit before the checks that follow, so they run under normal
        // conditions.
        const ScopedFileSizeLimit limit (100);
        EXPECT_EQ (profilePicture::storeScaledPicture (first, folders.images(), "u8Xk2"), "");
    }
    EXPECT_EQ (decodedSize (stored), juce::Rectangle<int> (400, 800));
    EXPECT_EQ (folders.imageFileNames(), juce::StringArray ("UserProfileImage_u8Xk2.png"));
}

// Every way a write can fail, at a byte in the picture's middle: nothing is stored, the earlier picture
// stays as it was and nothing is left beside it.
TEST_F (ProfilePicture, AWriteThatFailsInAnyWayKeepsTheEarlierPicture)
{
    Folders folders;
    const auto first = writePicture (folders.chosen ("first.jpg"), 600, 400, true);
    const auto second = writePicture (folders.chosen ("second.jpg"), 400, 800, true);
    ASSERT_EQ (profilePicture::storeScaledPicture (first, folders.images(), "local"), "UserProfileImage_local.jpg");
    const auto stored = folders.images().getChildFile ("UserProfileImage_local.jpg");
    juce::MemoryBlock before;
    // Kept as raw bytes: comparing sizes alone would miss a picture that was partly overwritten.
    ASSERT_TRUE (stored.loadFileAsData (before));

    for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync, testsupport::FileFault::cannotCreate, testsupport::FileFault::vanishBeforeRename })
    {
        SCOPED_TRACE ((int) fault);
        // 2000 is the byte at which the fault acts, so the scaled picture must encode to more than
        // that for the faults that depend on a position.
        const testsupport::FaultyFiles files (fault, 2000);
        EXPECT_EQ (profilePicture::storeScaledPicture (second, folders.images(), "local", files.opener()), "");
        // Proves that the fault really occurred; without it, an empty result could come from an
        // unrelated refusal and the test would still pass.
        EXPECT_GE (files.getStrikes(), 1);

        juce::MemoryBlock after;
        ASSERT_TRUE (stored.loadFileAsData (after));
        EXPECT_TRUE (after == before);
        // Checked within the loop, so a leftover is reported under the fault that caused it.
        EXPECT_EQ (folders.imageFileNames(), juce::StringArray ("UserProfileImage_local.jpg"));
    }
}

TEST_F (ProfilePicture, FindsTheJpegFirstThenThePng)
{
    Folders folders;
    EXPECT_EQ (profilePicture::findPicture (folders.images(), "local"), juce::File());

    // Written straight into the folder, bypassing the store step. At 10 x 10 it is below the
    // minimum for storing and is still found, so the lookup does not apply that minimum.
    writePicture (folders.images().getChildFile ("UserProfileImage_local.png"), 10, 10, false);
    EXPECT_EQ (profilePicture::findPicture (folders.images(), "local"), folders.images().getChildFile ("UserProfileImage_local.png"));

    // The PNG is still there, so both names exist and the order of the search decides.
    writePicture (folders.images().getChildFile ("UserProfileImage_local.jpg"), 10, 10, true);
    EXPECT_EQ (profilePicture::findPicture (folders.images(), "local"), folders.images().getChildFile ("UserProfileImage_local.jpg"));

    // A folder under the picture's name is no picture; another user's picture is not this one's.
    ASSERT_TRUE (folders.images().getChildFile ("UserProfileImage_u8Xk2.jpg").createDirectory().wasOk());
    EXPECT_EQ (profilePicture::findPicture (folders.images(), "u8Xk2"), juce::File());
    // This id points back to a picture that does exist in the folder, so the empty result comes
    // from refusing the id and not from a missing file.
    EXPECT_EQ (profilePicture::findPicture (folders.images(), "../img/UserProfileImage_local"), juce::File());
    EXPECT_EQ (profilePicture::findPicture (folders.root().getChildFile ("none"), "local"), juce::File());
}
