#include "framework/commandWrappers/InitialRequests.h"

#include "framework/commandProtocol/command/FixedMessages.h"
#include "framework/commandWrappers/GlobalContext.h"
#include "framework/commands/Commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace framework::commandWrappers;
using framework::datamodel::Query;
using framework::datamodel::WhereFilter;

namespace commands = framework::commands;

namespace
{

// When this variable is set at start-up, the two lists are built by this file's static
// initialiser, exactly as the application-specific product table builds them. Only the child
// process of the fresh-process test below sets it, so the other tests see an untouched counter.
constexpr const char* buildAtStartVariable = "SONOPLATE_TEST_BUILD_INITIAL_REQUESTS_AT_START";

struct BuiltAtStart
{
    bool built = false;
    std::uint32_t counterBefore = 0;
    InitialRequests delay;
    InitialRequests board;
};

BuiltAtStart buildAtStartIfAsked()
{
    BuiltAtStart result;
    if (std::getenv (buildAtStartVariable) == nullptr)
        return result;
    result.counterBefore = context.getSessionCounter();
    result.delay = buildDelayWithBoardsInitialRequests();
    result.board = buildMultiEffectBoardInitialRequests();
    result.built = true;
    return result;
}

// Initialised ahead of every default-priority static initialiser of the program, the framework
// library's own included: building then proves the builders need nothing but constant-initialised
// state, and keeps other test files' start-up messages from taking ids first.
__attribute__ ((init_priority (101))) const BuiltAtStart builtAtStart = buildAtStartIfAsked();

std::string describe (const InitialRequests& requests)
{
    std::string text;
    for (const auto& request : requests)
        text += " " + std::to_string (request->commandId) + ":" + std::to_string (request->sessionId);
    return text;
}

// Runs in the child: reports what the static initialiser built and ends the process.
[[noreturn]] void reportBuiltAtStart()
{
    std::fprintf (stderr,
                  "built=%d counter=%u delay%s; board%s;\n",
                  builtAtStart.built ? 1 : 0,
                  static_cast<unsigned> (builtAtStart.counterBefore),
                  describe (builtAtStart.delay).c_str(),
                  describe (builtAtStart.board).c_str());
    std::fflush (stderr);
    std::_Exit (builtAtStart.built ? 0 : 1);
}

template <typename Request>
const Request* as (const std::shared_ptr<framework::commandProtocol::CommandProtocolBase>& message)
{
    return dynamic_cast<const Request*> (message.get());
}

class InitialRequestLists : public ::testing::Test
{
protected:
    void TearDown() override { context.setSessionCounter (counterAtStart); }

    const std::uint32_t counterAtStart = context.getSessionCounter();
};

} // namespace

// The "threadsafe" style runs the child as a new execution of this test program (not a fork), so
// its static initialisation starts from scratch: the ids it reports are those that requests built
// during static initialisation of a fresh process receive, with every other static initialiser of
// the test program (the framework library's included) having run as well.
TEST (InitialRequestsDeathTest, BuiltDuringStaticInitialisationOfAFreshProcessTheyCarryIdsTwoToTwelve)
{
    EXPECT_FALSE (builtAtStart.built) << "only the child builds at start-up";

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    ::setenv (buildAtStartVariable, "1", 1);
    EXPECT_EXIT (reportBuiltAtStart(),
                 ::testing::ExitedWithCode (0),
                 "built=1 counter=1 delay 112:2 1012:3 52:4 102:5 102:6 92:7 1002:8; board 6:9 1012:10 92:11 1002:12;");
    ::unsetenv (buildAtStartVariable);
}

TEST_F (InitialRequestLists, BothListsTakeConsecutiveIdsInListOrder)
{
    const auto delay = buildDelayWithBoardsInitialRequests();
    const auto board = buildMultiEffectBoardInitialRequests();

    ASSERT_EQ (delay.size(), 7u);
    ASSERT_EQ (board.size(), 4u);
    std::uint32_t expected = counterAtStart;
    for (const auto& request : delay)
        EXPECT_EQ (request->sessionId, ++expected);
    for (const auto& request : board)
        EXPECT_EQ (request->sessionId, ++expected);
}

TEST_F (InitialRequestLists, TheDelayListReadsMappingsLivePresetEffectSettingsAndBoards)
{
    const auto delay = buildDelayWithBoardsInitialRequests();
    ASSERT_EQ (delay.size(), 7u);

    const auto* ccMappings = as<commands::MidiCCMappingReadRequest> (delay[0]);
    ASSERT_NE (ccMappings, nullptr);
    EXPECT_EQ (ccMappings->query, Query ("midiCCMapping"));
    EXPECT_EQ (ccMappings->payload, 0u);

    const auto* live = as<commands::LiveSonoplateReadRequest> (delay[1]);
    ASSERT_NE (live, nullptr);
    EXPECT_EQ (live->query.filters, (std::vector<WhereFilter> { { 0, 0, "layer", "2" } }));

    const auto* effect = as<commands::EffectReadRequest> (delay[2]);
    ASSERT_NE (effect, nullptr);
    Query effectQuery ("effect");
    effectQuery.filters = { { 0, 0, "id", "48012" } };
    EXPECT_EQ (effect->query, effectQuery);
    EXPECT_TRUE (effect->payload.empty());

    for (const auto& [index, direction] : { std::pair { 3, "0" }, std::pair { 4, "1" } })
    {
        const auto* pc = as<commands::MidiPCMappingReadRequest> (delay[static_cast<std::size_t> (index)]);
        ASSERT_NE (pc, nullptr);
        Query pcQuery ("MidiPCMapping");
        pcQuery.filters = { { 0, 0, "direction", direction } };
        EXPECT_EQ (pc->query, pcQuery);
        EXPECT_EQ (pc->payload, 0u);
    }

    const auto* settings = as<commands::SettingsReadRequest> (delay[5]);
    ASSERT_NE (settings, nullptr);
    Query settingsQuery ("settingsGroup");
    settingsQuery.filters = { { 0, 0, "name", "" } };
    settingsQuery.includes = { Query ("setting") };
    settingsQuery.selectList = { "name", "key", "value" };
    EXPECT_EQ (settings->query, settingsQuery);

    const auto* boards = as<commands::AssignedSonoplateReadRequest> (delay[6]);
    ASSERT_NE (boards, nullptr);
    EXPECT_EQ (boards->query, Query ("AssignedSonoplate"));
}

TEST_F (InitialRequestLists, TheBoardListSendsEvent13AndSelectsEverySettingWithItsAllowedValues)
{
    const auto board = buildMultiEffectBoardInitialRequests();
    ASSERT_EQ (board.size(), 4u);

    const auto* event = as<framework::commandProtocol::command::EventRequest> (board[0]);
    ASSERT_NE (event, nullptr);
    EXPECT_EQ (event->commandId, 6u);
    EXPECT_EQ (event->eventId, 13u);

    const auto* live = as<commands::LiveSonoplateReadRequest> (board[1]);
    ASSERT_NE (live, nullptr);
    EXPECT_EQ (live->query.filters, (std::vector<WhereFilter> { { 0, 0, "layer", "2" } }));

    const auto* settings = as<commands::SettingsReadRequest> (board[2]);
    ASSERT_NE (settings, nullptr);
    Query allowedValues ("setting");
    allowedValues.includes = { Query ("settingsAllowedValue") };
    Query settingsQuery ("settingsGroup");
    settingsQuery.filters = { { 0, 0, "name", "" } };
    settingsQuery.includes = { allowedValues };
    settingsQuery.selectList = { "_ALL" };
    EXPECT_EQ (settings->query, settingsQuery);
    EXPECT_EQ (settings->payload, 0u);

    EXPECT_EQ (board[3]->commandId, 1002u);
}
