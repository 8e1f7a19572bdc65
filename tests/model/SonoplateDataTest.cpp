// A stored preset's template and its blob cut into header, name, effect and modifier values.
#include "model/EffectRecords.h"
#include "model/SonoplateData.h"

#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplateNames.h"

#include <gtest/gtest.h>

namespace names = SonoplateEffectTemplateNames;

namespace
{
// Content product ids of the shipped table.
constexpr int dorvaneDelay = 1071; // MIDI 103 and its variants, one template
constexpr int dorvaneJ7 = 3762; // MIDI 115 and its variant 9, one template
constexpr int orbaltJ9 = 45368; // MIDI 52, a board of many templates

// An empty templateName stands for a preset stored without a name, which leaves the template to be
// found from the product. An empty data argument leaves the new record's blob as constructed, and
// the "no data" case relies on that.
BE_Sonoplate::Ptr preset (int productId, int modelId, const juce::String& templateName, const juce::MemoryBlock& data = {})
{
    BE_Sonoplate::Ptr p (new BE_Sonoplate());
    p->id = "p";
    p->productId = productId;
    p->modelId = modelId;
    p->sonoplateEffectName = templateName;

    // JUCE copies an empty block's null data with memcpy, which the sanitizer reports.
    if (! data.isEmpty())
        p->data = data;

    return p;
}

// A blob of the header 1 2 3 4, a name field with bytes after its zero, then the words 0, 1, 2, ...
juce::MemoryBlock blobOfWords (int words)
{
    juce::MemoryBlock blob;
    const juce::uint8 header[] = { 1, 2, 3, 4, 'L', 'e', 'a', 'd', 0, 'X', 'Y' };
    blob.append (header, sizeof (header));
    // Growing from the 11 bytes written so far to 24 zeroes the 13 new ones. The name field is
    // thus 20 known bytes and the words start at offset 24.
    blob.setSize (24, true);

    for (int w = 0; w < words; ++w)
    {
        // Big-endian, with only the low 16 bits of w kept: word 258 becomes 0, 0, 1, 2. Words stay
        // distinct up to 65535.
        const juce::uint8 bytes[] = { 0, 0, static_cast<juce::uint8> (w >> 8), static_cast<juce::uint8> (w) };
        blob.append (bytes, 4);
    }

    return blob;
}

// Works on its own copy of the blob. bytes must not exceed the blob's size, because the unsigned
// subtraction would wrap round.
juce::MemoryBlock shortened (juce::MemoryBlock blob, std::size_t bytes)
{
    blob.setSize (blob.getSize() - bytes);
    return blob;
}

// The word count that exactly fills a blob for this model and template: the effects' values, then
// the modifiers'. The modifiers' share depends on the model, so pass the same model id to
// preset().
int wordsFor (int modelId, const std::string& templateName)
{
    return SonoplateEffectTemplates::getNumberOfParametersForEffect (templateName)
           + ProductDefinitions::getTotalNumberOfParametersForModifiers (modelId, templateName);
}
} // namespace

TEST (SonoplateEffectName, StoredNameWhenTheProductRunsItElseTheOnlyTemplate)
{
    // clang-format off
    const struct { int productId; juce::String stored; juce::String expected; } cases[] = {
        { dorvaneDelay, "",                           names::DorvaneDelay },
        { dorvaneJ7,    "",                           names::DorvaneJ7Delay },
        { orbaltJ9,     "",                           "" },              // two or more templates
        { orbaltJ9,     names::VorrinElvarnSustainer, names::VorrinElvarnSustainer },
        { dorvaneDelay, names::DorvaneDelay,          names::DorvaneDelay },
        { dorvaneDelay, names::TavrilChorus,          "" },              // not run by the product
        { 99999,        names::DorvaneDelay,          "" },              // unknown product
        { 34450,        "",                           "" },              // no template at all
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.productId) + " " + c.stored);
        // The model id is 0 in each row, so the name has to come from the product id and the
        // stored name alone.
        EXPECT_EQ (SonoplateEffect::getSonoplateEffectName (preset (c.productId, 0, c.stored)), c.expected);
    }

    EXPECT_EQ (SonoplateEffect::getSonoplateEffectName (nullptr), "");
}

TEST (SonoplateData, ArraysTileTheBlobExactly)
{
    // clang-format off
    const struct { int productId; int modelId; juce::String stored; std::string resolved; } cases[] = {
        { dorvaneDelay, 103, "",                           names::DorvaneDelay },
        { orbaltJ9,     52,  names::VorrinDorvane2Delay,   names::VorrinDorvane2Delay },
        { orbaltJ9,     52,  names::VorrinElvarnSustainer, names::VorrinElvarnSustainer }, // two knobs do not serve it
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.resolved);
        // Counted from the resolved name, since the stored one may be empty, as in the first row.
        const auto words = wordsFor (c.modelId, c.resolved);
        const SonoplateData data (preset (c.productId, c.modelId, c.stored, blobOfWords (words)));

        ASSERT_FALSE (data.isEmpty());
        EXPECT_EQ (data.headerBytes, (juce::Array<juce::uint8> { 1, 2, 3, 4 }));
        // The field is kept raw, not cut at its first zero: "Lead", the zero, X and Y, then 13
        // zeros make 20 bytes.
        EXPECT_EQ (data.nameBytes, (juce::Array<juce::uint8> { 'L', 'e', 'a', 'd', 0, 'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));

        const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (c.resolved);
        ASSERT_NE (effectTemplate, nullptr);
        // Fatal on a mismatch, because the loop below uses the index of effectValues to reach into
        // the template's effects.
        ASSERT_EQ (data.effectValues.size(), static_cast<int> (effectTemplate->effects.size()));
        EXPECT_EQ (data.modifierValues.size(), ProductDefinitions::getNumberOfModifiers (c.modelId, c.resolved));

        // The blob's words count up from 0, so one counter running through the effects and on into
        // the modifiers shows a gap, an overlap or a swapped array. If the first effect had 9
        // values, they would read 0 to 8 and the second effect would have to start at 9.
        int next = 0;

        for (int e = 0; e < data.effectValues.size(); ++e)
        {
            EXPECT_EQ (data.effectValues[e].size(), effectTemplate->effects[static_cast<std::size_t> (e)].numberOfPresetParameters) << e;

            // The first wrong value ends the test, as one shift would make the values after it
            // fail too. The macro evaluates its arguments once, so next advances by one per value.
            for (const auto value : data.effectValues[e])
                ASSERT_EQ (value, next++);
        }

        for (const auto& values : data.modifierValues)
            for (const auto value : values)
                ASSERT_EQ (value, next++);

        // Catches words left over at the end, which the loops above cannot notice.
        EXPECT_EQ (next, words);
    }
}

TEST (SonoplateData, PresetsThatCannotBeCutStayEmpty)
{
    // The exact fit for model 103 with this template. The short and long rows differ from it by
    // one word or by half a word, so a size that is off in either direction must be refused.
    const auto words = wordsFor (103, names::DorvaneDelay);

    // clang-format off
    const struct { const char* what; BE_Sonoplate::Ptr preset; } cases[] = {
        { "no preset",          nullptr },
        { "one word short",     preset (dorvaneDelay, 103, "", blobOfWords (words - 1)) },
        { "one word long",      preset (dorvaneDelay, 103, "", blobOfWords (words + 1)) },
        { "two bytes short",    preset (dorvaneDelay, 103, "", shortened (blobOfWords (words), 2)) },
        { "no data",            preset (dorvaneDelay, 103, "") },
        { "header only",        preset (dorvaneDelay, 103, "", blobOfWords (0)) },
        { "unknown template",   preset (dorvaneDelay, 103, names::TavrilChorus, blobOfWords (words)) },
        { "bass product",       preset (34450, 14, names::DorvaneDelay, blobOfWords (words)) },
        { "other bass product", preset (42755, 29, names::DorvaneDelay, blobOfWords (words)) },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const SonoplateData data (c.preset);
        // Each array is checked as well as isEmpty(), because a cut given up halfway could leave
        // the earlier arrays filled.
        EXPECT_TRUE (data.isEmpty());
        EXPECT_TRUE (data.nameBytes.isEmpty());
        EXPECT_TRUE (data.effectValues.isEmpty());
        EXPECT_TRUE (data.modifierValues.isEmpty());
    }
}
