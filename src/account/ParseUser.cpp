/*
 * Signs users up, in and out over the Parse REST interface, and reads and updates them. The
 * classes in client::user fill a query and send it, and those that open, renew or end a session
 * write the result into the shared credentials. The ParseUser methods and logIn sit above them:
 * they run the calls through callRepeatingOnce and keep _currentUser and the user's JSON in step
 * with the replies. ParseObject::_credentials must point to a live record before any of these
 * upper functions is called, as they dereference it.
 */
#include "account/ParseUser.h"

namespace jpsdk
{
// clang-format off
const juce::Identifier ParseRequest::keyLogin             ("login");
const juce::Identifier ParseRequest::keyLogout            ("logout");
const juce::Identifier ParseRequest::keyClassPathUsers    ("users");
const juce::Identifier ParseRequest::keyClassPathClasses  ("classes");
const juce::Identifier ParseRequest::keyClassPathFiles    ("files");
// The name of the user class inside JSON data, such as a pointer's className; in an address the
// same class is "users".
const juce::Identifier ParseRequest::keyClassNameUsers    ("_User");
const juce::Identifier ParseRequest::keyWhere             ("where");
// Query operators stand as members of a constraint object: {"downloads": {"$gte": 10}} asks for 10
// or more.
const juce::Identifier ParseRequest::keyLessThan          ("$lt");
const juce::Identifier ParseRequest::keyLessThanEq        ("$lte");
const juce::Identifier ParseRequest::keyGreaterThan       ("$gt");
const juce::Identifier ParseRequest::keyGreaterThanEq     ("$gte");
const juce::Identifier ParseRequest::keyNotEq             ("$ne");
const juce::Identifier ParseRequest::keyContainedIn       ("$in");
const juce::Identifier ParseRequest::keyNotContainedIn    ("$nin");
const juce::Identifier ParseRequest::keyExists            ("$exists");
const juce::Identifier ParseRequest::keyMatchQuery        ("$select");
const juce::Identifier ParseRequest::keyDontMatchQuery    ("$dontSelect");
const juce::Identifier ParseRequest::keyContainsAll       ("$all");
const juce::Identifier ParseRequest::keyMatchRegex        ("$regex");
const juce::Identifier ParseRequest::keyTextSearch        ("$text");
// A pointer to another object is written {"__type": "Pointer", "className": ..., "objectId": ...}.
const juce::Identifier ParseRequest::keyType              ("__type");
const juce::Identifier ParseRequest::keyPointer           ("Pointer");
const juce::Identifier ParseRequest::keyRelatedTo         ("$relatedTo");
const juce::Identifier ParseRequest::keyClassName         ("className");
const juce::Identifier ParseRequest::keyObjectId          ("objectId");
const juce::Identifier ParseRequest::keyLimit             ("limit");
const juce::Identifier ParseRequest::keySkip              ("skip");
const juce::Identifier ParseRequest::keyKeys              ("keys");
const juce::Identifier ParseRequest::keyOrder             ("order");
const juce::Identifier ParseRequest::keyInclude           ("include");

// Holds the path component "users", not the class name "_User".
const juce::Identifier ParseUser::className               ("users");
const juce::Identifier ParseUser::keyUserName             ("username");
const juce::Identifier ParseUser::keyPassword             ("password");
const juce::Identifier ParseUser::keyEmail                ("email");
const juce::Identifier ParseUser::keyEmailVerified        ("emailVerified");
const juce::Identifier ParseUser::keyRealName             ("realName");
const juce::Identifier ParseUser::keySessionToken         ("sessionToken");
const juce::Identifier ParseUser::keyPicture              ("picture");
const juce::Identifier ParseUser::keyUrl                  ("url");
const juce::Identifier ParseUser::keyName                 ("name");

// Member names of a stored record. They have to match the server's data letter for letter,
// whatever the constant is called: keyData stands for "dataBase64".
const juce::Identifier Sonoplate::keyClassSonoplate       ("Sonoplate");
const juce::Identifier Sonoplate::keyUserPtr              ("userPtr");
const juce::Identifier Sonoplate::keyName                 ("name");
const juce::Identifier Sonoplate::keySegment              ("segment");
const juce::Identifier Sonoplate::keyData                 ("dataBase64");
const juce::Identifier Sonoplate::keyUuid                 ("uuid");
const juce::Identifier Sonoplate::keyDownloads            ("downloads");
const juce::Identifier Sonoplate::keyModelId              ("modelId");
const juce::Identifier Sonoplate::keyProductId            ("productId");
const juce::Identifier Sonoplate::keyEffectId             ("effectId");
const juce::Identifier Sonoplate::keyIsFeatured           ("isFeatured");
const juce::Identifier Sonoplate::keyIsShared             ("isShared");
const juce::Identifier Sonoplate::keyIsDeleted            ("isDeleted");
const juce::Identifier Sonoplate::keyIsEditable           ("isEditable");
const juce::Identifier Sonoplate::keyDescription          ("description");
const juce::Identifier Sonoplate::keyYoutubeId            ("youtubeId");
const juce::Identifier Sonoplate::keySoundcloudId         ("soundcloudId");
const juce::Identifier Sonoplate::keyTags                 ("tags");
const juce::Identifier Sonoplate::keyOffendedUsers        ("offendedUsers");
// clang-format on

ParseUser::Ptr ParseUser::_currentUser;

namespace
{
// The text of a reply member only when it is a string: a number or an object is no id or token.
juce::String stringMember (const juce::var& json, const juce::Identifier& key)
{
    // A missing key gives a void var, which is no string, so the result is empty. An objectId sent
    // as the number 12345 also gives empty text, not "12345".
    const auto value = json.getProperty (key, {});
    return value.isString() ? value.toString() : juce::String();
}

// Login and Register are successes only when their reply names the user and its session.
template <typename Reply>
void requireIdAndToken (Reply& reply)
{
    // A reply that has already failed keeps its own text and code.
    if (! reply.success)
        return;

    const auto first = reply.firstItem();

    // Past this test the first item exists and has both values, which is why Login::call,
    // Register::call, signup and logIn use it without a null check.
    if (first != nullptr && isSafeObjectId (stringMember (first->json, ParseObject::keyObjectId))
        && isSafeSessionToken (stringMember (first->json, ParseUser::keySessionToken)))
        return;

    // For example, a successful reply without a sessionToken becomes a failure here. A text it
    // already has is kept.
    reply.success = false;

    if (reply.errorMessage.isEmpty())
        reply.errorMessage = unknownErrorText;
}

juce::String ownObjectId (const Credentials& credentials)
{
    // Without a session this is the local id, "local" by default.
    return credentials.loggedIn ? credentials.userObjectId : credentials.localId;
}

void setMember (juce::var& json, const juce::Identifier& key, const juce::var& value)
{
    // A var that holds no object is left as it is and the value is dropped.
    if (auto* object = json.getDynamicObject())
        object->setProperty (key, value);
}

// A failed reply's text and code for the caller that asked for them.
template <typename Reply>
void copyFailure (const Reply& reply, juce::String* error, int* code)
{
    if (error != nullptr)
        *error = reply.errorMessage;

    if (code != nullptr)
        *code = reply.errorCode;
}
} // namespace

bool isSafeObjectId (const juce::String& id)
{
    // With letters and digits only, an id cannot add a slash, dot or question mark to the path it
    // becomes part of: "aB3" passes, while "a/b", the empty string and 65 letters do not.
    return id.length() >= 1 && id.length() <= 64 && id.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

bool isSafeSessionToken (const juce::String& token)
{
    if (token.isEmpty() || token.length() > 256)
        return false;

    // Lets through 0x21 to 0x7e. A space, a control character, DEL or a character outside ASCII
    // refuses the whole token; a line break, for one, would end the header line that carries it.
    for (auto c : token)
        if (c <= 0x20 || c >= 0x7f)
            return false;

    return true;
}

//==============================================================================
ParseUser::ParseUser (const juce::var& value)
    : ParseObject (value)
{
}

juce::String ParseUser::getSessionToken() const
{
    // A missing member reads as an empty string.
    return json.getProperty (keySessionToken, {}).toString();
}

juce::String ParseUser::getEmail() const
{
    return json.getProperty (keyEmail, {}).toString();
}

ParseUser::Ptr ParseUser::signup (juce::String email, juce::String userName, juce::String password, juce::String realName, juce::String* error, int* code)
{
    // Registers first, then reads the new user back, so that the current user is the server's full
    // record where possible.
    client::user::Register registration (*ParseObject::_credentials);
    registration.email = email;
    registration.userName = userName;
    registration.password = password;
    registration.realName = realName;
    const auto registered = registration.callRepeatingOnce ("sign-up");

    if (! registered->success)
    {
        // The previous current user stays in place when the sign-up is refused.
        copyFailure (*registered, error, code);

        return nullptr;
    }

    const auto created = registered->firstItem();
    client::user::Get readBack (*ParseObject::_credentials);
    // Register::call has checked this id and has already put the new session into the credentials.
    readBack.objectId = created->getObjectId();
    const auto read = readBack.callRepeatingOnce ("read back");

    // A failed read-back does not fail the sign-up and its error is not passed on; it only decides
    // which record becomes the current user.
    if (read->success && read->firstItem() != nullptr)
    {
        _currentUser = read->firstItem();
    }
    else
    {
        // The account exists and the session is open: the user is what the server answered plus the names
        // that were sent.
        setMember (created->json, keyEmail, email);
        setMember (created->json, keyUserName, userName);
        setMember (created->json, keyRealName, realName);
        // The password is not among the members added above, so this step does not put it into the
        // user's JSON.
        _currentUser = new ParseUser (created->json);
    }

    return _currentUser;
}

bool ParseUser::update (juce::String email, juce::String userName, juce::String password, juce::String realName, juce::String* error, int* code)
{
    // An empty text means no change, and one request can carry several changes.
    client::user::Update change (*ParseObject::_credentials);
    change.email = email;
    change.userName = userName;
    change.password = password;
    change.realName = realName;
    const auto reply = change.callRepeatingOnce ("update");

    if (! reply->success)
    {
        copyFailure (*reply, error, code);

        return false;
    }

    // Reached only after the server has accepted, so the local JSON does not show a refused
    // change. The time is taken from the reply, not from the local clock.
    if (const auto first = reply->firstItem())
        setMember (json, keyUpdatedAt, first->json.getProperty (keyUpdatedAt, {}).toString());

    if (email.isNotEmpty())
        setMember (json, keyEmail, email);

    if (realName.isNotEmpty())
        setMember (json, keyRealName, realName);

    return true;
}

bool ParseUser::logout (juce::String* error, int* code)
{
    auto& credentials = *ParseObject::_credentials;
    // These are copies because Logout::call clears the three fields after every attempt, before a
    // repeat could use them.
    const auto token = credentials.sessionToken;
    const auto objectId = credentials.userObjectId;
    const auto wasLoggedIn = credentials.loggedIn;
    const Ptr keepAlive (this); // the Logout step releases the current user, which may be this object

    client::user::Logout ending (credentials);
    // A repeat without the token would leave the session alive on the server while the user is told it
    // ended: the repeat goes out with the session the first attempt used.
    const auto reply = ending.callRepeatingOnce ("log-out",
                                                 [&]
                                                 {
                                                     credentials.sessionToken = token;
                                                     credentials.userObjectId = objectId;
                                                     credentials.loggedIn = wasLoggedIn;
                                                 });

    if (! reply->success)
    {
        // By now Logout::call has cleared the session fields and the current user for the failed
        // attempt as well; the password and this object's JSON are left as they were.
        copyFailure (*reply, error, code);

        return false;
    }

    credentials.password = {};
    // Logout::call left this empty; now it is the local id again.
    credentials.userObjectId = credentials.localId;
    credentials.sessionToken = {};
    // Others may still hold this object; with an empty id it no longer names a user on the server.
    setMember (json, keyObjectId, juce::String());
    _currentUser = nullptr;
    return true;
}

//==============================================================================
namespace client::user
{
ApiResponseArray<ParseUser>::Ptr Login::call()
{
    query->method = "POST";
    query->addPathComponent (ParseRequest::keyLogin.toString());
    // The password goes in the body, never in the address that servers and proxies log.
    query->body.setProperty (ParseUser::keyUserName, credentials.userName);
    query->body.setProperty (ParseUser::keyPassword, credentials.password);

    auto reply = executeQuery();
    // Has to come before the test of success, because it can turn a success into a failure.
    requireIdAndToken (*reply);
    // Cleared whatever the reply says, so a refused log-in ends as logged out even if a session
    // was open before.
    credentials.loggedIn = false;

    if (reply->success)
    {
        const auto first = reply->firstItem();
        credentials.userObjectId = first->getObjectId();
        credentials.sessionToken = first->getSessionToken();
        credentials.loggedIn = true;
    }

    return reply;
}

ApiResponseArray<ParseUser>::Ptr Register::call()
{
    query->method = "POST";
    query->addPathComponent (ParseRequest::keyClassPathUsers.toString());
    query->body.setProperty (ParseUser::keyEmail, email);
    query->body.setProperty (ParseUser::keyUserName, userName);
    query->body.setProperty (ParseUser::keyPassword, password);
    query->body.setProperty (ParseUser::keyRealName, realName);

    auto reply = executeQuery();
    requireIdAndToken (*reply);

    // The name and password enter the credentials only now, so a refused sign-up leaves them
    // untouched. Login::call works the other way round and reads both from there.
    if (reply->success)
    {
        const auto first = reply->firstItem();
        credentials.userObjectId = first->getObjectId();
        credentials.userName = userName;
        credentials.password = password;
        credentials.sessionToken = first->getSessionToken();
        credentials.loggedIn = true;
    }

    return reply;
}

ApiResponseArray<ParseUser>::Ptr Get::call()
{
    query->method = "GET";
    // An explicit objectId wins; without one the request is about the own user.
    const auto id = objectId.isNotEmpty() ? objectId : ownObjectId (credentials);

    // An unfit id returns before it is added to the path and before executeQuery.
    if (! isSafeObjectId (id))
        return refused();

    query->addPathComponent (ParseRequest::keyClassPathUsers.toString());
    query->addPathComponent (id);
    return executeQuery();
}

ApiResponseArray<ParseGenericResultObject>::Ptr Update::call()
{
    query->method = "PUT";
    // The id comes from the credentials, so a caller cannot direct the change at another user.
    const auto id = ownObjectId (credentials);

    if (! isSafeObjectId (id))
        return refused();

    query->addPathComponent (ParseRequest::keyClassPathUsers.toString());
    query->addPathComponent (id);
    // Empty values are left out of the body: a new e-mail alone sends one field, and the other
    // values on the server stay.
    query->fieldIfNotEmpty (ParseUser::keyEmail, email);
    query->fieldIfNotEmpty (ParseUser::keyUserName, userName);
    query->fieldIfNotEmpty (ParseUser::keyPassword, password);
    query->fieldIfNotEmpty (ParseUser::keyRealName, realName);

    auto reply = executeQuery();

    if (! reply->success)
        return reply;

    const auto first = reply->firstItem();
    // A reply without an item or without a token gives a void var, which ends at the next test.
    const auto token = first != nullptr ? first->json.getProperty (ParseUser::keySessionToken, {}) : juce::var();

    // No new token means that the session goes on, so this is a success that leaves the
    // credentials as they are.
    if (! token.isString() || token.toString().isEmpty())
        return reply;

    if (! isSafeSessionToken (token.toString()))
    {
        // The server has accepted the change by now, yet the call is reported as failed and the
        // previous token stays in the credentials.
        reply->success = false;
        reply->errorMessage = unknownErrorText;
        return reply;
    }

    // A password change ends the old session; the reply carries the new one.
    credentials.sessionToken = token.toString();

    if (userName.isNotEmpty())
        credentials.userName = userName;

    // An empty password means it was not changed, so it must not overwrite the stored one.
    if (password.isNotEmpty())
        credentials.password = password;

    return reply;
}

ApiResponseArray<ParseUser>::Ptr Logout::call()
{
    query->method = "POST";
    query->addPathComponent (ParseRequest::keyLogout.toString());

    auto reply = executeQuery();
    // Done for a failed reply too, so this side counts as logged out even when the server did not
    // answer. A caller that wants to repeat the request has to put the session back first, as
    // ParseUser::logout does.
    credentials.loggedIn = false;
    credentials.userObjectId = {};
    credentials.sessionToken = {};
    // This can drop the last reference to the user whose logout is still running, which is why
    // that method holds one of its own.
    ParseUser::_currentUser = nullptr;
    return reply;
}

bool logIn (const juce::String& userName, const juce::String& password, juce::String& error)
{
    auto& credentials = *ParseObject::_credentials;
    // Login::call reads both texts from the credentials, so they are set before the call; they
    // stay there if the log-in fails.
    credentials.userName = userName;
    credentials.password = password;

    Login login (credentials);
    const auto reply = login.callRepeatingOnce ("log-in");

    if (! reply->success)
    {
        error = reply->errorMessage;
        return false;
    }

    // Set only on success. A failure leaves the previous current user in place, though loggedIn is
    // then false.
    ParseUser::_currentUser = reply->firstItem();
    return true;
}
} // namespace client::user
} // namespace jpsdk
