// The preset writer of the database transfer: which records are written, their MIDI id and data, the
// progress every 500 records and the summary of new and updated presets.
#include "content/TransferTestSupport.h"

#include "content/ContentServiceConfig.h"
#include "templates/SonoplateEffectTemplates.h"

#include <functional>
#include <vector>

namespace
{
using namespace transfertest;

using Presets = std::vector<contentfixture::PresetRecord>;

// Only the presets are set; the document made for this operation needs nothing else from the
// content.
juce::String presetDocument (const Presets& presets)
{
    contentfixture::Content content;
    content.presets = presets;
    return contentfixture::createDocument (content::operations::getAllSonoplatesFullBeta, content);
}

// The result may be null for an unknown name, which hasSubEffects checks before using it.
const SonoplateEffectTemplate* templateOf (const contentfixture::PresetRecord& preset)
{
    return SonoplateEffectTemplates::getSonoplateEffectTemplate (preset.sonoplateEffectName.toStdString());
}

// Fixture presets the predicate accepts, at most limit of them.
Presets fixturePresets (const std::function<bool (const contentfixture::PresetRecord&)>& accept, size_t limit = 1)
{
    // Presets come back in fixture order. A shortfall is recorded as a failure but doesn't stop
    // the test, so the result can be shorter than the limit, even empty.
    Presets found;

    for (const auto& preset : publicContent().presets)
        if (found.size() < limit && accept (preset))
            found.push_back (preset);

    EXPECT_EQ (found.size(), limit) << "the fixture has too few such presets";
    return found;
}

// A template that isn't known counts as one without sub-effects.
bool hasSubEffects (const contentfixture::PresetRecord& preset)
{
    const auto* found = templateOf (preset);
    return found != nullptr && ! found->effects.empty();
}

class PresetImport : public TransferFixture
{
protected:
    // The whole fixture but with these presets.
    bool transferPresets (const Presets& presets, bool forced = false, ProgressReceiver* receiver = nullptr)
    {
        return transferPresetDocument (presetDocument (presets), forced, receiver);
    }

    // Takes the document as text so that a test can alter the XML before it is imported.
    bool transferPresetDocument (const juce::String& text, bool forced = false, ProgressReceiver* receiver = nullptr)
    {
        // The fixture goes in first, and the preset file written next takes the place of the
        // fixture's own. In the reverse order the fixture could overwrite the presets under test.
        installFixture();
        writeCacheFile (CacheStorage::sonoplates, text);
        return transfer (forced, receiver);
    }

    // The name is pasted into the SELECT as it stands, so it can also be an SQL expression, such
    // as several columns joined with ||.
    juce::String column (const juce::String& name, const juce::String& id)
    {
        return text ("SELECT " + name + " FROM sonoplate WHERE id = '" + id + "'");
    }
};

TEST_F (PresetImport, ProgressComesEvery500RecordsCountedInAdvance)
{
    validator();

    // Records of no known product: examined, counted, then skipped.
    const auto records = [] (int n, const juce::String& templateName)
    {
        juce::String children;

        for (int i = 0; i < n; ++i)
            children << element ("a:CmsSonoplateFull", element ("a:Id", "p" + juce::String (i)) + element ("a:ProductId", "999999999") + element ("a:SonoplateEffectName", templateName));

        return children;
    };

    // With 499 records the import ends one short of the first message. The parsed document goes
    // straight to the index, without a transfer around it, so the receiver hears of nothing but
    // the preset import.
    RecordingReceiver few;
    auto root = parse (document (records (499, "no such template")));
    cache().index.updateDBSonoplate (root.get(), false, &few);
    EXPECT_TRUE (few.texts.isEmpty());
    EXPECT_EQ (few.totalSteps, 9);

    // Presets of a known template without sub-effects are examined but not counted.
    juce::String uncountedName;

    // Any template with an empty effect list will do; the last one in the table is kept. If there
    // is none, uncounted is 0 and the test runs on the 1000 counted records alone.
    for (const auto& row : sonoplateEffectsTemplates)
        if (row.effects.empty())
            uncountedName = juce::String (std::string (row.name));

    const int uncounted = uncountedName.isEmpty() ? 0 : 10;
    RecordingReceiver many;
    // The document holds up to 1010 records but the messages say 1000, because the count made in
    // advance leaves out the template without sub-effects. The budget ends at 11 against 9 for the
    // short run: two steps more, matching the two messages.
    root = parse (document (records (1000, "no such template") + records (uncounted, uncountedName)));
    cache().index.updateDBSonoplate (root.get(), false, &many);
    EXPECT_EQ (many.texts, juce::StringArray ({ "500 of 1000 SonoPlates loaded. Still loading...", "1000 of 1000 SonoPlates loaded. Still loading..." }));
    EXPECT_EQ (many.totalSteps, 10 + 1);
    // The product id is unknown, so all these records were examined and none was stored.
    EXPECT_EQ (count ("sonoplate"), 0);
}

TEST_F (PresetImport, NewPresetsAreSummarisedByProductAndTemplate)
{
    const auto isMulti = [] (const contentfixture::PresetRecord& p)
    { return hasSubEffects (p) && ProductDefinitions::isMultiEffect (p.midiId); };

    // The summary groups by product and template, so the test needs two multi-effect presets that
    // agree in both and one preset of a product with a single effect.
    auto presets = fixturePresets (isMulti);
    ASSERT_FALSE (presets.empty());
    const auto first = presets.front();
    // The different id matters: the same record twice would not give two new presets.
    const auto second = fixturePresets ([&] (const contentfixture::PresetRecord& p)
                                        { return isMulti (p) && p.id != first.id && p.midiId == first.midiId && p.sonoplateEffectName == first.sonoplateEffectName; });
    const auto single = fixturePresets ([] (const contentfixture::PresetRecord& p)
                                        { return hasSubEffects (p) && ! ProductDefinitions::isMultiEffect (p.midiId); });
    ASSERT_FALSE (second.empty());
    ASSERT_FALSE (single.empty());
    presets.push_back (second.front());
    presets.push_back (single.front());

    RecordingReceiver receiver;
    ASSERT_TRUE (transferPresets (presets, false, &receiver));

    const auto* multiTemplate = templateOf (first);
    // The line for a multi-effect product names the template's family and type, the line for a
    // single-effect product only the product. The noun follows the number, "2 new SonoPlates" but
    // "1 new SonoPlate", and the updated line is there even for 0.
    const auto expected = "Added 2 new SonoPlates for " + model().getProductName (first.midiId) + ", " + juce::String (std::string (multiTemplate->family)) + " "
                          + juce::String (std::string (multiTemplate->type)) + "\n" + "Added 1 new SonoPlate for " + model().getProductName (single.front().midiId) + "\n"
                          + "Updated 0 existing SonoPlates";
    EXPECT_EQ (receiver.resultInfo, expected);
    EXPECT_EQ (count ("sonoplate"), 3);

    // A second run on the same receiver adds its summary after a blank line.
    ASSERT_TRUE (transferPresets (presets, true, &receiver));
    // The forced run writes the same three records over the stored ones, so all count as updated
    // and no "Added" line appears.
    EXPECT_EQ (receiver.resultInfo, expected + "\n\nUpdated 3 existing SonoPlates");
}

TEST_F (PresetImport, APresetOfAVariantGetsItsMainProductsMidiId)
{
    const productDefinitions::ProductDefinition* variant = nullptr;

    for (const auto& definition : ProductDefinitions::productsDefinitions())
    {
        // A variant is of use only if the lookup by its product id leads to the parent's MIDI id;
        // otherwise the test would have nothing to show.
        if (definition.isVariant && ProductDefinitions::getMidiIdForCmsProductId (definition.cmsProductId) == definition.parentMidiId)
        {
            variant = &definition;
            break;
        }
    }

    ASSERT_NE (variant, nullptr) << "the product table has no variant";

    // Starting from a preset of the main product keeps its data fitting for the MIDI id it should
    // end up with. Only the id and the product id are changed afterwards.
    auto preset = fixturePresets ([variant] (const contentfixture::PresetRecord& p)
                                  { return p.midiId == variant->parentMidiId; });
    ASSERT_FALSE (preset.empty());
    preset.front().id = "variant-preset";
    preset.front().productId = variant->cmsProductId;

    ASSERT_TRUE (transferPresets (preset));
    // The two columns part ways here: modelId holds the main product's MIDI id while productId
    // keeps the variant's own id.
    EXPECT_EQ (column ("modelId", "variant-preset"), juce::String (variant->parentMidiId));
    EXPECT_EQ (column ("productId", "variant-preset"), juce::String (variant->cmsProductId));
}

TEST_F (PresetImport, RecordsThatCannotBeStoredAreSkippedOrRejected)
{
    // One storable preset is the base of every case, so the single change made to it is the only
    // reason for its refusal.
    const auto base = fixturePresets ([] (const contentfixture::PresetRecord&)
                                      { return true; })
                          .front();

    // The cases fall in two groups. A missing name, missing data or an unknown product drops the
    // record before validation, so it appears in no report. Undecodable data and an unknown artist
    // get as far as the validator, which rejects them under the test name given here.
    const struct
    {
        const char* id;
        std::function<void (contentfixture::PresetRecord&)> change;
        const char* rejectedAs; // null: skipped before the validator
    } cases[] = {
        { "no-name", [] (auto& p)
          { p.name = {}; },
          nullptr },
        { "no-data", [] (auto& p)
          { p.sysexData = {}; },
          nullptr },
        { "no-product", [] (auto& p)
          { p.productId = 999999999; },
          nullptr },
        { "bad-base64", [] (auto& p)
          { p.sysexData = "abc"; },
          SPValTestNames::wrongDataLength },
        { "no-artist", [] (auto& p)
          { p.artistId = "nobody"; },
          SPValTestNames::artistMissing },
    };

    Presets presets;

    for (const auto& c : cases)
    {
        // Each case works on a fresh copy with its own id, so changes don't add up and the records
        // don't replace each other.
        auto preset = base;
        preset.id = c.id;
        c.change (preset);
        presets.push_back (preset);
    }

    // The id is read before the others: a record without one is skipped too.
    auto noId = base;
    noId.id = {};
    presets.push_back (noId);

    // Refused records don't fail the transfer; it succeeds with nothing stored.
    ASSERT_TRUE (transferPresets (presets));
    EXPECT_EQ (count ("sonoplate"), 0);

    // Only the rejected ones reached the validator's report.
    const auto& report = validator().consoleText;
    // Six records went in. Two were rejected, bad-base64 and no-artist; the four skipped ones
    // count neither as failing nor as passing.
    EXPECT_TRUE (report.contains ("Number of sonoplates failing the test: 2\n")) << report;
    EXPECT_TRUE (report.contains ("Number of sonoplates passing the test: 0\n"));

    for (const auto& c : cases)
        if (c.rejectedAs != nullptr)
        {
            // Each reason has one preset of its own.
            EXPECT_TRUE (report.contains ("1 sonoplates failed test ") && report.contains ("due to \"" + juce::String (c.rejectedAs) + "\"\nSP-ID")) << c.id;
        }
}

TEST_F (PresetImport, AnythingButAPresetFirstWritesNothingAndMakesNoSummary)
{
    const auto presets = fixturePresets ([] (const contentfixture::PresetRecord& p)
                                         { return hasSubEffects (p); });
    auto text = presetDocument (presets);
    // This is the position of the first preset, just behind the root's opening part. The foreign
    // element inserted there becomes the first child, and the valid presets after it must not be
    // read.
    const auto rootEnd = text.indexOf ("<a:CmsSonoplateFull>");
    text = text.substring (0, rootEnd) + "<a:CmsSonoplate/>" + text.substring (rootEnd);

    RecordingReceiver receiver;
    receiver.resultInfo = "before";
    // The transfer as a whole still succeeds. The receiver's earlier text stays exactly as it was,
    // with no summary line added, not even one for 0 updates.
    ASSERT_TRUE (transferPresetDocument (text, false, &receiver));
    EXPECT_EQ (count ("sonoplate"), 0);
    EXPECT_EQ (receiver.resultInfo, "before");
}

TEST_F (PresetImport, AServerPresetNeverReplacesAUserPresetWithItsId)
{
    auto presets = fixturePresets ([] (const contentfixture::PresetRecord& p)
                                   { return hasSubEffects (p); });

    installFixture();
    appdatabase::UserSonoplateRecord user;
    // The user's preset takes the id that the server's record will bring, so the two compete for
    // one row.
    user.id = presets.front().id;
    user.creatorId = "local";
    user.name = "Mine";
    user.data = presets.front().blob;
    user.created = user.updated = "2020-01-01T00:00:00.000Z";
    ASSERT_TRUE (db().createUserSonoplate (user));

    RecordingReceiver receiver;
    // Forced, so that the age of the record can't be the reason it is left out.
    ASSERT_TRUE (transferPresets (presets, true, &receiver));
    // Three columns are joined into one text, which checks the name, the user flag and the creator
    // together.
    EXPECT_EQ (column ("name || ',' || isUser || ',' || creatorId", user.id), "Mine,1,local");
    // The refused record is counted neither as added nor as updated.
    EXPECT_EQ (receiver.resultInfo, "Updated 0 existing SonoPlates");
}
} // namespace
