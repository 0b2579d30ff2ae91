#pragma once

#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

#include <csignal>

// The real kelvra, started the way a user's session starts it but with
// folders of its own: private XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR, and a seeded settings file. For the end-to-end tests and
// the tour. What it writes to standard error is kept line by line.
namespace kelvra::test {

class KelvraProcess {
public:
    // onboarding.done true and no sound, unless the settings say otherwise.
    static QJsonObject quietSettings()
    {
        return QJsonObject{{"onboarding.done", true}, {"capture.playSound", false}};
    }

    KelvraProcess(QString binary, QJsonObject settings = quietSettings()) : m_binary(std::move(binary))
    {
        QDir().mkpath(configDir() + QStringLiteral("/kelvra"));
        QDir().mkpath(dataDir());
        QDir().mkpath(runtimeDir());
        QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        writeSettings(settings);
    }
    ~KelvraProcess() { kill(); }
    KelvraProcess(const KelvraProcess&) = delete;
    KelvraProcess& operator=(const KelvraProcess&) = delete;

    QString configDir() const { return m_home.filePath(QStringLiteral("config")); }
    QString dataDir() const { return m_home.filePath(QStringLiteral("data")); }
    QString runtimeDir() const { return m_home.filePath(QStringLiteral("runtime")); }
    QString historyDir() const { return dataDir() + QStringLiteral("/Kelvra/History"); }
    // A folder for saved captures, yours to point export.saveDirectory at.
    QString scratchDir() const
    {
        const QString dir = m_home.filePath(QStringLiteral("scratch"));
        QDir().mkpath(dir);
        return dir;
    }

    void writeSettings(const QJsonObject& settings)
    {
        QFile file(configDir() + QStringLiteral("/kelvra/settings.json"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(settings).toJson());
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataDir());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        for (auto variable = m_extraEnvironment.begin(); variable != m_extraEnvironment.end(); ++variable)
            environment.insert(variable.key(), variable.value());
        return environment;
    }
    // A variable of its environment from the next start on.
    void setEnvironmentVariable(const QString& name, const QString& value) { m_extraEnvironment[name] = value; }

    // Starts it and waits for "Kelvra launched". A sanitized build starting
    // on a busy machine can take well over a minute.
    static constexpr int startBound = 2 * generousWait;
    bool start(const QStringList& arguments = {QStringLiteral("--timing")})
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(environment());
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_lines.clear();
        m_partial.clear();
        m_process->start(m_binary, arguments);
        if (!m_process->waitForStarted(generousWait))
            return false;
        return waitForLine(QStringLiteral("Kelvra launched"), startBound);
    }

    // Starts another instance with the same folders and waits for it to end;
    // its exit code, or none when it did not end in time.
    std::optional<int> runSecondInstance(const QStringList& arguments = {}) const
    {
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(m_binary, arguments);
        if (!waitUntil([&] { return second.state() == QProcess::NotRunning; }, startBound)) {
            second.kill();
            second.waitForFinished();
            return std::nullopt;
        }
        if (second.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return second.exitCode();
    }

    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    bool isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

    // The lines of standard error so far.
    const QStringList& lines()
    {
        readLines();
        return m_lines;
    }
    // Whether a line holding the text was written, after `from` lines.
    bool hasLine(const QString& text, qsizetype from = 0)
    {
        readLines();
        for (qsizetype i = from; i < m_lines.size(); ++i)
            if (m_lines[i].contains(text))
                return true;
        return false;
    }
    bool waitForLine(const QString& text, int timeoutMilliseconds = generousWait, qsizetype from = 0)
    {
        return waitUntil([&] { return hasLine(text, from) || !isRunning(); }, timeoutMilliseconds) &&
               hasLine(text, from);
    }
    qsizetype lineCount() { return lines().size(); }

    // Ends it as the system would (SIGTERM) and waits; its exit code, or
    // none when it crashed or did not end in time.
    std::optional<int> terminate() { return signalAndWait(SIGTERM); }
    std::optional<int> waitForExit(int timeoutMilliseconds = generousWait)
    {
        if (!m_process)
            return std::nullopt;
        if (!waitUntil([&] { return !isRunning(); }, timeoutMilliseconds))
            return std::nullopt;
        readLines();
        if (m_process->exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return m_process->exitCode();
    }
    // Ends it at once (SIGKILL), as a crash would.
    void kill()
    {
        if (!isRunning())
            return;
        m_process->kill();
        m_process->waitForFinished(generousWait);
    }

    // The history's index entries, newest first.
    QJsonArray historyIndex() const
    {
        QFile file(historyDir() + QStringLiteral("/index.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    QStringList historyPngs() const
    {
        return QDir(historyDir()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }

    // Its top-level X windows that are viewable: override-redirect ones
    // (tray icon, overlays, menus, toasts) included.
    struct Window {
        qulonglong id = 0;
        QRect geometry;
        bool overrideRedirect = false;
        bool onRoot = true;
        QString name;
    };
    std::vector<Window> viewableWindows() const
    {
        std::vector<Window> windows;
        const QString ids = tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"),
                                                            QString::number(pid())});
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
            if (!info.contains(QStringLiteral("IsViewable")))
                continue;
            Window window;
            window.id = id.toULongLong();
            window.overrideRedirect = info.contains(QStringLiteral("Override Redirect State: yes"));
            window.geometry = QRect(field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y"),
                                    field(info, "Width"), field(info, "Height"));
            const QRegularExpressionMatch name =
                QRegularExpression(QStringLiteral("Window id: \\S+ \"(.*)\"")).match(info);
            window.name = name.hasMatch() ? name.captured(1) : QString();
            const QString tree = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-tree")});
            window.onRoot = tree.contains(QStringLiteral("Parent window id: ")) &&
                            tree.section(QStringLiteral("Parent window id: "), 1).section(u'\n', 0, 0).contains(
                                QStringLiteral("(the root window)"));
            windows.push_back(window);
        }
        return windows;
    }
    // The tray icon once a tray host took it in (it is no longer a child of
    // the root).
    std::optional<QRect> dockedIcon() const
    {
        for (const Window& window : viewableWindows())
            if (!window.onRoot && window.geometry.width() <= 64 && window.geometry.height() <= 64)
                return window.geometry;
        return std::nullopt;
    }
    // Its windows that cover a whole screen of the given size.
    int overlaysCovering(QSize screen) const
    {
        int count = 0;
        for (const Window& window : viewableWindows())
            if (window.overrideRedirect && window.geometry.size() == screen)
                ++count;
        return count;
    }
    // One overlay covers a screen of the given size and has the keyboard
    // focus. The overlay grabs the keyboard only once the X server has
    // shown it, a moment after it is mapped: keys typed before that reach
    // the window that had the focus.
    bool overlayTakesKeys(QSize screen) const
    {
        const QString focused =
            tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")}).trimmed();
        int covering = 0;
        bool focusOnOne = false;
        for (const Window& window : viewableWindows())
            if (window.overrideRedirect && window.geometry.size() == screen) {
                ++covering;
                focusOnOne = focusOnOne || QString::number(window.id) == focused;
            }
        return covering == 1 && focusOnOne;
    }
    // Its override-redirect windows that cover a screen of the given size.
    std::vector<qulonglong> windowsCovering(QSize screen) const
    {
        std::vector<qulonglong> ids;
        for (const Window& window : viewableWindows())
            if (window.overrideRedirect && window.geometry.size() == screen)
                ids.push_back(window.id);
        return ids;
    }
    // Whether one of these windows is still viewable.
    bool showsAnyOf(const std::vector<qulonglong>& ids) const
    {
        for (const Window& window : viewableWindows())
            if (std::find(ids.begin(), ids.end(), window.id) != ids.end())
                return true;
        return false;
    }
    // Whether a viewable window of its has this size in device pixels.
    bool showsWindowSized(QSize size) const
    {
        for (const Window& window : viewableWindows())
            if (window.geometry.size() == size)
                return true;
        return false;
    }
    // A viewable window of its with that title.
    bool showsWindowNamed(const QString& name) const { return windowNamed(name).has_value(); }
    std::optional<qulonglong> windowNamed(const QString& name) const
    {
        for (const Window& window : viewableWindows())
            if (window.name == name)
                return window.id;
        return std::nullopt;
    }
    // A window of its with that title is shown and active. The window
    // manager hands a new window the keyboard a moment after mapping it;
    // keys typed before that reach the window that had it, and on a busy
    // machine that moment can be long.
    bool activeWindowNamed(const QString& name) const
    {
        const std::optional<qulonglong> window = windowNamed(name);
        return window && takesKeys(*window);
    }
    // The window is the active one and has the keyboard focus. The window
    // manager names the active window after it has moved the focus, and a
    // busy one does so late: the name alone may still be that of a window
    // the focus has just left.
    static bool takesKeys(qulonglong window)
    {
        return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong() == window &&
               tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULongLong() == window;
    }

    static QString tool(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(generousWait);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private:
    static int field(const QString& info, const char* name)
    {
        const QRegularExpression pattern(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch match = pattern.match(info);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

    std::optional<int> signalAndWait(int signalNumber)
    {
        if (!isRunning())
            return std::nullopt;
        ::kill(pid_t(m_process->processId()), signalNumber);
        return waitForExit();
    }

    void readLines()
    {
        if (!m_process)
            return;
        m_partial += m_process->readAllStandardError();
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_partial.left(end));
            m_partial.remove(0, end + 1);
        }
    }

    QString m_binary;
    QMap<QString, QString> m_extraEnvironment;
    QTemporaryDir m_home;
    std::unique_ptr<QProcess> m_process;
    QStringList m_lines;
    QByteArray m_partial;
};

} // namespace kelvra::test
