#pragma once

#include <QImage>
#include <QWidget>

namespace kelvra {

// One group of the editor's toolbar as a capsule bar: the content, padded by
// 4 points left and right (the palette's property row: 14) and centred in a
// height of 36, on the drawn
// capsule surface (CapsuleSurface). The desktop has no glass material, so
// a group of bars (the Parts' glass group) is simply their container.
//
// A widget cannot draw outside itself, so the bar's shadow is painted into
// the widget it sits on, beneath the bar, before that widget's own
// painting; the container needs room around its bars for the shadow to show.
class BarGroup final : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 36;
    static constexpr int barPadding = 4;

    explicit BarGroup(QWidget* content, QWidget* parent = nullptr, int padding = barPadding);

    QWidget* content() const { return m_content; }
    // Paints the shadow into that ancestor instead of the parent: one with
    // room around the bar for it (the parent may hug the bar).
    void setShadowSurface(QWidget* ancestor);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchParent();
    void watch(QWidget* surface);
    // The bar's rectangle in the surface, for a geometry in the parent.
    QRectF onSurface(const QRect& geometry) const;
    void repaintShadow(const QRect& oldGeometry);

    QWidget* m_content;
    // The capsule as last drawn.
    QImage m_body;
    QWidget* m_watchedParent = nullptr;
    bool m_ownSurface = false;
};

} // namespace kelvra
