// Display texts of step values and typed texts read back into step values, each through the parameter's
// own value converter.
#pragma once

#include "templates/vzq/VZQ.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

/*  The converters cache their formats in the shared TXT_Globals: call these on the message thread only
    (readDecimalNumber excepted, which touches no converter). */
class ParameterText
{
public:
    ParameterText() = delete;

    // The decimal number at the start of text: white space, an optional sign, digits with an optional
    // point, an optional exponent; reading stops at the first character that does not fit, and no number
    // at all reads 0. The decimal point is always "." whatever the desktop's locale. Empty when the
    // number lies outside the double range.
    static std::optional<double> readDecimalNumber (std::string_view text);

    // The converter's display text of a step, value and unit together ("12.5 kHz", "Off"); empty when the
    // entry has no converter or the converter refuses the step.
    static juce::String displayTextOfStep (const tVZQSpecProp* entry, int step);

    // Splits a display text by the entry's unit: an enumeration label after its last digit ("12 dB/oct"
    // gives "12" and "dB/oct", "Off" gives "Off" and ""), a value of the null unit not at all, any other
    // at its first space.
    static void splitDisplayText (const tVZQSpecProp& entry, const juce::String& text, juce::String& value, juce::String& unit);

    /*  A typed text as a step value of the entry. Numbers take "," for ".", a "k" after them multiplies by
        1000 and an "m" divides by 1000 (unless the entry's unit is milliseconds); the step is then kept in
        the entry's range. Enumerations pick the label nearest in number within the typed unit's labels,
        or the label equal to a typed word in any letter case.

        True when the text gave a step. False leaves step as it was, except for an enumeration number
        that matches no label exactly: step then holds the nearest label (-1 for an empty range). */
    static bool stepFromTypedText (const tVZQSpecProp* entry, const juce::String& text, int& step);
};
