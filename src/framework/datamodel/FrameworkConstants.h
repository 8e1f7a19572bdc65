// Protocol literals shared by the records, queries and requests, and the device's settings
// vocabulary. All are constant-initialised, so any other table may read them during its own static
// initialisation. Compare them by value (std::string == or std::string_view), never by pointer.
#pragma once

namespace framework::datamodel
{
// As an element of a query's select list: every column.
inline constexpr const char* selectAll = "_ALL";
// What a settings look-up gives for a key that the group does not hold.
inline constexpr const char* undefinedSetting = "";
} // namespace framework::datamodel

namespace framework::commandHandler
{
inline constexpr const char* tableMappingsIn = "midiPCMappingsIn";
inline constexpr const char* tableMappingsOut = "midiPCMappingsOut";
} // namespace framework::commandHandler

// The names of the device's settings groups.
namespace framework::datamodel::keys::groupNames
{
// clang-format off
inline constexpr const char* productSettings = "ProductSettings";
inline constexpr const char* productInfo     = "ProductInfo";
inline constexpr const char* midiSettings    = "MidiSettings";
inline constexpr const char* hardwareStatus  = "HardwareStatus";
inline constexpr const char* systemState     = "SystemState";
// clang-format on
} // namespace framework::datamodel::keys::groupNames

// The keys of the settings in each group. A constant's name is not always its value.
namespace framework::datamodel::keys::names
{
namespace productSettings
{
// clang-format off
    inline constexpr const char* tempo                    = "tempo";
    inline constexpr const char* externalType             = "externalType";
    inline constexpr const char* exprPedalCalibrationMode = "exprPedalCalibrationMode";
    inline constexpr const char* exprPedalMax             = "exprPedalMax";
    inline constexpr const char* exprPedalMin             = "exprPedalMin";
    inline constexpr const char* bypassMode               = "bypassMode";
    inline constexpr const char* killDry                  = "killDry";
    inline constexpr const char* grabbingPots             = "grabbingPots";
// clang-format on
} // namespace productSettings

namespace productInfo
{
// clang-format off
    inline constexpr const char* softwareVersion = "softwareVersion";
    inline constexpr const char* buildShortSha   = "buildShortSha";
    inline constexpr const char* buildNumber     = "buildNumber";
    inline constexpr const char* semanticVersion = "semanticVersion";
    inline constexpr const char* serialNumber    = "serialNumber";
    inline constexpr const char* databaseVersion = "databaseVersion";
    inline constexpr const char* schemaVersion   = "schemaVersion";
    inline constexpr const char* productName     = "productName";
// clang-format on
} // namespace productInfo

namespace midi
{
// clang-format off
    inline constexpr const char* receive         = "receive";
    inline constexpr const char* transmit        = "transmit";
    inline constexpr const char* channelIn       = "channelIn";
    inline constexpr const char* channelOut      = "channelOut";
    inline constexpr const char* midiOutFunction = "midiOutFunction";
// clang-format on
} // namespace midi

namespace hardwareStatus
{
inline constexpr const char* x = "x";
} // namespace hardwareStatus

namespace systemState
{
// clang-format off
    inline constexpr const char* group             = "currentGroup";
    inline constexpr const char* board             = "currentBoard";
    inline constexpr const char* slot              = "currentSlot";
    inline constexpr const char* bypassMode        = "bypassMode";
    inline constexpr const char* monoStereoMode    = "monoStereoMode";
    inline constexpr const char* exprPedalInserted = "exprPedalInserted";
    inline constexpr const char* extLoopInserted   = "extLoopInserted";
    inline constexpr const char* tapTempo          = "tapTempo";
// clang-format on
} // namespace systemState
} // namespace framework::datamodel::keys::names
