#include "app/AnalyticsEndpoint.h"

#include "content/BoundedFetch.h"

namespace analytics
{
EndpointUse checkEndpoint (const juce::String& endpoint)
{
    if (endpoint.isEmpty())
        return EndpointUse::unset;

    // The rules the request applies, so an endpoint taken here is never refused when a batch goes out.
    const auto address = content::parseWebAddress (endpoint);
    return address.has_value() && content::isPermittedAddress (*address, true) ? EndpointUse::usable : EndpointUse::refused;
}
} // namespace analytics
