// The release's build values (fixed by the build), the version and build texts made from them, and the
// build settings the model hands out: the export key text, the privacy-policy and editor-help addresses.
#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace applicationVersion
{
struct BuildValues
{
    int major = 0;
    int minor = 0;
    int revision = 0;
    int build = 0;
    juce::String branch;
    juce::String shortHash; // 8 hexadecimal digits of the source revision
};

// The values this program was built with.
const BuildValues& thisBuild();

// major "." minor "." revision (at least two digits), then "-" and the branch unless the branch
// contains "public" (case-sensitive): "4.7.00-4.7.0".
juce::String versionText (const BuildValues& values);

// The build number with at least four digits; unless that is "0000", " - " and the hash follow, the
// appended part cut to 11 characters: "0006 - 1a2b3c4d".
juce::String buildNumberText (const BuildValues& values);

// Whether the branch contains "public" in any letter case.
bool isPublicVersion (const BuildValues& values);

// Whether the version major.minor.revision.build of stored is older than that of values, compared number
// by number.
bool isOlderThan (const std::array<int, 4>& stored, const BuildValues& values);

// Build settings with development defaults. The export key text is 141 characters of the Base64
// alphabet; a release keeps its text, or files exported by earlier releases no longer import. Neither
// is ever logged.
juce::String exportKeyText();
juce::String privacyPolicyUrl();
juce::String editorHelpUrl(); // the web page of preset tutorials
} // namespace applicationVersion
