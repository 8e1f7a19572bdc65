/*
 * Maps tab type texts to functions that make the tab's component; the match is exact, case
 * included.
 */
#include "editor/DeveloperTabFactory.h"

bool DeveloperTabFactory::isDeveloperTabType (const juce::String& tabType)
{
    for (const auto* kind : { hardwareStatus, trace, log, usageLog, options })
        if (tabType == kind)
            return true;

    return false;
}

void DeveloperTabFactory::registerTab (const juce::String& tabType, Maker maker)
{
    if (maker)
        makers[tabType] = std::move (maker);
    else
        makers.erase (tabType);
}

// Each call runs the maker again; the caller owns what it returns.
std::unique_ptr<juce::Component> DeveloperTabFactory::create (const juce::String& tabType) const
{
    const auto found = makers.find (tabType);
    return found != makers.end() ? found->second() : nullptr;
}
