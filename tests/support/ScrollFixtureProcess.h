#pragma once

#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>

// The scroll fixture (tools/ScrollFixture) running as a program of its own,
// and where it put its window and its page's viewport; for the tests of the
// scrolling capture and the tour. The program's path is KELVRA_SCROLL_FIXTURE.
namespace kelvra::test {

class ScrollFixtureProcess {
public:
    explicit ScrollFixtureProcess(const QStringList& arguments)
    {
        // One pixel per point whatever scale the caller runs at: its window,
        // its page and what it prints are in device pixels.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(KELVRA_SCROLL_FIXTURE), arguments);
        if (!waitUntil([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; })) {
            m_error = QStringLiteral("the scroll fixture did not come up");
            return;
        }
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        if (words.size() != 9 || words[0] != "ready") {
            m_error = QStringLiteral("the scroll fixture said: ") +
                      QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
        m_window = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
        m_viewport = QRect(words[5].toInt(), words[6].toInt(), words[7].toInt(), words[8].toInt());
    }
    ~ScrollFixtureProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    ScrollFixtureProcess(const ScrollFixtureProcess&) = delete;
    ScrollFixtureProcess& operator=(const ScrollFixtureProcess&) = delete;

    bool isReady() const { return !m_window.isEmpty(); }
    // Why it is not ready.
    const QString& error() const { return m_error; }
    // In Qt's global coordinates.
    QRect window() const { return m_window; }
    QRect viewport() const { return m_viewport; }
    // The scroll area: the viewport with its scroll bar on the right.
    QRect scrollArea() const { return QRect(m_viewport.topLeft(), QSize(m_window.width(), m_viewport.height())); }
    // Wheel clicks (60 pixels each) that scroll the page, four viewports
    // high, from its top to its end, and a few more.
    int clicksToTheEnd() const { return (3 * m_viewport.height() + 59) / 60 + 2; }

private:
    QProcess m_process;
    QRect m_window;
    QRect m_viewport;
    QString m_error;
};

// Runs xdotool while the event loop goes on (a scrolling capture's passes
// report through it); true when it ended well.
inline bool xdotoolWhileRunning(const QStringList& arguments, int timeoutMilliseconds = generousWait)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMilliseconds))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace kelvra::test
