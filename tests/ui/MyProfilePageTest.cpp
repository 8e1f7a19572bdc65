// The profile page: its column (scrolled to reach "log out"), the values and hints that `update` shows,
// the local password checks that keep a request from starting, and the profile picture read through the
// bounded decoders.
#include "AccountPageFixture.h"
#include "UiTestSupport.h"

#include "app/ApplicationCommandIds.h"

namespace
{
using namespace accountpages;

// The ground expected wherever no picture is painted; the picture test accepts a colour distance
// of at most 2 from it.
const juce::Colour pageColour (0xff0e222c);
// Matched less strictly, within 16, because the smoothed edges of thin letters may leave no pixel
// in the exact colour.
const juce::Colour hintColour (0xff445b65);

// The tests press the page's own buttons and judge the outcome from the labels and enabled state,
// the worker's last reply and the requests that arrived.
class MyProfilePageTest : public AccountPageTest
{
protected:
    // Settling is skipped when the click itself fails, and either failure gives false, so callers
    // assert the result before they read the page.
    bool clickOn (juce::Component& component) { return gui::click (component) && gui::settle(); }

    // The account's changes the server received.
    int userUpdates() { return requestsTo ("/parse/users/u1ann"); }

    // Creates the image folder first, so a test can write the returned file at once. The check is
    // an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    juce::File pictureFile (const char* extension)
    {
        const auto folder = model().storage.cacheStorage.getImgFolder();
        EXPECT_TRUE (folder.createDirectory().wasOk());
        return folder.getChildFile (juce::String ("UserProfileImage_local") + extension);
    }

    // PNG is lossless, so a picture encoded here must decode to the same colour, which lets a test
    // compare painted pixels almost exactly.
    static juce::MemoryBlock pngOf (int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        return out.getMemoryBlock();
    }

    // The bitwise form of the checksum that PNG chunks carry: it starts from all ones, takes the
    // lowest bit first and is inverted at the end.
    static juce::uint32 crc32 (const juce::uint8* data, size_t size)
    {
        juce::uint32 crc = 0xffffffff;
        for (size_t i = 0; i < size; ++i)
        {
            crc ^= data[i];
            // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied only when the bit shifted out was 1.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    // A small PNG whose header claims width x height, with a matching header checksum.
    static juce::MemoryBlock pngClaiming (juce::uint32 width, juce::uint32 height)
    {
        // Starting from a real 4 x 4 file keeps the chunk structure and the pixel data valid, so
        // only the claimed size is false.
        auto bytes = pngOf (4, 4, juce::Colours::red);
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        // Signature (8), length (4), "IHDR" (4), then width and height, big-endian; the CRC covers the
        // type and the 13 data bytes.
        for (int i = 0; i < 4; ++i)
        {
            // The shifts run 24, 16, 8, 0, so 50000 (0x0000c350) is stored as 00 00 c3 50.
            data[16 + i] = static_cast<juce::uint8> (width >> (24 - 8 * i));
            data[20 + i] = static_cast<juce::uint8> (height >> (24 - 8 * i));
        }
        // Offset 12 is the start of the type, and 4 + 13 = 17 bytes reach offset 28, so the
        // checksum belongs at 29. With a stale checksum a decoder could refuse the file for that
        // reason, and the claimed size would go untested.
        const auto crc = crc32 (data + 12, 17);
        for (int i = 0; i < 4; ++i)
            data[29 + i] = static_cast<juce::uint8> (crc >> (24 - 8 * i));
        return bytes;
    }
};
} // namespace

TEST_F (MyProfilePageTest, TheColumnKeepsItsPlacesAndScrollsToLogOut)
{
    // At a height of 800 the log out button ends at 840 + 54 = 894, so it starts out of reach and
    // the scrolling below is really needed.
    auto& page = makeProfilePage (383, 800);

    gui::expectBounds (page.okButton, { 333, 0, 47, 54 }, &page);
    gui::expectBounds (page.titleLabel, { 0, 0, 383, 54 }, &page);
    gui::expectBounds (page.loginNameCaptionLabel, { 10, 100, 363, 25 }, &page);
    gui::expectBounds (page.submitArtistNameButton, { 10, 240, 47, 54 }, &page);
    gui::expectBounds (page.stayLoggedInToggle, { 10, 782, 153, 48 }, &page);
    gui::expectBounds (page.logOutButton, { 10, 840, 47, 54 }, &page);
    gui::expectBounds (page.messageLabel, { 10, 904, 363, 25 }, &page);

    show (page);
    // The limit of 20 turns makes a column that does not scroll fail at the check below instead of
    // looping forever.
    for (int turns = 0; turns < 20 && gui::boundsRelativeTo (page.logOutButton, page).getBottom() > page.getHeight(); ++turns)
        ASSERT_TRUE (gui::wheel ({ page.viewport, { 150, 400 } }, -3));

    ASSERT_LE (gui::boundsRelativeTo (page.logOutButton, page).getBottom(), page.getHeight());
    gui::expectBounds (page.okButton, { 333, 0, 47, 54 }, &page); // the title band stays

    // Nobody is logged in: the worker answers alone, but the press did reach it.
    ASSERT_TRUE (clickOn (page.logOutButton));
    // Read before waiting, so it sees the state that the click itself left behind.
    EXPECT_FALSE (page.isEnabled());
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_TRUE (worker->getLastReply().contains ("User not logged in - cannot log out!"));
}

TEST_F (MyProfilePageTest, BuiltLoggedOutItShowsNoLoginNameAndEmptyEditorsWithGreyHints)
{
    auto& page = makeProfilePage();

    EXPECT_EQ (page.loginNameLabel.getText(), "No login name");

    // The stored hint does not prove that anything is drawn, so each editor is also painted and
    // must come close to the hint colour somewhere.
    for (auto [editor, hint] : { std::pair { page.artistNameEditor.get(), "your artist name" }, std::pair { page.emailEditor.get(), "your email address" } })
    {
        EXPECT_EQ (editor->getText(), "");
        EXPECT_EQ (editor->getTextToShowWhenEmpty(), hint);
        EXPECT_LE (uitest::nearestDistance (uitest::paintComponent (*editor), hintColour), 16) << hint;
    }
}

TEST_F (MyProfilePageTest, AnEmailChangeNeedsTheAccountPasswordBeforeAnyRequest)
{
    // The login comes before the page is built, so the page starts with an account whose password
    // can be compared.
    logIn ("ann_1", "secret123", "ann@example.org", "Ann");
    auto& page = makeProfilePage();
    show (page);
    page.emailEditor->setText ("new@example.org", false);

    struct Row
    {
        const char* typed;
        const char* message; // empty: the request starts
    };

    // The order matters: the accepted row must come last, because it leaves the page disabled and
    // the count of updates covers the whole test. "Secret123" differs from the real password only
    // in case, so the comparison has to be case-sensitive.
    for (const auto& row : { Row { "", "Password required!" }, Row { "Secret123", "Wrong password!" }, Row { "secret123", "" } })
    {
        SCOPED_TRACE (row.typed);
        // Clears the previous row's text; otherwise "Wrong password!" could still be standing when
        // the last row expects no message.
        page.messageLabel.setText ({}, juce::dontSendNotification);
        page.passwordOnEmailEditor->setText (row.typed, false);

        ASSERT_TRUE (clickOn (page.submitEmailButton));

        EXPECT_EQ (page.messageLabel.getText(), row.message);
        // A refused entry leaves the page usable for another try, while a started request disables
        // it.
        EXPECT_EQ (page.isEnabled(), juce::String (row.message).isNotEmpty());
        ASSERT_TRUE (waitUntilIdle());
        // Counted only once the worker is idle, so a request sent late cannot slip past the
        // expected 0.
        EXPECT_EQ (userUpdates(), juce::String (row.message).isNotEmpty() ? 0 : 1);
    }
}

TEST_F (MyProfilePageTest, APasswordChangeNeedsTheOldPasswordAndAMatchingConfirmation)
{
    logIn ("ann_1", "secret123", "ann@example.org", "Ann");
    auto& page = makeProfilePage();
    show (page);

    struct Row
    {
        const char *oldPassword, *newPassword, *confirmation, *message;
    };

    // Each row breaks one condition and keeps the others valid. The messages all differ, so a text
    // left from the row before cannot satisfy the next one.
    const Row rows[] = {
        { "secret12", "newsecret1", "newsecret1", "Wrong password!" },
        { "", "newsecret1", "newsecret1", "Password required!" },
        { "secret123", "newsecret1", "newsecret2", "Password and confirm password does not match!" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.message);
        page.oldPasswordEditor->setText (row.oldPassword, false);
        page.newPasswordEditor->setText (row.newPassword, false);
        page.confirmNewPasswordEditor->setText (row.confirmation, false);

        ASSERT_TRUE (clickOn (page.submitPasswordButton));

        EXPECT_EQ (page.messageLabel.getText(), row.message);
        EXPECT_TRUE (page.isEnabled());
        // Checked without waiting: the click must not have handed the worker anything at all.
        EXPECT_TRUE (isIdle());
        EXPECT_EQ (page.newPasswordEditor->getText(), row.newPassword); // the fields keep their texts
    }

    // This covers the whole test, the login included, so it also relies on that helper leaving no
    // recorded request.
    EXPECT_TRUE (proxy.getRequests().empty());
}

TEST_F (MyProfilePageTest, UpdateShowsAMissingArtistNameAsAHintSoASubmitSendsNothing)
{
    // Built before the login, so the account's values cannot come from construction and the call
    // to `update` has something to change.
    auto& page = makeProfilePage();
    logIn ("ann_1", "secret123", "ann@example.org", {});
    show (page);

    page.update();

    EXPECT_EQ (page.loginNameLabel.getText(), "ann_1");
    EXPECT_EQ (page.artistNameEditor->getText(), "");
    EXPECT_EQ (page.artistNameEditor->getTextToShowWhenEmpty(), "No artist name");
    EXPECT_EQ (page.emailEditor->getText(), "ann@example.org");

    // Unlike the password checks, this refusal comes from the worker: the page is disabled and a
    // reply arrives, yet no account change reaches the server.
    ASSERT_TRUE (clickOn (page.submitArtistNameButton));
    EXPECT_FALSE (page.isEnabled());
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_TRUE (worker->getLastReply().contains ("Artist name required!"));
    EXPECT_EQ (userUpdates(), 0);
}

TEST_F (MyProfilePageTest, UpdateReadsThePictureAgainAndPaintsNothingForABadOne)
{
    auto& page = makeProfilePage();
    // A point 2 pixels inside the picture's top left corner, which sits at x 50 and 10 below the
    // message label. With the label ending at 929 it is (52, 941).
    const auto below = [&page]
    { return juce::Point<int> { 50 + 2, page.messageLabel.getBottom() + 10 + 2 }; };

    // Shrinking keeps the leading bytes, so the file begins as a proper PNG and breaks off midway.
    auto truncated = pngOf (64, 48, juce::Colours::orange);
    truncated.setSize (truncated.getSize() / 2);

    auto oversized = pngOf (64, 48, juce::Colours::orange);
    // One byte over the limit, 16777217 in all, with the added part zeroed. The picture at the
    // front is intact, so only the file's size can be the reason to refuse it.
    oversized.setSize (16 * 1024 * 1024 + 1, true); // trailing bytes the decoder would skip

    struct Row
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool shown;
    };

    // The good picture comes first, so the row after it also proves that a picture already shown
    // is dropped.
    const Row rows[] = {
        { "a good picture", pngOf (64, 48, juce::Colours::orange), true },
        { "a truncated PNG", truncated, false },
        { "a 50,000 x 50,000 header", pngClaiming (50000, 50000), false },
        { "a file over 16 MiB", oversized, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Every row overwrites the same path, so an image remembered by file name would show up as
        // a wrong result.
        ASSERT_TRUE (pictureFile (".png").replaceWithData (row.bytes.getData(), row.bytes.getSize()));

        page.update();

        EXPECT_EQ (page.profileImage.isValid(), row.shown);
        // With a picture the column grows by the gap of 10 and the picture's own height of 48, to
        // 987; without one it ends at the message label.
        EXPECT_EQ (page.column.getHeight(), row.shown ? 929 + 10 + 48 : 929);
        // The column's own painting on a ground taller than it is without a picture.
        const auto image = uitest::paintInto (page.getWidth(), 1000, [&page] (juce::Graphics& g)
                                              { page.column.paint (g); });
        // The sampled row 941 lies below a column of 929 but inside the canvas of 1000, so the
        // same point serves both cases.
        EXPECT_EQ (uitest::colourDistance (image.getPixelAt (below().x, below().y), juce::Colours::orange) <= 2, row.shown);
        // Requiring the plain ground, and not merely the absence of orange, also rules out a
        // partly decoded picture.
        EXPECT_EQ (uitest::colourDistance (image.getPixelAt (below().x, below().y), pageColour) <= 2, ! row.shown);
    }
}

TEST_F (MyProfilePageTest, OkInvokesTheProfileDoneCommandSynchronously)
{
    // Set up before the click, so it is already there to record the command.
    gui::RecordingCommandTarget commands ({ ApplicationCommandIds::myProfileDone });
    auto& page = makeProfilePage();
    show (page);

    ASSERT_TRUE (clickOn (page.okButton));

    using Invocation = gui::RecordingCommandTarget::Invocation;
    // Comparing the whole list rejects a second invocation and a different kind of delivery as
    // well as a wrong command.
    EXPECT_EQ (commands.getInvocations(), (std::vector<Invocation> { { ApplicationCommandIds::myProfileDone, gui::RecordingCommandTarget::Delivery::synchronous } }));
    EXPECT_TRUE (proxy.getRequests().empty());
}
