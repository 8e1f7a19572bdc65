// The catalogue of preset converters: which rows lead from one product and effect template to another,
// and the named edit steps each row carries out.
#pragma once

#include <string>
#include <vector>

// One edit step. In the table a step names only its operation, its arguments and, for the operation
// "Use Alternative Converter", the row it stands for; the templates and products are filled in when the
// steps of a row are collected.
struct converterInstruction
{
    std::string operation; // one of the ConverterOperations texts
    std::vector<int> arguments;
    std::string alternativeConverterId = "-1"; // "-1": no other row
    std::string fromTemplate {};
    std::string toTemplate {};
    int fromMidiId = -1;
    int toMidiId = -1;
};

// One row: the presets of fromTemplate on product fromMidiId become presets of toTemplate on toMidiId.
struct converter
{
    std::string id; // 36-character lower-case UUID text
    int fromMidiId = -1;
    int toMidiId = -1;
    std::string fromTemplate {};
    std::string toTemplate {};
    std::vector<converterInstruction> instructions;
};

// Lookups over the table. Every comparison of ids and names is exact, byte for byte.
class SonoplateEffectConverters
{
public:
    SonoplateEffectConverters() = delete;

    // The 25 rows in their fixed order. Built on first use (also from another file's static
    // initialisation), never changed afterwards: any thread may read it without a lock.
    static const std::vector<converter>& sonoplateEffectConverters();

    // Appends the steps of the row to steps, in order, each with the row's templates and products. A
    // "Use Alternative Converter" step is replaced by the steps of the row it names (none when no row
    // has that id).
    static void collectAllConverterInstructions (converter row, std::vector<converterInstruction>& steps);

    // The toTemplate of the row with that id; "-1" when no row has it.
    static std::string getSonoplateEffectTemplateNameForConverter (const std::string& converterId);
};
