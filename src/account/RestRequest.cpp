/*
 * Turns a URL, headers and fields into one HTTP exchange, and the reply into text, parsed JSON or
 * raw bytes plus an error state. execute() takes a copy of the process-wide transport settings,
 * sends through content::fetchToMemory and hands a completed transfer to readReplyBody().
 * ApiResponseBase then works on that response: successItems() picks out the result objects, and
 * classifyError() derives message, code and retry flag. execute() fills the request's own response
 * member without clearing it first, so a repeat needs a fresh request, as callRepeatingOnce()
 * makes.
 */
#include "account/RestRequest.h"

#include "content/BoundedFetch.h"
#include "entities/BoundedJson.h"
#include "entities/JsonText.h"
#include "entities/Utf8Text.h"

#include <mutex>

namespace jpsdk
{
namespace
{
// Guards the one Transport object. Settings are copied in and out whole under it, so a request
// never sees half of a change.
std::mutex transportLock;

Transport& transportSettings()
{
    // Built on first use, so it doesn't depend on the order of static initialisation. The
    // reference carries no lock: callers hold transportLock while they use it.
    static Transport settings;
    return settings;
}

// The body as one-line JSON in insertion order; strings through the one JSON string writer.
juce::String oneLineJson (const juce::NamedValueSet& fields, int decimalPlaces)
{
    juce::String text ("{");
    bool first = true;

    for (const auto& field : fields)
    {
        if (! first)
            text << ", ";

        first = false;
        text << jsontext::quote (field.name.toString()) << ": ";
        // Strings need quote() for their escapes; numbers, arrays and objects go through JUCE's
        // writer. Fields a = "x" and b = 3 give {"a": "x", "b": 3}, and no fields give {}.
        text << (field.value.isString() ? jsontext::quote (field.value.toString()) : juce::JSON::toString (field.value, true, decimalPlaces));
    }

    return text + "}";
}

bool isSecretHeader (const juce::String& name)
{
    // Header names are case-insensitive in HTTP, so the comparison is too. The result affects the
    // recorded copy of the headers, not what is sent.
    return name.equalsIgnoreCase ("X-Parse-Session-Token") || name.equalsIgnoreCase ("X-Parse-REST-API-Key")
           || name.equalsIgnoreCase ("X-Parse-Application-Id");
}

// A header name or value that would end its line or start another is never sent.
bool isSafeHeaderText (const juce::String& text)
{
    // Refuses control characters, line feed, carriage return and tab among them, because headers
    // are joined with line feeds in execute(). Empty text passes.
    for (auto c : text)
        if (c < 0x20 || c == 0x7f)
            return false;

    return true;
}

bool isJsonBlank (juce::juce_wchar c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}
} // namespace

void setTransport (Transport transport)
{
    const std::scoped_lock hold (transportLock);
    // Takes effect from the next execute(); a request already under way keeps the copy it took.
    transportSettings() = std::move (transport);
}

Transport getTransport()
{
    const std::scoped_lock hold (transportLock);
    return transportSettings();
}

//==============================================================================
RestRequest::RestRequest (Credentials& credentialsToUse)
    : credentials (credentialsToUse)
    , url (credentialsToUse.serverUrl)
{
}

RestRequest::~RestRequest() = default;

void RestRequest::addPathComponent (juce::String component)
{
    // The text is taken without its parameters, so that the component lands on the path and not
    // behind the query. A path of /parse plus "/users" gives /parse/users, with a single slash
    // between them.
    auto text = url.toString (false);

    if (! text.endsWithChar ('/'))
        text << '/';

    if (component.startsWithChar ('/'))
        component = component.substring (1);

    auto extended = juce::URL (text + component);
    extended = extended.withParameters ([this]
                                        {
                                            // Carries the old parameters over. They are read from
                                            // url, so url may be replaced only after this has run.
                                            juce::StringPairArray parameters;

                                            for (int i = 0; i < url.getParameterNames().size(); ++i)
                                                parameters.set (url.getParameterNames()[i], url.getParameterValues()[i]);

                                            return parameters; }());
    url = std::move (extended); // a copy assignment trips JUCE's MemoryBlock over an empty block
}

RestRequest& RestRequest::fieldIfNotEmpty (const juce::Identifier& key, const juce::var& value)
{
    // Zero, negative numbers, empty strings, bools, doubles and 64-bit integers are dropped
    // silently, while an empty array is still set.
    const auto isNonEmptyString = value.isString() && value.toString().isNotEmpty();
    const auto isPositiveInt = value.isInt() && (int) value > 0;

    if (isNonEmptyString || isPositiveInt || value.isObject() || value.isArray())
        body.setProperty (key, value);

    return *this;
}

RestRequest::Response RestRequest::execute()
{
    // A GET adds its fields to this copy, which leaves url itself unchanged.
    auto target = url;
    juce::MemoryBlock payload;
    const auto& fields = body.getProperties();

    if (! fields.isEmpty())
    {
        if (method == "GET")
        {
            for (const auto& field : fields)
            {
                const auto& value = field.value;
                // Nested values travel as one-line JSON inside a parameter, plain ones as bare
                // text: limit 20 becomes limit=20, without quotes.
                const auto text = (value.isObject() || value.isArray()) ? juce::JSON::toString (value, true, 15) : value.toString();
                target = target.withParameter (field.name.toString(), text);
            }
        }
        else
        {
            const auto json = oneLineJson (fields, 10);
            payload.append (json.toRawUTF8(), json.getNumBytesAsUTF8());
        }
    }

    juce::String headerText, shownHeaders;
    bool headersSafe = true;

    for (int i = 0; i < headers.size(); ++i)
    {
        const auto name = headers.getAllKeys()[i];
        const auto value = headers.getAllValues()[i];
        // One bad name or value marks the whole request; the loop still runs on, so the recorded
        // headers are complete.
        headersSafe = headersSafe && isSafeHeaderText (name) && isSafeHeaderText (value);
        headerText << name << ": " << value << "\n";
        shownHeaders << name << ": " << (isSecretHeader (name) ? juce::String ("***") : value) << "\n";
    }

    response.url = target.toString (true);
    response.requestHeaders = shownHeaders;
    response.method = method;

    // Checked after url, headers and method are recorded, so a refused request can still be
    // described. Nothing has been sent at this point.
    if (! headersSafe)
    {
        response.error = juce::Result::fail (unknownErrorText);
        return response;
    }

    const auto transport = getTransport();
    content::FetchRequest request;
    request.address = response.url;
    request.method = method.isEmpty() ? juce::String ("GET") : method;
    request.headers = headerText;
    request.body = std::move (payload);
    request.connectionTimeoutMs = transport.connectionTimeoutMs;
    request.overallTimeoutMs = transport.overallTimeoutMs;
    request.maximumBytes = transport.maximumBytes;
    // Redirects are ruled out by count and by policy, since the headers may carry keys and a
    // session token meant for this address.
    request.maximumRedirects = 0;
    request.redirects = content::RedirectPolicy::none;
    request.allowLoopbackHttp = transport.allowLoopbackHttp;
    request.shouldExit = transport.shouldExit;

    juce::MemoryBlock received;
    const auto result = content::fetchToMemory (request, received);
    // Copied before the completion check, so a transfer that broke off still reports the status
    // and headers it got.
    response.statusCode = result.statusCode;
    response.headers = result.responseHeaders;

    if (! result.completed())
    {
        // Part of a body is never read as a reply.
        response.error = juce::Result::fail (connectionFailedText);
        return response;
    }

    readReplyBody (response, std::move (received));
    return response;
}

//==============================================================================
void readReplyBody (RestRequest::Response& response, juce::MemoryBlock received)
{
    // Types are matched by prefix, so "application/json; charset=utf-8" counts as JSON. A reply
    // without this header is kept as plain text.
    const auto contentType = response.headers.getValue ("Content-Type", {});

    // Binary data skips the UTF-8 check and leaves body and json unset.
    if (contentType.startsWith ("application/octet-stream"))
    {
        response.data = std::move (received);
        return;
    }

    const auto* bytes = static_cast<const char*> (received.getData());
    const auto size = (int) received.getSize();

    if (size > 0 && ! utf8text::isWellFormed (bytes, (size_t) size))
    {
        response.error = juce::Result::fail (notUtf8Text);

        // A garbled JSON reply may have come with status 200; 400 sends it into the error branch
        // of classifyError().
        if (contentType.startsWith ("application/json"))
            response.statusCode = 400;

        return;
    }

    const auto text = size > 0 ? juce::String::fromUTF8 (bytes, size) : juce::String();

    // Text of other types, such as an HTML error page, isn't parsed. classifyError() looks at its
    // first character.
    if (! contentType.startsWith ("application/json"))
    {
        response.body = text;
        return;
    }

    auto start = text.getCharPointer();

    // Leading blanks would hide the bracket or brace tested below.
    while (! start.isEmpty() && isJsonBlank (*start))
        ++start;

    response.body = juce::String (start, text.getCharPointer().findTerminatingNull()); // the bytes as they are

    if (response.body.startsWithChar ('[') || response.body.startsWithChar ('{'))
    {
        // A parse failure is recorded in error, while the status stays as the server sent it.
        response.error = boundedjson::parse (response.body, response.json);
    }
    else
    {
        // Reached by an empty body, a bare value such as 12, or an HTML page labelled as JSON. The
        // body is kept, so classifyError() can still recognise the page.
        response.statusCode = 400;
        response.error = juce::Result::fail (notJsonText);
        response.json = juce::var();
    }
}

//==============================================================================
ApiResponseBase::ApiResponseBase (const RestRequest::Response& response)
    : requestHeaders (response.requestHeaders)
    , method (response.method)
    , url (response.url)
    , body (response.body)
    , json (response.json)
    , statusCode (response.statusCode)
{
}

bool ApiResponseBase::successItems (const RestRequest::Response& response, juce::Array<juce::var>& values)
{
    // Other 2xx codes, 204 for example, count as failure here.
    if ((response.statusCode != 200 && response.statusCode != 201) || response.json.isVoid())
        return false;

    // Success with no items. An empty object with a blank inside, "{ }", doesn't match and ends at
    // the final return false.
    if (response.body.trim() == "{}")
        return true;

    auto* object = response.json.getDynamicObject();

    if (object == nullptr)
        return false;

    // Tested before "results", so a single object that has a field of that name is still taken
    // whole.
    if (object->hasProperty (ParseObject::keyObjectId))
    {
        values.add (response.json);
        return true;
    }

    static const juce::Identifier results ("results");

    if (object->hasProperty (results))
    {
        // An empty list, or a value that isn't a list, is still success, just without items.
        if (const auto* list = object->getProperty (results).getArray())
            values.addArray (*list);

        return true;
    }

    // Covers replies without an id, such as one holding just updatedAt: the object itself becomes
    // the one item.
    if (object->getProperties().size() > 0)
    {
        values.add (response.json);
        return true;
    }

    return false;
}

// Reads success, so that must be settled before this is called.
void ApiResponseBase::classifyError (const RestRequest::Response& response)
{
    juce::String fallback (unknownErrorText);

    if (response.body.startsWithChar ('<'))
    {
        // The blank after 500 belongs to the match: "500 Internal" sets retry, which
        // callRepeatingOnce() acts on, while "1500px" doesn't.
        if (response.body.contains ("500 "))
        {
            fallback = "Internal error 500 - try again";
            retry = true;
        }
        else
        {
            fallback = "Server returned HTML, not error 500";
        }
    }

    if (response.statusCode >= 400)
    {
        auto* object = response.json.getDynamicObject();
        const auto error = object != nullptr ? object->getProperty (ParseObject::keyError) : juce::var();
        // An empty "error" describes nothing: the user still reads why it failed.
        errorMessage = error.toString().isEmpty() ? fallback : error.toString();

        static const juce::Identifier code ("code");
        // Going through text accepts the code as 101 or as "101"; a missing code gives 0.
        errorCode = leadingInteger (object != nullptr && object->hasProperty (code) ? object->getProperty (code).toString() : juce::String ("0"));
    }

    // A failure the server did not describe takes the transport's text, so the user reads why.
    if (! success && errorMessage.isEmpty() && response.error.failed())
        errorMessage = response.error.getErrorMessage();
}

// Reads blanks, one optional sign, then digits up to the first other character: " -42abc" gives
// -42, while "abc", "--5" and empty text give 0.
int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 value = 0;

    // The cap keeps long digit runs from overflowing the 64-bit value. It sits one above INT_MAX
    // so that INT_MIN stays reachable: "-99999999999" stops at 2147483648 and is then negated,
    // while the positive form is limited to 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin<juce::int64> (value * 10 + (*p - '0'), (juce::int64) INT_MAX + 1);

    value = negative ? -value : value;
    return (int) juce::jlimit<juce::int64> (INT_MIN, INT_MAX, value);
}

//==============================================================================
Credentials* ParseObject::_credentials = nullptr;

// clang-format off
const juce::Identifier ParseObject::keyObjectId         ("objectId");
const juce::Identifier ParseObject::keyCreatedAt        ("createdAt");
const juce::Identifier ParseObject::keyUpdatedAt        ("updatedAt");
const juce::Identifier ParseObject::keyError            ("error");
const juce::Identifier ParseObject::classNameEmpty      ("EMPTY");
const juce::String ParseObject::msgNoErrorMsgFound      ("There was an error, but could not find error message in response");
const juce::String ParseObject::msgInvalidObject        ("Invalid (maybe removed) object");

const juce::Identifier ParseACL::keyACL                 ("ACL");
const juce::Identifier ParseACL::keyRead                ("read");
const juce::Identifier ParseACL::keyWrite               ("write");
const juce::Identifier ParseACL::keyPublic              ("*");
// clang-format on

ParseObject::ParseObject (const juce::var& value)
    : json (value)
    , className (classNameEmpty)
{
}

ParseObject::~ParseObject() = default;

juce::String ParseObject::getObjectId() const
{
    // Empty when json isn't an object or has no id, so callers must be ready for an empty string.
    return json.getProperty (keyObjectId, {}).toString();
}

ParseGenericResultObject::ParseGenericResultObject (const juce::var& value)
    : json (value)
{
}

ParseGenericResultObject::~ParseGenericResultObject() = default;
} // namespace jpsdk
