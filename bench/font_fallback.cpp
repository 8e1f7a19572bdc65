// links: sonoplate::ui
// What text in every script costs the start-up. The program's faces are embedded; the characters they lack
// come from an installed face that fontconfig finds when one is first drawn. Each iteration is a cold
// start of the fonts (JUCE started, the look and feel installed, nothing loaded) that draws one library row:
//   - LatinRow: a Latin name, which never starts fontconfig;
//   - RowInEveryScript: a name with Japanese and a check mark, which loads fontconfig's configuration and
//     opens the installed faces that have them;
//   - RowFromEmbeddedFallback: the same characters drawn from the fallback face's file handed over from
//     memory, as it would be if the face were embedded in the program (its bytes reported as a counter).
#include "BenchFailure.h"

#include "ui/GlyphFallback.h"
#include "ui/LookAndFeel.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
const juce::String latinName ("Gruesse - Tokyo Night Drive");
const juce::String everyScriptName (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                            "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac Night Drive \xe2\x9c\x93"));
const juce::String japaneseAndCheck (juce::CharPointer_UTF8 ("\xe6\x9d\xb1\xe4\xba\xac \xe2\x9c\x93"));
const char* const installedFallbackFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

void drawRow (const juce::Font& font, const juce::String& text)
{
    juce::Image row (juce::Image::ARGB, 608, 65, true, juce::SoftwareImageType());
    juce::Graphics g (row);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, 80, 10, 420, 30, juce::Justification::centredLeft, true);
    benchmark::DoNotOptimize (row.getPixelAt (100, 25));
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
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        if (ui::findFallbackFamilyFor (japaneseAndCheck[0]).isEmpty())
            benchsupport::fail ("No installed face has Japanese: install fonts-wqy-microhei (scripts/install-deps.sh).");
    }
    coldStart (state, []
               { drawRow (qv_lookAndFeelHelpers::getDefaultListPrimaryFont().boldened(), everyScriptName); });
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
} // namespace

BENCHMARK (LatinRow)->Unit (benchmark::kMillisecond);
BENCHMARK (RowInEveryScript)->Unit (benchmark::kMillisecond);
BENCHMARK (RowFromEmbeddedFallback)->Unit (benchmark::kMillisecond);
