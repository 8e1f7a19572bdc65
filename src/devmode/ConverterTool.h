// The converter workbench of the developer tools: the listing of the converter table, the run over every
// stored preset some converter can convert, and the item lists of the selection chain.
#pragma once

#include "entities/BusinessEntities.h"
#include "validation/ConverterTable.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

class DataModel;

namespace devmode
{
namespace convertertexts
{
inline constexpr char initial[] = "Convertion output will go here...";
inline constexpr char begun[] = "Conversion has begun...";
inline constexpr char success[] = "\nGreat succes!! All convertions were succesful!";
inline constexpr char failure[] = "\nWhoops! not all is great in converter-land (e.g. something went wrong)";
inline constexpr char noSelection[] = "No Selection";
inline constexpr char templatesArtist[] = "Qevra";
} // namespace convertertexts

// For each MIDI id, in order: the content product id of its first definition; -1 when there is none.
juce::Array<int> midiIDsToCmsIDs (juce::Array<int> midiIds);

// One instruction as listed: operation, "{ ", the arguments joined by ", ", " }" and the quoted
// alternative converter ("" for none).
juce::String converterInstructionLine (const converterInstruction& instruction);

// Every row of the table with its instructions (alternatives not expanded); product names from the
// model's product list.
juce::String converterListing (DataModel& model);

// The chain's lists, each value once in table order.
juce::Array<int> destinationMidiIds();
juce::StringArray destinationTemplates (int toMidiId);
juce::Array<int> originMidiIds (int toMidiId, const juce::String& toTemplate);
juce::StringArray originTemplates (int toMidiId, const juce::String& toTemplate, int fromMidiId);

// A product box's items (MIDI id, product name) for the content products, in order; products the cache
// lacks, without a definition, or without a name in the model's list get none.
juce::Array<std::pair<int, juce::String>> productItems (DataModel& model, const juce::Array<BE_Product::Ptr>& products);

// The content products for MIDI ids (through their content product ids), as the model has them.
juce::Array<BE_Product::Ptr> productsForMidiIds (DataModel& model, const juce::Array<int>& midiIds);

// The artists with presets of the product and template that the content cache knows, in the database's
// order.
juce::Array<BE_Artist::Ptr> artistsFor (DataModel& model, int originMidiId, const juce::String& originTemplate);

// The artist box's texts: "No Selection", then the names, each once, sorted without regard to case.
juce::StringArray artistItems (const juce::Array<BE_Artist::Ptr>& artists);

// The artist id the export runs for: "Qevra" with templatesOnly, else the chosen name ("No Selection":
// none), looked up among the artists; empty (every artist) when none has that name.
juce::String exportArtistId (const juce::Array<BE_Artist::Ptr>& artists, bool templatesOnly, const juce::String& chosenName);

struct ConversionRunResult
{
    bool completed = false; // false: asked to exit between presets
    bool succeeded = false; // at least one conversion, none failed
    juce::String text; // a line per row that converted something, then the summary
};

// Converts every preset of the list that some row can convert and validates each result on a validator
// of this run's own; a failure ends its row. shouldExit is asked between presets. Any thread.
ConversionRunResult convertAllPossibleSonoplates (const juce::Array<BE_Sonoplate::Ptr>& presets, const std::function<bool()>& shouldExit);
} // namespace devmode
