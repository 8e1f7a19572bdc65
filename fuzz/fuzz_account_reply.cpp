// links: sonoplate::account
// needs: graphics
// max_len: 65538
// An account server's reply as the client classifies it: the first byte picks the HTTP status, the second
// the content type, the rest is the body. readReplyBody reads it as the transport does after a completed
// fetch; the reply is then classified for the user operations' two item types and read as the log-in reads it.
// The largest input is the two choice bytes and the largest body the transport lets through (a reply's
// 64 KiB).
#include "FuzzSupport.h"
#include "account/ParseUser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr int statuses[] = { 200, 201, 400, 401, 403, 404, 409, 429, 500, 502, 503, 204, 301, 0 };
const char* const contentTypes[] = { "application/json; charset=utf-8", "application/json", "text/html; charset=utf-8", "text/plain", "application/octet-stream", "" };

template <typename T>
typename jpsdk::ApiResponseArray<T>::Ptr classify (const jpsdk::RestRequest::Response& response)
{
    auto copy = response;
    const typename jpsdk::ApiResponseArray<T>::Ptr reply = new jpsdk::ApiResponseArray<T> (copy);

    if (reply->count != reply->items.size() || (reply->success && reply->statusCode != 200 && reply->statusCode != 201))
        std::abort();

    if (! reply->success && reply->statusCode >= 400 && reply->errorMessage.isEmpty())
        std::abort();

    return reply;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::silenceLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;

    jpsdk::RestRequest::Response response;
    response.statusCode = statuses[data[0] % std::size (statuses)];
    response.headers.set ("Content-Type", contentTypes[data[1] % std::size (contentTypes)]);
    response.method = "POST";

    jpsdk::readReplyBody (response, juce::MemoryBlock (data + 2, size - 2));

    if (response.error.failed() && ! response.json.isVoid())
        std::abort();

    classify<jpsdk::ParseGenericResultObject> (response);

    // The log-in takes the first user's id and token only when both are safe to send back.
    if (const auto user = classify<jpsdk::ParseUser> (response)->firstItem())
    {
        jpsdk::isSafeObjectId (user->getObjectId());
        jpsdk::isSafeSessionToken (user->getSessionToken());
        user->getEmail();
    }

    return 0;
}
