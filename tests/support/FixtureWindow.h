#pragma once

#include "tests/support/DisplayScene.h"
#include "tests/support/Xdotool.h"
#include "tests/support/WaitUntil.h"

#include <QPainter>
#include <QWidget>

namespace kelvra::test {

// A window of this test process with a picture nothing else has: bands of
// colour with a grid of dots, so that a capture that is off by one pixel
// shows.
class FixtureWindow final : public QWidget {
public:
    explicit FixtureWindow(QRect geometry)
    {
        setWindowTitle(QStringLiteral("Kelvra fixture"));
        setGeometry(geometry);
    }

    // Shows it, activates it and waits until it is the active window.
    bool showActive()
    {
        show();
        if (!waitUntilShown(*this))
            return false;
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(winId())});
        return waitUntil([&] { return activeWindow() == winId(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 37)
            painter.fillRect(QRect(x, 0, 37, height()), QColor::fromHsv((x * 7) % 360, 200, 230));
        for (int y = 0; y < height(); y += 11)
            for (int x = (y / 11) % 5; x < width(); x += 13)
                painter.fillRect(QRect(x, y, 2, 2), QColor((x * 3) % 256, (y * 5) % 256, 40));
    }
};

} // namespace kelvra::test
