#pragma once

#include <QWidget>

class QPainter;

namespace kelvra {

// The mark as a coloured badge: a light rounded tile with a soft shadow and
// the dark mark with its orange accent in the middle 48 %. The welcome and
// permission windows show it at 64.
class LogoBadge final : public QWidget {
    Q_OBJECT

public:
    explicit LogoBadge(double size, QWidget* parent = nullptr);

    double badgeSize() const { return m_size; }
    // The room around the tile that its shadow needs. A widget cannot draw
    // outside itself, so the badge is this much larger than its tile on
    // every side; the tile stays centred.
    static int shadowMargin(double size);
    // The tile's rectangle inside the widget.
    QRectF tileRect() const;

    // Paints the badge's four layers (shadow, tile, border, mark) for a tile
    // filling `tile`.
    static void paint(QPainter& painter, const QRectF& tile);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
};

} // namespace kelvra
