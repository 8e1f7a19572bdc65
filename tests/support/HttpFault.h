// The faults a loopback HTTP server of the tests puts into its answers, in one list for every such server
// (the content service, the account fault proxy). Each server says which kinds it plays; the others it
// reports as a test failure.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport
{
struct HttpFault
{
    enum class Kind
    {
        // Any server. "The usual answer" is what the request gets without a fault.
        delayHeaders, // waits delayMs before the status line, then answers as usual
        slowBody, // the usual answer, chunkBytes at a time with intervalMs between the chunks
        truncatedBody, // announces the whole length, sends half the body and closes the connection
        notFoundPage, // 404 with an HTML page
        serverErrorPage, // 500 with an HTML page whose title begins "500 "
        // Redirects answer redirectStatus. 301 to 303 continue as a GET without body.
        redirectSameHost, // to /moved<target> on this port (the account proxy: to the same path)
        redirectOtherPort, // to the same target on the other port
        redirectHttps, // to https on this port (which speaks plain http)
        redirectLoop, // round a loop of four addresses that never ends
        oversizedBody, // 200, a reply's start and padding streamed up to sizeBytes, without a length
        scripted, // status, contentType and body as given
        typeFirstHeader, // status, contentType and body, with Content-Type as the first header line
        repeatedHeader, // the usual answer behind headerLines lines "X-Repeated: " of chunkBytes letters each
        distinctHeaders, // the usual answer behind headerLines lines "X<n in hexadecimal>: a", each name its own

        // The content service's SOAP answers.
        malformedXml, // 200 with text that is not well-formed XML
        soapFault, // 500 with a SOAP fault envelope
        notFoundEnvelope, // 404 with the usual envelope
        serverErrorEnvelope, // 500 with the usual envelope
        doctypeEntities, // 200, the envelope behind a DOCTYPE with nested internal and an external entity
        deepNesting, // 200, the result element holds depth nested elements
        // 200, a well-formed envelope whose result holds floodPiece repeated until the answer has sizeBytes,
        // in records of elementsPerRecord pieces ("<r>...</r>"; 0: all in the result itself); made once
        // per form and streamed from one copy
        elementFlood,
        wrongCaseEnvelope, // 200, envelope and body tags in upper case, the rest as usual
        wrongCaseResult, // 200, response and result element names in lower case
        faultBeforeResponse // 200, a fault element before the response element in the body
    };

    Kind kind = Kind::serverErrorPage;
    int delayMs = 0;
    int intervalMs = 0;
    int chunkBytes = 64;
    std::int64_t sizeBytes = 8 * 1024 * 1024;
    int depth = 100000;
    int elementsPerRecord = 0;
    std::string floodPiece = "<a/>";
    int headerLines = 0;
    int redirectStatus = 307;

    // For scripted and typeFirstHeader; truncatedBody sends half of body when it is not empty.
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;

    // Which matching requests it hits, counted from when it is added: the next `times` (-1: all), or,
    // when onlyRequest is above 0, only that one (1 for the first).
    int times = -1;
    int onlyRequest = 0;

    // Every wait and every streamed body is bounded by this, whatever a fault asks for.
    static constexpr int maximumFaultMs = 30000;
};
} // namespace testsupport
