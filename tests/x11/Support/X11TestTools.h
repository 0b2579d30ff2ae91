#pragma once

#include "tests/support/DisplayScene.h"
#include "tests/support/Xclip.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QRect>
#include <QScreen>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <cstring>

// What the tests on the real display use to look at windows the way the X
// server and other programs see them.
namespace kelvra::test {

// Runs a program that needs nothing of this process's event loop and returns
// what it wrote; fails the test when it does not end well.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(generousWait) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString xprop(const QWidget& window)
{
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId())});
}

inline QString xwininfo(const QWidget& window)
{
    return runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
}

// The whole-window geometry X reports, in root pixels.
inline QRect xGeometry(const QWidget& window)
{
    const QString info = xwininfo(window);
    const auto number = [&](const char* label) {
        const qsizetype at = info.indexOf(QLatin1String(label));
        return at < 0 ? -1 : info.mid(at + qsizetype(strlen(label))).section(u'\n', 0, 0).trimmed().toInt();
    };
    return QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                 number("Height:"));
}

// A rectangle of Qt's global coordinates on a screen, in root pixels: Qt
// keeps each screen's top-left corner in pixels and scales the rest around
// it by the screen's factor.
inline QRect rootPixels(const QScreen& screen, const QRect& qtGlobal)
{
    const QPoint corner = screen.geometry().topLeft();
    const double scale = screen.devicePixelRatio();
    const QPoint offset = qtGlobal.topLeft() - corner;
    return QRect(corner.x() + int(std::lround(offset.x() * scale)), corner.y() + int(std::lround(offset.y() * scale)),
                 int(std::lround(qtGlobal.width() * scale)), int(std::lround(qtGlobal.height() * scale)));
}

// The window that has the keyboard focus, as xdotool reads it.
inline qulonglong focusedWindow()
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed().toULongLong();
}

// Qt fixes the scale when the application starts, so a test of a scale-2
// display runs again in a process of its own, every screen at scale 2 (Qt
// reads one factor per screen: a single "2" would leave a second monitor at
// scale 1). In the test: when not runsAtScaleTwo(), runThisTestAtScaleTwo(its
// full name) and return.
inline bool runsAtScaleTwo() { return qEnvironmentVariable("KELVRA_SCALE_TWO_RUN") == QLatin1String("1"); }

inline QString scaleTwoOnEveryScreen()
{
    return QStringList(QGuiApplication::screens().size(), QStringLiteral("2")).join(u';');
}

inline void runThisTestAtScaleTwo(const char* testName)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVRA_SCALE_TWO_RUN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), scaleTwoOnEveryScreen());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(testName)});
    // The whole test again, in a process of its own: as long as its own waits
    // may take, within the time the test runner allows one test.
    ASSERT_TRUE(child.waitForFinished(4 * generousWait));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Whether two colours differ by at most `tolerance` in every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace kelvra::test
