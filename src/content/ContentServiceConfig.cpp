/*
 * Turns the two build settings into the strings a content request needs and maps package
 * operations to their cache files. The settings are checked while compiling, so a malformed one
 * stops the build instead of producing bad requests. The SOAP functions then join the namespace,
 * operation and key with the header's text pieces.
 */
#include "content/ContentServiceConfig.h"

#include "storage/CacheStorage.h"

#include <cstddef>
#include <utility>

// Configuration, not secrets of the source: release builds pass theirs with the CMake cache variables of
// the same names, which define these macros. The values here are the development defaults that local
// builds and the tests use.
#ifndef SONOPLATE_CONTENT_NAMESPACE
    #define SONOPLATE_CONTENT_NAMESPACE "http://content.sonoplate.example/"
#endif

#ifndef SONOPLATE_CONTENT_ACCESS_CODE
    #define SONOPLATE_CONTENT_ACCESS_CODE "SONOPLATEDEV0001"
#endif

namespace
{
// Arrays rather than pointers, so that sizeof below gives the text's length.
constexpr char namespaceText[] = SONOPLATE_CONTENT_NAMESPACE;
constexpr char accessCodeText[] = SONOPLATE_CONTENT_ACCESS_CODE;

// True for a length of 0, so the caller tests the length itself.
constexpr bool isUpperCaseOrDigits (const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (! ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= '0' && text[i] <= '9')))
            return false;

    return true;
}

// sizeof counts the terminating null: 16 characters give 17, hence the - 1.
static_assert (sizeof (accessCodeText) - 1 == 16 && isUpperCaseOrDigits (accessCodeText, sizeof (accessCodeText) - 1),
               "SONOPLATE_CONTENT_ACCESS_CODE must be 16 upper-case letters and digits");
// The last character sits at sizeof - 2; the first test keeps that index from wrapping on an empty
// text.
static_assert (sizeof (namespaceText) > 1 && namespaceText[sizeof (namespaceText) - 2] == '/',
               "SONOPLATE_CONTENT_NAMESPACE must end in a slash");
} // namespace

namespace content
{
juce::String serviceNamespace()
{
    return juce::String (namespaceText);
}

juce::String accessCode()
{
    return juce::String (accessCodeText);
}

juce::String defaultContentKey()
{
    return accessCode() + "_nothing";
}
} // namespace content

namespace SOAP
{
juce::String requestMid()
{
    return " xmlns = \"" + content::serviceNamespace() + "\">";
}

juce::String requestBody (const juce::String& operation, const juce::String& key)
{
    // The ampersand goes first: replaced later, it would turn an already written "&lt;" into
    // "&amp;lt;".
    const auto keyText = key.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;").replace ("'", "&apos;");
    return juce::String (envelopeBegin) + requestBegin + operation + requestMid() + parmKeyBegin + keyText + parmKeyEnd
           + requestEndBegin + operation + requestEndEnd + envelopeEnd;
}

juce::String soapAction (const juce::String& operation)
{
    // No separator is added after the namespace; its checked final slash serves as one.
    return "\"" + content::serviceNamespace() + serviceInterface + operation + "\"";
}
} // namespace SOAP

// The comparison is exact, case included. GetVersionsAndInfo has no row and so gives -1.
int content::operations::cacheFileOfPackage (const juce::String& operation)
{
    // clang-format off
    static const std::pair<const char*, CacheStorage::XmlFileTypes> files[] = {
        { getAllProductsFullBeta,   CacheStorage::products },
        { getAllEffectsFullBeta,    CacheStorage::effects },
        { getAllArtistsFullBeta,    CacheStorage::artists },
        { getAllSonoplatesFullBeta, CacheStorage::sonoplates },
        { getAllProductTypesFull,   CacheStorage::productTypes },
        { getAllSelectTypes,        CacheStorage::selectTypes },
    };
    // clang-format on

    for (const auto& [name, type] : files)
        if (operation == name)
            return type;

    return -1;
}
