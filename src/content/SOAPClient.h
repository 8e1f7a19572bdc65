// One call of the content web service: a SOAP 1.1 POST naming one operation with one key, answered by
// the XML of the operation's result element.
#pragma once

#include "storage/ContentDocument.h"
#include "storage/SettingsStorage.h"

#include <juce_core/juce_core.h>

// The HTTP status of a call's last answer; 0 when none came. Callers need not read it.
using HTTPStatus = int;

// A reply holds at most maximumReplyBytes (twice the largest package the service sends), as the service
// writes it and as the client writes its result element, and arrives within overallTimeoutMs.
// allowLoopbackHttp: tests only; a loopback webserver is then reached over plain http. Tests also shorten
// the limits.
struct SOAPClientOptions
{
    bool allowLoopbackHttp = false;
    juce::int64 maximumReplyBytes = 2 * appdatabase::largestContentPackageBytes;
    int overallTimeoutMs = 10 * 60 * 1000;
};

/*  Configured once at construction from the settings ("webserver", "webservice", "httpTimeout"); a
    changed setting takes effect with the next client. The service address is "https://" + webserver +
    "/" + webservice; a webserver that is no host with an optional port, or a webservice holding "..",
    leaves the client without an address and every call without a request.

    The client holds no state a call changes: calls from several threads do not interfere. */
class SOAPClient
{
public:
    using Options = SOAPClientOptions;

    explicit SOAPClient (SettingsStorage& settings, Options options = {});

    /*  Runs on the calling thread until the exchange ended or failed. reply is emptied first and, on
        success, holds the result element as an XML document of its own. Every failure (no answer, a
        refused address or redirect, a body over the limit or cut short, text that is no safe XML or holds
        more elements than a content document may, an envelope without a body, without a first child
        named "...Response" or without a result element under it, a result that grows past the limit
        when written) leaves it empty and writes a log line naming the operation and why, never the key
        or the body. The answer's bytes, its text and its parsed form are each let go as soon as the next
        one stands, so a reply costs a few times its size at most.
        The status code does not decide: an error answer carrying a proper envelope is a reply. thread,
        when given, is polled for an exit request while the exchange runs. */
    void SOAPRequestOverHTTP (const juce::String& operation, const juce::String& key, juce::String& reply, HTTPStatus& status, juce::Thread* thread = nullptr) const;

    // The result element of a reply envelope in the form a reply takes; empty when it has none or would
    // be larger than maximumBytes written out (why, when given, then says which). One parse serves the
    // check and the extraction; the envelope's text is let go once it is parsed.
    static juce::String resultDocumentOf (juce::String envelopeText, juce::int64 maximumBytes = SOAPClientOptions().maximumReplyBytes, juce::String* why = nullptr);

    const juce::String webserver;
    const juce::String webservice;
    const int httpTimeout; // seconds
    const juce::String serviceNamespace;

    // Empty when the settings give no usable address.
    const juce::String& getServiceAddress() const noexcept { return serviceAddress; }

    const Options options;

private:
    const juce::String serviceAddress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SOAPClient)
};
