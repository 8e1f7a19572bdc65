// The developer export of converted presets: every stored preset of one product and template, converted
// to another and validated, as one JSON document in the cache folder.
#include "validation/SonoplateEffectConverter.h"

#include "validation/SonoplateValidator.h"

#include "entities/JsonText.h"
#include "model/DataModel.h"
#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplates.h"

// Builds one JSON object as a single indented line, without a separator at the end; the caller
// adds the comma. Every value is written as a quoted string, numbers and flags included.
juce::String SonoplateEffectConverter::getExportEntryLine (const BE_Sonoplate& preset)
{
    const auto pair = [] (const char* key, const juce::String& value)
    {
        return " " + jsontext::quote (key) + " : " + jsontext::quote (value);
    };

    // "showInList" and "builtIn" are constants here, whatever the preset holds. The binary data
    // becomes hex text so that it fits in a JSON string.
    return "        {" + pair ("sonoplateId", preset.id)
           + "," + pair ("effectId", juce::String (preset.effectId))
           + "," + pair ("artistId", preset.artistId)
           + "," + pair ("sonoplateName", preset.name)
           + "," + pair ("showInList", "1")
           + "," + pair ("builtIn", "0")
           + "," + pair ("sonoplateData", jsontext::toLowerHex (preset.data.getData(), preset.data.getSize()))
           + " }";
}

juce::File SonoplateEffectConverter::getExportFile (const juce::File& cacheRoot)
{
    return cacheRoot.getChildFile ("Dazevor Avovu").getChildFile ("Orbalt json").getChildFile ("orbaltJ9Sonoplates.json");
}

// Nothing is returned: a failure to write is only logged, and presets that do not fit are skipped.
// Without a match the document is still written, with two empty lists.
void SonoplateEffectConverter::convertSonoplatesAndExportAsJson (int fromMidiId,
                                                                 juce::String fromTemplate,
                                                                 int toMidiId,
                                                                 juce::String toTemplate,
                                                                 juce::String artistId,
                                                                 const checkedwrite::StreamOpener& open)
{
    juce::SharedResourcePointer<DataModel> model;
    auto& storage = model->storage;

    juce::String document = "{ \n    \"customSonoplates\":\n    [\n";
    int exported = 0;

    for (const auto& preset : storage.getAllSonoplates())
    {
        if (preset == nullptr || preset->sonoplateEffectName != fromTemplate || preset->modelId != fromMidiId)
            continue;

        // Every row from this product and template names a target; the same one may come twice.
        for (const auto& row : SonoplateEffectConverters::sonoplateEffectConverters())
        {
            // The row's target product is not compared here. For a preset of product 104, rows 5
            // and 19 both pass, and the template test below separates them.
            if (row.fromMidiId != fromMidiId || preset->sonoplateEffectName != juce::String (row.fromTemplate))
                continue;

            const auto* target = SonoplateEffectTemplates::getSonoplateEffectTemplate (row.toTemplate);

            if (target == nullptr || target->name != toTemplate.toStdString()
                || ! ProductDefinitions::productSupportsSonoplateEffectTemplate (toMidiId, std::string (target->name)))
                continue;

            // An empty artistId switches this filter off. With a filter set, a preset that has no
            // artist entity is left out.
            if (artistId.isNotEmpty() && (preset->artist == nullptr || preset->artist->creatorId != artistId))
                continue;

            // Null when no row leads to exactly this product and template. The result is a
            // separate entity that keeps the id and name of the stored preset.
            const auto converted = convert (toMidiId, ProductDefinitions::getCmsProductIdForMidiId (toMidiId), std::string (target->name), preset);

            if (converted == nullptr)
                continue;

            SonoplateValidator validator;

            if (! validator.validateSonoplateWithGoogleAnalyticsEvent (converted, true))
                continue;

            document << getExportEntryLine (*converted) << ",\n";
            ++exported;
        }
    }

    // JSON allows no comma after the last entry, so the final ",\n" is cut. With nothing exported
    // the last two characters are "[\n", and cutting them would remove the opening bracket of the
    // list.
    if (exported > 0)
        document = document.dropLastCharacters (2);

    document << "\n    ],\n\n    \"appSonoplates\":\n    [\n\n    ]\n}";

    // The file name is fixed: nothing from the presets reaches the path. The old file stays until the
    // new one is complete beside it.
    const auto file = getExportFile (storage.cacheRoot);

    // The folders must exist before the write; createDirectory also makes missing parents and
    // succeeds when the folder is already there.
    if (const auto folder = file.getParentDirectory().createDirectory(); folder.failed())
    {
        juce::Logger::writeToLog ("Converted presets: cannot write " + file.getFullPathName() + ": " + folder.getErrorMessage());
        return;
    }

    checkedwrite::Options writing;
    writing.open = open;

    if (const auto written = checkedwrite::writeText (file, document, writing); ! written)
        juce::Logger::writeToLog ("Converted presets: cannot write " + written.message);
}
