// Many captures in a row through one real kelvra: areas dragged, the window
// under the pointer clicked, the whole display taken with Space, a shaped
// window (xeyes) clicked and a scrolling capture, in turn. By default each
// capture shows as a thumbnail card that is handled the way a user would, a
// different way each time: its Copy button; Ctrl+S; its Pin button, then a
// double click that closes the pin; a click that opens the editor, then
// Escape; its Close button. After each capture one more thing is done, in
// turn: a paragraph copied in text mode, the newest capture opened from the
// tray menu's Recent Captures (then closed), the settings window opened from
// the tray menu (then closed). Its resident memory is read after every
// capture; at the end its memory, open file descriptors and X resources are
// compared with those after the first rounds, and no child process of it may
// be left; a kelvra that keeps something of every capture (an overlay, a
// snapshot, a window, a pixmap, a socket, a helper, a menu row) grows here.
// The growth is followed in what kelvra's heap holds once a capture's
// memory has gone back (its "memory returned" timing line): resident memory
// also follows the allocator, whose free pieces come and go by megabytes.
//
// ctest runs a short smoke. scripts/soak runs the long one in a release
// build:
//   KELVRA_SOAK_CAPTURES   how many captures (default 10)
//   KELVRA_SOAK_ACTION     the after-capture action (default showThumbnail,
//                          whose cards are handled in turn as above)
// and then holds it to its goals: memory at most 1.1 times, and the heap in
// use growing by at most 2 KiB a capture from the 50th on (its floor over
// the last whole round of kinds, handlings and extras against that over the
// first, so that neither what one capture holds nor a reading taken as the
// next capture began hides a steady leak); descriptors equal; X resources,
// which xrestop must be there to read, no more than after the first rounds.
#include "tests/e2e/EndToEndSupport.h"
#include "tests/e2e/ThumbnailCardButtons.h"
#include "tests/e2e/WindowTwin.h"
#include "tests/support/ParagraphsWindow.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

enum class CaptureKind { area, window, display, shapedWindow, scroll };

constexpr CaptureKind kinds[] = {CaptureKind::area, CaptureKind::window, CaptureKind::display,
                                 CaptureKind::shapedWindow, CaptureKind::scroll};

const char* name(CaptureKind kind)
{
    switch (kind) {
    case CaptureKind::area:
        return "area";
    case CaptureKind::window:
        return "window";
    case CaptureKind::display:
        return "display";
    case CaptureKind::shapedWindow:
        return "shaped window";
    case CaptureKind::scroll:
        return "scrolling";
    }
    return "";
}

// What is done with a capture's thumbnail card. Five of them against five
// kinds of capture, the handlings one step further on every round of kinds:
// every kind meets every handling within 25 captures.
enum class CardHandling { copyButton, saveKey, pinThenClose, editThenClose, closeButton };

constexpr CardHandling cardHandlings[] = {CardHandling::copyButton, CardHandling::saveKey, CardHandling::pinThenClose,
                                          CardHandling::editThenClose, CardHandling::closeButton};

CardHandling cardHandling(int number)
{
    const int index = (number - 1) + (number - 1) / int(std::size(kinds));
    return cardHandlings[index % std::size(cardHandlings)];
}

// What is done between captures, one after each, in turn.
enum class Extra { textMode, recentCaptures, settingsWindow };

constexpr Extra extras[] = {Extra::textMode, Extra::recentCaptures, Extra::settingsWindow};

// The captures after which the same kind meets the same handling and the
// same extra again.
constexpr int period = int(std::size(kinds) * std::size(cardHandlings) * std::size(extras));

// The growth per capture of readings taken after every capture in a row:
// the mean of the differences between readings a whole period apart, each
// divided by the period. What the clipboard, a pin or a card holds follows
// the kind of capture (a whole display weighs megabytes, an area little),
// so neighbouring readings swing by far more than a leak adds in one
// capture; readings at the same moment of the period swing alike. With
// fewer readings than a period and one, the slope of the least-squares line.
double growthPerCapture(const std::vector<double>& readings, int period)
{
    const auto n = std::ptrdiff_t(readings.size());
    if (n > period) {
        double sum = 0;
        for (std::ptrdiff_t i = 0; i + period < n; ++i)
            sum += readings[std::size_t(i + period)] - readings[std::size_t(i)];
        return sum / double(n - period) / period;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const double x = double(i), y = readings[std::size_t(i)];
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double d = double(n) * sxx - sx * sx;
    return n < 2 || d == 0 ? 0 : (double(n) * sxy - sx * sy) / d;
}

// The growth per capture of the floor of readings taken after every capture
// in a row: the lowest of the last period of readings against the lowest of
// the first, over the captures between the two periods' starts. A leak
// raises every reading, so the floor too; a reading that caught more than
// was kept (memory returned while the next capture had begun) is no floor.
double floorGrowthPerCapture(const std::vector<double>& readings, int period)
{
    const auto n = std::ptrdiff_t(readings.size());
    if (n <= period)
        return 0;
    const double first = *std::min_element(readings.begin(), readings.begin() + period);
    const double last = *std::min_element(readings.end() - period, readings.end());
    return (last - first) / double(n - period);
}

// The figure of kelvra's last "memory returned: N KiB of heap in use"
// timing line from line `from` on, once there is one.
std::optional<double> heapInUseSince(KelvraProcess& kelvra, qsizetype from)
{
    static const QRegularExpression returned(QStringLiteral("memory returned: (\\d+) KiB of heap in use"));
    if (!kelvra.waitForLine(QStringLiteral("memory returned:"), generousWait, from))
        return std::nullopt;
    const QStringList& lines = kelvra.lines();
    for (qsizetype i = lines.size() - 1; i >= from; --i)
        if (const QRegularExpressionMatch match = returned.match(lines[i]); match.hasMatch())
            return match.captured(1).toDouble();
    return std::nullopt;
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

// The X resources a process's connections hold, by xrestop's names
// ("windows", "pixmaps", "pixmap bytes"...), summed over its connections;
// none when xrestop is missing or does not list it.
std::optional<QMap<QString, qint64>> xResourcesOf(qint64 pid)
{
    QProcess xrestop;
    xrestop.start(QStringLiteral("xrestop"), {"-b", "-m", "1"});
    if (!xrestop.waitForStarted(generousWait) || !waitUntil([&] { return xrestop.state() == QProcess::NotRunning; }))
        return std::nullopt;
    static const QRegularExpression clientLine(QStringLiteral("\\( PID:\\s*(\\d+)\\s*\\):$"));
    QMap<QString, qint64> counts;
    bool found = false;
    bool ours = false;
    for (const QString& line : QString::fromUtf8(xrestop.readAllStandardOutput()).split(u'\n')) {
        if (!line.startsWith(u'\t')) {
            const QRegularExpressionMatch client = clientLine.match(line);
            ours = client.hasMatch() && client.captured(1).toLongLong() == pid;
            found = found || ours;
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (!ours || colon < 0)
            continue;
        const QString field = line.left(colon).trimmed();
        if (field.startsWith(QStringLiteral("res_")))
            continue;
        bool number = false;
        const qint64 value = line.mid(colon + 1).trimmed().remove(u'~').toLongLong(&number);
        if (number)
            counts[field] += value;
    }
    return found ? std::optional(counts) : std::nullopt;
}

// The processes whose parent it is, zombies included.
QStringList childrenOf(qint64 pid)
{
    QStringList children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (command) state ppid ...": the command may hold spaces.
        const QByteArray line = stat.readAll();
        const qsizetype closing = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(closing + 2).split(' ');
        if (closing > 0 && fields.size() > 1 && fields[1].toLongLong() == pid)
            children << QString::fromUtf8(line.left(closing + 1));
    }
    return children;
}

struct Usage {
    qint64 residentKilobytes = 0;
    // Open descriptors but the threads' wake-up eventfds: each thread Qt
    // starts (thread pools start theirs when work first needs them, and Qt's
    // own pool lets idle ones go) opens one and closes it when it ends.
    qsizetype descriptors = 0;
    qsizetype wakeUps = 0;
    qint64 threads = 0;
    std::optional<QMap<QString, qint64>> xResources;
};

// What /proc and the X server say of the process now.
std::optional<Usage> usageOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    Usage usage;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            usage.residentKilobytes = line.mid(6).trimmed().split(' ').front().toLongLong();
        else if (line.startsWith("Threads:"))
            usage.threads = line.mid(8).trimmed().toLongLong();
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& descriptor : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(descriptors.filePath(descriptor)).endsWith(QStringLiteral("anon_inode:[eventfd]")))
            ++usage.wakeUps;
        else
            ++usage.descriptors;
    }
    usage.xResources = xResourcesOf(pid);
    return usage.residentKilobytes > 0 ? std::optional<Usage>(usage) : std::nullopt;
}

// "windows 12 -> 12, pixmaps 30 -> 31, ..."
std::string describeXResources(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after)
{
    QStringList parts;
    for (auto field = after.begin(); field != after.end(); ++field)
        parts << QStringLiteral("%1 %2 -> %3").arg(field.key()).arg(before.value(field.key())).arg(field.value());
    return parts.join(QStringLiteral(", ")).toStdString();
}

class Soak : public KelvraEndToEnd {
protected:
    void SetUp() override
    {
        QJsonObject settings = KelvraProcess::quietSettings();
        settings[QStringLiteral("capture.afterCapture")] = action;
        settings[QStringLiteral("export.saveDirectory")] = kelvra.scratchDir();
        // Cards wait for their handling.
        settings[QStringLiteral("thumbnail.timeout")] = 0;
        kelvra.writeSettings(settings);
        KelvraEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The paragraphs of text mode wait hidden until their turn.
        paragraphs.hide();
        ASSERT_NO_FATAL_FAILURE(startShapedWindow());
        ASSERT_TRUE(fixture.showActive());
    }

    void TearDown() override
    {
        if (xeyes.state() != QProcess::NotRunning) {
            xeyes.kill();
            xeyes.waitForFinished();
        }
    }

    // xeyes, a window cut to the shape of its two eyes, to the right of the
    // fixture: `eye` is the middle of its left eye.
    void startShapedWindow()
    {
        xeyes.start(QStringLiteral("xeyes"), {"-geometry", "240x160+1300+250"});
        ASSERT_TRUE(xeyes.waitForStarted(generousWait)) << "xeyes";
        QString id;
        ASSERT_TRUE(waitUntil([&] {
            id = KelvraProcess::tool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--classname", "xeyes"})
                     .split(u'\n', Qt::SkipEmptyParts)
                     .value(0);
            return !id.isEmpty();
        })) << "xeyes shows";
        const QString info = KelvraProcess::tool(QStringLiteral("xwininfo"), {"-id", id});
        const auto field = [&](const char* name) {
            const QRegularExpressionMatch match =
                QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
            return match.hasMatch() ? match.captured(1).toInt() : 0;
        };
        const QRect window(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                           field("Height"));
        ASSERT_FALSE(window.isEmpty());
        eye = QPoint(window.left() + window.width() / 4, window.center().y());
    }

    // One capture of the kind, through the shortcut, until the history
    // holds it and what the action shows is handled and gone again.
    void capture(CaptureKind kind, int number)
    {
        ASSERT_NO_FATAL_FAILURE(startCapture()) << number;
        switch (kind) {
        case CaptureKind::area:
            ASSERT_TRUE(drag(QPoint(300, 200), QPoint(700, 500)));
            break;
        case CaptureKind::window: {
            // A move first, so the overlay outlines the window before the
            // click takes it (the X server delivers the two in this order).
            const QPoint inside = fixture.geometry().center();
            ASSERT_TRUE(xdotool({"mousemove", QString::number(inside.x() + number % 7), QString::number(inside.y())}));
            ASSERT_TRUE(xdotool({"click", "1"}));
            break;
        }
        case CaptureKind::display:
            ASSERT_TRUE(xdotool({"key", "space"}));
            break;
        case CaptureKind::shapedWindow:
            ASSERT_TRUE(xdotool({"mousemove", QString::number(eye.x() + number % 5), QString::number(eye.y())}));
            ASSERT_TRUE(xdotool({"click", "1"}));
            break;
        case CaptureKind::scroll: {
            // S, an area of the fixture, a few wheel clicks over it (its
            // page stays: every frame is the same) and Return.
            const std::vector<qulonglong> overlay = kelvra.windowsCovering(screenSize());
            ASSERT_TRUE(xdotool({"key", "s"}));
            ASSERT_TRUE(drag(QPoint(300, 200), QPoint(700, 500)));
            ASSERT_TRUE(waitUntil([&] { return !kelvra.showsAnyOf(overlay) && kelvra.showsWindowSized(QSize(460, 60)); }))
                << "the scrolling capture's panel, " << number;
            ASSERT_TRUE(xdotool({"mousemove", "500", "350", "click", "--repeat", "3", "--delay", "150", "5"}));
            ASSERT_TRUE(xdotool({"key", "Return"}));
            break;
        }
        }
        // The history keeps a limited number: its newest entry tells.
        QString newest;
        ASSERT_TRUE(waitUntil(
            [&] {
                newest = newestHistoryFile();
                return !newest.isEmpty() && newest != m_lastHistoryFile;
            }))
            << name(kind) << " capture " << number << " reaches the history";
        m_lastHistoryFile = newest;
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; })) << number;
        if (action == QStringLiteral("showThumbnail")) {
            ASSERT_NO_FATAL_FAILURE(handleCard(cardHandling(number), number));
        } else if (action == QStringLiteral("openEditor")) {
            ASSERT_NO_FATAL_FAILURE(closeEditor(number));
        } else if (action == QStringLiteral("pinToScreen")) {
            ASSERT_NO_FATAL_FAILURE(closePin(number));
        }
        ASSERT_TRUE(fixture.showActive());
        ASSERT_NO_FATAL_FAILURE(doExtra(extras[(number - 1) % std::size(extras)], number));
        // Off the tray icon, whose tooltip would come and go with the rest
        // of the pointer there.
        const QPoint centre = fixture.geometry().center();
        ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())}));
        ASSERT_TRUE(fixture.showActive());
    }

    void doExtra(Extra extra, int number)
    {
        switch (extra) {
        case Extra::textMode: {
            // The second paragraph clicked in text mode reaches the
            // clipboard; the overlay goes.
            paragraphs.show();
            ASSERT_TRUE(waitUntilShown(paragraphs));
            ASSERT_TRUE(xdotool({"mousemove", "1500", "900"}));
            ASSERT_NO_FATAL_FAILURE(startCapture()) << number;
            ASSERT_TRUE(xdotool({"key", "t"}));
            ASSERT_TRUE(xdotool({"mousemove", "480", "492", "click", "1"}));
            ASSERT_TRUE(waitUntil([&] { return clipboardText() == QStringLiteral("Copy this second paragraph"); }))
                << "text mode copies the paragraph, " << number;
            ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 0; })) << number;
            // Its confirmation stays a moment: gone before anything is
            // measured, as after the other extras.
            ASSERT_TRUE(waitUntil([&] { return !showsToast(kelvra); })) << number;
            paragraphs.hide();
            break;
        }
        case Extra::recentCaptures:
            // "Recent Captures", third from the bottom, its newest row.
            ASSERT_TRUE(inTrayMenu(kelvra, {"Up", "Up", "Up", "Right"}, 2)) << "Recent Captures, " << number;
            ASSERT_TRUE(xdotool({"key", "Return"}));
            ASSERT_NO_FATAL_FAILURE(closeEditor(number));
            break;
        case Extra::settingsWindow:
            // "Settings…", second from the bottom; closed as a window is.
            ASSERT_TRUE(inTrayMenu(kelvra, {"Up", "Up", "Return"}, 0)) << "Settings, " << number;
            ASSERT_TRUE(realWindowNamed(kelvra, QStringLiteral("General"))) << number;
            ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("General")); })) << number;
            ASSERT_TRUE(xdotool({"key", "alt+F4"}));
            ASSERT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("General")); }))
                << "settings closed, " << number;
            break;
        }
    }

    void handleCard(CardHandling handling, int number)
    {
        const QString cardName = QStringLiteral("Kelvra Thumbnail");
        // Where it rests once it has slid into its slot.
        std::optional<QRect> frame;
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<QRect> was = frame;
            letTimePass(100);
            frame = geometryOf(cardName);
            return frame && frame == was;
        })) << "card " << number;
        // Onto it from elsewhere, so that it sees the pointer come in: its
        // control row shows, and its keys are taken.
        ASSERT_TRUE(hoverCard(*frame)) << "card " << number;
        switch (handling) {
        case CardHandling::copyButton: {
            ASSERT_TRUE(click(cardButtonAt(*frame, CardButton::copy)));
            ASSERT_TRUE(waitUntil([&] { return !geometryOf(cardName); })) << "copied and closed, " << number;
            const QSize copied = QImage::fromData(xclipRead(QStringLiteral("image/png")), "png").size();
            EXPECT_EQ(copied, QImageReader(kelvra.historyDir() + u'/' + m_lastHistoryFile).size()) << number;
            break;
        }
        case CardHandling::saveKey: {
            const qsizetype saved = savedFiles();
            ASSERT_TRUE(xdotool({"key", "ctrl+s"}));
            ASSERT_TRUE(waitUntil([&] { return savedFiles() == saved + 1; })) << "saved, " << number;
            break;
        }
        case CardHandling::pinThenClose:
            ASSERT_TRUE(click(cardButtonAt(*frame, CardButton::pin)));
            ASSERT_NO_FATAL_FAILURE(closePin(number));
            break;
        case CardHandling::editThenClose:
            ASSERT_TRUE(xdotool({"click", "1"}));
            ASSERT_NO_FATAL_FAILURE(closeEditor(number));
            break;
        case CardHandling::closeButton:
            ASSERT_TRUE(click(cardButtonAt(*frame, CardButton::close)));
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return !geometryOf(cardName); })) << "card " << number << " closed";
    }

    void closeEditor(int number)
    {
        ASSERT_TRUE(waitUntil([&] { return kelvra.activeWindowNamed(QStringLiteral("Kelvra Editor")); })) << number;
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(waitUntil([&] { return !kelvra.showsWindowNamed(QStringLiteral("Kelvra Editor")); })) << number;
    }

    // A double click on the pin closes it.
    void closePin(int number)
    {
        std::optional<QRect> pin;
        ASSERT_TRUE(waitUntil([&] { return (pin = geometryOf(QStringLiteral("Kelvra Pin"))).has_value(); })) << number;
        const QPoint centre = pin->center();
        ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "sleep", "0.3",
                             "click", "--repeat", "2", "--delay", "80", "1"}));
        ASSERT_TRUE(waitUntil([&] { return !geometryOf(QStringLiteral("Kelvra Pin")); })) << "pin " << number << " closed";
    }

    static bool click(QPoint at)
    {
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.1", "click", "1"});
    }

    std::optional<QRect> geometryOf(const QString& windowName) const
    {
        for (const KelvraProcess::Window& window : kelvra.viewableWindows())
            if (window.name == windowName)
                return window.geometry;
        return std::nullopt;
    }

    qsizetype savedFiles() const { return QDir(kelvra.scratchDir()).entryList(QDir::Files).size(); }

    QString newestHistoryFile() const
    {
        const QJsonArray index = kelvra.historyIndex();
        return index.isEmpty() ? QString() : index[0].toObject()[QStringLiteral("file")].toString();
    }

    const QString action = environmentText("KELVRA_SOAK_ACTION", QStringLiteral("showThumbnail"));
    const int captures = environmentNumber("KELVRA_SOAK_CAPTURES", 10);
    QString m_lastHistoryFile;
    ParagraphsWindow paragraphs;
    QProcess xeyes;
    QPoint eye;
};

} // namespace

TEST_F(Soak, CapturesInARowKeepMemoryDescriptorsAndXResourcesAndLeaveNoChild)
{
    // The long run compares with the usage after 10 captures or a few more,
    // so that both follow the same kind of capture handled the same way and
    // the same extra: what the clipboard holds after a whole display is
    // larger than after an area. The smoke, with 10 in all, compares with
    // the usage after half of them.
    const bool longRun = qEnvironmentVariableIsSet("KELVRA_SOAK_CAPTURES");
    const int baselineAfter = captures >= 10 + period ? 10 + (captures - 10) % period : std::max(1, captures / 2);
    // The growth is taken from here on: by then every cache that fills once
    // (glyphs, thumbnails, the history's limit of files, the settings
    // window) is full.
    constexpr int growthFrom = 50;
    std::optional<Usage> baseline;
    std::vector<double> resident;
    std::vector<double> heapInUse;
    for (int number = 1; number <= captures; ++number) {
        const qsizetype linesBefore = kelvra.lineCount();
        ASSERT_NO_FATAL_FAILURE(capture(kinds[(number - 1) % std::size(kinds)], number));
        if (number == baselineAfter) {
            // Both measurements after the same moment of rest, not a wait
            // for a state: what is measured is whatever is held then.
            letTimePass(500);
            baseline = usageOf(kelvra.pid());
            ASSERT_TRUE(baseline);
        }
        QFile status(QStringLiteral("/proc/%1/status").arg(kelvra.pid()));
        if (number >= growthFrom && status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    resident.push_back(line.mid(6).trimmed().split(' ').front().toDouble());
            // Its memory goes back a moment after its overlays close.
            const std::optional<double> heap = heapInUseSince(kelvra, linesBefore);
            ASSERT_TRUE(heap) << "memory returned after capture " << number;
            heapInUse.push_back(*heap);
        }
        // The way there, to tell a steady growth from one that levels off.
        if (number % 50 == 0 && number < captures && !resident.empty())
            std::printf("soak %s: after %d: %.0f KiB resident, %.0f KiB of heap in use\n",
                        action.toUtf8().constData(), number, resident.back(), heapInUse.back());
    }
    letTimePass(500);
    const std::optional<Usage> last = usageOf(kelvra.pid());
    ASSERT_TRUE(last);
    const double memoryRatio = double(last->residentKilobytes) / double(baseline->residentKilobytes);
    const double residentGrowth = growthPerCapture(resident, period);
    const double growth = floorGrowthPerCapture(heapInUse, period);
    std::printf("soak %s: %d captures; after %d: %lld KiB resident, %lld descriptors; at the end: %lld KiB, %lld "
                "descriptors; memory ratio %.3f (goal <= 1.1), descriptors %lld -> %lld (goal equal)\n",
                action.toUtf8().constData(), captures, baselineAfter, qlonglong(baseline->residentKilobytes),
                qlonglong(baseline->descriptors), qlonglong(last->residentKilobytes), qlonglong(last->descriptors),
                memoryRatio, qlonglong(baseline->descriptors), qlonglong(last->descriptors));
    if (resident.size() >= 2) {
        std::printf("soak %s: growth from capture %d to %d: heap in use %.2f KiB a capture (goal <= 2), resident "
                    "%.2f\n",
                    action.toUtf8().constData(), growthFrom, captures, growth, residentGrowth);
        // Every reading, for a look at where it grows.
        const auto joined = [](const std::vector<double>& values) {
            QStringList readings;
            for (const double reading : values)
                readings << QString::number(qlonglong(reading));
            return readings.join(u' ').toUtf8();
        };
        std::printf("soak %s: KiB resident after each capture from %d: %s\n", action.toUtf8().constData(),
                    growthFrom, joined(resident).constData());
        std::printf("soak %s: KiB of heap in use after each capture from %d: %s\n", action.toUtf8().constData(),
                    growthFrom, joined(heapInUse).constData());
    }
    if (baseline->xResources && last->xResources)
        std::printf("soak %s: X resources %s\n", action.toUtf8().constData(),
                    describeXResources(*baseline->xResources, *last->xResources).c_str());
    else
        std::printf("soak %s: X resources not measured (xrestop missing or not listing kelvra)\n",
                    action.toUtf8().constData());
    std::printf("soak %s: threads %lld -> %lld, their wake-up descriptors %lld -> %lld (goal: no more new ones than new "
                "threads)\n",
                action.toUtf8().constData(), qlonglong(baseline->threads), qlonglong(last->threads),
                qlonglong(baseline->wakeUps), qlonglong(last->wakeUps));
    std::fflush(stdout);
    EXPECT_EQ(last->descriptors, baseline->descriptors);
    EXPECT_LE(last->wakeUps - baseline->wakeUps, std::max<qint64>(0, last->threads - baseline->threads));
    // The long run is there to measure: without xrestop it has not.
    if (longRun) {
        EXPECT_TRUE(baseline->xResources && last->xResources) << "X resources not measured: is xrestop installed?";
    }
    if (baseline->xResources && last->xResources) {
        for (const char* held : {"windows", "pixmaps", "pictures", "GCs", "cursors"})
            EXPECT_LE(last->xResources->value(QString::fromLatin1(held)),
                      baseline->xResources->value(QString::fromLatin1(held)))
                << held;
        // A window sized to its text (the last toast: "Saved " and a file
        // name) keeps its pixmap at that size: the bytes follow the text, the
        // number of pixmaps shows growth.
        const auto pixmapBytes = [](const QMap<QString, qint64>& resources) {
            return resources.value(QStringLiteral("pixmap bytes"));
        };
        EXPECT_LE(double(pixmapBytes(*last->xResources)), 1.1 * double(pixmapBytes(*baseline->xResources)))
            << "pixmap bytes";
    }
    EXPECT_EQ(childrenOf(kelvra.pid()), QStringList()) << "no helper process left behind";
    // The smoke runs under the sanitizers, whose quarantine keeps freed
    // memory for a while: its memory is printed, not held to the goals.
    if (longRun) {
        EXPECT_LE(memoryRatio, 1.1);
        if (captures > growthFrom + period) {
            EXPECT_LE(growth, 2.0) << "KiB of heap in use a capture from capture " << growthFrom << " on";
        }
    }
    EXPECT_EQ(kelvra.terminate(), 0);
}
