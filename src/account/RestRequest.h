// The account client's transport: one REST request over the bounded fetch, its reply, the reply's
// classification into success, items and error, and the JSON-backed objects the items are.
#pragma once

#include "account/Credentials.h"

#include <juce_core/juce_core.h>

#include <climits>
#include <functional>

namespace jpsdk
{
// Limits of every account request. The account worker sets them once; tests shorten them and allow plain
// http to 127.0.0.1.
struct Transport
{
    int connectionTimeoutMs = 10000;
    int overallTimeoutMs = 30000;
    juce::int64 maximumBytes = 64 * 1024; // of a reply body
    bool allowLoopbackHttp = false;
    std::function<bool()> shouldExit; // polled from any thread while a request runs; null: never
};

void setTransport (Transport transport);
Transport getTransport();

// The texts the transport reports in a Response's error.
inline constexpr char connectionFailedText[] = "HTTP request failed, check your internet connection";
inline constexpr char notJsonText[] = "Response does not look like JSON";
inline constexpr char notUtf8Text[] = "Response is not UTF-8 text";
inline constexpr char unknownErrorText[] = "Unknown error";

class RestRequest : public juce::ReferenceCountedObject
{
public:
    struct Response
    {
        juce::Result error = juce::Result::ok();
        juce::StringPairArray headers;
        juce::var json;
        juce::String body;
        juce::MemoryBlock data;
        int statusCode = 500;
        juce::String url;
        juce::String requestHeaders; // as sent, with the application id, REST key and token shown as "***"
        juce::String method;
    };

    explicit RestRequest (Credentials& credentialsToUse);
    virtual ~RestRequest();

    // One segment more: exactly one "/" before it (a leading "/" of the component is dropped once); the
    // component goes in unescaped, so callers pass only checked text.
    void addPathComponent (juce::String component);

    // Sets the body field when the value is a non-empty string, an int above 0, an object or an array.
    RestRequest& fieldIfNotEmpty (const juce::Identifier& key, const juce::var& value);

    // Sends the request once and blocks until the reply is read or the request failed (account worker
    // thread). Never throws; any reply becomes a Response.
    Response execute();

    Response response;
    Credentials& credentials;
    juce::URL url;
    juce::StringPairArray headers;
    juce::String method;
    juce::DynamicObject body;

    using Ptr = juce::ReferenceCountedObjectPtr<RestRequest>;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RestRequest)
};

// Reads a completed reply's body into response, whose status and headers are set: binary data for an
// octet stream, JSON (through the bounded reader) for a JSON type, text otherwise. A body that is not UTF-8,
// or a JSON reply that is no array or object, fails the response's error.
void readReplyBody (RestRequest::Response& response, juce::MemoryBlock received);

// The fields of a reply's classification that do not depend on the item type.
struct ApiResponseBase
{
    explicit ApiResponseBase (const RestRequest::Response& response);

    juce::String requestHeaders;
    juce::String method;
    juce::String url;
    juce::String body;
    juce::var json;
    juce::String errorMessage;
    bool success = false;
    bool retry = false;
    int statusCode = 500;
    int errorCode = 0;

protected:
    // The success rules for status 200 and 201: the reply values that become items, or false when the reply
    // is no success.
    static bool successItems (const RestRequest::Response& response, juce::Array<juce::var>& values);

    // The error text, code and retry flag of any reply.
    void classifyError (const RestRequest::Response& response);
};

// The leading decimal number of a text after blanks and one sign, saturated to int; 0 without digits.
int leadingInteger (const juce::String& text);

template <typename T>
class ApiResponseArray : public juce::ReferenceCountedObject
    , public ApiResponseBase
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ApiResponseArray>;

    explicit ApiResponseArray (RestRequest::Response& response)
        : ApiResponseBase (response)
    {
        juce::Array<juce::var> values;
        success = successItems (response, values);

        for (auto& value : values)
            items.add (new T (value));

        classifyError (response);
        count = items.size();
    }

    virtual ~ApiResponseArray() = default;

    // The item at index 0, or null when there is none.
    juce::ReferenceCountedObjectPtr<T> firstItem() const
    {
        return count != 0 && ! items.isEmpty() ? items.getFirst() : nullptr;
    }

    juce::Array<juce::ReferenceCountedObjectPtr<T>> items;
    int count = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ApiResponseArray)
};

class ParseObject : public juce::ReferenceCountedObject
{
public:
    explicit ParseObject (const juce::var& value);
    virtual ~ParseObject();

    juce::String getObjectId() const;

    juce::var json; // shares the reply's object
    juce::Identifier className;

    // The Credentials every request is built from; set by the account worker.
    static Credentials* _credentials;

    // clang-format off
    static const juce::Identifier keyObjectId;          // "objectId"
    static const juce::Identifier keyCreatedAt;         // "createdAt"
    static const juce::Identifier keyUpdatedAt;         // "updatedAt"
    static const juce::Identifier keyError;             // "error"
    static const juce::Identifier classNameEmpty;       // "EMPTY"
    static const juce::String msgNoErrorMsgFound;       // "There was an error, but could not find error message in response"
    static const juce::String msgInvalidObject;         // "Invalid (maybe removed) object"
    // clang-format on

    using Ptr = juce::ReferenceCountedObjectPtr<ParseObject>;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParseObject)
};

class ParseGenericResultObject : public juce::ReferenceCountedObject
{
public:
    explicit ParseGenericResultObject (const juce::var& value);
    virtual ~ParseGenericResultObject();

    juce::var json;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParseGenericResultObject)
};

// The declared keys of the access-control list; nothing in this system uses them.
struct ParseACL
{
    // clang-format off
    static const juce::Identifier keyACL;               // "ACL"
    static const juce::Identifier keyRead;              // "read"
    static const juce::Identifier keyWrite;             // "write"
    static const juce::Identifier keyPublic;            // "*"
    // clang-format on
};
} // namespace jpsdk
