/*
 * Runs a benchmark program from its command line to an exit code that says whether its goals held.
 * Ratios, child measurements and display wishes are registered at namespace scope, so main finds
 * them already stored. It parses the arguments, creates the Qt application, runs Google Benchmark
 * with a reporter that keeps the raw times, and then holds the medians against the declared
 * bounds. The same executable also serves as its own child process: started with --child, it runs
 * one registered measurement and prints the seconds for the parent to read.
 */
#include "bench/support/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace kelvra::bench {

namespace {

constexpr int defaultRepetitions = 5;
// Shared by both ends of the pipe: runChild prints it before its figure, and measureInChildren
// looks for it among everything else the child wrote.
constexpr const char* childSecondsTag = "kelvra-child-seconds ";

struct TimeRatio {
    std::string label, numerator, denominator;
    Goal goal;
    double bound;
};

struct ValueReport {
    std::string label;
    // Never empty, because an entry is created together with its first value; median depends on
    // that.
    std::vector<double> values;
    Goal goal;
    double bound;
};

// Being local to the function, the list is built on first use, so a declaration made while another
// source file's globals are initialised finds it ready. The three accessors below work the same
// way.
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

std::map<std::string, ChildMeasurement>& childMeasurements()
{
    static std::map<std::string, ChildMeasurement> measurements;
    return measurements;
}

std::vector<std::string>& displaySessions()
{
    static std::vector<std::string> sessions;
    return sessions;
}

// These start from constants, so they are set before any namespace-scope request runs, and no
// later initialisation undoes what a request stored.
bool g_smoke = false;
bool g_widgetsOnX11 = false;
bool g_widgetsOffscreen = false;
int g_repetitions = defaultRepetitions;

// Sorts its own copy, because spreadOf still needs the caller's list in repetition order. An even
// count averages the middle two: 1, 2, 4, 10 gives 3. The list must hold at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keeps every repetition's time per iteration by benchmark name, shows only
// the aggregates (mean, median, spread) once there are several repetitions,
// and remembers the benchmarks that failed.
class RecordingReporter final : public benchmark::ConsoleReporter {
public:
    explicit RecordingReporter(bool repeated) : m_repeated(repeated) {}

    std::map<std::string, std::vector<double>> secondsPerIteration;
    std::vector<std::string> failures;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            // Aggregate runs are left out of the record; otherwise Google Benchmark's own mean and
            // median would count as further repetitions.
            if (run.run_type == Run::RT_Iteration) {
                if (run.error_occurred)
                    failures.push_back(run.benchmark_name() + ": " + run.error_message);
                else if (run.iterations > 0)
                    secondsPerIteration[run.benchmark_name()].push_back(run.real_accumulated_time /
                                                                        double(run.iterations));
            }
            // A single repetition has no aggregates to show, so every run is passed on then.
            // Failed runs are always shown.
            if (!m_repeated || run.run_type == Run::RT_Aggregate || run.error_occurred)
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

private:
    bool m_repeated;
};

struct Verdicts {
    // When false, goals are still printed but a miss is not counted, so it cannot affect the exit
    // code.
    bool judged = true;
    int missed = 0;
};

void printLine(const std::string& label, double value, Goal goal, double bound, const std::string& spread,
               Verdicts& verdicts)
{
    std::string verdict;
    if (goal == Goal::none) {
        verdict = "(no goal)";
    } else {
        // Both bounds are inclusive, and the unrounded value is compared: 1.2504 against at most
        // 1.25 is a miss although it prints as 1.250.
        const bool met = goal == Goal::atMost ? value <= bound : value >= bound;
        if (!met && verdicts.judged)
            ++verdicts.missed;
        char text[96];
        std::snprintf(text, sizeof text, "(goal %s %.2f: %s)", goal == Goal::atMost ? "at most" : "at least", bound,
                      !verdicts.judged ? "not judged in a smoke run"
                      : met            ? "met"
                                       : "MISSED");
        verdict = text;
    }
    std::printf("ratio %-60s %8.3f  %s%s\n", label.c_str(), value, verdict.c_str(), spread.c_str());
}

// The range of the repetitions' own ratios, numerator and denominator paired
// by repetition.
std::string spreadOf(const std::vector<double>& numerators, const std::vector<double>& denominators)
{
    std::vector<double> ratios;
    // Stops at the shorter list and skips zero denominators. Times 2 and 3 over 1 and 2 give 2.0
    // and 1.5, printed as a spread of 1.500-2.000 of 2.
    for (std::size_t i = 0; i < std::min(numerators.size(), denominators.size()); ++i)
        if (denominators[i] > 0)
            ratios.push_back(numerators[i] / denominators[i]);
    if (ratios.size() < 2)
        return {};
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    char text[64];
    std::snprintf(text, sizeof text, "  spread %.3f-%.3f of %zu", *low, *high, ratios.size());
    return text;
}

// Prints every ratio; counts the goals missed and the ratios that could not
// be computed.
int printRatios(const RecordingReporter& reporter, Verdicts& verdicts)
{
    int unmeasured = 0;
    std::printf("\n");
    for (const auto& ratio : timeRatios()) {
        const auto numerator = reporter.secondsPerIteration.find(ratio.numerator);
        const auto denominator = reporter.secondsPerIteration.find(ratio.denominator);
        // A name is absent when its benchmark was filtered out, failed in every repetition or is
        // misspelt in the declaration. The lookups come first, so median never sees an empty list.
        if (numerator == reporter.secondsPerIteration.end() || denominator == reporter.secondsPerIteration.end() ||
            median(denominator->second) <= 0) {
            std::printf("ratio %-60s not measured\n", ratio.label.c_str());
            ++unmeasured;
            continue;
        }
        printLine(ratio.label, median(numerator->second) / median(denominator->second), ratio.goal, ratio.bound,
                  spreadOf(numerator->second, denominator->second), verdicts);
    }
    for (const auto& report : valueReports())
        printLine(report.label, median(report.values), report.goal, report.bound, {}, verdicts);
    return unmeasured;
}

// What parse found on the command line. An empty childName means this process is not a child.
struct Options {
    int repetitions = defaultRepetitions;
    bool listDisplays = false;
    bool filtered = false;
    std::string childName, childArgument;
    std::vector<char*> passedOn; // to Google Benchmark and Qt
};

// Takes out the program's own options and passes the rest on untouched, starting with argv[0],
// which Qt and Google Benchmark expect in first place. An option that lacks its following value is
// passed on too.
std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--smoke") == 0) {
            g_smoke = true;
        } else if (std::strcmp(argument, "--repetitions") == 0 && i + 1 < argc) {
            // Text that is not a number becomes 0 here and is rejected by the check after the
            // loop.
            options.repetitions = std::atoi(argv[++i]);
        } else if (std::strncmp(argument, "--repetitions=", 14) == 0) {
            options.repetitions = std::atoi(argument + 14);
        } else if (std::strcmp(argument, "--list-displays") == 0) {
            options.listDisplays = true;
        } else if (std::strcmp(argument, "--child") == 0 && i + 2 < argc) {
            options.childName = argv[++i];
            options.childArgument = argv[++i];
        } else {
            // Remembered because a filter leaves ratios unmeasured on purpose, which main must not
            // treat as a failure.
            options.filtered = options.filtered || std::strncmp(argument, "--benchmark_filter", 18) == 0;
            options.passedOn.push_back(argv[i]);
        }
    }
    if (options.repetitions < 1) {
        std::fprintf(stderr, "--repetitions needs a count of at least 1\n");
        return std::nullopt;
    }
    // Comes after the range check, so a smoke run overrides a valid count but still refuses an
    // invalid one.
    if (g_smoke)
        options.repetitions = 1;
    return options;
}

// The platform variable has to be set before the application is constructed, since Qt chooses its
// platform plugin there. Qt keeps the reference to argc, so the caller's variable must outlive the
// application. If both kinds of widgets were requested, X11 wins.
std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv)
{
    if (g_widgetsOnX11) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return std::make_unique<QApplication>(argc, argv);
    }
    if (g_widgetsOffscreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }
    // Only this branch respects a platform already chosen in the environment; the widget branches
    // overwrite it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The child's side of measureInChildren. An unknown name returns 2, which the parent sees as a
// failed child.
int runChild(const Options& options)
{
    const auto measurement = childMeasurements().find(options.childName);
    if (measurement == childMeasurements().end()) {
        std::fprintf(stderr, "no child measurement named %s\n", options.childName.c_str());
        return 2;
    }
    const double seconds = measurement->second(options.childArgument);
    std::printf("%s%.9f\n", childSecondsTag, seconds);
    return 0;
}

} // namespace

void declareTimeRatio(const std::string& label, const std::string& numerator, const std::string& denominator, Goal goal,
                      double bound)
{
    timeRatios().push_back({label, numerator, denominator, goal, bound});
}

// Reports are grouped by label, and the first report of a label fixes its goal and bound; those
// passed later are ignored.
void reportValue(const std::string& label, double value, Goal goal, double bound)
{
    for (auto& report : valueReports()) {
        if (report.label == label) {
            report.values.push_back(value);
            return;
        }
    }
    valueReports().push_back({label, {value}, goal, bound});
}

bool smokeMode() { return g_smoke; }

int repetitions() { return g_repetitions; }

// The result is always true and exists only so that a macro can initialise a static with the call.
// The other request functions do likewise.
bool requestWidgetsOnX11()
{
    g_widgetsOnX11 = true;
    return true;
}

bool requestWidgetsOffscreen()
{
    g_widgetsOffscreen = true;
    return true;
}

bool requestDisplays(std::initializer_list<const char*> sessions)
{
    for (const char* session : sessions)
        displaySessions().emplace_back(session);
    return true;
}

// Registering a name again replaces the earlier measurement.
bool registerChildMeasurement(const std::string& name, ChildMeasurement measurement)
{
    childMeasurements()[name] = std::move(measurement);
    return true;
}

// Results come back in the order of the arguments, whichever child finishes first. Needs the
// application object to exist, as the program's own path is taken from it.
std::vector<std::optional<double>> measureInChildren(const std::string& name, const std::vector<std::string>& arguments)
{
    // Every child is started before any is waited for, so they run side by side and compete for
    // the machine.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const std::string& argument : arguments) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::MergedChannels);
        QStringList childArguments{QStringLiteral("--child"), QString::fromStdString(name),
                                   QString::fromStdString(argument)};
        // Lets smokeMode() give the same answer in the child as in the parent.
        if (g_smoke)
            childArguments.append(QStringLiteral("--smoke"));
        child->start(QCoreApplication::applicationFilePath(), childArguments);
        children.push_back(std::move(child));
    }
    std::vector<std::optional<double>> seconds;
    for (const auto& child : children) {
        // -1 waits without a time limit, so a child that hangs holds up the whole run.
        child->waitForFinished(-1);
        const QByteArray output = child->readAll();
        const qsizetype tag = output.lastIndexOf(childSecondsTag);
        // The tag is required as well as a clean exit: a child that never started, or ended early
        // with code 0, printed no figure.
        if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0 || tag < 0) {
            std::printf("child measurement %s failed:\n%s\n", name.c_str(), output.constData());
            seconds.push_back(std::nullopt);
            continue;
        }
        const QByteArray figure = output.mid(tag + qsizetype(std::strlen(childSecondsTag))).trimmed();
        seconds.push_back(figure.toDouble());
    }
    return seconds;
}

} // namespace kelvra::bench

int main(int argc, char** argv)
{
    using namespace kelvra::bench;
    std::optional<Options> options = parse(argc, argv);
    if (!options)
        return 2;
    g_repetitions = options->repetitions;
    // Answered before an application is created, so a script can ask for the sessions without
    // having a display.
    if (options->listDisplays) {
        for (const std::string& session : displaySessions())
            std::printf("%s\n", session.c_str());
        if (displaySessions().empty() && g_widgetsOnX11)
            std::printf("1920x1080\n");
        return 0;
    }
    // Checked before makeApplication, because Qt aborts the process when the xcb platform cannot
    // reach a display. Exits with 0, so a missing display is not a failure.
    if (g_widgetsOnX11 && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("no X display: these benchmarks need one and measured nothing\n");
        return 0;
    }

    std::vector<char*>& args = options->passedOn;
    // Writable arrays rather than literals, because the argument list holds char pointers.
    static char smokeTime[] = "--benchmark_min_time=0.0001";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    // Owns the text that args points into, so it must stay alive and unchanged until Initialize
    // has read it.
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(options->repetitions);
    if (g_smoke)
        args.push_back(smokeTime);
    args.push_back(repetitions.data());
    if (options->repetitions > 1)
        args.push_back(interleaved);
    int count = int(args.size());
    // Added after count was taken: argv ends in a null pointer that argc does not include.
    args.push_back(nullptr);
    // Created before Initialize so that Qt removes its own options first and lowers count to
    // match.
    const std::unique_ptr<QGuiApplication> app = makeApplication(count, args.data());
    // Placed after the application so that a child measurement can use Qt, and before Initialize
    // so that no benchmark runs in a child.
    if (!options->childName.empty())
        return runChild(*options);

    benchmark::Initialize(&count, args.data());
    RecordingReporter reporter(options->repetitions > 1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    Verdicts verdicts;
    // Missed goals are ignored in a smoke run, but failed benchmarks and unmeasured ratios still
    // make it fail.
    verdicts.judged = !g_smoke;
    const int unmeasured = printRatios(reporter, verdicts);
    for (const std::string& failure : reporter.failures)
        std::printf("FAILED %s\n", failure.c_str());
    const bool unmeasuredFails = unmeasured > 0 && !options->filtered;
    if (verdicts.missed > 0)
        std::printf("%d goal%s MISSED\n", verdicts.missed, verdicts.missed == 1 ? "" : "s");
    if (unmeasuredFails)
        std::printf("%d ratio%s not measured\n", unmeasured, unmeasured == 1 ? "" : "s");
    // 1 means a miss, a failure or an unexpected gap; 2, returned earlier, means bad arguments or
    // an unknown child name.
    return verdicts.missed > 0 || !reporter.failures.empty() || unmeasuredFails ? 1 : 0;
}
