#include "account/AccountConfig.h"

#include "account/ParseUser.h"
#include "content/BoundedFetch.h"

#include <cstddef>

// Configuration, not secrets of the source: release builds pass theirs with the CMake cache variables of
// the same names. The values here are the development defaults.
#ifndef SONOPLATE_ACCOUNT_APPLICATION_ID
    #define SONOPLATE_ACCOUNT_APPLICATION_ID "sonoplateDev1"
#endif

#ifndef SONOPLATE_ACCOUNT_SERVER_HOST
    #define SONOPLATE_ACCOUNT_SERVER_HOST "account.sonoplate.example"
#endif

namespace
{
constexpr char applicationIdText[] = SONOPLATE_ACCOUNT_APPLICATION_ID;

constexpr bool isLettersAndDigits (const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (! ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z') || (text[i] >= '0' && text[i] <= '9')))
            return false;

    return true;
}

static_assert (sizeof (applicationIdText) - 1 == 13 && isLettersAndDigits (applicationIdText, sizeof (applicationIdText) - 1),
               "SONOPLATE_ACCOUNT_APPLICATION_ID must be 13 letters and digits");
} // namespace

namespace account
{
juce::String applicationId()
{
    return juce::String (applicationIdText);
}

juce::String defaultServerHost()
{
    return juce::String (SONOPLATE_ACCOUNT_SERVER_HOST);
}

juce::String serverUrlForHost (const juce::String& host, bool allowLoopbackHttp)
{
    if (! content::isHostWithOptionalPort (host))
        return {};

    const auto secure = "https://" + host + "/parse";

    if (allowLoopbackHttp)
        if (const auto address = content::parseWebAddress (secure); address.has_value() && address->isLoopbackHost())
            return "http://" + host + "/parse";

    return secure;
}

bool isUsableApplicationId (const juce::String& id)
{
    // The same rule as an object id: both reach a request's header or path.
    return jpsdk::isSafeObjectId (id);
}
} // namespace account
