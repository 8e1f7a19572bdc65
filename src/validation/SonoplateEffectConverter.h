// The preset conversion: carries a stored preset of one product and effect template to another by the
// edit steps of the converter table, and the developer export of converted presets as a JSON document.
#pragma once

#include "validation/ConverterTable.h"

#include "entities/BusinessEntities.h"
#include "storage/CheckedWrite.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/*  Stateless: every member is static and works on its own copies; the source preset is only read. The
    class is also one of the process-wide objects (juce::SharedResourcePointer<SonoplateEffectConverter>),
    which developer mode holds while it offers the conversions.

    Any thread may convert; the export runs on its caller's thread and reads the storage of the shared
    DataModel. */
class SonoplateEffectConverter
{
public:
    SonoplateEffectConverter() = default;

    // The preset rewritten for toTemplate on product toMidiId, a new unsaved entity that keeps the
    // source's id, name, artist, effect, description and flags, with productId toCmsProductId. Null when
    // the template is unknown, the preset is null, the product does not list the template, no table
    // row leads there from the preset's modelId and sonoplateEffectName, or a step names an unknown
    // operation. A preset whose blob does not fit its template converts on empty value lists; callers
    // validate every result.
    static BE_Sonoplate::Ptr convert (int toMidiId, int toCmsProductId, std::string toTemplate, BE_Sonoplate::Ptr preset);

    // Position of the first effect of that name in the template, counted from 0; -1 when the template
    // is unknown or has none.
    static int getIndexOfEffectInTemplate (const juce::String& templateName, const juce::String& effectName);

    // The index the source template records for fromEffectName in the low 32 bits and the one the
    // target template records for toEffectName in the high 32 bits, the last pair found winning; -1 in
    // both halves when there is none. The value lists are not read.
    static juce::int64 getEffectReplacementInfo (const juce::Array<juce::Array<int>>& effectValues,
                                                 const juce::String& fromTemplate,
                                                 const juce::String& toTemplate,
                                                 const juce::String& fromEffectName,
                                                 const juce::String& toEffectName);

    // Every value as four bytes, most significant first.
    static juce::Array<juce::uint8> getIntsAsBytes (const juce::Array<int>& values);

    // Converts every stored preset of fromTemplate on product fromMidiId (of the artist with creator id
    // artistId; every artist when it is empty) to toTemplate on toMidiId, and writes the results that
    // pass a fresh validator into getExportFile under the storage's cache root, replacing the file. A
    // preset that does not convert or fails is left out; a file that cannot be written whole (through
    // open; null: the checked writer's own) leaves the previous one in place, with a log line. Each
    // failed validation sends the validator's event.
    static void convertSonoplatesAndExportAsJson (int fromMidiId,
                                                  juce::String fromTemplate,
                                                  int toMidiId,
                                                  juce::String toTemplate,
                                                  juce::String artistId,
                                                  const checkedwrite::StreamOpener& open = {});

    // One preset of the export's list: eight spaces and the preset's id, effect id, artist id, name, the
    // two fixed flags and its data in lower-case hexadecimal, each as a JSON string.
    static juce::String getExportEntryLine (const BE_Sonoplate& preset);

    // "Dazevor Avovu/Orbalt json/orbaltJ9Sonoplates.json" below the cache root.
    static juce::File getExportFile (const juce::File& cacheRoot);

    // The value at the same percentage of [toMin, toMax] as value has of [fromMin, fromMax]: the
    // percentage in double precision rounded to float, times the target's hundredth in double, rounded
    // to the nearest integer with ties to even. A source range of zero width gives toMin.
    static int adaptToRange (int value, int fromMin, int fromMax, int toMin, int toMax);

    //==============================================================================
    // The value lists the steps edit: per effect of the template its preset-parameter values, per
    // modifier its mapping slots one after the other.
    struct ValueLists
    {
        juce::Array<juce::Array<int>> effectValues;
        juce::Array<juce::Array<int>> modifierValues;
    };

    // Applies collected steps in order. chosenFromTemplate is the fromTemplate of the row the conversion
    // chose (the router and reverb modifier steps find their effect in it). False at the first step
    // whose operation is none of the known ones; the lists then hold what the earlier steps made.
    static bool applyInstructions (const std::vector<converterInstruction>& steps, ValueLists& lists, const std::string& chosenFromTemplate);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonoplateEffectConverter)
};
