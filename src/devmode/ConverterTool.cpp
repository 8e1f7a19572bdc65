/*
 * Reads the sonoplate effect converter table to list it, to offer its choices and to run it over
 * presets. The choices narrow step by step: a destination product gives its templates, both
 * together give the origin products, and one of those gives the origin templates, which lead on to
 * artists. Nothing is kept between calls, so the earlier choices come back as arguments. The table
 * holds MIDI ids while the product list and the artist query take CMS ids, so ids are translated
 * in between.
 */
#include "devmode/ConverterTool.h"

#include "model/DataModel.h"
#include "products/ProductDefinitions.h"
#include "validation/SonoplateEffectConverter.h"
#include "validation/SonoplateValidator.h"

namespace devmode
{
namespace
{
const std::vector<converter>& rows()
{
    return SonoplateEffectConverters::sonoplateEffectConverters();
}

// Passes the byte count and decodes as UTF-8, so names outside ASCII survive. Template names must
// go through here before they are compared with a juce::String.
juce::String text (const std::string& s)
{
    return juce::String::fromUTF8 (s.c_str(), (int) s.size());
}
} // namespace

// Keeps order and duplicates: the result at index i belongs to the MIDI id at index i.
juce::Array<int> midiIDsToCmsIDs (juce::Array<int> midiIds)
{
    juce::Array<int> ids;

    for (const auto midiId : midiIds)
        ids.add (ProductDefinitions::getCmsProductIdForMidiId (midiId));

    return ids;
}

// An instruction without arguments still prints its braces, with two spaces between them.
juce::String converterInstructionLine (const converterInstruction& instruction)
{
    juce::StringArray arguments;

    for (const auto argument : instruction.arguments)
        arguments.add (juce::String (argument));

    // The table writes "no other row" as "-1"; the listing leaves it empty.
    const auto alternative = instruction.alternativeConverterId == "-1" ? juce::String() : text (instruction.alternativeConverterId);

    return text (instruction.operation) + " { " + arguments.joinIntoString (", ") + " } \"" + alternative + "\"";
}

juce::String converterListing (DataModel& model)
{
    juce::String listing;

    for (const auto& row : rows())
    {
        // Each row starts and ends with a line break, which leaves one blank line between two
        // rows. An empty table gives an empty string.
        listing << "\nConverter ID:            " << text (row.id)
                << "\nFrom sonoplate effect:   " << text (row.fromTemplate)
                << "\nFrom product:            " << model.getProductName (row.fromMidiId)
                << "\nTo sonoplate effect:     " << text (row.toTemplate)
                << "\nTo product:              " << model.getProductName (row.toMidiId)
                << "\nConverter instructions:";

        for (const auto& instruction : row.instructions)
            listing << "\n"
                    << converterInstructionLine (instruction);

        listing << "\n";
    }

    return listing;
}

// Ids come in the order of their first row: destinations 5, 7, 5 give 5, 7.
juce::Array<int> destinationMidiIds()
{
    juce::Array<int> ids;

    for (const auto& row : rows())
        ids.addIfNotAlreadyThere (row.toMidiId);

    return ids;
}

juce::StringArray destinationTemplates (int toMidiId)
{
    juce::StringArray names;

    for (const auto& row : rows())
        if (row.toMidiId == toMidiId)
            names.addIfNotAlreadyThere (text (row.toTemplate));

    return names;
}

// The template match is exact and case-sensitive, so pass a name as destinationTemplates returned
// it. A pair without a row gives an empty array.
juce::Array<int> originMidiIds (int toMidiId, const juce::String& toTemplate)
{
    juce::Array<int> ids;

    for (const auto& row : rows())
        if (row.toMidiId == toMidiId && text (row.toTemplate) == toTemplate)
            ids.addIfNotAlreadyThere (row.fromMidiId);

    return ids;
}

juce::StringArray originTemplates (int toMidiId, const juce::String& toTemplate, int fromMidiId)
{
    juce::StringArray names;

    for (const auto& row : rows())
        if (row.toMidiId == toMidiId && text (row.toTemplate) == toTemplate && row.fromMidiId == fromMidiId)
            names.addIfNotAlreadyThere (text (row.fromTemplate));

    return names;
}

juce::Array<std::pair<int, juce::String>> productItems (DataModel& model, const juce::Array<BE_Product::Ptr>& products)
{
    juce::Array<std::pair<int, juce::String>> items;

    for (const auto& product : products)
    {
        if (product == nullptr)
            continue;

        // The main record's MIDI id for a variant: the box lists products, not their variants.
        const int midiId = ProductDefinitions::getMidiIdForCmsProductId (product->cmsId);
        const auto name = model.getProductName (midiId);

        // Ids 0 and -1 count as no product, and a product the model has no name for gets no item
        // either.
        if (midiId != 0 && midiId != -1 && name.isNotEmpty())
            items.add ({ midiId, name });
    }

    return items;
}

juce::Array<BE_Product::Ptr> productsForMidiIds (DataModel& model, const juce::Array<int>& midiIds)
{
    return model.getProducts (midiIDsToCmsIDs (midiIds));
}

juce::Array<BE_Artist::Ptr> artistsFor (DataModel& model, int originMidiId, const juce::String& originTemplate)
{
    juce::Array<BE_Artist::Ptr> artists;
    const int cmsProductId = ProductDefinitions::getCmsProductIdForMidiId (originMidiId);

    // The database yields only creator ids. An id the cache can't resolve is skipped, so the
    // result may be shorter than the query's.
    for (const auto& creatorId : model.storage.database->getArtistsForProductAndSonoplateEffect (cmsProductId, originTemplate))
        if (auto artist = model.storage.cache->getArtistById (creatorId))
            artists.add (artist);

    return artists;
}

juce::StringArray artistItems (const juce::Array<BE_Artist::Ptr>& artists)
{
    juce::StringArray names;

    for (const auto& artist : artists)
        if (artist != nullptr && artist->name.isNotEmpty())
            names.addIfNotAlreadyThere (artist->name);

    // Sorted without regard to case, and before the next step, so that the "no selection" entry
    // stays first whatever the names are.
    names.sort (true);
    names.insert (0, convertertexts::noSelection);
    return names;
}

// With templatesOnly set, the chosen name is ignored. An empty result means that no artist was
// chosen or that none in the array has the name; among artists sharing a name, the first one's id
// is returned.
juce::String exportArtistId (const juce::Array<BE_Artist::Ptr>& artists, bool templatesOnly, const juce::String& chosenName)
{
    const auto name = templatesOnly ? juce::String (convertertexts::templatesArtist)
                                    : (chosenName == convertertexts::noSelection ? juce::String() : chosenName);

    if (name.isEmpty())
        return {};

    for (const auto& artist : artists)
        if (artist != nullptr && artist->name == name)
            return artist->creatorId;

    return {};
}

// Tries each row on the presets of its origin product and template. A null shouldExit means the
// run can't be stopped early.
ConversionRunResult convertAllPossibleSonoplates (const juce::Array<BE_Sonoplate::Ptr>& presets, const std::function<bool()>& shouldExit)
{
    ConversionRunResult result;
    SonoplateValidator validator;
    int conversions = 0;
    bool failed = false;

    for (const auto& row : rows())
    {
        const auto fromTemplate = text (row.fromTemplate);
        const bool supported = ProductDefinitions::productSupportsSonoplateEffectTemplate (row.toMidiId, row.toTemplate);
        const int toCmsProductId = ProductDefinitions::getCmsProductIdForMidiId (row.toMidiId);
        int rowConversions = 0;
        juce::String failedPreset;

        for (const auto& preset : presets)
        {
            // Asked before each preset, so a conversion under way finishes first. The early return
            // carries the text of the finished rows only, without the closing verdict.
            if (shouldExit != nullptr && shouldExit())
                return result;

            if (preset == nullptr || preset->modelId != row.fromMidiId || preset->sonoplateEffectName != fromTemplate || ! supported)
                continue;

            const auto converted = SonoplateEffectConverter::convert (row.toMidiId, toCmsProductId, row.toTemplate, preset);
            // Counted before the check, so the failing preset is included: if the third one fails,
            // the row reports 3 conversions.
            ++rowConversions;

            if (converted == nullptr || ! validator.validateSonoplateWithGoogleAnalyticsEvent (converted, true))
            {
                failedPreset = preset->id + " (" + preset->name + ")";
                // One failure ends this row only; the following rows still run.
                break;
            }
        }

        if (rowConversions > 0)
            result.text << "\nConverter " << text (row.id) << ": " << rowConversions << " conversion(s)"
                        << (failedPreset.isEmpty() ? juce::String() : ", failed on " + failedPreset);

        conversions += rowConversions;
        failed = failed || failedPreset.isNotEmpty();
    }

    result.completed = true;
    // A run that converted nothing is reported as a failure, because it has proved no converter.
    result.succeeded = conversions > 0 && ! failed;
    result.text << (result.succeeded ? convertertexts::success : convertertexts::failure);
    return result;
}
} // namespace devmode
