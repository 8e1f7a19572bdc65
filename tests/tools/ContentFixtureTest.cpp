/*
 * Checks generated content documents against the product and effect tables they are built from.
 * The public, beta and scaled contents are built in memory, createDocument turns them into one XML
 * document per operation, and the tests compare these with each other, with the files on disk and
 * with the tables. For a preset, expectReadablePreset decodes its text down to the blob, and
 * expectValuesOfItsKind walks the words of that blob in the order of the template and its
 * modifiers. The tests share the public content, which is built on first use and then just read,
 * so they can run in any order. The fixture files must exist before the tests that load them.
 */
#include "contentfixture/ContentFixture.h"

#include "content/ContentServiceConfig.h"
#include "device/SysexHelpers.h"
#include "entities/Base64MemBlock.h"
#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ProductDefinitions.h"
#include "storage/SonoplateNameField.h"
#include "support/content/LoopbackContentService.h"
#include "templates/SonoplateEffectTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace
{
using contentfixture::PresetKind;
using contentfixture::PresetRecord;

// The public content is built once for the whole suite; every test reads it.
const contentfixture::Content& publicContent()
{
    static const auto content = contentfixture::buildPublicContent();
    return content;
}

// Returns the first record for the MIDI id in table order. The result can be null, so the caller
// tests it before reading the record.
const productDefinitions::ProductDefinition* firstDefinition (int midiId)
{
    return productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()).findFirst (midiId);
}

// Gives the blob as int words of four bytes, so byte 24 of the blob is word 6. The words are
// returned by value and stay valid after the blob is gone.
std::vector<int> wordsOf (const juce::MemoryBlock& blob)
{
    const framework::datamodel::SonoplateData data (static_cast<const unsigned char*> (blob.getData()), static_cast<unsigned> (blob.getSize()), false);
    return data.data;
}

//==============================================================================
TEST (ContentFixture, TheSameTablesGiveTheSameBytes)
{
    // Built afresh, because publicContent() hands out the same object on each call and comparing
    // that with itself would prove nothing.
    const auto again = contentfixture::buildPublicContent();
    const auto beta = contentfixture::buildBetaContent();
    const auto betaAgain = contentfixture::buildBetaContent();

    for (const auto* operation : content::operations::packages)
    {
        SCOPED_TRACE (operation);
        const auto document = contentfixture::createDocument (operation, publicContent());
        // Two empty texts would also be equal, so the comparison means something only for a
        // document with content.
        EXPECT_TRUE (document.isNotEmpty());
        EXPECT_EQ (document, contentfixture::createDocument (operation, again));
        EXPECT_EQ (contentfixture::createDocument (operation, beta), contentfixture::createDocument (operation, betaAgain));
    }
}

// The build writes the fixture with the tool; what it wrote must be what the builder makes from the tables
// of this build, byte for byte.
TEST (ContentFixture, TheGeneratedFilesAreWhatTheBuilderMakes)
{
    const auto beta = contentfixture::buildBetaContent();

    for (const auto* operation : content::operations::packages)
    {
        SCOPED_TRACE (operation);
        const auto name = contentfixture::documentFileName (operation);
        juce::MemoryBlock publicBytes, betaBytes;
        // A missing file ends the test here; otherwise the comparison would run on empty bytes and
        // hide the real cause.
        ASSERT_TRUE (testsupport::LoopbackContentService::publicFixtureFolder().getChildFile (name).loadFileAsData (publicBytes));
        ASSERT_TRUE (testsupport::LoopbackContentService::betaFixtureFolder().getChildFile (name).loadFileAsData (betaBytes));

        // A difference means that the file on disk and the tables of this build no longer match,
        // or that the builder's output is not repeatable.
        EXPECT_EQ (publicBytes.toString(), contentfixture::createDocument (operation, publicContent()));
        EXPECT_EQ (betaBytes.toString(), contentfixture::createDocument (operation, beta));
    }
}

// The client stores a reply by reading the result element and writing it again; for the fixture that
// changes nothing, so a cached package and the fixture file can be compared byte for byte.
TEST (ContentFixture, DocumentsSurviveAReadAndAWriteUnchanged)
{
    for (const auto* operation : content::operations::packages)
    {
        SCOPED_TRACE (operation);
        const auto document = contentfixture::createDocument (operation, publicContent());
        const auto parsed = juce::parseXML (document);
        ASSERT_NE (parsed, nullptr);
        // The root element is named after the operation with "Result" appended, and that name has
        // to survive the round trip.
        EXPECT_EQ (parsed->getTagName(), juce::String (operation) + "Result");
        // This ties the builder to the default layout of toString(): other line breaks,
        // indentation or header in createDocument would break the equality even with the same
        // elements.
        EXPECT_EQ (parsed->toString(), document);
    }

    // An operation for which the builder makes no result gives null, not an empty element, so
    // callers can tell the two apart.
    EXPECT_EQ (contentfixture::createResultElement ("GetVersionsAndInfo", publicContent()), nullptr);
}

//==============================================================================
TEST (ContentFixture, EveryApplicationProductAndTemplateHasPresets)
{
    // Pairs are keyed by applicationMidiId, the product the preset was made for. A variant's
    // preset carries its main product in midiId, and with that key the variant would look
    // uncovered.
    std::set<std::pair<int, juce::String>> covered, withModifier;

    for (const auto& preset : publicContent().presets)
    {
        covered.insert ({ preset.applicationMidiId, preset.sonoplateEffectName });

        if (preset.kind == PresetKind::modifier)
            withModifier.insert ({ preset.applicationMidiId, preset.sonoplateEffectName });
    }

    int pairs = 0;

    for (const auto midiId : ApplicationSpecificProductDefinitions::getMidiIdsForApplication())
    {
        const auto* definition = firstDefinition (midiId);

        // Presets refer to products by content product id, so a product without a positive one
        // cannot have any and is left out.
        if (definition == nullptr || definition->cmsProductId <= 0)
            continue;

        for (const auto& templateName : definition->effectTemplates)
        {
            ++pairs;
            const std::pair<int, juce::String> pair { midiId, juce::String (templateName) };
            EXPECT_TRUE (covered.count (pair) > 0) << "no preset for product " << midiId << ", template " << templateName;

            // A product with a modifier for the template gets a preset that assigns one.
            const auto target = ProductDefinitions::getMidiIdForCmsProductId (definition->cmsProductId);
            // Modifier parameters are counted for the product that the content id resolves to,
            // which can differ from midiId for a variant. The template must also have a parameter
            // of its own, or the modifier would have nothing to drive.
            if (ProductDefinitions::getTotalNumberOfParametersForModifiers (target, templateName) > 0
                && SonoplateEffectTemplates::getNumberOfParametersForEffect (templateName) > 0)
            {
                EXPECT_TRUE (withModifier.count (pair) > 0) << "no modifier preset for product " << midiId << ", template " << templateName;
            }
        }
    }

    // Lower limits keep the loops above from passing just because a table came back empty or
    // nearly so.
    EXPECT_GT (pairs, 50);
    EXPECT_GT (withModifier.size(), 10u);
}

// The preset as the reader sees it: the Base64 text, the frame around the packed data, the unpacked blob
// that the product table and the splitter's size rule accept.
void expectReadablePreset (const PresetRecord& preset)
{
    const auto dump = Base64MemBlock::decode (preset.sysexData);
    // The length is asserted first because the checks below read fixed positions and bytes[size -
    // 1], which would lie outside a shorter dump.
    ASSERT_GE (dump.getSize(), 8u);
    EXPECT_EQ (dump, preset.dump);
    // Padded Base64 has a length divisible by four, and line breaks or blanks inside would make
    // the text differ from the plain one-line form.
    EXPECT_EQ (preset.sysexData.length() % 4, 0);
    EXPECT_FALSE (preset.sysexData.containsAnyOf ("\r\n "));

    const auto* bytes = static_cast<const juce::uint8*> (dump.getData());
    const auto size = dump.getSize();
    // In MIDI, F0 opens a system exclusive message and F7 closes it, and a 00 after F0 announces a
    // manufacturer id of three bytes.
    EXPECT_EQ (bytes[0], 0xF0);
    EXPECT_EQ (bytes[1], 0x00);
    EXPECT_EQ (bytes[2], 0x20);
    EXPECT_EQ (bytes[3], 0x1F);
    EXPECT_EQ (bytes[size - 1], 0xF7);

    // Between F0 and F7 the top bit must be clear, since MIDI reads a byte from 0x80 up as a
    // status byte that ends the message. That is why the blob travels packed. Writing i + 1 < size
    // avoids a subtraction on an unsigned size.
    for (size_t i = 1; i + 1 < size; ++i)
        ASSERT_LT (bytes[i], 0x80) << "byte " << i << " is not a data byte";

    const auto frame = SysexHelpers::readFrame (bytes, size);
    ASSERT_TRUE (frame.has_value());
    // The frame is addressed to midiId, which for a variant's preset is the main product and not
    // applicationMidiId.
    EXPECT_EQ (frame->productId, preset.midiId);
    EXPECT_EQ (frame->command, contentfixture::presetDumpCommand);
    EXPECT_TRUE (frame->endSeen);
    const auto& unpacked = frame->payload;
    ASSERT_EQ (juce::MemoryBlock (unpacked.begin(), static_cast<size_t> (unpacked.size())), preset.blob);

    const auto templateName = preset.sonoplateEffectName.toStdString();
    // Here p counts the template's effect parameters and m the words of all its modifier slots for
    // this product. Without a template name there is nothing to look modifiers up by, so m is 0.
    const auto p = SonoplateEffectTemplates::getNumberOfParametersForEffect (templateName);
    const auto m = templateName.empty() ? 0 : ProductDefinitions::getTotalNumberOfParametersForModifiers (preset.midiId, templateName);
    // Six header words, then p and m words of four bytes: p = 10 and m = 5 would make 24 + 40 + 20
    // = 84 bytes.
    EXPECT_EQ (unpacked.size(), 24 + 4 * p + 4 * m);

    const auto nameField = storage::makeSonoplateNameField (preset.name);
    // The name starts at byte 4, after the first word. The whole field is compared, so the bytes
    // behind a short name count as well.
    EXPECT_EQ (0, std::memcmp (unpacked.begin() + 4, nameField.data(), nameField.size()));

    // Validation looks the data up by template, so a preset without one ends with the size and
    // name checks above.
    if (! templateName.empty())
    {
        EXPECT_TRUE (ProductDefinitions::validateSonoplateData (preset.midiId, templateName, wordsOf (preset.blob)));
    }
}

// Effect values at the minima or maxima, or the first modifier slot driving a shown parameter of an
// effect that nothing switches, with its curve inside the parameter's range.
void expectValuesOfItsKind (const PresetRecord& preset)
{
    const auto* effectTemplate = SonoplateEffectTemplates::getSonoplateEffectTemplate (preset.sonoplateEffectName.toStdString());
    // An ASSERT leaves just this helper, not the test that called it, which is why the calling
    // loop looks at HasFailure() afterwards.
    ASSERT_NE (effectTemplate, nullptr);
    const auto words = wordsOf (preset.blob);
    // Starts behind the 24 header bytes, 24 / 4 = 6 words. The same position runs on through the
    // effect values and the modifier slots, so it must advance for every word, checked or not.
    size_t at = 6;

    for (const auto& effect : effectTemplate->effects)
    {
        for (int k = 0; k < effect.numberOfPresetParameters; ++k, ++at)
        {
            const auto& meta = effect.presetParameters[k];

            // A preset of the modifier kind has no fixed effect values to compare, so for it this
            // loop does no more than move at forward.
            if (preset.kind == PresetKind::minima)
            {
                EXPECT_EQ (words[at], meta.min);
            }
            else if (preset.kind == PresetKind::maxima)
            {
                EXPECT_EQ (words[at], meta.max);
            }
        }
    }

    const auto templateName = preset.sonoplateEffectName.toStdString();
    // Declared outside the loops, because one slot in the whole preset is assigned: the first of
    // the first modifier that has any, not the first of each group or modifier.
    bool firstSlot = true;

    for (const auto& group : ProductDefinitions::getModifierGroups (preset.midiId, templateName))
    {
        for (const auto& modifier : group.modifiers)
        {
            const auto slots = ProductDefinitions::getMaxNumberOfParametersControlledByModifier (preset.midiId, modifier.id, templateName);

            for (int slot = 0; slot < slots; ++slot)
            {
                // A slot is the effect index, the parameter index within that effect, and then one
                // word for each curve point.
                const auto effectIndex = words[at];
                const auto parameter = words[at + 1];
                const auto assigned = preset.kind == PresetKind::modifier && firstSlot;
                firstSlot = false;

                if (! assigned)
                {
                    // An unused slot holds -1 for both indexes, as 0 would name the first effect
                    // and its first parameter. Its curve points are 0.
                    EXPECT_EQ (effectIndex, -1);
                    EXPECT_EQ (parameter, -1);
                    for (int point = 0; point < modifier.numberOfCurvePoints; ++point)
                        EXPECT_EQ (words[at + 2 + static_cast<size_t> (point)], 0);
                }
                else
                {
                    // Both limits are asserted, not just expected, because the index is used on
                    // the template's effects in the next step. The same goes for the parameter
                    // further down.
                    ASSERT_GE (effectIndex, 0);
                    ASSERT_LT (static_cast<size_t> (effectIndex), effectTemplate->effects.size());
                    const auto& effect = effectTemplate->effects[static_cast<size_t> (effectIndex)];
                    // A value of -1 says that no other effect controls this one; under a
                    // controlling effect the modifier could drive something that is switched off.
                    EXPECT_EQ (effect.controllingEffect, -1);
                    ASSERT_GE (parameter, 0);
                    ASSERT_LT (parameter, effect.numberOfPresetParameters);
                    // Visibility is looked up for the effect's position in the template, on the
                    // product that receives the dump. A hidden parameter must not be chosen, as
                    // the user could not see what the modifier moves.
                    const auto* visible = ProductDefinitions::getParameterVisibilityInfo (effectIndex, preset.midiId, templateName);
                    ASSERT_NE (visible, nullptr);
                    EXPECT_TRUE ((*visible)[static_cast<size_t> (parameter)]);

                    const auto& meta = effect.presetParameters[parameter];
                    for (int point = 0; point < modifier.numberOfCurvePoints; ++point)
                    {
                        // Curve points are in the units of the driven parameter, so their limits
                        // are that parameter's min and max and not a range of the modifier.
                        EXPECT_GE (words[at + 2 + static_cast<size_t> (point)], meta.min);
                        EXPECT_LE (words[at + 2 + static_cast<size_t> (point)], meta.max);
                    }
                }

                // With 3 curve points a slot takes 2 + 3 = 5 words. A negative count is taken as
                // 0, in step with the loops above that then do not run; cast directly, -1 would
                // wrap and advance by 1 instead of 2.
                at += 2 + static_cast<size_t> (std::max (modifier.numberOfCurvePoints, 0));
            }
        }
    }

    // Ending exactly at the last word shows that the walk followed the real layout: a wrong slot
    // size would leave words over or run past the end.
    EXPECT_EQ (at, words.size());
}

TEST (ContentFixture, EveryPresetIsADumpThatTheTablesAccept)
{
    int bassPresets = 0;

    for (const auto& preset : publicContent().presets)
    {
        SCOPED_TRACE (preset.id.toStdString() + " " + preset.sonoplateEffectName.toStdString());
        expectReadablePreset (preset);

        // A preset with no effect template has no parameters to walk, so it is counted here and
        // checked by expectReadablePreset alone.
        if (preset.sonoplateEffectName.isEmpty())
            ++bassPresets;
        else
            expectValuesOfItsKind (preset);

        // Stops at the first bad preset, since one mistake in the builder would otherwise repeat
        // for a large part of the list and bury the useful message.
        if (::testing::Test::HasFailure())
            return;
    }

    EXPECT_GT (bassPresets, 0);

    for (const auto& preset : contentfixture::buildBetaContent().presets)
    {
        SCOPED_TRACE (preset.id.toStdString());
        expectReadablePreset (preset);
        EXPECT_EQ (preset.productId, contentfixture::betaProductId());
    }
}

//==============================================================================
TEST (ContentFixture, RecordsComeFromTheTables)
{
    const auto& content = publicContent();

    // One product per content product id, its effects and multi-effect flag from its first record.
    std::set<int> productIds;
    // Several records can share a content product id, for instance a product and its variant. The
    // set merges them, so its size is the number of products expected in the content.
    for (const auto& definition : ProductDefinitions::productsDefinitions())
        if (definition.cmsProductId > 0)
            productIds.insert (definition.cmsProductId);

    ASSERT_EQ (content.products.size(), productIds.size());

    for (const auto& product : content.products)
    {
        const auto midiId = ProductDefinitions::getMidiIdForCmsProductId (product.id);
        const auto* first = [&]
        {
            for (const auto& d : ProductDefinitions::productsDefinitions())
                if (d.cmsProductId == product.id)
                    return &d;
            // The cast gives both returns the same type. A bare nullptr would not match &d, and
            // the lambda's return type could not be deduced.
            return static_cast<const productDefinitions::ProductDefinition*> (nullptr);
        }();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (product.name, juce::String (first->productName));
        EXPECT_EQ (product.effects, first->cmsEffectIds);
        // The flag is looked up through the first record's MIDI id; midiId, found through the
        // content id, is printed to show which product the other lookup leads to.
        EXPECT_EQ (product.isMultiEffect, ProductDefinitions::isMultiEffect (first->midiId)) << midiId;
    }

    // Every effect id a product or a template names, once.
    std::set<int> effectIds;
    // Ids come from two places, the product records and the effect templates. Values of 0 or less
    // name no effect and are left out.
    for (const auto& definition : ProductDefinitions::productsDefinitions())
        for (const auto id : definition.cmsEffectIds)
            if (id > 0)
                effectIds.insert (id);
    for (const auto& effectTemplate : sonoplateEffectsTemplates)
        if (effectTemplate.contentEffectId > 0)
            effectIds.insert (effectTemplate.contentEffectId);

    std::set<int> made;
    // insert reports false for an id that is already there, which catches a doubled record that
    // the comparison of the two sets below would hide.
    for (const auto& effect : content.effects)
        EXPECT_TRUE (made.insert (effect.id).second);
    EXPECT_EQ (made, effectIds);

    // Every preset names a product, an effect and an artist of the content.
    std::set<juce::String> artistIds;
    for (const auto& artist : content.artists)
        artistIds.insert (artist.id);

    for (const auto& preset : content.presets)
    {
        EXPECT_TRUE (productIds.count (preset.productId) > 0);
        EXPECT_TRUE (artistIds.count (preset.artistId) > 0);
        // Presets without a template name are exempt, because they have no effect that could be
        // looked up.
        if (preset.sonoplateEffectName.isNotEmpty())
        {
            EXPECT_TRUE (made.count (preset.effectId) > 0);
        }
    }
}

// The templates view's presets: by the templates artist, on editable products and effects, one for each
// such product and template pair; every other preset keeps to the catalogue artists.
TEST (ContentFixture, EveryEditableProductWithAnEditableTemplateHasATemplatePreset)
{
    const auto& content = publicContent();
    const auto ids = contentfixture::editableIds (content);
    // Both sets must hold something. With either one empty no pair would be editable, and the
    // comparison of templates and offered could pass on two empty sets.
    ASSERT_FALSE (ids.products.empty() || ids.effects.empty());

    const auto artist = std::find_if (content.artists.begin(), content.artists.end(), [] (const contentfixture::ArtistRecord& a)
                                      { return a.id == contentfixture::templatesArtistId; });
    ASSERT_NE (artist, content.artists.end());
    EXPECT_TRUE (artist->canBeEdited);

    std::set<std::pair<int, juce::String>> offered, templates;
    for (const auto& preset : content.presets)
    {
        // Both halves have to be editable: an editable effect on a product that is not editable
        // does not count, and neither does the reverse.
        const auto editable = ids.products.count (preset.productId) > 0 && ids.effects.count (preset.effectId) > 0;
        if (preset.artistId == contentfixture::templatesArtistId)
        {
            EXPECT_TRUE (editable) << preset.id;
            EXPECT_TRUE (preset.id.startsWith ("tpl-")) << preset.id;
            // A second template preset for the same product and template name makes insert return
            // false, so there is at most one for each pair.
            EXPECT_TRUE (templates.insert ({ preset.productId, preset.sonoplateEffectName }).second) << preset.id;
        }
        else
        {
            EXPECT_TRUE (preset.id.startsWith ("fx-")) << preset.id;
            if (editable)
                offered.insert ({ preset.productId, preset.sonoplateEffectName });
        }
    }

    // Equality works both ways: no template preset for a pair without a catalogue preset, and no
    // editable catalogue pair without its template preset.
    EXPECT_EQ (templates, offered);
    std::set<int> productsWithTemplates;
    for (const auto& pair : templates)
        productsWithTemplates.insert (pair.first);
    EXPECT_GE (productsWithTemplates.size(), 4u);
}

// The library's instrument filter compares the segment with "Guitar" and "Bass" exactly. A preset names
// one of them or no instrument, and never an instrument its product is not for: a bass product's presets
// are all "Bass". Both instruments have presets; a template always names an instrument, and each product
// with templates has one for every instrument it is for.
TEST (ContentFixture, SegmentsAreTheFiltersInstrumentsThatThePresetsProductIsFor)
{
    const auto beta = contentfixture::buildBetaContent();

    // The loop goes over pointers, so neither content is copied, and the address also tells which
    // of the two is being checked.
    for (const auto* content : { &publicContent(), &beta })
    {
        const auto isPublic = content == &publicContent();
        SCOPED_TRACE (isPublic ? "public" : "beta");

        std::map<int, juce::String> selectTexts, productFor;
        for (const auto& selectType : content->selectTypes)
            selectTexts[selectType.id] = selectType.text;
        // A product whose select type is unknown gets an empty text here, and then any preset of
        // it that names an instrument fails the check below.
        for (const auto& product : content->products)
            productFor[product.id] = selectTexts[product.selectType];

        std::map<std::pair<bool, juce::String>, int> counts;
        std::map<int, std::set<juce::String>> templateSegments;
        for (const auto& preset : content->presets)
        {
            const auto& instruments = productFor[preset.productId];
            const auto isTemplate = preset.artistId == contentfixture::templatesArtistId;
            EXPECT_TRUE (preset.segment.isEmpty() || preset.segment == "Guitar" || preset.segment == "Bass") << preset.id << ": " << preset.segment;
            // The product's text may name both instruments, so it is searched without regard to
            // case, while the segment itself must match exactly.
            EXPECT_TRUE (preset.segment.isEmpty() || instruments.containsIgnoreCase (preset.segment)) << preset.id << ": " << preset.segment << " on a product for " << instruments;
            // Just the plain text "Bass" marks a product for bass alone; a text naming both
            // instruments does not equal it, and its presets may also use "Guitar" or no segment.
            if (instruments == "Bass")
            {
                EXPECT_EQ (preset.segment, "Bass") << preset.id;
            }
            ++counts[{ isTemplate, preset.segment }];
            if (isTemplate)
            {
                EXPECT_FALSE (preset.segment.isEmpty()) << preset.id;
                templateSegments[preset.productId].insert (preset.segment);
            }
        }

        // A key that was not counted is created with 0 and so fails the check. The extra
        // parentheses keep the comma between the braces from splitting the macro's arguments.
        for (const auto* segment : { "Guitar", "Bass", "" })
            EXPECT_GT ((counts[{ false, segment }]), 0) << "presets of \"" << segment << "\"";
        if (isPublic)
        {
            for (const auto* segment : { "Guitar", "Bass" })
                EXPECT_GT ((counts[{ true, segment }]), 0) << "templates of \"" << segment << "\"";
            // Goes over the products that have at least one template preset and asks for each
            // instrument in the product's text, so a product for both needs a template in both
            // segments.
            for (const auto& [productId, segments] : templateSegments)
                for (const auto* segment : { "Guitar", "Bass" })
                    if (productFor[productId].containsIgnoreCase (segment))
                        EXPECT_EQ (segments.count (segment), 1u) << "product " << productId << " has no template of \"" << segment << "\"";
        }
    }
}

TEST (ContentFixture, RecordsCarryTheVarietyReadersMustHandle)
{
    const auto& content = publicContent();

    EXPECT_EQ (content.artists.size(), 13u);
    // A set of bool has at most two members, so a size of 2 means that both editable and other
    // artists occur.
    std::set<bool> editable;
    bool leadingZeros = false, textId = false, bands = false, noBands = false;
    for (const auto& artist : content.artists)
    {
        editable.insert (artist.canBeEdited);
        // Ids with leading zeros or with letters are there because a reader that turns an id into
        // a number would change the first and lose the second.
        leadingZeros = leadingZeros || artist.id.startsWith ("0");
        textId = textId || ! artist.id.containsOnly ("0123456789");
        bands = bands || artist.bands.size() > 1;
        noBands = noBands || artist.bands.isEmpty();
    }
    EXPECT_EQ (editable.size(), 2u);
    EXPECT_TRUE (leadingZeros && textId && bands && noBands);

    std::set<juce::String> segments;
    std::set<int> productIds;
    bool featured = false, media = false;
    for (const auto& preset : content.presets)
    {
        segments.insert (preset.segment);
        productIds.insert (preset.productId);
        featured = featured || preset.featured;
        // Both media ids must occur on one and the same preset; a video here and a sound there
        // would not set the flag.
        media = media || (preset.videoYoutubeId.isNotEmpty() && preset.soundCloudId.isNotEmpty());
    }
    EXPECT_EQ (segments, (std::set<juce::String> { "Guitar", "Bass", "" }));
    EXPECT_TRUE (productIds.count (34450) > 0 && productIds.count (42755) > 0);
    EXPECT_TRUE (featured && media);

    // Variants: a preset made for a variant addresses its main product.
    EXPECT_TRUE (std::any_of (content.presets.begin(), content.presets.end(), [] (const PresetRecord& p)
                              { return p.midiId != p.applicationMidiId; }));

    // Texts that need escaping or are not ASCII, and the three time forms, somewhere in the documents.
    juce::String all;
    // All documents are joined, so a text or time form may turn up in any one of them.
    for (const auto* operation : content::operations::packages)
        all << contentfixture::createDocument (operation, content);

    for (const auto* escaped : { "&amp;", "&lt;", "&quot;", "&#" })
        EXPECT_TRUE (all.contains (escaped)) << escaped;

    // The closing tag right behind the time keeps the three forms apart: a time ending in Z or in
    // an offset cannot satisfy the pattern without a zone.
    const std::regex utc (R"(<a:Updated>\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ</a:Updated>)");
    const std::regex offset (R"(<a:Updated>\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d</a:Updated>)");
    const std::regex noZone (R"(<a:Updated>\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d</a:Updated>)");
    const auto text = all.toStdString();
    EXPECT_TRUE (std::regex_search (text, utc));
    EXPECT_TRUE (std::regex_search (text, offset));
    EXPECT_TRUE (std::regex_search (text, noZone));
}

TEST (ContentFixture, PictureAddressesLieUnderOneBaseInEveryNameForm)
{
    const auto addresses = contentfixture::pictureAddresses (publicContent());
    ASSERT_FALSE (addresses.isEmpty());

    for (const auto& address : addresses)
        EXPECT_TRUE (address.startsWith (contentfixture::pictureBase)) << address;

    // Each ending must occur at least once. They cover size hints behind & as well as behind ?,
    // and a name with a second dot, where cutting at the first dot would lose a part.
    for (const auto* ending : { ".png", ".png&size=large", ".png&w=300&h=200", ".dark.png&size=large", ".png?size=large" })
        EXPECT_TRUE (std::any_of (addresses.begin(), addresses.end(), [ending] (const juce::String& a)
                                  { return a.endsWith (ending); }))
            << ending;

    // Looks for a name without an extension: the part after the last slash, cut at the first &,
    // has no dot. An address ending in /name&w=300 is reduced to "name" and fits.
    EXPECT_TRUE (std::any_of (addresses.begin(), addresses.end(), [] (const juce::String& a)
                              { return a.fromLastOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("&", false, false).containsChar ('.') == false; }));
}

TEST (ContentFixture, BetaContentHoldsOneProductsPresetsUnderTheirOwnIds)
{
    const auto beta = contentfixture::buildBetaContent();
    std::set<juce::String> publicIds;
    for (const auto& preset : publicContent().presets)
        publicIds.insert (preset.id);

    ASSERT_FALSE (beta.presets.empty());
    std::set<juce::String> templates;
    for (const auto& preset : beta.presets)
    {
        EXPECT_EQ (preset.productId, contentfixture::betaProductId());
        EXPECT_EQ (publicIds.count (preset.id), 0u);
        // Times in this form sort as text in the order of time. A longer text with the same
        // beginning compares greater, so a time within that very month passes too.
        EXPECT_GT (preset.updated, juce::String ("2023-05"));
        templates.insert (preset.sonoplateEffectName);
    }
    EXPECT_GE (templates.size(), 2u);

    for (const auto* operation : content::operations::packages)
    {
        // Wrapping the operation in a String compares the text and not two addresses. Apart from
        // the presets, the beta documents must equal the public ones.
        if (juce::String (operation) != content::operations::getAllSonoplatesFullBeta)
        {
            EXPECT_EQ (contentfixture::createDocument (operation, beta), contentfixture::createDocument (operation, publicContent())) << operation;
        }
    }
}

TEST (ContentFixture, ScaledContentHasTheAskedNumberOfPresetsWithUniqueIds)
{
    const auto scaled = contentfixture::buildScaledContent (10000);
    ASSERT_EQ (scaled.presets.size(), 10000u);

    std::set<juce::String> ids;
    std::set<std::pair<int, juce::String>> pairs;
    for (const auto& preset : scaled.presets)
    {
        ids.insert (preset.id);
        pairs.insert ({ preset.applicationMidiId, preset.sonoplateEffectName });
    }
    EXPECT_EQ (ids.size(), 10000u);

    std::set<std::pair<int, juce::String>> publicPairs;
    for (const auto& preset : publicContent().presets)
        publicPairs.insert ({ preset.applicationMidiId, preset.sonoplateEffectName });
    // Scaling up may repeat the product and template pairs of the public content but must neither
    // drop one nor bring in a new one.
    EXPECT_EQ (pairs, publicPairs);

    // Encoded once per kind of preset, checked like every other.
    for (size_t i = 0; i < scaled.presets.size(); i += 97)
    {
        // Decoding all presets would repeat much the same work, so steps of 97 pick 104 of the
        // 10000, from index 0 to 9991.
        SCOPED_TRACE (scaled.presets[i].id.toStdString());
        expectReadablePreset (scaled.presets[i]);
    }
}

TEST (ContentFixture, WritesTheDocumentsIntoAFolder)
{
    // createTempFile only returns an unused path and creates nothing, so writeDocuments has to
    // make the folder itself.
    const auto folder = juce::File::createTempFile ("fixture");
    // The result is an error text, and an empty one means success.
    const auto error = contentfixture::writeDocuments (contentfixture::buildScaledContent (7), folder);
    ASSERT_TRUE (error.isEmpty()) << error;

    for (const auto* operation : content::operations::packages)
        EXPECT_TRUE (folder.getChildFile (contentfixture::documentFileName (operation)).existsAsFile()) << operation;

    const auto presets = juce::parseXML (folder.getChildFile (contentfixture::documentFileName (content::operations::getAllSonoplatesFullBeta)));
    ASSERT_NE (presets, nullptr);
    // The result element has one child per preset, so the 7 presets asked for must come back as 7
    // children.
    EXPECT_EQ (presets->getNumChildElements(), 7);

    // A file over a regular file cannot be made.
    EXPECT_FALSE (contentfixture::writeDocuments (contentfixture::buildScaledContent (1), folder.getChildFile (contentfixture::documentFileName (content::operations::getAllSelectTypes))).isEmpty());
    // Deleted last, because the check before it needs one of the written files to stand in the
    // place of a folder.
    folder.deleteRecursively();
}
} // namespace
