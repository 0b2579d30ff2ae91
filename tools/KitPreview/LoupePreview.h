#pragma once

#include "app/Capture/MagnifierDrawing.h"
#include "app/Support/DrawView.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QLinearGradient>
#include <QPainter>

namespace kelvra::preview {

// Something to look at through the loupe: a gradient with stripes, text
// and a few sharp shapes.
inline QImage loupeSource(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(230, 140, 60));
    painter.fillRect(image.rect(), gradient);
    for (int x = 0; x < size.width(); x += 24)
        painter.fillRect(QRect(x, 0, 3, size.height()), QColor(255, 255, 255, 60));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(QPoint(40, 80), QStringLiteral("Kelvra loupe"));
    painter.setBrush(QColor(255, 90, 31));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(300, 260), 50, 50);
    painter.fillRect(QRect(560, 120, 120, 80), QColor(20, 200, 120));
    return image;
}

// A window showing the picture with the loupe card drawn over it, the way the
// overlay draws it from its DrawView.
class LoupeWindow final : public QWidget {
public:
    explicit LoupeWindow(const QImage& source) : m_source(source), m_view(new DrawView(this))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setFixedSize(source.size());
        m_view->setGeometry(rect());
    }

    void pointAt(QPoint cursor, bool withSecondLine)
    {
        const QColor color = m_source.pixelColor(cursor);
        MagnifierDrawing::Content content{m_source, PixelPoint{cursor.x(), cursor.y()}, color,
                                          color.name(QColor::HexRgb).toUpper(), std::nullopt};
        if (withSecondLine)
            content.secondary = QStringLiteral("%1, %2").arg(cursor.x()).arg(cursor.y());
        m_view->onDraw = [content, cursor](QPainter& painter, const QRectF& bounds) {
            const QPointF origin = MagnifierDrawing::cardOrigin(cursor, MagnifierDrawing::cardSize(content), bounds);
            MagnifierDrawing::draw(content, painter, origin);
            // The cursor's position, as a small cross.
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(QPointF(cursor) + QPointF(-6, 0.5), QPointF(cursor) + QPointF(7, 0.5));
            painter.drawLine(QPointF(cursor) + QPointF(0.5, -6), QPointF(cursor) + QPointF(0.5, 7));
        };
        m_view->update();
    }

    DrawView& view() { return *m_view; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_source); }

private:
    QImage m_source;
    DrawView* m_view;
};

inline void writeLoupes(const QString& out)
{
    LoupeWindow window(loupeSource(QSize(760, 460)));
    showAndWait(window);
    const struct {
        QString name;
        QPoint cursor;
        bool secondLine;
    } poses[] = {
        {"loupe-card.png", {300, 215}, true},           // right of and below the cursor
        {"loupe-card-flipped.png", {700, 400}, true},   // near the far corner: left of and above
        {"loupe-card-image-corner.png", {0, 0}, false}, // the image's corner pixel in the centre
        {"loupe-card-swatch-only-line.png", {600, 150}, false},
    };
    for (const auto& pose : poses) {
        window.pointAt(pose.cursor, pose.secondLine);
        settle(150);
        write(screenshot(window), out, pose.name);
    }
    // Scale 2: the same widget rendered with two device pixels per point.
    window.pointAt(QPoint(300, 215), true);
    QImage scaled(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(2);
    window.render(&scaled);
    scaled.setDevicePixelRatio(1);
    write(scaled.copy(QRect(QPoint(300 * 2, 215 * 2), QSize(200 * 2, 200 * 2))), out,
          QStringLiteral("loupe-card-scale-2.png"));
}

} // namespace kelvra::preview
