/*
 * Pins down the default content key and the exact text of the SOAP envelope and action header,
 * both built on the service namespace.
 */
#include "content/ContentServiceConfig.h"

#include <gtest/gtest.h>

namespace
{
TEST (ContentServiceConfig, TheDefaultKeyIsTheAccessCodeWithItsSuffix)
{
    const auto code = content::accessCode();
    EXPECT_EQ (code.length(), 16);
    EXPECT_TRUE (code.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
    EXPECT_EQ (content::defaultContentKey(), code + "_nothing");
    // soapAction() puts "ISonoPlateService/" straight after the namespace, so without this slash
    // the two would run together.
    EXPECT_TRUE (content::serviceNamespace().endsWithChar ('/'));
}

// The request is one line in a fixed form; the service parses it, so every byte counts.
TEST (ContentServiceConfig, RequestsHaveTheServicesForm)
{
    const auto ns = content::serviceNamespace();

    EXPECT_EQ (SOAP::requestBody ("GetAllSelectTypes", "KEY_nothing"),
               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><GetAllSelectTypes xmlns = \"" + ns
                   + "\"><key>KEY_nothing</key></GetAllSelectTypes></s:Body></s:Envelope>");
    // An empty key still gives an opening and a closing key element, neither left out nor
    // shortened to a self-closing one.
    EXPECT_EQ (SOAP::requestBody ("GetVersionsAndInfo", {}),
               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><GetVersionsAndInfo xmlns = \"" + ns
                   + "\"><key></key></GetVersionsAndInfo></s:Body></s:Envelope>");
    EXPECT_EQ (SOAP::soapAction ("GetAllArtistsFullBeta"), "\"" + ns + "ISonoPlateService/GetAllArtistsFullBeta\"");

    // Reads the key back through a parser; JUCE keeps prefixes in tag names, hence "s:Body" but
    // plain "key".
    const auto parsed = juce::parseXML (SOAP::requestBody ("GetAllSelectTypes", "KEY"));
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getChildByName ("s:Body")->getFirstChildElement()->getChildElementAllSubText ("key", {}), "KEY");
}
} // namespace
