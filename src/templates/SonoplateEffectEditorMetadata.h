// How the preset editor reads an effect's metadata: control types, parameters disabled by a link master,
// whether an effect's tab is offered, the slider pop-up and the parameters of a sub-section.
#pragma once

#include "templates/SonoplateEffectTemplates.h"

#include <span>
#include <string_view>
#include <vector>

enum class EditorControl
{
    slider = 0,
    onOffSwitch = 1,
    listBox = 2
};

struct DecodedControlType
{
    EditorControl control;
    bool startsNewRow;
};

class SonoplateEffectEditorMetadata
{
public:
    SonoplateEffectEditorMetadata() = delete;

    // The control type of a parameter: that of the first SliderAlternative naming it, 0 when none does.
    static int getControlType (const EffectInfo& effect, int parameter);

    // A type above 2 starts a new row and is then taken modulo 3. Types below 0 are not used by any
    // effect; they decode as a plain slider.
    static DecodedControlType decodeControlType (int controlType);

    static bool isLinkMaster (const EffectInfo& effect, int parameter);

    // True while some link master of the effect holds one of the values that disable the parameter.
    // values holds the effect's current values by parameter number; a master without a value reads as 0.
    static bool isDisabledByLinkMaster (const EffectInfo& effect, int parameter, std::span<const int> values);

    // Both numbers of the controlling pair name a parameter.
    static bool hasControllingParameter (const EffectInfo& effect);

    // An effect with sub-sections always gets its sub-section tabs. One without them is left out while its
    // controlling parameter holds 0; valueOf (effect, parameter) gives a parameter's current value.
    template <typename ValueOf>
    static bool isOfferedAsEditorTab (const EffectInfo& effect, ValueOf&& valueOf)
    {
        if (! effect.subSections.empty() || ! hasControllingParameter (effect))
            return true;

        return valueOf (effect.controllingEffect, effect.controllingParameter) != 0;
    }

    // The pop-up is shown only when both its type and its tag are set; its kind is sliderPopupType.
    static bool hasSliderPopup (const EffectInfo& effect);

    // Preset parameters plus status parameters.
    static int getNumberOfParameters (const EffectInfo& effect);

    // The meta entry of a parameter number, or null when the effect has no such parameter.
    static const tVZQSpecProp* getParameterMeta (const EffectInfo& effect, int parameter);

    struct NamedParameter
    {
        std::string_view name;
        int parameter;
    };

    // The parameters of a sub-section in tab order: the run first, named by its own table, then the listed
    // parameters, named by their meta entries. Names that cannot be found are empty.
    static std::vector<NamedParameter> getSubSectionParameters (const EffectInfo& effect, const SubSection& subSection);
};
