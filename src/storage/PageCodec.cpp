#include "storage/PageCodec.h"

#include "storage/PageCipher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace storage::pagecodec
{
namespace
{
constexpr std::size_t reservedBytes = PageCipher::reservedBytes;

// What a database file and its journal share: the key, and while re-keying, which pages have the new one.
struct CodecState
{
    std::shared_ptr<PageCipher> cipher; // null: clear file

    // Re-keying runs a VACUUM: it reads pages under the old key and writes them under the new one,
    // while the journal keeps the old key so that a rollback (here or after a crash) restores old pages.
    // Once a rollback starts, writes go back to the old key.
    bool rekeying = false;
    bool rollingBack = false;
    std::shared_ptr<PageCipher> nextCipher;
    std::vector<bool> rewritten; // by page number: stored under nextCipher

    std::size_t pageSize = 0; // 0 until learnt from the file or a write

    // The decoded first page and the stored nonce and tag it came from: SQLite reads 16 bytes of it at
    // the start of every transaction, and a fresh nonce on every write tells whether it is still current.
    std::vector<std::uint8_t> headerPage;
    std::array<std::uint8_t, reservedBytes> headerTail {};
    std::shared_ptr<PageCipher> headerCipher;

    bool retired = false;

    bool isEncrypted() const noexcept { return cipher != nullptr || (rekeying && nextCipher != nullptr); }

    PageCipher* cipherForPage (std::uint64_t page) const noexcept
    {
        if (rekeying && page < rewritten.size() && rewritten[page])
            return nextCipher.get();

        return cipher.get();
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

sqlite3_file* real (sqlite3_file* file) { return dataOf (file).real; }

//==============================================================================
int readReal (FileData& f, void* out, std::size_t amount, sqlite3_int64 offset)
{
    return f.real->pMethods->xRead (f.real, out, (int) amount, offset);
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

    PageCipher* const cipher = s.cipherForPage (page);
    return cipher == nullptr ? SQLITE_OK : codeFor (cipher->decode (into, into, pageSize, PageCipher::Domain::database, page));
}

// Makes state.headerPage the current decoded first page and state.pageSize the file's page size.
// SQLITE_IOERR_SHORT_READ: the file is empty.
int loadHeaderPage (FileData& f)
{
    CodecState& s = *f.state;
    PageCipher* const cipher = s.cipherForPage (1);

    if (cipher != nullptr && s.headerCipher.get() == cipher && s.pageSize != 0 && s.headerPage.size() == s.pageSize)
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
        s.headerCipher = cipher == s.cipher.get() ? s.cipher : s.nextCipher;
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
        return f.real->pMethods->xWrite (f.real, data, (int) amount, offset);

    // SQLite writes an encrypted database only in whole pages of the file's page size; anything else
    // (a page size change by VACUUM or backup) would put our nonce and tag over its data.
    if (! PageCipher::isValidPageSize (amount) || offset % (sqlite3_int64) amount != 0)
        return SQLITE_IOERR_WRITE;

    const auto page = (std::uint64_t) (offset / (sqlite3_int64) amount) + 1;

    if (page == 1 ? PageCipher::pageSizeFromHeader (data) != amount : (s.pageSize != 0 && s.pageSize != amount))
        return SQLITE_IOERR_WRITE;

    const bool underNext = s.rekeying && ! s.rollingBack;
    PageCipher* const target = underNext ? s.nextCipher.get() : s.cipher.get();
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

    const int rc = f.real->pMethods->xWrite (f.real, stored, (int) amount, offset);

    if (rc != SQLITE_OK)
        return rc;

    if (s.rekeying)
    {
        if (s.rewritten.size() <= page)
            s.rewritten.resize (page + 1);

        s.rewritten[page] = underNext;
    }

    if (page == 1)
    {
        s.pageSize = amount;

        if (target != nullptr && ! s.rekeying)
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

    if (s == nullptr || s->cipher == nullptr || ! isJournalPage (*s, amount, offset))
        return readReal (f, out, amount, offset);

    // SQLite reads page images back only to roll back: from here on, re-keying writes old pages again.
    if (s->rekeying)
        s->rollingBack = true;

    const int rc = readReal (f, out, amount, offset);

    // A journal cut short ends the rollback in SQLite itself; only whole records are decoded.
    if (rc != SQLITE_OK)
        return rc;

    return codeFor (s->cipher->decode (out, out, amount, PageCipher::Domain::journal, (std::uint64_t) offset));
}

int writeJournal (FileData& f, const std::uint8_t* data, std::size_t amount, sqlite3_int64 offset)
{
    CodecState* const s = f.state.get();

    if (s == nullptr || s->cipher == nullptr || ! isJournalPage (*s, amount, offset))
        return f.real->pMethods->xWrite (f.real, data, (int) amount, offset);

    f.buffer.resize (amount);

    if (! s->cipher->encode (data, f.buffer.data(), amount, PageCipher::Domain::journal, (std::uint64_t) offset))
        return SQLITE_IOERR_WRITE;

    return f.real->pMethods->xWrite (f.real, f.buffer.data(), (int) amount, offset);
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

    return f.real->pMethods->xWrite (f.real, f.buffer.data(), (int) amount, offset);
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

    return f.real->pMethods->xWrite (f.real, in, amount, offset);
}

int codecTruncate (sqlite3_file* file, sqlite3_int64 size)
{
    FileData& f = dataOf (file);

    if (f.state != nullptr && f.state->retired)
        return SQLITE_IOERR_TRUNCATE;

    if (f.kind == FileKind::database)
    {
        CodecState& s = *f.state;

        if (s.rekeying && s.pageSize != 0)
            s.rewritten.resize (std::min (s.rewritten.size(), (std::size_t) (size / (sqlite3_int64) s.pageSize) + 1));

        if (size < (sqlite3_int64) s.pageSize)
            s.forgetHeader();
    }

    return f.real->pMethods->xTruncate (f.real, size);
}

int codecSync (sqlite3_file* file, int flags) { return real (file)->pMethods->xSync (real (file), flags); }
int codecFileSize (sqlite3_file* file, sqlite3_int64* size) { return real (file)->pMethods->xFileSize (real (file), size); }
int codecLock (sqlite3_file* file, int level) { return real (file)->pMethods->xLock (real (file), level); }
int codecUnlock (sqlite3_file* file, int level) { return real (file)->pMethods->xUnlock (real (file), level); }
int codecCheckReservedLock (sqlite3_file* file, int* out) { return real (file)->pMethods->xCheckReservedLock (real (file), out); }
int codecFileControl (sqlite3_file* file, int op, void* arg) { return real (file)->pMethods->xFileControl (real (file), op, arg); }
int codecSectorSize (sqlite3_file* file) { return real (file)->pMethods->xSectorSize (real (file)); }
int codecDeviceCharacteristics (sqlite3_file* file) { return real (file)->pMethods->xDeviceCharacteristics (real (file)); }

bool hasShm (sqlite3_file* file)
{
    const auto* methods = real (file)->pMethods;
    return methods->iVersion >= 2 && methods->xShmMap != nullptr;
}

int codecShmMap (sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    return hasShm (file) ? real (file)->pMethods->xShmMap (real (file), region, size, extend, out) : SQLITE_IOERR_SHMMAP;
}

int codecShmLock (sqlite3_file* file, int offset, int n, int flags)
{
    return hasShm (file) ? real (file)->pMethods->xShmLock (real (file), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}

void codecShmBarrier (sqlite3_file* file)
{
    if (hasShm (file))
        real (file)->pMethods->xShmBarrier (real (file));
}

int codecShmUnmap (sqlite3_file* file, int deleteFlag)
{
    return hasShm (file) ? real (file)->pMethods->xShmUnmap (real (file), deleteFlag) : SQLITE_OK;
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
    static const sqlite3_io_methods methods {
        3,
        codecClose,
        codecRead,
        codecWrite,
        codecTruncate,
        codecSync,
        codecFileSize,
        codecLock,
        codecUnlock,
        codecCheckReservedLock,
        codecFileControl,
        codecSectorSize,
        codecDeviceCharacteristics,
        codecShmMap,
        codecShmLock,
        codecShmBarrier,
        codecShmUnmap,
        codecFetch,
        codecUnfetch,
    };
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

sqlite3_vfs* under (sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*> (vfs->pAppData); }

int codecDelete (sqlite3_vfs* vfs, const char* name, int syncDir) { return under (vfs)->xDelete (under (vfs), name, syncDir); }
int codecAccess (sqlite3_vfs* vfs, const char* name, int flags, int* out) { return under (vfs)->xAccess (under (vfs), name, flags, out); }
int codecFullPathname (sqlite3_vfs* vfs, const char* name, int size, char* out) { return under (vfs)->xFullPathname (under (vfs), name, size, out); }
void* codecDlOpen (sqlite3_vfs* vfs, const char* name) { return under (vfs)->xDlOpen (under (vfs), name); }
void codecDlError (sqlite3_vfs* vfs, int size, char* out) { under (vfs)->xDlError (under (vfs), size, out); }
void (*codecDlSym (sqlite3_vfs* vfs, void* handle, const char* symbol)) (void) { return under (vfs)->xDlSym (under (vfs), handle, symbol); }
void codecDlClose (sqlite3_vfs* vfs, void* handle) { under (vfs)->xDlClose (under (vfs), handle); }
int codecRandomness (sqlite3_vfs* vfs, int size, char* out) { return under (vfs)->xRandomness (under (vfs), size, out); }
int codecSleep (sqlite3_vfs* vfs, int micros) { return under (vfs)->xSleep (under (vfs), micros); }
int codecCurrentTime (sqlite3_vfs* vfs, double* out) { return under (vfs)->xCurrentTime (under (vfs), out); }
int codecGetLastError (sqlite3_vfs* vfs, int size, char* out) { return under (vfs)->xGetLastError != nullptr ? under (vfs)->xGetLastError (under (vfs), size, out) : 0; }
int codecCurrentTimeInt64 (sqlite3_vfs* vfs, sqlite3_int64* out) { return under (vfs)->xCurrentTimeInt64 (under (vfs), out); }
int codecSetSystemCall (sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) { return under (vfs)->xSetSystemCall (under (vfs), name, call); }
sqlite3_syscall_ptr codecGetSystemCall (sqlite3_vfs* vfs, const char* name) { return under (vfs)->xGetSystemCall (under (vfs), name); }
const char* codecNextSystemCall (sqlite3_vfs* vfs, const char* name) { return under (vfs)->xNextSystemCall (under (vfs), name); }

sqlite3_vfs codecVfsRecord {};
bool codecVfsRegistered = false;

void registerCodecVfs()
{
    sqlite3_vfs* const underlying = sqlite3_vfs_find (nullptr);

    // Every forwarder below needs the methods of version 3 (unix has them).
    if (underlying == nullptr || underlying->iVersion < 3)
        return;

    sqlite3_vfs& vfs = codecVfsRecord;
    vfs.iVersion = 3;
    vfs.szOsFile = (int) realOffset + underlying->szOsFile;
    vfs.mxPathname = underlying->mxPathname;
    vfs.zName = "sonoplate-pagecodec";
    vfs.pAppData = underlying;
    vfs.xOpen = codecOpen;
    vfs.xDelete = codecDelete;
    vfs.xAccess = codecAccess;
    vfs.xFullPathname = codecFullPathname;
    vfs.xDlOpen = codecDlOpen;
    vfs.xDlError = codecDlError;
    vfs.xDlSym = codecDlSym;
    vfs.xDlClose = codecDlClose;
    vfs.xRandomness = codecRandomness;
    vfs.xSleep = codecSleep;
    vfs.xCurrentTime = codecCurrentTime;
    vfs.xGetLastError = codecGetLastError;
    vfs.xCurrentTimeInt64 = codecCurrentTimeInt64;
    vfs.xSetSystemCall = codecSetSystemCall;
    vfs.xGetSystemCall = codecGetSystemCall;
    vfs.xNextSystemCall = codecNextSystemCall;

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
    s.rekeying = false;
    s.rollingBack = false;
    s.nextCipher.reset();
    s.rewritten.clear();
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

    if (sameKey (s.cipher.get(), next.get()))
        return SQLITE_OK;

    if (sqlite3_get_autocommit (db) == 0)
        return SQLITE_ERROR;

    sqlite3_int64 size = 0;

    if (const int rc = f->real->pMethods->xFileSize (f->real, &size); rc != SQLITE_OK)
        return rc;

    if (next != nullptr)
        reservePageSpace (db, "main");

    if (size == 0)
    {
        s.cipher = std::move (next);
        s.forgetHeader();
        return SQLITE_OK;
    }

    s.rekeying = true;
    s.rollingBack = false;
    s.nextCipher = next;
    s.rewritten.clear();
    s.forgetHeader();

    const int rc = sqlite3_exec (db, "VACUUM main;", nullptr, nullptr, nullptr);
    const bool switched = rc == SQLITE_OK && ! s.rollingBack && firstPageIsUnder (*f, next.get());

    s.rekeying = false;
    s.rollingBack = false;
    s.nextCipher.reset();
    s.rewritten.clear();
    s.forgetHeader();

    if (switched)
        s.cipher = std::move (next);

    return switched ? SQLITE_OK : (rc != SQLITE_OK ? rc : SQLITE_CORRUPT);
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
