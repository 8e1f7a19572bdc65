// The texts of the editor JSON (the tabs of the preset shown) and of the parameter-view JSON (the laid-out
// controls of one parameter tab). The view model writes them and the editor's views read them, so both
// sides take their keys and fixed values from here. Readers treat a missing key as empty or -1.
#pragma once

namespace editorjson
{
// clang-format off
// The root of the editor JSON.
inline constexpr char selectedSonoPlateName[]          = "SelectedSonoPlateName";
inline constexpr char tabs[]                           = "Tabs";

// A tab object.
inline constexpr char tabName[]                        = "Tab name";
inline constexpr char tabType[]                        = "Tab type";
inline constexpr char tabTypeIndex[]                   = "Tab type index";
inline constexpr char tabEffectId[]                    = "Tab effect id";
inline constexpr char tabSubsectionId[]                = "Tab subsection id";
inline constexpr char modifierParameterNames[]         = "Modifier parameter names";
inline constexpr char modifiers[]                      = "Modifiers";
inline constexpr char commandProtocolSettingsToShow[]  = "CommandProtocolSettingsToShow";

// One modifier position of a modifier tab.
inline constexpr char modifierId[]                     = "Modifier id";
inline constexpr char modifierType[]                   = "Modifier type";

// One device setting of the product settings tab.
inline constexpr char groupName[]                      = "groupName";
inline constexpr char settingKey[]                     = "key";

// The root of the parameter-view JSON.
inline constexpr char viewName[]                       = "Name";
inline constexpr char parameterViewControls[]          = "ParameterView controls";
inline constexpr char shouldShowSliderPopUp[]          = "ShouldShowSliderPopUp";
inline constexpr char sliderPopupType[]                = "SliderPopupType";
inline constexpr char contentViewWidth[]               = "ContentView width";
inline constexpr char contentViewHeight[]              = "ContentView height";

// One control of a parameter view.
inline constexpr char controlType[]                    = "Control type";
inline constexpr char controlEffectId[]                = "Control effect id";
inline constexpr char controlParameterId[]             = "Control parameter id";
inline constexpr char controlName[]                    = "Control name";
inline constexpr char controlledByVisibleModifierIds[] = "controlledByVisibleModifierIDs";
inline constexpr char controlledByHiddenModifierIds[]  = "controlledByHiddenModifierIDs";
inline constexpr char isOnlyVisibleInDeveloperView[]   = "isOnlyVisibleInTheDazevorAvovu";
inline constexpr char x[]                              = "x";
inline constexpr char y[]                              = "y";
inline constexpr char w[]                              = "w";
inline constexpr char h[]                              = "h";

// Values of "Tab type".
inline constexpr char tabTypeParameters[]              = "Parameters";
inline constexpr char tabTypeSubsection[]              = "Parameters (subsection)";
inline constexpr char tabTypeWaveform[]                = "Special tab: waveform";
inline constexpr char tabTypeExpressionPedal[]         = "Special tab: expression pedal mappings";
inline constexpr char tabTypeGainResponse[]            = "Special tab: compressor gainresponse";
inline constexpr char tabTypeModifier[]                = "Modifier";
inline constexpr char tabTypeProductSettings[]         = "Product settings";

// Fixed values of "Tab name".
inline constexpr char tabNameWaveform[]                = "WAVEFORM";
inline constexpr char tabNameExpressionPedal[]         = "EXPRESSION PEDAL";
inline constexpr char tabNameGainResponse[]            = "GAIN RESPONSE";
inline constexpr char tabNameProductSettings[]         = "PRODUCT SETTINGS";

// "Modifier id" of a modifier position the product definitions cannot resolve.
inline constexpr char unresolvedModifierId[]           = "non_valid_modifier_id";
// clang-format on
} // namespace editorjson
