/*
 * Checks that a fixture picture depends only on its address, and that writing pictures puts each
 * address below the base at the same relative path, with any "&" or "?" tail kept in the file
 * name. Both tests compare encoded bytes, so rendering has to be repeatable to the byte.
 */
#include "contentfixture/ContentFixture.h"
#include "contentfixture/FixturePictures.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
TEST (FixturePictures, OneSmallPngPerAddressTheSameEveryTime)
{
    const juce::String a = juce::String (contentfixture::pictureBase) + "artists/artist-1001.png";
    // Differs from the address above only in its tail, so the tail too has to change the rendered
    // bytes.
    const juce::String b = juce::String (contentfixture::pictureBase) + "artists/artist-1001.png&size=large";

    const auto first = contentfixture::renderPicture (a);
    EXPECT_EQ (first, contentfixture::renderPicture (a));
    EXPECT_NE (first, contentfixture::renderPicture (b));

    juce::MemoryInputStream stream (first, false);
    const auto image = juce::PNGImageFormat().decodeImage (stream);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), contentfixture::pictureSize);
    EXPECT_EQ (image.getHeight(), contentfixture::pictureSize);
}

TEST (FixturePictures, WritesEachPictureAtItsPathBelowTheBase)
{
    const auto folder = juce::File::createTempFile ("pictures");
    const juce::String base (contentfixture::pictureBase);
    // The last address lies outside the base. It is passed over without being reported, so the
    // returned list stays empty and only two files are found.
    const juce::StringArray addresses { base + "products/p.png&w=300&h=200", base + "selecttypes/s.png?size=large", "https://elsewhere.example/x.png" };

    ASSERT_TRUE (contentfixture::writePictures (addresses, base, folder).isEmpty());
    juce::MemoryBlock written;
    ASSERT_TRUE (folder.getChildFile ("products/p.png&w=300&h=200").loadFileAsData (written));
    EXPECT_EQ (written, contentfixture::renderPicture (addresses[0]));
    EXPECT_TRUE (folder.getChildFile ("selecttypes/s.png?size=large").existsAsFile());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true).size(), 2);

    // An address that would leave the folder is refused.
    EXPECT_FALSE (contentfixture::writePictures ({ base + "../escape.png" }, base, folder).isEmpty());
    EXPECT_FALSE (folder.getSiblingFile ("escape.png").existsAsFile());
    folder.deleteRecursively();
}
} // namespace
