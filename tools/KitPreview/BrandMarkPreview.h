/*
 * Draws the program's logo in two forms and saves each as PNGs. The badge is grabbed from a real
 * window, while the tray image is painted straight into an image without any window. The tray part
 * changes the application palette as it goes and puts the old one back at the end.
 */
#pragma once

#include "app/Support/Logo.h"
#include "app/Support/LogoBadge.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>

namespace kelvra::preview {

// The badge at 64 and 128 in a real window on a light window background.
inline void writeBadges(const QString& out)
{
    for (const double size : {64.0, 128.0}) {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        fillWithColor(window, QColor(236, 236, 236));
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        // The layout gives the badge to the window as its child, so it is destroyed with the
        // window at the end of each round.
        layout->addWidget(new LogoBadge(size));
        window.move(100, 100);
        showAndWait(window);
        write(screenshot(window), out, QStringLiteral("logo-badge-%1.png").arg(int(size)));
    }
}

// The tray image at 18 and 36 points, at ratio 1 and 2, on a light and on a
// dark panel, each also enlarged eight times.
inline void writeStatusImages(const QString& out)
{
    const QPalette original = QApplication::palette();
    const struct {
        QString name;
        QColor panel;
        QColor windowText;
    } themes[] = {{"light", QColor(236, 236, 236), Qt::black}, {"dark", QColor(40, 40, 44), QColor(240, 240, 240)}};
    for (const auto& theme : themes) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, theme.windowText);
        QApplication::setPalette(palette);
        const QIcon icon = Logo::statusImage(18);
        QImage strip(4 * 100, 100, QImage::Format_ARGB32_Premultiplied);
        strip.fill(theme.panel);
        QPainter painter(&strip);
        int x = 10;
        for (const int side : {18, 36}) {
            for (const double ratio : {1.0, 2.0}) {
                const QImage mark = icon.pixmap(QSize(side, side), ratio).toImage();
                painter.drawImage(QPoint(x, 10), mark);
                // Advances by device pixels: marks 18, 36, 36 and 72 wide take x from 10 to 40,
                // 88, 136 and 220.
                x += mark.width() + 12;
            }
        }
        const QImage small = icon.pixmap(QSize(18, 18), 1).toImage();
        // Filled with the panel colour first, so the mark's transparent parts show the panel once
        // enlarged.
        QImage zoomed(small.size(), QImage::Format_ARGB32_Premultiplied);
        zoomed.fill(theme.panel);
        QPainter(&zoomed).drawImage(0, 0, small);
        painter.drawImage(QPoint(x + 10, 10), magnified(zoomed, 4));
        painter.end();
        // The enlarged mark is 18 × 4 = 72 pixels square; with margins of 10 and x at 220, the cut
        // is 312 by 92.
        write(strip.copy(0, 0, x + 10 + 72 + 10, 92), out, QStringLiteral("status-image-%1.png").arg(theme.name));
    }
    QApplication::setPalette(original);
}

} // namespace kelvra::preview
