/*
 * Formats a raw log block as labelled text. render walks the words table in step with the block,
 * so a row's position in the table decides which four bytes it labels and whether they print as a
 * plain count or through duration. Nothing is kept between calls.
 */
#include "devmode/UsageLog.h"

namespace devmode::usagelog
{
namespace
{
// One row a word, in block order: the line feeds before it and its label. Words 0 to 15 are counters,
// the rest durations. Word 28's label has no colon: the device's own text.
// clang-format off
constexpr struct { int lineFeeds; const char* label; } words[] = {
    { 0, "E. Power Up: " },
    { 1, "E. DSP Error: " },
    { 1, "E. Stack Error: " },
    { 1, "E. Footswitch: " },
    { 1, "E. Sense In: " },
    { 1, "E. Sense Out: " },
    { 1, "E. SP Selector: " },
    { 1, "E. Looper Mode: " },
    { 1, "E. SP Stored: " },
    { 1, "E. Preset Stored: " },
    { 1, "E. Sense KillDry: " },
    { 1, "E. Sense TrueBP: " },
    { 1, "E. ExpPedal Con: " },
    { 1, "E. (unused 13): " },
    { 1, "E. (unused 14): " },
    { 1, "E. (unused 15): " },
    { 2, "S. Bypassed: " },
    { 1, "S. UnBypassed: " },
    { 1, "S. Sense In: " },
    { 1, "S. Sense Out: " },
    { 1, "S. Sense InOut: " },
    { 1, "S. SP 01: " },
    { 1, "S. SP 02: " },
    { 1, "S. SP 03: " },
    { 1, "S. WEMP Mode: " },
    { 1, "S. Looper Mode: " },
    { 1, "S. Sense KillDry: " },
    { 1, "S. Sense TrueBP: " },
    { 1, "S. ExpPedal Con " },
    { 1, "S. (unused 13): " },
    { 1, "S. (unused 14): " },
    { 1, "S. PowerOn: " },
};
// clang-format on

constexpr int firstDurationWord = 16;
// Ties the table to the block: 32 rows of 4 bytes are 128, so the size check in render covers
// every word it reads.
static_assert (std::size (words) * 4 == blockSize);

juce::String twoDigits (juce::uint32 v)
{
    return juce::String (v).paddedLeft ('0', 2);
}
} // namespace

// Each remainder feeds the next smaller unit. 31626061 is one year (31536000) and 90061 seconds
// over, which gives "1 y, 1 d, 01:01:01".
juce::String duration (juce::uint32 seconds)
{
    constexpr juce::uint32 secondsPerDay = 86400;
    constexpr juce::uint32 secondsPerYear = 365 * secondsPerDay;

    const auto years = seconds / secondsPerYear;
    const auto inYear = seconds % secondsPerYear;
    const auto days = inYear / secondsPerDay;
    const auto inDay = inYear % secondsPerDay;

    return juce::String (years) + " y, " + juce::String (days) + " d, " + twoDigits (inDay / 3600) + ":"
           + twoDigits ((inDay % 3600) / 60) + ":" + twoDigits (inDay % 60);
}

std::optional<juce::String> render (const juce::uint8* block, size_t size)
{
    if (block == nullptr || size < blockSize)
        return std::nullopt;

    juce::String text;

    for (int w = 0; w < (int) std::size (words); ++w)
    {
        // Word w starts at byte 4 * w, so the first duration, word 16, is read from bytes 64 to
        // 67.
        const auto value = juce::ByteOrder::bigEndianInt (block + 4 * w);
        text << juce::String::repeatedString ("\n", words[w].lineFeeds) << words[w].label
             << (w < firstDurationWord ? juce::String (value) : duration (value));
    }

    return text;
}
} // namespace devmode::usagelog
