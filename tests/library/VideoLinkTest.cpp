// The video link: only a checked id at a checked host becomes an https watch-page address.
#include "library/VideoLink.h"

#include <gtest/gtest.h>

// Pins the address check from both sides: first ids and hosts that must give a watch page, then
// ones that must give no value. Nothing is opened here; the good cases compare the built text, the
// bad ones only ask whether an address came back.
TEST (VideoLink, AWellFormedIdBecomesAnHttpsWatchPageAddress)
{
    const auto url = videolink::watchPageUrl ("abc_DEF-123", "video.example.com");
    ASSERT_TRUE (url.has_value());
    EXPECT_EQ (url->toString (true), "https://video.example.com/watch?v=abc_DEF-123");

    const auto withPort = videolink::watchPageUrl ("x", "localhost:8443");
    ASSERT_TRUE (withPort.has_value());
    EXPECT_EQ (withPort->toString (true), "https://localhost:8443/watch?v=x");

    // The build's host passes its own check.
    EXPECT_TRUE (videolink::isHostWithOptionalPort (videolink::defaultHost())) << videolink::defaultHost();
    EXPECT_TRUE (videolink::watchPageUrl ("abc").has_value());
}

TEST (VideoLink, IdsAndHostsOutsideTheirFormGiveNoAddress)
{
    const juce::String badIds[] = { "", "a b", "x\"y", juce::String::repeatedString ("a", 65), "a/b", "a&v=b", "a?b", "a#b", juce::String::fromUTF8 ("\xc3\xa9"), "a\nb" };
    for (const auto& id : badIds)
        EXPECT_FALSE (videolink::watchPageUrl (id, "video.example.com").has_value()) << id;
    // The longest id that passes: 64 letters, against the 65 refused in the list above.
    EXPECT_TRUE (videolink::watchPageUrl (juce::String::repeatedString ("a", 64), "video.example.com").has_value());

    // host:0 and host:65536 lie just outside the ports 1 to 65535; host:12a catches a parser that
    // stops at the first non-digit and takes 12.
    const juce::String badHosts[] = { "", "evil.example.com/path", "a..b", "-a.example.com", "user@host", "host:", "host:0", "host:65536", "host:12a", "host name", "host\n", "http://host", "[::1]" };
    for (const auto& host : badHosts)
        EXPECT_FALSE (videolink::watchPageUrl ("abc", host).has_value()) << host;
}
