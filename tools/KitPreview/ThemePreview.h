/*
 * Makes reference pictures of the interface kit and passes each to write() with the folder and a
 * fixed file name. The icon sheet is painted straight into an image, so no window is involved. The
 * bars and buttons are real widgets: each set gets its own window, which must be laid out and
 * shown before it is grabbed and enlarged. The two functions share no state and can run in either
 * order.
 */
#pragma once

#include "app/Support/BarGroup.h"
#include "app/Support/GlassButtons.h"
#include "app/Support/Lucide.h"
#include "app/Support/LucideIcon.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvra::preview {

// All 38 icons, each with its name, white on the dark panel at 24 points,
// with a row at 15 points below.
inline void writeIconSheet(const QString& out)
{
    const int cell = 96;
    const int perRow = 8;
    // Rounds up so that a partly filled last row keeps its height: 38 icons give (38 + 7) / 8 = 5
    // rows, a sheet of 768 by 480.
    const int rowsOfIcons = int((Lucide::count + perRow - 1) / perRow);
    QImage sheet(cell * perRow, cell * rowsOfIcons, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(31, 31, 31));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    int index = 0;
    for (const Lucide icon : Lucide::all()) {
        // Cells fill left to right, then down: index 10 lands in column 2 of row 1, with its
        // corner at (192, 96).
        const QPointF corner((index % perRow) * cell, (index / perRow) * cell);
        icon.image().paint(painter, QRectF(corner + QPointF(20, 14), QSizeF(24, 24)), Qt::white);
        // Starts 56 from the cell's left edge, clear of the larger icon, which ends at 44.
        icon.image().paint(painter, QRectF(corner + QPointF(56, 18), QSizeF(15, 15)), QColor(255, 255, 255, 200));
        painter.setPen(QColor(200, 200, 200));
        painter.drawText(QRectF(corner + QPointF(2, 52), QSizeF(cell - 4, 40)), Qt::AlignHCenter | Qt::TextWordWrap,
                         QStringLiteral("%1 %2").arg(index).arg(icon.fileName()));
        ++index;
    }
    painter.end();
    write(sheet, out, QStringLiteral("lucide-contact-sheet.png"));
}

// Two toolbar groups of icon buttons on a dark window, with room for their
// shadows, and the two button styles on a plain window.
inline void writeBarsAndButtons(const QString& out)
{
    {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        fillWithColor(window, QColor(70, 90, 120));
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(30, 24, 30, 40);
        row->setSpacing(16);
        // The finished group has no parent until row->addWidget() places it in the window, which
        // then deletes it along with itself.
        const auto group = [](std::initializer_list<Lucide> icons) {
            auto* content = new QWidget;
            auto* layout = new QHBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            for (const Lucide icon : icons) {
                auto* view = new LucideIcon(icon, 15);
                QPalette p = view->palette();
                p.setColor(view->foregroundRole(), QColor(255, 255, 255, 217));
                view->setPalette(p);
                // The fixed size sets the button pitch whatever the icon's own size: eight icons
                // with gaps of 2 make a content 254 wide.
                view->setFixedSize(30, 28);
                layout->addWidget(view);
            }
            return new BarGroup(content);
        };
        row->addWidget(group({Lucide::mousePointer2, Lucide::square, Lucide::circle, Lucide::moveUpRight, Lucide::minus,
                              Lucide::pencil, Lucide::highlighter, Lucide::type}));
        row->addWidget(group({Lucide::undo2, Lucide::redo2, Lucide::trash2}));
        showAndWait(window);
        write(magnified(screenshot(window), 2), out, QStringLiteral("bar-groups.png"));
    }
    {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(20, 20, 20, 20);
        auto* later = new QPushButton(QStringLiteral("Later"));
        auto* relaunch = new QPushButton(QStringLiteral("Relaunch"));
        // Repeats the label of the button before it, so the two styles can be compared on equal
        // text.
        auto* open = new QPushButton(QStringLiteral("Relaunch"));
        glassButton(*later);
        glassButton(*relaunch);
        prominentGlassButton(*open);
        row->addWidget(later);
        row->addWidget(relaunch);
        row->addWidget(open);
        showAndWait(window);
        write(magnified(screenshot(window), 2), out, QStringLiteral("glass-buttons.png"));
    }
}

} // namespace kelvra::preview
