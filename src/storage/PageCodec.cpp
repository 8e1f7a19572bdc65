#include "storage/PageCodec.h"

#include "storage/PageCipher.h"
#include "storage/PageCodecForwarders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace storage::pagecodec
{
namespace
{
constexpr std::size_t reservedBytes = PageCipher::reservedBytes;

// A rekey's rewrite of the file: its VACUUM writes every page under `next`, while the journal keeps the
// old pages under the old key, so that a rollback (after a crash, or after the VACUUM failed) restores
// the old file.
struct Rewrite
{
    std::shared_ptr<PageCipher> next; // null: the file becomes clear
    std::vector<bool> done; // by page number: stored under `next` by now
};

// What a database file and its journal share: the key, and the rewrite while rekey() runs its VACUUM.
struct CodecState
{
    std::shared_ptr<PageCipher> cipher; // null: clear file
    std::optional<Rewrite> rewrite; // set by rekey() around its VACUUM, and nowhere else

    std::size_t pageSize = 0; // 0 until learnt from the file or a write

    // The decoded first page and the stored nonce and tag it came from: SQLite reads 16 bytes of it at
    // the start of every transaction, and a fresh nonce on every write tells whether it is still current.
    std::vector<std::uint8_t> headerPage;
    std::array<std::uint8_t, reservedBytes> headerTail {};
    std::shared_ptr<PageCipher> headerCipher;

    bool retired = false;

    bool isEncrypted() const noexcept { return cipher != nullptr || (rewrite && rewrite->next != nullptr); }

    const std::shared_ptr<PageCipher>& cipherForPage (std::uint64_t page) const noexcept
    {
        if (rewrite && page < rewrite->done.size() && rewrite->done[page])
            return rewrite->next;

        return cipher;
    }

    void forgetHeader() noexcept
    {
        headerPage.clear();
        headerCipher.reset();
    }
};

enum class FileKind
{
    database,
    journal,
    wal,
    scratch,
    other
};

struct FileData
{
    FileKind kind = FileKind::other;
    sqlite3_file* real = nullptr;
    std::shared_ptr<CodecState> state;
    std::unique_ptr<ScratchFileCipher> scratch;
    std::vector<std::uint8_t> buffer;
};

// SQLite hands out one raw block per open file: our sqlite3_file, then FileData, then the real file.
struct CodecFile
{
    sqlite3_file base;
    FileData* data;
};

constexpr std::size_t alignUp (std::size_t size) { return (size + 7) & ~std::size_t (7); }
constexpr std::size_t dataOffset = alignUp (sizeof (CodecFile));
constexpr std::size_t realOffset = alignUp (dataOffset + sizeof (FileData));
static_assert (alignof (FileData) <= 8, "SQLite aligns file blocks to 8 bytes");

const sqlite3_io_methods* codecMethods();

FileData& dataOf (sqlite3_file* file) { return *reinterpret_cast<CodecFile*> (file)->data; }

//==============================================================================
int readReal (FileData& f, void* out, std::size_t amount, sqlite3_int64 offset)
{
    return f.real->pMethods->xRead (f.real, out, (int) amount, offset);
}

int writeReal (FileData& f, const void* data, std::size_t amount, sqlite3_int64 offset)
{
    return f.real->pMethods->xWrite (f.real, data, (int) amount, offset);
}

// After a short read: how many of the requested bytes the file really has.
int bytesPresent (FileData& f, std::size_t amount, sqlite3_int64 offset, std::size_t& present)
{
    sqlite3_int64 size = 0;
    const int rc = f.real->pMethods->xFileSize (f.real, &size);

    if (rc != SQLITE_OK)
        return rc;

    present = size <= offset ? 0 : (std::size_t) std::min<sqlite3_int64> (size - offset, (sqlite3_int64) amount);
    return SQLITE_OK;
}

int codeFor (PageCipher::Outcome outcome)
{
    switch (outcome)
    {
        case PageCipher::Outcome::ok:
            return SQLITE_OK;
        case PageCipher::Outcome::wrongKey:
            return SQLITE_NOTADB;
        case PageCipher::Outcome::damaged:
            break;
    }

    return SQLITE_CORRUPT;
}

// Reads a stored page of the database into `into` (pageSize bytes) and decodes it there. A page wholly
// beyond the end of the file reads as zeros with SQLITE_IOERR_SHORT_READ, as SQLite expects; a page cut
// short is damage.
int readDatabasePage (FileData& f, std::uint64_t page, std::uint8_t* into)
{
    CodecState& s = *f.state;
    const std::size_t pageSize = s.pageSize;
    const auto offset = (sqlite3_int64) ((page - 1) * pageSize);
    int rc = readReal (f, into, pageSize, offset);

    if (rc == SQLITE_IOERR_SHORT_READ)
    {
        std::size_t present = 0;

        if ((rc = bytesPresent (f, pageSize, offset, present)) != SQLITE_OK)
            return rc;

        if (present > 0)
            return SQLITE_CORRUPT;

        std::memset (into, 0, pageSize);
        return SQLITE_IOERR_SHORT_READ;
    }

    if (rc != SQLITE_OK)
        return rc;

    PageCipher* const cipher = s.cipherForPage (page).get();
    return cipher == nullptr ? SQLITE_OK : codeFor (cipher->decode (into, into, pageSize, PageCipher::Domain::database, page));
}

// Makes state.headerPage the current decoded first page and state.pageSize the file's page size.
// SQLITE_IOERR_SHORT_READ: the file is empty.
int loadHeaderPage (FileData& f)
{
    CodecState& s = *f.state;
    const std::shared_ptr<PageCipher>& cipher = s.cipherForPage (1);

    if (cipher != nullptr && s.headerCipher == cipher && s.pageSize != 0 && s.headerPage.size() == s.pageSize)
    {
        std::array<std::uint8_t, reservedBytes> tail {};

        if (readReal (f, tail.data(), tail.size(), (sqlite3_int64) (s.pageSize - reservedBytes)) == SQLITE_OK && tail == s.headerTail)
            return SQLITE_OK;
    }

    s.forgetHeader();

    // Page size and reserved bytes are in the clear in both formats.
    std::uint8_t header[PageCipher::clearHeaderBytes];
    int rc = readReal (f, header, sizeof (header), 0);

    if (rc == SQLITE_IOERR_SHORT_READ)
    {
        std::size_t present = 0;

        if ((rc = bytesPresent (f, sizeof (header), 0, present)) != SQLITE_OK)
            return rc;

        return present == 0 ? SQLITE_IOERR_SHORT_READ : SQLITE_NOTADB;
    }

    if (rc != SQLITE_OK)
        return rc;

    const std::size_t pageSize = PageCipher::pageSizeFromHeader (header);

    if (pageSize == 0)
        return SQLITE_NOTADB;

    s.pageSize = pageSize;
    std::vector<std::uint8_t> page (pageSize);
    rc = readDatabasePage (f, 1, page.data());

    if (rc == SQLITE_IOERR_SHORT_READ)
        return SQLITE_CORRUPT;

    if (rc != SQLITE_OK)
        return rc;

    // Only an encrypted first page can be kept: its nonce changes with every write.
    if (cipher != nullptr)
    {
        std::copy (page.end() - (std::ptrdiff_t) reservedBytes, page.end(), s.headerTail.begin());
        s.headerCipher = cipher;
    }

    s.headerPage = std::move (page);
    return SQLITE_OK;
}

int readDatabase (FileData& f, std::uint8_t* out, std::size_t amount, sqlite3_int64 offset)
{
    CodecState& s = *f.state;

    if (! s.isEncrypted())
        return readReal (f, out, amount, offset);

    if (s.pageSize == 0 || offset < (sqlite3_int64) s.pageSize)
    {
        const int rc = loadHeaderPage (f);

        if (rc == SQLITE_IOERR_SHORT_READ)
            std::memset (out, 0, amount);

        if (rc != SQLITE_OK)
            return rc;
    }

    // Any range: SQLite reads whole pages, but also parts of the first page, and whole pages of a size
    // it still assumes before it has read the header.
    const std::size_t pageSize = s.pageSize;
    const auto end = offset + (sqlite3_int64) amount;
    bool beyondEnd = false;

    for (auto page = (std::uint64_t) (offset / (sqlite3_int64) pageSize) + 1; (sqlite3_int64) ((page - 1) * pageSize) < end; ++page)
    {
        const auto pageStart = (sqlite3_int64) ((page - 1) * pageSize);
        const auto from = std::max (offset, pageStart);
        const auto to = std::min (end, pageStart + (sqlite3_int64) pageSize);
        std::uint8_t* const target = out + (from - offset);

        if (page == 1)
        {
            std::memcpy (target, s.headerPage.data() + (from - pageStart), (std::size_t) (to - from));
            continue;
        }

        const bool whole = to - from == (sqlite3_int64) pageSize;

        if (! whole)
            f.buffer.resize (pageSize);

        const int rc = readDatabasePage (f, page, whole ? target : f.buffer.data());

        if (rc == SQLITE_IOERR_SHORT_READ)
            beyondEnd = true;
        else if (rc != SQLITE_OK)
            return rc;

        if (! whole)
            std::memcpy (target, f.buffer.data() + (from - pageStart), (std::size_t) (to - from));
    }

    return beyondEnd ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int writeDatabase (FileData& f, const std::uint8_t* data, std::size_t amount, sqlite3_int64 offset)
{
    CodecState& s = *f.state;

    if (! s.isEncrypted())
        return writeReal (f, data, amount, offset);

    // SQLite writes an encrypted database only in whole pages of the file's page size; anything else
    // (a page size change by VACUUM or backup) would put our nonce and tag over its data.
    if (! PageCipher::isValidPageSize (amount) || offset % (sqlite3_int64) amount != 0)
        return SQLITE_IOERR_WRITE;

    const auto page = (std::uint64_t) (offset / (sqlite3_int64) amount) + 1;

    if (page == 1 ? PageCipher::pageSizeFromHeader (data) != amount : (s.pageSize != 0 && s.pageSize != amount))
        return SQLITE_IOERR_WRITE;

    // A rewrite writes only under the new key: a rollback never reaches the file while one runs.
    PageCipher* const target = s.rewrite ? s.rewrite->next.get() : s.cipher.get();
    const std::uint8_t* stored = data;

    if (target != nullptr)
    {
        f.buffer.resize (amount);

        if (! target->encode (data, f.buffer.data(), amount, PageCipher::Domain::database, page))
            return SQLITE_IOERR_WRITE;

        stored = f.buffer.data();
    }

    if (page == 1)
        s.forgetHeader();

    const int rc = writeReal (f, stored, amount, offset);

    if (rc != SQLITE_OK)
        return rc;

    if (s.rewrite)
    {
        std::vector<bool>& done = s.rewrite->done;

        if (done.size() <= page)
            done.resize (page + 1);

        done[page] = true;
    }

    if (page == 1)
    {
        s.pageSize = amount;

        if (target != nullptr && ! s.rewrite)
        {
            s.headerPage.assign (data, data + amount);
            std::copy (stored + amount - reservedBytes, stored + amount, s.headerPage.end() - (std::ptrdiff_t) reservedBytes);
            std::copy (stored + amount - reservedBytes, stored + amount, s.headerTail.begin());
            s.headerCipher = s.cipher;
        }
    }

    return SQLITE_OK;
}

// Page images in a rollback journal are the only writes of exactly one page at an offset 4 past a
// multiple of 8 (each record is a 4-byte page number, the page, a 4-byte checksum, after a header of
// whole sectors); the journal's header, page numbers and checksums stay as SQLite writes them.
bool isJournalPage (const CodecState& s, std::size_t amount, sqlite3_int64 offset)
{
    return PageCipher::isValidPageSize (amount) && offset % 8 == 4 && (s.pageSize == 0 || s.pageSize == amount);
}

int readJournal (FileData& f, std::uint8_t* out, std::size_t amount, sqlite3_int64 offset)
{
    CodecState* const s = f.state.get();

    if (s == nullptr || ! isJournalPage (*s, amount, offset))
        return readReal (f, out, amount, offset);

    // SQLite reads page images back only to roll back, and a rollback must restore the old pages
    // under the old key, which a rewrite has set aside. Refused, it leaves the journal hot (SQLite's
    // error state), and rekey() plays it back once the old key is in place again.
    if (s->rewrite)
        return SQLITE_IOERR_READ;

    const int rc = readReal (f, out, amount, offset);

    // A journal cut short ends the rollback in SQLite itself; only whole records are decoded.
    if (rc != SQLITE_OK || s->cipher == nullptr)
        return rc;

    return codeFor (s->cipher->decode (out, out, amount, PageCipher::Domain::journal, (std::uint64_t) offset));
}

int writeJournal (FileData& f, const std::uint8_t* data, std::size_t amount, sqlite3_int64 offset)
{
    CodecState* const s = f.state.get();

    if (s == nullptr || s->cipher == nullptr || ! isJournalPage (*s, amount, offset))
        return writeReal (f, data, amount, offset);

    f.buffer.resize (amount);

    if (! s->cipher->encode (data, f.buffer.data(), amount, PageCipher::Domain::journal, (std::uint64_t) offset))
        return SQLITE_IOERR_WRITE;

    return writeReal (f, f.buffer.data(), amount, offset);
}

int readScratch (FileData& f, std::uint8_t* out, std::size_t amount, sqlite3_int64 offset)
{
    const int rc = readReal (f, out, amount, offset);
    std::size_t present = amount;

    if (rc == SQLITE_IOERR_SHORT_READ)
    {
        if (bytesPresent (f, amount, offset, present) != SQLITE_OK)
            return SQLITE_IOERR_READ;
    }
    else if (rc != SQLITE_OK)
    {
        return rc;
    }

    // Bytes past the end stay the zeros SQLite expects.
    if (! f.scratch->apply (out, present, offset))
        return SQLITE_IOERR_READ;

    return rc;
}

int writeScratch (FileData& f, const std::uint8_t* data, std::size_t amount, sqlite3_int64 offset)
{
    f.buffer.assign (data, data + amount);

    if (! f.scratch->apply (f.buffer.data(), amount, offset))
        return SQLITE_IOERR_WRITE;

    return writeReal (f, f.buffer.data(), amount, offset);
}

//==============================================================================
int codecClose (sqlite3_file* file)
{
    FileData& f = dataOf (file);
    const int rc = f.real->pMethods != nullptr ? f.real->pMethods->xClose (f.real) : SQLITE_OK;
    f.~FileData();
    return rc;
}

int codecRead (sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
{
    FileData& f = dataOf (file);

    if (amount < 0 || offset < 0)
        return SQLITE_IOERR_READ;

    if (f.state != nullptr && f.state->retired)
        return SQLITE_IOERR_READ;

    auto* const bytes = static_cast<std::uint8_t*> (out);
    const auto size = (std::size_t) amount;

    switch (f.kind)
    {
        case FileKind::database:
            return readDatabase (f, bytes, size, offset);
        case FileKind::journal:
            return readJournal (f, bytes, size, offset);
        case FileKind::scratch:
            return readScratch (f, bytes, size, offset);
        case FileKind::wal:
        case FileKind::other:
            break;
    }

    return readReal (f, out, size, offset);
}

int codecWrite (sqlite3_file* file, const void* in, int amount, sqlite3_int64 offset)
{
    FileData& f = dataOf (file);

    if (amount < 0 || offset < 0)
        return SQLITE_IOERR_WRITE;

    if (f.state != nullptr && f.state->retired)
        return SQLITE_IOERR_WRITE;

    const auto* const bytes = static_cast<const std::uint8_t*> (in);
    const auto size = (std::size_t) amount;

    switch (f.kind)
    {
        case FileKind::database:
            return writeDatabase (f, bytes, size, offset);
        case FileKind::journal:
            return writeJournal (f, bytes, size, offset);
        case FileKind::scratch:
            return writeScratch (f, bytes, size, offset);
        case FileKind::wal:
        case FileKind::other:
            break;
    }

    return writeReal (f, in, size, offset);
}

int codecTruncate (sqlite3_file* file, sqlite3_int64 size)
{
    FileData& f = dataOf (file);

    if (f.state != nullptr && f.state->retired)
        return SQLITE_IOERR_TRUNCATE;

    if (f.kind == FileKind::database)
    {
        CodecState& s = *f.state;

        if (s.rewrite && s.pageSize != 0)
        {
            std::vector<bool>& done = s.rewrite->done;
            done.resize (std::min (done.size(), (std::size_t) (size / (sqlite3_int64) s.pageSize) + 1));
        }

        if (size < (sqlite3_int64) s.pageSize)
            s.forgetHeader();
    }

    return f.real->pMethods->xTruncate (f.real, size);
}

// Memory-mapped reads would hand SQLite the stored bytes: say no, and SQLite reads through xRead.
int codecFetch (sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    return SQLITE_OK;
}

int codecUnfetch (sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods* codecMethods()
{
    static const sqlite3_io_methods methods = []
    {
        sqlite3_io_methods table = passThroughFileMethods();
        table.xClose = codecClose;
        table.xRead = codecRead;
        table.xWrite = codecWrite;
        table.xTruncate = codecTruncate;
        table.xFetch = codecFetch;
        table.xUnfetch = codecUnfetch;
        return table;
    }();

    return &methods;
}

//==============================================================================
// The state of the database that a journal or WAL file belongs to; null when it is not ours.
std::shared_ptr<CodecState> databaseStateFor (sqlite3_filename name)
{
    if (name == nullptr)
        return {};

    sqlite3_file* const database = sqlite3_database_file_object (name);

    if (database == nullptr || database->pMethods != codecMethods())
        return {};

    const FileData& owner = dataOf (database);
    return owner.kind == FileKind::database ? owner.state : nullptr;
}

int codecOpen (sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* const underlying = static_cast<sqlite3_vfs*> (vfs->pAppData);
    auto* const codecFile = reinterpret_cast<CodecFile*> (file);
    codecFile->base.pMethods = nullptr;
    codecFile->data = new (reinterpret_cast<char*> (file) + dataOffset) FileData();

    FileData& f = *codecFile->data;
    f.real = reinterpret_cast<sqlite3_file*> (reinterpret_cast<char*> (file) + realOffset);
    f.real->pMethods = nullptr;

    auto fail = [&f] (int rc)
    {
        f.~FileData();
        return rc;
    };

    if ((flags & SQLITE_OPEN_MAIN_DB) != 0)
    {
        f.kind = FileKind::database;
        f.state = std::make_shared<CodecState>();
    }
    else if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0)
    {
        f.kind = FileKind::journal;
        f.state = databaseStateFor (name);
    }
    else if ((flags & SQLITE_OPEN_WAL) != 0)
    {
        // A WAL file would hold clear pages; encrypted databases stay in rollback-journal mode.
        f.kind = FileKind::wal;
        f.state = databaseStateFor (name);

        if (f.state != nullptr && f.state->isEncrypted())
            return fail (SQLITE_CANTOPEN);
    }
    else if ((flags & (SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL)) != 0)
    {
        f.kind = FileKind::scratch;
        f.scratch = ScratchFileCipher::create();

        if (f.scratch == nullptr)
            return fail (SQLITE_CANTOPEN);
    }

    const int rc = underlying->xOpen (underlying, name, f.real, flags, outFlags);

    if (rc != SQLITE_OK)
    {
        if (f.real->pMethods != nullptr)
            f.real->pMethods->xClose (f.real);

        return fail (rc);
    }

    codecFile->base.pMethods = codecMethods();
    return SQLITE_OK;
}

sqlite3_vfs codecVfsRecord {};
bool codecVfsRegistered = false;

void registerCodecVfs()
{
    sqlite3_vfs* const underlying = sqlite3_vfs_find (nullptr);

    // The forwarders need the methods of version 3 (unix has them).
    if (underlying == nullptr || underlying->iVersion < 3)
        return;

    sqlite3_vfs& vfs = codecVfsRecord;
    vfs.iVersion = 3;
    vfs.szOsFile = (int) realOffset + underlying->szOsFile;
    vfs.mxPathname = underlying->mxPathname;
    vfs.zName = "sonoplate-pagecodec";
    passThroughFileSystem (vfs, *underlying);
    vfs.xOpen = codecOpen;

    codecVfsRegistered = sqlite3_vfs_register (&vfs, 0) == SQLITE_OK;
}

sqlite3_vfs* codecVfs()
{
    static std::once_flag once;
    std::call_once (once, registerCodecVfs);
    return codecVfsRegistered ? &codecVfsRecord : nullptr;
}

//==============================================================================
class ConnectionLock
{
public:
    explicit ConnectionLock (sqlite3* db)
        : mutex (sqlite3_db_mutex (db))
    {
        sqlite3_mutex_enter (mutex);
    }
    ~ConnectionLock() { sqlite3_mutex_leave (mutex); }
    ConnectionLock (const ConnectionLock&) = delete;
    ConnectionLock& operator= (const ConnectionLock&) = delete;

private:
    sqlite3_mutex* const mutex;
};

// The codec's record of one database of a connection; null when that file is not the codec's.
FileData* databaseFileOf (sqlite3* db, const char* schema)
{
    sqlite3_file* file = nullptr;

    if (sqlite3_file_control (db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || file == nullptr
        || file->pMethods != codecMethods())
        return nullptr;

    FileData& f = dataOf (file);
    return f.kind == FileKind::database ? &f : nullptr;
}

bool validArguments (sqlite3* db, const void* keyBytes, int keyLength)
{
    return db != nullptr && keyLength >= 0 && (keyLength == 0 || keyBytes != nullptr);
}

bool sameKey (const PageCipher* a, const PageCipher* b)
{
    return a == nullptr || b == nullptr ? a == b : a->sameKeyAs (*b);
}

// Asks SQLite to leave the codec its bytes at the end of every page. Takes effect at once on a file
// without pages; on others it is what the next VACUUM builds the file with.
void reservePageSpace (sqlite3* db, const char* schema)
{
    int reserve = (int) reservedBytes;
    sqlite3_file_control (db, schema, SQLITE_FCNTL_RESERVE_BYTES, &reserve);
}

// A read of the main database in the form the codec now gives it. Like every first read of a
// transaction, it plays back a journal that a crash left behind.
int readThrough (sqlite3* db)
{
    return sqlite3_exec (db, "SELECT count(*) FROM main.sqlite_schema", nullptr, nullptr, nullptr);
}

// Whether a connection keyed for a clear file reads it once the key is dropped; keeps the key if not.
bool readsAsClear (sqlite3* db, CodecState& s)
{
    std::shared_ptr<PageCipher> keyed;
    keyed.swap (s.cipher);
    s.forgetHeader();

    if (readThrough (db) == SQLITE_OK)
        return true;

    s.cipher = std::move (keyed);
    s.forgetHeader();
    return false;
}

// Whether the stored first page is in the form that `cipher` (null: clear) writes.
bool firstPageIsUnder (FileData& f, PageCipher* cipher)
{
    std::uint8_t header[PageCipher::clearHeaderBytes];

    if (readReal (f, header, sizeof (header), 0) != SQLITE_OK)
        return false;

    const std::size_t pageSize = PageCipher::pageSizeFromHeader (header);

    if (pageSize == 0)
        return false;

    std::vector<std::uint8_t> page (pageSize);

    if (readReal (f, page.data(), pageSize, 0) != SQLITE_OK)
        return false;

    if (cipher == nullptr)
        return ! PageCipher::hasFileMarker (page.data());

    return cipher->decode (page.data(), page.data(), pageSize, PageCipher::Domain::database, 1) == PageCipher::Outcome::ok;
}
} // namespace

sqlite3_file* realFileOf (sqlite3_file* file)
{
    return dataOf (file).real;
}

//==============================================================================
const char* vfsName()
{
    const sqlite3_vfs* const vfs = codecVfs();
    return vfs != nullptr ? vfs->zName : nullptr;
}

int key (sqlite3* db, const char* schema, const void* keyBytes, int keyLength)
{
    if (! validArguments (db, keyBytes, keyLength))
        return SQLITE_MISUSE;

    const ConnectionLock lock (db);
    FileData* const f = databaseFileOf (db, schema);

    if (f == nullptr)
        return keyLength == 0 ? SQLITE_OK : SQLITE_ERROR;

    std::shared_ptr<PageCipher> cipher;

    if (keyLength > 0 && (cipher = PageCipher::create (keyBytes, (std::size_t) keyLength)) == nullptr)
        return SQLITE_NOMEM;

    CodecState& s = *f->state;
    s.cipher = std::move (cipher);
    s.rewrite.reset();
    s.pageSize = 0;
    s.forgetHeader();

    if (s.cipher != nullptr)
        reservePageSpace (db, schema);

    return SQLITE_OK;
}

int rekey (sqlite3* db, const char* schema, const void* keyBytes, int keyLength)
{
    if (! validArguments (db, keyBytes, keyLength))
        return SQLITE_MISUSE;

    // VACUUM can only name the main database without splicing a name into SQL.
    if (schema != nullptr && std::strcmp (schema, "main") != 0)
        return SQLITE_ERROR;

    const ConnectionLock lock (db);
    FileData* const f = databaseFileOf (db, "main");

    if (f == nullptr)
        return keyLength == 0 ? SQLITE_OK : SQLITE_ERROR;

    std::shared_ptr<PageCipher> next;

    if (keyLength > 0 && (next = PageCipher::create (keyBytes, (std::size_t) keyLength)) == nullptr)
        return SQLITE_NOMEM;

    CodecState& s = *f->state;

    // Read first: a journal that a crash left is played back under the form the file has now, before
    // anything is written under the new key, and the read shows whether the connection's key fits.
    int rc = readThrough (db);

    if (sameKey (s.cipher.get(), next.get()))
    {
        // Nothing to rewrite when the file really is under that key (or empty). A connection keyed for
        // a file that is still clear is the one mismatch a rewrite mends: the caller wants it encrypted.
        if (rc == SQLITE_OK || next == nullptr || ! readsAsClear (db, s))
            return rc;
    }
    else if (rc != SQLITE_OK)
    {
        return rc;
    }

    if (sqlite3_get_autocommit (db) == 0)
        return SQLITE_ERROR;

    sqlite3_int64 size = 0;

    if ((rc = f->real->pMethods->xFileSize (f->real, &size)) != SQLITE_OK)
        return rc;

    if (next != nullptr)
        reservePageSpace (db, "main");

    if (size == 0)
    {
        s.cipher = std::move (next);
        s.forgetHeader();
        return SQLITE_OK;
    }

    s.rewrite = Rewrite { next, {} };
    s.forgetHeader();

    rc = sqlite3_exec (db, "VACUUM main;", nullptr, nullptr, nullptr);
    const bool rewritten = rc == SQLITE_OK && firstPageIsUnder (*f, next.get());

    s.rewrite.reset();
    s.forgetHeader();

    if (rewritten)
    {
        s.cipher = std::move (next);
        return SQLITE_OK;
    }

    // The old key is in place again: the rollback that the failed rewrite left in the journal runs now.
    readThrough (db);
    return rc != SQLITE_OK ? rc : SQLITE_CORRUPT;
}

void retire (sqlite3* db)
{
    if (db == nullptr)
        return;

    const ConnectionLock lock (db);

    for (int i = 0; const char* const schema = sqlite3_db_name (db, i); ++i)
        if (FileData* const f = databaseFileOf (db, schema))
            f->state->retired = true;
}
} // namespace storage::pagecodec
