// What a user waits for and what kelvra costs them, measured through the real
// program on the X display it is given: keys typed through XTest as a
// keyboard types them, windows and the clipboard seen as another client sees
// them, memory, threads and processor time read from /proc.
//
//   kelvra_user_bench measure OUT.json [--repetitions N] [--idle-seconds S]
//                     [--label L] [--kelvra PROGRAM]
//       measures on $DISPLAY and writes the figures of that display (of
//       another kelvra build, to compare two)
//   kelvra_user_bench report FILE.json... [--no-goals]
//       prints the figures of several displays side by side, their ratios
//       against the smallest display of the run, and exits 1 on a missed goal
//
// scripts/bench --user runs one measure per display size on private X
// sessions and then the report.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

// One minute, the limit of most waits below. A launch or capture that reaches it counts as failed,
// so the limit itself never ends up as a measured time.
constexpr int generousMilliseconds = 60'000;

double secondsSince(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e9; }

// Takes its own copy, so sorting leaves the caller's order alone. An even count averages the two
// middle values: 1, 2, 4, 10 gives 3.
double median(std::vector<double> values)
{
    // Without this, an empty list would index before its first element.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Polls until the condition holds; false when the time ran out first.
bool pollUntil(const std::function<bool()>& condition, int timeoutMilliseconds = generousMilliseconds)
{
    // The condition is tried at least once, even with a limit of 0. Time is checked only between
    // tries, so a slow condition can overrun the limit.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMilliseconds)
            return false;
        // This sleep plus the condition's own cost is the finest step of the times measured
        // through polling. No event loop runs here, so a condition has to drain kelvra's output
        // itself.
        QThread::usleep(500);
    }
    return true;
}

// A field of /proc/PID/status in bytes (a "kB" field) or as its number.
std::int64_t statusField(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':')) {
            // "VmRSS:   81920 kB" becomes the parts 81920 and kB and yields 83886080 bytes;
            // "Threads: 5" has one part and yields 5.
            const QList<QByteArray> parts = line.mid(field.size() + 1).simplified().split(' ');
            const std::int64_t value = parts.front().toLongLong();
            return parts.size() > 1 && parts[1] == "kB" ? value * 1024 : value;
        }
    // A field that is absent reads as 0, as does a process that is gone; callers can't tell either
    // from a real zero.
    return 0;
}

// User and system processor time of the process so far, in seconds.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The last closing parenthesis is the one searched for, since the command name may contain one
    // too.
    const QByteArray text = stat.readAll();
    // Fields after the command name, which may hold blanks: state is the 3rd.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    // With the state at index 0, user time (14th field) is at 11 and system time (15th) at 12. At
    // 100 ticks a second, 30 and 12 ticks give 0.42 s.
    return fields.size() > 12 ? (fields[11].toDouble() + fields[12].toDouble()) / ticks : 0;
}

double megabytes(std::int64_t bytes) { return bytes / (1024.0 * 1024.0); }

// The X display as a user's keyboard and another client see it.
class Display final {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr))
    {
        // The first screen of the display. Its record belongs to the connection, so it is not
        // freed here and is valid only while the connection lives.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~Display()
    {
        // The symbols refer to the connection, so they have to go first.
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    // A copy would free the same symbols and connection a second time.
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool isOpen() const { return xcb_connection_has_error(m_connection) == 0; }
    // Width and height come from the data sent when the connection was made; a later change of
    // resolution doesn't reach them.
    int width() const { return m_root->width_in_pixels; }
    int height() const { return m_root->height_in_pixels; }

    // Presses the keys in order and lets them go in the reverse order.
    void typeChord(const std::vector<xcb_keysym_t>& keys)
    {
        for (xcb_keysym_t key : keys)
            fakeKey(XCB_KEY_PRESS, key);
        // Shift, Control, x is let go as x, Control, Shift, so the modifiers stay down for the
        // whole of the last key's stroke.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            fakeKey(XCB_KEY_RELEASE, *key);
        // The key events may wait in XCB's buffer until this sends them; without it kelvra might
        // not see the chord until some later request.
        xcb_flush(m_connection);
    }

    void movePointer(int x, int y)
    {
        // A detail of 0 makes the motion absolute, in coordinates of the root window.
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root->root, std::int16_t(x),
                            std::int16_t(y), 0);
        xcb_flush(m_connection);
    }

    // The viewable top-level windows at least as large as the smallest
    // monitor could be: the overlays (or their frames).
    std::set<xcb_window_t> screenSizedWindows(int minimumWidth, int minimumHeight)
    {
        std::set<xcb_window_t> found;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root->root), nullptr);
        if (!tree)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        // All requests are queued before the first reply is read, so the server is waited for
        // about once rather than twice per window. This matters because the polls call this method
        // over and over while time is being measured.
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_geometry_cookie_t> geometries;
        for (int i = 0; i < count; ++i) {
            attributes.push_back(xcb_get_window_attributes(m_connection, children[i]));
            geometries.push_back(xcb_get_geometry(m_connection, children[i]));
        }
        for (int i = 0; i < count; ++i) {
            // A window may vanish between the tree query and these requests, which leaves a null
            // reply; it is then skipped. Both replies are fetched and freed in either case.
            xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(m_connection, attributes[i], nullptr);
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_connection, geometries[i], nullptr);
            if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && g->width >= minimumWidth &&
                g->height >= minimumHeight)
                found.insert(children[i]);
            free(a);
            free(g);
        }
        // The children array lies inside this reply, so it can be freed only after the loops.
        free(tree);
        return found;
    }

    // The top-level window (a child of the root) that holds the keyboard
    // focus, or none.
    xcb_window_t focusedTopLevel()
    {
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        xcb_window_t window = focus ? focus->focus : XCB_NONE;
        free(focus);
        // Climbs from the focused window to the root's child above it. No focus, the pointer-root
        // marker and the root itself have no such child, so they end the loop and give none.
        while (window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != m_root->root) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
            // The window went away during the climb; a polling caller simply asks again.
            if (!tree)
                return XCB_NONE;
            const xcb_window_t parent = tree->parent;
            free(tree);
            // If the focus is in a window inside a window manager's frame, the frame is returned.
            // That is the same kind of id screenSizedWindows collects, so the two can be compared.
            if (parent == m_root->root)
                return window;
            window = parent;
        }
        return XCB_NONE;
    }

    // Leaves the clipboard without an owner, so that the next owner is new.
    void clearClipboard()
    {
        xcb_set_selection_owner(m_connection, XCB_NONE, atom("CLIPBOARD"), XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    // Doesn't ask which client is the owner, so it signals a fresh copy only if clearClipboard ran
    // beforehand. A failed query counts as not owned.
    bool clipboardOwned()
    {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom("CLIPBOARD")), nullptr);
        const bool owned = reply && reply->owner != XCB_NONE;
        free(reply);
        return owned;
    }

private:
    void fakeKey(std::uint8_t type, xcb_keysym_t keysym)
    {
        // Takes the first keycode that carries the keysym and adds no modifiers, which the chord
        // has to supply. A keysym missing from the keyboard map types nothing, so the wait that
        // follows runs to its limit.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        if (!codes)
            return;
        xcb_test_fake_input(m_connection, type, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        free(codes);
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it doesn't exist yet. The result isn't
        // cached, so each call costs a round trip.
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        free(reply);
        return value;
    }

    xcb_connection_t* m_connection;
    xcb_screen_t* m_root;
    xcb_key_symbols_t* m_symbols;
};

// The real kelvra with folders of its own, copying each capture.
class Kelvra final {
public:
    bool start(const QString& program)
    {
        const QString home = m_home.path();
        QDir().mkpath(home + QStringLiteral("/config/kelvra"));
        QDir().mkpath(home + QStringLiteral("/data"));
        QDir().mkpath(home + QStringLiteral("/runtime"));
        // The XDG convention demands that the runtime folder be accessible to its owner alone.
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile settings(home + QStringLiteral("/config/kelvra/settings.json"));
        if (!settings.open(QIODevice::WriteOnly))
            return false;
        // Copying as the action after a capture is what copiedCapture relies on when it waits for
        // the clipboard to get an owner.
        settings.write(QJsonDocument(QJsonObject{{"onboarding.done", true},
                                                 {"capture.playSound", false},
                                                 {"capture.afterCapture", "copyToClipboard"}})
                           .toJson());
        // Writes out what is still buffered before kelvra starts and may read the file.
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        // Overrides an inherited platform choice: the Display class can see and type to kelvra
        // only through X.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // Started ahead of the process, so secondsSinceLaunch includes the time it takes to spawn.
        m_launch.start();
        m_process.start(program, {QStringLiteral("--timing")});
        if (!m_process.waitForStarted(generousMilliseconds))
            return false;
        // Also stops when the process exits, so a crash at launch isn't waited out for a minute.
        // The second search for the message then tells a launch from an exit.
        return pollUntil([this] {
            m_process.waitForReadyRead(1);
            // Appended rather than searched piece by piece, so a message split over two reads is
            // still found.
            m_written += m_process.readAllStandardError();
            return m_written.contains("Kelvra launched") || m_process.state() == QProcess::NotRunning;
        }) && m_written.contains("Kelvra launched");
    }

    // Asks the process to quit and kills it if it hasn't within a minute. The last wait returns at
    // once after a normal end and otherwise waits for the killed process.
    ~Kelvra()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(generousMilliseconds))
            m_process.kill();
        m_process.waitForFinished();
    }

    qint64 pid() const { return m_process.processId(); }
    double secondsSinceLaunch() const { return secondsSince(m_launch); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Lets its standard error flow, so that it never blocks on a full pipe.
    void drain()
    {
        // A wait of 0 takes in what has already arrived and doesn't hold up the polling.
        m_process.waitForReadyRead(0);
        m_written += m_process.readAllStandardError();
    }
    // What it wrote, for a failure's report.
    void printWritten()
    {
        drain();
        std::fprintf(stderr, "kelvra wrote:\n%s\n", m_written.constData());
    }

private:
    // Declared before the process and therefore destroyed after it, so the folders are removed
    // once kelvra has ended.
    QTemporaryDir m_home;
    QProcess m_process;
    QElapsedTimer m_launch;
    QByteArray m_written;
};

// The repetitions apply to the cancelled and to the copied captures separately. Five give one
// first and four warm cancelled captures, and five copied ones. The idle seconds count from the
// launch.
struct Options {
    int repetitions = 5;
    double idleSeconds = 20;
    QString program = QStringLiteral(KELVRA_BINARY);
};

// The largest screen-sized windows are at least a monitor: 1280 × 720 is
// smaller than any display measured here and larger than any menu.
constexpr int overlayMinimumWidth = 1280;
constexpr int overlayMinimumHeight = 720;

// Both times start at the shortcut, so 0.08 and 0.15 mean 70 ms from mapping to the overlay's
// disappearance. A step that was not reached stays at -1: measure uses this to tell an overlay
// that never mapped from one that didn't answer.
struct Capture {
    double mapped = -1;   // shortcut → overlay mapped
    double answered = -1; // shortcut → overlay focused, a pointer move and Escape honoured
};

// Shortcut, then as soon as an overlay maps a pointer move and Escape; the
// times until it mapped and until it went away.
Capture cancelledCapture(Display& display, Kelvra& kelvra)
{
    // Windows that were already this large, such as a desktop background, must not be taken for
    // overlays; only those absent from this set count.
    const std::set<xcb_window_t> before = display.screenSizedWindows(overlayMinimumWidth, overlayMinimumHeight);
    Capture capture;
    QElapsedTimer timer;
    timer.start();
    display.typeChord({XK_Shift_L, XK_Control_L, XK_x});
    std::set<xcb_window_t> overlays;
    // One overlay per monitor: they map one after the other.
    const auto gatherOverlays = [&] {
        kelvra.drain();
        for (xcb_window_t window : display.screenSizedWindows(overlayMinimumWidth, overlayMinimumHeight))
            if (!before.contains(window))
                overlays.insert(window);
    };
    const bool mapped = pollUntil([&] {
        gatherOverlays();
        return !overlays.empty();
    });
    if (!mapped)
        return capture;
    // The time of the first overlay seen; overlays on other monitors may still be about to map.
    capture.mapped = secondsSince(timer);
    // Keys typed before the overlay holds the focus go to another window:
    // the overlay answers from then on.
    if (!pollUntil([&] {
            // Goes on gathering, so that an overlay which maps late is also among those that have
            // to disappear below.
            gatherOverlays();
            return overlays.contains(display.focusedTopLevel());
        }))
        return capture;
    // With this variable set, the printing falls within the answered time.
    if (qEnvironmentVariableIsSet("KELVRA_USER_BENCH_DEBUG"))
        for (xcb_window_t w : overlays)
            std::fprintf(stderr, "overlay 0x%x after %.3f s\n", w, capture.mapped);
    // Sent ahead of Escape on the same connection, so the server handles the move first.
    display.movePointer(display.width() / 3, display.height() / 3);
    display.typeChord({XK_Escape});
    const bool gone = pollUntil([&] {
        kelvra.drain();
        const std::set<xcb_window_t> now = display.screenSizedWindows(overlayMinimumWidth, overlayMinimumHeight);
        // Holds once none of the gathered overlays is listed; one left on a second monitor keeps
        // the clock running.
        return std::none_of(overlays.begin(), overlays.end(), [&](xcb_window_t w) { return now.contains(w); });
    });
    if (gone)
        capture.answered = secondsSince(timer);
    return capture;
}

// Shortcut, Space once the overlay maps; the seconds from Space until
// another client has read the whole PNG of the display off the clipboard.
double copiedCapture(Display& display, Kelvra& kelvra)
{
    // An owner left from the previous repetition would otherwise satisfy the clipboard wait at
    // once.
    display.clearClipboard();
    const std::set<xcb_window_t> before = display.screenSizedWindows(overlayMinimumWidth, overlayMinimumHeight);
    display.typeChord({XK_Shift_L, XK_Control_L, XK_x});
    if (!pollUntil([&] {
            kelvra.drain();
            // The overlay must hold the focus before Space is typed, or the key would go to
            // another window. No focus doesn't pass either, since it isn't in the list of
            // screen-sized windows.
            const xcb_window_t focused = display.focusedTopLevel();
            return !before.contains(focused) &&
                   display.screenSizedWindows(overlayMinimumWidth, overlayMinimumHeight).contains(focused);
        }))
        return -1;
    // Starts after the overlay has opened, so this figure leaves out the opening, which
    // cancelledCapture times.
    QElapsedTimer timer;
    timer.start();
    display.typeChord({XK_space});
    if (!pollUntil([&] {
            kelvra.drain();
            return display.clipboardOwned();
        }))
        return -1;
    // An owned clipboard only means that an image is on offer. Reading it through a separate
    // client adds the time until the data is delivered in full.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
    if (!xclip.waitForFinished(generousMilliseconds) || xclip.exitCode() != 0)
        return -1;
    // Read before the output is checked, so the check isn't part of the figure.
    const double seconds = secondsSince(timer);
    // Compares the first four bytes of the PNG signature; empty output or another format counts as
    // a failure.
    return xclip.readAllStandardOutput().startsWith("\x89PNG") ? seconds : -1;
}

// Waits until no overlay is left, so that the next capture starts from idle.
void waitUntilIdle(Display& display, Kelvra& kelvra)
{
    pollUntil([&] {
        kelvra.drain();
        return display.screenSizedWindows(overlayMinimumWidth, overlayMinimumHeight).empty();
    });
    // The windows being gone says nothing about what kelvra still does afterwards. The pause keeps
    // such work out of the next capture's time, as far as it fits into 300 ms.
    QThread::msleep(300);
}

// Sleeps the seconds, keeping kelvra's standard error flowing.
void idleFor(Kelvra& kelvra, double seconds)
{
    QElapsedTimer timer;
    timer.start();
    // Zero or negative seconds return at once, which measure needs when the launch took longer
    // than the idle time asked for.
    while (secondsSince(timer) < seconds) {
        kelvra.drain();
        QThread::msleep(50);
    }
}

// The order of the steps is part of the measurement: idle figures before any capture, then the
// first capture on its own, the warm ones, the copies, the peak and last the memory that remains.
// A failed capture returns 2 before the file is opened, so no partial figures are written.
int measure(const QString& output, const Options& options)
{
    Display display;
    if (!display.isOpen()) {
        std::fprintf(stderr, "kelvra_user_bench: no X display\n");
        return 2;
    }
    Kelvra kelvra;
    if (!kelvra.start(options.program)) {
        std::fprintf(stderr, "kelvra_user_bench: kelvra did not launch\n");
        return 2;
    }
    const qint64 pid = kelvra.pid();
    // Waits until kelvra has reached a set age: with 20 s asked for and 1.5 s gone, 18.5 s remain.
    // Runs on different displays are thus compared at the same age.
    idleFor(kelvra, options.idleSeconds - kelvra.secondsSinceLaunch());
    QJsonObject figures;
    figures["size"] = QStringLiteral("%1x%2").arg(display.width()).arg(display.height());
    // Multiplied as doubles, which is also how JSON stores its numbers.
    figures["pixels"] = double(display.width()) * display.height();
    // Counts all processor time since the process began, including the idle wait above.
    figures["launchCpu"] = processorSeconds(pid);
    figures["idleRss"] = double(statusField(pid, "VmRSS"));
    figures["threads"] = double(statusField(pid, "Threads"));
    // The kernel's counter only grows, so the idle cost is a difference over two seconds. At 100
    // ticks a second it moves in steps of 0.01 s, which makes the report's limit of 0.02 two
    // ticks.
    const double cpuBefore = processorSeconds(pid);
    idleFor(kelvra, 2);
    figures["idleCpu"] = processorSeconds(pid) - cpuBefore;

    std::vector<double> mapped, answered, copied;
    for (int i = 0; i < options.repetitions; ++i) {
        const Capture capture = cancelledCapture(display, kelvra);
        // Negative both when no overlay mapped and when it didn't go away; the mapped time picks
        // the word for the message.
        if (capture.answered < 0) {
            std::fprintf(stderr, "kelvra_user_bench: the overlay did not %s\n",
                         capture.mapped < 0 ? "map" : "answer");
            kelvra.printWritten();
            return 2;
        }
        // The first capture is kept apart so that its extra cost doesn't shift the warm medians.
        // Those need a second repetition, or they would be medians of nothing and read 0.
        if (i == 0) {
            figures["firstMapped"] = capture.mapped;
            figures["firstAnswered"] = capture.answered;
        } else {
            mapped.push_back(capture.mapped);
            answered.push_back(capture.answered);
        }
        waitUntilIdle(display, kelvra);
    }
    // No first value is split off here, since the captures above have already warmed kelvra up.
    for (int i = 0; i < options.repetitions; ++i) {
        const double seconds = copiedCapture(display, kelvra);
        if (seconds < 0) {
            std::fprintf(stderr, "kelvra_user_bench: no image reached the clipboard\n");
            kelvra.printWritten();
            return 2;
        }
        copied.push_back(seconds);
        waitUntilIdle(display, kelvra);
    }
    figures["warmMapped"] = median(mapped);
    figures["warmAnswered"] = median(answered);
    figures["copied"] = median(copied);
    // The kernel's high-water mark for the whole life of the process, so it has to be read after
    // the last capture.
    figures["peakRss"] = double(statusField(pid, "VmHWM"));
    const std::int64_t idle = std::int64_t(figures["idleRss"].toDouble());
    QElapsedTimer settle;
    settle.start();
    // Gives memory up to ten seconds to fall to within 20 MB of idle: from 70 MB idle, the wait
    // ends at 90 MB or less. The result isn't checked, because the figures below record the
    // outcome either way.
    pollUntil([&] {
        kelvra.drain();
        return statusField(pid, "VmRSS") <= idle + 20 * 1024 * 1024;
    }, 10'000);
    figures["afterRss"] = double(statusField(pid, "VmRSS"));
    figures["afterSeconds"] = secondsSince(settle);
    figures["running"] = kelvra.running();

    QFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QJsonDocument(figures).toJson());
    // An exit during the last steps makes the run fail even though its figures were written.
    return kelvra.running() ? 0 : 2;
}

// The limit is also spelled out in the text of each goal, so the two have to be changed together.
struct Goal {
    QString what;
    double value;
    double limit;
    // Reaching the limit exactly is enough. A ratio of 0 to 0 is not a number and compares false,
    // so it counts as missed.
    bool met() const { return value <= limit; }
};

// Returns 0 when the goals are met or not checked, 1 when one is missed and 2 when a file can't be
// read or none was given.
int report(const QStringList& files, bool checkGoals)
{
    std::vector<QJsonObject> runs;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kelvra_user_bench: cannot read %s\n", qPrintable(path));
            return 2;
        }
        runs.push_back(QJsonDocument::fromJson(file.readAll()).object());
    }
    if (runs.empty())
        return 2;
    // Puts the run with the fewest pixels first, whatever the order of the arguments; it is the
    // base of the ratios below.
    std::sort(runs.begin(), runs.end(),
              [](const QJsonObject& a, const QJsonObject& b) { return a["pixels"].toDouble() < b["pixels"].toDouble(); });
    const QJsonObject& base = runs.front();

    std::printf("%-22s", "");
    for (const QJsonObject& run : runs)
        std::printf(" %14s", qPrintable(run["label"].toString(run["size"].toString())));
    std::printf("\n");
    // Figures are stored in seconds and bytes and scaled here: 0.0834 with a scale of 1000 prints
    // as 83 ms. A key that a file lacks prints as 0.
    const auto row = [&](const char* name, const char* key, double scale, int decimals, const char* unit) {
        std::printf("%-22s", name);
        for (const QJsonObject& run : runs)
            std::printf(" %11.*f %-2s", decimals, run[key].toDouble() * scale, unit);
        std::printf("\n");
    };
    constexpr double mebibyte = 1.0 / (1024 * 1024);
    row("launch CPU", "launchCpu", 1, 2, "s");
    row("idle CPU (2 s)", "idleCpu", 1, 2, "s");
    row("idle resident", "idleRss", mebibyte, 0, "MB");
    row("threads", "threads", 1, 0, "");
    row("first: mapped", "firstMapped", 1000, 0, "ms");
    row("first: answered", "firstAnswered", 1000, 0, "ms");
    row("warm: mapped", "warmMapped", 1000, 0, "ms");
    row("warm: answered", "warmAnswered", 1000, 0, "ms");
    row("Space → clipboard", "copied", 1000, 0, "ms");
    row("peak resident", "peakRss", mebibyte, 0, "MB");
    row("after capture", "afterRss", mebibyte, 0, "MB");
    std::printf("Flameshot is not installed here: the goals are the absolute ones.\n\n");

    std::vector<Goal> goals;
    for (const QJsonObject& run : runs) {
        const QString size = run["label"].toString(run["size"].toString());
        const double idle = run["idleRss"].toDouble();
        goals.push_back({size + ": idle resident (MB), at most 80", megabytes(std::int64_t(idle)), 80});
        goals.push_back({size + ": threads, at most 6", run["threads"].toDouble(), 6});
        goals.push_back({size + ": launch CPU (s), at most 0.6", run["launchCpu"].toDouble(), 0.6});
        goals.push_back({size + ": idle CPU over 2 s (s), at most 0.02", run["idleCpu"].toDouble(), 0.02});
        // Memory that ended below idle gives a negative value, which meets the goal; 95 MB idle
        // and 120 MB afterwards give 25 and miss it.
        goals.push_back({size + ": after capture − idle (MB), at most 20",
                         megabytes(std::int64_t(run["afterRss"].toDouble() - idle)), 20});
        goals.push_back({size + ": first / warm answering, at most 1.5",
                         run["firstAnswered"].toDouble() / run["warmAnswered"].toDouble(), 1.5});
        // Compared by address, since another run may have the same size as the base. The base
        // skips the ratios to itself and the peak goal below.
        if (&run == &base)
            continue;
        const double pixels = run["pixels"].toDouble() / base["pixels"].toDouble();
        // The scaling goals need a large step in size: against 1920 x 1080, 3840 x 2160 has 4
        // times the pixels and is passed over, while 7680 x 4320 has 16 times and is judged.
        if (pixels >= 8) {
            goals.push_back({size + ": answering / " + base["size"].toString() + "'s, at most 2.5",
                             run["warmAnswered"].toDouble() / base["warmAnswered"].toDouble(), 2.5});
            // Copying may grow with the pixels, plus a quarter: at 16 times the pixels of a base
            // that takes 0.1 s, up to 2 s is allowed.
            goals.push_back({size + QStringLiteral(": clipboard / (%1 × %2's), at most 1.25").arg(pixels, 0, 'f', 1).arg(base["size"].toString()),
                             run["copied"].toDouble() / (pixels * base["copied"].toDouble()), 1.25});
        }
        // Looks at the label alone, not at the size shown in its place. At four bytes a pixel,
        // 7680 x 2160 holds 66355200 bytes, so the peak may reach 165888000.
        if (run["label"].toString().contains('+'))
            goals.push_back({size + ": peak resident / raw pixel bytes, at most 2.5",
                             run["peakRss"].toDouble() / (run["pixels"].toDouble() * 4), 2.5});
    }
    bool allMet = true;
    // Goes on after a miss, so that all the goals are printed.
    for (const Goal& goal : goals) {
        std::printf("%-66s %8.2f  %s\n", qPrintable(goal.what), goal.value, goal.met() ? "met" : "MISSED");
        allMet = allMet && goal.met();
    }
    // Without goal checking the verdicts are still printed, but a miss no longer changes the exit
    // code.
    return !checkGoals || allMet ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("measure")) {
        Options options;
        const QString output = arguments[1];
        QString label;
        // Options are read as name and value pairs. An unknown name is passed over with its value,
        // and a last name without a value is ignored.
        for (qsizetype i = 2; i + 1 < arguments.size(); i += 2) {
            if (arguments[i] == QStringLiteral("--repetitions"))
                options.repetitions = std::max(2, arguments[i + 1].toInt());
            else if (arguments[i] == QStringLiteral("--idle-seconds"))
                options.idleSeconds = arguments[i + 1].toDouble();
            else if (arguments[i] == QStringLiteral("--kelvra"))
                options.program = arguments[i + 1];
            else if (arguments[i] == QStringLiteral("--label"))
                label = arguments[i + 1];
        }
        const int result = measure(output, options);
        // measure knows nothing of labels, so the finished file is read back, extended and written
        // anew. The report then shows the label in place of the size.
        if (result == 0 && !label.isEmpty()) {
            QFile file(output);
            file.open(QIODevice::ReadOnly);
            QJsonObject figures = QJsonDocument::fromJson(file.readAll()).object();
            file.close();
            figures["label"] = label;
            file.open(QIODevice::WriteOnly);
            file.write(QJsonDocument(figures).toJson());
        }
        return result;
    }
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("report")) {
        // Looked up before the flag is removed from the list; left in, it would be opened as a
        // file of figures.
        const bool checkGoals = !arguments.contains(QStringLiteral("--no-goals"));
        arguments.removeAll(QStringLiteral("--no-goals"));
        return report(arguments.mid(1), checkGoals);
    }
    std::fprintf(stderr, "usage: kelvra_user_bench measure OUT.json [--repetitions N] [--idle-seconds S] [--label L]\n"
                         "       kelvra_user_bench report FILE.json... [--no-goals]\n");
    // Differs from the 1 of a missed goal, so a calling script can tell misuse from a slow build.
    return 2;
}
