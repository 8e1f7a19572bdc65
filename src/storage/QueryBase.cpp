#include "storage/QueryBase.h"

#include "storage/DBalSqlite3.h"

#include <climits>

Cache* appdatabase::request::QueryBase::_cache = nullptr;

namespace appdatabase::request
{
namespace
{
// Parameter numbers beyond int's range exist in no statement; leave them unbound.
bool fits (unsigned index) noexcept { return index <= (unsigned) INT_MAX; }
} // namespace

QueryBase::QueryBase (DBalSqlite3& owner, std::string sqlText)
    : layer (&owner)
    , sql (std::move (sqlText))
{
    prepareOn (owner.getHandle());
    owner.registerQuery (*this);
}

QueryBase::~QueryBase()
{
    finalize();

    if (layer != nullptr)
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
    }
}

void QueryBase::finalize()
{
    sqlite3_finalize (statement);
    statement = nullptr;
}

void QueryBase::bindString (juce::String text, unsigned index)
{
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

bool QueryBase::write()
{
    if (statement == nullptr)
        return false;

    const int rc = sqlite3_step (statement);
    sqlite3_reset (statement);
    return rc == SQLITE_OK || rc == SQLITE_DONE;
}

juce::String QueryBase::columnString (int column) const
{
    if (statement == nullptr)
        return {};

    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    const int bytes = sqlite3_column_bytes (statement, column);

    if (text == nullptr || bytes <= 0)
        return {};

    return juce::String::fromUTF8 (text, bytes);
}
} // namespace appdatabase::request
