// The content database that ships inside the program as named resources, and writing it to its file.
#pragma once

#include "storage/CheckedWrite.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace appdatabase
{
// Shaped like BinaryData::getNamedResource: the bytes of the resource of that name and their count, or
// null when the program carries no such resource.
using NamedResourceLookup = std::function<const char*(const char* resourceName, int& sizeInBytes)>;

// The whole file in one resource, or else three segments "dbsegmentaa", "dbsegmentab", "dbsegmentac"
// (an empty or missing second or third one is skipped).
inline constexpr const char* wholeDatabaseResourceName = "databaseV1_sqlite3";
inline constexpr const char* dbSegmentBaseName = "dbsegmenta";
inline constexpr int dbSegmentCount = 3;

// The most bytes one segment holds.
inline constexpr juce::int64 dbSegmentSize = 10000000;

// The resource (and file) name of the segment at index: dbSegmentBaseName followed by 'a' + index.
juce::String dbSegmentName (int index);

// Writes the bytes of the resources, the whole file or else the segments in order, to file (replaced)
// through the checked writer. False, and nothing written, when the first piece is missing or empty;
// false, with file as it was, when writing fails (the writer's message in why, when given). Nothing is
// checked about what the bytes are.
bool joinResources (const NamedResourceLookup& lookup, const juce::File& file, const checkedwrite::Options& writing = {}, juce::String* why = nullptr);

// Writes target from the resources: into a temporary beside it, whose size must equal the sum of the
// resources and which must open as the database layer opens it with every page intact, then renamed
// into place. True when target holds the database. On any failure neither target nor the temporary is
// left, and a log line says why, so a later start tries again. Never replaces an existing target.
bool writeDatabaseFromResources (const NamedResourceLookup& lookup, const juce::File& target, const checkedwrite::Options& writing = {});

/*  Splits database into the segment files dbSegmentName (0), (1), ... in folder: each segmentSize bytes
    but the last, none for an empty file; a file of that name is replaced, other files stay. A database
    that needs more than maximumSegments segments is refused before anything is written, since the
    start-up reads only that many. Reads and writes 8192 bytes at a time, each segment through the
    checked writer. Returns an error text, empty on success; after a failure no segment it wrote is
    left. */
juce::String splitIntoSegments (const juce::File& database,
                                const juce::File& folder,
                                juce::int64 segmentSize = dbSegmentSize,
                                int maximumSegments = dbSegmentCount,
                                const checkedwrite::Options& writing = {});

// The artist of presets made without an account, and the picture the shipped database gives it.
inline constexpr const char* localArtistPicture = "local-user.png";

/*  Makes a filled content database the one a first start finds: adds the artist "local" (with
    localArtistPicture), marks every row's pictures as current (graphicsUpdated = updated), removes the
    user presets and vacuums. Stops at the first statement that fails; returns an error text naming
    it, empty on success. The file must exist; it is opened as the database layer opens it. */
juce::String prepareInitialDatabase (const juce::File& database);
} // namespace appdatabase
