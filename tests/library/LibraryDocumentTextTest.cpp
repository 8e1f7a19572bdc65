// The document texts of a navigation mix over a synthetic database, pinned byte for byte (by length
// and SHA-256, the picture folder written as a placeholder): the list builders may be made faster, what
// they hand the page may not change.
#include "LibraryFixture.h"

#include <juce_cryptography/juce_cryptography.h>

#include <string>

namespace librarytests
{
namespace
{
using VM = Library::LibraryViewModel;

// The pinned lengths and hashes depend on this number, so changing it means new pins for the
// documents that list presets.
constexpr int presetCount = 200;

// Swaps the fixture's database for a synthetic one, walks the view model through a fixed series of
// steps and compares each resulting text with its pin.
class LibraryDocumentText : public LibraryFixture
{
protected:
    // The folder has to exist before the database file can be created in it. A failed ASSERT
    // leaves only this function, not the test that called for the database.
    void useDatabase() override
    {
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        ASSERT_TRUE (testsupport::createSyntheticDatabase (environment.cacheRoot.getChildFile ("databaseV1.sqlite3"), presetCount));
    }

    // Comes from the same synthetic source as the database, so that the effects offered and the
    // presets stored belong together.
    std::vector<std::pair<int, std::vector<int>>> offeredEffects() const override
    {
        return testsupport::syntheticOfferedEffects();
    }

    // What one step must produce. The length and hash are those of the text after the folder has
    // been replaced, and step names the document in a failure message.
    struct Pinned
    {
        const char* step;
        int bytes;
        const char* sha256;
    };

    // The text the views get, with the run's own picture folder replaced (in one pass: the texts are
    // large).
    std::string textOf (const juce::var& document)
    {
        const auto text = vm().storeAnswer (document).toStdString();
        const auto folder = BE_Base::imageDir.toStdString();
        std::string out;
        out.reserve (text.size());
        size_t from = 0;

        // Each round copies the text before a match, writes the placeholder and carries on behind
        // the match. With the folder "/p", "a/pb/pc" becomes "a<pictures>b<pictures>c". An empty
        // folder would match at every position without moving on, so the loop would never end;
        // hence the check.
        for (auto at = text.find (folder); ! folder.empty() && at != std::string::npos; at = text.find (folder, from))
        {
            out.append (text, from, at - from).append ("<pictures>");
            from = at + folder.size();
        }

        // Adds what follows the last match, or the whole text if the folder does not occur in it.
        return out.append (text, from, std::string::npos);
    }

    void expectPinned (const juce::var& document, const Pinned& pinned)
    {
        const auto text = textOf (document);
        // Neither check stops the test, so a changed text reports both its new length and its new
        // hash.
        EXPECT_EQ ((int) text.size(), pinned.bytes) << pinned.step;
        // Only the first 1500 bytes are printed on a mismatch, as the longest text here is close
        // to a million bytes.
        EXPECT_EQ (juce::SHA256 (text.data(), text.size()).toHexString(), juce::String (pinned.sha256)) << pinned.step << "\n"
                                                                                                        << text.substr (0, 1500);
    }

    // The mix the navigation benchmark measures, the favourite's detail and a list of every preset.
    void expectMix (const std::vector<Pinned>& pins)
    {
        // The steps below index pins 0 to 6, so a list of another length has to stop here.
        ASSERT_EQ (pins.size(), 7u);
        setLibrarySettings ("ByProduct", "All");
        expectPinned (vm().changeUserView (VM::templates, 0.0, true), pins[0]);

        setLibrarySettings ("ByArtist", "All");
        expectPinned (vm().changeUserView (VM::library, 0.0, true), pins[1]);

        setLibrarySettings ("ByProduct", "All");
        vm().changeUserView (VM::library, 0.0, true);
        // Each selectRow works on the list left by the call before it, so the order of these steps
        // is part of the test. This first answer is dropped, and only the level below it is
        // pinned.
        vm().navigate (VM::selectRow, 0.0, 0);
        expectPinned (vm().navigate (VM::selectRow, 0.0, 0), pins[2]);

        expectPinned (vm().changeUserView (VM::favorites, 0.0, true), pins[3]);
        // Row 1 is the second favourite of the list pinned just above.
        expectPinned (vm().navigate (VM::selectRow, 0.0, 1), pins[4]);

        vm().changeUserView (VM::user, 0.0, true);
        vm().navigate (VM::selectRow, 0.0, 0);
        expectPinned (vm().navigate (VM::selectRow, 0.0, 0), pins[5]);

        // Passes every stored preset straight to the list builder, without going through a view or
        // a row.
        expectPinned (vm().listSonoplates (model().storage.getAllSonoplates()), pins[6]);
    }
};

TEST_F (LibraryDocumentText, TheNavigationMixKeepsItsTextWithoutADevice)
{
    expectMix ({
        { "templates root", 211, "6dc8f616f4e3e3b925df58a2119331f37c7db430d922fce0ac246579fd68b88f" },
        { "by-artist root", 1117, "1e63c048c15070ed0b5cd7a5d99a612dff8410c9cbca3b62444378cbaac1a126" },
        { "largest presets level", 1817, "33809287aafcff65ee67e72953b445a8535f5b9931b8e52932daf8f1346f894c" },
        { "favourites", 23359, "ce0c26608c2a02074a61edd9953313a4baa6caabbfbec69e7144dc97826d33b9" },
        { "favourite detail", 1320, "ad25c0a650d3e77c48cdbb5444838bafd33c6c4de5cd814dc747c1f2859098ee" },
        { "user presets", 536116, "0bcf147c1d5c89a8b3817a9059e6744767d217946e628e32b16c8d9c51fbabbd" },
        { "every preset", 955731, "803f2f3d9a974ff374201e1cb34d34bed0b7c3e1c32a6c25215c40e5b7e9eff1" },
    });
}

// Repeats the mix with a device. The templates root, the by-artist root and the favourite detail
// keep the pins of the test above, while the other four texts change; the user presets, for
// instance, are 1000 bytes shorter.
TEST_F (LibraryDocumentText, TheNavigationMixKeepsItsTextWithADeviceConnected)
{
    connect (26);
    // The connection and the disabled name must both be in place before expectMix, because the
    // pins below belong to that state.
    model().connectedProduct.disabledEffects.add ("Template 20000");
    expectMix ({
        { "templates root", 211, "6dc8f616f4e3e3b925df58a2119331f37c7db430d922fce0ac246579fd68b88f" },
        { "by-artist root", 1117, "1e63c048c15070ed0b5cd7a5d99a612dff8410c9cbca3b62444378cbaac1a126" },
        { "largest presets level", 1815, "a5f7b2c57a12da530d403e0897abd912a7a870dc7965820a1056f29b33a1ba7b" },
        { "favourites", 23358, "3c49827f5f2db5776f3115ea8dc9196ae552301019139bec2fd4c9c3cf1e8c52" },
        { "favourite detail", 1320, "ad25c0a650d3e77c48cdbb5444838bafd33c6c4de5cd814dc747c1f2859098ee" },
        { "user presets", 535116, "b9793c6dbd23bd916ab42b8c0e59755adfdfed74cb6a1f4ad7f74cdaa5404d37" },
        { "every preset", 954729, "e7334220ed61e2dfc13f7b63c670d23ac84e294eda67593091e85eaa4a992146" },
    });
}
class LibraryTextMaker : public LibraryFixture
{
};

// The one maker of the text writes what juce::JSON::toString (value, false, 15) writes, for every kind of
// value and every kind of character (characters outside the basic plane aside: those it joins).
TEST_F (LibraryTextMaker, WritesWhatJuceWrites)
{
    // Builds an object from key and value pairs. The returned var takes its own reference, so the
    // object lives on after the local pointer has gone.
    auto object = [] (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::DynamicObject::Ptr made = new juce::DynamicObject();
        for (const auto& [key, value] : properties)
            made->setProperty (key, value);
        return juce::var (made.get());
    };
    // Mixes quotes, both slashes, control characters with and without a short escape, and
    // characters of two and three UTF-8 bytes.
    const juce::String awkward = juce::String::fromUTF8 ("q\"b\\s/\a\b\f\t\r\n\x01\x1f\x7f \xc3\xa9 \xe2\x82\xac \xef\xbf\xbf end");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. The
    // shift needs the 64-bit cast for the same reason, and one third has more digits than the 15
    // places allowed.
    const juce::var cases[] = {
        juce::var(),
        juce::var::undefined(),
        true,
        false,
        0,
        -2147483647 - 1,
        (juce::int64) 1 << 40,
        0.5,
        -1.0,
        1.0 / 3.0,
        juce::String(),
        awkward,
        juce::String::repeatedString ("long text ", 1000),
        juce::Array<juce::var>(),
        juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { juce::Array<juce::var>() } },
        object ({}),
        object ({ { "k\"ey\n\xc3\xa9", awkward }, { "empty", object ({}) }, { "list", juce::Array<juce::var> { object ({ { "a", 1 } }), juce::var() } }, { "y", 0.25 } }),
    };

    // JUCE's own output is the expected value, so no text is pinned here. The failure message
    // shows the value in its one-line form.
    for (const auto& value : cases)
        EXPECT_EQ (vm().storeAnswer (value), juce::JSON::toString (value, false, 15)) << juce::JSON::toString (value, true, 15);
}
} // namespace
} // namespace librarytests
