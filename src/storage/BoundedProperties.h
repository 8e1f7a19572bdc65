// The program's properties files (the settings, the legacy presets) read without trusting them: JUCE's
// reader takes any of its forms at any size, recurses once per XML level, hangs on some instructions and
// searches every key so far for each entry, so a file is read here once, in memory and within caps, and
// JUCE's property set is handed what was read: JUCE's reader never sees the file.
#pragma once

#include "storage/CheckedWrite.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace boundedproperties
{
struct Limits
{
    juce::int64 maximumFileBytes;
    juce::int64 maximumDecodedBytes; // what a compressed file holds once inflated
    int maximumEntries; // a file of more is refused
};

/*  The settings have 35 keys. A legacy preset file holds the version and one entry per user preset; the
    release that wrote it searched all its keys for every key it read or set, as JUCE's property set
    does, so it could not have kept more than a few thousand. The property set searches so still: the
    program finds only a handful of keys by name and reads the rest in order. */
inline constexpr Limits settingsLimits { 1 << 20, 4 << 20, 256 };
inline constexpr Limits legacyPresetLimits { 16 << 20, 64 << 20, 10000 };

/*  The keys and values of the bytes of a properties file in a form JUCE's properties file writes:
    compressed binary ("CPRP", then a zlib stream), binary ("PROP"), or XML (a "PROPERTIES" element of
    "VALUE" elements) read only through the content documents' safe parser. A binary form must be exactly
    what the writer makes: the count, then that many pairs of NUL-ended UTF-8 texts, nothing after them.
    Keys are compared case-sensitively; a repeated key keeps its first place and its last value, as in
    JUCE's reader. Anything else, more entries than limits.maximumEntries, or bytes beyond the limits,
    gives nothing and the reason in error. Linear in the bytes: JUCE's reader searched every key so far
    for each entry. */
std::optional<juce::StringPairArray> parse (const void* data, size_t size, const Limits& limits, juce::String& error);

// The same for a file, read once and only up to one byte past limits.maximumFileBytes; bytesRead, when
// given, receives the bytes that were read (those the result was made of).
std::optional<juce::StringPairArray> readFile (const juce::File& file, const Limits& limits, juce::String& error, juce::MemoryBlock* bytesRead = nullptr);

// Whether the bytes of a properties file hold text (a key's name, say), in them or in what a compressed
// file inflates to within the limits.
bool holdsText (const juce::MemoryBlock& bytes, const juce::String& text, const Limits& limits);

// The pairs in the compressed binary form (what JUCE's properties file writes in that form).
juce::MemoryBlock encode (const juce::StringPairArray& pairs);

// The same for keys and values held apart (as many of each), which need no property set to be made.
juce::MemoryBlock encode (const juce::StringArray& keys, const juce::StringArray& values);

// Writes the pairs in the compressed binary form through the checked writer, the file readable by its
// owner only (open: the writer's stream opener, null for its own).
checkedwrite::Result writeFile (const juce::File& file, const juce::StringPairArray& pairs, const checkedwrite::StreamOpener& open = {});

// Makes the file readable and writable by its owner only (a link is left alone); whether it is.
bool makeOwnerOnly (const juce::File& file);

/*  Reads the file once through readFile. A file it refuses is moved aside (name + ".refused", owner
    only) with a log line, and its entries are empty; one that holds secretKey (see holdsText) is removed
    instead, so the secret is not kept beside the file. */
class CheckedFile
{
protected:
    CheckedFile() = default; // entries the caller checked: nothing read here
    CheckedFile (const juce::File& file, const Limits& limits, const juce::String& what, const juce::String& secretKey);

    juce::StringPairArray checkedEntries { false };
};

/*  A JUCE properties file holding the entries of its file as checked above (or as the caller checked
    them), always written by writeFile (owner only, through open). JUCE's own reading and writing never
    touch the file: its base is given no file. Changes are saved millisecondsBeforeSaving after the last
    change (on the message thread), at once when it is 0, and at destruction; a save that fails is
    logged, keeps the file as it was and is tried again at the next save. The options' keys are
    case-sensitive. */
class PropertiesFile : private CheckedFile
    , public juce::PropertiesFile
{
public:
    // what names the file in log lines ("Settings", "Legacy presets"); secretKey as for CheckedFile.
    PropertiesFile (const juce::File& file,
                    const juce::PropertiesFile::Options& options,
                    const Limits& limits,
                    const juce::String& what,
                    const juce::String& secretKey = {},
                    checkedwrite::StreamOpener open = {});

    // The entries the caller read from the file through readFile, which is not read again.
    PropertiesFile (const juce::File& file,
                    const juce::PropertiesFile::Options& options,
                    juce::StringPairArray entries,
                    const juce::String& what,
                    checkedwrite::StreamOpener open = {});

    ~PropertiesFile() override;

    // Writes an unsaved change now; whether the file holds every change.
    bool saveNow();

    // In place of JUCE's, which would name no file and write nothing.
    const juce::File& getFile() const noexcept { return file; }
    bool saveIfNeeded() { return saveNow(); }

    // Makes the keys (all different, compared case-sensitively) and their values every entry at once,
    // in their order: one change.
    void replaceAllWith (const juce::StringArray& keys, const juce::StringArray& values);

private:
    void propertyChanged() override;
    void takeEntries (juce::StringPairArray entries);

    const juce::File file;
    const juce::String what;
    const checkedwrite::StreamOpener open;

    struct SaveTimer : juce::Timer
    {
        explicit SaveTimer (PropertiesFile& ownerToSave)
            : owner (ownerToSave)
        {
        }
        void timerCallback() override
        {
            stopTimer();
            owner.saveNow();
        }
        PropertiesFile& owner;
    };

    const int millisecondsBeforeSaving;
    SaveTimer saveTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertiesFile)
};
} // namespace boundedproperties
