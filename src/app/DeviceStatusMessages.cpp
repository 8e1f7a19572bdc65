/*
 * Gives the three status messages their messageType in the constructor body, so code that holds
 * only a base reference can tell them apart before casting.
 */
#include "app/DeviceStatusMessages.h"

DisabledSonoplateEffectsListMessage::DisabledSonoplateEffectsListMessage (const juce::String& list)
    : listOfDisabledSonoplateEffects (list)
{
    messageType = MessageType::DisabledSonoplateEffectsListMessage;
}

// The leading number is JUCE's millisecond counter, a running tick count and not a time of day.
juce::String DisabledSonoplateEffectsListMessage::getInfo() const
{
    return juce::String (juce::Time::getMillisecondCounter()) + ":" + " DisabledSonoplateEffectsListMessage:"
           + "\nlistOfDisabledSonoplateEffects = " + listOfDisabledSonoplateEffects;
}

OnBoardReceivedReceivedMessage::OnBoardReceivedReceivedMessage()
{
    messageType = MessageType::OnBoardReceivedReceivedMessage;
}

OnBoardSignalChainDirectionChangedMessage::OnBoardSignalChainDirectionChangedMessage()
{
    messageType = MessageType::OnBoardSignalChainDirectionChangedMessage;
}
