// The application-specific table, its queries and the initial requests it builds before main.
#include "ProductTestHelpers.h"

#include "products/ApplicationSpecificProductDefinitions.h"
#include "products/ApplicationSpecificProductTable.h"

#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"

#include <algorithm>
#include <set>

using namespace producttests;
using productDefinitions::ApplicationSpecificProductTable;

using AppRecord = ApplicationSpecificProductDefinition;
using AppTable = ApplicationSpecificProductDefinitions;

namespace
{
// Hands out the real table by reference, so the pointers, session ids and use counts that the
// tests compare belong to the table's own objects. The made-up tables further down pass their own
// records to ApplicationSpecificProductTable instead.
const std::vector<AppRecord>& appTable()
{
    return AppTable::applicationSpecificProductDefinitions();
}

// Linear search that returns the first match as a reference into the table. An unknown id throws,
// so a wrong id in a test ends that test with a message and never yields a reference to nothing.
const AppRecord& appRecord (int midiId)
{
    for (const auto& r : appTable())
        if (r.midiId == midiId)
            return r;

    throw std::out_of_range ("no application record " + std::to_string (midiId));
}

// Keeps the order of the list, so comparing the result with a literal vector checks sequence and
// length as well as the commands. The pointers must not be null.
std::vector<std::uint32_t> commandsOf (const AppRecord::Requests& requests)
{
    std::vector<std::uint32_t> commands;

    for (const auto& request : requests)
        commands.push_back (request->commandId);

    return commands;
}

std::vector<std::uint32_t> sessionIdsOf (const AppRecord::Requests& requests)
{
    std::vector<std::uint32_t> ids;

    for (const auto& request : requests)
        ids.push_back (request->sessionId);

    return ids;
}

// Lists that are not set here stay as a new record has them; a test fills in the ones it needs. By
// default the record belongs to this application, so that only the tests about foreign records
// have to name another one.
AppRecord madeUp (std::uint16_t midiId, bool hidden = false, std::string application = productDefinitions::thisApplicationName)
{
    AppRecord r;
    r.application = std::move (application);
    r.midiId = midiId;
    r.hidden = hidden;
    return r;
}

// Only the content id is replaced, and in a local copy. Giving two MIDI ids the same content id is
// what makes them one product for the hiding rules.
ProductDefinition productWithContentId (int midiId, int cmsProductId)
{
    auto p = product (midiId);
    p.cmsProductId = cmsProductId;
    return p;
}
} // namespace

//==============================================================================
// Nothing in this test program builds a request during static initialisation except the table, so
// the table's requests hold the first ids the global context hands out in this process: 2 to 8 for
// the delay's list and 9 to 12 for the board's. The ids are fixed in the objects when they are built,
// so the check holds however many requests the tests build before or after; ctest runs every test
// in a process of its own, where this test builds a request before it first reaches the table: a
// table built on first use instead of before main would then carry 4 to 14.
TEST (InitialRequestsBuiltBeforeMain, CarrySessionIdsTwoToTwelveInTableOrder)
{
    // Has to stay ahead of the first appRecord call. If the table were built on first use and
    // reached first, it would take 2 to 12 and this request 13, and every check here would pass
    // without proving anything about the time before main.
    const framework::commandProtocol::command::EventRequest builtNow (framework::commandWrappers::context, 1);
    EXPECT_GT (builtNow.sessionId, 12u);

    const auto& delay = appRecord (54).initialRequests;
    const auto& board = appRecord (258).initialRequests;

    // Command 102 occurs twice as two separate requests, with the session ids 5 and 6.
    EXPECT_EQ (commandsOf (delay), (std::vector<std::uint32_t> { 112, 1012, 52, 102, 102, 92, 1002 }));
    EXPECT_EQ (sessionIdsOf (delay), (std::vector<std::uint32_t> { 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (commandsOf (board), (std::vector<std::uint32_t> { 6, 1012, 92, 1002 }));
    // The board's ids go on directly after the delay's 8 because the delay's record stands earlier
    // in the table. A request added to the delay's list, or to a record before it, therefore
    // shifts these numbers too.
    EXPECT_EQ (sessionIdsOf (board), (std::vector<std::uint32_t> { 9, 10, 11, 12 }));

    for (const auto* list : { &delay, &board })
    {
        for (const auto& request : *list)
        {
            EXPECT_TRUE (request->context.sharesStateWith (framework::commandWrappers::context));
            EXPECT_EQ (request->status, 0u);
            EXPECT_EQ (request->sequenceId, 0u);
            EXPECT_EQ (request->sequenceParam, 1u);
            EXPECT_TRUE (request->sequenceFlag);
        }
    }
}

TEST (InitialRequestsBuiltBeforeMain, TheBoardReceivesTheSameObjectsOnEveryConnection)
{
    // Two calls stand for two connections.
    const auto first = AppTable::getInitialRequestsToSendWhenConnected (258);
    const auto second = AppTable::getInitialRequestsToSendWhenConnected (258);

    EXPECT_EQ (commandsOf (first), (std::vector<std::uint32_t> { 6, 1012, 92, 1002 }));
    EXPECT_EQ (sessionIdsOf (first), (std::vector<std::uint32_t> { 9, 10, 11, 12 }));
    // Both sizes are asserted, not just expected, because the loop below indexes both lists and
    // the table's own by the same i.
    ASSERT_EQ (first.size(), 4u);
    ASSERT_EQ (second.size(), 4u);

    for (std::size_t i = 0; i < first.size(); ++i)
    {
        // Addresses are compared, since equal contents would not show that the objects are the
        // same. A change made to a request through one list is therefore seen by the holders of
        // the others.
        EXPECT_EQ (first[i].get(), second[i].get());
        EXPECT_EQ (first[i].get(), appRecord (258).initialRequests[i].get());
    }

    // The lists handed out hold references to the table's objects, nothing cloned.
    EXPECT_GE (first[0].use_count(), 3);
}

TEST (InitialRequestsBuiltBeforeMain, TheBoardListAsksForEventThirteenAndEverySettingWithItsAllowedValues)
{
    const auto& board = appRecord (258).initialRequests;
    ASSERT_EQ (board.size(), 4u);

    // The list holds pointers to a base type, so the cast both checks the concrete request type
    // and opens its fields. It gives null for another type, and the assertion after it ends the
    // test before the pointer is used.
    const auto* event = dynamic_cast<const framework::commandProtocol::command::EventRequest*> (board[0].get());
    ASSERT_NE (event, nullptr);
    EXPECT_EQ (event->eventId, 13u);

    // Entry 2 is the request with command 92; entries 1 and 3, checked further down, carry 1012
    // and 1002.
    const auto* settings = dynamic_cast<const framework::commands::SettingsReadRequest*> (board[2].get());
    ASSERT_NE (settings, nullptr);
    const auto& query = settings->query;
    EXPECT_EQ (query.table, "settingsGroup");
    ASSERT_EQ (query.filters.size(), 1u);
    EXPECT_EQ (query.filters[0].column, "name");
    EXPECT_EQ (query.filters[0].value, "");
    EXPECT_EQ (query.selectList, (std::vector<std::string> { "_ALL" }));
    EXPECT_EQ (query.filters[0].firstCode, 0u);
    EXPECT_EQ (query.filters[0].secondCode, 0u);
    // The query is a tree: settingsGroup includes setting, which in turn includes
    // settingsAllowedValue. Each level's size is asserted before its first entry is read.
    ASSERT_EQ (query.includes.size(), 1u);
    EXPECT_EQ (query.includes[0].table, "setting");
    EXPECT_TRUE (query.includes[0].filters.empty());
    ASSERT_EQ (query.includes[0].includes.size(), 1u);
    EXPECT_EQ (query.includes[0].includes[0].table, "settingsAllowedValue");

    const auto* live = dynamic_cast<const framework::commands::LiveSonoplateReadRequest*> (board[1].get());
    ASSERT_NE (live, nullptr);
    EXPECT_EQ (live->query.table, "AssignedLiveSonoplate");

    const auto* boards = dynamic_cast<const framework::commands::AssignedSonoplateReadRequest*> (board[3].get());
    ASSERT_NE (boards, nullptr);
    EXPECT_EQ (boards->query.table, "AssignedSonoplate");
}

//==============================================================================
TEST (ApplicationSpecificTable, OneRecordForEveryProductOfTheProductTable)
{
    ASSERT_EQ (appTable().size(), 52u);

    // Multisets ignore the row order of the two tables but keep repeated ids, so an id that is
    // doubled in one table only makes them unequal.
    std::multiset<int> appIds, productIds;

    for (const auto& r : appTable())
        appIds.insert (r.midiId);

    for (const auto& p : realTable())
        productIds.insert (p.midiId);

    EXPECT_EQ (appIds, productIds);
    // Together with the equality above, this shows that neither table repeats an id.
    EXPECT_EQ (std::set<int> (appIds.begin(), appIds.end()).size(), 52u);

    for (const auto& r : appTable())
    {
        // Adds the MIDI id to each failure message inside the loop, which would otherwise not tell
        // which record failed.
        SCOPED_TRACE (r.midiId);
        EXPECT_FALSE (r.hidden);
        EXPECT_EQ (r.application, r.midiId == 54 ? "4715" : "SonoPlate");
        EXPECT_TRUE (r.minimumFirmwareVersion.empty() || r.minimumFirmwareVersion.size() == 3u);
        // Comparing the emptiness with "is none of the exceptions" fails both ways: when a listed
        // product loses its data and when another one gains some. For 52 both sides are false, for
        // 8 both are true. The next three lines work alike.
        EXPECT_EQ (r.expectedCommandsWhenConnected.empty(), r.midiId != 257 && r.midiId != 52);
        EXPECT_EQ (r.initialRequests.empty(), r.midiId != 54 && r.midiId != 258);
        EXPECT_EQ (r.minimumFirmwareVersion.empty(), r.midiId != 52);
        EXPECT_EQ (r.defaultSonoplates.empty(), r.midiId != 54);
    }

    // MidiIdsOfThisApplicationInTableOrder leaves out row 14 by its number, so moving the delay's
    // record means changing both places.
    EXPECT_EQ (appTable()[14].midiId, 54);
    EXPECT_EQ (appRecord (52).minimumFirmwareVersion, (std::vector<std::int32_t> { 1, 3, 6 }));
    ASSERT_EQ (appRecord (54).defaultSonoplates.size(), 1u);
    EXPECT_EQ (appRecord (54).defaultSonoplates[0].templateName, "4715 Delay");
    EXPECT_EQ (appRecord (54).defaultSonoplates[0].sonoplateId, "c673926492a648068620e749058820");
}

TEST (ApplicationSpecificTable, ProductFlagsPerRecord)
{
    using Flags = std::array<bool, 6>;
    const Flags none {};
    const Flags pedal { true, true, true, false, false, false };
    const Flags all { true, true, true, true, true, true };

    // clang-format off
    const std::vector<std::pair<int, Flags>> cases {
        {   8, pedal },
        { 125, none },
        {  42, { true, true, true, true, false, true } },
        {  10, all },
        {  40, none },
        {   3, { true, true, true, true, false, false } },
        { 257, all },
        {  52, all },
        { 258, { true, true, false, false, false, false } },
        {  54, none },
    };
    // clang-format on

    for (const auto& [midiId, flags] : cases)
        EXPECT_EQ (appRecord (midiId).productFlags, flags) << midiId;

    // Counts how often each flag combination occurs over the whole table, so a change in a record
    // that is not among the cases above is noticed too. Two records exchanging their flags would
    // leave the counts equal.
    std::map<std::string, int> patterns;

    for (const auto& r : appTable())
    {
        // The first flag becomes the leftmost digit: product 8 gives "111000" and product 258
        // gives "110000".
        std::string text;

        for (const auto flag : r.productFlags)
            text += flag ? '1' : '0';

        ++patterns[text];
    }

    // The counts add up to the table's 52 records, so a new record needs its pattern counted here
    // as well.
    const std::map<std::string, int> expected { { "000000", 11 }, { "110000", 1 }, { "111000", 23 }, { "111100", 4 }, { "111101", 1 }, { "111111", 12 } };
    EXPECT_EQ (patterns, expected);
}

TEST (ApplicationSpecificTable, ProductFlagTextMustBeSixDigits)
{
    EXPECT_EQ (productDefinitions::applicationProductFlagsFromText ("100001"), (std::array<bool, 6> { true, false, false, false, false, true }));

    // No digits, five, seven, and then six characters of which one is a letter or a space: the
    // length and the characters must both be right. EXPECT_THROW also accepts types derived from
    // std::logic_error.
    for (const char* bad : { "", "11100", "1110000", "11100x", "111 00" })
        EXPECT_THROW (productDefinitions::applicationProductFlagsFromText (bad), std::logic_error) << bad;

    EXPECT_THROW (productDefinitions::applicationProductFlagsFromText (nullptr), std::logic_error);
}

TEST (ApplicationSpecificTable, ACopySharesTheRequestsAndCopiesTheRest)
{
    const auto& source = appRecord (54);
    // The count is remembered and compared relatively, because the absolute number depends on who
    // else holds the request at this moment.
    const auto before = source.initialRequests[0].use_count();

    // Plain auto drops the reference, so this is a real copy of the record.
    auto copy = source;
    EXPECT_EQ (source.initialRequests[0].use_count(), before + 1);
    EXPECT_EQ (copy.initialRequests[3].get(), source.initialRequests[3].get());

    copy.defaultSonoplates[0].sonoplateId = "changed";
    copy.productFlags[0] = true;
    // Clearing the copy's list only gives up the copy's references. The count at the end falls
    // back to its old value while the source still has its seven requests.
    copy.initialRequests.clear();

    EXPECT_EQ (source.defaultSonoplates[0].sonoplateId, "c673926492a648068620e749058820");
    EXPECT_FALSE (source.productFlags[0]);
    EXPECT_EQ (source.initialRequests.size(), 7u);
    EXPECT_EQ (source.initialRequests[0].use_count(), before);
}

//==============================================================================
TEST (ApplicationSpecificQueries, MidiIdsOfThisApplicationInTableOrder)
{
    const auto ids = AppTable::getMidiIdsForApplication();
    // 52 records less the delay's. The assertion also makes the iterator arithmetic below valid.
    ASSERT_EQ (ids.size(), 51u);

    EXPECT_EQ (std::vector<std::uint16_t> (ids.begin(), ids.begin() + 4), (std::vector<std::uint16_t> { 8, 111, 9, 112 }));
    EXPECT_EQ (std::vector<std::uint16_t> (ids.end() - 3, ids.end()), (std::vector<std::uint16_t> { 105, 11, 258 }));
    EXPECT_EQ (std::count (ids.begin(), ids.end(), 54), 0);

    // Rows 0 to 13 and 15 to 51.
    std::vector<std::uint16_t> expected;

    // Builds the expectation from row positions and not from the application name, so it does not
    // repeat the rule under test.
    for (std::size_t i = 0; i < appTable().size(); ++i)
        if (i != 14)
            expected.push_back (appTable()[i].midiId);

    EXPECT_EQ (ids, expected);
}

// The ids with an empty answer include some that would hit a real product if cut to 16 bits: 65793
// and also -65279, which is 257 minus 65536, would both become 257.
TEST (ApplicationSpecificQueries, AwaitedMessagesOnlyForTheTwoLargeBoards)
{
    const std::vector<std::int32_t> boardMessages { 5, 17, 8 };
    EXPECT_EQ (AppTable::getExpectedCommandsToReceiveWhenConnected (257), boardMessages);
    EXPECT_EQ (AppTable::getExpectedCommandsToReceiveWhenConnected (52), boardMessages);

    // 65793 is 257 plus 65536: the 16-bit id is widened, never truncated.
    for (const int midiId : { 65793, 54, 258, 8, -1, -65279, 0, 65535, 65536 })
        EXPECT_TRUE (AppTable::getExpectedCommandsToReceiveWhenConnected (midiId).empty()) << midiId;

    // With the two boards checked above, this covers every id of the application.
    for (const auto id : AppTable::getMidiIdsForApplication())
    {
        if (id != 257 && id != 52)
        {
            EXPECT_TRUE (AppTable::getExpectedCommandsToReceiveWhenConnected (id).empty()) << id;
        }
    }
}

TEST (ApplicationSpecificQueries, InitialRequestsOnlyForTheSmallBoard)
{
    // The delay's record holds seven requests but belongs to another application.
    EXPECT_EQ (appRecord (54).initialRequests.size(), 7u);
    EXPECT_TRUE (AppTable::getInitialRequestsToSendWhenConnected (54).empty());
    // 258 + 65536 is 65794, whose low 16 bits are 258; the query must compare the whole number.
    EXPECT_TRUE (AppTable::getInitialRequestsToSendWhenConnected (258 + 65536).empty());

    int productsWithRequests = 0;

    // Counts over all ids of the application, so a second product that gains initial requests
    // fails here even though no test names it.
    for (const auto id : AppTable::getMidiIdsForApplication())
        productsWithRequests += AppTable::getInitialRequestsToSendWhenConnected (id).empty() ? 0 : 1;

    EXPECT_EQ (productsWithRequests, 1);
}

TEST (ApplicationSpecificQueries, NoProductHiddenAndOneMinimumFirmware)
{
    EXPECT_TRUE (AppTable::getHiddenProductIdList().empty());
    EXPECT_EQ (AppTable::getMinimumFirmwareVersion (52), (std::vector<std::int32_t> { 1, 3, 6 }));
    EXPECT_TRUE (AppTable::getMinimumFirmwareVersion (257).empty());
    EXPECT_TRUE (AppTable::getMinimumFirmwareVersion (52 + 65536).empty());
}

//==============================================================================
class MadeUpApplicationTables : public ::testing::Test
{
protected:
    // Two MIDI ids of one content product (a main record and its variant), and one other product.
    const std::vector<ProductDefinition> products { productWithContentId (100, 7000), productWithContentId (101, 7000), productWithContentId (200, 8000) };
};

// A content id counts as hidden only when no visible record of this application shares it. Here
// 100 and 101 both have 7000, and the visible 100 keeps it shown.
TEST_F (MadeUpApplicationTables, HidingOneMidiIdOfAProductHidesNothingWhileAnotherStaysVisible)
{
    const std::vector<AppRecord> records { madeUp (100), madeUp (101, true), madeUp (200) };
    EXPECT_TRUE (ApplicationSpecificProductTable (records, products).getHiddenProductIdList().empty());
}

// Records 100 and 101 each add 7000, so callers must expect repeats. The visible record between
// them has 8000 and neither appears in the result nor keeps 7000 shown.
TEST_F (MadeUpApplicationTables, HidingEveryMidiIdOfAProductGivesItsContentIdOncePerHiddenRecord)
{
    const std::vector<AppRecord> records { madeUp (100, true), madeUp (200), madeUp (101, true) };
    EXPECT_EQ (ApplicationSpecificProductTable (records, products).getHiddenProductIdList(), (std::vector<int> { 7000, 7000 }));
}

// Id 300 has no product and so gives -1, while 200 gives its 8000. The results follow the order of
// the records.
TEST_F (MadeUpApplicationTables, AHiddenProductUnknownToTheProductTableGivesMinusOne)
{
    const std::vector<AppRecord> records { madeUp (100), madeUp (300, true), madeUp (200, true) };
    EXPECT_EQ (ApplicationSpecificProductTable (records, products).getHiddenProductIdList(), (std::vector<int> { -1, 8000 }));

    // With an empty product table every product has the content id -1; a visible record then keeps it shown.
    const std::vector<ProductDefinition> noProducts;
    EXPECT_TRUE (ApplicationSpecificProductTable (records, noProducts).getHiddenProductIdList().empty());

    // Once no visible record shares the -1, both hidden records report it.
    const std::vector<AppRecord> allHidden { madeUp (100, true), madeUp (300, true) };
    EXPECT_EQ (ApplicationSpecificProductTable (allHidden, noProducts).getHiddenProductIdList(), (std::vector<int> { -1, -1 }));
}

TEST_F (MadeUpApplicationTables, RecordsOfAnotherApplicationNeitherHideNorKeepShown)
{
    // A visible record of another application does not keep the hidden product shown...
    const std::vector<AppRecord> records { madeUp (100, true), madeUp (101, false, "4715") };
    // 7000 appears once, since 100 is the only hidden record.
    EXPECT_EQ (ApplicationSpecificProductTable (records, products).getHiddenProductIdList(), (std::vector<int> { 7000 }));

    // ...and its own hidden flag hides nothing; the name is compared exactly.
    const std::vector<AppRecord> others { madeUp (200, true, "4715"), madeUp (100, true, "sonoplate"), madeUp (101, true, "SonoPlate ") };
    // The names differ by content, by case and by a trailing space, so the comparison neither
    // folds case nor trims.
    EXPECT_TRUE (ApplicationSpecificProductTable (others, products).getHiddenProductIdList().empty());
}

TEST_F (MadeUpApplicationTables, AMidiIdOnlyAnotherApplicationHoldsAnswersNothing)
{
    // The record is filled with data for every query, so the empty answers below can only come
    // from its application name. It must be complete before the vector is built, which copies it.
    auto record = madeUp (200, false, "4715");
    record.expectedCommandsWhenConnected = { 5 };
    // Copies the board's shared pointers; no new request is built and no session id is used up.
    record.initialRequests = appRecord (258).initialRequests;
    // Three numbers on purpose: a shorter version would be answered with an empty list whatever
    // the application.
    record.minimumFirmwareVersion = { 1, 0, 0 };

    const std::vector<AppRecord> records { madeUp (100), record };
    const ApplicationSpecificProductTable table (records, products);

    EXPECT_EQ (table.getMidiIdsForApplication(), (std::vector<std::uint16_t> { 100 }));
    EXPECT_TRUE (table.getExpectedCommandsToReceiveWhenConnected (200).empty());
    EXPECT_TRUE (table.getInitialRequestsToSendWhenConnected (200).empty());
    EXPECT_TRUE (table.getMinimumFirmwareVersion (200).empty());
}

// The queries treat a repeated MIDI id differently: awaited messages and firmware numbers are
// joined in record order, while the initial requests come from the first matching record alone,
// even if its list is empty.
TEST_F (MadeUpApplicationTables, JoinedAndFirstMatchRules)
{
    // Not so in the real table, whose ids are unique: two records of one MIDI id.
    auto first = madeUp (100);
    first.expectedCommandsWhenConnected = { 5 };
    first.minimumFirmwareVersion = { 2 };
    auto second = madeUp (100);
    second.expectedCommandsWhenConnected = { 17, 8 };
    second.initialRequests = appRecord (258).initialRequests;
    second.minimumFirmwareVersion = { 4, 1 };

    const std::vector<AppRecord> records { first, second };
    const ApplicationSpecificProductTable table (records, products);

    EXPECT_EQ (table.getMidiIdsForApplication(), (std::vector<std::uint16_t> { 100, 100 }));
    EXPECT_EQ (table.getExpectedCommandsToReceiveWhenConnected (100), (std::vector<std::int32_t> { 5, 17, 8 }));
    EXPECT_TRUE (table.getInitialRequestsToSendWhenConnected (100).empty()) << "the first record's list, which is empty";
    // The rule of three numbers applies after joining: { 2 } and { 4, 1 } are each too short, but
    // together they make a valid version.
    EXPECT_EQ (table.getMinimumFirmwareVersion (100), (std::vector<std::int32_t> { 2, 4, 1 }));
}

TEST_F (MadeUpApplicationTables, FewerThanThreeFirmwareNumbersMeanNoRequirement)
{
    // clang-format off
    const std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> cases {
        { {},            {} },
        { { 1 },         {} },
        { { 1, 3 },      {} },
        { { 1, 3, 6 },   { 1, 3, 6 } },
        { { 1, 3, 6, 9 }, { 1, 3, 6 } },
    };
    // clang-format on

    for (const auto& [stored, expected] : cases)
    {
        // A fresh record for each case, so no numbers carry over from the one before.
        auto record = madeUp (100);
        record.minimumFirmwareVersion = stored;
        const std::vector<AppRecord> records { record };
        // Of four stored numbers the first three are returned, so 1, 3, 6, 9 gives 1, 3, 6; none,
        // one or two give an empty list, not a padded one.
        EXPECT_EQ (ApplicationSpecificProductTable (records, products).getMinimumFirmwareVersion (100), expected) << stored.size() << " numbers";
    }
}

TEST_F (MadeUpApplicationTables, AnEmptyTableAnswersNothing)
{
    const std::vector<AppRecord> records;
    // The product table is still filled here: products without a record contribute nothing, not
    // even a hidden content id.
    const ApplicationSpecificProductTable table (records, products);

    EXPECT_TRUE (table.getMidiIdsForApplication().empty());
    EXPECT_TRUE (table.getExpectedCommandsToReceiveWhenConnected (100).empty());
    EXPECT_TRUE (table.getInitialRequestsToSendWhenConnected (100).empty());
    EXPECT_TRUE (table.getHiddenProductIdList().empty());
    EXPECT_TRUE (table.getMinimumFirmwareVersion (100).empty());
}
