/*
 * Sends one operation and its key to the content service as a POST and reduces the answer to the
 * XML text of its result element. The constructor reads the settings once and builds the address.
 * SOAPRequestOverHTTP fetches the bytes, checks that they are UTF-8 and passes the text to
 * resultDocumentOf, which parses it and walks from envelope to body to response to result. A
 * caller tells success from failure by whether the reply is empty. Size is limited twice, at the
 * fetch and again when the result is written out.
 */
#include "content/SOAPClient.h"
#include "entities/Utf8Text.h"

#include "content/BoundedFetch.h"
#include "content/ContentServiceConfig.h"
#include "storage/ContentDocument.h"

namespace
{
constexpr char contentTypeHeader[] = "Content-Type: text/xml; charset=utf-8";
constexpr int longestTimeoutSeconds = 600;

void logFailure (const juce::String& operation, const juce::String& why)
{
    juce::Logger::writeToLog ("Content service: " + operation + " gave no reply: " + why);
}

// The first child that is an element, not text.
juce::XmlElement* firstChildElement (const juce::XmlElement& parent)
{
    for (auto* child : parent.getChildIterator())
        if (! child->isTextElement())
            return child;

    return nullptr;
}

// Keeps what is written up to a limit; past it, keeps nothing more and remembers that more came.
class CappedMemoryStream : public juce::OutputStream
{
public:
    // A negative limit becomes 0, so the first write that is not empty overflows.
    explicit CappedMemoryStream (juce::int64 limitBytes)
        : limit (juce::jmax ((juce::int64) 0, limitBytes))
    {
    }

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) memory.getDataSize(); }

    bool write (const void* data, size_t bytes) override
    {
        // Comparing with the room left avoids adding the two sizes. With a limit of 10 and 8 bytes
        // held, a write of 3 is refused whole, and so is a later write of 1 that would fit: the
        // text kept is a gapless beginning.
        if (overflowed || (juce::int64) bytes > limit - (juce::int64) memory.getDataSize())
        {
            overflowed = true;
            return false;
        }

        return memory.write (data, bytes);
    }

    bool hasOverflowed() const noexcept { return overflowed; }
    juce::String toUTF8() const { return memory.toUTF8(); }

private:
    const juce::int64 limit;
    juce::MemoryOutputStream memory;
    bool overflowed = false;
};

juce::String serviceAddressOf (const juce::String& webserver, const juce::String& webservice, bool allowLoopbackHttp)
{
    if (! content::isHostWithOptionalPort (webserver) || webservice.contains (".."))
        return {};

    auto address = "https://" + webserver + "/" + webservice;
    const auto parsed = content::parseWebAddress (address);

    if (! parsed.has_value())
        return {};

    // The loopback service of the tests speaks plain http.
    if (allowLoopbackHttp && parsed->isLoopbackHost())
        address = "http" + address.substring (5);

    return address;
}
} // namespace

// Members are initialised in the order of their declaration. serviceAddress is declared last, so
// webserver and webservice are set when serviceAddressOf reads them. A missing timeout counts as 5
// seconds, and a stored 0 becomes 1.
SOAPClient::SOAPClient (SettingsStorage& settings, Options clientOptions)
    : webserver (settings.getUserSettings()->getValue (SettingsStorage::settingsKeyWebserver).trim())
    , webservice (settings.getUserSettings()->getValue (SettingsStorage::settingsKeyWebservice).trim())
    , httpTimeout (juce::jlimit (1, longestTimeoutSeconds, settings.getUserSettings()->getIntValue (SettingsStorage::settingsKeyHttpTimeout, 5)))
    , serviceNamespace (content::serviceNamespace())
    , options (clientOptions)
    , serviceAddress (serviceAddressOf (webserver, webservice, clientOptions.allowLoopbackHttp))
{
    if (serviceAddress.isEmpty())
        juce::Logger::writeToLog ("Content service: the settings \"" + SettingsStorage::settingsKeyWebserver + "\" and \""
                                  + SettingsStorage::settingsKeyWebservice + "\" give no usable address; no request will be made");
}

void SOAPClient::SOAPRequestOverHTTP (const juce::String& operation, const juce::String& key, juce::String& reply, HTTPStatus& status, juce::Thread* thread) const
{
    reply = {};
    status = 0;

    if (serviceAddress.isEmpty())
        return logFailure (operation, "no usable service address");

    try
    {
        content::FetchRequest request;
        request.address = serviceAddress;
        request.method = "POST";
        request.headers = "SOAPAction: " + SOAP::soapAction (operation) + "\r\n" + contentTypeHeader + "\r\n";

        const auto body = SOAP::requestBody (operation, key);
        // The length is counted in UTF-8 bytes, not characters, and leaves out the terminating
        // null.
        request.body = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());

        request.connectionTimeoutMs = httpTimeout * 1000;
        request.overallTimeoutMs = options.overallTimeoutMs;
        request.maximumBytes = options.maximumReplyBytes;
        request.maximumRedirects = 3;
        request.redirects = content::RedirectPolicy::sameHost; // the body carries the access code
        request.allowLoopbackHttp = options.allowLoopbackHttp;

        if (thread != nullptr)
            request.shouldExit = [thread]
            { return thread->threadShouldExit(); };

        juce::MemoryBlock bytes;
        const auto result = content::fetchToMemory (request, bytes);
        // Set before the checks, so the caller also gets the status of an exchange that failed.
        status = result.statusCode;

        if (! result.completed())
            return logFailure (operation, juce::String (content::describe (result.outcome)) + " (status " + juce::String (result.statusCode) + ")");

        if (bytes.isEmpty())
            return logFailure (operation, "empty answer (status " + juce::String (result.statusCode) + ")");

        const auto* data = static_cast<const char*> (bytes.getData());

        // fromUTF8 has no way to report malformed input, so the bytes are checked before the
        // conversion.
        if (! utf8text::isWellFormed (data, bytes.getSize()))
            return logFailure (operation, "the answer is no UTF-8 text");

        // One whole copy of the reply at a time: the bytes go once they are text.
        auto text = juce::String::fromUTF8 (data, (int) bytes.getSize());
        bytes.reset();

        juce::String why;
        // The text is moved, not copied: resultDocumentOf can then really free it after the parse,
        // which a second reference here would prevent.
        reply = resultDocumentOf (std::move (text), options.maximumReplyBytes, &why);

        // why stays empty when the parse went well but the envelope lacks one of the expected
        // elements.
        if (reply.isEmpty())
            logFailure (operation, (why.isNotEmpty() ? why : juce::String ("the answer holds no result element")) + " (status " + juce::String (result.statusCode) + ")");
    }
    catch (...)
    {
        // An exception may come from any step above; the reply is cleared so that it cannot be
        // taken for a success.
        reply = {};
        logFailure (operation, "unexpected error");
    }
}

juce::String SOAPClient::resultDocumentOf (juce::String envelopeText, juce::int64 maximumBytes, juce::String* why)
{
    juce::String refusal;
    auto document = appdatabase::parseContentDocument (envelopeText, &refusal);
    envelopeText = {};

    if (why != nullptr && refusal.isNotEmpty())
        *why = "the answer is refused: " + refusal;

    // The prefix is part of the compared name: "S:ENVELOPE" passes, "soap:Envelope" does not.
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("s:Envelope"))
        return {};

    juce::XmlElement* body = nullptr;

    for (auto* child : document->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("s:Body"))
        {
            body = child;
            break;
        }
    }

    auto* response = body != nullptr ? firstChildElement (*body) : nullptr;

    // The name need only contain the suffix, so the operation's name in front of it is not
    // compared.
    if (response == nullptr || ! response->getTagName().contains (SOAP::responseSuffix))
        return {};

    auto* result = firstChildElement (*response);

    if (result == nullptr || ! result->getTagName().contains (SOAP::resultSuffix))
        return {};

    // Written out, a result can be many times its reply (indentation, escapes): it may not pass the limit.
    CappedMemoryStream written (maximumBytes);
    result->writeTo (written);
    // result points into the document, so the tree may go only after the writing.
    document.reset();

    // writeTo returns nothing; this flag alone tells a cut text from a whole one.
    if (written.hasOverflowed())
    {
        if (why != nullptr)
            *why = "the result written out is larger than " + juce::String (maximumBytes) + " bytes";
        return {};
    }

    return written.toUTF8();
}
