// The plain half of the page codec's file system: every file method the codec leaves alone and every
// method of the file system but open, each passing straight through to the file system beneath.
#pragma once

#include <sqlite3.h>

namespace storage::pagecodec
{
// The real file beneath one of the codec's files; the codec keeps it inside its own file block.
sqlite3_file* realFileOf (sqlite3_file* file);

// A method table (version 3) whose entries pass through to realFileOf (file). The codec's own entries
// are left null for it to set: xClose, xRead, xWrite, xTruncate, xFetch and xUnfetch.
sqlite3_io_methods passThroughFileMethods();

// Sets every method of vfs but xOpen to pass through to `underlying`, which becomes vfs.pAppData.
// Needs an underlying file system of version 3 or later.
void passThroughFileSystem (sqlite3_vfs& vfs, sqlite3_vfs& underlying);
} // namespace storage::pagecodec
