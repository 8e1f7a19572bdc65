// The create, read, update and delete messages of the device protocol. Every entity's commands lie
// in one block of ten numbers (create +0, read +2, update +4, delete +6); a response's number is its
// request's plus one. The session picks the class of a received frame by the number in its header.
#pragma once

#include "framework/commands/CRUDRequest.h"
#include "framework/commands/CRUDResponse.h"
#include "framework/datamodel/Effect.h"
#include "framework/datamodel/MidiCCMapping.h"
#include "framework/datamodel/MidiPCMapping.h"
#include "framework/datamodel/Optional.h"
#include "framework/datamodel/SettingsGroup.h"
#include "framework/datamodel/Sonoplate.h"
#include "framework/datamodel/views/AssignedLiveSonoplate.h"
#include "framework/datamodel/views/AssignedSonoplate.h"

#include <string>
#include <vector>

namespace framework::commands
{

// Requests that this side never builds; only their answers are read (55, 105, 107).
// clang-format off
using EffectUpdateRequestType        = CRUDRequest<54, datamodel::Effect, std::vector<datamodel::Effect>>;
using MidiPCMappingUpdateRequestType = CRUDRequest<104, datamodel::MidiPCMapping, std::vector<datamodel::MidiPCMapping>>;
using MidiPCMappingDeleteRequestType = CRUDRequest<106, datamodel::MidiPCMapping, unsigned int>;
// clang-format on
// 64 (board preset selected) and its answer 65 have no class: nothing sends 64 and 65 is not read.

// clang-format off
using SonoplateCreateRequest          = CRUDRequest<30,    datamodel::Sonoplate,                    datamodel::Sonoplate>;
using SonoplateCreateResponse         = CRUDResponse<31,   SonoplateCreateRequest,                  datamodel::Optional<std::string>>;
using SonoplateReadRequest            = CRUDRequest<32,    datamodel::Sonoplate,                    datamodel::Optional<std::string>>;
using SonoplateReadResponse           = CRUDResponse<33,   SonoplateReadRequest,                    std::vector<datamodel::Sonoplate>>;
using SonoplateUpdateRequest          = CRUDRequest<34,    datamodel::Sonoplate,                    datamodel::Sonoplate>;
using SonoplateUpdateResponse         = CRUDResponse<35,   SonoplateUpdateRequest,                  datamodel::Optional<std::string>>;
using SonoplateDeleteRequest          = CRUDRequest<36,    datamodel::Sonoplate,                    std::string>;
using SonoplateDeleteResponse         = CRUDResponse<37,   SonoplateDeleteRequest,                  std::string>;
using EffectReadRequest               = CRUDRequest<52,    datamodel::Effect,                       datamodel::Optional<unsigned int>>;
using EffectReadResponse              = CRUDResponse<53,   EffectReadRequest,                       std::vector<datamodel::Effect>>;
using EffectUpdateResponse            = CRUDResponse<55,   EffectUpdateRequestType,                 datamodel::Optional<unsigned int>>;
using SettingsReadRequest             = CRUDRequest<92,    datamodel::SettingsGroup,                unsigned int>;
using SettingsReadResponse            = CRUDResponse<93,   SettingsReadRequest,                     std::vector<datamodel::SettingsGroup>>;
using SettingsUpdateRequest           = CRUDRequest<94,    datamodel::SettingsGroup,                std::vector<datamodel::SettingsGroup>>;
using SettingsUpdateResponse          = CRUDResponse<95,   SettingsUpdateRequest,                   unsigned int>;
using MidiPCMappingReadRequest        = CRUDRequest<102,   datamodel::MidiPCMapping,                unsigned int>;
using MidiPCMappingReadResponse       = CRUDResponse<103,  MidiPCMappingReadRequest,                std::vector<datamodel::MidiPCMapping>>;
using MidiPCMappingUpdateResponse     = CRUDResponse<105,  MidiPCMappingUpdateRequestType,          unsigned int>;
using MidiPCMappingDeleteResponse     = CRUDResponse<107,  MidiPCMappingDeleteRequestType,          unsigned int>;
using MidiCCMappingReadRequest        = CRUDRequest<112,   datamodel::MidiCCMapping,                unsigned int>;
using MidiCCMappingReadResponse       = CRUDResponse<113,  MidiCCMappingReadRequest,                std::vector<datamodel::MidiCCMapping>>;
using AssignedSonoplateReadRequest    = CRUDRequest<1002,  datamodel::views::AssignedSonoplate,     unsigned int>;
using AssignedSonoplateReadResponse   = CRUDResponse<1003, AssignedSonoplateReadRequest,            std::vector<datamodel::views::AssignedSonoplate>>;
using AssignedSonoplateUpdateRequest  = CRUDRequest<1004,  datamodel::views::AssignedSonoplate,     std::vector<datamodel::views::AssignedSonoplate>>;
using AssignedSonoplateUpdateResponse = CRUDResponse<1005, AssignedSonoplateUpdateRequest,          unsigned int>;
using LiveSonoplateReadRequest        = CRUDRequest<1012,  datamodel::views::AssignedLiveSonoplate, datamodel::Optional<unsigned int>>;
using LiveSonoplateReadResponse       = CRUDResponse<1013, LiveSonoplateReadRequest,                std::vector<datamodel::views::AssignedLiveSonoplate>>;
using LiveSonoplateUpdateRequest      = CRUDRequest<1014,  datamodel::views::AssignedLiveSonoplate, datamodel::views::AssignedLiveSonoplate>;
using LiveSonoplateUpdateResponse     = CRUDResponse<1015, LiveSonoplateUpdateRequest,              datamodel::Optional<unsigned int>>;
// clang-format on

template <typename... Messages>
struct MessageList
{
};

// Every message class of the command table, for code that must treat each of them alike.
// clang-format off
using AllCrudMessages = MessageList<
    SonoplateCreateRequest,         SonoplateCreateResponse,
    SonoplateReadRequest,           SonoplateReadResponse,
    SonoplateUpdateRequest,         SonoplateUpdateResponse,
    SonoplateDeleteRequest,         SonoplateDeleteResponse,
    EffectReadRequest,              EffectReadResponse,
                                    EffectUpdateResponse,
    SettingsReadRequest,            SettingsReadResponse,
    SettingsUpdateRequest,          SettingsUpdateResponse,
    MidiPCMappingReadRequest,       MidiPCMappingReadResponse,
                                    MidiPCMappingUpdateResponse,
                                    MidiPCMappingDeleteResponse,
    MidiCCMappingReadRequest,       MidiCCMappingReadResponse,
    AssignedSonoplateReadRequest,   AssignedSonoplateReadResponse,
    AssignedSonoplateUpdateRequest, AssignedSonoplateUpdateResponse,
    LiveSonoplateReadRequest,       LiveSonoplateReadResponse,
    LiveSonoplateUpdateRequest,     LiveSonoplateUpdateResponse>;
// clang-format on

} // namespace framework::commands
