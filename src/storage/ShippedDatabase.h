// The content database that ships inside the program as named resources, and writing it to its file.
#pragma once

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

// Writes target from the resources: into a temporary beside it, whose size must equal the sum of the
// resources and which must open as the database layer opens it with every page intact, then renamed
// into place. True when target holds the database. On any failure neither target nor the temporary is
// left, and a log line says why, so a later start tries again. Never replaces an existing target.
bool writeDatabaseFromResources (const NamedResourceLookup& lookup, const juce::File& target);
} // namespace appdatabase
