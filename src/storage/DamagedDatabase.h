// A content database that no longer opens whole: kept aside under a name of its own, never deleted or
// overwritten, and replaced by the shipped one with the user's presets that can still be read from it.
#pragma once

#include "storage/CheckedWrite.h"
#include "storage/ShippedDatabase.h"

#include <juce_core/juce_core.h>

#include <sqlite3.h>

namespace appdatabase
{
// What the start-up did about a damaged database, for the notice to the user.
struct DamagedDatabaseReport
{
    bool replaced = false; // the fresh database is in the file's place
    juce::File keptAt; // the damaged file under its new name; empty when it stayed in place
    int presetsCarriedOver = 0; // user presets read from it and stored in the fresh database
    juce::String why; // what SQLite said about it
};

/*  What a clean shut-down leaves beside the database: the file's identity as the system knows it (size,
    change and modification times to the nanosecond, inode, device). When the next start finds it still
    matching, nothing has written to the file since the program closed it whole, and the start spares
    itself the page-by-page check. Any write (a crash's half-done one too), rename or copy changes the
    change time, which no tool can set back. */
juce::File closedMarkFile (const juce::File& database);

// Empty when there is no such file.
juce::String fileIdentity (const juce::File& file);

// The name the damaged database is kept under, beside it: the file's name, ".damaged-" and the local
// time; another number is added when that name is taken.
juce::File damagedDatabaseName (const juce::File& database, juce::Time when);

/*  Replaces database, known to be damaged (why), by the database the resources carry: the fresh one is
    written beside it through the checked writer, the user presets (isUser = 1) that can be read from
    the damaged file are copied into it row by row, a row that cannot be read costing only itself, and
    then it takes the damaged file's place in one rename while the damaged file keeps a name of its own
    (with its rollback journal, when it left one). A crash at any step leaves either the damaged file or
    the fresh one under the database's name. When the fresh database cannot be written (no room, say),
    the damaged file stays where it is, for the next start to try again. Every outcome is logged. */
DamagedDatabaseReport replaceDamagedDatabase (const NamedResourceLookup& lookup, const juce::File& database, const juce::String& why, const checkedwrite::Options& writing = {});

/*  The user presets of a database that may be damaged, read row by row, copied into the open content
    database `into` (rows whose id it has already are left out). Opens the damaged file read-only, with
    the page key or else clear; returns how many were stored. */
int carryUserPresets (const juce::File& damaged, sqlite3* into);
} // namespace appdatabase
