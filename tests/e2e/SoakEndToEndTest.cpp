// Many captures in a row through one real kelvra: areas dragged, the window
// under the pointer clicked and the whole display taken with Space, in turn,
// each finished by the after-capture action of the settings. Its resident
// memory and open file descriptors at the end are compared with those after
// the first captures; a kelvra that keeps something of every capture (an
// overlay, a snapshot, a window, a socket) grows here.
//
// ctest runs a short smoke. scripts/soak runs the long one in a release
// build:
//   KELVRA_SOAK_CAPTURES   how many captures (default 10)
//   KELVRA_SOAK_ACTION     the after-capture action (default copyToClipboard)
// and then holds it to its goals: memory at most 1.1 times, descriptors equal.
#include "tests/e2e/EndToEndSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace kelvra;
using namespace kelvra::test;

namespace {

enum class CaptureKind { area, window, display };

constexpr CaptureKind kinds[] = {CaptureKind::area, CaptureKind::window, CaptureKind::display};

const char* name(CaptureKind kind)
{
    switch (kind) {
    case CaptureKind::area:
        return "area";
    case CaptureKind::window:
        return "window";
    case CaptureKind::display:
        return "display";
    }
    return "";
}

int environmentNumber(const char* variable, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

QString environmentText(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

struct Usage {
    qint64 residentKilobytes = 0;
    qsizetype descriptors = 0;
};

// What /proc says of the process now.
std::optional<Usage> usageOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    Usage usage;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            usage.residentKilobytes = line.mid(6).trimmed().split(' ').front().toLongLong();
    usage.descriptors =
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size();
    return usage.residentKilobytes > 0 ? std::optional<Usage>(usage) : std::nullopt;
}

class Soak : public KelvraEndToEnd {
protected:
    void SetUp() override
    {
        QJsonObject settings = KelvraProcess::quietSettings();
        settings[QStringLiteral("capture.afterCapture")] = action;
        settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
        kelvra.writeSettings(settings);
        KelvraEndToEnd::SetUp();
    }

    // One capture of the kind, through the shortcut, until the history
    // holds it and what the action shows is gone again.
    void capture(CaptureKind kind, int number)
    {
        ASSERT_NO_FATAL_FAILURE(startCapture()) << number;
        switch (kind) {
        case CaptureKind::area:
            ASSERT_TRUE(drag(QPoint(300, 200), QPoint(700, 500)));
            break;
        case CaptureKind::window: {
            // A move first, so the overlay outlines the window before the
            // click takes it.
            const QPoint inside = fixture.geometry().center();
            ASSERT_TRUE(xdotool({"mousemove", QString::number(inside.x() + number % 7), QString::number(inside.y())}));
            waitUntil([] { return false; }, 150);
            ASSERT_TRUE(xdotool({"click", "1"}));
            break;
        }
        case CaptureKind::display:
            ASSERT_TRUE(xdotool({"key", "space"}));
            break;
        }
        // The history keeps a limited number: its newest entry tells.
        QString newest;
        ASSERT_TRUE(waitUntil(
            [&] {
                newest = newestHistoryFile();
                return !newest.isEmpty() && newest != m_lastHistoryFile;
            },
            20'000))
            << name(kind) << " capture " << number << " reaches the history";
        m_lastHistoryFile = newest;
        if (action == QStringLiteral("openEditor")) {
            ASSERT_TRUE(waitUntil([&] { return kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }));
            ASSERT_TRUE(xdotool({"key", "Escape"}));
            ASSERT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); }));
        }
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; })) << number;
        ASSERT_TRUE(fixture.showActive());
    }

    QString newestHistoryFile() const
    {
        const QJsonArray index = kelvra.historyIndex();
        return index.isEmpty() ? QString() : index[0].toObject()[QStringLiteral("file")].toString();
    }

    const QString action = environmentText("KELVRA_SOAK_ACTION", QStringLiteral("copyToClipboard"));
    const int captures = environmentNumber("KELVRA_SOAK_CAPTURES", 10);
    QString m_lastHistoryFile;
};

} // namespace

TEST_F(Soak, CapturesInARowKeepMemoryAndDescriptors)
{
    // The long run compares with the usage after 10 captures; the smoke,
    // with 10 in all, with the usage after half of them.
    const int baselineAfter = captures > 10 ? 10 : std::max(1, captures / 2);
    std::optional<Usage> baseline;
    for (int number = 1; number <= captures; ++number) {
        ASSERT_NO_FATAL_FAILURE(capture(kinds[(number - 1) % std::size(kinds)], number));
        if (number == baselineAfter) {
            waitUntil([] { return false; }, 500);
            baseline = usageOf(kelvra.pid());
            ASSERT_TRUE(baseline);
        }
    }
    waitUntil([] { return false; }, 500);
    const std::optional<Usage> last = usageOf(kelvra.pid());
    ASSERT_TRUE(last);
    const double memoryRatio = double(last->residentKilobytes) / double(baseline->residentKilobytes);
    std::printf("soak %s: %d captures; after %d: %lld KiB resident, %lld descriptors; at the end: %lld KiB, %lld "
                "descriptors; memory ratio %.3f (goal <= 1.1), descriptors %lld -> %lld (goal equal)\n",
                action.toUtf8().constData(), captures, baselineAfter, qlonglong(baseline->residentKilobytes),
                qlonglong(baseline->descriptors), qlonglong(last->residentKilobytes), qlonglong(last->descriptors),
                memoryRatio, qlonglong(baseline->descriptors), qlonglong(last->descriptors));
    std::fflush(stdout);
    EXPECT_EQ(last->descriptors, baseline->descriptors);
    // The smoke runs under the sanitizers, whose quarantine keeps freed
    // memory for a while: its memory is printed, not held to the goal.
    if (qEnvironmentVariableIsSet("KELVRA_SOAK_CAPTURES")) {
        EXPECT_LE(memoryRatio, 1.1);
    }
    EXPECT_EQ(kelvra.terminate(), 0);
}
