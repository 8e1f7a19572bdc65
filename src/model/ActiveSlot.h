// The accessor of the selected slot of the selected product: the model's one ActiveSlot is the first
// member of its connected product. It keeps no state of its own; every operation goes through the model.
#pragma once

#include <juce_core/juce_core.h>

class DataModel;
class SonoplateEffectSlot;
struct Modifier;
struct Parameter;

// One parameter a modifier drives through one of its curves.
struct ModifierControlledParameter
{
    juce::String modifierId;
    int effectIndex = -1;
    int parameterIndex = -1;

    bool operator== (const ModifierControlledParameter&) const = default;
};

/*  Every answer is read from the product list at the moment of the call: the selection lock is held only
    to fetch the selected slot, the slot lock only to find an effect, and values are read after both are
    released. Nothing here writes the model.

    Effect indices are positions in the active template's effects; parameter indices run over an effect's
    preset parameters, then its status parameters. Any index out of range, an unknown modifier id, or no
    product or slot selected gives the neutral answer (0, false, an empty text or list).

    Message thread only: the display texts go through the value converters, which share TXT_Globals. */
class ActiveSlot
{
public:
    explicit ActiveSlot (DataModel& owner) noexcept
        : dataModel (owner)
    {
    }

    DataModel& getDataModel() const noexcept { return dataModel; }

    //==============================================================================
    // Values and texts.

    int getParameterValue (int effect, int parameter) const;

    // The display text of a step of the parameter, split into value and unit ("12.5" and "kHz"); both
    // empty when the converter refuses the step, "-" and "" for a parameter without a meta entry.
    void stepToDisplay (int effect, int parameter, int step, juce::String& valueText, juce::String& unitText) const;

    // A typed text as a step of the parameter (see ParameterText::stepFromTypedText); callers write the
    // step only on true.
    bool getStepValueDoLimit (int effect, int parameter, const juce::String& text, int& step) const;

    bool parameterIsLinkMaster (int effect, int parameter) const;
    // True while any link master of the effect holds a value that disables the parameter.
    bool parameterIsDisabledByLinkMaster (int effect, int parameter) const;

    // The slot's status switches: on when their state is 1.
    bool getStatusParameterIsOn (int index) const;
    juce::String getStatusParameterStateTitleOn (int index) const;

    // The connected product's knob name; on a multi-effect product the name the active template gives
    // it when it has one. Empty while nothing is connected.
    juce::String getKnobName (int knob) const;

    int getNumberOfEffects() const;

    //==============================================================================
    // Special tabs and the waveform preview's tremolo inputs.

    // The slot's special tabs; on a multi-effect product only those of the active template.
    int getNumberOfSpecialTabs() const;
    // Tab type of the tab-th of those (0 waveform, 2 pedal mapping, 3 gain response). Out of range: 0 on
    // a multi-effect product, -1 on any other.
    int getSpecialTabType (int tab) const;

    // Inputs of LFO 1 or 2 of the active template's "Tremolo" effect, written only while a waveform tab
    // is shown and the template has that effect (callers initialise *out); any other lfo writes 0. The
    // first such effect of the template counts. Depth, width and phase are the value's place in its own
    // range, 0.001 to 0.999 (a raw value outside the range gives a fraction outside that).
    void getTremoloWaveformType (int lfo, int* out) const;
    void getTremoloSpeed (int lfo, float* out) const; // Hz
    void getTremoloDepth (int lfo, float* out) const;
    void getTremoloWidth (int lfo, float* out) const;
    void getTremoloPhaseOffset (int lfo, float* out) const;
    void getTremoloHiCut (int lfo, float* out) const; // Hz
    // The balance of the two LFOs (parameter 7): its display text read as a number, 0 to 100.
    void getTremoloMix (float* out) const;

    // A display text of a frequency ("500 mHz", "1.50 Hz", "2.00 kHz") in Hz; 0 for null, an empty or an
    // unreadable text.
    static float convertStringToFreq (const char* text);

    //==============================================================================
    // Modifiers and their mapping curves. A modifier drives one parameter per curve; curve a's values
    // are the driven effect and parameter, then its curve points.

    juce::String getModifierIdForTab (int tab, int place) const;
    // "WempSwitch", "ToggleSwitch", "ExpressionPedal" or "Potentiometer", by the first flag set.
    juce::String getModifierType (const juce::String& modifierId) const;
    bool modifierIsAToggleSwitch (const juce::String& modifierId) const;
    int getNumberOfCurvePointsForModifier (const juce::String& modifierId) const;

    // Point `point` of the curve as a fraction of the driven parameter's range; -1 for a curve that
    // drives nothing.
    float getNormalizedModifierValue (const juce::String& modifierId, int curve, int point) const;

    // The driven parameter's range limits as whole display texts; the text stays as it was for a curve
    // that drives nothing.
    void getModifierMinimumValue (const juce::String& modifierId, int curve, juce::String& text) const;
    void getModifierMaximumValue (const juce::String& modifierId, int curve, juce::String& text) const;

    // The curve's points as whole display texts of the driven parameter; empty texts for a curve that
    // drives nothing.
    juce::StringArray getModifierCurvePointValueAndUnitTexts (const juce::String& modifierId, int curve) const;

    // Every driven parameter, in modifier and then curve order. Only parameters shown in the editor are
    // reported: a curve is placed by its position among them.
    juce::Array<ModifierControlledParameter> getParametersControlledByModifiers() const;

    // The height of the curve at x in the mapping window's units (0 to 10000, the top at 0), linear
    // between its evenly spaced points; 0 for x outside 0 to 10000 or not a number, and for a curve of
    // fewer than 2 points.
    float computeY (float x, const juce::String& modifierId, int curve) const;

    // The lowest and highest normalised curve point of the modifier's last curve that drives the
    // parameter; 0 when it drives none.
    float getModifierMappingCurveMinimumValue (int effect, int parameter, const juce::String& modifierId) const;
    float getModifierMappingCurveMaximumValue (int effect, int parameter, const juce::String& modifierId) const;

    // The curve number of the last modifier curve driving the parameter; 0 when none does.
    int getControllingCurveNumber (int effect, int parameter) const;

    //==============================================================================
    // The selected slot's preset blob and preset state.

    // Empties out and writes the blob of the selected slot's values under the name, with the connected
    // product's firmware word (see sonoplateBlob::write; no selected slot: the 24-byte header alone).
    void buildUnpackedSonoplate (juce::Array<juce::uint8>& out, const juce::String& name) const;

    // The bytes buildUnpackedSonoplate writes for the name.
    juce::MemoryBlock getCurrentlyActiveSonoplate (const juce::String& name) const;

    // Stores the selected slot's values over the storage's selected preset, under that preset's name and
    // description. True only when the stored row changed: false (and logged) with nothing selected, for
    // a preset without a name, for one that is not a user preset (content presets are never
    // overwritten), for one that does not fit the connected product (DataModel::setSelectedSonoplate
    // refused it), for one of another template than the slot's active one, and when the slot's blob
    // would not have the stored blob's size.
    bool updateSonoplate() const;

    // Records the preset now in the selected slot: its id, that the slot holds one, whether it is a user
    // preset (the stored preset's flag; false for an id without a row) and whether the editor shows it.
    void setStateValuesShowEditorAndSonoplateID (bool showEditor, const juce::String& sonoplateId) const;

    // Sets the selected slot's and the shared ViewModel's editor-shown flags; showing logs the analytics
    // event "editor became visible by selecting a template". Nothing while no slot is selected.
    void setStateValueShowEditor (bool showEditor) const;

private:
    SonoplateEffectSlot* getSelectedSlot() const;
    const Parameter* findParameter (int effect, int parameter) const;
    const Modifier* findModifier (const juce::String& modifierId) const;
    bool isMultiEffectProduct() const;

    juce::Array<int> getSpecialTabTypes (bool& multiEffect) const;
    template <typename Compute>
    void forEachTremolo (Compute&& compute) const;
    void getTremoloFraction (int input, int lfo, float* out) const;
    void getTremoloFrequency (int input, int lfo, float* out) const;

    // The parameter the curve drives (null when the template lacks it); drives is false for a curve
    // that drives nothing.
    const Parameter* findDrivenParameter (const juce::String& modifierId, int curve, bool& drives) const;
    void getModifierLimitText (const juce::String& modifierId, int curve, bool maximum, juce::String& text) const;
    // The modifier's last curve that drives the parameter, or -1.
    int findLastCurveDriving (const juce::String& modifierId, int effect, int parameter) const;
    float getModifierMappingCurveLimit (int effect, int parameter, const juce::String& modifierId, bool maximum) const;

    DataModel& dataModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActiveSlot)
};
