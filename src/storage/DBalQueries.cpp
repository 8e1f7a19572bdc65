#include "storage/DBalQueries.h"

namespace appdatabase
{
DBalQueries::DBalQueries (const char* path)
    : DBalSqlite3 (path)
{
}

DBalQueries::~DBalQueries() = default;

DBal::DBal (const char* path)
    : DBalQueries (path)
{
}

DBal::~DBal() = default;
} // namespace appdatabase
