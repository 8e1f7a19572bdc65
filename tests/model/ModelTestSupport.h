// Fixtures of the product-list tests: small product tables, this application's records for them, a
// parser factory that records what it was asked and which of its parsers were destroyed, and a list with
// a product and slot selected.
#pragma once

#include "model/Products.h"

#include "products/ProductDefinitions.h"
#include "templates/SonoplateEffectTemplateNames.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace modeltests
{
using productDefinitions::ModifierGroup;
using productDefinitions::ModifierSpecification;
using productDefinitions::ProductDefinition;

inline ProductDefinition product (int midiId, std::vector<std::string> templates, int effectSlots = 1)
{
    ProductDefinition p;
    p.midiId = midiId;
    p.effectTemplates = std::move (templates);
    p.numberOfEffectSlots = effectSlots;
    return p;
}

inline ApplicationSpecificProductDefinition applicationRecord (int midiId, std::string application = productDefinitions::thisApplicationName)
{
    ApplicationSpecificProductDefinition record;
    record.application = std::move (application);
    record.midiId = static_cast<std::uint16_t> (midiId);
    return record;
}

// One record of this application per product, in the table's order.
inline std::vector<ApplicationSpecificProductDefinition> recordsFor (const std::vector<ProductDefinition>& table)
{
    std::vector<ApplicationSpecificProductDefinition> records;

    for (const auto& p : table)
        records.push_back (applicationRecord (p.midiId));

    return records;
}

inline ModifierSpecification modifierSpec (std::string id, std::string type = productDefinitions::ModifierType::potentiometer, int curvePoints = 5, int maximum = 3, int position = 0)
{
    ModifierSpecification m;
    m.name = "Knob " + id;
    m.id = std::move (id);
    m.type = std::move (type);
    m.numberOfCurvePoints = curvePoints;
    m.maxNumberOfParametersControlledByModifier = maximum;
    m.indexIntoHardwareStatusPackage = position;
    return m;
}

// Remembers each request and hands out parsers that report their destruction.
class RecordingParserFactory : public HardwareStatusParserFactory
{
public:
    struct Request
    {
        juce::String className;
        int argument;
        bool flag;
    };

    std::unique_ptr<HardwareStatusPackageParser> createParser (const juce::String& className, int argument, bool flag) const override
    {
        requests.push_back ({ className, argument, flag });

        if (! className.startsWith ("HardwareStatusPackageParser"))
            return nullptr;

        auto parser = std::make_unique<RecordingParser> (*this, className);
        ++created;
        return parser;
    }

    const Request* requestFor (const juce::String& className) const
    {
        for (const auto& r : requests)
            if (r.className == className)
                return &r;

        return nullptr;
    }

    mutable std::vector<Request> requests;
    mutable int created = 0;
    mutable std::map<juce::String, int> destroyed; // by class name

private:
    struct RecordingParser : public HardwareStatusPackageParser
    {
        RecordingParser (const RecordingParserFactory& f, juce::String name)
            : factory (f)
            , className (std::move (name))
        {
        }

        ~RecordingParser() override { ++factory.destroyed[className]; }

        void parseHardwareStatusPackage (juce::Array<juce::uint8>&) override {}
        void clearValues() override {}

        const RecordingParserFactory& factory;
        juce::String className;
    };
};

// A list built from a table, with its first product and first slot selected.
struct SelectedList
{
    explicit SelectedList (const std::vector<ProductDefinition>& table)
        : list (productDefinitions::ProductTable (table), recordsFor (table))
    {
        list.currentProductIndex = 0;
        list.currentSlotIndex = 0;
    }

    SonoplateEffectSlot& slot() { return *list.getSelectedSlot(); }
    Effect& effect (int e) { return *slot().getActiveEffect (e); }

    Products list;
};

// A meta entry of a test range, for pointing a parameter at it.
inline tVZQSpecProp rangeEntry (int min, int max)
{
    tVZQSpecProp entry {};
    entry.name = "Test";
    entry.min = min;
    entry.max = max;
    return entry;
}
} // namespace modeltests
