// The state of the attached device: serial number, firmware, knob and switch positions, the board
// transfer, pedal curves and the device's settings groups. Built inside the model and never copied.
#pragma once

#include "model/ActiveSlot.h"
#include "model/Modifier.h"

#include "framework/datamodel/SettingsGroup.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// One band's static compressor curve as the device describes it: where each of the nine segments begins
// (input level, dB) and the segment's gain polynomial c0 + c1 x + c2 x^2 (dB), c0 of segment j at 3j.
struct GainBandData
{
    static constexpr int numSegments = 9;
    static constexpr int deviceBytes = 144; // 36 big-endian IEEE floats

    std::array<float, numSegments> segmentStarts {};
    std::array<float, 3 * numSegments> coefficients {};

    // The record from the device's bytes; nothing when fewer than deviceBytes are there.
    static std::optional<GainBandData> fromDeviceBytes (const juce::uint8* bytes, int size);
};

static_assert (sizeof (GainBandData) == 144, "the band record is the device's 36 floats, nothing else");

/*  Plain public fields: the device link, the application core and the pages read and write them.
    boardLock (recursive) guards the current product's boards and its selected board id; settingsLock
    (recursive) guards settingsGroups, which the device link merges off the message thread. Where
    boardLock stands among the device link's and the core's locks: the lock order in
    device/CommandProtocolHandler.h.

    The operations answer for the current product and its selected slot of the owning model and run on
    the message thread unless they say otherwise. Unknown or absent data gives the neutral answer
    (false, -1, 0, an empty text or list). */
class ConnectedProduct
{
public:
    explicit ConnectedProduct (DataModel& owner);
    ~ConnectedProduct();

    //==============================================================================
    // Stores the number and sets serialNumberChanged when it differs from the stored one; a new non-empty
    // number logs "serial number received" with the model's analytics dimensions.
    void setSerialNumber (const juce::String& number);

    // The firmware word as text: empty while unknown (-1), dotted on products that show it so, else
    // the signed decimal number.
    juce::String getSvnNumberString();

    // Whether the connected device runs firmware below this application's minimum for it. Only a
    // product with a product page (where the update is found) is ever reported.
    bool needsFirmwareUpdate();

    // Whether the connected device's firmware is below the version the product needs for the template.
    bool needsFirmwareUpdateForSonoplateEffect (const juce::String& templateName);

    // In the first settings group of that name that has the key, sets every setting with the key to the
    // decimal value; false when no group has it. Any thread (takes settingsLock).
    bool setSettingsValue (const juce::String& group, const juce::String& key, int value);

    // The setting's value as a number (-1 when it is empty or undefined) from the first group of that
    // name that has the key; false, and value untouched, when none has it. Any thread.
    bool getSettingsValue (const juce::String& group, const juce::String& key, int& value);

    // A copy of the setting with the key from the first group of that name that has it; none when no
    // group has it. Any thread.
    std::optional<framework::datamodel::Setting> getSetting (const juce::String& group, const juce::String& key);

    // The display texts of the values "1" and "0" of the first setting with the key that has exactly
    // two allowed values; the outputs are left alone when none qualifies. Any thread.
    void getTwoValuesSettingAllowedValuesTexts (const juce::String& group, const juce::String& key, juce::String& textOfOne, juce::String& textOfZero);

    //==============================================================================
    // Applies the controls' positions to the parameters their mapping curves drive, in the selected
    // slot's modifier order: a control counts only when it moved by more than the dead band (or force is
    // set), the wemp switch only while available and on, the pedal only while plugged in. Gives the
    // (effect, parameter) pairs of every parameter written, in the order written. When the wemp switch
    // is released (at 0.2 or less), the knobs and the plugged-in pedal driving its parameters set them
    // again from their own positions.
    juce::Array<int> onPotentiometerValuesChanged (bool force);

    // Whether the connected product's wemp switch works with the selected slot's active template.
    bool supportsWempModifier();

    // Where the wemp switch's and the expression pedal's values sit in the hardware status package
    // (the first such modifier over the current product's slots); -1 when the product has none.
    int getWempSwitchHardwarePackageIndex();
    int getExpressionPedalHardwarePackageIndex();

    // A multi-effect product's wemp switch is always on; otherwise the selected slot's "WEMP" status
    // switch says.
    bool getWempSwitchEnabled();

    // The modifier's current position, 0.0 to 1.0, from its raw value with the dead band applied; 0.0
    // for a modifier without a valid package index.
    float getPotentiometerNormalizedMidiValue (const juce::String& modifierId);

    //==============================================================================
    // Puts the stored preset into slot `slot` of every board with the id (appended when the board holds
    // fewer slots). Nothing when not connected, either id is empty, the preset is not stored or the slot
    // is outside the product's boards. Holds boardLock and queries the database meanwhile.
    void setSonoplateInBoard (const juce::String& boardId, const juce::String& sonoplateId, int slot);

    // Refreshes the names and colours of every filled board slot from the database; slots whose preset
    // is gone keep theirs. Nothing when not connected. Holds boardLock.
    void updateBoardInfo();

    // The preset id in that board slot; empty when there is none. Any thread (takes boardLock).
    juce::String getBoardSonoplateID (int board, int slot);

    // Selects the first board with the id; an id no board has keeps the selection. Any thread.
    void setSelectedBoard (const juce::String& boardId);

    // The selected board's id (empty for a product without boards) and its position in the product's
    // boards (-1 when none). Any thread.
    juce::String getSelectedBoardID();
    int getSelectedBoardIndex();

    //==============================================================================
    // Stores a band record the device sent: a band below the list's size replaces that record, the
    // band equal to the size is appended, any other is dropped (false, with a log line).
    bool storeGainBand (int band, const GainBandData& data);

    ActiveSlot activeSlot;
    juce::Array<GainBandData> gainCurves; // by band: 0 low, 1 mid, 2 high
    DataModel* dataModel = nullptr; // the owning model, not owned
    juce::String serialNumber;
    bool serialNumberChanged = true;
    bool allBoardsReceived = false;
    int expectedBoardMessages = -1; // -1 while unknown
    juce::Array<int> receivedBoardMessages; // sequence numbers, each once
    juce::CriticalSection boardLock;
    juce::int32 firmwareVersion = -1; // major in bits 31-24, minor 23-16, build 15-0; -1 while unknown
    juce::String softwareVersion;
    juce::String semanticVersion;
    std::array<juce::int32, 4> commandProtocolVersion {};
    int currentPresetNumber = -1;
    int previousPresetNumber = -1;
    juce::StringArray disabledEffects; // template names the device reports as disabled
    int dipSwitch1 = -1; // -1 until received after a connection
    int dipSwitch2 = -1;
    int expressionPedalSense = -1; // 1: a pedal is plugged in
    juce::uint16 expressionPedalAdcValue = 0;
    std::array<juce::uint16, 48> expressionPedalCurveMap {}; // footswitch f's curve k at 16f + 4k
    int expressionPedalCurveFootswitch = -1; // the footswitch whose curves changed last: 0, 1 or 2
    int toggleSwitch1 = -1; // -1 until received; again after a disconnection
    int toggleSwitch2 = -1;
    bool editMode = false; // the play/edit switch stands on edit; cleared after a disconnection
    bool halfBSelected = false;
    juce::Array<int> potentiometerValues; // raw values by hardware-package index
    juce::Array<int> previousPotentiometerValues;
    int potentiometerDeadBand = 4;
    int potentiometerMaximum = 1023;
    std::vector<framework::datamodel::SettingsGroup> settingsGroups;
    juce::CriticalSection settingsLock;

private:
    juce::String getDeviceVersionText();
    int findPackageIndex (bool Modifier::*kind);
    int clampedRawValue (const juce::Array<int>& values, int index) const;
    bool holdsRawValue (int index) const;
    bool passesGate (const juce::String& type);
    std::array<int, 3> getCurveTargets (const juce::String& modifierId);
    void applyCurve (const juce::String& modifierId, int curve, float x, int effect, int parameter);
    void restoreParametersSharedWith (const juce::String& wempId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectedProduct)
};
