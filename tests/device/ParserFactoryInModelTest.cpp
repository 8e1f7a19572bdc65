// The product list built with the device link's parser factory, as the application builds it.
#include "device/HardwareStatusParsers.h"
#include "model/Products.h"

#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/HardwareStatusParserNames.h"
#include "products/ProductDefinitions.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (ParserFactoryInModel, EachProductGetsTheParserItsDefinitionNames)
{
    const DeviceHardwareStatusParserFactory factory;
    const Products list (productDefinitions::ProductTable (ProductDefinitions::productsDefinitions()),
                         ApplicationSpecificProductDefinitions::applicationSpecificProductDefinitions(),
                         &factory);

    // Without this an empty list would skip the loop and its checks.
    ASSERT_FALSE (list.products.isEmpty());
    std::set<std::string> familiesSeen;

    for (const auto* product : list.products)
    {
        const auto* definition = product->getDefinition();
        ASSERT_NE (definition, nullptr) << product->midiId;
        SCOPED_TRACE (product->midiId);

        // The cast gives null for a product without a parser as well as for a parser of another
        // base, so null alone does not tell the two apart.
        const auto* parser = dynamic_cast<const HardwareStatusParserBase*> (product->hardwareStatusPackageParser.get());

        if (definition->hardwareStatusParserName.empty())
        {
            // Checks the owning pointer rather than the cast result, since a parser of an
            // unexpected type would also cast to null.
            EXPECT_EQ (product->hardwareStatusPackageParser, nullptr);
            continue;
        }

        ASSERT_NE (parser, nullptr);
        EXPECT_EQ (parser->getClassName(), definition->hardwareStatusParserName);
        // Remembers which families came up: the argument and flag checks below are skipped for
        // other types, so the counts at the end prove that each of the two ran at least once.
        familiesSeen.insert (parser->getClassName());

        if (auto* mini = dynamic_cast<const HardwareStatusPackageParserTamselMini*> (parser))
        {
            // The factory has to pass the argument on from the definition; the class name alone
            // would still match if it were lost.
            EXPECT_EQ (mini->getArgument(), definition->hardwareStatusParserArg);
        }

        if (auto* compGate = dynamic_cast<const HardwareStatusPackageParserTamselCompGate*> (parser))
        {
            EXPECT_EQ (compGate->getFlag(), definition->hardwareStatusParserFlag);
        }
    }

    // The shipped table gives the two argument-taking families at least one product each.
    EXPECT_EQ (familiesSeen.count (productDefinitions::HardwareStatusParserNames::tamselMini), 1u);
    EXPECT_EQ (familiesSeen.count (productDefinitions::HardwareStatusParserNames::tamselCompGate), 1u);
}
} // namespace
