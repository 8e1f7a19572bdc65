/*
 * Checks how a name of any length becomes a fixed field of 20 bytes: at most 19 bytes of UTF-8,
 * cut between characters, then zeros. A table pairs names with the bytes expected at the start,
 * and one loop compares the whole field with them.
 */
#include "storage/SonoplateNameField.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct NameCase
{
    const char* label;
    juce::String name;
    std::vector<std::uint8_t> expectedLeadingBytes; // the rest of the 20 bytes must be zero
};

// Stops at the first zero byte, so expected bytes can't contain one. The cast keeps UTF-8 bytes
// above 127 positive where char is signed.
std::vector<std::uint8_t> bytesOf (const char* text)
{
    std::vector<std::uint8_t> bytes;

    for (const auto* c = text; *c != 0; ++c)
        bytes.push_back (static_cast<std::uint8_t> (*c));

    return bytes;
}

TEST (SonoplateNameField, CutsBeforeTheFirstCharacterThatDoesNotFitWholeIntoNineteenBytes)
{
    const auto eighteen = juce::String ("ABCDEFGHIJKLMNOPQR");
    // A two-byte character after 18 bytes would end at byte 20 and is dropped whole, while after
    // 17 it ends at 19 and stays. Six three-byte characters make 18 bytes; a seventh would need
    // 21.
    const NameCase cases[] = {
        { "empty", juce::String(), {} },
        { "short ASCII", "Lead", bytesOf ("Lead") },
        { "exactly 19 bytes", eighteen + "S", bytesOf ("ABCDEFGHIJKLMNOPQRS") },
        { "25 ASCII characters", "ABCDEFGHIJKLMNOPQRSTUVWXY", bytesOf ("ABCDEFGHIJKLMNOPQRS") },
        { "two-byte character across bytes 19 and 20", eighteen + juce::String (juce::CharPointer_UTF8 ("\xc3\xb6")), bytesOf ("ABCDEFGHIJKLMNOPQR") },
        { "two-byte character ending at byte 19", juce::String ("ABCDEFGHIJKLMNOPQ") + juce::String (juce::CharPointer_UTF8 ("\xc3\xb6xyz")), bytesOf ("ABCDEFGHIJKLMNOPQ\xc3\xb6") },
        { "three-byte characters", juce::String (juce::CharPointer_UTF8 ("\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac")), bytesOf ("\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac\xe6\x9d\xb1\xe4\xba\xac") },
        { "four-byte character after 16 bytes", juce::String ("ABCDEFGHIJKLMNOP") + juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8")), bytesOf ("ABCDEFGHIJKLMNOP") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto field = storage::makeSonoplateNameField (c.name);

        ASSERT_LE (c.expectedLeadingBytes.size(), 19u);
        // Runs past the expected bytes to the end of the field, so leftovers after a short name
        // would fail.
        for (size_t i = 0; i < field.size(); ++i)
        {
            const auto expected = i < c.expectedLeadingBytes.size() ? c.expectedLeadingBytes[i] : 0;
            EXPECT_EQ (field[i], expected) << "byte " << i;
        }
    }
}
} // namespace
