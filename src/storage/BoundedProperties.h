// The program's properties files (the settings, the legacy presets) read without trusting them: JUCE's
// reader takes any of its forms at any size, recurses once per XML level and hangs on some instructions,
// so a file is checked here, in memory and within caps, before JUCE's reader may see it.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace boundedproperties
{
struct Limits
{
    juce::int64 maximumFileBytes;
    juce::int64 maximumDecodedBytes; // what a compressed file holds once inflated
};

// The settings hold a few dozen short values; the legacy presets a few thousand entries at most.
inline constexpr Limits settingsLimits { 1 << 20, 4 << 20 };
inline constexpr Limits legacyPresetLimits { 16 << 20, 64 << 20 };

/*  The keys and values of the bytes of a properties file in a form JUCE's properties file writes:
    compressed binary ("CPRP", then a zlib stream), binary ("PROP"), or XML (a "PROPERTIES" element of
    "VALUE" elements) read only through the content documents' safe parser. A binary form must be exactly
    what the writer makes: the count, then that many pairs of NUL-ended UTF-8 texts, nothing after them.
    Anything else, or bytes beyond the limits, gives nothing and the reason in error. */
std::optional<juce::StringPairArray> parse (const void* data, size_t size, const Limits& limits, juce::String& error);

// The same for a file, read only when it holds at most limits.maximumFileBytes.
std::optional<juce::StringPairArray> readFile (const juce::File& file, const Limits& limits, juce::String& error);

// The pairs in the compressed binary form (what JUCE's properties file writes in that form).
juce::MemoryBlock encode (const juce::StringPairArray& pairs);

// Writes the pairs in the compressed binary form through a new temporary file beside it that only its
// owner may read, renamed over the file; whether the file now holds them.
bool writeFile (const juce::File& file, const juce::StringPairArray& pairs);

// Makes the file readable and writable by its owner only (a link is left alone); whether it is.
bool makeOwnerOnly (const juce::File& file);

// Runs before JUCE's reader: a file that parse refuses is moved aside (name + ".refused") with a log line.
class CheckedFile
{
protected:
    CheckedFile (const juce::File& file, const Limits& limits, const juce::String& what);
};

/*  A JUCE properties file whose file passed the checks above before JUCE read it, and which is always
    written by writeFile (owner only). Changes are saved millisecondsBeforeSaving after the last change
    (on the message thread), at once when it is 0, and at destruction. */
class PropertiesFile : private CheckedFile, public juce::PropertiesFile
{
public:
    // what names the file in log lines ("Settings", "Legacy presets").
    PropertiesFile (const juce::File& file, const juce::PropertiesFile::Options& options, const Limits& limits, const juce::String& what);
    ~PropertiesFile() override;

    // Writes an unsaved change now; whether the file holds every change.
    bool saveNow();

private:
    void propertyChanged() override;

    struct SaveTimer : juce::Timer
    {
        explicit SaveTimer (PropertiesFile& owner)
            : file (owner)
        {
        }
        void timerCallback() override
        {
            stopTimer();
            file.saveNow();
        }
        PropertiesFile& file;
    };

    const int millisecondsBeforeSaving;
    SaveTimer saveTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertiesFile)
};
} // namespace boundedproperties
