// The runtime list of every device this application supports, with the selection of the current product
// and slot, the queries on the selected slot's active template and the writers of its target values.
#pragma once

#include "model/Product.h"

#include "entities/BusinessEntities.h"

#include "products/ApplicationSpecificProductDefinition.h"
#include "products/ApplicationSpecificProductTable.h"
#include "products/ProductTable.h"

#include <vector>

/*  Built once, on the message thread, before any other thread runs; its shape never changes afterwards.

    Locks: `lock` (recursive) guards currentProductIndex, currentSlotIndex and fetching the selected slot;
    it is always released before a slot's lock is taken. Values are read and written without a lock once
    their record is found. Every index is checked: a query that finds nothing gives its neutral answer
    (0, -1, false, an empty text or list), a writer false. */
class Products
{
public:
    // The shipped product and application tables, no hardware-status parsers.
    Products();

    // One product per MIDI id of this application's records, in their order; an id without a record
    // in definitions is skipped. definitions' records must outlive the list; the list keeps a copy of
    // the application records, and the factory is used only while constructing.
    Products (productDefinitions::ProductTable definitions,
              const std::vector<ApplicationSpecificProductDefinition>& applicationRecords,
              const HardwareStatusParserFactory* parserFactory = nullptr);

    ~Products();

    // The table every definition question goes to (visibility, modifier groups, per-template maxima).
    const productDefinitions::ProductTable& getDefinitions() const { return definitionTable; }

    // The application records the list was built from, over the same product table (minimum firmware).
    productDefinitions::ApplicationSpecificProductTable getApplicationTable() const;

    // The selected product and slot, or null. Take the selection lock only for the fetch.
    Product* getCurrentProduct();
    SonoplateEffectSlot* getSelectedSlot();
    // The low 16 bits of connectedMidiId, read under the selection lock (0xFFFF: none).
    int getConnectedMidiId();

    // Queries on the selected slot's active template. Effect and parameter indices follow the
    // parameter index rule (Parameters::getParameter).
    juce::String getNameOfCurrentlyActiveSonoplateEffect();
    int getParameterRangeMin (unsigned int e, unsigned int p);
    int getParameterRangeMax (unsigned int e, unsigned int p);
    // Whether effect e names a controlling parameter that holds a value other than 0.
    bool isSetVisiblyByParameterValue (int e);

    // Parameter p of effect e by the index rule, or null. Found under the two locks; its value is read
    // after both are released.
    const Parameter* findParameter (unsigned int e, unsigned int p);

    // The editor's order of parameters, which the modifier tabs number from 1: the shown effects of the
    // active template in order, within each its visible preset parameters. An effect naming a
    // controlling pair is shown only while isSetVisiblyByParameterValue holds; any other always is.
    bool isEffectShown (int e);
    // The parameter at 1-based position `position` of that order; false when the order is shorter.
    bool findParameterAtVisiblePosition (int position, int& e, int& p);

    int getStatusParameterAlgoId (int n);
    int getStatusParameterId (int n);

    // Of the selected slot's first modifier with the id, per group: the driven effect index, the
    // driven parameter index, and every curve point normalised to its parameter's range (-1.0 for the
    // points of an unassigned group).
    juce::Array<int> getModifierFXIds (const juce::String& id);
    juce::Array<int> getModifierParIds (const juce::String& id);
    juce::Array<float> getNormalizedModifierValues (const juce::String& id);
    // The 1-based position of the parameter that group n drives among the visible parameters of the
    // shown effects; 0 for an unassigned group or one that names nothing.
    int getIndexOfModifierControlledParameter (const juce::String& id, int n);

    // Stores value clamped to the parameter's range; true when the stored value changed.
    bool setParameterValueForEffect (unsigned int e, unsigned int p, int value);
    // Stores value unclamped as value i of the first modifier with the id of modifier m; true when
    // written.
    bool setParameterValueForModifier (unsigned int m, unsigned int i, int value);
    // The same for the first modifier with the id; false for an id the selected slot lacks.
    bool setParameterValueForModifier (const juce::String& id, unsigned int i, int value);

    // Loads a preset blob's values into the selected slot (see sonoplateBlob::load): false, with the
    // slot unchanged, without a selected slot or active template or for a blob shorter than the
    // slot's. Callers refresh what depends on the values.
    bool setSonoplateFromBuffer (const juce::MemoryBlock& blob);

    // The 32-bit values of a preset of the product with the MIDI id without its header (the legacy
    // import's expected value count): every preset parameter of its first slot's active template and
    // every value of that slot's modifiers; -1 when the list has no such product or it has no slot.
    int getExpectedValueCount (int midiId);

    // Replaces board `index` of the current product with a board of that id, name and program-change
    // number whose slots are filled from presets (a null preset: the slot keeps only its id). Does
    // nothing unless the product has its configured boards, the id is not empty, and there are exactly
    // slotsPerBoard presets and as many ids. Takes no lock: the caller holds the connected product's
    // boardLock. Any thread.
    void setBoard (const juce::String& boardId, const juce::String& name, const juce::Array<juce::String>& ids, const juce::Array<BE_Sonoplate::Ptr>& presets, int programChangeNumber, int index);

    juce::OwnedArray<Product> products;
    int connectedMidiId = -1; // readers compare the low 16 bits: -1 and 0xFFFF both mean none
    int currentProductIndex = -1;
    int currentSlotIndex = -1;
    juce::CriticalSection lock;

private:
    juce::Array<int> getModifierGroupValues (const juce::String& id, int positionInGroup);

    productDefinitions::ProductTable definitionTable;
    const std::vector<ApplicationSpecificProductDefinition> applicationRecords;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Products)
};
