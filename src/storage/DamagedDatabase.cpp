#include "storage/DamagedDatabase.h"

#include "storage/DBalQueries.h"
#include "storage/PageCodec.h"
#include "storage/PageKey.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace appdatabase
{
namespace
{
// Stretches of the preset table that cannot be read, skipped at most this many times; each skip costs
// about 128 look-ups whatever the rowids.
constexpr int maximumUnreadableStretches = 10000;

void logDatabase (const juce::String& text)
{
    juce::Logger::writeToLog ("Storage: " + text);
}

// The damaged file opened read-only (nothing is ever written to it), with the page key or else clear,
// on which the preset table can be read; null when neither way works.
sqlite3* openForReading (const juce::File& damaged)
{
    const auto key = storage::configuredPageKey();

    for (const bool keyed : { true, false })
    {
        sqlite3* connection = nullptr;
        bool usable = sqlite3_open_v2 (damaged.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READONLY, storage::pagecodec::vfsName()) == SQLITE_OK
                      && storage::pagecodec::key (connection, "main", keyed ? key.data() : nullptr, keyed ? (int) key.size() : 0) == SQLITE_OK;

        if (usable)
        {
            sqlite3_stmt* statement = nullptr;
            usable = sqlite3_prepare_v2 (connection, "SELECT rowid FROM sonoplate LIMIT 0", -1, &statement, nullptr) == SQLITE_OK;
            sqlite3_finalize (statement);
        }

        if (usable)
            return connection;

        sqlite3_close_v2 (connection);
    }

    return nullptr;
}

// The preset table's columns in the fresh database, the schema the rows are carried into.
juce::StringArray columnsOf (sqlite3* db)
{
    juce::StringArray columns;
    sqlite3_stmt* statement = nullptr;

    if (sqlite3_prepare_v2 (db, "SELECT name FROM pragma_table_info('sonoplate')", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step (statement) == SQLITE_ROW)
            columns.add (juce::String::fromUTF8 (reinterpret_cast<const char*> (sqlite3_column_text (statement, 0))));

    sqlite3_finalize (statement);
    return columns;
}

juce::String quoted (const juce::String& name)
{
    return "\"" + name.replace ("\"", "\"\"") + "\"";
}

struct Statement
{
    Statement() = default;
    ~Statement() { sqlite3_finalize (handle); }
    Statement (const Statement&) = delete;
    Statement& operator= (const Statement&) = delete;

    sqlite3_stmt* handle = nullptr;
};
} // namespace

juce::File closedMarkFile (const juce::File& database)
{
    return database.getSiblingFile (database.getFileName() + ".closed");
}

juce::String fileIdentity (const juce::File& file)
{
    struct stat info
    {
    };

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return {};

    juce::StringArray fields;

    for (const auto value : { (juce::int64) info.st_size, (juce::int64) info.st_mtim.tv_sec, (juce::int64) info.st_mtim.tv_nsec, (juce::int64) info.st_ctim.tv_sec, (juce::int64) info.st_ctim.tv_nsec, (juce::int64) info.st_ino, (juce::int64) info.st_dev })
        fields.add (juce::String (value));

    return fields.joinIntoString (" ");
}

juce::File damagedDatabaseName (const juce::File& database, juce::Time when)
{
    const auto kept = database.getSiblingFile (database.getFileName() + ".damaged-" + when.formatted ("%Y%m%d-%H%M%S"));
    return kept.exists() ? kept.getNonexistentSibling (false) : kept;
}

int carryUserPresets (const juce::File& damaged, sqlite3* into)
{
    const auto columns = columnsOf (into);
    auto* from = openForReading (damaged);

    if (from == nullptr || ! columns.contains ("id") || ! columns.contains ("isUser"))
    {
        sqlite3_close_v2 (from);
        return 0;
    }

    int carried = 0;

    // One row at a time in rowid order: a page that does not read back fails only the steps that land on
    // it, and the next step starts past it.
    if (Statement next; sqlite3_prepare_v2 (from, "SELECT rowid, * FROM sonoplate WHERE rowid > ?1 ORDER BY rowid LIMIT 1", -1, &next.handle, nullptr) == SQLITE_OK)
    {
        // Only names of the fresh schema reach the statement's text; the damaged file's own names are
        // compared with them, never pasted.
        const auto count = sqlite3_column_count (next.handle);
        juce::StringArray carriedColumns;
        juce::Array<int> sourceIndex;

        for (int i = 1; i < count; ++i)
        {
            const auto name = juce::String::fromUTF8 (sqlite3_column_name (next.handle, i));

            if (columns.contains (name) && ! carriedColumns.contains (name))
            {
                carriedColumns.add (name);
                sourceIndex.add (i);
            }
        }

        const auto isUserIndex = carriedColumns.contains ("isUser") ? sourceIndex[carriedColumns.indexOf ("isUser")] : -1;
        juce::StringArray names, places;

        for (int i = 0; i < carriedColumns.size(); ++i)
        {
            names.add (quoted (carriedColumns[i]));
            places.add ("?" + juce::String (i + 1));
        }

        Statement insert;
        const auto sql = "INSERT OR IGNORE INTO sonoplate (" + names.joinIntoString (", ") + ") VALUES (" + places.joinIntoString (", ") + ")";

        if (isUserIndex > 0 && carriedColumns.contains ("id") && sqlite3_prepare_v2 (into, sql.toRawUTF8(), -1, &insert.handle, nullptr) == SQLITE_OK)
        {
            constexpr auto lowest = std::numeric_limits<sqlite3_int64>::min();
            constexpr auto highest = std::numeric_limits<sqlite3_int64>::max();

            // Whether the step for the rows after `after` reads (a row, or the end) rather than failing.
            const auto reads = [&next] (sqlite3_int64 after)
            {
                sqlite3_bind_int64 (next.handle, 1, after);
                const auto rc = sqlite3_step (next.handle);
                sqlite3_reset (next.handle);
                return rc == SQLITE_ROW || rc == SQLITE_DONE;
            };

            sqlite3_int64 last = lowest;
            int unreadableStretches = 0;

            while (unreadableStretches < maximumUnreadableStretches)
            {
                sqlite3_bind_int64 (next.handle, 1, last);
                const auto rc = sqlite3_step (next.handle);

                if (rc == SQLITE_DONE)
                    break;

                if (rc == SQLITE_ROW)
                {
                    last = sqlite3_column_int64 (next.handle, 0);

                    if (sqlite3_column_int (next.handle, isUserIndex) == 1)
                    {
                        for (int i = 0; i < sourceIndex.size(); ++i)
                            sqlite3_bind_value (insert.handle, i + 1, sqlite3_column_value (next.handle, sourceIndex[i]));

                        if (sqlite3_step (insert.handle) == SQLITE_DONE && sqlite3_changes (into) > 0)
                            ++carried;

                        sqlite3_reset (insert.handle);
                        sqlite3_clear_bindings (insert.handle);
                    }

                    sqlite3_reset (next.handle);

                    if (last == highest)
                        break;

                    continue;
                }

                sqlite3_reset (next.handle);
                ++unreadableStretches;

                // A page that does not read back lies after `last`: the steps read again from some
                // rowid past its rows on. Doubling distances find one, halving then finds the nearest.
                auto failing = last;
                std::optional<sqlite3_int64> readingFrom;

                for (sqlite3_int64 distance = 1; failing != highest; distance = distance > highest / 2 ? highest : distance * 2)
                {
                    const auto candidate = failing > highest - distance ? highest : failing + distance;

                    if (reads (candidate))
                    {
                        readingFrom = candidate;
                        break;
                    }

                    failing = candidate;
                }

                if (! readingFrom.has_value())
                    break;

                while (*readingFrom - failing > 1)
                {
                    const auto middle = failing + (*readingFrom - failing) / 2;

                    if (reads (middle))
                        readingFrom = middle;
                    else
                        failing = middle;
                }

                last = *readingFrom;
            }

            if (unreadableStretches > 0)
                logDatabase (juce::String (unreadableStretches) + " stretches of the damaged preset table could not be read");
        }
    }

    sqlite3_close_v2 (from);
    return carried;
}

DamagedDatabaseReport replaceDamagedDatabase (const NamedResourceLookup& lookup, const juce::File& database, const juce::String& why, const checkedwrite::Options& writing)
{
    DamagedDatabaseReport report;
    report.why = why;
    logDatabase ("the content database " + database.getFullPathName() + " is damaged (" + why + ")");

    // A fresh file a crash left half made is ours to replace.
    const auto fresh = database.getSiblingFile (database.getFileName() + ".fresh");
    fresh.deleteFile();

    if (! writeDatabaseFromResources (lookup, fresh, writing))
    {
        fresh.deleteFile();
        logDatabase ("no fresh content database could be written; the damaged one stays in use until a later start can replace it");
        return report;
    }

    {
        DBal layer (fresh.getFullPathName().toRawUTF8());
        const ScopedStorageWriteLock holding (layer.getWriteLock());

        report.presetsCarriedOver = layer.withConnection (
            [&database] (sqlite3* db)
            {
                if (db == nullptr || sqlite3_exec (db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                    return 0;

                const auto carried = carryUserPresets (database, db);

                if (sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
                    return carried;

                sqlite3_exec (db, "ROLLBACK", nullptr, nullptr, nullptr);
                return 0;
            });
    }

    const auto keptAt = damagedDatabaseName (database, juce::Time::getCurrentTime());
    const auto journal = database.getSiblingFile (database.getFileName() + "-journal");

    // The damaged file gets its second name first, and its journal goes with it, so that no journal of
    // it is ever played back onto the fresh one. Until the fresh file's rename the damaged one is still
    // under the database's name as well.
    const bool linked = ::link (database.getFullPathName().toRawUTF8(), keptAt.getFullPathName().toRawUTF8()) == 0;

    if (! linked && std::rename (database.getFullPathName().toRawUTF8(), keptAt.getFullPathName().toRawUTF8()) != 0)
    {
        const auto error = errno;
        fresh.deleteFile();
        logDatabase ("the damaged content database cannot be kept aside (" + juce::String (std::strerror (error)) + "); it stays in use");
        return report;
    }

    if (journal.existsAsFile())
        std::rename (journal.getFullPathName().toRawUTF8(), (keptAt.getFullPathName() + "-journal").toRawUTF8());

    if (std::rename (fresh.getFullPathName().toRawUTF8(), database.getFullPathName().toRawUTF8()) != 0)
    {
        const auto error = errno;
        fresh.deleteFile();

        if (! linked)
            std::rename (keptAt.getFullPathName().toRawUTF8(), database.getFullPathName().toRawUTF8());
        else
            keptAt.deleteFile(); // the second name only: the file stays under its own

        logDatabase ("the fresh content database cannot be put in place (" + juce::String (std::strerror (error)) + "); the damaged one stays in use");
        return report;
    }

    checkedwrite::syncFolder (database.getParentDirectory());

    report.replaced = true;
    report.keptAt = keptAt;
    logDatabase ("the damaged content database is kept as " + keptAt.getFullPathName() + "; a fresh one is in its place with " + juce::String (report.presetsCarriedOver)
                 + " user presets carried over");
    return report;
}
} // namespace appdatabase
