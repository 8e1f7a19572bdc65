/*
 * Turns the decoded text of a preset file into a checked ImportedPreset. readPresetText parses the
 * JSON, copies its fields, refuses missing or unsupported ones, and last decodes the hexadecimal
 * data and has it validated as big-endian words. The cheap checks come before the decoding, and
 * each failing check leaves through refuse, which fills the caller's reason. The integer and
 * hexadecimal readers never fail themselves: they give 0 or skip characters, and the checks after
 * them catch the result.
 */
#include "entities/ImportedPreset.h"

#include "entities/BoundedJson.h"
#include "framework/datamodel/BigEndianWord.h"
#include "products/ProductDefinitions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace presetimport
{
namespace
{
// An integer key: a number, or a text read by its leading decimal digits with an optional sign. Anything
// outside the int range, and anything else, reads as 0 (which no check accepts).
int readInteger (const juce::var& value)
{
    const auto inRange = [] (auto n)
    {
        // The comparison is made before the narrowing: cast first, 4294967297 would wrap to 1 and
        // pass for an id.
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? (int) n : 0;
    };

    if (value.isInt() || value.isInt64())
        return inRange ((juce::int64) value);

    if (value.isDouble())
    {
        const auto d = (double) value;
        // Clamped before the cast, since converting a double beyond the 64-bit range is undefined:
        // 1.0e30 becomes 1.0e18, which inRange then turns into 0. 12.0 reads as 12, while 12.5
        // reads as 0.
        return std::isfinite (d) && d == std::trunc (d) ? inRange ((juce::int64) juce::jlimit (-1.0e18, 1.0e18, d)) : 0;
    }

    if (! value.isString())
        return 0;

    auto text = value.toString().getCharPointer();
    while (text.isWhitespace())
        ++text;

    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;

    juce::int64 n = 0;
    for (; text.isDigit(); ++text)
    {
        n = n * 10 + (*text - '0');
        // Leaving here keeps n far from overflow however many digits follow. One more than the int
        // maximum may stay, because "-2147483648" needs it; without the sign inRange turns it into
        // 0.
        if (n > (juce::int64) std::numeric_limits<int>::max() + 1)
            return 0;
    }

    return inRange (negative ? -n : n);
}

std::optional<std::vector<int>> wordsOf (const juce::MemoryBlock& bytes)
{
    namespace dm = framework::datamodel;
    // Only whole words are accepted. An empty block passes as an empty list, and is left to the
    // validation.
    if (bytes.getSize() % dm::bytesPerWord != 0)
        return std::nullopt;

    std::vector<int> words;
    words.reserve (bytes.getSize() / dm::bytesPerWord);
    const auto* b = static_cast<const unsigned char*> (bytes.getData());

    for (size_t i = 0; i < bytes.getSize(); i += dm::bytesPerWord)
        words.push_back (dm::readBigEndianWord (b + i));

    return words;
}

// Sets the reason and returns the empty optional in one call, so that a check can end with a
// single return.
std::optional<ImportedPreset> refuse (juce::String& why, const juce::String& reason)
{
    why = reason;
    return std::nullopt;
}
} // namespace

juce::MemoryBlock decodeHex (const juce::String& text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve ((size_t) text.length() / 2);
    // The first value of a pair, or -1 while none is waiting. Skipped characters leave it alone,
    // so "1 F" is still the one byte 0x1f.
    int high = -1;

    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto ch = *c;
        int value;
        if (ch >= '0' && ch <= '9')
            value = (int) (ch - '0');
        else if (ch >= 'a' && ch <= 'z')
            value = 10 + (int) (ch - 'a');
        else if (ch >= 'A' && ch <= 'Z')
            value = 10 + (int) (ch - 'A');
        else
            continue;

        if (high < 0)
        {
            high = value;
            continue;
        }

        // Letters after f count up to 35, so the halves can overlap and pass 8 bits: "zz" gives
        // 560 | 35 = 0x233, stored as 0x33.
        bytes.push_back ((std::uint8_t) (((high * 16) | value) & 0xff));
        high = -1;
    }

    return juce::MemoryBlock (bytes.data(), bytes.size());
}

std::optional<ImportedPreset> readPresetText (const juce::String& text,
                                              const juce::String& baseName,
                                              const productDefinitions::ApplicationSpecificProductTable& applicationProducts,
                                              juce::String& why)
{
    juce::var json;
    if (const auto parsed = boundedjson::parse (text, json); parsed.failed() || ! json.isObject())
        return refuse (why, "no JSON object");

    ImportedPreset preset;
    preset.name = json["sonoplateName"].toString();
    preset.id = json["sonoplateId"].toString();
    preset.midiId = readInteger (json["midiId"]);
    preset.effectId = readInteger (json["effectId"]);
    preset.templateName = json["sonoplateEffectTemplate"].toString();
    preset.description = json["description"].toString();
    const auto dataText = json["sonoplateData"].toString();

    // The user's own name for the file wins ("Mr. Fuzz.spr" is "Mr. Fuzz").
    if (baseName != preset.name)
        preset.name = baseName;

    // An absent key reads as an empty text or 0, so this one test covers both missing and
    // unreadable fields. The id and the description may be empty.
    if (preset.name.isEmpty() || dataText.isEmpty() || preset.midiId == 0 || preset.effectId == 0 || preset.templateName.isEmpty())
        return refuse (why, "name, data, product, effect or template missing");

    if (applicationProducts.findFirst (preset.midiId) == nullptr)
        return refuse (why, "product " + juce::String (preset.midiId) + " is not served");

    if (! ProductDefinitions::productSupportsSonoplateEffectTemplate (preset.midiId, preset.templateName.toStdString()))
        return refuse (why, "template not supported by the product");

    preset.data = decodeHex (dataText);
    // decodeHex accepts whatever it is given, so damaged data shows only here, by its length or by
    // the validation. The words serve the check alone; the preset keeps the bytes.
    const auto words = wordsOf (preset.data);
    if (! words.has_value() || ! ProductDefinitions::validateSonoplateData (preset.midiId, preset.templateName.toStdString(), *words))
        return refuse (why, "the preset data does not fit its template");

    return preset;
}
} // namespace presetimport
