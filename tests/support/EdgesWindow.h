#pragma once

#include "tests/support/DisplayScene.h"

#include <QPainter>
#include <QWidget>

namespace kelvra::test {

// A white window with vertical lines on both sides of x = 700 (screen):
// faint grey ones 40 points away, black ones 120 points away, and nothing
// else for the rays to stop at between them.
class EdgesWindow final : public QWidget {
public:
    EdgesWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        fillWithColor(*this, Qt::white);
        setGeometry(300, 200, 800, 400);
        show();
        waitUntilShown(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (const int side : {-1, 1}) {
            painter.fillRect(QRect(400 + side * 40 - 1, 0, 2, height()), QColor(200, 200, 200));
            painter.fillRect(QRect(400 + side * 120 - 1, 0, 2, height()), Qt::black);
        }
    }
};

} // namespace kelvra::test
