/*
 * Turns the values fixed at compile time into the texts and answers the rest of the program asks
 * for. The macros fall back to defaults, the configurable texts are checked by static assertions,
 * and the release numbers are gathered once into a BuildValues. The version functions take such a
 * record as an argument instead of reading the build themselves, so they work for any set of
 * values.
 */
#include "model/ApplicationVersion.h"

#include <cstddef>

// The release numbers, branch and revision hash come from the build (CMake); a compile without them
// (an editor's indexer) still sees a complete file.
#ifndef SONOPLATE_RELEASE_MAJOR
    #define SONOPLATE_RELEASE_MAJOR 0
    // Only the major number is tested, so a build has to pass all six release macros together;
    // with the major number alone, the others would stay undefined.
    #define SONOPLATE_RELEASE_MINOR 0
    #define SONOPLATE_RELEASE_REVISION 0
    #define SONOPLATE_RELEASE_BUILD 0
    #define SONOPLATE_RELEASE_BRANCH ""
    #define SONOPLATE_RELEASE_HASH "00000000"
#endif

// Configuration, not secrets of the source: release builds pass their own with the CMake cache variables
// of the same names. The values here are the development defaults.
#ifndef SONOPLATE_EXPORT_KEY_TEXT
    #define SONOPLATE_EXPORT_KEY_TEXT "u8DdnUSWCgnvXEYBpFpXAAsWdrShU+k7ugemw5F0n/UdGSeTDKU+zoJ7TzA1I5PBp/hUe7lD4FTzF8Y5/NAgpB0nlPWUFvmtw+/sX2TQT7o2qrOtWNNy2HVKinpFNLgaf++CpyYjwDGZ7"
#endif

#ifndef SONOPLATE_PRIVACY_POLICY_URL
    #define SONOPLATE_PRIVACY_POLICY_URL "https://www.example.com/privacy-policy"
#endif

#ifndef SONOPLATE_EDITOR_HELP_URL
    #define SONOPLATE_EDITOR_HELP_URL "https://www.example.com/editor-help"
#endif

namespace applicationVersion
{
namespace
{
// The texts are constexpr arrays so that the assertions below can read them and their sizes during
// compilation.
constexpr char exportKey[] = SONOPLATE_EXPORT_KEY_TEXT;
constexpr char privacyPolicy[] = SONOPLATE_PRIVACY_POLICY_URL;
constexpr char editorHelp[] = SONOPLATE_EDITOR_HELP_URL;

constexpr bool isBase64Alphabet (const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
    {
        const auto c = text[i];

        if (! ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    }

    return true;
}

constexpr bool startsWithHttps (const char* text)
{
    constexpr char prefix[] = "https://";

    // The bound leaves out the prefix's terminating zero. A text shorter than the prefix differs
    // at its own terminator, so the loop stops before reading past it.
    for (std::size_t i = 0; i + 1 < sizeof (prefix); ++i)
        if (text[i] != prefix[i])
            return false;

    return true;
}

// The - 1 takes off the terminating zero. Padding with = is not in the accepted alphabet and fails
// the build.
static_assert (sizeof (exportKey) - 1 == 141 && isBase64Alphabet (exportKey, sizeof (exportKey) - 1),
               "SONOPLATE_EXPORT_KEY_TEXT must be 141 characters of the Base64 alphabet");
static_assert (startsWithHttps (privacyPolicy), "SONOPLATE_PRIVACY_POLICY_URL must be an https address");
static_assert (startsWithHttps (editorHelp), "SONOPLATE_EDITOR_HELP_URL must be an https address");
} // namespace

const BuildValues& thisBuild()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const BuildValues values { SONOPLATE_RELEASE_MAJOR,
                                      SONOPLATE_RELEASE_MINOR,
                                      SONOPLATE_RELEASE_REVISION,
                                      SONOPLATE_RELEASE_BUILD,
                                      SONOPLATE_RELEASE_BRANCH,
                                      SONOPLATE_RELEASE_HASH };
    return values;
}

juce::String versionText (const BuildValues& values)
{
    auto text = juce::String (values.major) + "." + juce::String (values.minor) + "." + juce::String (values.revision).paddedLeft ('0', 2);

    if (! values.branch.contains ("public"))
        text << "-" << values.branch;

    return text;
}

juce::String buildNumberText (const BuildValues& values)
{
    auto text = juce::String (values.build).paddedLeft ('0', 4);

    // The separator takes 3 of the 11 characters, which leaves room for the 8 digits of the hash.
    if (text != "0000")
        text << (" - " + values.shortHash).substring (0, 11);

    return text;
}

bool isPublicVersion (const BuildValues& values)
{
    return values.branch.containsIgnoreCase ("public");
}

bool isOlderThan (const std::array<int, 4>& stored, const BuildValues& values)
{
    return stored < std::array<int, 4> { values.major, values.minor, values.revision, values.build };
}

juce::String exportKeyText()
{
    return juce::String (exportKey);
}

juce::String privacyPolicyUrl()
{
    return juce::String (privacyPolicy);
}

juce::String editorHelpUrl()
{
    return juce::String (editorHelp);
}
} // namespace applicationVersion
