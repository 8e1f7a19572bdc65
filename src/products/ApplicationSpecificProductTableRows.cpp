// The application-specific table: one row per MIDI id of the product table, in the order in which
// the application creates its products and discovery registers them.
#include "products/ApplicationSpecificProductTable.h"

#include "framework/commandWrappers/InitialRequests.h"
#include "templates/SonoplateEffectTemplateNames.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace productDefinitions
{
namespace
{
// Application message types awaited after connecting: the toggle switch position, the expression
// pedal sense and the preset the device has selected.
constexpr std::int32_t toggleSwitchChangedMessageType = 5;
constexpr std::int32_t expressionPedalSenseMessageType = 17;
constexpr std::int32_t setSonoplateFromIdMessageType = 8;

// Records with this name stay in the table, but they fail the name test in the queries, which
// therefore skip them.
constexpr char otherApplicationName[] = "4715";

// A row names its list instead of holding it, so no request is built while the rows array is being
// set up. The requests come into being later, in the loop over the rows, which fixes the order of
// their session ids.
enum class InitialList
{
    none,
    delayWithBoards, // seven requests
    multiEffectBoard // four requests
};

// One line of the table in a form that is easy to write down. The texts are pointers to constants,
// which the build loop turns into the strings and flags of a full record.
struct Row
{
    std::uint16_t midiId;
    const char* application;
    // Six digits, the leftmost being flag 0: "111101" sets every flag except the fifth.
    const char* productFlags;
    std::vector<std::int32_t> expectedCommandsWhenConnected;
    InitialList initialRequests;
    // Major, minor and revision, or empty for no requirement. Give all three numbers, because
    // getMinimumFirmwareVersion treats a shorter list as none.
    std::vector<std::int32_t> minimumFirmwareVersion;
};

// Kept apart from the main rows and joined to them by MIDI id, so a product can have several
// templates, one row for each.
struct DefaultSonoplateRow
{
    std::uint16_t midiId;
    const char* templateName;
    const char* sonoplateId;
};

// Runs once for each row. A second row naming the same list would call its builder again, so its
// requests would not be the first row's objects.
ApplicationSpecificProductDefinition::Requests buildList (InitialList list)
{
    // There is no default case, so a compiler can warn when a new enumerator is left out.
    switch (list)
    {
        case InitialList::none:
            return {};
        case InitialList::delayWithBoards:
            return framework::commandWrappers::buildDelayWithBoardsInitialRequests();
        case InitialList::multiEffectBoard:
            return framework::commandWrappers::buildMultiEffectBoardInitialRequests();
    }

    // Reached only by a value outside the enumerators; without the throw the function would end
    // without returning a value, which is undefined behaviour.
    throw std::logic_error ("unknown initial-request list");
}
} // namespace

std::array<bool, numberOfApplicationProductFlags> applicationProductFlagsFromText (const char* text)
{
    std::array<bool, numberOfApplicationProductFlags> flags {};

    for (std::size_t i = 0; i < flags.size(); ++i)
    {
        // The null test comes first because the other two read through the pointer. A short text
        // fails at its terminator, which is neither digit, so nothing beyond it is read: "1110"
        // throws at i = 4.
        if (text == nullptr || (text[i] != '0' && text[i] != '1'))
            throw std::logic_error ("product flags must be six digits 0 or 1");

        flags[i] = text[i] == '1';
    }

    // The loop has found six digits by now, so this index is at worst the terminator. "1110000"
    // has a seventh digit here and throws.
    if (text[flags.size()] != 0)
        throw std::logic_error (std::string ("product flags too long: ") + text);

    return flags;
}

// Walks the rows twice over: first each row becomes a record, then the default presets are
// attached to the finished records. The position of a row matters, since getMidiIdsForApplication
// hands the ids out in this order.
std::vector<ApplicationSpecificProductDefinition> buildApplicationSpecificProductTable()
{
    constexpr auto* app = thisApplicationName;
    // Shared by the rows for MIDI ids 257 and 52; each row and each record gets its own copy.
    const std::vector<std::int32_t> boardMessages { toggleSwitchChangedMessageType, expressionPedalSenseMessageType, setSonoplateFromIdMessageType };

    using L = InitialList;

    // clang-format off
    const Row rows[] = {
        // midiId, application, productFlags, expected messages, initial requests, minimum firmware
        {   8, app,                  "111000", {},            L::none,             {} },         //  0
        { 111, app,                  "111000", {},            L::none,             {} },         //  1
        {   9, app,                  "111000", {},            L::none,             {} },         //  2
        { 112, app,                  "111000", {},            L::none,             {} },         //  3
        { 125, app,                  "000000", {},            L::none,             {} },         //  4
        { 124, app,                  "000000", {},            L::none,             {} },         //  5
        {   1, app,                  "000000", {},            L::none,             {} },         //  6
        { 126, app,                  "000000", {},            L::none,             {} },         //  7
        { 116, app,                  "000000", {},            L::none,             {} },         //  8
        {  15, app,                  "000000", {},            L::none,             {} },         //  9
        { 114, app,                  "111000", {},            L::none,             {} },         // 10
        { 113, app,                  "111000", {},            L::none,             {} },         // 11
        {   7, app,                  "111000", {},            L::none,             {} },         // 12
        { 110, app,                  "111000", {},            L::none,             {} },         // 13
        {  54, otherApplicationName, "000000", {},            L::delayWithBoards,  {} },         // 14
        {  14, app,                  "000000", {},            L::none,             {} },         // 15
        {  42, app,                  "111101", {},            L::none,             {} },         // 16
        { 104, app,                  "111000", {},            L::none,             {} },         // 17
        {  10, app,                  "111111", {},            L::none,             {} },         // 18
        { 109, app,                  "111000", {},            L::none,             {} },         // 19
        {  35, app,                  "111000", {},            L::none,             {} },         // 20
        {  43, app,                  "111111", {},            L::none,             {} },         // 21
        {  40, app,                  "000000", {},            L::none,             {} },         // 22
        { 103, app,                  "111000", {},            L::none,             {} },         // 23
        {   3, app,                  "111100", {},            L::none,             {} },         // 24
        {  16, app,                  "111000", {},            L::none,             {} },         // 25
        { 115, app,                  "111000", {},            L::none,             {} },         // 26
        {  44, app,                  "111111", {},            L::none,             {} },         // 27
        {  33, app,                  "111000", {},            L::none,             {} },         // 28
        {  41, app,                  "000000", {},            L::none,             {} },         // 29
        { 121, app,                  "111100", {},            L::none,             {} },         // 30
        { 107, app,                  "111000", {},            L::none,             {} },         // 31
        {  20, app,                  "111000", {},            L::none,             {} },         // 32
        {  23, app,                  "111111", {},            L::none,             {} },         // 33
        {  37, app,                  "111111", {},            L::none,             {} },         // 34
        {  63, app,                  "111111", {},            L::none,             {} },         // 35
        {  62, app,                  "111111", {},            L::none,             {} },         // 36
        {  39, app,                  "111111", {},            L::none,             {} },         // 37
        { 257, app,                  "111111", boardMessages, L::none,             {} },         // 38
        {  52, app,                  "111111", boardMessages, L::none,             { 1, 3, 6 } }, // 39
        {  26, app,                  "111111", {},            L::none,             {} },         // 40
        {  25, app,                  "111111", {},            L::none,             {} },         // 41
        {  12, app,                  "111100", {},            L::none,             {} },         // 42
        { 106, app,                  "111000", {},            L::none,             {} },         // 43
        {  24, app,                  "111000", {},            L::none,             {} },         // 44
        {  29, app,                  "000000", {},            L::none,             {} },         // 45
        {  13, app,                  "111000", {},            L::none,             {} },         // 46
        {  28, app,                  "111000", {},            L::none,             {} },         // 47
        {  21, app,                  "111000", {},            L::none,             {} },         // 48
        { 105, app,                  "111000", {},            L::none,             {} },         // 49
        {  11, app,                  "111100", {},            L::none,             {} },         // 50
        { 258, app,                  "110000", {},            L::multiEffectBoard, {} },         // 51
    };

    // Its one entry belongs to MIDI id 54, the row held under the other application's name.
    const DefaultSonoplateRow defaultSonoplateRows[] = {
        // midiId, template, content id of its default preset
        { 54, SonoplateEffectTemplateNames::FortySevenFifteenDelay, "c673926492a648068620e749058820" },
    };
    // clang-format on

    std::vector<ApplicationSpecificProductDefinition> table;
    // The size is taken from the array, so adding a row needs no change here.
    table.reserve (std::size (rows));

    // In table order, so the delay's requests take their session ids before the board's.
    for (const auto& row : rows)
    {
        ApplicationSpecificProductDefinition record;
        record.application = row.application;
        // Each MIDI id occurs once in the rows. A repeated one would have its awaited messages and
        // firmware numbers joined by the queries, while only the first row's requests would be
        // sent.
        record.midiId = row.midiId;
        record.expectedCommandsWhenConnected = row.expectedCommandsWhenConnected;
        // This is where session ids are used up. The seven requests of row 14 come first and take
        // 2 to 8, then the four of row 51 take 9 to 12; swapping those two rows would renumber
        // them.
        record.initialRequests = buildList (row.initialRequests);
        // No row can hide its product, so getHiddenProductIdList returns an empty list for this
        // table.
        record.hidden = false;
        // Throws on a malformed text. The table is built during static initialisation, where an
        // exception that escapes ends the program, so a typing mistake in a row shows up at the
        // first start.
        record.productFlags = applicationProductFlagsFromText (row.productFlags);
        record.minimumFirmwareVersion = row.minimumFirmwareVersion;

        // Moving hands over the record's strings and vectors without copying them; the emptied
        // record is dropped at the end of the pass.
        table.push_back (std::move (record));
    }

    // Compares the MIDI id only, not the application, so other applications' records receive their
    // presets as well. An id without a record adds nothing, and several rows for one id are
    // appended in their order here.
    for (const auto& row : defaultSonoplateRows)
        for (auto& record : table)
            if (record.midiId == row.midiId)
                record.defaultSonoplates.push_back ({ row.templateName, row.sonoplateId });

    return table;
}
} // namespace productDefinitions
