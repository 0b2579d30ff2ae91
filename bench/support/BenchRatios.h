#pragma once

#include <string>

// Benchmarks state their goals as ratios against a baseline measured in the
// same run, so that the verdict does not depend on the machine's speed.
namespace kelvra::bench {

enum class Goal { atMost, atLeast };

// After all benchmarks ran, prints numerator time / denominator time (per
// iteration, wall clock) with the goal. Names are full benchmark names.
void declareTimeRatio(const std::string& label, const std::string& numerator, const std::string& denominator,
                      Goal goal, double bound);

// A ratio the benchmark computed itself (a size, a peak memory).
void reportValue(const std::string& label, double value, Goal goal, double bound);

// True under --smoke: the program only shows that it runs (CTest does this
// in the debug build); budgets and inputs may be shrunk.
bool smokeMode();

} // namespace kelvra::bench

#define KELVRA_CONCAT_INNER(a, b) a##b
#define KELVRA_CONCAT(a, b) KELVRA_CONCAT_INNER(a, b)
#define KELVRA_TIME_RATIO(label, numerator, denominator, goal, bound)                                                  \
    static const bool KELVRA_CONCAT(kelvraRatio, __LINE__) =                                                           \
        (kelvra::bench::declareTimeRatio(label, numerator, denominator, goal, bound), true)
