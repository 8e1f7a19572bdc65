// The application commands the modifier tab and its mapping-curve editors invoke: the editor page writes the dragged curve
// into the model on the first and refreshes the parameter controls from it on the second.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ApplicationCommandIds
{
inline constexpr juce::CommandID modifierValuesHasChanged = 0x200000; // "Modifier values has changed"
inline constexpr juce::CommandID modifierControlledParameterHasChanged = 0x200010; // "Modifier controlled parameter has changed"
inline constexpr juce::CommandID refreshUiForModifierControlledParameters = 0x200020; // "Refresh ui for modifier controlled parameters"
} // namespace ApplicationCommandIds
