/*
 * Checks the requests that the builder functions and request constructors produce: command id,
 * session id, query tree and payload, and for one request the exact bytes. The session ids come
 * from one global context whose counter moves on with each request, so expected ids are relative
 * to the value the fixture saved, and the order in which a test builds its requests matters. The
 * fixture puts the counter back after each test. Queries are checked by walking their nested
 * includes or by comparing them with a query built from the table name alone.
 */
#include "framework/commandWrappers/CommandWrappers.h"
#include "framework/commandWrappers/CommandWrappersBoards.h"

#include "CommandWireHelpers.h"
#include "CrudSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace framework::commandWrappers;
using framework::commands::AssignedSonoplateUpdateRequest;
using framework::commands::MidiPCMappingReadRequest;
using framework::commands::SettingsReadRequest;
using framework::datamodel::PersistenceLayer;
using framework::datamodel::Query;
using framework::datamodel::WhereFilter;
using namespace commandwire;

namespace dm = framework::datamodel;

namespace
{

// Looks at one level and keeps the order, so a comparison with the result also checks the sequence
// of the includes. Deeper levels need a call of their own.
std::vector<std::string> tablesOf (const std::vector<Query>& queries)
{
    std::vector<std::string> tables;
    for (const auto& query : queries)
        tables.push_back (query.table);
    return tables;
}

// The builders share the one global context; every test leaves its counter as it found it.
class RequestBuilders : public ::testing::Test
{
protected:
    // GoogleTest runs this after a failed ASSERT as well, so a test that stops early still gives
    // the counter back.
    void TearDown() override { context.setSessionCounter (counterAtStart); }

    // Read while the fixture is constructed, before the test body can build a request. GoogleTest
    // makes a new fixture for each test, so the value is fresh each time.
    const std::uint32_t counterAtStart = context.getSessionCounter();
};

} // namespace

TEST_F (RequestBuilders, EveryBuilderTakesTheNextIdOfTheGlobalContext)
{
    // Separate statements fix the order of the builds, which the expected ids +1 to +4 depend on.
    const auto first = boardPreview();
    const auto second = getSonoplate ("id", false);
    const auto third = liveSonoplateGet (0, PersistenceLayer::layer2);
    const auto fourth = sonoplateUpdate (dm::Sonoplate {}, false);

    EXPECT_EQ (first->sessionId, counterAtStart + 1);
    EXPECT_EQ (second->sessionId, counterAtStart + 2);
    EXPECT_EQ (third->sessionId, counterAtStart + 3);
    EXPECT_EQ (fourth->sessionId, counterAtStart + 4);
    // The request holds a context tied to the same state as the global one, not a detached copy
    // with its own counter.
    EXPECT_TRUE (first->context.sharesStateWith (context));
    EXPECT_EQ (first->status, 0u);
    EXPECT_EQ (first->sequenceParam, 1u);
}

TEST_F (RequestBuilders, ACounterAtItsMaximumWrapsToOneNeverZero)
{
    // Adding one to 0xFFFFFFFF gives 0 in 32 bits. Zero is skipped, so the next two ids are 1 and
    // 2.
    context.setSessionCounter (0xFFFFFFFFu);
    const auto wrapped = boardPreview();
    const auto next = boardPreview();

    EXPECT_EQ (wrapped->sessionId, 1u);
    EXPECT_EQ (next->sessionId, 2u);
}

TEST_F (RequestBuilders, BoardPreviewReadsEveryAssignment)
{
    const auto request = boardPreview();

    EXPECT_EQ (request->commandId, 1002u);
    EXPECT_EQ (request->query, Query ("AssignedSonoplate"));
    // The payload is a plain number for this request, so "nothing to send" is 0 and not an empty
    // Optional.
    EXPECT_EQ (request->payload, 0u);
}

TEST_F (RequestBuilders, GetSonoplateFiltersByIdAndIncludesTheValuesAndOnRequestTheArtist)
{
    const auto withoutArtist = getSonoplate ("3f2a", false);
    EXPECT_EQ (withoutArtist->commandId, 32u);
    EXPECT_EQ (withoutArtist->query.table, "sonoplate");
    // Has to be an ASSERT: the next line indexes the first filter and would read outside an empty
    // list.
    ASSERT_EQ (withoutArtist->query.filters.size(), 1u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ (withoutArtist->query.filters[0], (WhereFilter { 0, 0, "spId", "3f2a" }));
    EXPECT_EQ (tablesOf (withoutArtist->query.includes), (std::vector<std::string> { "spData" }));
    EXPECT_TRUE (withoutArtist->payload.empty());

    // An empty id still yields one filter with an empty value; the filter is not dropped, which
    // would turn the request into an unfiltered read.
    const auto withArtist = getSonoplate ("", true);
    ASSERT_EQ (withArtist->query.filters.size(), 1u);
    EXPECT_EQ (withArtist->query.filters[0].value, "");
    EXPECT_EQ (tablesOf (withArtist->query.includes), (std::vector<std::string> { "spData", "artist" }));
    for (const auto& include : withArtist->query.includes)
        EXPECT_EQ (include, Query (include.table)) << "both includes sit directly under the preset query";
}

TEST_F (RequestBuilders, SonoplateUpdateListsTheNameAndOnRequestTheValuesAndCopiesThePreset)
{
    auto preset = crudsamples::sample<dm::Sonoplate>();

    const auto rename = sonoplateUpdate (preset, false);
    const auto store = sonoplateUpdate (preset, true);
    // Changed after both builds and before the checks: the payloads can equal the untouched sample
    // only if the builders copied the preset.
    preset.name = "changed afterwards";

    EXPECT_EQ (rename->commandId, 34u);
    EXPECT_EQ (rename->query.table, "sonoplate");
    EXPECT_TRUE (rename->query.filters.empty());
    EXPECT_TRUE (rename->query.includes.empty());
    // The flag changes the field list and nothing in the payload: both requests carry the whole
    // preset, and the list names "name" alone or "name" and "spData".
    EXPECT_EQ (rename->query.fieldList, (std::vector<std::string> { "name" }));
    EXPECT_EQ (store->query.fieldList, (std::vector<std::string> { "name", "spData" }));
    EXPECT_EQ (rename->payload, crudsamples::sample<dm::Sonoplate>());
    EXPECT_EQ (store->payload, crudsamples::sample<dm::Sonoplate>());
}

// Follows the include tree down level by level. Each ASSERT on a level's tables guards the
// indexing into that level on the following lines.
TEST_F (RequestBuilders, LiveSonoplateGetHasOneFilterOnTopAndTheModifiablesUnderTheModifierSection)
{
    const auto request = liveSonoplateGet (5, PersistenceLayer::layer2);
    const auto& query = request->query;

    EXPECT_EQ (request->commandId, 1012u);
    EXPECT_TRUE (request->payload.empty());
    ASSERT_EQ (query.filters.size(), 1u);
    // The layer enters the filter as decimal text: layer2 gives "2", and layer1 further down gives
    // "1".
    EXPECT_EQ (query.filters[0], (WhereFilter { 0, 0, "layer", "2" }));

    ASSERT_EQ (tablesOf (query.includes), (std::vector<std::string> { "liveSonoplate" }));
    const auto& live = query.includes[0];
    ASSERT_EQ (tablesOf (live.includes), (std::vector<std::string> { "LiveSonoplateLayer" }));
    const auto& layer = live.includes[0];
    ASSERT_EQ (tablesOf (layer.includes), (std::vector<std::string> { "spEffectSection", "spModifierSection" }));
    EXPECT_EQ (tablesOf (layer.includes[0].includes), (std::vector<std::string> { "spParameter" }));
    EXPECT_EQ (tablesOf (layer.includes[1].includes), (std::vector<std::string> { "spModifiableParameter" }));
    EXPECT_TRUE (layer.includes[0].includes[0].includes.empty());
    EXPECT_TRUE (layer.includes[1].includes[0].includes.empty());

    EXPECT_EQ (liveSonoplateGet (0, PersistenceLayer::layer1)->query.filters[0].value, "1");
    // The slot number does not enter the request.
    EXPECT_EQ (usedBytes (*liveSonoplateGet (0, PersistenceLayer::layer2)->getSerialized()).size(),
               usedBytes (*request->getSerialized()).size());
}

// Spells out the query's bytes from the outside in. Each query is its table name, a filter count,
// the filters, an include count, the includes and two closing zero bytes, so an outer query closes
// after all that it contains. Counts are shifted left by two bits: 04 is one entry and 08 is two.
TEST_F (RequestBuilders, LiveSonoplateGetQueryWrittenOut)
{
    const auto request = liveSonoplateGet (0, PersistenceLayer::layer2);

    // clang-format off
    const std::vector<Bytes> parts {
        // the assigned live preset, filtered by layer "2", one include:
        stringBytes ("AssignedLiveSonoplate"), fromHex ("04 00 00"), stringBytes ("layer"), stringBytes ("2"), fromHex ("04"),
            // the live preset: no filter, one include:
            stringBytes ("liveSonoplate"), fromHex ("00 04"),
                // the layer: no filter, two includes:
                stringBytes ("LiveSonoplateLayer"), fromHex ("00 08"),
                    stringBytes ("spEffectSection"), fromHex ("00 04"),
                        stringBytes ("spParameter"), fromHex ("00 00 00 00"),
                    fromHex ("00 00"),
                    stringBytes ("spModifierSection"), fromHex ("00 04"),
                        stringBytes ("spModifiableParameter"), fromHex ("00 00 00 00"),
                    fromHex ("00 00"),
                fromHex ("00 00"),
            fromHex ("00 00"),
        fromHex ("00 00"),
    };
    // clang-format on
    Bytes expected;
    for (const auto& part : parts)
        append (expected, part);

    // Compared as hex text, so that a mismatch prints as readable bytes.
    EXPECT_EQ (toHex (write (request->query)), toHex (expected));

    // The whole request: header, that query, then the empty Optional.
    Bytes frame = fromHex ("D1 0F 00");
    // The session id depends on the shared counter, so it is encoded from the request itself. The
    // D1 0F before it is 0x0FD1, which shifted right by two bits is 1012, the command id.
    append (frame, write (request->sessionId));
    append (frame, fromHex ("00 00 04 01"));
    append (frame, expected);
    append (frame, fromHex ("00"));
    EXPECT_EQ (toHex (usedBytes (*request->getSerialized())), toHex (frame));
}

TEST_F (RequestBuilders, TheThreeContextConstructorsGiveTheTableAndAnEmptyPayload)
{
    const AssignedSonoplateUpdateRequest assignments (context);
    const MidiPCMappingReadRequest mappings (context);
    // Built directly after the mappings, which the last check relies on when it expects the next
    // id.
    const SettingsReadRequest settings (context);

    EXPECT_EQ (assignments.commandId, 1004u);
    EXPECT_EQ (assignments.query, Query ("AssignedSonoplate"));
    EXPECT_TRUE (assignments.payload.empty());
    EXPECT_EQ (mappings.commandId, 102u);
    EXPECT_EQ (mappings.query, Query ("MidiPCMapping"));
    EXPECT_EQ (mappings.payload, 0u);
    EXPECT_EQ (settings.commandId, 92u);
    EXPECT_EQ (settings.query, Query ("settingsGroup"));
    EXPECT_EQ (settings.payload, 0u);
    EXPECT_EQ (settings.sessionId, mappings.sessionId + 1);
}
