/*
 * Pins the exact text of the shared string constants: group names, setting keys, table names and
 * markers. One test walks a table that pairs constants with literals, another checks size, case
 * and an early copy, and compile-time assertions repeat two of the values. The copy is a
 * namespace-scope vector filled during start-up, so it holds the right text only if the constants
 * are set before that. The loop knows just the rows of the table, so a new constant needs a row of
 * its own.
 */
#include "framework/datamodel/FrameworkConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace keys = framework::datamodel::keys;

namespace
{
struct Constant
{
    // A plain pointer, so a constant has to convert to const char*. The loop wraps it in a
    // string_view, which measures up to the terminating zero and compares characters instead of
    // addresses.
    const char* constant;
    std::string_view expected;
};

// Copied during static initialisation: the constants are ready before any dynamic initialiser runs.
const std::vector<std::string> copiedBeforeMain { framework::datamodel::selectAll, keys::names::systemState::board };
} // namespace

// Whole strings are compared, so one changed letter fails its row. Names and texts are not one to
// one: systemState::board is "currentBoard", and "bypassMode" is the text of a key under both
// productSettings and systemState, so that key is unambiguous only together with its group.
TEST (FrameworkConstants, ValuesAreExact)
{
    // clang-format off
    const std::vector<Constant> table {
        { framework::datamodel::selectAll,                        "_ALL" },
        { framework::datamodel::undefinedSetting,                 "" },
        { framework::commandHandler::tableMappingsIn,             "midiPCMappingsIn" },
        { framework::commandHandler::tableMappingsOut,            "midiPCMappingsOut" },
        { keys::groupNames::productSettings,                      "ProductSettings" },
        { keys::groupNames::productInfo,                          "ProductInfo" },
        { keys::groupNames::midiSettings,                         "MidiSettings" },
        { keys::groupNames::hardwareStatus,                       "HardwareStatus" },
        { keys::groupNames::systemState,                          "SystemState" },
        { keys::names::productSettings::tempo,                    "tempo" },
        { keys::names::productSettings::externalType,             "externalType" },
        { keys::names::productSettings::exprPedalCalibrationMode, "exprPedalCalibrationMode" },
        { keys::names::productSettings::exprPedalMax,             "exprPedalMax" },
        { keys::names::productSettings::exprPedalMin,             "exprPedalMin" },
        { keys::names::productSettings::bypassMode,               "bypassMode" },
        { keys::names::productSettings::killDry,                  "killDry" },
        { keys::names::productSettings::grabbingPots,             "grabbingPots" },
        { keys::names::productInfo::softwareVersion,              "softwareVersion" },
        { keys::names::productInfo::buildShortSha,                "buildShortSha" },
        { keys::names::productInfo::buildNumber,                  "buildNumber" },
        { keys::names::productInfo::semanticVersion,              "semanticVersion" },
        { keys::names::productInfo::serialNumber,                 "serialNumber" },
        { keys::names::productInfo::databaseVersion,              "databaseVersion" },
        { keys::names::productInfo::schemaVersion,                "schemaVersion" },
        { keys::names::productInfo::productName,                  "productName" },
        { keys::names::midi::receive,                             "receive" },
        { keys::names::midi::transmit,                            "transmit" },
        { keys::names::midi::channelIn,                           "channelIn" },
        { keys::names::midi::channelOut,                          "channelOut" },
        { keys::names::midi::midiOutFunction,                     "midiOutFunction" },
        { keys::names::hardwareStatus::x,                         "x" },
        { keys::names::systemState::group,                        "currentGroup" },
        { keys::names::systemState::board,                        "currentBoard" },
        { keys::names::systemState::slot,                         "currentSlot" },
        { keys::names::systemState::bypassMode,                   "bypassMode" },
        { keys::names::systemState::monoStereoMode,               "monoStereoMode" },
        { keys::names::systemState::exprPedalInserted,            "exprPedalInserted" },
        { keys::names::systemState::extLoopInserted,              "extLoopInserted" },
        { keys::names::systemState::tapTempo,                     "tapTempo" },
    };
    // clang-format on
    for (const auto& row : table)
        EXPECT_EQ (std::string_view (row.constant), row.expected);
}

TEST (FrameworkConstants, MarkersAndCase)
{
    EXPECT_EQ (std::string (framework::datamodel::selectAll).size(), 4u);
    EXPECT_TRUE (std::string (framework::datamodel::undefinedSetting).empty());
    // Compared byte for byte: a group name in small letters is another name.
    EXPECT_NE (std::string ("productinfo"), keys::groupNames::productInfo);
    // std::string compares characters with the constant's text, so equality does not depend on
    // both literals sharing an address.
    EXPECT_EQ (std::string ("ProductInfo"), keys::groupNames::productInfo);
    // The vector was filled before main, so its two elements show what the constants held during
    // start-up, in the order they were listed.
    EXPECT_EQ (copiedBeforeMain, (std::vector<std::string> { "_ALL", "currentBoard" }));
}

// Usable in constant expressions, so no initialisation order can observe them unset.
static_assert (std::string_view (framework::datamodel::selectAll) == "_ALL");
// Fails the build instead of a test run when the text changes or the constant stops being usable
// at compile time.
static_assert (std::string_view (keys::names::systemState::slot) == "currentSlot");
