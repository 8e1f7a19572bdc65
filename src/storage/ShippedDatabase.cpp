/*
 * Turns named resources into the content database file, and serves the other direction by
 * preparing a database and cutting it into segments. writeDatabaseFromResources gathers the
 * pieces, joins them into a temporary file, opens that as a check and renames it into place, so a
 * half-written database does not appear under the target name. prepareInitialDatabase edits the
 * database itself, so it has to run before splitIntoSegments for its changes to be in the
 * segments. Joining and splitting both take their names from dbSegmentName, which keeps the order
 * the same.
 */
#include "storage/ShippedDatabase.h"

#include "storage/DBalQueries.h"

#include <cstdio>
#include <vector>

namespace appdatabase
{
namespace
{
// Points into the resource's own memory and copies nothing, so that memory has to stay valid until
// the pieces are written.
struct Piece
{
    const char* bytes = nullptr;
    size_t size = 0;
};

Piece lookUp (const NamedResourceLookup& lookup, const juce::String& name)
{
    int size = 0;
    const char* const bytes = lookup != nullptr ? lookup (name.toRawUTF8(), size) : nullptr;

    // An empty lookup function, an unknown name and a resource of no bytes all end as the same
    // empty Piece, so callers need to test only bytes.
    if (bytes == nullptr || size <= 0)
        return {};

    return { bytes, (size_t) size };
}

// The whole file when it is there, else the segments in order; empty when the first piece is missing.
std::vector<Piece> piecesOf (const NamedResourceLookup& lookup)
{
    if (const auto whole = lookUp (lookup, wholeDatabaseResourceName); whole.bytes != nullptr)
        return { whole };

    std::vector<Piece> pieces;

    // The first segment is required because a SQLite file has its header at the start; the later
    // ones are of no use without it.
    for (int i = 0; i < dbSegmentCount; ++i)
    {
        const auto segment = lookUp (lookup, dbSegmentName (i));

        if (segment.bytes != nullptr)
            pieces.push_back (segment);
        else if (i == 0)
            return {};
    }

    return pieces;
}

// Returns false so that a caller can return it directly. The deletion also clears a temporary left
// by an interrupted earlier run.
bool fail (const juce::File& temporary, const juce::String& reason)
{
    temporary.deleteFile();
    juce::Logger::writeToLog ("Storage: the shipped content database was not written: " + reason);
    return false;
}
} // namespace

juce::String dbSegmentName (int index)
{
    // Index 0 gives "dbsegmentaa" and 2 gives "dbsegmentac". The last character stays a letter
    // only for indexes 0 to 25.
    return juce::String (dbSegmentBaseName) + juce::String::charToString ((juce::juce_wchar) ('a' + index));
}

bool joinResources (const NamedResourceLookup& lookup, const juce::File& file, const checkedwrite::Options& writing, juce::String* why)
{
    const auto pieces = piecesOf (lookup);

    // Leaves why untouched, so writeDatabaseFromResources tests for this case itself and gives its
    // own reason.
    if (pieces.empty())
        return false;

    const auto written = checkedwrite::write (
        file,
        [&pieces] (juce::OutputStream& out)
        {
            for (const auto& piece : pieces)
                if (! out.write (piece.bytes, piece.size))
                    return false;

            return true;
        },
        writing);

    if (! written && why != nullptr)
        *why = written.message;

    return written.wasOk();
}

bool writeDatabaseFromResources (const NamedResourceLookup& lookup, const juce::File& target, const checkedwrite::Options& writing)
{
    // A target of no bytes does not count as a database and is replaced below. For a larger one
    // the result is false, with no log line and nothing touched.
    if (target.exists() && target.getSize() > 0)
        return false;

    // Lies beside the target because rename works only within one file system.
    const auto temporary = target.getSiblingFile (target.getFileName() + ".tmp");

    if (piecesOf (lookup).empty())
        return fail (temporary, "the program carries none of its resources");

    if (juce::String why; ! joinResources (lookup, temporary, writing, &why))
        return fail (temporary, "writing failed: " + why);

    // The first look at the content itself. It comes before the rename, so bytes that fail it are
    // deleted under the temporary name.
    if (! DBalSqlite3::opensAsContentDatabase (temporary, true))
        return fail (temporary, "the written file does not open as the content database");

    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail (temporary, "the file cannot be put in place");

    checkedwrite::syncFolder (target.getParentDirectory());
    return true;
}

juce::String splitIntoSegments (const juce::File& database, const juce::File& folder, juce::int64 segmentSize, int maximumSegments, const checkedwrite::Options& writing)
{
    if (! database.existsAsFile())
        return "no database file at " + database.getFullPathName();

    if (segmentSize <= 0 || maximumSegments <= 0)
        return "no segment size or count";

    const auto total = database.getSize();
    // Rounds up: 25000000 bytes in segments of 10000000 give 34999999 / 10000000 = 3, while
    // 30000001 bytes give 4 and are refused at a maximum of 3.
    const auto needed = (total + segmentSize - 1) / segmentSize;

    if (needed > maximumSegments)
        return "the database of " + juce::String (total) + " bytes needs " + juce::String (needed) + " segments of at most "
               + juce::String (segmentSize) + " bytes; the start-up reads " + juce::String (maximumSegments);

    juce::FileInputStream in (database);

    if (! in.openedOk() || ! folder.createDirectory())
        return "the database cannot be read or the folder made";

    juce::Array<juce::File> written;

    const auto failWith = [&written] (const juce::String& reason)
    {
        for (const auto& file : written)
            file.deleteFile();

        return reason;
    };

    juce::HeapBlock<char> buffer (8192);

    // The one input stream runs on across the segments, so each starts where the last ended.
    for (int index = 0; in.getPosition() < total; ++index)
    {
        const auto segment = folder.getChildFile (dbSegmentName (index));
        // Listed before the write, so failWith also deletes a segment that was begun but not
        // finished.
        written.add (segment);
        bool readFailed = false;

        const auto result = checkedwrite::write (
            segment,
            [&] (juce::OutputStream& out)
            {
                // The last read is cut to what is left, so no byte of the next segment is taken:
                // 10000000 bytes are 1220 reads of 8192 and one of 5760.
                for (juce::int64 left = segmentSize; left > 0 && in.getPosition() < total;)
                {
                    // A read that brings nothing before the end would repeat for ever.
                    const auto got = in.read (buffer, (int) juce::jmin<juce::int64> (8192, left));

                    if (got <= 0)
                    {
                        readFailed = true;
                        return false;
                    }

                    if (! out.write (buffer, (size_t) got))
                        return false;

                    left -= got;
                }

                return true;
            },
            writing);

        // Asked before result, since a failed read also fails the write and would otherwise be
        // reported as a write error.
        if (readFailed)
            return failWith ("reading " + database.getFullPathName() + " failed");

        if (! result)
            return failWith ("cannot write " + result.message);
    }

    return {};
}

juce::String prepareInitialDatabase (const juce::File& database)
{
    if (! database.existsAsFile())
        return "no database file at " + database.getFullPathName();

    // The local artist's times stay 0: it is editable, so no content time comparison reads them. An
    // upsert, so that a file that already holds "local" (a copy of a live database) is prepared too.
    // clang-format off
    static constexpr const char* statements[] = {
        "INSERT INTO artist (creatorId, name, description, urlWebsite, urlImageMain, locationImageMain, canBeEdited, created, updated, graphicsUpdated) "
            "VALUES ('local', 'Local User', 'Description of the local user of this app', '', '', 'local-user.png', 1, 0, 0, 0) "
            "ON CONFLICT (creatorId) DO UPDATE SET name=excluded.name, description=excluded.description, urlWebsite=excluded.urlWebsite, "
            "urlImageMain=excluded.urlImageMain, locationImageMain=excluded.locationImageMain, canBeEdited=excluded.canBeEdited, "
            "created=excluded.created, updated=excluded.updated, graphicsUpdated=excluded.graphicsUpdated;",
        "UPDATE artist SET graphicsUpdated=updated;",
        "UPDATE artist SET locationImageMain='local-user.png' WHERE creatorId='local';",
        "UPDATE effect SET graphicsUpdated=updated;",
        "UPDATE product SET graphicsUpdated=updated;",
        "UPDATE productType SET graphicsUpdated=updated;",
        "UPDATE selectType SET graphicsUpdated=updated;",
        "DELETE FROM sonoplate WHERE isUser=1;",
        "VACUUM;",
    };
    // clang-format on

    DBal layer (database.getFullPathName().toRawUTF8());

    // No transaction is opened here, so a failure leaves the changes of the earlier statements in
    // the file. VACUUM needs this, as SQLite refuses it inside a transaction, and it comes last to
    // give back the space of the deleted presets. The error text belongs to the connection, so it
    // is copied while layer is still open.
    for (const auto* sql : statements)
        if (layer.execute (sql) != SQLITE_OK)
            return "\"" + juce::String (sql) + "\" failed: " + juce::String (sqlite3_errmsg (layer.getHandle()));

    return {};
}
} // namespace appdatabase
