// links: sonoplate::entities
// max_len: 65537
// An imported preset file's text once its checksum and key are undone: the JSON object, the preset's
// fields, its hexadecimal data and the data's validation against the product's template, as the import
// reads them for the program's own product tables. A preset it accepts must name a product this
// application serves and carry whole words of data. The largest input is the most text the JSON
// reader takes.
#include "FuzzSupport.h"
#include "entities/BoundedJson.h"
#include "entities/ImportedPreset.h"
#include "products/ProductDefinitions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
const productDefinitions::ApplicationSpecificProductTable& applicationProducts()
{
    static const auto records = productDefinitions::buildApplicationSpecificProductTable();
    static const productDefinitions::ApplicationSpecificProductTable table (records, ProductDefinitions::productsDefinitions());
    return table;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    ProductDefinitions::setLogFunction ([] (const std::string&) {});
    applicationProducts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > boundedjson::maximumBytes)
        return 0;

    // The first byte picks the file's name: the preset's own name, or another.
    const bool ownName = size > 0 && (data[0] & 1) != 0;
    const auto text = size > 0 ? juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 1), (int) size - 1) : juce::String();

    juce::var json;
    boundedjson::parse (text, json);
    const auto baseName = ownName && json.isObject() ? json["sonoplateName"].toString() : juce::String ("Fuzzed preset");

    juce::String why;
    const auto preset = presetimport::readPresetText (text, baseName, applicationProducts(), why);

    if (! preset.has_value())
    {
        if (why.isEmpty())
            std::abort();
        return 0;
    }

    if (preset->name != baseName || applicationProducts().findFirst (preset->midiId) == nullptr || preset->data.getSize() % 4 != 0)
        std::abort();

    return 0;
}
