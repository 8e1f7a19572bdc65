/*
 * Drives ui::openInBrowser, directly and through a clicked image link, and checks what reaches the
 * program that opens addresses. A FakeXdgOpen made at the start of a test records the argument
 * list of each call. Its waitForCalls takes the total expected so far, so the counts grow through
 * a test. To show that a refused address started nothing, a test opens an accepted one afterwards
 * and finds no call besides it.
 */
#include "FakeXdgOpen.h"
#include "UiTestSupport.h"

#include "support/gui/GuiTest.h"

#include "ui/Buttons.h"

#include "ui/OpenInBrowser.h"

#include "support/TempFolder.h"

#include <cstdlib>

using namespace uitest;

namespace
{
class OpenInBrowserTest : public UiTest
{
};
} // namespace

TEST_F (OpenInBrowserTest, AnAddressArrivesAsOneUnchangedArgumentWithoutAShell)
{
    const FakeXdgOpen fake;
    // A shell would split these or run their touch parts, leaving files named x, y and z. ${IFS}
    // gives a shell its whitespace without a space in the address.
    const juce::String addresses[] = {
        "https://example.org/a?b=\"c\";touch x",
        "https://example.org/$(touch${IFS}y);'q'\"r\"`touch${IFS}z`|&<>",
    };

    size_t expected = 0;
    for (const auto& address : addresses)
    {
        SCOPED_TRACE (address.toStdString());
        const juce::URL url (address);
        ASSERT_TRUE (ui::openInBrowser (url));
        const auto calls = fake.waitForCalls (++expected);
        ASSERT_EQ (calls.size(), expected);

        // Looked for anywhere in the list, so the order of recording doesn't matter. toString
        // (true) is the form to compare with, as juce::URL escapes the query parameters again.
        auto found = false;
        for (const auto& call : calls)
            found = found || (call.size() == 1 && call[0] == url.toString (true));
        EXPECT_TRUE (found);
    }

    for (const auto* name : { "x", "y", "z" })
        EXPECT_FALSE (fake.root.getChildFile (name).exists()) << name;
}

TEST_F (OpenInBrowserTest, RefusedAddressesStartNothing)
{
    const FakeXdgOpen fake;
    // Refused for an empty text, a scheme other than https, a missing host, or a space or control
    // character. Two literals are split because "\x01b" would read the b as a hex digit.
    const char* refused[] = {
        "",
        "http://example.org/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https://",
        "https:///path",
        "ftp://example.org/file",
        "https://example.org/a b",
        "https://example.org/a\nb",
        "https://example.org/a\rb",
        "https://example.org/a\tb",
        "https://example.org/a\x01"
        "b",
        "https://example.org/a\x7f"
        "b",
        "https://exa mple.org/",
        " https://example.org/",
    };

    for (const auto* address : refused)
    {
        SCOPED_TRACE (testing::PrintToString (std::string (address)));
        const juce::URL url (juce::String::fromUTF8 (address));
        EXPECT_FALSE (ui::isOpenableInBrowser (url));
        EXPECT_FALSE (ui::openInBrowser (url));
    }

    // One accepted address after them: once its call has arrived, it is the only one.
    ASSERT_TRUE (ui::openInBrowser (juce::URL ("HTTPS://example.org/ok")));
    const auto calls = fake.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray { "HTTPS://example.org/ok" });
}

TEST_F (OpenInBrowserTest, WithoutXdgOpenNothingStartsAndNothingBreaks)
{
    const testsupport::TempFolder empty;
    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", empty.path().c_str(), 1);
    // EXPECT, not ASSERT: a failure must not leave the test before PATH is restored for the tests
    // after it.
    EXPECT_FALSE (ui::openInBrowser (juce::URL ("https://example.org/")));
    setenv ("PATH", oldPath.toRawUTF8(), 1);
}

TEST_F (OpenInBrowserTest, ClickingTheImageLinkOpensItsAddressThroughTheOpener)
{
    const FakeXdgOpen fake;
    juce::Image picture (juce::Image::ARGB, 20, 20, true);
    picture.clear (picture.getBounds(), juce::Colours::red);

    HyperLinkButtonWithImageAndBorder link (picture, juce::URL ("https://example.org/manual?page=\"1\";id"));
    link.setSize (80, 40);
    {
        testsupport::gui::TestWindow window (link);
        ASSERT_TRUE (testsupport::gui::click ({ link, { 40, 20 } }));
    }
    const auto calls = fake.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray { link.getURL().toString (true) });

    // A link to another scheme starts nothing.
    HyperLinkButtonWithImageAndBorder fileLink (picture, juce::URL ("file:///etc/passwd"));
    fileLink.setSize (80, 40);
    {
        testsupport::gui::TestWindow window (fileLink);
        ASSERT_TRUE (testsupport::gui::click ({ fileLink, { 40, 20 } }));
    }
    // Serves as a marker: one call from the first link and this one make 2, so the file link added
    // none.
    ASSERT_TRUE (ui::openInBrowser (juce::URL ("https://example.org/after")));
    const auto after = fake.waitForCalls (2);
    ASSERT_EQ (after.size(), 2u);
    for (const auto& call : after)
        EXPECT_FALSE (call.contains ("file:///etc/passwd"));
}
