// The identity and device-capability columns of the product table: the 52 records in table order.
#include "products/ProductTableBuilder.h"

#include <stdexcept>

namespace productDefinitions::tableColumns
{
namespace
{
// One record's identity columns. The order of the rows becomes the table order, and each variant
// is listed after its main record, so a search by content id that takes the first match lands on
// the main record.
struct IdentityRow
{
    // Joins this row to its capability row and is the key recordWithMidiId searches for. Each id
    // occurs once, and 257 and 258 do not fit in a byte.
    int midiId;
    // Shared by a main record and its variants, so it does not identify a single record: 1071
    // stands on the rows of 103, 111, 113 and 8.
    int cmsProductId;
    // Where set, it is the id of a main record and not of another variant, so one step up is
    // enough.
    int parentMidiId; // -1: a main record
    const char* productName;
    // Four characters in every row. Variants repeat the short name of their main record, so it is
    // no key either.
    const char* shortName;
    const char* displayName;
};

// boards: numberOfBoards 0 means none. flags: the eight capability flags in field order, a letter
// for true and a dash for false (E K X D M S F N).
struct CapabilityRow
{
    // Must equal the midiId of the identity row at the same index, or the build throws.
    int midiId;
    int discoveryIntervalMs;
    int numberOfBoards;
    // -1 in the rows without boards. In the four rows with boards it equals numberOfEffectSlots,
    // for example 5 and 5 for 52.
    int slotsPerBoard;
    bool boardsCanBeDragged;
    // Can exceed 1 without boards: 16 has three effect slots and numberOfBoards 0.
    int numberOfEffectSlots;
    // -1 goes with an empty presetSlots; in the other rows it is the length of that list, such as
    // 4 for { 7, 8, 9, 10 }. The build copies the two independently, so change them together.
    int numberOfPresetSlots;
    // The slot numbers themselves, which need not start at 0 or 1: 42 has 4, 5 and 6.
    std::vector<int> presetSlots;
    const char* flags;
    // True in the eight rows named BassProduct, including 29, which is a main record with a
    // content id of its own.
    bool splitLongStoreMessages;
    bool usesIdentityDiscovery;
    // Exactly one of this and usesIdentityDiscovery is true in each row; 54 and 258 are the two
    // with the command protocol.
    bool usesCommandProtocol;
    // 0 except for 16, which has 1, and for 52 and 257, which have 2.
    int toggleSwitchMode;
};

// Values that few records need, kept out of the capability table. Rows are matched by MIDI id and
// not by position, so their order does not matter.
struct ReservedRow
{
    int midiId;
    bool reservedFlag;
    int reservedValue;
};
} // namespace

// Checks and converts in one pass. The position decides which flag is meant and the letter only
// confirms it: "EK-D----" sets flags 0, 1 and 3, while "KE-D----" throws at position 0 because E
// is expected there. Lower-case letters throw too.
std::array<bool, numberOfCapabilityFlags> capabilityFlagsFromText (const char* text)
{
    // One letter per flag. A new flag needs a letter here, a longer text in each capability row
    // and an assignment in identitiesAndCapabilities.
    static constexpr char letters[] = "EKXDMSFN";
    std::array<bool, numberOfCapabilityFlags> flags {};

    for (std::size_t i = 0; i < flags.size(); ++i)
    {
        // Comes before the other reads of text[i], so a null text throws and a short one stops at
        // its terminator instead of being read past its end. "EK-D" fails at i = 4.
        if (text == nullptr || text[i] == 0)
            throw std::logic_error ("capability flags too short");

        // Refusing a wrong letter, instead of reading it as false, turns a slipped column into an
        // error and not into a silently lost capability.
        if (text[i] != '-' && text[i] != letters[i])
            throw std::logic_error (std::string ("capability flag out of place: ") + text);

        // Only the expected letter or a dash gets this far, so false here means a dash.
        flags[i] = text[i] == letters[i];
    }

    // The loop has seen a non-zero character at every flag position, so the next one is at worst
    // the terminator and may be read. A ninth character, as in "EK-D-----", throws.
    if (text[flags.size()] != 0)
        throw std::logic_error (std::string ("capability flags too long: ") + text);

    return flags;
}

// Pairs the two big tables by index, builds one record from each pair, then patches the few
// records that have extra values. A row out of order, a malformed flags text or an id without a
// record throws, so the caller gets either the full list or nothing.
std::vector<ProductDefinition> identitiesAndCapabilities()
{
    // clang-format off
    const IdentityRow identities[] = {
        // midiId, cmsProductId, parentMidiId, productName, shortName, displayName
        { 115,  3762,  -1, productNames::DorvaneJ7Delay,            "DVJ7", "Dorvane J7" },              //  0
        {   9,  3762, 115, productNames::DorvaneJ7Delay,            "DVJ7", "Dorvane J7" },              //  1
        {  16, 28649,  -1, productNames::DorvaneTripleDelay,        "DV3D", "DorVane Triple Delay" },    //  2
        { 103,  1071,  -1, productNames::DorvaneDelay,              "DVDe", "Dorvane Delay App" },       //  3
        { 111,  1071, 103, productNames::DorvaneDelay,              "DVDe", "Dorvane Delay App" },       //  4
        { 113,  1071, 103, productNames::DorvaneDelay,              "DVDe", "Dorvane Delay App" },       //  5
        {   8,  1071, 103, productNames::DorvaneDelay,              "DVDe", "Dorvane Delay App" },       //  6
        { 104,  1098,  -1, productNames::TavrilChorus,              "Tavr", "Tavril Chorus" },           //  7
        { 114,  1098, 104, productNames::TavrilChorus,              "Tavr", "Tavril Chorus" },           //  8
        {  10, 26104,  -1, productNames::TavrilMiniChorus,          "TaMi", "Tavril Mini" },             //  9
        { 106,  1100,  -1, productNames::BexlinVibrato,             "Bexl", "Bexlin Vibrato App" },      // 10
        {  12, 26106,  -1, productNames::BexlinMiniVibrato,         "BexM", "Bexlin Mini" },             // 11
        { 105,  1099,  -1, productNames::MurloFlanger,              "MFla", "Murlo Flanger App" },       // 12
        {  11, 26108,  -1, productNames::MurloMiniFlanger,          "MMin", "Murlo Mini" },              // 13
        { 109,  1384,  -1, productNames::TheLummet,                 "Lumm", "The Lummet App" },          // 14
        { 107,  1072,  -1, productNames::PelloraReverb,             "PLR1", "Pellora Reverb App" },      // 15
        { 110,  1072, 107, productNames::PelloraReverb,             "PLR1", "Pellora Reverb App" },      // 16
        { 112,  1072, 107, productNames::PelloraReverb,             "PLR1", "Pellora Reverb App" },      // 17
        {   7,  1072, 107, productNames::PelloraReverb,             "PLR1", "Pellora Reverb App" },      // 18
        { 121, 22540,  -1, productNames::PelloraMiniReverb,         "PLRM", "PLR Mini" },                // 19
        {   3, 24589,  -1, productNames::DorvaneMiniDelay,          "DVMi", "DorVane Mini" },            // 20
        {  20, 32493,  -1, productNames::GorlinPhaser,              "GPha", "Gorlin Phaser App" },       // 21
        {  21, 32523,  -1, productNames::HarnelVibe,                "HVib", "Harnel Vibe App" },         // 22
        {  14, 34450,  -1, productNames::BassProduct,               "Bass", "Bass product" },            // 23
        {  15, 34450,  14, productNames::BassProduct,               "Bass", "Bass product" },            // 24
        { 116, 34450,  14, productNames::BassProduct,               "Bass", "Bass product" },            // 25
        { 124, 34450,  14, productNames::BassProduct,               "Bass", "Bass product" },            // 26
        { 125, 34450,  14, productNames::BassProduct,               "Bass", "Bass product" },            // 27
        { 126, 34450,  14, productNames::BassProduct,               "Bass", "Bass product" },            // 28
        {   1, 34450,  14, productNames::BassProduct,               "Bass", "Bass product" },            // 29
        {  29, 42755,  -1, productNames::BassProduct,               "Bass", "Bass product" },            // 30
        {  23, 35507,  -1, productNames::KorVelCompressor,          "KorC", "Korvel" },                  // 31
        {  25, 35505,  -1, productNames::AmbrelNoiseGate,           "ANoi", "Ambrel" },                  // 32
        {  24, 35503,  -1, productNames::NolvarCompressor,          "Nolv", "Nolvar" },                  // 33
        {  28, 37076,  -1, productNames::RombelOctaver,             "Romb", "Rombel" },                  // 34
        {  33, 40884,  -1, productNames::Pellora2Reverb,            "PLR2", "PLR 2" },                   // 35
        {  13, 39518,  -1, productNames::RombelMiniOctaver,         "RomM", "Rombel Mini" },             // 36
        {  37, 39520,  -1, productNames::KorVelMiniCompressor,      "KoMi", "Korvel Mini" },             // 37
        {  39, 41349,  -1, productNames::YarlowTapTremolo,          "Yarl", "Yarlow" },                  // 38
        {  35, 41403,  -1, productNames::Dorvane2Delay,             "DV2D", "Dorvane 2 Delay" },         // 39
        {  26, 41337,  -1, productNames::OstrelHarmony,             "Ostr", "Ostrel" },                  // 40
        {  42, 44426,  -1, productNames::CadrelPitchShifter,        "Cadr", "Cadrel" },                  // 41
        {  41, 43265,  -1, productNames::Pellora2J7Reverb,          "P2J7", "PLR 2 J7" },                // 42
        {  40, 43267,  -1, productNames::Dorvane2J7Delay,           "D2J7", "Dorvane 2 J7 Delay" },      // 43
        {  43, 47189,  -1, productNames::Dorvane2MiniDelay,         "DV2M", "Dorvane 2 Mini Delay" },    // 44
        {  44, 47191,  -1, productNames::Pellora2MiniReverb,        "PL2M", "Pellora 2 Mini Reverb" },   // 45
        {  52, 45368,  -1, productNames::OrbaltJ9,                  "OrJ9", "Orbalt" },                  // 46
        { 257, 47966,  -1, productNames::OrbaltJ6,                  "OrJ6", "Orbalt J6" },               // 47
        {  62, 47973,  -1, productNames::ElvarnSampleSustainer,     "Elvr", "Elvarn" },                  // 48
        {  63, 47989,  -1, productNames::ElvarnMiniSampleSustainer, "ElvM", "Elvarn Mini" },             // 49
        {  54, 47971,  -1, productNames::FortySevenFifteenDelay,    "4715", "4715P Delay" },             // 50
        { 258, 47991,  -1, productNames::OrbaltJ2,                  "OrJ2", "Orbalt J2" },               // 51
    };

    // Keeps the row order of identities. A new record needs a row in both tables at the same
    // position; the index comments at the line ends are only for reading and nothing checks them.
    const CapabilityRow capabilities[] = {
        // midiId, discoveryIntervalMs, numberOfBoards, slotsPerBoard, draggable, numberOfEffectSlots,
        // numberOfPresetSlots, presetSlots, flags, split, identity discovery, command protocol, toggleSwitchMode
        { 115,  10,   0, -1, false, 1,  4, { 7, 8, 9, 10 },             "E--D----", false, true,  false, 0 }, // 0
        {   9,  10,   0, -1, false, 1,  4, { 7, 8, 9, 10 },             "E--D----", false, true,  false, 0 }, // 1
        {  16,  10,   0, -1, false, 3,  4, { 7, 8, 9, 10 },             "EK-D----", false, true,  false, 1 }, // 2
        { 103,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 3
        { 111,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 4
        { 113,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 5
        {   8,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 6
        { 104,  10,   0, -1, false, 1,  1, { 1 },                       "EK-D----", false, true,  false, 0 }, // 7
        { 114,  10,   0, -1, false, 1,  1, { 1 },                       "EK-D----", false, true,  false, 0 }, // 8
        {  10,  10,   0, -1, false, 1,  1, { 0 },                       "EK------", false, true,  false, 0 }, // 9
        { 106,  10,   0, -1, false, 1,  1, { 1 },                       "EK-D----", false, true,  false, 0 }, // 10
        {  12,  10,   0, -1, false, 1,  1, { 0 },                       "EK------", false, true,  false, 0 }, // 11
        { 105,  10,   0, -1, false, 1,  1, { 1 },                       "EK-D----", false, true,  false, 0 }, // 12
        {  11,  10,   0, -1, false, 1,  1, { 0 },                       "EK------", false, true,  false, 0 }, // 13
        { 109,  10,   0, -1, false, 1,  1, { 6 },                       "EK-D----", false, true,  false, 0 }, // 14
        { 107,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 15
        { 110,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 16
        { 112,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 17
        {   7,  10,   0, -1, false, 1,  1, { 10 },                      "EK-D----", false, true,  false, 0 }, // 18
        { 121,  10,   0, -1, false, 1,  1, { 0 },                       "EK------", false, true,  false, 0 }, // 19
        {   3,  10,   0, -1, false, 1,  1, { 0 },                       "EK------", false, true,  false, 0 }, // 20
        {  20,  10,   0, -1, false, 1,  1, { 1 },                       "EK-D----", false, true,  false, 0 }, // 21
        {  21,  10,   0, -1, false, 1,  1, { 1 },                       "EK-D----", false, true,  false, 0 }, // 22
        {  14,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 23
        {  15,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 24
        { 116,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 25
        { 124,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 26
        { 125,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 27
        { 126,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 28
        {   1,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 29
        {  29,  10,   0, -1, false, 1, -1, {},                          "-K------", true,  true,  false, 0 }, // 30
        {  23,  10,   0, -1, false, 1,  1, { 1 },                       "E--D----", false, true,  false, 0 }, // 31
        {  25,  10,   0, -1, false, 1,  1, { 1 },                       "E--D----", false, true,  false, 0 }, // 32
        {  24,  10,   0, -1, false, 1,  1, { 1 },                       "E-------", false, true,  false, 0 }, // 33
        {  28,  10,   0, -1, false, 1,  1, { 1 },                       "E--D----", false, true,  false, 0 }, // 34
        {  33,  10,   0, -1, false, 1,  3, { 8, 9, 10 },                "EK-D----", false, true,  false, 0 }, // 35
        {  13,  10,   0, -1, false, 1,  1, { 1 },                       "E-------", false, true,  false, 0 }, // 36
        {  37,  10,   0, -1, false, 1,  1, { 1 },                       "E-------", false, true,  false, 0 }, // 37
        {  39,  10,   0, -1, false, 1,  1, { 1 },                       "E--D----", false, true,  false, 0 }, // 38
        {  35,  10,   0, -1, false, 1,  3, { 8, 9, 10 },                "E--D----", false, true,  false, 0 }, // 39
        {  26,  10,   0, -1, false, 1,  3, { 8, 9, 10 },                "E--D----", false, true,  false, 0 }, // 40
        {  42,  10,   0, -1, false, 1,  3, { 4, 5, 6 },                 "E--D----", false, true,  false, 0 }, // 41
        {  41,  10,   0, -1, false, 1,  6, { 10, 11, 12, 13, 14, 15 },  "EKXD----", false, true,  false, 0 }, // 42
        {  40,  10,   0, -1, false, 1,  6, { 10, 11, 12, 13, 14, 15 },  "E-XD----", false, true,  false, 0 }, // 43
        {  43,  60,   0, -1, false, 1,  1, { 1 },                       "E-------", false, true,  false, 0 }, // 44
        {  44,  10,   0, -1, false, 1,  1, { 1 },                       "E-------", false, true,  false, 0 }, // 45
        {  52, 200, 127,  5, true,  5, -1, {},                          "E-X-MSFN", false, true,  false, 2 }, // 46
        { 257, 200, 127,  3, true,  3, -1, {},                          "E---MSFN", false, true,  false, 2 }, // 47
        {  62,  10,   0, -1, false, 1,  3, { 4, 5, 6 },                 "EK-D----", false, true,  false, 0 }, // 48
        {  63,  10,   0, -1, false, 1,  1, { 1 },                       "E-------", false, true,  false, 0 }, // 49
        {  54, 200,  64,  2, true,  2, -1, {},                          "E-X-MSFN", false, false, true,  0 }, // 50
        { 258, 200,  14,  1, false, 1, -1, {},                          "E----SFN", false, false, true,  0 }, // 51
    };

    // The three multi-effect boards; every other record keeps false and -1.
    const ReservedRow reserved[] = {
        {  52, true,  23 },
        { 257, true,  23 },
        { 258, true, 251 },
    };
    // clang-format on

    static_assert (std::size (identities) == std::size (capabilities));

    std::vector<ProductDefinition> records;
    // The final count is known, so the vector allocates once and growth moves no records.
    records.reserve (std::size (identities));

    // One bound serves both arrays because the static_assert above makes their lengths equal.
    for (std::size_t i = 0; i < std::size (identities); ++i)
    {
        const auto& identity = identities[i];
        const auto& capability = capabilities[i];

        // Equal lengths do not prove equal order. If the rows of 115 and 9 were swapped in one
        // table, this would throw at i = 0 instead of giving 115 the capabilities of 9. When the
        // table is built during static initialisation, an escaping exception ends the program at
        // start-up.
        if (capability.midiId != identity.midiId)
            throw std::logic_error ("capability row out of order: " + std::to_string (capability.midiId));

        // A new object in each pass, so no value carries over from the row before.
        ProductDefinition record;
        record.midiId = identity.midiId;
        record.cmsProductId = identity.cmsProductId;
        // Derived from the parent id so that the two cannot disagree: 9 has parent 115 and becomes
        // a variant, while 115 has -1 and stays a main record.
        record.isVariant = identity.parentMidiId != -1;
        record.parentMidiId = identity.parentMidiId;
        record.productName = identity.productName;
        record.shortName = identity.shortName;
        record.displayName = identity.displayName;

        record.discoveryIntervalMs = capability.discoveryIntervalMs;
        // Derived in the same way: the 127 boards of 52 give true, 0 gives false.
        record.hasBoards = capability.numberOfBoards > 0;
        record.boardsCanBeDragged = capability.boardsCanBeDragged;
        record.numberOfBoards = capability.numberOfBoards;
        record.slotsPerBoard = capability.slotsPerBoard;
        record.numberOfEffectSlots = capability.numberOfEffectSlots;
        record.numberOfPresetSlots = capability.numberOfPresetSlots;
        record.presetSlots = capability.presetSlots;

        // Throws on a malformed text before the record joins the table. For 52, "E-X-MSFN" gives
        // true at 0, 2, 4, 5, 6 and 7.
        const auto flags = capabilityFlagsFromText (capability.flags);
        // The indexes follow the letters E K X D M S F N. Reordering the letters and the texts
        // without these eight lines would still compile and run, but would set the wrong
        // capabilities.
        record.hasSonoplateEditor = flags[0];
        record.knobsDriveParameters = flags[1];
        record.hasExpressionPedalInput = flags[2];
        record.hasDipSwitches = flags[3];
        record.mirrorsLibraryOnDevice = flags[4];
        record.serialNumberIsText = flags[5];
        record.firmwareVersionIsDotted = flags[6];
        record.sonoplatesNeedConnection = flags[7];

        record.splitLongStoreMessages = capability.splitLongStoreMessages;
        record.usesIdentityDiscovery = capability.usesIdentityDiscovery;
        record.usesCommandProtocol = capability.usesCommandProtocol;
        record.toggleSwitchMode = capability.toggleSwitchMode;

        // The move avoids copying the preset slot list and the other contents; record is not read
        // again before it goes out of scope.
        records.push_back (std::move (record));
    }

    // Has to follow the loop, because recordWithMidiId finds only records that are already in the
    // vector.
    for (const auto& row : reserved)
    {
        // Must be a reference: a copy would take the values and be dropped. It stays valid because
        // nothing is added to records any more.
        auto& record = recordWithMidiId (records, row.midiId);
        record.reservedFlag = row.reservedFlag;
        record.reservedValue = row.reservedValue;
    }

    // Found by id and not by index 46, so inserting rows above does not move the address to
    // another record.
    recordWithMidiId (records, 52).productPageUrl = defaultOrbaltJ9ProductPageUrl;

    return records;
}
} // namespace productDefinitions::tableColumns
