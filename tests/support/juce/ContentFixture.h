// Content databases for tests and benchmarks, filled through the catalogue's own writes: a small named
// one whose rows the storage tests name, and a synthetic one of N presets spread like real content.
#pragma once

#include <utility>
#include <vector>

#include "storage/DBalQueries.h"
#include "storage/EntityLookup.h"

namespace testsupport::fixture
{
// The named database. Times of server content lie in 2024; the templates artist's row is newer, but it
// is editable, so it is no server content time.
inline const juce::String latestServerTime = "2024-06-30T12:00:00.000Z";
inline const juce::String templatesArtistTime = "2030-01-01T00:00:00.000Z";

// Product types and select types.
inline constexpr int pedalType = 1;
inline constexpr int boardType = 2;
inline constexpr int stompSelect = 1;
inline constexpr int multiSelect = 2;

// Products: content id, name.
inline constexpr int ostrelPedal = 41337; // "Ostrel Pedal", editable
inline constexpr int bassX = 45368; // "Bass X", editable
inline constexpr int bassA = 45369; // "bass a", not editable
inline constexpr int silentBox = 50001; // "Silent Box", no presets

// Effects: content id, name.
inline constexpr int harmony = 41348; // "Harmony", editable
inline constexpr int drive = 2446; // "Drive", editable
inline constexpr int driveTwin = 41241; // "Drive Twin", editable
inline constexpr int chorus = 2447; // "Chorus", not editable
inline constexpr int chorusTwin = 41402; // "Chorus Twin", not editable

// Artists: creator id, name.
inline const juce::String anna = "a-anna"; // "Anna Arc"
inline const juce::String bert = "a-bert"; // "Bert Bolt"
inline const juce::String sameOne = "a-same-1"; // "Same Name"
inline const juce::String sameTwo = "a-same-2"; // "Same Name"
inline const juce::String quiet = "a-quiet"; // "Zed Quiet", no presets
inline const juce::String templates = "1210"; // "Templates", editable
inline const juce::String local = "local"; // "Local User"

// Presets (server presets unless said otherwise):
inline const juce::String annaLead = "sp-anna-lead"; // Anna, Ostrel Pedal, Harmony, model 26, "Guitar", favourite and featured, every column set
inline const juce::String annaLow = "sp-anna-low"; // Anna, Bass X, Drive, model 40, "Bass"
inline const juce::String bertClean = "sp-bert-clean"; // Bert, Ostrel Pedal, Harmony, model 26, "Guitar"
inline const juce::String bertDeep = "sp-bert-deep"; // Bert, bass a, Drive, model 41, "Bass", favourite
inline const juce::String sameOneTone = "sp-same-1"; // Same Name (1), Ostrel Pedal, Harmony, model 26, "Guitar"
inline const juce::String sameTwoTone = "sp-same-2"; // Same Name (2), Bass X, Chorus Twin, model 40, "Bass", featured
inline const juce::String templateLead = "T-LEAD"; // Templates, Ostrel Pedal, Harmony, model 26, "Guitar"
inline const juce::String templateChorus = "T-CHORUS"; // Templates, Bass X, Chorus, model 40, "Bass"
inline const juce::String userOrphan = "u-orphan"; // user preset of "local", product -1, effect 0, model 999
inline const juce::String userLead = "u-lead"; // user preset of "local", Ostrel Pedal, Harmony, model 26, name "My Lead"

inline constexpr int presetCount = 10;
inline constexpr int serverPresetCount = 8;
} // namespace testsupport::fixture

namespace testsupport
{
// Creates the named database at file (which must not exist). False when any write failed.
bool createNamedFixtureDatabase (const juce::File& file);

// Creates a database of presetCount presets: about fifty presets per artist, forty products with three
// effects each, guitar, bass and unsegmented presets, favourites and featured presets spread among them;
// besides, syntheticUserPresetCount user presets of "local" (with its artist row), all for product 30000
// and effect 20000.
inline constexpr int syntheticUserPresetCount = 1000;
bool createSyntheticDatabase (const juce::File& file, int presetCount);

// What a synthetic database may hold besides: another number of user presets, and template presets (the
// templates artist "1210", editable, with one readable preset for each effect of every editable product).
struct SyntheticExtras
{
    int userPresetCount = syntheticUserPresetCount;
    bool templatePresets = false;
    int artistCount = 0; // 0: about fifty presets for each artist
};
bool createSyntheticDatabase (const juce::File& file, int presetCount, const SyntheticExtras& extras);

// The effects each product of a synthetic database offers, as the product list names them.
std::vector<std::pair<int, std::vector<int>>> syntheticOfferedEffects();

// Fills the index with every artist, product and effect of the database, as the content index does.
void fillEntityIndex (appdatabase::LocalEntityIndex& index, appdatabase::DBalQueries& database);

// A preset blob of the usual size, its bytes derived from seed.
juce::MemoryBlock presetData (int seed, int size = 504);
} // namespace testsupport
