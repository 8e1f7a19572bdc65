// The panel columns of the product table: the knobs the modifier view draws, the labels the board
// knobs take per template, the status switches and device settings of the settings tab, and the
// hardware-status parser each product needs.
#include "products/HardwareStatusParserNames.h"
#include "products/ProductTableBuilder.h"

#include "framework/datamodel/FrameworkConstants.h"
#include "templates/SonoplateEffectTemplateNames.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace productDefinitions::tableColumns
{
namespace
{
namespace T = SonoplateEffectTemplateNames;

// Coordinates of one knob on the drawing. In layout B the single knob at y 104 stands above the
// two at y 168, so y grows downwards.
struct Position
{
    int x;
    int y;
};

// Knob positions on the panel drawing, in panel units, in list order. Products share five layouts.
enum class Layout
{
    A, // four knobs, two rows
    B, // three knobs, one above two
    C, // five knobs
    D, // one knob
    E // three knobs in a row (the boards)
};

// The position at index i belongs to the name and the kind digit at index i of a KnobRow. Changing
// the order of the points here therefore moves the knobs of each product that uses the layout.
std::vector<Position> positionsOf (Layout layout)
{
    // clang-format off
    switch (layout)
    {
        // Runs left to right through the upper row, then the lower one. MIDI id 115 thus has
        // "Delay" and "Feedback" on top and "Delay level" and "Looper level" below.
        case Layout::A: return { { 10, 104 }, { 76, 104 }, { 10, 168 }, { 76, 168 } };
        case Layout::B: return { { 41, 104 }, { 10, 168 }, { 76, 168 } };
        // The corners of layout A with an extra knob between the rows. That knob is third in the
        // list, so "Tone" of MIDI id 109 lands on 57, 126 and "FX Level" on 10, 168.
        case Layout::C: return { { 10, 104 }, { 76, 104 }, { 57, 126 }, { 10, 168 }, { 76, 168 } };
        case Layout::D: return { { 41, 121 } };
        // Same left edge and spacing as the upper row of layout A, carried on by another 66 units:
        // 10, 76, 142.
        case Layout::E: return { { 10, 104 }, { 76, 104 }, { 142, 104 } };
    }
    // clang-format on

    throw std::logic_error ("unknown knob layout");
}

// kinds: one digit per knob, '0' assignable, '1' fixed, '2' the toggle switch (assignable).
struct KnobRow
{
    // Identifies the record that receives the knobs, and also appears in the error messages of
    // knobsOf.
    int midiId;
    Layout layout;
    // Needs exactly as many entries as the layout has positions, in the same order; knobsOf
    // enforces this.
    std::vector<const char*> names;
    // Written as text so that it lines up with the names: "0010" for MIDI id 104 makes the third
    // knob, "FX Level", fixed and the other three assignable.
    const char* kinds;
};

// A board knob's label per template: the three labels of "Knob 1" to "Knob 3".
struct BoardLabelRow
{
    // Becomes the key under which each of the three knobs stores its label.
    const char* templateName;
    // Give all three labels in each row. A shorter list still compiles, but the missing entries
    // would be null pointers.
    std::array<const char*, 3> labels;
};

// One switch of one product. A product with several switches has several rows, and their order in
// the table is the order in the record.
struct StatusSwitchRow
{
    int midiId;
    const char* name;
    int algoId;
    // Has a meaning only together with the product: 26 is the external tap tempo for MIDI id 35,
    // the global tap tempo for 40 and kill dry for 44.
    int parameterId;
    const char* controlType;
};

// Turned round compared with the other rows: one parser setup lists the products that share it.
// The same parser may appear in several rows with a different argument or flag.
struct ParserRow
{
    const char* parserName;
    int arg;
    bool flag;
    // A product should stand in one row only, since a later row would overwrite the parser fields
    // set by an earlier one.
    std::vector<int> midiIds;
};

// Combines the three parallel lists of a row, positions, names and kinds, into one knob per index.
// A row that does not fit throws before any knob is handed back, so a record never receives a
// partial list from here.
std::vector<ProductKnobData> knobsOf (const KnobRow& row)
{
    const auto positions = positionsOf (row.layout);

    // Protects the indexing in the loop below, which trusts the three lengths to agree. MIDI id
    // 109 passes with five positions, five names and the five digits "00211".
    if (row.names.size() != positions.size() || std::strlen (row.kinds) != positions.size())
        throw std::logic_error ("knob row of MIDI id " + std::to_string (row.midiId) + " does not fit its layout");

    std::vector<ProductKnobData> knobs;

    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const auto kind = row.kinds[i];

        // Accepts the digits '0' to '2' only. A new kind needs this bound raised as well as a new
        // digit in the rows.
        if (kind < '0' || kind > '2')
            throw std::logic_error ("knob kind out of range for MIDI id " + std::to_string (row.midiId));

        // Subtracting '0' turns the digit into its number, so '2' is stored as 2. The label map
        // starts empty and is filled for the boards by addBoardLabels.
        knobs.push_back ({ row.names[i], positions[i].x, positions[i].y, kind - '0', {} });
    }

    return knobs;
}

// Works on knobs that are already in the record and adds to their label maps, leaving name,
// position and kind untouched. It must follow the assignment from knobsOf.
void addBoardLabels (ProductDefinition& record, const std::vector<BoardLabelRow>& rows)
{
    // The label rows hold three entries each and index the knobs directly, so fewer knobs would be
    // read out of range. The check also catches a call made before the knobs are set.
    if (record.knobs.size() != 3)
        throw std::logic_error ("board labels for a record without three knobs");

    // Label i goes to knob i under the template's name. For T::VorrinOstrelHarmonizer on MIDI id
    // 52, "Knob 1" gets "Mix", "Knob 2" gets "Key" and "Knob 3" gets "Scale".
    for (const auto& row : rows)
        for (std::size_t knob = 0; knob < row.labels.size(); ++knob)
            record.knobs[knob].templateParameterNames.emplace (row.templateName, row.labels[knob]);
}

// Builds a writable group that holds a single setting with only its key filled in; the setting's
// other members keep their defaults.
framework::datamodel::SettingsGroup productSettingsGroup (const char* key)
{
    framework::datamodel::SettingsGroup group;
    group.name = framework::datamodel::keys::groupNames::productSettings;
    group.readonly = false;
    // The empty setting has to be added first, because the next line writes the key through
    // back(), which is undefined on an empty vector.
    group.settings.push_back ({});
    group.settings.back().key = key;
    return group;
}
} // namespace

// Expects the records to exist already and fills them by MIDI id. Knobs, settings groups and
// parser fields are assigned, but status switches are appended, so calling this twice on the same
// records would list each switch twice.
void addPanels (std::vector<ProductDefinition>& records)
{
    using L = Layout;

    // clang-format off
    const KnobRow knobRows[] = {
        // midiId, layout, names in list order, kinds; the bass records and the 4715P delay have no knobs
        { 115, L::A, { "Delay", "Feedback", "Delay level", "Looper level" },  "0001" },  //  0
        {   9, L::A, { "Time", "Feedback", "Delay level", "Looper level" },   "0001" },  //  1
        {  16, L::A, { "Time", "Repeats", "Mix", "Subdiv" },                  "0001" },  //  2
        { 103, L::A, { "Delay", "Feedback", "FX Level", "Type" },             "0011" },  //  3
        { 111, L::A, { "Time", "Feedback", "Level", "Type" },                 "0011" },  //  4
        { 113, L::A, { "Delay", "Feedback", "FX Level", "Type" },             "0011" },  //  5
        {   8, L::A, { "Time", "Feedback", "Level", "Type" },                 "0011" },  //  6
        { 104, L::A, { "Speed", "Depth", "FX Level", "Tone" },                "0010" },  //  7
        { 114, L::A, { "Speed", "Depth", "FX Level", "Tone" },                "0010" },  //  8
        {  10, L::B, { "Depth", "Speed", "FX Level" },                        "000" },   //  9
        { 106, L::A, { "Speed", "Depth", "Rise Time", "Tone" },               "0000" },  // 10
        {  12, L::B, { "Depth", "Speed", "Ramp" },                            "000" },   // 11
        { 105, L::A, { "Speed", "Depth", "Feedback", "Delay Time" },          "0000" },  // 12
        {  11, L::B, { "Depth", "Speed", "Feedback" },                        "000" },   // 13
        { 109, L::C, { "Speed", "Depth", "Tone", "FX Level", "Type" },        "00211" }, // 14
        { 107, L::A, { "Decay", "Tone", "FX Level", "Type" },                 "0011" },  // 15
        { 110, L::A, { "Decay", "Tone", "Mix", "Type" },                      "0011" },  // 16
        { 112, L::A, { "Decay", "Tone", "FX Level", "Type" },                 "0011" },  // 17
        {   7, L::A, { "Decay", "Tone", "Mix", "Type" },                      "0011" },  // 18
        { 121, L::D, { "Reverb" },                                            "0" },     // 19
        {   3, L::B, { "Delay", "Feedback", "FX Level" },                     "000" },   // 20
        {  20, L::A, { "Speed", "Depth", "Feedback", "Mix" },                 "0000" },  // 21
        {  21, L::B, { "Speed", "Intensity", "Volume" },                      "000" },   // 22
        {  23, L::A, { "Sustain", "Level", "Attack", "Blend" },               "0000" },  // 31
        {  25, L::B, { "Threshold", "Damp", "Decay" },                        "000" },   // 32
        {  24, L::D, { "Compression" },                                       "0" },     // 33
        {  28, L::A, { "Dry", "Up", "Sub", "Sub 2" },                         "0000" },  // 34
        {  33, L::A, { "Decay", "Tone", "Level", "Type" },                    "0001" },  // 35
        {  13, L::B, { "Dry", "Sub", "Up" },                                  "000" },   // 36
        {  37, L::B, { "Sustain", "Attack", "Level" },                        "000" },   // 37
        {  39, L::A, { "Speed", "Depth", "Volume", "Subdiv" },                "0001" },  // 38
        {  35, L::A, { "Delay", "Feedback", "Level", "Type" },                "0001" },  // 39
        {  26, L::A, { "Key", "Scale", "Mix", "Harmony" },                    "1101" },  // 40
        {  42, L::A, { "FX Type", "Voice 1", "Mix", "Voice 2" },              "1101" },  // 41
        {  41, L::A, { "Decay", "Pre delay", "Tone", "Level" },               "0000" },  // 42
        {  40, L::A, { "Subdiv", "Delay", "Feedback", "Level" },              "1000" },  // 43
        {  43, L::B, { "Delay", "Feedback", "Level" },                        "000" },   // 44
        {  44, L::B, { "Decay", "Tone", "Level" },                            "000" },   // 45
        {  52, L::E, { "Knob 1", "Knob 2", "Knob 3" },                        "000" },   // 46
        { 257, L::E, { "Knob 1", "Knob 2", "Knob 3" },                        "000" },   // 47
        {  62, L::A, { "Decay", "Level", "Fade in", "Type" },                 "0001" },  // 48
        {  63, L::B, { "Level", "Fade in", "Decay" },                         "000" },   // 49
        { 258, L::E, { "Knob 1", "Knob 2", "Knob 3" },                        "000" },   // 51
    };

    // The J9 and J6 boards: the templates the library shows; the hidden ones keep "Knob 1" to "Knob 3".
    const std::vector<BoardLabelRow> pedalBoardLabels = {
        { T::VorrinDorvane2Delay,      { "Delay",     "Feedback",  "FX Level" } },
        { T::VorrinCadrelPitchShifter, { "Mix",       "Voice 1",   "Voice 2" } },
        { T::VorrinTavrilChorus,       { "Depth",     "Speed",     "FX Level" } },
        { T::VorrinGorlin2Phaser,      { "Speed",     "Depth",     "Feedback" } },
        { T::VorrinHarnelVibe,         { "Speed",     "Intensity", "Volume" } },
        { T::VorrinPLR2Reverb,         { "Decay",     "Tone",      "FX Level" } },
        { T::VorrinKorVelCompressor,   { "Sustain",   "Attack",    "Level" } },
        { T::VorrinYarlowTremolo,      { "Speed",     "Depth",     "Volume" } },
        { T::VorrinOstrelHarmonizer,   { "Mix",       "Key",       "Scale" } },
        { T::VorrinAmbrelNoiseGate,    { "Threshold", "Damp",      "Decay" } },
        { T::VorrinBexlinVibrato,      { "Depth",     "Speed",     "Ramp" } },
        { T::VorrinRombelOctaver,      { "Dry",       "Sub",       "Up" } },
        { T::VorrinMurloFlanger,       { "Depth",     "Speed",     "Feedback" } },
        { T::VorrinIstvelDelay,        { "Delay",     "Feedback",  "FX Level" } },
        { T::VorrinElvarnSustainer,    { "A",         "B",         "C" } },
    };

    // The J2 board labels its knobs A, B and C under every template the library shows.
    const std::vector<BoardLabelRow> smallBoardLabels = {
        { T::VorrinDorvane2Delay,      { "A", "B", "C" } },
        { T::VorrinCadrelPitchShifter, { "A", "B", "C" } },
        { T::VorrinTavrilChorus,       { "A", "B", "C" } },
        { T::VorrinGorlin2Phaser,      { "A", "B", "C" } },
        { T::VorrinHarnelVibe,         { "A", "B", "C" } },
        { T::VorrinPLR2Reverb,         { "A", "B", "C" } },
        { T::VorrinKorVelCompressor,   { "A", "B", "C" } },
        { T::VorrinYarlowTremolo,      { "A", "B", "C" } },
        { T::VorrinOstrelHarmonizer,   { "A", "B", "C" } },
        { T::VorrinAmbrelNoiseGate,    { "A", "B", "C" } },
        { T::VorrinBexlinVibrato,      { "A", "B", "C" } },
        { T::VorrinRombelOctaver,      { "A", "B", "C" } },
        { T::VorrinMurloFlanger,       { "A", "B", "C" } },
        { T::VorrinIstvelDelay,        { "A", "B", "C" } },
        { T::VorrinDrovan2Doubler,     { "A", "B", "C" } },
        { T::VorrinElvarnSustainer,    { "A", "B", "C" } },
    };

    namespace S = StatusParameterToControl;
    namespace C = ProductControlType;

    // Rows of the same product are appended from top to bottom, so MIDI id 43 shows bypass, kill
    // dry and WEMP in that order. Reordering its rows changes the display.
    const StatusSwitchRow statusSwitchRows[] = {
        // midiId, name, algoId, parameterId, controlType; in display order per record
        { 33, S::wemp,             0, 23, C::onOffSwitch },      // 35
        { 35, S::wemp,             0, 23, C::onOffSwitch },      // 39
        { 35, S::externalTapTempo, 0, 26, C::onOffSwitch },      // 39
        { 26, S::wemp,             0, 16, C::onOffSwitch },      // 40
        { 42, S::wemp,             0, 16, C::onOffSwitch },      // 41
        { 41, S::wemp,             0, 23, C::onOffSwitch },      // 42
        { 40, S::wemp,             0, 23, C::onOffSwitch },      // 43
        { 40, S::globalTapTempo,   0, 26, C::onOffSwitch },      // 43
        { 43, S::bypass,           0, 20, C::virtualDipSwitch }, // 44
        { 43, S::killDry,          0, 27, C::virtualDipSwitch }, // 44
        { 43, S::wemp,             0, 23, C::onOffSwitch },      // 44
        { 44, S::bypass,           0, 20, C::virtualDipSwitch }, // 45
        { 44, S::killDry,          0, 26, C::virtualDipSwitch }, // 45
        { 44, S::wemp,             0, 23, C::onOffSwitch },      // 45
        { 63, S::killDry,          0, 28, C::virtualDipSwitch }, // 49
    };

    namespace P = HardwareStatusParserNames;

    // For P::tamselMini the argument equals the number of panel knobs: 3 for the layout B products
    // 10, 12, 11 and 3, and 1 for MIDI id 121 with its single knob. The flag of P::tamselCompGate
    // is set for the four-knob products 23 and 28 and clear for the three-knob product 25.
    const ParserRow parserRows[] = {
        // parser class, constructor argument, constructor flag, MIDI ids
        { P::j7,                 -1, false, { 115, 9, 16 } },
        { P::tamsel,             -1, false, { 103, 111, 113, 8, 104, 114, 106, 105, 109, 107, 110, 112, 7, 20, 21 } },
        { P::tamselMini,          3, false, { 10, 12, 11, 3 } },
        { P::tamselMini,          1, false, { 121 } },
        { P::tamselCompGate,     -1, true,  { 23, 28 } },
        { P::tamselCompGate,     -1, false, { 25 } },
        { P::tamselMiniCompGate, -1, false, { 24, 13, 37 } },
        { P::tamselWemp,         -1, false, { 33, 39, 35, 26, 42, 43, 44, 62, 63 } },
        { P::pirsaYL6,           -1, false, { 41, 40 } },
        { P::brisko,             -1, false, { 52, 257, 258 } },
        { "",                     0, false, { 14, 15, 116, 124, 125, 126, 1, 29 } },
        { "",                    -1, false, { 54 } },
    };
    // clang-format on

    for (const auto& row : knobRows)
        recordWithMidiId (records, row.midiId).knobs = knobsOf (row);

    // These calls must come after the knob loop: that loop replaces the whole knob list, which
    // would drop labels added earlier. MIDI ids 52 and 257 share one label table, so an edit there
    // changes both boards.
    addBoardLabels (recordWithMidiId (records, 52), pedalBoardLabels);
    addBoardLabels (recordWithMidiId (records, 257), pedalBoardLabels);
    // This table also has a row for T::VorrinDrovan2Doubler, which the table of the other two
    // boards lacks.
    addBoardLabels (recordWithMidiId (records, 258), smallBoardLabels);

    for (const auto& row : statusSwitchRows)
        recordWithMidiId (records, row.midiId).statusParametersToControl.push_back ({ row.name, row.algoId, row.parameterId, row.controlType });

    namespace keys = framework::datamodel::keys::names::productSettings;

    // Replaces any settings groups the record had. The three groups carry the same group name and
    // differ only in the key of their one setting.
    recordWithMidiId (records, 258).settingsGroups = { productSettingsGroup (keys::bypassMode),
                                                       productSettingsGroup (keys::killDry),
                                                       productSettingsGroup (keys::grabbingPots) };

    // Parser name, argument and flag are written together, so the three always come from the same
    // row.
    for (const auto& row : parserRows)
    {
        for (const auto midiId : row.midiIds)
        {
            auto& record = recordWithMidiId (records, midiId);
            record.hardwareStatusParserName = row.parserName;
            record.hardwareStatusParserArg = row.arg;
            record.hardwareStatusParserFlag = row.flag;
        }
    }
}
} // namespace productDefinitions::tableColumns
