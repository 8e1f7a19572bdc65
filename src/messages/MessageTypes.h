// The type numbers of every application message. A number without a row is neither produced nor handled.
#pragma once

namespace MessageType
{
// clang-format off
inline constexpr int SerialNumberMessage                                  = 0;
// Each row is a compile-time constant, so it can stand as a case label, and inline lets many
// source files include it without clashing definitions. Two rows with one value could not both be
// cases of the same switch, so a new row needs a number of its own.
inline constexpr int MidiDeviceConnectedMessage                           = 1;
inline constexpr int MidiDeviceDisconnectMessage                          = 2;
// The values are written out, not counted up as in a plain enum, so the missing 3 shifts nothing.
// Removing a row likewise leaves the other numbers as they are.
inline constexpr int PresetChangedMessage                                 = 4;
inline constexpr int ToggleSwitchChangedMessage                           = 5;
inline constexpr int EffectReceivedMessage                                = 6;
// 7 has no row; from here the numbers run without a gap to 24.
inline constexpr int SetSonoplateFromIdMessage                            = 8;
inline constexpr int ProductSettingsPageUpdateMessage                     = 9;
inline constexpr int DisabledSonoplateEffectsListMessage                  = 10;
inline constexpr int SonoplateChangedAckMessage                           = 11;
inline constexpr int AsyncDataReceivedMessage                             = 12;
inline constexpr int OnBoardReceivedReceivedMessage                       = 13;
inline constexpr int OnBoardSignalChainDirectionChangedMessage            = 14;
inline constexpr int PotentiometerValuesMessage                           = 15;
inline constexpr int DipSwitchValuesMessage                               = 16;
inline constexpr int ExpressionPedalSenseMessage                          = 17;
inline constexpr int HardwareStatusMessage                                = 18;
// A type apart from HardwareStatusMessage (18): a test for one does not match the other.
inline constexpr int onHardwareStatusReceived                             = 19;
inline constexpr int LogReceivedMessage                                   = 20;
inline constexpr int UsageLogReceivedMessage                              = 21;
inline constexpr int TraceMessage                                         = 22;
inline constexpr int RawMidiMessage                                       = 23;
// One letter sets this name apart from the row above, yet 23 and 24 are separate types. Both are
// plain ints, so using one for the other still compiles.
inline constexpr int RawMidiMessages                                      = 24;
// 25 and 26 have no row; from here the numbers run without a gap to 53.
inline constexpr int GainCurvesReceivedMessage                            = 27;
inline constexpr int ExpressionPedalMappingCurvesReceivedMessage          = 28;
inline constexpr int ExpressionPedalADCValueReceivedMessage               = 29;
inline constexpr int SendSonoPlateToPedalMessage                          = 30;
inline constexpr int BeamCurrentlySelectedSonoplateMessage                = 31;
inline constexpr int BeamingPlayerBusyQueryMessage                        = 32;
inline constexpr int StoreSonoplateToTargetMessage                        = 33;
inline constexpr int OpenBluetoothPairingDialogMessage                    = 34;
inline constexpr int SendSettingToConnectedProductMessage                 = 35;
inline constexpr int ToggleStatusParameterMessage                         = 36;
inline constexpr int StressTestStartStopMessage                           = 37;
inline constexpr int EraseUserPageMessage                                 = 38;
inline constexpr int RetransmitDspCoefsMessage                            = 39;
inline constexpr int CalibrateHallSensorMessage                           = 40;
inline constexpr int CalibrateHallIdleMessage                             = 41;
inline constexpr int CalibrateAllHallIdleMessage                          = 42;
inline constexpr int CalibrateExpressionPedalMaxMessage                   = 43;
inline constexpr int CalibrateExpressionPedalMinMessage                   = 44;
// The rows with CommandProtocol in their name are 45, 46, 47, 88 and 100. They form no single
// block, so a range test cannot pick them out and each has to be named.
inline constexpr int SendSerializedCommandProtocolMessageOnMidi           = 45;
inline constexpr int SendCommandProtocolMessage                           = 46;
inline constexpr int ReceivedCommandProtocolMessage                       = 47;
inline constexpr int handleLiveSonoplateUpdateEffectLayerReceivedMessage  = 48;
inline constexpr int handleLiveSonoplateUpdateModifierLayerReceivedMessage = 49;
inline constexpr int onLiveSonoplateReceivedMessage                       = 50;
inline constexpr int onAssignedSonoplateUpdateRequestReceivedMessage      = 51;
inline constexpr int onSystemStateCurrentBoardAndSlotReceivedMessage      = 52;
inline constexpr int ExportSonoplateMessage                               = 53;
// 54 and 55 have no row.
inline constexpr int FavoriteListChangedMessages                          = 56;
inline constexpr int SavingUserSonoplateSucceededMessage                  = 57;
inline constexpr int SelectedSonoplateChangedMessage                      = 58;
inline constexpr int SelectedBoardChangedMessage                          = 59;
inline constexpr int UserSonoplateDeletedMessage                          = 60;
// 61 has no row; from here the numbers run without a gap to 91.
inline constexpr int SonoplateRenamedMessage                              = 62;
inline constexpr int SonoplateCopiedMessage                               = 63;
inline constexpr int SendEnterBoardModeMessage                            = 64;
inline constexpr int SendLeavingBoardModeMessage                          = 65;
inline constexpr int EnterBoardModeAckReceivedMessage                     = 66;
inline constexpr int BoardRenamedMessage                                  = 67;
inline constexpr int BoardMovedMessage                                    = 68;
inline constexpr int BoardSwappedMessage                                  = 69;
// The ResponseReceived rows stand side by side from 70 to 75, and only the number tells which
// response a message is.
inline constexpr int SignUpResponseReceivedMessage                        = 70;
inline constexpr int LogInResponseReceivedMessage                         = 71;
inline constexpr int UpdateArtistNameResponseReceivedMessage              = 72;
inline constexpr int UpdateEmailResponseReceivedMessage                   = 73;
inline constexpr int UpdatePasswordResponseReceivedMessage                = 74;
inline constexpr int LogOutResponseReceivedMessage                        = 75;
inline constexpr int ContentReadyMessage                                  = 76;
inline constexpr int DownloadAndUpdateAllOnlineContentIsDoneMessage       = 77;
inline constexpr int DownloadAndUpdateActiveBetaContentIsDoneMessage      = 78;
inline constexpr int CleanDBAndDownloadPublicContentIsDoneMessage         = 79;
// 80 falls among the IsDone rows (77, 78, 79 and 81), so a test for 77 to 81 would take this one
// for a finished download too.
inline constexpr int ProgressUpdateMessage                                = 80;
inline constexpr int DownloadAndUpdatePublicContentIsDoneMessage          = 81;
inline constexpr int DeviceDisconnectedRecievedMessage                    = 82;
inline constexpr int DeviceAppearOfflineMessage                           = 83;
inline constexpr int SyncErrorMessage                                     = 84;
inline constexpr int EnableUserInterfaceMessage                           = 85;
inline constexpr int InitialRequestsHandledMessage                        = 86;
inline constexpr int BoardsContentReadyMessage                            = 87;
inline constexpr int CommandProtocolVersionMessage                        = 88;
inline constexpr int UploadSonoplateToCloudMessage                        = 89;
inline constexpr int DownloadSonoplatesFromCloudMessage                   = 90;
inline constexpr int UserLoggedInToPersonalCloudSolutionMessage           = 91;
// Stands apart from the block that ends at 91, as 92 to 99 have no row. It is the highest number
// in the list and so sets lastType.
inline constexpr int CommandProtocolRequestGivenUpMessage                 = 100;
// clang-format on

// Numbers outside this range have no case in the dispatch.
inline constexpr int firstType = 0;
// Inclusive, and equal to the highest row: a row added above 100 needs this raised with it, or it
// falls outside the range. Lying inside the range does not prove that a row exists, since 95
// passes a test for 0 to 100 and has none. The -1 that getMessageType gives for a message that is
// no BaseMessage lies below firstType.
inline constexpr int lastType = 100;
} // namespace MessageType
