#include "bench/support/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace kelvra::bench {

namespace {

struct TimeRatio {
    std::string label, numerator, denominator;
    Goal goal;
    double bound;
};

struct ValueReport {
    std::string label;
    double value;
    Goal goal;
    double bound;
};

std::vector<TimeRatio>& timeRatios()
{
    static std::vector<TimeRatio> ratios;
    return ratios;
}

std::vector<ValueReport>& valueReports()
{
    static std::vector<ValueReport> reports;
    return reports;
}

bool g_smoke = false;
bool g_widgetsOnX11 = false;

// Keeps the console output and remembers each run's time per iteration.
class RecordingReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> secondsPerIteration;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                secondsPerIteration[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

const char* verdict(double value, Goal goal, double bound)
{
    const bool met = goal == Goal::atMost ? value <= bound : value >= bound;
    return met ? "met" : "MISSED";
}

void printLine(const std::string& label, double value, Goal goal, double bound)
{
    std::printf("ratio %-60s %8.3f  (goal %s %.2f: %s)\n", label.c_str(), value,
                goal == Goal::atMost ? "at most" : "at least", bound, verdict(value, goal, bound));
}

} // namespace

void declareTimeRatio(const std::string& label, const std::string& numerator, const std::string& denominator, Goal goal,
                      double bound)
{
    timeRatios().push_back({label, numerator, denominator, goal, bound});
}

void reportValue(const std::string& label, double value, Goal goal, double bound)
{
    // A benchmark body runs more than once (Google Benchmark sizes its
    // iterations first): the last report of a label stands.
    for (auto& report : valueReports()) {
        if (report.label == label) {
            report = {label, value, goal, bound};
            return;
        }
    }
    valueReports().push_back({label, value, goal, bound});
}

bool smokeMode() { return g_smoke; }

bool requestWidgetsOnX11()
{
    g_widgetsOnX11 = true;
    return true;
}

} // namespace kelvra::bench

int main(int argc, char** argv)
{
    using namespace kelvra::bench;
    std::vector<char*> args;
    static char smokeTime[] = "--benchmark_min_time=0.0001";
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            g_smoke = true;
            args.push_back(smokeTime);
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = int(args.size());
    std::unique_ptr<QGuiApplication> app;
    if (g_widgetsOnX11) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::printf("no X display: these benchmarks need one and measured nothing\n");
            return 0;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        app = std::make_unique<QApplication>(count, args.data());
    } else {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(count, args.data());
    }
    benchmark::Initialize(&count, args.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const auto& ratio : timeRatios()) {
        const auto numerator = reporter.secondsPerIteration.find(ratio.numerator);
        const auto denominator = reporter.secondsPerIteration.find(ratio.denominator);
        if (numerator == reporter.secondsPerIteration.end() || denominator == reporter.secondsPerIteration.end() ||
            denominator->second <= 0) {
            std::printf("ratio %-60s not measured (filtered out?)\n", ratio.label.c_str());
            continue;
        }
        printLine(ratio.label, numerator->second / denominator->second, ratio.goal, ratio.bound);
    }
    for (const auto& report : valueReports())
        printLine(report.label, report.value, report.goal, report.bound);
    return 0;
}
