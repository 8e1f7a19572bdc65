// The parameter a control is bound to, and the modifiers that drive it.
#pragma once

#include "model/DataModel.h"

// One modifier that drives the parameter.
struct ParameterControllingModifier
{
    juce::String modifierId;
    juce::Colour colour;
    bool visible = false; // shown on a modifier tab; only these put a marker on the control
    int curveNumber = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;

    JUCE_LEAK_DETECTOR (ParameterControllingModifier)
};

// Widest range (maximum - minimum) first.
struct ParameterControllingModifierComparator
{
    static int compareElements (const ParameterControllingModifier* first, const ParameterControllingModifier* second);
};

/*  Owned by its control, built with it and never rebound. The range is read once; value follows the
    model on every dataValueChanged of a knob. Message thread only. */
class ParameterInfo
{
public:
    ParameterInfo (int effect, int parameter, const juce::String& name);

    // Appends the modifier with the model's colour, curve number and curve range for this parameter.
    void addModifier (const juce::String& modifierId, bool visible);

    // Re-reads every modifier's curve range and sorts the list again (a mapping curve was dragged).
    void updateModifierRanges();

    void sortModifiers();
    bool hasVisibleModifier() const;

    juce::OwnedArray<ParameterControllingModifier> modifiers;
    juce::SharedResourcePointer<DataModel> dataModel;
    const int effectIndex;
    const int parameterIndex;
    const juce::String name;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    bool disabledByLinkMaster = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterInfo)
};
