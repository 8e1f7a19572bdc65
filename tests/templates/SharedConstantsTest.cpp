// The shared named texts against their fixed values.
#include "templates/SharedConstants.h"
#include "templates/SonoplateEffectTemplates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace
{
// Checks the shared text constants against literal texts, so that a changed letter, space or
// capital shows up as a failed test. Most tests pair a constant with its expected text in a
// NamedText row and hand the rows to expectTexts. The template names stay in a local array
// instead, because their order is also matched row by row against sonoplateEffectsTemplates.
// Status titles come as on/off pairs of pointers, so that test has its own row type and checks for
// null before reading. The tests keep no shared state and can run in any order.
struct NamedText
{
    // A view keeps the address of the constant it was built from. The template name test relies on
    // this when it compares data() pointers, so an owning std::string here would break that check.
    std::string_view actual;
    // Filled from string literals, which live as long as the program, so the view cannot dangle.
    std::string_view expected;
};

// Takes the rows as a braced list that lives until the call returns, which is long enough because
// nothing is kept. Views are compared by length and characters, so case and spacing count but the
// address does not.
void expectTexts (std::initializer_list<NamedText> texts)
{
    // EXPECT_EQ does not stop the loop, so one run reports each mismatching row. The failure line
    // is the one inside this helper; the two printed texts tell which row is meant.
    for (const auto& text : texts)
        EXPECT_EQ (text.actual, text.expected);
}

// The size of 1 holds only for an array with room for the terminator alone. If a constant became a
// pointer, sizeof would give the pointer size and this test would fail.
TEST (SharedConstants, EmptyTextsAreEmptyNotAbsent)
{
    // Character arrays: the empty texts still point at a terminating zero.
    EXPECT_EQ (sizeof (ID_ALL_SELECTED_STRING), 1u);
    // The size check would also pass for a single character that is not a terminator, so the
    // element itself is read as well.
    EXPECT_EQ (ID_ALL_SELECTED_STRING[0], '\0');
    EXPECT_EQ (sizeof (EmptyContentViewMessages::noMessage), 1u);
    // Building a std::string reads up to the terminating zero, so this shows that the constant
    // works where a C string is expected.
    EXPECT_EQ (std::string (ID_ALL_SELECTED_STRING), std::string());
}

// In these three rows the text equals the constant's own identifier, letter for letter. Renaming a
// constant therefore does not change its text, and the literal here has to be kept as it is unless
// the text itself is meant to change.
TEST (SharedConstants, ProgressIds)
{
    namespace P = ProgressIDs;
    // clang-format off
    expectTexts ({
        { P::downloadAndUpdateAllOnlineContent, "downloadAndUpdateAllOnlineContent" },
        { P::activatedBetaContentDownload,      "activatedBetaContentDownload" },
        { P::cleanDBAndDownloadPublicContent,   "cleanDBAndDownloadPublicContent" },
    });
    // clang-format on
}

// Row order matters here, unlike in the other name tests: row 0 must be the first template of the
// table and row 52 the last. A template inserted in the middle needs its row at the same position,
// and it also shifts the numeric addresses used by the editor metadata test. The size comparison
// is an ASSERT because the loop indexes both arrays with one counter and would otherwise read past
// the shorter one.
TEST (SharedConstants, TemplateNames)
{
    namespace N = SonoplateEffectTemplateNames;
    // clang-format off
    const NamedText names[] = {
        { N::VorrinDorvane2Delay,         "Vorrin Dorvane 2 Delay" },
        { N::VorrinIstvelDelay,           "Vorrin Istvel Delay" },
        { N::VorrinCadrelPitchShifter,    "Vorrin Cadrel Pitch Shifter" },
        { N::VorrinTavrilChorus,          "Vorrin Tavril Chorus" },
        { N::VorrinGorlin2Phaser,         "Vorrin Gorlin 2 Phaser" },
        { N::VorrinHarnelVibe,            "Vorrin Harnel Vibe" },
        { N::VorrinPLR2Reverb,            "Vorrin PLR 2 Reverb" },
        { N::VorrinKorVelCompressor,      "Vorrin KorVel Compressor" },
        { N::VorrinYarlowTremolo,         "Vorrin Yarlow Tremolo" },
        { N::VorrinOstrelHarmonizer,      "Vorrin Ostrel Harmonizer" },
        { N::VorrinAmbrelNoiseGate,       "Vorrin Ambrel Noise Gate" },
        { N::VorrinBexlinVibrato,         "Vorrin Bexlin Vibrato" },
        { N::VorrinRombelOctaver,         "Vorrin Rombel Octaver" },
        { N::VorrinMurloFlanger,          "Vorrin Murlo Flanger" },
        { N::VorrinDrovanDoubler,         "Vorrin Drovan Doubler" },
        { N::VorrinInsertFXLoop,          "Vorrin Insert FX Loop" },
        { N::VorrinDorvane2Looper,        "Vorrin Dorvane 2 Looper" },
        { N::VorrinElvarnSustainer,       "Vorrin Elvarn Sustainer" },
        { N::VorrinElvarnSustainerReverb, "Vorrin Elvarn Sustainer Reverb" },
        { N::DorvaneDelay,                "Dorvane Delay" },
        { N::DorvaneJ7Delay,              "Dorvane J7 Delay" },
        { N::DorvaneTripleDelay,          "Dorvane Triple Delay" },
        { N::TavrilChorus,                "Tavril Chorus" },
        { N::TavrilMiniChorus,            "Tavril Mini Chorus" },
        { N::BexlinVibrato,               "Bexlin Vibrato" },
        { N::BexlinMiniVibrato,           "Bexlin Mini Vibrato" },
        { N::MurloFlanger,                "Murlo Flanger" },
        { N::MurloMiniFlanger,            "Murlo Mini Flanger" },
        { N::TheLummet,                   "The Lummet" },
        { N::PelloraReverb,               "Pellora Reverb" },
        { N::PelloraMiniReverb,           "Pellora Mini Reverb" },
        { N::DorvaneMiniDelay,            "Dorvane Mini Delay" },
        { N::GorlinPhaser,                "Gorlin Phaser" },
        { N::HarnelVibe,                  "Harnel Vibe" },
        { N::KorVelCompressor,            "KorVel Compressor" },
        { N::AmbrelNoiseGate,             "Ambrel Noise Gate" },
        { N::NolVarBassCompressor,        "NolVar Bass Compressor" },
        { N::RombelOctaver,               "Rombel Octaver" },
        { N::Pellora2Reverb,              "Pellora 2 Reverb" },
        { N::RombelMiniOctaver,           "Rombel Mini Octaver" },
        { N::KorVelMiniCompressor,        "KorVel Mini Compressor" },
        { N::YarlowTapTremolo,            "Yarlow Tap Tremolo" },
        { N::Dorvane2Delay,               "Dorvane 2 Delay" },
        { N::Dorvane2J7Delay,             "Dorvane 2 J7 Delay" },
        { N::OstrelHarmony,               "Ostrel Harmony" },
        { N::CadrelPitchShifter,          "Cadrel Pitch Shifter" },
        { N::Pellora2J7Reverb,            "Pellora 2 J7 Reverb" },
        { N::Pellora2MiniReverb,          "Pellora 2 Mini Reverb" },
        { N::Dorvane2MiniDelay,           "Dorvane 2 Mini Delay" },
        { N::ElvarnSampleSustainer,       "Elvarn Sample Sustainer" },
        { N::FortySevenFifteenDelay,      "4715 Delay" },
        { N::VorrinDrovan2Doubler,        "Vorrin Drovan 2 Doubler" },
        { N::VorrinTapTuner,              "Vorrin Tap Tuner" },
    };
    // clang-format on

    ASSERT_EQ (std::size (names), sonoplateEffectsTemplates.size());

    // The constants are in table order, and each names its own row.
    for (std::size_t position = 0; position < std::size (names); ++position)
    {
        // Checks the constant alone, so a wrong spelling is told apart from a row that sits at the
        // wrong position.
        EXPECT_EQ (names[position].actual, names[position].expected);
        // Checks the order: with two table rows swapped, the line above still passes and this one
        // fails at both positions.
        EXPECT_EQ (sonoplateEffectsTemplates[position].name, names[position].actual);
        // Compares addresses, not characters. A row that spells the same text in a literal of its
        // own passes the check above but may fail here.
        EXPECT_EQ (sonoplateEffectsTemplates[position].name.data(), names[position].actual.data()) << "the row names its template through the constant";
    }
}

// Order is free in this list, since nothing is matched by position. The identifier does not always
// predict the text: NolvarCompressor reads "NolVar Bass Compressor" and BassProduct has a small p
// in its second word. A new product name is covered only once it gets a row here.
TEST (SharedConstants, ProductNames)
{
    namespace N = productDefinitions::productNames;
    // clang-format off
    expectTexts ({
        { N::DorvaneJ7Delay,            "Dorvane J7 Delay" },
        { N::DorvaneTripleDelay,        "Dorvane Triple Delay" },
        { N::DorvaneDelay,              "Dorvane Delay" },
        { N::TavrilChorus,              "Tavril Chorus" },
        { N::TavrilMiniChorus,          "Tavril Mini Chorus" },
        { N::BexlinVibrato,             "Bexlin Vibrato" },
        { N::BexlinMiniVibrato,         "Bexlin Mini Vibrato" },
        { N::MurloFlanger,              "Murlo Flanger" },
        { N::MurloMiniFlanger,          "Murlo Mini Flanger" },
        { N::TheLummet,                 "The Lummet" },
        { N::PelloraReverb,             "Pellora Reverb" },
        { N::PelloraMiniReverb,         "Pellora Mini Reverb" },
        { N::DorvaneMiniDelay,          "Dorvane Mini Delay" },
        { N::GorlinPhaser,              "Gorlin Phaser" },
        { N::HarnelVibe,                "Harnel Vibe" },
        { N::BassProduct,               "Bass product" },
        { N::KorVelCompressor,          "KorVel Compressor" },
        { N::AmbrelNoiseGate,           "Ambrel Noise Gate" },
        { N::NolvarCompressor,          "NolVar Bass Compressor" },
        { N::RombelOctaver,             "Rombel Octaver" },
        { N::Pellora2Reverb,            "Pellora 2 Reverb" },
        { N::RombelMiniOctaver,         "Rombel Mini Octaver" },
        { N::KorVelMiniCompressor,      "KorVel Mini Compressor" },
        { N::YarlowTapTremolo,          "Yarlow Tap Tremolo" },
        { N::Dorvane2Delay,             "Dorvane 2 Delay" },
        { N::OstrelHarmony,             "Ostrel Harmony" },
        { N::CadrelPitchShifter,        "Cadrel Pitch Shifter" },
        { N::Pellora2J7Reverb,          "Pellora 2 J7 Reverb" },
        { N::Dorvane2J7Delay,           "Dorvane 2 J7 Delay" },
        { N::Dorvane2MiniDelay,         "Dorvane 2 Mini Delay" },
        { N::Pellora2MiniReverb,        "Pellora 2 Mini Reverb" },
        { N::OrbaltJ9,                  "Orbalt J9" },
        { N::OrbaltJ6,                  "Orbalt J6" },
        { N::ElvarnSampleSustainer,     "Elvarn Sample Sustainer" },
        { N::ElvarnMiniSampleSustainer, "Elvarn Mini Sample Sustainer" },
        { N::FortySevenFifteenDelay,    "4715P Delay" },
        { N::OrbaltJ2,                  "Orbalt J2" },
    });
    // clang-format on

    // The delay model's product name carries a P that its template name does not.
    EXPECT_NE (std::string_view (N::FortySevenFifteenDelay), std::string_view (SonoplateEffectTemplateNames::FortySevenFifteenDelay));
    // The template lookup goes by template name, so "4715P Delay" finds nothing although "4715
    // Delay" is in the table. The result is then a null pointer, which code that looks up by
    // product name has to expect.
    EXPECT_EQ (SonoplateEffectTemplates::getSonoplateEffectTemplate (N::FortySevenFifteenDelay), nullptr);
}

// The groups spell similar things differently, so their constants cannot be swapped. The pedal is
// "EXPRESSION PEDAL" with a space as a group type but "ExpressionPedal" as a modifier type, while
// the status parameters join their words with underscores, as in "KILL_DRY".
TEST (SharedConstants, ProductDefinitionTypeNames)
{
    namespace D = productDefinitions;
    // clang-format off
    expectTexts ({
        { D::ModifierGroupType::mapping,                 "MAPPING" },
        { D::ModifierGroupType::wemp,                    "WEMP" },
        { D::ModifierGroupType::expressionPedal,         "EXPRESSION PEDAL" },
        { D::ModifierType::potentiometer,                "Potentiometer" },
        { D::ModifierType::wempSwitch,                   "WempSwitch" },
        { D::ModifierType::expressionPedal,              "ExpressionPedal" },
        { D::ModifierType::toggleSwitch,                 "ToggleSwitch" },
        { D::StatusParameterToControl::wemp,             "WEMP" },
        { D::StatusParameterToControl::globalTapTempo,   "GLOBAL_TAP_TEMPO" },
        { D::StatusParameterToControl::bypass,           "BYPASS" },
        { D::StatusParameterToControl::killDry,          "KILL_DRY" },
        { D::StatusParameterToControl::externalTapTempo, "EXTERNAL_TAP_TEMPO" },
        { D::ProductControlType::virtualDipSwitch,       "VIRTUAL_DIP_SWITCH" },
        { D::ProductControlType::onOffSwitch,            "ON_OFF_SWITCH" },
    });
    // clang-format on
}

// Each switch has one title per state. Three of the off titles are the two-character text "-1",
// which is a real text and not a null pointer.
TEST (SharedConstants, StatusSwitchStateTitles)
{
    namespace T = StatusParameterStateTitles;

    struct Titles
    {
        // A reference, so the checks read the shared constant itself and not a copy.
        const StatusParameterStateTitle& actual;
        std::string_view on;
        std::string_view off;
    };

    // clang-format off
    const Titles cases[] = {
        { T::wempStateTitles,             "Wemp switch",      "-1" },
        { T::globalTapTempoStateTitles,   "Global Tap Tempo", "-1" },
        { T::externalTapTempoStateTitles, "Ext. Tap Tempo",   "-1" },
        { T::bypassStateTitles,           "Buffered bypass",  "True bypass" },
        { T::killDryStateTitles,          "Killdry on",       "Killdry off" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Must come before the comparisons and must be fatal: building a string_view from a null
        // pointer is undefined behaviour. A failure here ends the test, so later cases are not
        // checked in that run.
        ASSERT_NE (c.actual.stateTitleOn, nullptr);
        ASSERT_NE (c.actual.stateTitleOff, nullptr);
        // Wrapped in a view so that characters are compared; two plain character pointers would be
        // compared by address.
        EXPECT_EQ (std::string_view (c.actual.stateTitleOn), c.on);
        EXPECT_EQ (std::string_view (c.actual.stateTitleOff), c.off);
    }
}

// The wording is fixed down to the closing full stop, and the messages write "SonoPlate" with a
// capital P although the identifiers do not.
TEST (SharedConstants, EmptyContentMessages)
{
    namespace E = EmptyContentViewMessages;
    // clang-format off
    expectTexts ({
        { E::noMessage,                  "" },
        { E::unknownSonoplateMessage,    "The SonoPlate you have selected on the pedal is unknown to the app." },
        { E::noSonoplateSelectedMessage, "No SonoPlate has been selected on the pedal." },
    });
    // clang-format on
}
} // namespace
