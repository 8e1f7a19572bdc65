// The content database's page codec: a SQLite file system layered over the default one that encrypts
// every page of a keyed database, the page images in its rollback journal, and every scratch file, so
// that nothing of the content reaches the disk in the clear. Page format: storage/PageCipher.h.
#pragma once

#include <sqlite3.h>

namespace storage::pagecodec
{
// Name of the codec's file system, registered with SQLite on first use; a connection that is to be
// keyed must be opened with it (sqlite3_open_v2's last argument). Null when SQLite has no default one.
const char* vfsName();

// Attaches the codec to one database of the connection (schema null or "main" for the main one) with a
// key, or with no key (null, 0) for a clear file. SQLITE_OK means that later reads decode pages with that
// key; a wrong key shows as SQLITE_NOTADB from the first statement that reads. A file opened without the
// codec's file system cannot take a key (SQLITE_ERROR).
int key (sqlite3* db, const char* schema, const void* keyBytes, int keyLength);

// Rewrites every page of the main database under a new key (null, 0: clear), turning a clear file into
// an encrypted one and back. Runs a VACUUM inside, so the connection must be outside any transaction.
// It reads the file first under the connection's key, which plays back a journal that a crash left.
// SQLITE_OK means that the file now needs the new key; on any failure the file keeps the old one, also
// when the process dies half-way (the journal keeps the old key, so the next open rolls back with it).
// To the connection's own key: SQLITE_OK at once when the file is under it (or empty); a clear file
// that was keyed by mistake is encrypted; a file under another key gives SQLITE_NOTADB.
int rekey (sqlite3* db, const char* schema, const void* keyBytes, int keyLength);

// Cuts off a connection that cannot be closed yet (statements still alive) from its database files:
// every later read or write through it fails, so it can never touch a file that was re-keyed meanwhile.
void retire (sqlite3* db);
} // namespace storage::pagecodec
