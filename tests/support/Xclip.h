#pragma once

#include "tests/support/WaitUntil.h"

#include <QByteArray>
#include <QImage>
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
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; })) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

// The image another program reads from the clipboard once its PNG is not
// `before` any more; a null image when no other came in time.
inline QImage xclipNewImage(const QByteArray& before)
{
    QImage image;
    const bool arrived = waitUntil([&] {
        const QByteArray now = xclipRead(QStringLiteral("image/png"));
        image = QImage::fromData(now, "png");
        return !image.isNull() && now != before;
    });
    return arrived ? image : QImage();
}

} // namespace kelvra::test
