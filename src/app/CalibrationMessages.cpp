/*
 * Stamps each pedal calibration message with its own type, the key by which the application's
 * dispatch rows pair a message with its handler.
 */
#include "app/CalibrationMessages.h"

#include "messages/MessageTypes.h"

CalibrateExpressionPedalMaxMessage::CalibrateExpressionPedalMaxMessage()
{
    // Assigned in the body because messageType is inherited, and an initialiser list can't name a
    // base class's member.
    messageType = MessageType::CalibrateExpressionPedalMaxMessage;
}

juce::String CalibrateExpressionPedalMaxMessage::getInfo() const
{
    return "CalibrateExpressionPedalMaxMessage";
}

CalibrateExpressionPedalMinMessage::CalibrateExpressionPedalMinMessage()
{
    messageType = MessageType::CalibrateExpressionPedalMinMessage;
}

juce::String CalibrateExpressionPedalMinMessage::getInfo() const
{
    return "CalibrateExpressionPedalMinMessage";
}
