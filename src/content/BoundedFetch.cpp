/*
 * Performs an HTTP or HTTPS request with curl under rules for addresses, redirects, time and size.
 * fetch owns the redirect loop: it checks an address, lets exchange run one transfer, then
 * resolves and checks the Location of a redirect before going round again. During exchange curl
 * calls back into a Transfer, which gathers the headers into the FetchResult and passes body
 * chunks to the caller's stream. A callback ends the transfer by noting a reason in stoppedBy and
 * returning 0, and exchange turns that reason into the outcome. One deadline, set at the start of
 * fetch, covers all hops.
 */
#include "content/BoundedFetch.h"

#include "entities/StringPairs.h"

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace content
{
namespace
{
// The longest pause between two looks at the exit request and the deadline. A shorter one reacts
// sooner but wakes an idle transfer more often.
constexpr auto watchInterval = std::chrono::milliseconds (20);

bool isHostNameCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

bool isPrintableAscii (const juce::String& text)
{
    // Refuses the blank (0x20) and DEL (0x7f) along with control and non-ASCII characters. Empty
    // text passes, so a caller that needs some text tests for that itself.
    for (auto c : text)
        if (c <= 0x20 || c >= 0x7f)
            return false;

    return true;
}

// Host and optional port of an authority; false when it breaks the rules.
bool parseAuthority (const juce::String& authority, WebAddress& out)
{
    // "@" is refused outright, so "user@host" can't make the text before it look like the host.
    if (authority.isEmpty() || ! isPrintableAscii (authority) || authority.containsChar ('@'))
        return false;

    juce::String host, port;

    if (authority.startsWithChar ('['))
    {
        const auto close = authority.indexOfChar (']');

        // Covers a missing "]" (-1) and empty brackets: in "[]" the bracket closes at index 1,
        // while "[::1]" gives 4.
        if (close < 2)
            return false;

        host = authority.substring (1, close);
        const auto rest = authority.substring (close + 1);

        if (rest.isNotEmpty() && ! rest.startsWithChar (':'))
            return false;

        port = rest.isEmpty() ? juce::String() : rest.substring (1);

        if (! host.containsOnly ("0123456789abcdefABCDEF:."))
            return false;
    }
    else
    {
        // Splits at the first colon, so an IPv6 literal without brackets fails: "::1" leaves an
        // empty host, and "a:b:c" leaves the port "b:c", which is not all digits.
        const auto colon = authority.indexOfChar (':');
        host = colon < 0 ? authority : authority.substring (0, colon);
        port = colon < 0 ? juce::String() : authority.substring (colon + 1);

        if (host.isEmpty())
            return false;

        for (auto c : host)
            if (! isHostNameCharacter (c))
                return false;

        if (colon >= 0 && port.isEmpty())
            return false;
    }

    if (port.isNotEmpty())
    {
        // Five digits at most keep getIntValue far from overflow; the largest value that reaches
        // the range check is 99999.
        if (port.length() > 5 || ! port.containsOnly ("0123456789"))
            return false;

        out.port = port.getIntValue();

        if (out.port < 1 || out.port > 65535)
            return false;
    }

    // Without a port in the text, out.port keeps what the caller put there. Lower case lets hosts
    // be compared as plain text later.
    out.host = host.toLowerCase();
    return true;
}

bool isRedirectStatus (int status)
{
    // Transfer and fetch both rely on this list: it decides whose body is dropped and whose
    // Location is followed. Other 3xx codes, such as 304, go back to the caller as ordinary
    // answers.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The absolute address a Location header points to, seen from the address that answered.
juce::String resolveLocation (const WebAddress& from, const juce::String& location)
{
    const auto target = location.trim();
    const auto schemeEnd = target.indexOf ("://");
    const auto firstSlash = target.indexOfChar ('/');

    if (schemeEnd > 0 && (firstSlash < 0 || schemeEnd < firstSlash))
        return target;

    if (target.startsWith ("//"))
        return from.scheme + ":" + target;

    if (target.startsWithChar ('/'))
        return from.origin() + target;

    // The old query is cut off first, since a slash inside it would otherwise be taken for the
    // last one of the path.
    const auto path = from.pathAndQuery.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);

    if (target.startsWithChar ('?'))
        return from.origin() + (path.isEmpty() ? "/" : path) + target;

    // Replaces what follows the last slash: from "/a/b?x=1", the target "c" gives "/a/c". An empty
    // path has no slash, so one is put in.
    return from.origin() + path.upToLastOccurrenceOf ("/", true, false) + (path.containsChar ('/') ? "" : "/") + target;
}

// One transfer's state, shared with curl's callbacks.
struct Transfer
{
    // References only: the request, stream and result must outlive the transfer.
    const FetchRequest& request;
    juce::OutputStream& out;
    FetchResult& result;

    juce::StringArray headerLines; // of the current answer: interim answers and redirects start over
    size_t headerBytes = 0; // of the current answer, status line included
    bool headersComplete = false;
    std::optional<FetchOutcome> stoppedBy; // a callback ended the transfer
    juce::int64 received = 0;

    bool isRedirect() const { return isRedirectStatus (result.statusCode); }

    // Every header line is kept: JUCE 7.0.5's stream drops an answer's first one.
    size_t header (const char* data, size_t length)
    {
        // The data from curl has no terminating zero, hence the explicit length. Trimming the line
        // end turns the blank line that closes the headers into an empty string.
        auto line = juce::String::fromUTF8 (data, (int) length).trimEnd();
        const auto isStatusLine = line.startsWithIgnoreCase ("HTTP/") && ! line.containsChar (':');

        if (isStatusLine)
            headerBytes = 0;

        headerBytes += length;

        // Counted in raw bytes, line ends included, and tested before the line is stored. Exactly
        // the maximum still passes. The lower bound of 0 keeps a negative setting from becoming a
        // huge unsigned limit.
        if (headerBytes > (size_t) juce::jmax (0, request.maximumHeaderBytes))
        {
            stoppedBy = FetchOutcome::headersTooLarge;
            return 0;
        }

        if (isStatusLine)
        {
            headerLines.clear();
            headersComplete = false;
            // Reads the number after the first space: "HTTP/1.1 404 Not Found" gives 404, and
            // "HTTP/2 200" gives 200.
            result.statusCode = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
            return length;
        }

        if (line.isNotEmpty())
        {
            headerLines.add (line);
            return length;
        }

        // The blank line after an interim answer such as 100 does not count as the end; the next
        // status line then starts the collection again.
        headersComplete = result.statusCode >= 200;

        if (headersComplete)
        {
            result.responseHeaders = parseHeaders (headerLines);
            const auto announced = result.responseHeaders.getValue ("Content-Length", {});

            // Stops before any body byte is written when the announced length is already over the
            // limit. Redirects are exempt because their body is dropped anyway.
            if (! isRedirect() && announced.isNotEmpty() && announced.getLargeIntValue() > request.maximumBytes)
            {
                stoppedBy = FetchOutcome::tooLarge;
                return 0;
            }
        }

        return length;
    }

    size_t body (const char* data, size_t length)
    {
        // A redirect's own page is never read: the hop is judged by its headers.
        if (isRedirect())
            return length;

        // Tested before the write, so out never gets more than the maximum. With a limit of 100
        // and 90 received, a chunk of 20 is refused whole and the 90 bytes stay written.
        if (received + (juce::int64) length > request.maximumBytes)
        {
            stoppedBy = FetchOutcome::tooLarge;
            return 0;
        }

        if (! out.write (data, length))
        {
            stoppedBy = FetchOutcome::writeFailed;
            return 0;
        }

        received += (juce::int64) length;
        result.bodyBytes = received;
        return length;
    }

    // Names as first sent, repeated ones (in any case) joined with ",", as juce::WebInputStream reports
    // them. Values are gathered per name and joined once, and the names, all different, are handed over
    // without a search each: many names or repeats cost no more than their bytes.
    static juce::StringPairArray parseHeaders (const juce::StringArray& lines)
    {
        // Keeps the names in order of first appearance, which the map alone would lose.
        std::vector<std::pair<juce::String, juce::StringArray>> named;
        std::unordered_map<juce::String, size_t> indexOfName; // upper-case name (as JUCE compares names) to its place

        for (const auto& line : lines)
        {
            const auto colon = line.indexOfChar (':');

            // Skips lines without a colon and lines with nothing before it.
            if (colon <= 0)
                continue;

            const auto name = line.substring (0, colon).trim();
            const auto value = line.substring (colon + 1).trim();
            // named.size() is the place a new name is about to get, so the emplace_back below must
            // follow directly. "Set-Cookie: a" and then "set-cookie: b" share one place and come
            // out as "Set-Cookie" with "a,b".
            const auto [found, added] = indexOfName.try_emplace (name.toUpperCase(), named.size());

            if (added)
                named.emplace_back (name, juce::StringArray());

            // An empty value adds nothing to the joined text, as before.
            if (value.isNotEmpty())
                named[found->second].second.add (value);
        }

        juce::StringArray names, joined;

        for (const auto& [name, values] : named)
        {
            names.add (name);
            joined.add (values.joinIntoString (","));
        }

        return stringpairs::ofDistinctKeys (names, joined, true);
    }

    // curl takes plain C function pointers, so the Transfer travels as the user pointer set with
    // CURLOPT_HEADERDATA. The chunk length is the product of both sizes.
    static size_t onHeader (char* data, size_t size, size_t count, void* user)
    {
        return static_cast<Transfer*> (user)->header (data, size * count);
    }

    static size_t onBody (char* data, size_t size, size_t count, void* user)
    {
        return static_cast<Transfer*> (user)->body (data, size * count);
    }
};

// Owns the curl objects of one exchange, so that each early return releases them.
struct CurlHandles
{
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    curl_slist* headers = nullptr;
    bool added = false;

    // The order matters: the easy handle leaves the multi handle before either is cleaned up, and
    // the header list goes last because curl keeps only a pointer to it.
    ~CurlHandles()
    {
        if (added)
            curl_multi_remove_handle (multi, easy);

        if (easy != nullptr)
            curl_easy_cleanup (easy);

        if (multi != nullptr)
            curl_multi_cleanup (multi);

        curl_slist_free_all (headers);
    }
};

// One exchange with one address, no redirect followed: result gets the answer's status and headers,
// and out its body unless the answer is a redirect. Runs curl directly, polling the deadline and the exit
// request between its steps.
void exchange (const FetchRequest& request,
               const juce::String& address,
               const juce::String& method,
               const juce::MemoryBlock& body,
               double deadline,
               juce::OutputStream& out,
               FetchResult& result)
{
    // Set before anything can fail, so a failed exchange also reports which address it was for.
    result.finalAddress = address;
    CurlHandles curl;

    if (curl.easy == nullptr || curl.multi == nullptr)
    {
        result.outcome = FetchOutcome::noConnection;
        return;
    }

    Transfer transfer { request, out, result, {}, 0, false, {}, 0 };
    const auto addressText = address.toStdString();
    // Rounds up to whole seconds, as the stall limit takes no fractions: 5000 ms gives 5, 1500 ms
    // gives 2 and 1 ms gives 1. A result of 0 would switch the limit off.
    const auto timeoutSeconds = (long) (juce::jmax (1, request.connectionTimeoutMs) + 999) / 1000;
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    auto* easy = curl.easy;

    curl_easy_setopt (easy, CURLOPT_URL, addressText.c_str());
    // Keeps curl from using signals for its timeouts, which does not go together with several
    // threads.
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects must come back as answers, since fetch checks each target before anything is sent
    // to it.
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) juce::jmax (1, request.connectionTimeoutMs));
    // A transfer that stalls as long as a connection may take is given up.
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A stall ends with a curl error and is reported as truncated or noConnection, depending on
    // whether body bytes had arrived; timedOut stands for the overall deadline alone.
    curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt (easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, &transfer);

    // A POST carries a body even when it is empty (a length of 0): a server waits for one otherwise.
    const auto sendsBody = ! body.isEmpty() || method == "POST";

    if (sendsBody)
    {
        curl_easy_setopt (easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes and spares it a terminator.
        curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body.getSize());
        // curl does not copy this data, so the block must stay unchanged until the exchange is
        // over; fetch resets its payload only afterwards.
        curl_easy_setopt (easy, CURLOPT_POSTFIELDS, body.isEmpty() ? "" : static_cast<const char*> (body.getData()));
    }

    // HEAD needs NOBODY, or curl would wait for a body that never comes. For other verbs only the
    // name is replaced: PUT with a body runs as a POST named "PUT", DELETE without one as a GET
    // named "DELETE".
    if (method == "HEAD")
        curl_easy_setopt (easy, CURLOPT_NOBODY, 1L);
    else if (method != (sendsBody ? "POST" : "GET"))
        curl_easy_setopt (easy, CURLOPT_CUSTOMREQUEST, method.toRawUTF8());

    for (const auto& line : juce::StringArray::fromLines (request.headers))
        if (line.trim().isNotEmpty())
            curl.headers = curl_slist_append (curl.headers, line.trim().toRawUTF8());

    // No "Expect: 100-continue" pause before a larger body.
    curl.headers = curl_slist_append (curl.headers, "Expect:");
    curl_easy_setopt (easy, CURLOPT_HTTPHEADER, curl.headers);

    if (curl_multi_add_handle (curl.multi, easy) != CURLM_OK)
    {
        result.outcome = FetchOutcome::noConnection;
        return;
    }

    // Set only after the handle was really attached, as the destructor detaches on this flag.
    curl.added = true;
    std::optional<FetchOutcome> interrupted;

    for (int running = 1;;)
    {
        if (curl_multi_perform (curl.multi, &running) != CURLM_OK)
            break;

        // Looked at before the exit request and the deadline, so a transfer that ends in this very
        // step keeps its own outcome even if the time has just run out.
        if (running == 0)
            break;

        if (request.shouldExit != nullptr && request.shouldExit())
            interrupted = FetchOutcome::exitRequested;
        else if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            interrupted = FetchOutcome::timedOut;

        if (interrupted.has_value())
            break;

        // Returns early on socket activity, so the interval does not slow a running transfer. It
        // also waits while there is no socket yet, as during a name lookup, which keeps the loop
        // from spinning.
        curl_multi_poll (curl.multi, nullptr, 0, (int) watchInterval.count(), nullptr);
    }

    auto code = CURLE_OK;
    int left = 0;

    while (auto* message = curl_multi_info_read (curl.multi, &left))
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;

    // If the transfer ended in the middle of the headers, the lines gathered so far are still
    // reported.
    if (! transfer.headersComplete || result.responseHeaders.size() == 0)
        result.responseHeaders = Transfer::parseHeaders (transfer.headerLines);

    // The order ranks the causes. stoppedBy comes before curl's code because curl reports a
    // callback's refusal merely as a write error, which would hide the actual limit.
    if (interrupted.has_value())
        result.outcome = *interrupted;
    else if (transfer.stoppedBy.has_value())
        result.outcome = *transfer.stoppedBy;
    else if (code == CURLE_OK && transfer.headersComplete)
        result.outcome = FetchOutcome::completed;
    else if (code == CURLE_PARTIAL_FILE)
        result.outcome = FetchOutcome::truncated;
    else
        result.outcome = transfer.received > 0 ? FetchOutcome::truncated : FetchOutcome::noConnection;
}
} // namespace

bool WebAddress::isLoopbackHost() const
{
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

juce::String WebAddress::origin() const
{
    const auto defaultPort = scheme == "https" ? 443 : 80;
    const auto hostText = host.containsChar (':') ? "[" + host + "]" : host;
    return scheme + "://" + hostText + (port == defaultPort ? juce::String() : ":" + juce::String (port));
}

std::optional<WebAddress> parseWebAddress (const juce::String& address)
{
    const auto schemeEnd = address.indexOf ("://");

    if (schemeEnd <= 0)
        return std::nullopt;

    WebAddress parsed;
    parsed.scheme = address.substring (0, schemeEnd).toLowerCase();

    if (parsed.scheme != "https" && parsed.scheme != "http")
        return std::nullopt;

    const auto rest = address.substring (schemeEnd + 3);
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    parsed.pathAndQuery = authorityEnd < 0 ? juce::String() : rest.substring (authorityEnd);
    // The default must be in place before parseAuthority runs, which overwrites it only for an
    // explicit port.
    parsed.port = parsed.scheme == "https" ? 443 : 80;

    if (! parseAuthority (authority, parsed))
        return std::nullopt;

    if (parsed.pathAndQuery.isNotEmpty() && ! isPrintableAscii (parsed.pathAndQuery))
        return std::nullopt;

    return parsed;
}

bool isHostWithOptionalPort (const juce::String& text)
{
    // Only the verdict counts and the parsed parts are dropped. "example.com:8443" passes;
    // "example.com:" and "example.com:0" do not.
    WebAddress parsed;
    return text.indexOfAnyOf ("/?#") < 0 && parseAuthority (text, parsed);
}

bool isPermittedAddress (const WebAddress& address, bool allowLoopbackHttp)
{
    // fetch also applies this to redirect targets, so an https answer can't lead on to plain http
    // on an outside host.
    return address.scheme == "https" || (address.scheme == "http" && allowLoopbackHttp && address.isLoopbackHost());
}

const char* describe (FetchOutcome outcome)
{
    switch (outcome)
    {
        case FetchOutcome::completed:
            return "completed";
        case FetchOutcome::refusedAddress:
            return "address refused";
        case FetchOutcome::refusedRedirect:
            return "redirect refused";
        case FetchOutcome::tooManyRedirects:
            return "too many redirects";
        case FetchOutcome::noConnection:
            return "no answer";
        case FetchOutcome::truncated:
            return "body cut short";
        case FetchOutcome::tooLarge:
            return "body too large";
        case FetchOutcome::headersTooLarge:
            return "headers too large";
        case FetchOutcome::timedOut:
            return "timed out";
        case FetchOutcome::exitRequested:
            return "exit requested";
        case FetchOutcome::writeFailed:
            return "write failed";
    }

    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new outcome lacks its text.
    return "unknown";
}

FetchResult fetch (const FetchRequest& request, juce::OutputStream& body)
{
    FetchResult result;

    try
    {
        // With a timeout of zero or less the deadline has passed by the first check, and the
        // request ends as timedOut with nothing sent.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, request.overallTimeoutMs);
        auto address = request.address;
        auto method = request.method.isEmpty() ? juce::String ("GET") : request.method;
        auto payload = request.body;

        for (int hop = 0;; ++hop)
        {
            // parsed is also the base for resolving this hop's Location and for the same-host
            // comparison below.
            const auto parsed = parseWebAddress (address);

            if (! parsed.has_value() || ! isPermittedAddress (*parsed, request.allowLoopbackHttp))
            {
                result.outcome = FetchOutcome::refusedAddress;
                return result;
            }

            if (request.shouldExit != nullptr && request.shouldExit())
            {
                result.outcome = FetchOutcome::exitRequested;
                return result;
            }

            if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            {
                result.outcome = FetchOutcome::timedOut;
                return result;
            }

            // Clears the previous hop's status and headers, so a failure in this hop can't be read
            // together with an older answer.
            result = {};
            exchange (request, address, method, payload, deadline, body, result);

            if (! result.completed() || ! isRedirectStatus (result.statusCode))
                return result;

            if (request.redirects == RedirectPolicy::none || result.responseHeaders["Location"].trim().isEmpty())
            {
                result.outcome = FetchOutcome::refusedRedirect;
                return result;
            }

            // With a maximum of 3, hops 0 to 2 may each lead on and a redirect answered at hop 3
            // fails, which makes four exchanges at most.
            if (hop >= request.maximumRedirects)
            {
                result.outcome = FetchOutcome::tooManyRedirects;
                return result;
            }

            const auto target = resolveLocation (*parsed, result.responseHeaders["Location"]);
            const auto next = parseWebAddress (target);

            // On refusal the result still carries the status, headers and address of the answer
            // that sent the redirect.
            if (! next.has_value() || ! isPermittedAddress (*next, request.allowLoopbackHttp))
            {
                result.outcome = FetchOutcome::refusedAddress;
                return result;
            }

            if (request.redirects == RedirectPolicy::sameHost && (next->host != parsed->host || next->port != parsed->port))
            {
                result.outcome = FetchOutcome::refusedRedirect;
                return result;
            }

            // 301 to 303 continue as a GET, as clients have always done; 307 and 308 repeat the request.
            if (result.statusCode <= 303 && method != "GET" && method != "HEAD")
            {
                // HEAD stays HEAD, but a POST answered with 302 goes on as a GET, and its payload
                // is dropped because exchange would otherwise still send it.
                method = "GET";
                payload.reset();
            }

            address = target;
        }
    }
    catch (...)
    {
        // An exception, for instance from shouldExit, ends up here; fields already filled in
        // result stay as they are.
        result.outcome = FetchOutcome::noConnection;
    }

    return result;
}

FetchResult fetchToMemory (const FetchRequest& request, juce::MemoryBlock& body)
{
    // After a failure the block may hold the part that had arrived, so the outcome has to be
    // looked at before the content is used.
    body.reset();
    juce::MemoryOutputStream out (body, false);
    return fetch (request, out); // the stream sets the block's size when it goes
}
} // namespace content
