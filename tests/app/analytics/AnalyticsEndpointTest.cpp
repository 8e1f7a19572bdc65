// Which endpoint settings the destination may use.

#include "app/AnalyticsEndpoint.h"

#include <gtest/gtest.h>

using analytics::EndpointUse;

// Runs a table of endpoint strings through checkEndpoint and compares each verdict: https passes
// with any proper host, plain http only with one of three loopback hosts, and malformed addresses
// are refused whatever their scheme.
TEST (AnalyticsEndpoint, HttpsAnywherePlainHttpOnlyOnThisMachine)
{
    struct Row
    {
        const char* endpoint;
        EndpointUse use;
    };

    const std::vector<Row> rows {
        { "", EndpointUse::unset },
        { "https://collect.example.com/batch", EndpointUse::usable },
        { "HTTPS://collect.example.com:8443/batch?x=1", EndpointUse::usable },
        { "http://127.0.0.1:8080/batch", EndpointUse::usable },
        { "http://localhost:1234/batch", EndpointUse::usable },
        { "http://LocalHost/batch", EndpointUse::usable },
        { "http://[::1]:8080/batch", EndpointUse::usable },
        { "http://127.255.3.4/batch", EndpointUse::refused }, // loopback too, but only the three usual names pass
        { "http://user@127.0.0.1/batch", EndpointUse::refused }, // no user part in any address
        { "http://collect.example.com/batch", EndpointUse::refused },
        { "http://10.0.0.1/batch", EndpointUse::refused },
        { "http://128.0.0.1/batch", EndpointUse::refused },
        { "http://127.0.0.1.example.com/batch", EndpointUse::refused },
        { "http://127.0.0.1@collect.example.com/batch", EndpointUse::refused },
        { "http://collect.example.com#@127.0.0.1", EndpointUse::refused },
        { "http://collect.example.com\\@127.0.0.1/", EndpointUse::refused },
        { "http://127.0.0.256/batch", EndpointUse::refused },
        { "http://127.1/batch", EndpointUse::refused },
        { "http://[::2]/batch", EndpointUse::refused },
        { "http://localhost.example.com/batch", EndpointUse::refused },
        { "http:///batch", EndpointUse::refused },
        { "https:///batch", EndpointUse::refused },
        { "ftp://127.0.0.1/batch", EndpointUse::refused },
        { "file:///tmp/batch", EndpointUse::refused },
        { "127.0.0.1:8080/batch", EndpointUse::refused },
        { " https://collect.example.com/batch", EndpointUse::refused },
        { "https://collect.example.com/ba tch", EndpointUse::refused },
    };

    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the endpoint in
    // the message tells which row failed.
    for (const auto& row : rows)
        EXPECT_EQ (analytics::checkEndpoint (row.endpoint), row.use) << row.endpoint;
}
