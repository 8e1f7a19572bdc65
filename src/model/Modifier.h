// The modifiers of a slot: controls of the device (knobs, the wemp switch, the expression pedal, the
// toggle switch) that drive preset parameters through mapping curves, and the editor's tabs of them.
#pragma once

#include "model/EffectRecords.h"

#include "products/ProductDefinition.h"

// Value list: maxControlledParameters groups of groupLength values. Group g starts at g x groupLength
// with the driven effect index, then the parameter index (-1 in either: unassigned), then one value
// per curve point. Held by value and copied freely.
struct Modifier : Parameters
{
    Modifier() = default;

    // From a modifier row of the product table, at position index of the slot's list, with its
    // value list all -1.
    Modifier (const productDefinitions::ModifierSpecification& definition, int index);

    juce::String name;
    juce::String id;
    int index = 0;
    int numberOfCurvePoints = 0;
    int maxControlledParameters = 0;
    int groupLength = 2;
    int hardwareStatusPackageIndex = -1;
    bool isToggleSwitch = false;
    bool isWempSwitch = false;
    bool isExpressionPedal = false;

    // Recreates the value list from numberOfCurvePoints and maxControlledParameters, every value -1;
    // empty when their product is 0 or less.
    void setNewParameters();
};

// One editor tab: copies of one group's modifiers (for ids and layout; values live in the slot's own
// list) and the group's type text.
struct modifierTab
{
    juce::Array<Modifier> modifiers;
    juce::String name;
};

// One slot's modifiers as the application keeps them for the values last sent and the target values.
struct ModifierArray
{
    juce::Array<Modifier> modifiers;
    juce::Array<int> values;
};
