#pragma once

#include "tests/support/WaitUntil.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

// xclip: the clipboard as another program reads it.
namespace kelvra::test {

// What another program reads from the clipboard for a target (a MIME type,
// or TARGETS); nothing when xclip fails. The event loop turns meanwhile, so
// this process can answer as the clipboard's owner.
inline QByteArray xclipRead(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", target, "-o"});
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 20'000)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

} // namespace kelvra::test
