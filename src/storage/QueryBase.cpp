#include "storage/QueryBase.h"

#include "entities/Utf8Text.h"

#include "storage/DBalSqlite3.h"

#include <climits>
#include <cstring>

std::atomic<appdatabase::EntityLookup*> appdatabase::request::QueryBase::_cache { nullptr };

namespace appdatabase::request
{
namespace
{
// Parameter numbers beyond int's range exist in no statement; leave them unbound.
bool fits (unsigned index) noexcept { return index <= (unsigned) INT_MAX; }
} // namespace

QueryBase::Execution::Execution (QueryBase& queryToHold)
    : query (queryToHold)
    , connectionLock (queryToHold.layer != nullptr ? &queryToHold.layer->connectionLock : nullptr)
{
    if (connectionLock != nullptr)
        connectionLock->enterRead();

    query.lock.enter();
}

QueryBase::Execution::~Execution()
{
    query.lock.exit();

    if (connectionLock != nullptr)
        connectionLock->exitRead();
}

QueryBase::WriteExecution::HeldWriteLock::HeldWriteLock (const StorageWriteLock* lockToHold)
    : writeLock (lockToHold)
{
    if (writeLock != nullptr)
        writeLock->enter();
}

QueryBase::WriteExecution::HeldWriteLock::~HeldWriteLock()
{
    if (writeLock != nullptr)
        writeLock->exit();
}

QueryBase::WriteExecution::WriteExecution (QueryBase& query)
    : writing (query.layer != nullptr ? &query.layer->getWriteLock() : nullptr)
    , execution (query)
{
}

QueryBase::QueryBase (DBalSqlite3& owner, std::string sqlText)
    : layer (&owner)
    , sql (std::move (sqlText))
{
    const juce::ScopedReadLock reading (owner.connectionLock);
    const juce::ScopedLock registering (owner.registerLock);

    if (owner.contentDatabase)
        prepareOn (owner.db);

    owner.queries.push_back (this);
}

QueryBase::~QueryBase()
{
    if (layer == nullptr)
    {
        const juce::ScopedLock holding (lock);
        finalize();
        return;
    }

    // The register's lock first, as re-preparation takes them, so it never sees this object half gone.
    const juce::ScopedLock registering (layer->registerLock);
    const juce::ScopedLock holding (lock);
    finalize();
    layer->unregisterQuery (*this);
}

void QueryBase::prepareOn (sqlite3* connection)
{
    finalize();
    db = connection;

    if (connection == nullptr || sql.size() > (std::size_t) INT_MAX)
        return;

    if (sqlite3_prepare_v2 (connection, sql.data(), (int) sql.size(), &statement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (statement);
        statement = nullptr;
        return;
    }

    storesUtf8 = connectionStoresUtf8 (connection);
}

void QueryBase::finalize()
{
    sqlite3_finalize (statement);
    statement = nullptr;
}

bool QueryBase::isPrepared() const
{
    const juce::ScopedLock holding (lock);
    return statement != nullptr;
}

void QueryBase::bindString (juce::String text, unsigned index)
{
    const Execution execution (*this);

    if (statement == nullptr || ! fits (index))
        return;

    const auto bytes = text.getNumBytesAsUTF8();

    if (bytes > (std::size_t) INT_MAX)
        return;

    sqlite3_bind_text (statement, (int) index, text.toRawUTF8(), (int) bytes, SQLITE_TRANSIENT);
}

void QueryBase::bindInt (int value, unsigned index)
{
    if (statement != nullptr && fits (index))
        sqlite3_bind_int (statement, (int) index, value);
}

void QueryBase::bindBool (bool value, unsigned index)
{
    bindInt (value ? 1 : 0, index);
}

void QueryBase::bindBlob (const void* data, std::size_t size, unsigned index)
{
    if (statement != nullptr && fits (index) && size <= (std::size_t) INT_MAX)
        sqlite3_bind_blob (statement, (int) index, size == 0 ? "" : data, (int) size, SQLITE_TRANSIENT);
}

void QueryBase::bindBlob (const juce::MemoryBlock& block, unsigned index)
{
    bindBlob (block.getData(), block.getSize(), index);
}

void QueryBase::bindStandardFilters (const StandardFilters& filters)
{
    bindString (filters.segment, 7);
    bindBool (filters.allSegments, 8);
    bindBool (filters.favouritesOnly, 9);
    bindBool (filters.featuredOnly, 10);
}

WriteResult QueryBase::write (const WriteExecution&)
{
    if (statement == nullptr)
        return {};

    // The change count belongs to the connection: hold its mutex over the step and the count, so that
    // another thread's write cannot come between them.
    sqlite3_mutex* const connectionMutex = sqlite3_db_mutex (db);
    sqlite3_mutex_enter (connectionMutex);

    const int rc = sqlite3_step (statement);
    WriteResult result;
    result.succeeded = rc == SQLITE_OK || rc == SQLITE_DONE;
    result.changedRows = result.succeeded ? sqlite3_changes (db) : 0;
    sqlite3_reset (statement);

    sqlite3_mutex_leave (connectionMutex);
    return result;
}

namespace
{
const char* columnBytes (sqlite3_stmt* statement, bool storesUtf8, int column, int& bytes)
{
    // As text, SQLite copies every value it holds without a terminator (as read from a row) to add one;
    // as a block it gives the stored bytes, which are the UTF-8 text where the database stores UTF-8.
    // Numbers are turned into text either way, and NULL (or an empty block) gives null.
    const auto* text = storesUtf8 ? static_cast<const char*> (sqlite3_column_blob (statement, column))
                                  : reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    bytes = text != nullptr ? sqlite3_column_bytes (statement, column) : 0;
    return text;
}
} // namespace

bool QueryBase::connectionStoresUtf8 (sqlite3* connection)
{
    sqlite3_stmt* pragma = nullptr;
    bool utf8 = false;

    if (sqlite3_prepare_v2 (connection, "PRAGMA encoding", -1, &pragma, nullptr) == SQLITE_OK && sqlite3_step (pragma) == SQLITE_ROW)
    {
        const auto* name = reinterpret_cast<const char*> (sqlite3_column_text (pragma, 0));
        utf8 = name != nullptr && std::strcmp (name, "UTF-8") == 0;
    }

    sqlite3_finalize (pragma);
    return utf8;
}

juce::Time QueryBase::timeOf (const char* text, int bytes)
{
    // The parser reads up to a terminator, which a block's bytes lack.
    const std::string terminated (text, (std::size_t) juce::jmax (0, bytes));
    return juce::Time::fromISO8601 (juce::CharPointer_UTF8 (terminated.c_str()));
}

namespace
{
// The column's text and its byte count, or null for NULL and for text that is empty or no UTF-8.
const char* validColumnText (sqlite3_stmt* statement, bool storesUtf8, int column, int& bytes)
{
    const auto* text = columnBytes (statement, storesUtf8, column, bytes);

    if (text == nullptr || bytes <= 0 || ! utf8text::isWellFormed (text, static_cast<std::size_t> (bytes)))
        return nullptr;

    return text;
}
} // namespace

juce::String QueryBase::columnString (int column) const
{
    if (statement == nullptr)
        return {};

    int bytes = 0;
    const auto* text = validColumnText (statement, storesUtf8, column, bytes);
    return text != nullptr ? juce::String::fromUTF8 (text, bytes) : juce::String();
}

int QueryBase::columnInt (int column) const
{
    return statement != nullptr ? sqlite3_column_int (statement, column) : 0;
}

bool QueryBase::columnFlag (int column) const
{
    return columnInt (column) > 0;
}

juce::MemoryBlock QueryBase::columnBlob (int column) const
{
    // sqlite3_column_blob gives null for NULL.
    if (statement == nullptr)
        return {};

    const void* const bytes = sqlite3_column_blob (statement, column);
    const int size = sqlite3_column_bytes (statement, column);

    if (bytes == nullptr || size <= 0)
        return {};

    return { bytes, (std::size_t) size };
}

juce::Time QueryBase::columnTime (int column) const
{
    if (statement == nullptr)
        return {};

    int bytes = 0;
    const auto* text = validColumnText (statement, storesUtf8, column, bytes);
    return text != nullptr ? timeOf (text, bytes) : juce::Time();
}

QueryBase::RepeatedColumns::RepeatedColumns (const QueryBase& queryToRead)
    : query (queryToRead)
{
}

// The slot of the column when its text is what the slot holds; null when it is not (or the column has
// no slot), with the text and its byte count of this row.
QueryBase::RepeatedColumns::Last* QueryBase::RepeatedColumns::lastOf (int column, const char*& text, int& bytes)
{
    text = query.statement != nullptr ? columnBytes (query.statement, query.storesUtf8, column, bytes) : nullptr;

    if (text == nullptr)
        bytes = 0;

    if (! juce::isPositiveAndBelow (column, (int) last.size()) || text == nullptr)
        return nullptr;

    auto& slot = last[(size_t) column];
    return slot.held && slot.bytes.size() == (size_t) bytes && std::memcmp (slot.bytes.data(), text, (size_t) bytes) == 0 ? &slot : nullptr;
}

juce::String QueryBase::RepeatedColumns::string (int column)
{
    const char* text = nullptr;
    int bytes = 0;

    if (const auto* same = lastOf (column, text, bytes))
        return same->text;

    const bool valid = text != nullptr && bytes > 0 && utf8text::isWellFormed (text, static_cast<std::size_t> (bytes));
    const auto value = valid ? juce::String::fromUTF8 (text, bytes) : juce::String();
    remember (column, text, bytes).text = value;
    return value;
}

juce::Time QueryBase::RepeatedColumns::time (int column)
{
    const char* text = nullptr;
    int bytes = 0;

    if (const auto* same = lastOf (column, text, bytes))
        return same->time;

    const bool valid = text != nullptr && bytes > 0 && utf8text::isWellFormed (text, static_cast<std::size_t> (bytes));
    const auto value = valid ? timeOf (text, bytes) : juce::Time();
    remember (column, text, bytes).time = value;
    return value;
}

QueryBase::RepeatedColumns::Last& QueryBase::RepeatedColumns::remember (int column, const char* text, int bytes)
{
    // NULL and columns beyond the slots are never taken again; their slot is a spare one.
    if (text == nullptr || ! juce::isPositiveAndBelow (column, (int) last.size()))
        return spare;

    auto& slot = last[(size_t) column];
    slot.bytes.assign (text, (size_t) juce::jmax (0, bytes));
    slot.held = true;
    return slot;
}

bool QueryBase::columnIsNull (int column) const
{
    return statement == nullptr || sqlite3_column_type (statement, column) == SQLITE_NULL;
}
} // namespace appdatabase::request
