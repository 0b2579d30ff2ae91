/*
 * Lays a glyph, a slider and room for a value text side by side, and keeps the slider in step with
 * a bound value. A drag goes through the binding's setter and back through its getter, so a setter
 * that rounds decides where the knob stands. The text is not derived from the value: the owner
 * hands it to refresh() and paintEvent draws it.
 */
#include "app/Editor/Palettes/PropertySlider.h"

#include "app/Editor/Palettes/PaletteControl.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace kelvra {

namespace {

constexpr int glyphSide = 16;
constexpr int spacing = 8;

} // namespace

PropertySlider::PropertySlider(QWidget* glyph, Binding<double> value, double lower, double upper,
                               std::optional<QString> display, double displayWidth, std::function<void(bool)> onEditing,
                               QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_slider(new SlimSliderView), m_display(std::move(display)),
      m_displayWidth(displayWidth)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    auto* glyphFrame = new QWidget;
    glyphFrame->setFixedSize(glyphSide, glyphSide);
    if (glyph) {
        glyph->setParent(glyphFrame);
        // Whole-number halves: a glyph 13 wide sits at x = 1, not 1.5.
        glyph->move((glyphSide - glyph->width()) / 2, (glyphSide - glyph->height()) / 2);
    }
    row->addWidget(glyphFrame, 0, Qt::AlignVCenter);
    m_slider->setFixedSize(92, 22);
    m_slider->setRange(lower, upper);
    row->addWidget(m_slider, 0, Qt::AlignVCenter);
    if (m_display) {
        // The text's field, drawn by paintEvent. A widget, not a spacing: a
        // box layout puts no spacing next to a spacer, which would cut the
        // field short by the 8 points between.
        auto* field = new QWidget;
        field->setFixedSize(int(std::ceil(displayWidth)), 1);
        row->addWidget(field, 0, Qt::AlignVCenter);
    } else {
        row->addStretch();
    }
    m_slider->onChange = [this](double changed) {
        if (m_value.set)
            m_value.set(changed);
        // What the binding holds now is what shows.
        if (m_value.get)
            m_slider->setValue(m_value.get());
    };
    m_slider->onEditing = std::move(onEditing);
    // Passes the text already held, so this call does no more than bring the slider to the bound
    // value.
    refresh(m_display);
}

void PropertySlider::refresh(std::optional<QString> display)
{
    // setValue() does not call onChange, so reading the binding back cannot start a loop.
    if (m_value.get)
        m_slider->setValue(m_value.get());
    if (display != m_display) {
        m_display = std::move(display);
        update();
    }
}

void PropertySlider::paintEvent(QPaintEvent*)
{
    if (!m_display)
        return;
    QPainter painter(this);
    const AttributedText text = PaletteControl::label(*m_display, 11, QFont::Medium, Palette::text());
    // QRect::right() is one less than the true edge. A slider at x = 24, 92 wide, has right() 115,
    // so the text starts at 115 + 1 + 8 = 124.
    const double left = m_slider->geometry().right() + 1 + spacing;
    painter.setClipRect(QRectF(left, 0, m_displayWidth, height()));
    text.draw(painter, QPointF(left, (height() - text.height()) / 2));
}

} // namespace kelvra
