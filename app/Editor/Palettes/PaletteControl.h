#pragma once

#include "core/Text/AttributedText.h"

#include <QAbstractButton>
#include <QPainterPath>

#include <functional>

class QPainter;

namespace kelvra {

// What every clickable control of the palette shares: drawn by itself (no
// style), never taking the keyboard focus (Space and Return keep reaching
// the editor), a hover state, and a "selected" state shown to accessibility
// as the checked state, which only its owner changes (a click never flips
// it).
class PaletteControl : public QAbstractButton {
    Q_OBJECT

public:
    explicit PaletteControl(QWidget* parent = nullptr);

    bool hovered() const { return m_hovered; }
    void setSelected(bool selected) { setChecked(selected); }
    bool isSelected() const { return isChecked(); }

    // The capsule of a rectangle: corner radius half its height.
    static QPainterPath capsule(const QRectF& rect);
    // Fills the capsule of a rectangle, antialiased, as fillPath does.
    static void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color);
    // System text of the palette: `size` points at `weight`.
    static AttributedText label(const QString& text, double size, QFont::Weight weight, const QColor& color);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override {}

private:
    bool m_hovered = false;
};

} // namespace kelvra
