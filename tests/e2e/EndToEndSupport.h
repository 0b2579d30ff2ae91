#pragma once

#include "tests/support/DisplayScene.h"
#include "tests/support/FixtureWindow.h"
#include "tests/support/EncodedImageSize.h"
#include "tests/support/KelvraProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xclip.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QWidget>

// What the end-to-end tests share: the kelvra binary, a fixture window of
// their own with a known picture, and reading the screen and the clipboard as
// other programs do.
namespace kelvra::test {

inline QString kelvraBinary() { return QStringLiteral(KELVRA_BINARY); }

// The drag of the tests: pressed at `from`, moved through the middle, let go
// at `to` (device pixels of the root).
inline bool drag(QPoint from, QPoint to)
{
    const QPoint middle = (from + to) / 2;
    return xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
                    QString::number(middle.x()), QString::number(middle.y()), "mousemove", QString::number(to.x()),
                    QString::number(to.y()), "mouseup", "1"});
}

// The root as the X server shows it now, in device pixels.
inline QImage screenPixels()
{
    QCoreApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// The number of pixels whose colours differ.
inline qsizetype differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * qsizetype(a.height()) + 1;
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            differing += left.pixel(x, y) != right.pixel(x, y);
    return differing;
}

// "Kelvra yyyy-MM-dd at HH.mm.ss.png", with " 2" and the like for a second
// one within a second.
inline bool isDefaultFileName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^Kelvra \\d{4}-\\d{2}-\\d{2} at \\d{2}\\.\\d{2}\\.\\d{2}( \\d+)?\\.png$"));
    return pattern.match(name).hasMatch();
}

// The real kelvra started with some settings, its icon docked, and the
// fixture window in front, on a display of one pixel per point.
class KelvraEndToEnd : public testing::Test {
protected:
    explicit KelvraEndToEnd(QJsonObject settings = KelvraProcess::quietSettings())
        : kelvra(kelvraBinary(), std::move(settings))
    {
    }

    void SetUp() override
    {
        if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1)
            GTEST_SKIP() << "for a display of one pixel per point";
        ASSERT_TRUE(kelvra.start());
        ASSERT_TRUE(waitUntil([&] { return kelvra.dockedIcon().has_value(); })) << "the icon docks in the tray";
        ASSERT_TRUE(fixture.showActive());
    }

    // The capture shortcut, then the overlay over the whole screen.
    void startCapture()
    {
        const qsizetype from = kelvra.lineCount();
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+x"}));
        ASSERT_TRUE(kelvra.waitForLine(QStringLiteral("overlays presented"), 15'000, from));
        ASSERT_TRUE(waitUntil([&] { return kelvra.overlaysCovering(screenSize()) == 1; })) << "the overlay is mapped";
    }

    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    KelvraProcess kelvra;
    FixtureWindow fixture{QRect(200, 150, 900, 550)};
};

} // namespace kelvra::test
