#include "storage/ShippedDatabase.h"

#include "storage/DBalSqlite3.h"

#include <cstdio>
#include <vector>

namespace appdatabase
{
namespace
{
struct Piece
{
    const char* bytes = nullptr;
    size_t size = 0;
};

Piece lookUp (const NamedResourceLookup& lookup, const juce::String& name)
{
    int size = 0;
    const char* const bytes = lookup != nullptr ? lookup (name.toRawUTF8(), size) : nullptr;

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

    for (int i = 0; i < dbSegmentCount; ++i)
    {
        const auto segment = lookUp (lookup, juce::String (dbSegmentBaseName) + juce::String::charToString ((juce::juce_wchar) ('a' + i)));

        if (segment.bytes != nullptr)
            pieces.push_back (segment);
        else if (i == 0)
            return {};
    }

    return pieces;
}

bool fail (const juce::File& temporary, const juce::String& reason)
{
    temporary.deleteFile();
    juce::Logger::writeToLog ("Storage: the shipped content database was not written: " + reason);
    return false;
}
} // namespace

bool writeDatabaseFromResources (const NamedResourceLookup& lookup, const juce::File& target)
{
    if (target.exists() && target.getSize() > 0)
        return false;

    const auto temporary = target.getSiblingFile (target.getFileName() + ".tmp");
    const auto pieces = piecesOf (lookup);

    if (pieces.empty())
        return fail (temporary, "the program carries none of its resources");

    if (! temporary.deleteFile())
        return fail (temporary, "an earlier temporary file cannot be removed");

    juce::int64 expectedSize = 0;

    {
        juce::FileOutputStream out (temporary, 8192);

        if (! out.openedOk())
            return fail (temporary, "the temporary file cannot be created");

        for (const auto& piece : pieces)
        {
            if (! out.write (piece.bytes, piece.size))
                return fail (temporary, "writing failed");

            expectedSize += (juce::int64) piece.size;
        }

        out.flush();

        if (out.getStatus().failed())
            return fail (temporary, "writing failed");
    }

    if (temporary.getSize() != expectedSize)
        return fail (temporary, "the written size differs from the resources'");

    if (! DBalSqlite3::opensAsContentDatabase (temporary, true))
        return fail (temporary, "the written file does not open as the content database");

    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail (temporary, "the file cannot be put in place");

    return true;
}
} // namespace appdatabase
