// The library sizes a benchmark runs at, and the main of the benchmarks that take one. The sizes come
// from the command line ("--sizes=1000,100000"), else 1,000, 10,000 and 30,000; each benchmark is
// registered once per size, size by size, so a process builds each size's fixture once and drops it
// before the next. A size shows in the name as its last argument, "presets:<n>".
#pragma once

#include "BenchFailure.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport
{
inline const std::vector<int> defaultSizes { 1000, 10000, 30000 };

// The sizes of "--sizes=a,b,..." (taken out of argv), or defaultSizes without it.
inline std::vector<int> takeSizes (int& argc, char** argv)
{
    constexpr const char* option = "--sizes=";
    std::vector<int> sizes;
    int kept = 1;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], option, std::strlen (option)) != 0)
        {
            argv[kept++] = argv[i];
            continue;
        }

        for (const char* p = argv[i] + std::strlen (option); *p != 0;)
        {
            char* end = nullptr;
            const long size = std::strtol (p, &end, 10);

            if (end == p || size <= 0 || size > 10000000 || (*end != ',' && *end != 0))
                fail ("--sizes takes preset counts between 1 and 10,000,000, separated by commas");

            sizes.push_back ((int) size);
            p = *end == ',' ? end + 1 : end;
        }
    }

    argc = kept;
    argv[argc] = nullptr;
    return sizes.empty() ? defaultSizes : sizes;
}

// The fixture of the size running now: made when a benchmark of another size asks for it, after the
// one before is gone.
template <typename Fixture>
class FixtureOfSize
{
public:
    Fixture& get (int size)
    {
        if (fixture == nullptr || size != made)
        {
            fixture.reset();
            fixture = std::make_unique<Fixture> (size);
            made = size;
        }

        return *fixture;
    }

    void reset() { fixture.reset(); }

private:
    std::unique_ptr<Fixture> fixture;
    int made = 0;
};

// Registers fn (state, size) under name at size, once for each set of its other arguments; the size is
// the name's last argument.
template <typename Function>
benchmark::internal::Benchmark* registerAtSize (const std::string& name, int size, Function fn, const std::vector<std::vector<int64_t>>& argumentSets = { {} })
{
    auto* bench = benchmark::RegisterBenchmark (name.c_str(), [fn, size] (benchmark::State& state)
                                                { fn (state, size); });

    for (auto arguments : argumentSets)
    {
        arguments.push_back (size);
        bench->Args (arguments);
    }

    std::vector<std::string> names (argumentSets.front().size(), std::string());
    names.push_back ("presets");
    return bench->ArgNames (names);
}

// Runs the benchmarks registerAt registers for each size, in the order of the sizes.
inline int runAtSizes (int argc, char** argv, const std::function<void (int size)>& registerAt)
{
    const auto sizes = takeSizes (argc, argv);
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    for (const int size : sizes)
        registerAt (size);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace benchsupport
