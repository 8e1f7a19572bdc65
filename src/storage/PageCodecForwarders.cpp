/*
 * Hands SQLite's file and file system calls on to the real ones beneath, changing neither
 * arguments nor results. A file call finds its target through realFileOf, a file system call
 * through the pointer that passThroughFileSystem stores in pAppData, so that function must run
 * before any of the file system forwarders is called. The shared memory calls first check that the
 * real file offers them and otherwise answer for it. The two functions at the end put the
 * forwarders into the tables SQLite calls through.
 */
#include "storage/PageCodecForwarders.h"

namespace storage::pagecodec
{
namespace
{
// The real file must already be open: its pMethods is dereferenced without a check.
const sqlite3_io_methods& methodsOf (sqlite3_file* file) { return *realFileOf (file)->pMethods; }

// The real file is passed as well as its method, because a method treats its first argument as its
// own file structure and would misread the codec's.
int forwardSync (sqlite3_file* file, int flags) { return methodsOf (file).xSync (realFileOf (file), flags); }
// The size is the real file's byte count, with no adjustment for the codec.
int forwardFileSize (sqlite3_file* file, sqlite3_int64* size) { return methodsOf (file).xFileSize (realFileOf (file), size); }
int forwardLock (sqlite3_file* file, int level) { return methodsOf (file).xLock (realFileOf (file), level); }
int forwardUnlock (sqlite3_file* file, int level) { return methodsOf (file).xUnlock (realFileOf (file), level); }
int forwardCheckReservedLock (sqlite3_file* file, int* out) { return methodsOf (file).xCheckReservedLock (realFileOf (file), out); }
int forwardFileControl (sqlite3_file* file, int op, void* arg) { return methodsOf (file).xFileControl (realFileOf (file), op, arg); }
int forwardSectorSize (sqlite3_file* file) { return methodsOf (file).xSectorSize (realFileOf (file)); }
int forwardDeviceCharacteristics (sqlite3_file* file) { return methodsOf (file).xDeviceCharacteristics (realFileOf (file)); }

// Shared memory exists only for WAL databases, and only where the real file offers it.
bool hasShm (sqlite3_file* file)
{
    const sqlite3_io_methods& methods = methodsOf (file);
    // The version is tested first because a version 1 table may end before xShmMap; for such a
    // table the result is false and the field is never read.
    return methods.iVersion >= 2 && methods.xShmMap != nullptr;
}

int forwardShmMap (sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    // The codec's table has this entry for every file, so a call can arrive where the real file
    // has no shared memory; it then fails and leaves out unset.
    return hasShm (file) ? methodsOf (file).xShmMap (realFileOf (file), region, size, extend, out) : SQLITE_IOERR_SHMMAP;
}

int forwardShmLock (sqlite3_file* file, int offset, int n, int flags)
{
    return hasShm (file) ? methodsOf (file).xShmLock (realFileOf (file), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}

void forwardShmBarrier (sqlite3_file* file)
{
    if (hasShm (file))
        methodsOf (file).xShmBarrier (realFileOf (file));
}

int forwardShmUnmap (sqlite3_file* file, int deleteFlag)
{
    // With no shared memory there is nothing to unmap, so this counts as success, unlike mapping
    // or locking.
    return hasShm (file) ? methodsOf (file).xShmUnmap (realFileOf (file), deleteFlag) : SQLITE_OK;
}

//==============================================================================
sqlite3_vfs* under (sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*> (vfs->pAppData); }

int forwardDelete (sqlite3_vfs* vfs, const char* name, int syncDir) { return under (vfs)->xDelete (under (vfs), name, syncDir); }
int forwardAccess (sqlite3_vfs* vfs, const char* name, int flags, int* out) { return under (vfs)->xAccess (under (vfs), name, flags, out); }
int forwardFullPathname (sqlite3_vfs* vfs, const char* name, int size, char* out) { return under (vfs)->xFullPathname (under (vfs), name, size, out); }
void* forwardDlOpen (sqlite3_vfs* vfs, const char* name) { return under (vfs)->xDlOpen (under (vfs), name); }
void forwardDlError (sqlite3_vfs* vfs, int size, char* out) { under (vfs)->xDlError (under (vfs), size, out); }
// Returns a pointer to a function; the handle must come from forwardDlOpen, since the file system
// beneath made it.
void (*forwardDlSym (sqlite3_vfs* vfs, void* handle, const char* symbol)) (void) { return under (vfs)->xDlSym (under (vfs), handle, symbol); }
void forwardDlClose (sqlite3_vfs* vfs, void* handle) { under (vfs)->xDlClose (under (vfs), handle); }
int forwardRandomness (sqlite3_vfs* vfs, int size, char* out) { return under (vfs)->xRandomness (under (vfs), size, out); }
int forwardSleep (sqlite3_vfs* vfs, int micros) { return under (vfs)->xSleep (under (vfs), micros); }
int forwardCurrentTime (sqlite3_vfs* vfs, double* out) { return under (vfs)->xCurrentTime (under (vfs), out); }
// Where the file system beneath has no such method, the answer is 0 and out is left untouched.
int forwardGetLastError (sqlite3_vfs* vfs, int size, char* out) { return under (vfs)->xGetLastError != nullptr ? under (vfs)->xGetLastError (under (vfs), size, out) : 0; }
// This method arrived with version 2 of sqlite3_vfs and the three system call methods below with
// version 3; they are called without a null check, hence the version passThroughFileSystem asks
// for.
int forwardCurrentTimeInt64 (sqlite3_vfs* vfs, sqlite3_int64* out) { return under (vfs)->xCurrentTimeInt64 (under (vfs), out); }
int forwardSetSystemCall (sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) { return under (vfs)->xSetSystemCall (under (vfs), name, call); }
sqlite3_syscall_ptr forwardGetSystemCall (sqlite3_vfs* vfs, const char* name) { return under (vfs)->xGetSystemCall (under (vfs), name); }
const char* forwardNextSystemCall (sqlite3_vfs* vfs, const char* name) { return under (vfs)->xNextSystemCall (under (vfs), name); }
} // namespace

sqlite3_io_methods passThroughFileMethods()
{
    sqlite3_io_methods methods {};
    // Version 3 tells SQLite that the table extends to xFetch and xUnfetch, which it may call once
    // memory mapping is on.
    methods.iVersion = 3;
    methods.xSync = forwardSync;
    methods.xFileSize = forwardFileSize;
    methods.xLock = forwardLock;
    methods.xUnlock = forwardUnlock;
    methods.xCheckReservedLock = forwardCheckReservedLock;
    methods.xFileControl = forwardFileControl;
    methods.xSectorSize = forwardSectorSize;
    methods.xDeviceCharacteristics = forwardDeviceCharacteristics;
    methods.xShmMap = forwardShmMap;
    methods.xShmLock = forwardShmLock;
    methods.xShmBarrier = forwardShmBarrier;
    methods.xShmUnmap = forwardShmUnmap;
    return methods;
}

void passThroughFileSystem (sqlite3_vfs& vfs, sqlite3_vfs& underlying)
{
    // Only the address is kept, so underlying must outlive vfs, and nothing else may take over
    // pAppData, which every forwarder casts back.
    vfs.pAppData = &underlying;
    vfs.xDelete = forwardDelete;
    vfs.xAccess = forwardAccess;
    vfs.xFullPathname = forwardFullPathname;
    vfs.xDlOpen = forwardDlOpen;
    vfs.xDlError = forwardDlError;
    vfs.xDlSym = forwardDlSym;
    vfs.xDlClose = forwardDlClose;
    vfs.xRandomness = forwardRandomness;
    vfs.xSleep = forwardSleep;
    vfs.xCurrentTime = forwardCurrentTime;
    vfs.xGetLastError = forwardGetLastError;
    vfs.xCurrentTimeInt64 = forwardCurrentTimeInt64;
    vfs.xSetSystemCall = forwardSetSystemCall;
    vfs.xGetSystemCall = forwardGetSystemCall;
    vfs.xNextSystemCall = forwardNextSystemCall;
}
} // namespace storage::pagecodec
