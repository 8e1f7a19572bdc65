// The developer export of converted presets: the document's exact lines, which presets it takes and
// how it replaces its file. The presets are the content fixture's, stored in a database of the test's own.
#include "validation/SonoplateEffectConverter.h"

#include "support/juce/DataModelFixture.h"
#include "validation/ValidatorTestSupport.h"

#include "storage/ContentSchema.h"
#include "support/HexBytes.h"
#include "support/juce/FaultyFiles.h"

#include <functional>

namespace
{
using validatortests::publicContent;

// The compressor pedal's presets go to its mini sibling; their results pass the validator.
const std::string pedal = SonoplateEffectTemplateNames::KorVelCompressor;
const std::string mini = SonoplateEffectTemplateNames::KorVelMiniCompressor;

const juce::String emptyDocument = "{ \n    \"customSonoplates\":\n    [\n\n    ],\n\n    \"appSonoplates\":\n    [\n\n    ]\n}";

// The fixture's presets of a product and template, by kind.
const contentfixture::PresetRecord& fixturePreset (int midiId, const std::string& templateName, contentfixture::PresetKind kind)
{
    for (const auto& record : publicContent().presets)
        if (record.midiId == midiId && record.sonoplateEffectName == juce::String (templateName) && record.kind == kind)
            return record;

    throw std::runtime_error ("the fixture has no such preset");
}

class ConvertedPresetExport : public modeltests::DataModelFixture
{
protected:
    void SetUp() override
    {
        DataModelFixture::SetUp();
        ASSERT_TRUE (environment.cacheRoot.createDirectory().wasOk());
        const auto file = environment.cacheRoot.getChildFile ("databaseV1.sqlite3");
        ASSERT_TRUE (appdatabase::createContentDatabase (file));
        writer = std::make_unique<appdatabase::DBal> (file.getFullPathName().toRawUTF8());

        for (const auto& p : publicContent().products)
            ASSERT_TRUE (writer->createOrUpdateProduct ({ p.id, p.productType, p.selectType, p.name, p.description, {}, {}, {}, p.canBeEdited, p.isMultiEffect, when, when, when }).succeeded);

        for (const auto& a : publicContent().artists)
            ASSERT_TRUE (writer->createOrUpdateArtist ({ a.id, a.name, a.description, {}, {}, a.canBeEdited, when, when, when }).succeeded);
    }

    // Stores the fixture preset under its own id, or under id with the change made to its row.
    void store (const contentfixture::PresetRecord& record, const juce::String& id = {}, const std::function<void (appdatabase::SonoplateRecord&)>& change = {})
    {
        appdatabase::SonoplateRecord row;
        row.id = id.isNotEmpty() ? id : record.id;
        row.creatorId = record.artistId;
        row.effectId = record.effectId;
        row.modelId = record.midiId;
        row.productId = record.productId;
        row.sonoplateEffectName = record.sonoplateEffectName;
        row.name = record.name;
        row.description = record.description;
        row.segment = record.segment;
        row.data = record.blob;
        row.created = when;
        row.updated = when;

        if (change)
            change (row);

        ASSERT_TRUE (writer->createOrUpdateSonoplate (row).succeeded) << row.id;
    }

    // Runs the export on the shared model and returns the file's text.
    juce::String runExport (int fromMidiId, const std::string& fromTemplate, int toMidiId, const std::string& toTemplate, const juce::String& artistId = {}, const checkedwrite::StreamOpener& open = {})
    {
        if (writer != nullptr)
        {
            writer.reset();
            model();
            fillEntityIndex();
        }

        SonoplateEffectConverter::convertSonoplatesAndExportAsJson (fromMidiId, fromTemplate, toMidiId, toTemplate, artistId, open);
        return exportFile().loadFileAsString();
    }

    juce::File exportFile() { return SonoplateEffectConverter::getExportFile (environment.cacheRoot); }

    // The entry lines of a document: those between its third line and the "    ]," line.
    static juce::StringArray entries (const juce::String& document)
    {
        auto lines = juce::StringArray::fromLines (document);
        juce::StringArray found;

        for (int k = 3; k < lines.size() && lines[k] != "    ],"; ++k)
            found.add (lines[k]);

        return found;
    }

    // The converted preset as the export must write it.
    static BE_Sonoplate::Ptr convertedFromStore (const juce::String& id, int toMidiId, const std::string& toTemplate)
    {
        const auto stored = juce::SharedResourcePointer<DataModel>()->storage.database->getSonoplateById (id);
        return stored != nullptr ? SonoplateEffectConverter::convert (toMidiId, ProductDefinitions::getCmsProductIdForMidiId (toMidiId), toTemplate, stored) : nullptr;
    }

    const juce::String when = "2024-06-01T12:00:00.000Z";
    std::unique_ptr<appdatabase::DBal> writer;
};

TEST_F (ConvertedPresetExport, WithoutAMatchingPresetTheDocumentHasItsElevenLines)
{
    store (fixturePreset (23, pedal, contentfixture::PresetKind::minima));

    // Presets of another product, a template the target does not run, a target no row leads to.
    EXPECT_EQ (runExport (37, mini, 52, SonoplateEffectTemplateNames::VorrinKorVelCompressor), emptyDocument);
    EXPECT_EQ (runExport (23, pedal, 52, SonoplateEffectTemplateNames::VorrinTavrilChorus), emptyDocument);
    EXPECT_EQ (runExport (23, pedal, 257, SonoplateEffectTemplateNames::VorrinKorVelCompressor), emptyDocument);
    EXPECT_EQ (juce::StringArray::fromLines (emptyDocument).size(), 11);
}

TEST_F (ConvertedPresetExport, EveryConvertedPresetThatPassesIsOneEntryLine)
{
    const auto& minima = fixturePreset (23, pedal, contentfixture::PresetKind::minima);
    const auto& assigned = fixturePreset (23, pedal, contentfixture::PresetKind::modifier);
    store (minima, "sp-1", [] (auto& row)
           { row.name = "A \"quoted\" \\ name"; });
    // One artist and product: the storage lists them by name.
    store (assigned, "sp-2", [&minima] (auto& row)
           {
               row.name = "B second";
               row.creatorId = minima.artistId; });

    const auto document = runExport (23, pedal, 37, mini);
    const auto lines = entries (document);
    ASSERT_EQ (lines.size(), 2) << document;

    // The list ends right after the second entry, and the rest of the document is as always.
    EXPECT_TRUE (lines[0].endsWith (" },"));
    EXPECT_TRUE (lines[1].endsWith (" }"));
    EXPECT_TRUE (document.startsWith ("{ \n    \"customSonoplates\":\n    [\n        { \"sonoplateId\" : \"sp-1\", \"effectId\" : \""));
    EXPECT_TRUE (document.endsWith (lines[1] + "\n    ],\n\n    \"appSonoplates\":\n    [\n\n    ]\n}"));

    const std::pair<juce::String, juce::String> expected[] = { { "sp-1", "A \"quoted\" \\ name" }, { "sp-2", "B second" } };

    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE (k);
        const auto converted = convertedFromStore (expected[k].first, 37, mini);
        ASSERT_NE (converted, nullptr);

        auto line = lines[k].trim();
        line = line.endsWithChar (',') ? line.dropLastCharacters (1) : line;
        const auto entry = juce::JSON::parse (line);
        ASSERT_TRUE (entry.isObject()) << line;
        auto* properties = entry.getDynamicObject();
        EXPECT_EQ (properties->getProperties().size(), 7);
        EXPECT_EQ (entry["sonoplateId"].toString(), expected[k].first);
        EXPECT_EQ (entry["effectId"].toString(), juce::String (converted->effectId));
        EXPECT_EQ (entry["artistId"].toString(), converted->artistId);
        EXPECT_EQ (entry["sonoplateName"].toString(), expected[k].second);
        EXPECT_EQ (entry["showInList"].toString(), "1");
        EXPECT_EQ (entry["builtIn"].toString(), "0");
        const auto* bytes = static_cast<const std::uint8_t*> (converted->data.getData());
        const auto hex = testsupport::toHex (testsupport::Bytes (bytes, bytes + converted->data.getSize()));
        EXPECT_EQ (entry["sonoplateData"].toString(), juce::String (hex).removeCharacters (" ").toLowerCase());
    }

    EXPECT_TRUE (lines[0].contains ("\"sonoplateName\" : \"A \\\"quoted\\\" \\\\ name\""));
}

// Values no exported preset can have (a negative effect id and three bytes of data fail the validator),
// on the line itself.
TEST (ConvertedPresetExportLine, WritesEveryValueAsAJsonString)
{
    BE_Sonoplate preset;
    preset.id = "sp-\"x\"";
    preset.effectId = -2447;
    preset.artistId = "a-1";
    preset.name = "Back\\slash\ttab";
    const char bytes[] = { 0x00, 0x01, static_cast<char> (0xFE) };
    preset.data = juce::MemoryBlock (bytes, sizeof (bytes));

    EXPECT_EQ (SonoplateEffectConverter::getExportEntryLine (preset),
               "        { \"sonoplateId\" : \"sp-\\\"x\\\"\", \"effectId\" : \"-2447\", \"artistId\" : \"a-1\", \"sonoplateName\" : \"Back\\\\slash\\ttab\", "
               "\"showInList\" : \"1\", \"builtIn\" : \"0\", \"sonoplateData\" : \"0001fe\" }");

    preset.data.reset();
    EXPECT_TRUE (SonoplateEffectConverter::getExportEntryLine (preset).endsWith ("\"sonoplateData\" : \"\" }"));
}

TEST_F (ConvertedPresetExport, AnArtistFilterKeepsOnlyThatArtistsPresets)
{
    const auto& minima = fixturePreset (23, pedal, contentfixture::PresetKind::minima);
    juce::String otherArtist;

    for (const auto& a : publicContent().artists)
        if (a.id != minima.artistId)
            otherArtist = a.id;

    ASSERT_TRUE (otherArtist.isNotEmpty());
    store (minima, "sp-own");
    store (minima, "sp-other", [&otherArtist] (auto& row)
           { row.creatorId = otherArtist; });

    const auto idsOf = [] (const juce::String& document)
    {
        juce::StringArray ids;

        for (const auto& line : entries (document))
            ids.add (line.fromFirstOccurrenceOf ("\"sonoplateId\" : \"", false, false).upToFirstOccurrenceOf ("\"", false, false));

        ids.sort (false);
        return ids;
    };

    EXPECT_EQ (idsOf (runExport (23, pedal, 37, mini, minima.artistId)), juce::StringArray ("sp-own"));
    EXPECT_EQ (idsOf (runExport (23, pedal, 37, mini, otherArtist)), juce::StringArray ("sp-other"));
    EXPECT_EQ (idsOf (runExport (23, pedal, 37, mini)), juce::StringArray ("sp-other", "sp-own"));
    EXPECT_EQ (runExport (23, pedal, 37, mini, "no-such-artist"), emptyDocument);
}

TEST_F (ConvertedPresetExport, AResultThatFailsValidationIsLeftOut)
{
    const auto& minima = fixturePreset (23, pedal, contentfixture::PresetKind::minima);
    store (minima, "sp-good");

    // One word short: converted on empty lists, the result cannot pass.
    store (minima, "sp-short", [] (auto& row)
           { row.data.setSize (row.data.getSize() - 4); });

    testsupport::ScopedAnalyticsRecording analytics;
    const auto lines = entries (runExport (23, pedal, 37, mini));
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].contains ("\"sp-good\""));
    EXPECT_NE (convertedFromStore ("sp-short", 37, mini), nullptr);

    // The failed validation told analytics, once.
    ASSERT_EQ (analytics.events().size(), 1u);
    EXPECT_EQ (analytics.events()[0].name, "invalid sonoplate");
    EXPECT_EQ (analytics.events()[0].parameters["sonoplate_cmsId"], "sp-short");
}

TEST_F (ConvertedPresetExport, ARunReplacesTheFileAndLeavesNoSibling)
{
    store (fixturePreset (23, pedal, contentfixture::PresetKind::minima), "sp-1");

    ASSERT_EQ (entries (runExport (23, pedal, 37, mini)).size(), 1);
    EXPECT_EQ (runExport (23, pedal, 37, mini, "no-such-artist"), emptyDocument);
    EXPECT_EQ (exportFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (ConvertedPresetExport, ATargetThatCannotBeReplacedStaysAndNoSiblingRemains)
{
    store (fixturePreset (23, pedal, contentfixture::PresetKind::minima), "sp-1");

    // A folder where the file belongs: the written document cannot be moved onto it.
    const auto inside = exportFile().getChildFile ("kept.txt");
    ASSERT_TRUE (exportFile().createDirectory().wasOk());
    ASSERT_TRUE (inside.replaceWithText ("kept"));

    runExport (23, pedal, 37, mini);
    EXPECT_TRUE (exportFile().isDirectory());
    EXPECT_EQ (inside.loadFileAsString(), "kept");
    EXPECT_EQ (exportFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

// A document the disk takes only in part, or refuses, or cannot sync: the earlier file stays as it was
// and nothing is left beside it.
TEST_F (ConvertedPresetExport, ADocumentTheDiskCannotTakeWholeLeavesTheEarlierFile)
{
    store (fixturePreset (23, pedal, contentfixture::PresetKind::minima), "sp-1");
    const auto earlier = runExport (23, pedal, 37, mini, "no-such-artist");
    ASSERT_EQ (earlier, emptyDocument);

    for (const auto fault : { testsupport::FileFault::keepOnlyFirst, testsupport::FileFault::refuseAfter, testsupport::FileFault::failSync, testsupport::FileFault::cannotCreate })
    {
        SCOPED_TRACE ((int) fault);
        const testsupport::FaultyFiles files (fault, 40);
        EXPECT_EQ (runExport (23, pedal, 37, mini, {}, files.opener()), earlier);
        EXPECT_GE (files.getStrikes(), 1);
        EXPECT_EQ (exportFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }

    EXPECT_EQ (entries (runExport (23, pedal, 37, mini)).size(), 1);
}
} // namespace
