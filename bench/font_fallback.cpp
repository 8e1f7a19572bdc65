// links: sonoplate::ui
// What text in every script costs. The program's faces are embedded; the characters they lack come from
// an installed face that fontconfig finds when one is first drawn. The start-up: each iteration is a cold
// start of the fonts (JUCE started, the look and feel installed, nothing loaded) that draws one library row:
//   - LatinRow: a Latin name, which never starts fontconfig;
//   - RowInEveryScript: a name with Japanese and a check mark, which loads fontconfig's configuration and
//     font cache and opens the installed faces that have them;
//   - RowInEveryScriptWithoutFontCache: the same where fontconfig has no font cache (a system without the
//     fontconfig package), so it scans every installed font file;
//   - RowFromEmbeddedFallback: the same characters drawn from the fallback face's file handed over from
//     memory, as it would be if the face were embedded in the program (its bytes reported as a counter).
// Then what each drawn row costs once the faces are open: DrawnRow/Latin and DrawnRow/EveryScript.
#include "BenchFailure.h"

#include "ui/GlyphFallback.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace
{
const juce::String latinName ("Gruesse - Tokyo Night Drive");
const juce::String everyScriptName (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                            "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac Night Drive \xe2\x9c\x93"));
const juce::String japaneseAndCheck (juce::CharPointer_UTF8 ("\xe6\x9d\xb1\xe4\xba\xac \xe2\x9c\x93"));
const char* const installedFallbackFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

void drawRow (juce::Image& row, const juce::Font& font, const juce::String& text)
{
    row.clear (row.getBounds());
    juce::Graphics g (row);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, 80, 10, 420, 30, juce::Justification::centredLeft, true);
    benchmark::DoNotOptimize (row.getPixelAt (100, 25));
}

juce::Image makeRow()
{
    return juce::Image (juce::Image::ARGB, 608, 65, true, juce::SoftwareImageType());
}

void drawRow (const juce::Font& font, const juce::String& text)
{
    auto row = makeRow();
    drawRow (row, font, text);
}

// Fontconfig without a font cache: the installed font folders and Debian's settings, with a cache folder
// of its own emptied before each start, so every start scans the font files.
class WithoutFontCache
{
public:
    WithoutFontCache()
    {
        folder.createDirectory();
        const auto config = folder.getChildFile ("fonts.conf");
        config.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
                                "  <dir>/usr/share/fonts</dir>\n  <dir>/usr/local/share/fonts</dir>\n"
                                "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                                "  <cachedir>"
                                + cache().getFullPathName() + "</cachedir>\n</fontconfig>\n");
        ::setenv ("FONTCONFIG_FILE", config.getFullPathName().toRawUTF8(), 1);
    }

    ~WithoutFontCache()
    {
        ::unsetenv ("FONTCONFIG_FILE");
        folder.deleteRecursively();
    }

    void empty() { cache().deleteRecursively(); }

    // Whether the last start wrote a cache, which shows it found none.
    bool scanned() const { return cache().getNumberOfChildFiles (juce::File::findFiles) > 0; }

private:
    juce::File cache() const { return folder.getChildFile ("cache"); }

    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("font-fallback-bench", {}, false) };
};

void requireJapaneseFallback()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    if (ui::findFallbackFamilyFor (japaneseAndCheck[0]).isEmpty())
        benchsupport::fail ("No installed face has Japanese: install fonts-wqy-microhei (scripts/install-deps.sh).");
}

void coldStart (benchmark::State& state, const std::function<void()>& draw)
{
    for (auto _ : state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        qv_LookAndFeel lookAndFeel;
        lookAndFeel.makeDefault();
        draw();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
}

void LatinRow (benchmark::State& state)
{
    coldStart (state, []
               { drawRow (qv_lookAndFeelHelpers::getDefaultListPrimaryFont().boldened(), latinName); });
}

void RowInEveryScript (benchmark::State& state)
{
    requireJapaneseFallback();
    coldStart (state, []
               { drawRow (qv_lookAndFeelHelpers::getDefaultListPrimaryFont().boldened(), everyScriptName); });
}

void RowInEveryScriptWithoutFontCache (benchmark::State& state)
{
    requireJapaneseFallback();
    WithoutFontCache fontconfig;

    for (auto _ : state)
    {
        state.PauseTiming();
        fontconfig.empty();
        state.ResumeTiming();

        const juce::ScopedJuceInitialiser_GUI juce;
        qv_LookAndFeel lookAndFeel;
        lookAndFeel.makeDefault();
        drawRow (qv_lookAndFeelHelpers::getDefaultListPrimaryFont().boldened(), everyScriptName);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    if (! fontconfig.scanned())
        benchsupport::fail ("Fontconfig wrote no cache of its own: it did not scan the font files.");
}

void RowFromEmbeddedFallback (benchmark::State& state)
{
    juce::MemoryBlock fallbackFile;
    if (! juce::File (installedFallbackFile).loadFileAsData (fallbackFile))
        benchsupport::fail ("The fallback face's file is missing: install fonts-wqy-microhei (scripts/install-deps.sh).");

    coldStart (state, [&]
               {
                   drawRow (qv_lookAndFeelHelpers::getDefaultListPrimaryFont().boldened(), latinName);
                   const auto embedded = juce::Typeface::createSystemTypefaceFor (fallbackFile.getData(), fallbackFile.getSize());
                   drawRow (juce::Font (embedded).withHeight (20.0f), japaneseAndCheck); });
    state.counters["embeddedBytes"] = (double) fallbackFile.getSize();
}

// JUCE up, the look and feel installed and the row drawn once, so every face it needs is open.
void DrawnRow (benchmark::State& state, const juce::String& text)
{
    requireJapaneseFallback();
    const juce::ScopedJuceInitialiser_GUI juce;
    qv_LookAndFeel lookAndFeel;
    lookAndFeel.makeDefault();
    const auto font = qv_lookAndFeelHelpers::getDefaultListPrimaryFont().boldened();
    auto row = makeRow();
    drawRow (row, font, text);

    for (auto _ : state)
        drawRow (row, font, text);

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace

BENCHMARK (LatinRow)->Unit (benchmark::kMillisecond);
BENCHMARK (RowInEveryScript)->Unit (benchmark::kMillisecond);
BENCHMARK (RowInEveryScriptWithoutFontCache)->Unit (benchmark::kMillisecond);
BENCHMARK (RowFromEmbeddedFallback)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (DrawnRow, Latin, latinName)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (DrawnRow, EveryScript, everyScriptName)->Unit (benchmark::kMicrosecond);
