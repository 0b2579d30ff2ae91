#pragma once

#include <string>

// Benchmarks state their goals as ratios against a baseline measured in the
// same run, so that the verdict does not depend on the machine's speed.
namespace kelvra::bench {

enum class Goal { atMost, atLeast };

// After all benchmarks ran, prints numerator time / denominator time (per
// iteration, wall clock) with the goal. Names are full benchmark names.
void declareTimeRatio(const std::string& label, const std::string& numerator, const std::string& denominator, Goal goal,
                      double bound);

// A ratio the benchmark computed itself (a size, a peak memory).
void reportValue(const std::string& label, double value, Goal goal, double bound);

// True under --smoke: the program only shows that it runs (CTest does this
// in the debug build); budgets and inputs may be shrunk.
bool smokeMode();

// A program runs in a QGuiApplication on the offscreen platform unless it
// asks, with KELVRA_BENCH_WIDGETS_ON_X11() at namespace scope, for a
// QApplication on the X display: for benchmarks of windows (overlay,
// editor). Such a program measures nothing without a display, and its CTest
// smoke run takes the X display in turn with the x11 tests (CMake finds the
// marker in the source).
bool requestWidgetsOnX11();

} // namespace kelvra::bench

#define KELVRA_CONCAT_INNER(a, b) a##b
#define KELVRA_CONCAT(a, b) KELVRA_CONCAT_INNER(a, b)
#define KELVRA_BENCH_WIDGETS_ON_X11() \
    static const bool KELVRA_CONCAT(kelvraWidgetsOnX11, __LINE__) = kelvra::bench::requestWidgetsOnX11()
#define KELVRA_TIME_RATIO(label, numerator, denominator, goal, bound) \
    static const bool KELVRA_CONCAT(kelvraRatio, __LINE__) =          \
        (kelvra::bench::declareTimeRatio(label, numerator, denominator, goal, bound), true)
