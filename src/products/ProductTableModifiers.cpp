// The modifier columns of the product table: modifier groups, tab names, tab orders and the
// per-template entries of the boards.
#include "products/ProductTableBuilder.h"

#include "templates/SonoplateEffectTemplateNames.h"

#include <stdexcept>
#include <string>

namespace productDefinitions::tableColumns
{
namespace
{
namespace T = SonoplateEffectTemplateNames;

// The members are filled by position, so these helpers must follow the member order of
// ModifierSpecification. The slot is the value's place in the device's report and is independent
// of the list order: "Delay" of MIDI id 115 is listed first but reads slot 2.
ModifierSpecification knob (const char* name, const char* id, int slot)
{
    return { name, ModifierType::potentiometer, id, 3, 5, slot, {}, {} };
}

// Differs from a knob in its type and in the fifth value, 3 instead of 5. It still occupies one of
// the four knob slots: PM11 of MIDI id 109 sits in slot 0, next to the knobs in slots 3 and 2.
ModifierSpecification toggle (const char* name, const char* id, int slot)
{
    return { name, ModifierType::toggleSwitch, id, 3, 3, slot, {}, {} };
}

// The device reports four knob values, then the WEMP footswitch, then the expression pedal.
ModifierSpecification expressionPedal (const char* id)
{
    // The slot is fixed at 5 because the knobs fill slots 0 to 3 and the footswitch takes 4.
    // Callers choose only the id.
    return { "Expression", ModifierType::expressionPedal, id, 3, 5, 5, {}, {} };
}

// Slot 4 follows directly after the knob slots, so a knob row must stay within slots 0 to 3 or it
// would share a slot with the footswitch or the pedal.
ModifierSpecification wemp (const char* id)
{
    return { "Wemp", ModifierType::wempSwitch, id, 3, 5, 4, {}, {} };
}

// The groups stand in the order MAPPING, EXPRESSION PEDAL, WEMP; an empty id means no such group.
struct ModifierRow
{
    // Key passed to recordWithMidiId, so the rows need not stand in the order of the records.
    int midiId;
    // Stored in the group in this order. It may be empty, as for MIDI id 54, and then no mapping
    // group is created at all.
    std::vector<ModifierSpecification> mapping;
    // Has to point to a string, even when there is no pedal: addModifiers reads the first
    // character without a null test. The same holds for wempId.
    const char* expressionPedalId;
    const char* wempId;
};

// Tab data for the few products that have a row; the tab pass leaves the other records as they
// are.
struct TabRow
{
    int midiId;
    // Uses the same group type constants as modifierGroups but has its own order, and may leave
    // out a group that the record does have.
    std::vector<std::string> modifierTabNames;
    // Pairs a group type with a sequence of modifier ids. The ids have to match those in the
    // modifier rows, and nothing here checks that they do.
    std::vector<ModifierOrderSpecification> modifierOrder;
};

// Keyed by modifier id and not by MIDI id, so one product can have several rows: PM133, VM1 and
// PM134 all belong to MIDI id 258.
struct PerTemplateRow
{
    const char* modifierId;
    std::vector<AlternateMaxNumberOfParametersControlledByModifier> alternateMaxNumbers;
    std::vector<std::string> unsupportedTemplates;
};

// Scans each group of each record and returns the first match, so modifier ids must be unique
// across the whole table, not just within a product. The reference points into a group's vector
// and becomes invalid once that vector or one that contains it reallocates.
ModifierSpecification& modifierWithId (std::vector<ProductDefinition>& records, const std::string& id)
{
    for (auto& record : records)
        for (auto& group : record.modifierGroups)
            for (auto& modifier : group.modifiers)
                if (modifier.id == id)
                    return modifier;

    // A mistyped id in a per-template row ends here, so the mistake stops the build of the table
    // and is not silently ignored.
    throw std::logic_error ("no modifier " + id);
}
} // namespace

// Fills the modifier columns in three passes: groups, then tabs, then per-template entries. The
// records must already exist, since they are looked up by MIDI id. Groups are appended, so a
// second call on the same records would duplicate them, while the other two passes overwrite.
void addModifiers (std::vector<ProductDefinition>& records)
{
    // clang-format off
    const ModifierRow modifierRows[] = {
        // midiId, MAPPING (name, id, hardware slot), EXPRESSION PEDAL id, WEMP id; the bass records have none
        { 115, { knob ("Delay", "PM33", 2), knob ("Feedback", "PM34", 3), knob ("Delay level", "PM35", 1) }, "",      "" }, // 0
        {   9, { knob ("Time", "PM117", 2), knob ("Feedback", "PM118", 3), knob ("Delay level", "PM119", 1) }, "",      "" }, // 1
        {  16, { knob ("Time", "PM30", 2), knob ("Repeats", "PM31", 3), knob ("Mix", "PM32", 1) },          "",      "" }, // 2
        { 103, { knob ("Delay", "PM25", 3), knob ("Feedback", "PM26", 2) },                                 "",      "" }, // 3
        { 111, { knob ("Time", "PM115", 3), knob ("Feedback", "PM116", 2) },                                "",      "" }, // 4
        { 113, { knob ("Delay", "PM125", 3), knob ("Feedback", "PM126", 2) },                               "",      "" }, // 5
        {   8, { knob ("Time", "PM113", 3), knob ("Feedback", "PM114", 2) },                                "",      "" }, // 6
        { 104, { knob ("Speed", "PM3", 3), knob ("Depth", "PM4", 2), knob ("Tone", "PM5", 0) },             "",      "" }, // 7
        { 114, { knob ("Speed", "PM122", 3), knob ("Depth", "PM123", 2), knob ("Tone", "PM124", 0) },       "",      "" }, // 8
        {  10, { knob ("Depth", "PM6", 0), knob ("Speed", "PM7", 1), knob ("FX Level", "PM8", 2) },         "",      "" }, // 9
        { 106, { knob ("Speed", "PM91", 3), knob ("Depth", "PM92", 2), knob ("Rise Time", "PM93", 1), knob ("Tone", "PM94", 0) }, "",      "" }, // 10
        {  12, { knob ("Depth", "PM88", 0), knob ("Speed", "PM89", 1), knob ("Ramp", "PM90", 2) },          "",      "" }, // 11
        { 105, { knob ("Speed", "PM106", 3), knob ("Depth", "PM107", 2), knob ("Feedback", "PM108", 1), knob ("Delay Time", "PM109", 0) }, "",      "" }, // 12
        {  11, { knob ("Depth", "PM110", 0), knob ("Speed", "PM111", 1), knob ("Feedback", "PM112", 2) },   "",      "" }, // 13
        { 109, { knob ("Speed", "PM9", 3), knob ("Depth", "PM10", 2), toggle ("Tone", "PM11", 0) },         "",      "" }, // 14
        { 107, { knob ("Decay", "PM51", 3), knob ("Tone", "PM52", 2) },                                     "",      "" }, // 15
        { 110, { knob ("Decay", "PM129", 3), knob ("Tone", "PM130", 2) },                                   "",      "" }, // 16
        { 112, { knob ("Decay", "PM120", 3), knob ("Tone", "PM121", 2) },                                   "",      "" }, // 17
        {   7, { knob ("Decay", "PM127", 3), knob ("Tone", "PM128", 2) },                                   "",      "" }, // 18
        { 121, { knob ("Reverb", "PM50", 0) },                                                              "",      "" }, // 19
        {   3, { knob ("Delay", "PM27", 0), knob ("Feedback", "PM28", 1), knob ("FX Level", "PM29", 2) },   "",      "" }, // 20
        {  20, { knob ("Speed", "PM53", 3), knob ("Depth", "PM54", 2), knob ("Feedback", "PM55", 1), knob ("Mix", "PM56", 0) }, "",      "" }, // 21
        {  21, { knob ("Speed", "PM103", 2), knob ("Intensity", "PM104", 1), knob ("Volume", "PM105", 0) }, "",      "" }, // 22
        {  23, { knob ("Sustain", "PM57", 3), knob ("Level", "PM58", 2), knob ("Attack", "PM59", 1), knob ("Blend", "PM60", 0) }, "",      "" }, // 31
        {  25, { knob ("Threshold", "PM85", 2), knob ("Damp", "PM86", 1), knob ("Decay", "PM87", 0) },      "",      "" }, // 32
        {  24, { knob ("Compression", "PM95", 0) },                                                         "",      "" }, // 33
        {  28, { knob ("Dry", "PM99", 3), knob ("Up", "PM100", 2), knob ("Sub", "PM101", 1), knob ("Sub 2", "PM102", 0) }, "",      "" }, // 34
        {  33, { knob ("Decay", "PM40", 3), knob ("Tone", "PM41", 2), knob ("Level", "PM42", 1) },          "",      "PM43" }, // 35
        {  13, { knob ("Dry", "PM96", 0), knob ("Sub", "PM97", 1), knob ("Up", "PM98", 2) },                "",      "" }, // 36
        {  37, { knob ("Sustain", "PM61", 0), knob ("Attack", "PM62", 1), knob ("Level", "PM63", 2) },      "",      "" }, // 37
        {  39, { knob ("Speed", "PM70", 3), knob ("Depth", "PM71", 2), knob ("Volume", "PM72", 1) },        "",      "" }, // 38
        {  35, { knob ("Delay", "PM12", 3), knob ("Feedback", "PM13", 2), knob ("Level", "PM14", 1) },      "",      "PM15" }, // 39
        {  26, { knob ("Mix", "PM83", 1) },                                                                 "",      "PM84" }, // 40
        {  42, { knob ("Mix", "PM1", 1) },                                                                  "",      "PM2" }, // 41
        {  41, { knob ("Decay", "PM44", 2), knob ("Tone", "PM45", 0), knob ("Level", "PM46", 1), knob ("Pre delay", "PM47", 3) }, "PM49",  "PM48" }, // 42
        {  40, { knob ("Delay", "PM20", 3), knob ("Feedback", "PM21", 0), knob ("Level", "PM22", 1) },      "PM24",  "PM23" }, // 43
        {  43, { knob ("Delay", "PM16", 0), knob ("Feedback", "PM17", 1), knob ("Level", "PM18", 2) },      "",      "PM19" }, // 44
        {  44, { knob ("Decay", "PM36", 0), knob ("Tone", "PM37", 1), knob ("Level", "PM38", 2) },          "",      "PM39" }, // 45
        {  52, { knob ("Depth", "PM78", 0), knob ("Speed", "PM79", 1), knob ("FX Level", "PM80", 2) },      "PM81",  "PM82" }, // 46
        { 257, { knob ("Depth", "PM73", 0), knob ("Speed", "PM74", 1), knob ("FX Level", "PM75", 2) },      "VM0",   "PM77" }, // 47
        {  62, { knob ("Decay", "PM67", 3), knob ("Level", "PM68", 2), knob ("Fade in", "PM69", 1) },       "",      "" }, // 48
        {  63, { knob ("Level", "PM64", 0), knob ("Fade in", "PM65", 1), knob ("Decay", "PM66", 2) },       "",      "" }, // 49
        {  54, {},                                                                                          "PM0",   "" }, // 50
        { 258, { knob ("A", "PM131", 0), knob ("B", "PM132", 1), knob ("C", "PM133", 2) },                  "VM1",   "PM134" }, // 51
    };

    namespace G = ModifierGroupType;

    // For MIDI id 41 the explicit order PM44, PM47, PM45, PM46 gives Decay, Pre delay, Tone,
    // Level, whereas its mapping row stores Decay, Tone, Level, Pre delay. The rows with an empty
    // order set an empty modifierOrder.
    const TabRow tabRows[] = {
        {  41, { G::mapping, G::wemp, G::expressionPedal }, { { G::mapping, { "PM44", "PM47", "PM45", "PM46" } } } },
        {  40, { G::mapping, G::wemp, G::expressionPedal }, {} },
        { 257, { G::mapping, G::wemp },                     {} },
        { 258, { G::mapping, G::wemp },                     {} },
    };

    // PM133 is knob C of MIDI id 258 and gets the alternate maximum 6 for one template. The
    // remaining rows name WEMP switches and one expression pedal, and list the templates these do
    // not support.
    const PerTemplateRow perTemplateRows[] = {
        { "PM82",  {},                                  { T::VorrinElvarnSustainer } },
        { "PM77",  {},                                  { T::VorrinElvarnSustainer } },
        { "PM133", { { 6, T::VorrinDrovan2Doubler } }, {} },
        { "VM1",   {},                                  { T::VorrinDrovan2Doubler } },
        { "PM134", {},                                  { T::VorrinDrovan2Doubler, T::VorrinElvarnSustainer } },
    };
    // clang-format on

    for (const auto& row : modifierRows)
    {
        auto& record = recordWithMidiId (records, row.midiId);

        // The pushes below run in the order mapping, expression pedal, WEMP, which is what fixes
        // the group order in the record. Moving one of these blocks changes that order for
        // products with more than one group.
        if (! row.mapping.empty())
            record.modifierGroups.push_back ({ G::mapping, row.mapping });

        // Tests the first character, so an empty string skips the group. MIDI id 41 passes with
        // "PM49" and gets a pedal group of one modifier, whose slot is set by expressionPedal.
        if (*row.expressionPedalId != 0)
            record.modifierGroups.push_back ({ G::expressionPedal, { expressionPedal (row.expressionPedalId) } });

        if (*row.wempId != 0)
            record.modifierGroups.push_back ({ G::wemp, { wemp (row.wempId) } });
    }

    for (const auto& row : tabRows)
    {
        auto& record = recordWithMidiId (records, row.midiId);
        record.modifierTabNames = row.modifierTabNames;
        record.modifierOrder = row.modifierOrder;
    }

    // Has to run after the first loop, because modifierWithId finds only modifiers that are
    // already in a record's groups.
    for (const auto& row : perTemplateRows)
    {
        auto& modifier = modifierWithId (records, row.modifierId);
        // Both lists are replaced, even by empty ones, so a modifier needs all its entries in a
        // single row. A second row for the same id would discard the first.
        modifier.alternateMaxNumbers = row.alternateMaxNumbers;
        modifier.unsupportedTemplates = row.unsupportedTemplates;
    }
}
} // namespace productDefinitions::tableColumns
