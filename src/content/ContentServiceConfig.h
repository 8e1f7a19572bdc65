// What the content client and the services it talks to agree on: the service namespace, the access
// code with the default content key, the operation names and the text pieces of the SOAP envelope.
#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace content
{
// The service's XML namespace URI, ending in "/": a build setting (SONOPLATE_CONTENT_NAMESPACE) with a
// development default.
juce::String serviceNamespace();

// The access code that identifies this application to the content service: 16 upper-case letters and
// digits, a build setting (SONOPLATE_CONTENT_ACCESS_CODE) with a development default. Never log or show
// it, nor the default key that carries it.
juce::String accessCode();

// The key of the public content: the access code followed by "_nothing".
juce::String defaultContentKey();

namespace operations
{
inline constexpr char getVersionsAndInfo[] = "GetVersionsAndInfo";
inline constexpr char getAllSonoplatesFullBeta[] = "GetAllSonoplatesFullBeta";
inline constexpr char getAllArtistsFullBeta[] = "GetAllArtistsFullBeta";
inline constexpr char getAllProductsFullBeta[] = "GetAllProductsFullBeta";
inline constexpr char getAllEffectsFullBeta[] = "GetAllEffectsFullBeta";
inline constexpr char getAllProductTypesFull[] = "GetAllProductTypesFull";
inline constexpr char getAllSelectTypes[] = "GetAllSelectTypes";

// The six content packages in the order a refresh requests them.
inline constexpr std::array<const char*, 6> packages { getAllSonoplatesFullBeta,
                                                       getAllArtistsFullBeta,
                                                       getAllProductsFullBeta,
                                                       getAllEffectsFullBeta,
                                                       getAllProductTypesFull,
                                                       getAllSelectTypes };

// The cache file (a CacheStorage::XmlFileTypes) a package operation's document is kept in; -1 for any
// other operation.
int cacheFileOfPackage (const juce::String& operation);
} // namespace operations

// The record element of each package's result, as the readers compare it (prefix included).
namespace records
{
inline constexpr char productType[] = "a:CmsProductTypeFull";
inline constexpr char selectType[] = "a:CmsSonoplateSelectType";
inline constexpr char effect[] = "a:CmsEffectFull";
inline constexpr char product[] = "a:CmsProductFull";
inline constexpr char artist[] = "a:CmsArtistFull";
inline constexpr char sonoplate[] = "a:CmsSonoplateFull";
} // namespace records
} // namespace content

// The text pieces of a request and of the elements around a reply.
namespace SOAP
{
inline constexpr char envelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char envelopeBegin[] = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
inline constexpr char requestBegin[] = "<";
inline constexpr char parmKeyBegin[] = "<key>";
inline constexpr char parmKeyEnd[] = "</key>";
inline constexpr char requestEndBegin[] = "</";
inline constexpr char requestEndEnd[] = ">";
inline constexpr char envelopeEnd[] = "</s:Body></s:Envelope>";

// The service interface that every SOAPAction names after the namespace.
inline constexpr char serviceInterface[] = "ISonoPlateService/";
// A reply's response element is the operation's name with this suffix, and its result element inside it
// the name with the other.
inline constexpr char responseSuffix[] = "Response";
inline constexpr char resultSuffix[] = "Result";

// " xmlns = \"<namespace>\">": the blanks around the equals sign are part of the request form.
juce::String requestMid();

// The one-line request body for an operation and a key. The key goes in as XML text: the keys of this
// system hold no character XML escapes, so their bytes stay as they are.
juce::String requestBody (const juce::String& operation, const juce::String& key);

// The SOAPAction header's value, quotes included.
juce::String soapAction (const juce::String& operation);
} // namespace SOAP
