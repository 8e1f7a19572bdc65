// The parameter meta tables: one constant array of tVZQSpecProp per effect kind and parameter group,
// grouped by device family. Each table ends with a terminating entry (null name, id -1, every other
// field zero or null) after the entries an effect uses (the count noted beside each); nothing may read
// past it. The tables are constant-initialised, so other translation units may use them during their
// static initialisation, and they are compared by address: identical contents in two tables are still
// two tables.
#pragma once

#include "templates/vzq/VZQ.h"

namespace VorrinMetaModels
{
extern const tVZQSpecProp spFxRouterAdvMetaPreset[]; // 14 entries
extern const tVZQSpecProp spFxRouterAdvMetaStatus[]; // 11 entries
extern const tVZQSpecProp DelayMetaPreset[]; // 27 entries
extern const tVZQSpecProp DelayMetaStatus[]; // 3 entries
extern const tVZQSpecProp TapeDelayMetaStatus[]; // 3 entries
extern const tVZQSpecProp TapeDelayMetaPreset[]; // 20 entries
extern const tVZQSpecProp ModMetaPreset[]; // 19 entries
extern const tVZQSpecProp ModMetaStatus[]; // 5 entries
extern const tVZQSpecProp AdvOctaverUpMetaPreset[]; // 11 entries
extern const tVZQSpecProp AdvOctaverUpMetaStatus[]; // 1 entry
extern const tVZQSpecProp OctaverMetaStatus[]; // 1 entry
extern const tVZQSpecProp spFxRouterMetaPreset[]; // 7 entries
extern const tVZQSpecProp spFxRouterMetaStatus[]; // 10 entries
extern const tVZQSpecProp PSHMetaPreset[]; // 46 entries
extern const tVZQSpecProp PSHMetaStatus[]; // 10 entries
extern const tVZQSpecProp spFxRouterAtomicMetaPreset[]; // 9 entries
extern const tVZQSpecProp spFxRouterAtomicMetaStatus[]; // 6 entries
extern const tVZQSpecProp PhaserMetaPreset[]; // 15 entries
extern const tVZQSpecProp PhaserMetaStatus[]; // 2 entries
extern const tVZQSpecProp VibeMetaPreset[]; // 19 entries
extern const tVZQSpecProp VibeMetaStatus[]; // 2 entries
extern const tVZQSpecProp ReverbMetaPreset[]; // 20 entries
extern const tVZQSpecProp ReverbMetaStatus[]; // 2 entries
extern const tVZQSpecProp compressorMetaPreset[]; // 69 entries
extern const tVZQSpecProp compressorMetaStatus[]; // 3 entries
extern const tVZQSpecProp limiterMetaPreset[]; // 4 entries
extern const tVZQSpecProp limiterMetaStatus[]; // 2 entries
extern const tVZQSpecProp TremoloMetaPreset[]; // 21 entries
extern const tVZQSpecProp TremoloMetaStatus[]; // 5 entries
extern const tVZQSpecProp HarmonizerMetaPreset[]; // 20 entries
extern const tVZQSpecProp HarmonizerMetaStatus[]; // 11 entries
extern const tVZQSpecProp OctaverMetaPreset[]; // 64 entries
extern const tVZQSpecProp SustainMetaPreset[]; // 19 entries
extern const tVZQSpecProp SustainMetaStatus[]; // 4 entries
extern const tVZQSpecProp qv4715DelayMetaPreset[]; // 44 entries
extern const tVZQSpecProp qv4715DelayMetaStatus[]; // 4 entries
} // namespace VorrinMetaModels

namespace MetaModels
{
extern const tVZQSpecProp AdvOctaverUpMetaStatus[]; // 1 entry
extern const tVZQSpecProp OctaverUpMetaStatus[]; // 1 entry
extern const tVZQSpecProp HarmonizerMetaStatus[]; // 11 entries
extern const tVZQSpecProp SustainMetaPreset[]; // 19 entries
extern const tVZQSpecProp SustainMetaStatus[]; // 4 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 7 entries
extern const tVZQSpecProp ExtndRouterMetaPreset[]; // 14 entries
extern const tVZQSpecProp AdvRouterExtTapTempoMetaPreset[]; // 14 entries
extern const tVZQSpecProp AdvRouterGlobalTapTempoMetaPreset[]; // 14 entries
extern const tVZQSpecProp AdvRouterVirDSMetaPreset[]; // 14 entries
extern const tVZQSpecProp AdvRouterExtTTVirDSMetaPreset[]; // 14 entries
extern const tVZQSpecProp AdvRouterMetaPreset[]; // 14 entries
extern const tVZQSpecProp ExtndRouterMetaStatus[]; // 11 entries
extern const tVZQSpecProp ReverbMetaStatus[]; // 2 entries
extern const tVZQSpecProp ModMetaStatus[]; // 2 entries
extern const tVZQSpecProp TremoloMetaPreset[]; // 21 entries
extern const tVZQSpecProp AdvRouterExtTapTempoMetaStatus[]; // 13 entries
extern const tVZQSpecProp DelayMetaStatus[]; // 2 entries
extern const tVZQSpecProp TapeDelayMetaStatus[]; // 2 entries
extern const tVZQSpecProp LooperMetaStatus[]; // 4 entries
extern const tVZQSpecProp AdvRouterGlobalTapTempoMetaStatus[]; // 14 entries
extern const tVZQSpecProp RouterMetaStatus[]; // 11 entries
extern const tVZQSpecProp HarmonizerMetaPreset[]; // 20 entries
extern const tVZQSpecProp PSHMetaPreset[]; // 46 entries
extern const tVZQSpecProp AdvRouterMetaStatus[]; // 12 entries
extern const tVZQSpecProp AdvRouterVirDSMetaStatus[]; // 13 entries
extern const tVZQSpecProp AdvRouterExtTTVirDSMetaStatus[]; // 14 entries
extern const tVZQSpecProp InsertRouterMetaPreset[]; // 17 entries
extern const tVZQSpecProp InsertRouterMetaStatus[]; // 13 entries
extern const tVZQSpecProp OverdubMetaPreset[]; // 39 entries
extern const tVZQSpecProp OverdubMetaStatus[]; // 2 entries
extern const tVZQSpecProp DelayMetaPreset[]; // 27 entries
extern const tVZQSpecProp ModMetaPreset[]; // 19 entries
extern const tVZQSpecProp ReverbMetaPreset[]; // 20 entries
extern const tVZQSpecProp TapeDelayMetaPreset[]; // 20 entries
extern const tVZQSpecProp AdvOctaverUpMetaPreset[]; // 11 entries
extern const tVZQSpecProp OctaverUpMetaPreset[]; // 10 entries
extern const tVZQSpecProp LooperMetaPreset[]; // 1 entry
extern const tVZQSpecProp OctaverMetaPreset[]; // 64 entries
} // namespace MetaModels

extern const tVZQSpecProp LimiterMetaPreset[]; // 4 entries
extern const tVZQSpecProp LimiterLowThresholdMetaPreset[]; // 4 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 7 entries
extern const tVZQSpecProp CompGateMetaPreset[]; // 69 entries

namespace DORVANE
{
extern const tVZQSpecProp LooperMetaPreset[]; // 1 entry
extern const tVZQSpecProp AudioTapMetaPreset[]; // 1 entry
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp DelayMetaPreset[]; // 20 entries
} // namespace DORVANE

namespace DORVANEJ7
{
extern const tVZQSpecProp LooperMetaPreset[]; // 1 entry
extern const tVZQSpecProp AudioTapMetaPreset[]; // 1 entry
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp DelayMetaPreset[]; // 20 entries
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
} // namespace DORVANEJ7

namespace DORVANEMINI
{
extern const tVZQSpecProp AudioTapMetaPreset[]; // 1 entry
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp DelayMetaPreset[]; // 20 entries
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
} // namespace DORVANEMINI

namespace DORVANEEXTREME
{
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp DelayMetaPreset[]; // 20 entries
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
} // namespace DORVANEEXTREME

namespace TAVRILMINI
{
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
} // namespace TAVRILMINI

namespace BEXLINMINI
{
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
} // namespace BEXLINMINI

namespace MURLOMINI
{
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
} // namespace MURLOMINI

namespace PLRMINI
{
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp ReverbMetaPreset[]; // 21 entries
} // namespace PLRMINI

namespace TAVRIL
{
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
} // namespace TAVRIL

namespace BEXLIN
{
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
} // namespace BEXLIN

namespace MURLO
{
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
} // namespace MURLO

namespace ZUNKA
{
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
} // namespace ZUNKA

namespace PLR
{
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp ReverbMetaPreset[]; // 21 entries
} // namespace PLR

namespace HARNEL
{
extern const tVZQSpecProp ChorusMetaPreset[]; // 19 entries
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp UniVibeMetaPreset[]; // 16 entries
} // namespace HARNEL

namespace GORLIN
{
extern const tVZQSpecProp RouterMetaPreset[]; // 9 entries
extern const tVZQSpecProp PhaserMetaPreset[]; // 14 entries
} // namespace GORLIN
