// The product record and its sub-records. The constant texts their fields take (product names, group,
// modifier, status and control type names) are the shared ones of templates/SharedConstants.h.
// Every record owns all it holds, so a copy shares nothing with its source.
#pragma once

#include "framework/datamodel/SettingsGroup.h"
#include "templates/SharedConstants.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace productDefinitions
{
// The address the table gives the one board with a product page. It is a default: the application
// replaces it at run time through ProductDefinitions::setProductPageUrl (from its settings).
inline constexpr char defaultOrbaltJ9ProductPageUrl[] = "https://www.sonoplate.example/products/orbalt-j9";

struct AlternateMaxNumberOfParametersControlledByModifier
{
    int max = 0;
    std::string templateName;
};

// One physical control whose position drives up to a few preset parameters through mapping curves.
struct ModifierSpecification
{
    std::string name;
    std::string type;
    std::string id;
    int maxNumberOfParametersControlledByModifier = 3;
    int numberOfCurvePoints = 5;
    int indexIntoHardwareStatusPackage = 0;
    std::vector<AlternateMaxNumberOfParametersControlledByModifier> alternateMaxNumbers;
    std::vector<std::string> unsupportedTemplates;
};

struct ModifierGroup
{
    std::string groupType;
    std::vector<ModifierSpecification> modifiers;
};

struct ModifierOrderSpecification
{
    std::string groupName;
    std::vector<std::string> modifierIds;
};

// index: 0 waveform view, 2 expression-pedal mappings, 3 gain response; other kinds make no tab.
struct specialTab
{
    int index = -1;
    std::string templateName;
};

// kind: 0 drives a modifier, 2 the same for the toggle switch, 1 a control without a modifier.
struct ProductKnobData
{
    std::string name;
    int x = 0;
    int y = 0;
    int kind = 0;
    std::map<std::string, std::string> templateParameterNames;
};

struct SubEffectParameterVisibility
{
    std::string subEffectName;
    std::vector<bool> visible;
};

struct SonoplateEffectParameterVisibility
{
    std::string templateName;
    std::vector<SubEffectParameterVisibility> subEffects;
};

struct firmwareDependentSonoplateEffect
{
    std::string templateName;
    std::vector<int> minimumFirmwareVersion; // major, minor, revision
};

struct statusParameterToControl
{
    std::string name;
    int algoId = 0;
    int parameterId = 0;
    std::string controlType;
};

// The eight device-capability flags in record order; later readers address them by position.
enum class CapabilityFlag
{
    hasSonoplateEditor,
    knobsDriveParameters,
    hasExpressionPedalInput,
    hasDipSwitches,
    mirrorsLibraryOnDevice,
    serialNumberIsText,
    firmwareVersionIsDotted,
    sonoplatesNeedConnection
};

inline constexpr int numberOfCapabilityFlags = 8;

// One device model under one MIDI product id. A plain value: the table sets every field once and
// nothing changes a record afterwards.
struct ProductDefinition
{
    int midiId = 0;
    int cmsProductId = 0;
    bool isVariant = false;
    int parentMidiId = -1;
    bool reservedFlag = false;
    int reservedValue = -1;
    std::string productName;
    std::string shortName;
    std::string displayName;
    std::string productPageUrl;
    std::vector<int> cmsEffectIds;
    std::vector<std::string> effectTemplates;
    std::vector<std::string> libraryHiddenTemplates;
    std::vector<firmwareDependentSonoplateEffect> firmwareDependentEffects;
    std::vector<SonoplateEffectParameterVisibility> parameterVisibility;
    std::vector<ModifierGroup> modifierGroups;
    std::vector<std::string> modifierTabNames;
    std::vector<ModifierOrderSpecification> modifierOrder;
    std::vector<specialTab> specialTabs;
    int discoveryIntervalMs = 10;
    bool hasBoards = false;
    bool boardsCanBeDragged = false;
    int numberOfBoards = 0;
    int slotsPerBoard = -1;
    int numberOfEffectSlots = 1;
    int numberOfPresetSlots = -1;
    std::vector<int> presetSlots;
    bool hasSonoplateEditor = false;
    bool knobsDriveParameters = false;
    bool hasExpressionPedalInput = false;
    bool hasDipSwitches = false;
    bool mirrorsLibraryOnDevice = false;
    bool serialNumberIsText = false;
    bool firmwareVersionIsDotted = false;
    bool sonoplatesNeedConnection = false;
    bool splitLongStoreMessages = false;
    bool usesIdentityDiscovery = false;
    bool usesCommandProtocol = false;
    int toggleSwitchMode = 0;
    std::vector<ProductKnobData> knobs;
    std::string hardwareStatusParserName;
    int hardwareStatusParserArg = 0;
    bool hardwareStatusParserFlag = false;
    std::vector<statusParameterToControl> statusParametersToControl;
    std::vector<framework::datamodel::SettingsGroup> settingsGroups;

    // The capability flags in field order (hasSonoplateEditor first), for readers that go by position.
    std::array<bool, numberOfCapabilityFlags> capabilityFlags() const
    {
        return { hasSonoplateEditor,
                 knobsDriveParameters,
                 hasExpressionPedalInput,
                 hasDipSwitches,
                 mirrorsLibraryOnDevice,
                 serialNumberIsText,
                 firmwareVersionIsDotted,
                 sonoplatesNeedConnection };
    }

    bool hasCapability (CapabilityFlag flag) const { return capabilityFlags()[static_cast<std::size_t> (flag)]; }
};
} // namespace productDefinitions
