/*
 * Asks the content service for its version information, judges from it whether a newer program
 * version or newer content exists, and fills the in-memory index from the database. The version
 * check works on a copy of the last answer, sends the SOAP request without holding a lock, reads
 * the reply into the copy and then swaps it in. versions, currentKey and timing are shared between
 * threads and are reached through accessors that hold stateLock. The index has a read-write lock
 * of its own, and the lookups by id are passed on to it.
 */
#include "content/Cache.h"

#include "content/ContentServiceConfig.h"
#include "content/ContentXmlRecords.h"
#include "storage/ContentDocument.h"
#include "storage/TimeText.h"

#include <limits>
#include <tuple>

namespace
{
// The leading integer of a text (list items and version parts), as the content records read it.
int leadingInteger (const juce::String& text)
{
    // Gives readList a single function to take as its converter; contentxml::integerOf is also
    // called with an element and a field name, so its bare name would be ambiguous there.
    return contentxml::integerOf (text);
}

// A list field replaces the list only when it exists and holds text; each child element gives one entry.
template <typename List, typename Convert>
void readList (const juce::XmlElement& parent, const char* name, List& out, Convert&& convert)
{
    const auto* list = contentxml::findField (parent, name);

    // Returns before the clear, so a missing or empty list leaves the earlier entries in out.
    // Callers pass a copy of the last answer, whose lists thus survive a reply that omits them.
    if (list == nullptr || list->getAllSubText().isEmpty())
        return;

    out.clear();

    // Text between the child elements is skipped, but an empty child still adds an entry, so later
    // items keep their positions.
    for (auto* item : list->getChildIterator())
        if (! item->isTextElement())
            out.add (convert (item->getAllSubText()));
}

// The converter for lists that are kept as plain text.
juce::String asText (const juce::String& text)
{
    return text;
}

bool isNewerVersion (const juce::String& latest, const Cache& cache)
{
    juce::StringArray parts;
    parts.addTokens (latest, ".", "\"");

    if (parts.size() != 3)
        return false;

    const int server[] = { leadingInteger (parts[0]), leadingInteger (parts[1]), leadingInteger (parts[2]) };
    const int own[] = { cache.versionMajor, cache.versionMinor, cache.versionPatch };

    // The first differing part decides. Against an own version of 1.4.1, "1.4.2" is newer, while
    // "1.3.9" is not, because 3 is less than 4 and the 9 is never looked at.
    for (int i = 0; i < 3; ++i)
        if (server[i] != own[i])
            return server[i] > own[i];

    // With equal numbers, a build whose tag is not "release" is taken to be older than the
    // server's version.
    return cache.versionTag != "release";
}
} // namespace

//==============================================================================
void Cache::Timing::log (const juce::String& label)
{
    log (label, juce::Time::getMillisecondCounter());
}

void Cache::Timing::log (const juce::String& label, juce::uint32 counter)
{
    // The first entry is measured from start, later ones from the entry before them.
    const auto previous = entries.empty() ? start : entries.back().time;
    // For example, from 0xFFFFFFF0 to 0x10 gives 0x20, which is 32 ms.
    const juce::uint32 elapsed = counter - previous; // modulo 2^32: right across a wrap of the counter
    // The difference is unsigned and can exceed an int. A counter 5 ms before the previous one
    // gives 4294967291, which is stored as 2147483647 instead of turning negative.
    entries.push_back ({ counter, (int) juce::jmin<juce::uint32> (elapsed, (juce::uint32) std::numeric_limits<int>::max()), label });
}

//==============================================================================
Cache::Cache (SettingsStorage& settingsToUse, const juce::File& cacheRoot, appdatabase::DBalQueries& databaseToUse, CacheOptions cacheOptions)
    : settings (settingsToUse)
    , storage (cacheRoot, { cacheOptions.openFile, {} })
    , soapClient (settingsToUse, { cacheOptions.allowLoopbackHttp, cacheOptions.maximumReplyBytes, cacheOptions.replyTimeoutMs })
    , defaultKey (content::defaultContentKey())
    , database (databaseToUse)
    , index (databaseToUse)
    , options (cacheOptions)
    , currentKey (defaultKey)
{
    index.busyRetry = options.busyRetry;
}

Cache::~Cache() = default;

std::unique_ptr<appdatabase::EntityLookup> makeContentCache (SettingsStorage& settings, const juce::File& cacheRoot, appdatabase::DBalQueries& database)
{
    return std::make_unique<Cache> (settings, cacheRoot, database);
}

BE_Artist::Ptr Cache::getArtistById (const juce::String& creatorId) const
{
    return index.findArtist (creatorId);
}

BE_Product::Ptr Cache::getProductByCmsId (int cmsId) const
{
    return index.findProduct (cmsId);
}

BE_Effect::Ptr Cache::getEffectByCmsId (int cmsId) const
{
    return index.findEffect (cmsId);
}

//==============================================================================
bool Cache::readVersionsAndInfo (const juce::String& reply, VersionsAndInfo& into)
{
    const auto answer = appdatabase::parseContentDocument (reply);

    // The root element must be the result of this very operation. Any other document is refused
    // before a field of into is touched.
    if (answer == nullptr || answer->getTagName() != juce::String (content::operations::getVersionsAndInfo) + SOAP::resultSuffix)
        return false;

    into.earliestCompatibleVersion = contentxml::integerOf (*answer, "a:EarliestCompatibleVersion");
    into.latestVersion = contentxml::integerOf (*answer, "a:LatestVersion");
    into.latestVersionString = contentxml::textOf (*answer, "a:LatestVersionString");
    readList (*answer, "a:Messages1", into.messages1, asText);
    readList (*answer, "a:Messages2", into.messages2, asText);
    readList (*answer, "a:Messages3", into.messages3, asText);
    readList (*answer, "a:Values1", into.values1, leadingInteger);
    readList (*answer, "a:Values2", into.values2, leadingInteger);
    readList (*answer, "a:Values3", into.values3, leadingInteger);
    return true;
}

bool Cache::queryVersionsAndInfo (VersionsAndInfo& into, juce::Thread* thread) const
{
    juce::String reply;
    HTTPStatus status = 0;
    soapClient.SOAPRequestOverHTTP (content::operations::getVersionsAndInfo, {}, reply, status, thread);

    // Only the reply text decides here: an empty one is a failed request, and anything else has to
    // prove itself in readVersionsAndInfo.
    if (reply.isEmpty())
        return false;

    if (readVersionsAndInfo (reply, into))
        return true;

    juce::Logger::writeToLog ("Content service: the version answer is not a version result");
    return false;
}

bool Cache::GetVersionsAndInfoFromServer (juce::Thread* thread)
{
    // Works on a copy, so stateLock is not held during the request and other threads can go on
    // reading the last answer.
    auto answer = getVersions();

    if (! queryVersionsAndInfo (answer, thread))
        return false;

    // Only the answer's fields: the flags belong to the callers.
    const juce::ScopedLock holding (stateLock);
    // The flags are read again under the lock that covers the write, because those in answer date
    // from before the request and setServerReached may have run since.
    const auto flags = std::make_tuple (versions.serverReached, versions.updateRequired, versions.newerVersionAvailable);
    versions = answer;
    std::tie (versions.serverReached, versions.updateRequired, versions.newerVersionAvailable) = flags;
    return true;
}

// Returns whether the server's content time is later than the database's latest update, not
// whether the server was reached; that is in versions.serverReached. Offline, the three flags are
// cleared and the last answer's other fields stay.
bool Cache::VersionsAndInfoCheck (bool offline, juce::Thread* thread)
{
    if (offline)
    {
        const juce::ScopedLock holding (stateLock);
        versions.serverReached = false;
        versions.updateRequired = false;
        versions.newerVersionAvailable = false;
        return false;
    }

    // The new answer is made on a copy and replaces the old one at once: while the server is asked, the
    // settings page still sees the last answer, not an unreachable server.
    auto answer = getVersions();
    answer.serverReached = queryVersionsAndInfo (answer, thread);
    answer.updateRequired = false;
    // Without an answer, latestVersionString is still the one from last time, so serverReached has
    // to hold before it is compared.
    answer.newerVersionAvailable = answer.serverReached && isNewerVersion (answer.latestVersionString, *this);

    // The server writes its time in any ISO 8601 form; the database keeps UTC texts.
    const auto serverTime = answer.messages1.isEmpty() ? juce::String() : answer.messages1[0];
    const auto serverUtc = appdatabase::utcTimeTextOfIso8601 (serverTime);
    juce::String databaseUtc;
    database.getLatestUpdateTime (databaseUtc);

    if (serverTime.isNotEmpty() && serverUtc.isEmpty())
        juce::Logger::writeToLog ("Content service: the server's content time is no time; no newer content assumed");

    {
        const juce::ScopedLock holding (stateLock);
        // Replaces the flags as well, unlike GetVersionsAndInfoFromServer, so a value from
        // setServerReached during the request is overwritten.
        versions = answer;
    }

    // A text comparison, which orders times correctly only while both are UTC texts of the same
    // form. An unreadable server time is empty and never greater, while an empty database time
    // makes any readable server time newer.
    return serverUtc.compare (databaseUtc) > 0;
}

void Cache::InitBusinessEntitiesFromDatabase (juce::Thread*)
{
    // Held over all loads and joins, so that code taking the read lock can't see a half-filled
    // index. The thread argument is not looked at: once begun, the load can't be cancelled through
    // it.
    const juce::ScopedWriteLock writing (index.lock);
    index.initializeArtistIndexFromDB();
    index.initializeProductIndexFromDB();
    index.initializeEffectIndexFromDB();
    index.initializeProductTypeIndexFromDB();
    index.initializeSelectTypeIndexFromDB();
    index.initializeEffectsForProductsFromDB();
    index.joinArtists();
    index.joinProducts();
}

//==============================================================================
VersionsAndInfo Cache::getVersions() const
{
    // The copy for the caller is made before the lock is released, so it stays consistent while
    // another thread replaces the answer.
    const juce::ScopedLock holding (stateLock);
    return versions;
}

void Cache::setServerReached (bool reached)
{
    const juce::ScopedLock holding (stateLock);
    versions.serverReached = reached;
}

juce::String Cache::getCurrentKey() const
{
    const juce::ScopedLock holding (stateLock);
    return currentKey;
}

void Cache::setCurrentKey (const juce::String& key)
{
    const juce::ScopedLock holding (stateLock);
    currentKey = key;
}

Cache::Timing Cache::getTiming() const
{
    const juce::ScopedLock holding (stateLock);
    return timing;
}

void Cache::startTiming (juce::uint32 counter)
{
    // Sets only the starting point. Entries already logged stay, and once there is one, start no
    // longer affects the elapsed times.
    const juce::ScopedLock holding (stateLock);
    timing.start = counter;
}

void Cache::logTiming (const juce::String& label)
{
    // The clock is read inside timing.log, with the lock already held, so entries from several
    // threads are stored in the order of their times.
    const juce::ScopedLock holding (stateLock);
    timing.log (label);
}

void Cache::logTiming (const juce::String& label, juce::uint32 counter)
{
    // Here the caller supplies the time, so keeping the entries in order is up to the caller.
    const juce::ScopedLock holding (stateLock);
    timing.log (label, counter);
}
