// The expression-pedal calibration steps the calibration dialog hands to the application, which sends the
// device the calibration command for that end of the pedal. Neither carries a payload.
#pragma once

#include "messages/BaseMessage.h"

// The toe end: the pedal pressed flat, toe down.
class CalibrateExpressionPedalMaxMessage : public BaseMessage
{
public:
    CalibrateExpressionPedalMaxMessage();

    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrateExpressionPedalMaxMessage)
};

// The heel end: the treadle raised at the toe.
class CalibrateExpressionPedalMinMessage : public BaseMessage
{
public:
    CalibrateExpressionPedalMinMessage();

    juce::String getInfo() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalibrateExpressionPedalMinMessage)
};
