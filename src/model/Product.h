// One supported device of the product list: names, capability flags, knobs, boards, its hardware-status
// parser and its effect slots, built from its definition.
#pragma once

#include "model/Board.h"
#include "model/HardwareStatusPackageParser.h"
#include "model/SonoplateEffectSlot.h"

#include "products/ApplicationSpecificProductTable.h"
#include "products/ProductTable.h"

#include <memory>
#include <vector>

class Product
{
public:
    // Builds the product and its slots from definition, a record of definitionTable. The parser comes
    // from parserFactory (null: none). The table's records must outlive the product.
    Product (const productDefinitions::ProductTable& definitionTable,
             const productDefinitions::ApplicationSpecificProductTable& applicationTable,
             const productDefinitions::ProductDefinition& definition,
             const HardwareStatusParserFactory* parserFactory);
    ~Product();

    std::unique_ptr<HardwareStatusPackageParser> hardwareStatusPackageParser;
    int midiId = 0;
    juce::String displayName;
    juce::String productName;
    juce::String betaContentKey; // empty: the product has no beta content
    juce::String shortName;
    juce::String selectedBoardId;
    int numberOfBoards = -1;
    int slotsPerBoard = -1;
    bool boardSignalChainDirectionIsLeftToRight = true;
    bool capabilityFlag1 = true;
    bool sonoplatesCanBeEdited = true;
    bool hasExpressionPedal = false;
    bool hasDipSwitches = false;
    bool hasBoards = false;
    bool sonoplatesNeedConnection = false;
    bool storesUserSonoplatesOnDevice = false;
    bool applicationProductFlag0 = false;
    bool serialNumberIsText = false;
    bool firmwareVersionIsDotted = false;
    int numberOfPresetSlots = -1;
    juce::Array<int> presetSlots;
    juce::URL productPageUrl;
    juce::Array<productDefinitions::firmwareDependentSonoplateEffect> firmwareDependentEffects;
    juce::OwnedArray<SonoplateEffectSlot> slots;
    juce::OwnedArray<Board> boards;
    juce::Array<juce::String> knobNames;
    juce::Array<int> knobValues;
    juce::Array<int> expectedCommandsWhenConnected;
    std::vector<productDefinitions::ProductKnobData> knobs;
    int toggleSwitchMode = 0;
    bool applicationProductFlag1 = false;
    bool applicationProductFlag2 = false;
    bool applicationProductFlag3 = false;
    bool applicationProductFlag4 = false;
    bool applicationProductFlag5 = false;

    // The table the product was built from: every definition question about it goes there.
    const productDefinitions::ProductTable definitions;

    // This product's record of that table (the last with the MIDI id), or null.
    const productDefinitions::ProductDefinition* getDefinition() const;

private:
    void buildSlots (const productDefinitions::ProductDefinition& definition);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Product)
};
