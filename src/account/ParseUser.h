// The user operations of the account service: one client per REST call, the user object, the current
// user, and the log-in sequence. Everything here runs on the account worker thread, one call at a time.
#pragma once

#include "account/RestRequest.h"

namespace jpsdk
{
class ParseRequest : public RestRequest
{
public:
    using RestRequest::RestRequest;
    virtual ~ParseRequest() = default;

    // clang-format off
    static const juce::Identifier keyLogin;             // "login"
    static const juce::Identifier keyLogout;            // "logout"
    static const juce::Identifier keyClassPathUsers;    // "users"
    static const juce::Identifier keyClassPathClasses;  // "classes"
    static const juce::Identifier keyClassPathFiles;    // "files"
    static const juce::Identifier keyClassNameUsers;    // "_User"
    static const juce::Identifier keyWhere;             // "where"
    static const juce::Identifier keyLessThan;          // "$lt"
    static const juce::Identifier keyLessThanEq;        // "$lte"
    static const juce::Identifier keyGreaterThan;       // "$gt"
    static const juce::Identifier keyGreaterThanEq;     // "$gte"
    static const juce::Identifier keyNotEq;             // "$ne"
    static const juce::Identifier keyContainedIn;       // "$in"
    static const juce::Identifier keyNotContainedIn;    // "$nin"
    static const juce::Identifier keyExists;            // "$exists"
    static const juce::Identifier keyMatchQuery;        // "$select"
    static const juce::Identifier keyDontMatchQuery;    // "$dontSelect"
    static const juce::Identifier keyContainsAll;       // "$all"
    static const juce::Identifier keyMatchRegex;        // "$regex"
    static const juce::Identifier keyTextSearch;        // "$text"
    static const juce::Identifier keyType;              // "__type"
    static const juce::Identifier keyPointer;           // "Pointer"
    static const juce::Identifier keyRelatedTo;         // "$relatedTo"
    static const juce::Identifier keyClassName;         // "className"
    static const juce::Identifier keyObjectId;          // "objectId"
    static const juce::Identifier keyLimit;             // "limit"
    static const juce::Identifier keySkip;              // "skip"
    static const juce::Identifier keyKeys;              // "keys"
    static const juce::Identifier keyOrder;             // "order"
    static const juce::Identifier keyInclude;           // "include"
    // clang-format on
};

// A request with query state; the user operations set none of it.
template <typename T>
class ParseQuery : public ParseRequest
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ParseQuery>;

    explicit ParseQuery (Credentials& credentialsToUse)
        : ParseRequest (credentialsToUse)
    {
    }

    virtual ~ParseQuery() = default;

    juce::String order;
    juce::StringArray keys, include;
    int limit = -1;
    int skip = -1;
    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> relatedTo;
};

class ParseUser : public ParseObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ParseUser>;

    explicit ParseUser (const juce::var& value);

    juce::String getSessionToken() const;
    juce::String getEmail() const;

    // Registers a user, reads it back and makes it the current user; null on failure, with the reply's
    // error text and code handed out through the optional pointers.
    static Ptr signup (juce::String email, juce::String userName, juce::String password, juce::String realName, juce::String* error = nullptr, int* code = nullptr);

    // Changes the fields whose texts are not empty; true on success.
    bool update (juce::String email, juce::String userName, juce::String password, juce::String realName, juce::String* error = nullptr, int* code = nullptr);

    // Ends the session; logged out locally whatever the server said. True when the server confirmed.
    bool logout (juce::String* error = nullptr, int* code = nullptr);

    static Ptr _currentUser;

    // clang-format off
    static const juce::Identifier className;            // "users"
    static const juce::Identifier keyUserName;          // "username"
    static const juce::Identifier keyPassword;          // "password"
    static const juce::Identifier keyEmail;             // "email"
    static const juce::Identifier keyEmailVerified;     // "emailVerified"
    static const juce::Identifier keyRealName;          // "realName"
    static const juce::Identifier keySessionToken;      // "sessionToken"
    static const juce::Identifier keyPicture;           // "picture"
    static const juce::Identifier keyUrl;               // "url"
    static const juce::Identifier keyName;              // "name"
    // clang-format on

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParseUser)
};

// The field keys of the preset cloud class; declared, never read or written here.
struct Sonoplate
{
    // clang-format off
    static const juce::Identifier keyClassSonoplate;    // "Sonoplate"
    static const juce::Identifier keyUserPtr;           // "userPtr"
    static const juce::Identifier keyName;              // "name"
    static const juce::Identifier keySegment;           // "segment"
    static const juce::Identifier keyData;              // "dataBase64"
    static const juce::Identifier keyUuid;              // "uuid"
    static const juce::Identifier keyDownloads;         // "downloads"
    static const juce::Identifier keyModelId;           // "modelId"
    static const juce::Identifier keyProductId;         // "productId"
    static const juce::Identifier keyEffectId;          // "effectId"
    static const juce::Identifier keyIsFeatured;        // "isFeatured"
    static const juce::Identifier keyIsShared;          // "isShared"
    static const juce::Identifier keyIsDeleted;         // "isDeleted"
    static const juce::Identifier keyIsEditable;        // "isEditable"
    static const juce::Identifier keyDescription;       // "description"
    static const juce::Identifier keyYoutubeId;         // "youtubeId"
    static const juce::Identifier keySoundcloudId;      // "soundcloudId"
    static const juce::Identifier keyTags;              // "tags"
    static const juce::Identifier keyOffendedUsers;     // "offendedUsers"
    // clang-format on
};

// Server values that reach a request's path or headers: object ids of 1 to 64 letters and digits, session
// tokens of 1 to 256 printable ASCII characters without blanks.
bool isSafeObjectId (const juce::String& id);
bool isSafeSessionToken (const juce::String& token);

template <typename T>
class ClientBase
{
public:
    using Reply = typename ApiResponseArray<T>::Ptr;

    explicit ClientBase (Credentials& credentialsToUse)
        : credentials (credentialsToUse)
        , query (new ParseQuery<T> (published()))
    {
        setCommonHeaders();
    }

    virtual ~ClientBase() = default;

    void setCommonHeaders()
    {
        auto& headers = query->headers;
        headers.set ("Content-Type", "application/json; charset=utf-8");
        headers.set ("Cache-Control", "no-cache");
        headers.set ("X-Parse-Application-Id", credentials.applicationId);

        if (credentials.restApiKey.isNotEmpty())
            headers.set ("X-Parse-REST-API-Key", credentials.restApiKey);

        if (credentials.sessionToken.isNotEmpty())
            headers.set ("X-Parse-Session-Token", credentials.sessionToken);
    }

    // Runs the request once; never null.
    virtual Reply call() = 0;

    // Runs it, and once more on a fresh request when the reply asks for a retry (an HTML "500 " page).
    // beforeRepeat may restore what the first attempt changed locally.
    Reply callRepeatingOnce (const char* operation, const std::function<void()>& beforeRepeat = {})
    {
        auto reply = call();
        logReply (operation, *reply);

        if (reply->retry)
        {
            if (beforeRepeat)
                beforeRepeat();

            query = new ParseQuery<T> (published());
            setCommonHeaders();
            reply = call();
            logReply (operation, *reply);
        }

        return reply;
    }

    Credentials& credentials;
    typename ParseQuery<T>::Ptr query;

protected:
    // A reply for a request that was not sent because a server value would have reached it unchecked.
    Reply refused()
    {
        RestRequest::Response response;
        response.error = juce::Result::fail (unknownErrorText);
        response.method = query->method;
        return new ApiResponseArray<T> (response);
    }

    Reply executeQuery()
    {
        auto response = query->execute();
        return new ApiResponseArray<T> (response);
    }

private:
    // The account worker publishes its Credentials before any client is made.
    static Credentials& published()
    {
        jassert (ParseObject::_credentials != nullptr);
        return *ParseObject::_credentials;
    }

    // Operation, status and error code only: never a name, password, id or token.
    static void logReply (const char* operation, const ApiResponseBase& reply)
    {
        juce::Logger::writeToLog (juce::String ("Account ") + operation + ": status " + juce::String (reply.statusCode)
                                  + ", code " + juce::String (reply.errorCode) + (reply.success ? ", ok" : ", failed"));
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClientBase)
};

namespace client::user
{
class Login : public ClientBase<ParseUser>
{
public:
    using ClientBase::ClientBase;
    Reply call() override;
};

class Register : public ClientBase<ParseUser>
{
public:
    using ClientBase::ClientBase;
    Reply call() override;

    juce::String email, userName, password, realName;
};

class Get : public ClientBase<ParseUser>
{
public:
    using ClientBase::ClientBase;
    Reply call() override;

    juce::String objectId; // empty: the Credentials' own user
};

class Update : public ClientBase<ParseGenericResultObject>
{
public:
    using ClientBase::ClientBase;
    Reply call() override;

    juce::String email, userName, password, realName;
};

class Logout : public ClientBase<ParseUser>
{
public:
    using ClientBase::ClientBase;
    Reply call() override;
};

// The log-in sequence of the account worker: takes the typed name and password into the Credentials, logs
// in (repeating once on a retry reply) and sets the current user. On failure error gets the reply's text.
bool logIn (const juce::String& userName, const juce::String& password, juce::String& error);
} // namespace client::user
} // namespace jpsdk
