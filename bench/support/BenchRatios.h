#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Benchmarks state their goals as ratios against a baseline measured in the
// same run, so that the verdict does not depend on the machine's speed.
//
// Every benchmark runs a fixed number of repetitions (5 unless the program
// is given --repetitions N), interleaved in random order so that a burst of
// load elsewhere on the machine falls on both sides of a ratio; each ratio is
// the ratio of the two medians, printed with the spread of the repetitions'
// own ratios. The program exits non-zero when a goal is missed, a benchmark
// fails or a declared ratio was not measured. Under --smoke (CTest) each
// benchmark runs one short repetition and no goal is judged.
namespace kelvra::bench {

// none: reported beside the others (a cold state, a figure to watch) but
// never judged.
enum class Goal { atMost, atLeast, none };

// After all benchmarks ran, prints numerator time / denominator time (per
// iteration, wall clock, or the benchmark's manual time) with the goal.
// Names are full benchmark names, as Google Benchmark prints them.
void declareTimeRatio(const std::string& label, const std::string& numerator, const std::string& denominator, Goal goal,
                      double bound);

// A ratio the benchmark computed itself (a size, a peak memory). A benchmark
// body runs more than once: the median of a label's reports stands.
void reportValue(const std::string& label, double value, Goal goal, double bound);

// How many repetitions each benchmark runs.
int repetitions();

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
// A QApplication on the offscreen platform, asked for with
// KELVRA_BENCH_WIDGETS_OFFSCREEN(): for benchmarks of what windows paint,
// without the X server's copying of it to the screen. Runs offscreen like a
// program without widgets.
bool requestWidgetsOffscreen();

// The X sessions a program wants scripts/bench to run it on, each on a
// private display of its own: "1920x1080" for one monitor, "5120x2880+5120x2880"
// for two side by side. Declared at namespace scope with
// KELVRA_BENCH_DISPLAYS("1920x1080", "5120x2880+5120x2880"). A program of
// widgets that declares none runs on one 1920x1080 monitor; a program that
// neither declares sessions nor asks for widgets runs offscreen.
bool requestDisplays(std::initializer_list<const char*> sessions);

// Measurements that need a fresh process (the first capture of a launch, a
// save after the program sat idle). A program registers a child measurement
// by name at namespace scope; the parent starts copies of itself that each
// run it once, with an argument, and print the seconds it returns.
using ChildMeasurement = std::function<double(const std::string& argument)>;
bool registerChildMeasurement(const std::string& name, ChildMeasurement measurement);

// Starts one child per argument, all at once, and waits for them: the
// seconds each measured, or none for a child that failed (its output is
// printed).
std::vector<std::optional<double>> measureInChildren(const std::string& name,
                                                     const std::vector<std::string>& arguments);

} // namespace kelvra::bench

#define KELVRA_CONCAT_INNER(a, b) a##b
#define KELVRA_CONCAT(a, b) KELVRA_CONCAT_INNER(a, b)
#define KELVRA_BENCH_WIDGETS_ON_X11() \
    static const bool KELVRA_CONCAT(kelvraWidgetsOnX11, __LINE__) = kelvra::bench::requestWidgetsOnX11()
#define KELVRA_BENCH_WIDGETS_OFFSCREEN() \
    static const bool KELVRA_CONCAT(kelvraWidgetsOffscreen, __LINE__) = kelvra::bench::requestWidgetsOffscreen()
#define KELVRA_BENCH_DISPLAYS(...) \
    static const bool KELVRA_CONCAT(kelvraDisplays, __LINE__) = kelvra::bench::requestDisplays({__VA_ARGS__})
#define KELVRA_TIME_RATIO(label, numerator, denominator, goal, bound) \
    static const bool KELVRA_CONCAT(kelvraRatio, __LINE__) =          \
        (kelvra::bench::declareTimeRatio(label, numerator, denominator, goal, bound), true)
