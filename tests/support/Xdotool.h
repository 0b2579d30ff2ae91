#pragma once

#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// xdotool: the hands of the tests and tools on the X display.
namespace kelvra::test {

// Runs xdotool with these arguments, the event loop turning meanwhile;
// whether it succeeded.
inline bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return waitUntil([&] { return process.state() == QProcess::NotRunning; }) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// What xdotool prints for these arguments.
inline QString xdotoolOutput(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    waitUntil([&] { return process.state() == QProcess::NotRunning; });
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window the window manager calls active.
inline qulonglong activeWindow() { return xdotoolOutput({QStringLiteral("getactivewindow")}).trimmed().toULongLong(); }

} // namespace kelvra::test
