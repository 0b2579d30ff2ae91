#pragma once

#include "tests/support/DisplayScene.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

namespace kelvra::test {

// Two paragraphs of known text in a plain window at (300, 200), shown on
// creation: the first of two lines, the second of one line ("Copy this
// second paragraph") whose words lie around (480, 492) on the screen.
class ParagraphsWindow final : public QWidget {
public:
    ParagraphsWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        fillWithColor(*this, Qt::white);
        setGeometry(300, 200, 900, 500);
        show();
        waitUntilShown(*this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(26);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(40, 80), QStringLiteral("The first paragraph is here"));
        painter.drawText(QPointF(40, 116), QStringLiteral("and it has two lines"));
        painter.drawText(QPointF(40, 300), QStringLiteral("Copy this second paragraph"));
    }
};

} // namespace kelvra::test
